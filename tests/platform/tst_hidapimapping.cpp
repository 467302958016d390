// The mapping of the link's report buffers onto hidapi's feature-report
// calls, for nodes with and without report IDs, and the report descriptor
// facts that choose between them.
#include "platform/hidapibackend.h"
#include "platform/reportdescriptor.h"

#include <QtTest>

using HidapiReports::GetResult;
using HidapiReports::Layout;

// Registering both enums as metatypes lets the data functions below carry them in QTest columns
// and lets QFETCH read them back.
Q_DECLARE_METATYPE(Layout)
Q_DECLARE_METATYPE(GetResult)

namespace {
QByteArray hex(const char *text)
{
    // Spaces are stripped first, so byte lists can be written spaced out as they are in the
    // descriptors below.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A vendor collection with one 8-byte feature report, optionally numbered,
// behind a first collection given as "page usage" bytes.
QByteArray featureCollection(bool numbered)
{
    // With `numbered`, the report ID item "85 01" goes in before the fields, so feature report 1
    // is sent with its ID; without it, the collection declares no report IDs.
    return hex("06 00 FF 09 01 A1 01") + (numbered ? hex("85 01") : QByteArray())
           + hex("15 00 26 FF 00 75 08 95 08 09 01 B1 02 C0");
}
} // namespace

class TestHidapiMapping : public QObject
{
    Q_OBJECT
private slots:
    void setReportKeepsReportNumberFirst()
    {
        const std::array<uint8_t, 8> report{0x01, 0xEA, 0x02, 0xA6, 0x4E, 0x00, 0x00, 0x00};
        // The set buffer takes no layout: both layouts send the same 8 bytes, with the report
        // number 0x01 kept in byte 0.
        QCOMPARE(HidapiReports::toSetFeatureBuffer(report), report);
    }

    void getReportPerLayout_data()
    {
        QTest::addColumn<Layout>("layout");
        // Copied over the request buffer from byte 0, as the kernel writes it. In the unnumbered
        // rows, this overwrites the report number.
        QTest::addColumn<QByteArray>("returned");   // what the kernel put into the buffer
        QTest::addColumn<int>("received");
        QTest::addColumn<GetResult>("result");
        QTest::addColumn<QByteArray>("frame");
        const QByteArray frame = hex("ED07F60012345678");
        // 9 bytes received for a numbered node means ID plus 8 data bytes: the ID is dropped and
        // the 8 bytes become the frame.
        QTest::newRow("numbered: ID and 8 bytes") << Layout::Numbered << hex("01") + frame << 9 << GetResult::Ok << frame;
        // Any result other than Ok must leave `out` all zeros, not the 0xCC it was filled with, so
        // a partial reply never reaches the caller.
        QTest::newRow("numbered: short") << Layout::Numbered << hex("01ED07F600") << 5 << GetResult::Short
                                         << QByteArray(8, '\0');
        QTest::newRow("numbered: only the ID") << Layout::Numbered << hex("01") << 1 << GetResult::Short
                                               << QByteArray(8, '\0');
        QTest::newRow("unnumbered: 8 bytes from byte 0") << Layout::Unnumbered << frame << 8 << GetResult::Ok << frame;
        QTest::newRow("unnumbered: short") << Layout::Unnumbered << hex("ED07F600123456") << 7 << GetResult::Short
                                           << QByteArray(8, '\0');
        // A negative count is hidapi's failure: nothing is copied, and the result is Error rather
        // than Short.
        QTest::newRow("error") << Layout::Unnumbered << QByteArray() << -1 << GetResult::Error << QByteArray(8, '\0');
    }
    void getReportPerLayout()
    {
        QFETCH(Layout, layout);
        QFETCH(QByteArray, returned);
        QFETCH(int, received);
        QFETCH(GetResult, result);
        QFETCH(QByteArray, frame);
        std::vector<uint8_t> buffer = HidapiReports::getFeatureRequestBuffer(layout);
        QCOMPARE(int(buffer.size()), layout == Layout::Numbered ? 9 : 8);
        QCOMPARE(buffer[0], uint8_t(0x01));   // the report number asked for
        std::copy(returned.begin(), returned.end(), buffer.begin());
        std::array<uint8_t, 8> out;
        // 0xCC marks bytes the mapping never wrote, so a missed clear cannot pass for an expected
        // zero.
        out.fill(0xCC);
        QCOMPARE(HidapiReports::fromGetFeatureBuffer(layout, buffer, received, out), result);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(out.data()), 8), frame);
    }

    void descriptorSummary_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<bool>("wellFormed");
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("usage");
        const QByteArray systemControl = hex("05 01 09 80 A1 01 85 02 19 81 29 83 15 00 25 01 75 01 95 03 81 02 "
                                             "95 05 81 01 C0");
        const QByteArray keyboard = hex("05 01 09 06 A1 01 05 07 19 E0 29 E7 15 00 25 01 75 01 95 08 81 02 C0");
        QTest::newRow("system control first, numbered")
            << systemControl + featureCollection(true) << true << true << 0x01 << 0x80;
        QTest::newRow("keyboard first, unnumbered") << keyboard + featureCollection(false) << true << false << 0x01
                                                    << 0x06;
        // The numbered flag comes from the "85 02" in the second collection, but the primary usage
        // is still the first collection's, 1:6.
        QTest::newRow("system control second") << keyboard + systemControl << true << true << 0x01 << 0x06;
        // A 4-byte usage "80 00 01 00" reads little-endian as 0x00010080: page 1 in the high half
        // and usage 0x80 in the low half, with no separate page item.
        QTest::newRow("4-byte usage carries its page") << hex("0B 80 00 01 00 A1 01 C0") << true << false << 0x01
                                                       << 0x80;
        // Long item FE: the next byte (02) gives the data size and 10 is its tag. Its two data
        // bytes are skipped before the short items are read.
        QTest::newRow("long item skipped") << hex("FE 02 10 AA BB 05 01 09 80 A1 01 C0") << true << false << 0x01
                                           << 0x80;
        // The descriptor ends inside an item, so it is not well formed, yet the usage gathered
        // before the cut is still reported.
        QTest::newRow("cut inside an item") << hex("05 01 09 80 A1 01 85") << false << false << 0x01 << 0x80;
    }
    void descriptorSummary()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(bool, wellFormed);
        QFETCH(bool, numbered);
        QFETCH(int, page);
        QFETCH(int, usage);
        const ReportDescriptor::Summary summary = ReportDescriptor::parse(descriptor);
        QCOMPARE(summary.wellFormed, wellFormed);
        QCOMPARE(summary.numberedReports, numbered);
        // Every row has a first collection before any cut, so each must yield a primary usage.
        QVERIFY(summary.hasPrimaryUsage);
        QCOMPARE(int(summary.primaryUsagePage), page);
        QCOMPARE(int(summary.primaryUsage), usage);
    }
};

// No signals or event loop are used here, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestHidapiMapping)
#include "tst_hidapimapping.moc"
