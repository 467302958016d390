// The pace of the simulated devices' reports: a running schedule of slots,
// and the devices that keep it without answering sooner than they do.
#include "device/qzusb.h"
#include "platform/reportschedule.h"
#include "platform/simulateddevices.h"

#include "common/simulatedlink.h"

#include <QtTest>

#include <memory>

using std::chrono::microseconds;

Q_DECLARE_METATYPE(QList<qint64>)

namespace {
constexpr microseconds Slot{1000};

ReportSchedule::Clock::time_point at(qint64 us)
{
    return ReportSchedule::Clock::time_point(microseconds(us));
}

qint64 micros(ReportSchedule::Clock::time_point t)
{
    return std::chrono::duration_cast<microseconds>(t.time_since_epoch()).count();
}
} // namespace

class TestReportSchedule : public QObject
{
    Q_OBJECT

private slots:
    // When the host starts each report (µs) and when the schedule has it
    // done (µs), with 1000 µs slots.
    void dueTimes_data()
    {
        QTest::addColumn<QList<qint64>>("starts");
        QTest::addColumn<QList<qint64>>("dues");

        // A sleep that overshoots its deadline must not push the next one.
        QTest::newRow("back to back, woken late") << QList<qint64>{0, 1090, 2085, 3100, 4099}
                                                  << QList<qint64>{1000, 2000, 3000, 4000, 5000};
        QTest::newRow("host work within the slot") << QList<qint64>{500, 1700, 2999}
                                                   << QList<qint64>{1500, 2500, 3500};
        // A host that comes after the running slot has ended starts a new
        // one: the device is not done sooner than one slot after it is asked.
        QTest::newRow("host after the slot has ended") << QList<qint64>{0, 2500, 3010, 4000}
                                                       << QList<qint64>{1000, 3500, 4500, 5500};
        QTest::newRow("host exactly when the report is due") << QList<qint64>{0, 2000, 2000}
                                                             << QList<qint64>{1000, 2000, 3000};
        QTest::newRow("started together") << QList<qint64>{0, 0, 0} << QList<qint64>{1000, 2000, 3000};
        QTest::newRow("after a long idle time") << QList<qint64>{0, 60000400, 60000400, 60000400}
                                                << QList<qint64>{1000, 60001400, 60002400, 60003400};
    }
    void dueTimes()
    {
        QFETCH(QList<qint64>, starts);
        QFETCH(QList<qint64>, dues);
        ReportSchedule schedule;
        schedule.setSlot(Slot);
        QList<qint64> got;
        for (qint64 start : starts)
            got << micros(schedule.next(at(start)));
        QCOMPARE(got, dues);
    }

    void slotChanges()
    {
        ReportSchedule schedule;
        // No slot: no pacing.
        QCOMPARE(micros(schedule.next(at(5))), qint64(5));
        QCOMPARE(micros(schedule.next(at(7))), qint64(7));

        schedule.setSlot(Slot);
        QCOMPARE(micros(schedule.next(at(100))), qint64(1100));
        // A new slot length starts the schedule anew from the next report.
        schedule.setSlot(microseconds(250));
        QCOMPARE(micros(schedule.next(at(1150))), qint64(1400));
        QCOMPARE(micros(schedule.next(at(1400))), qint64(1650));
        schedule.setSlot(microseconds(0));
        QCOMPARE(micros(schedule.next(at(1700))), qint64(1700));
    }

    // A paced device still answers its polls late by the same count: the
    // schedule spaces the reports, it never lets a reply show sooner.
    void pacedDeviceAnswersAsLate_data()
    {
        QTest::addColumn<int>("latencyUs");
        QTest::newRow("unpaced") << 0;
        QTest::newRow("1 ms per report") << 1000;
    }
    void pacedDeviceAnswersAsLate()
    {
        QFETCH(int, latencyUs);
        SimulatedLink link(50);
        QVERIFY(link.started());
        auto *keyboard = link.plug(std::make_unique<SimulatedKeyboard>(0x0966, QByteArray("W71")));
        keyboard->setReplyDelayPolls(3);
        keyboard->setReportLatency(microseconds(latencyUs));

        char version[30] = {};
        for (int round = 0; round < 3; ++round)
            QCOMPARE(getFirmwareVersion(version), 0);
        QCOMPARE(decodeVersionText(version, int(sizeof version)), QStringLiteral("KB1.00/RF1.00/RGB1.00"));
        // Per exchange: one set-report, three polls that find nothing, then
        // the reply's four reports.
        QCOMPARE(keyboard->setReportCount(), 3);
        QCOMPARE(keyboard->getReportCount(), 3 * (3 + 4));
    }
};

QTEST_GUILESS_MAIN(TestReportSchedule)
#include "tst_reportschedule.moc"
