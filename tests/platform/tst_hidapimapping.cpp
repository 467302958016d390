// The mapping of the link's report buffers onto hidapi's feature-report calls.
#include "platform/hidapibackend.h"

#include <QtTest>

class TestHidapiMapping : public QObject
{
    Q_OBJECT
private slots:
    void setReportKeepsReportIdFirst()
    {
        const std::array<uint8_t, 8> report{0x01, 0xEA, 0x02, 0xA6, 0x4E, 0x00, 0x00, 0x00};
        const auto buffer = HidapiReports::toSetFeatureBuffer(report);
        QCOMPARE(buffer.size(), std::size_t(8));
        QCOMPARE(buffer, report);
    }

    void getReportRequestsReportOne()
    {
        const auto request = HidapiReports::getFeatureRequestBuffer();
        QCOMPARE(request.size(), std::size_t(9));
        QCOMPARE(request[0], uint8_t(0x01));
    }

    void getReportDropsReportId_data()
    {
        QTest::addColumn<int>("received");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("report id and 8 bytes") << 9 << true << QByteArray::fromHex("ED07F60012345678");
        QTest::newRow("short read leaves zeros") << 5 << true << QByteArray::fromHex("ED07F60000000000");
        QTest::newRow("only the report id") << 1 << true << QByteArray(8, '\0');
        QTest::newRow("error") << -1 << false << QByteArray(8, '\0');
    }
    void getReportDropsReportId()
    {
        QFETCH(int, received);
        QFETCH(bool, ok);
        QFETCH(QByteArray, frame);
        const std::array<uint8_t, 9> buffer{0x01, 0xED, 0x07, 0xF6, 0x00, 0x12, 0x34, 0x56, 0x78};
        std::array<uint8_t, 8> out;
        out.fill(0xCC);
        QCOMPARE(HidapiReports::fromGetFeatureBuffer(buffer, received, out), ok);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(out.data()), 8), frame);
    }
};

QTEST_APPLESS_MAIN(TestHidapiMapping)
#include "tst_hidapimapping.moc"
