// The simulator's frame log file (ORVANE_SIMULATOR_LOG): one line per frame
// a simulated device receives or sends, appended while the variable names a
// file.
#include "device/qzusb.h"
#include "platform/simulateddevices.h"

#include "common/logcapture.h"
#include "common/simulatedlink.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr uint16_t W71Pid = 0x0966;

// Reads the log back as lines; a file that cannot be opened reads as no lines, and blank lines are
// dropped.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The device's own frame log, in the file's form.
QStringList expectedLines(const QString &pid, const QList<SimulatedDevice::LoggedFrame> &frames)
{
    QStringList lines;
    for (const auto &frame : frames) {
        // Frames of kind Command are written with " > ", every other frame with " < "; the bytes
        // EA 02 29 C1 from device 0966 give "0966 > EA 02 29 C1".
        const QString arrow = frame.direction == SimulatedDevice::LoggedFrame::Command ? QStringLiteral(" > ")
                                                                                      : QStringLiteral(" < ");
        lines << pid + arrow + QString::fromLatin1(frame.bytes.toHex(' ').toUpper());
    }
    return lines;
}
} // namespace

class TestSimulatorLog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Runs after each test function, so the variable one test sets never reaches the next test's
    // link.
    void cleanup() { qunsetenv("ORVANE_SIMULATOR_LOG"); }

    void everyFrameBothWays()
    {
        const QString path = m_dir.filePath(QStringLiteral("frames.log"));
        // The log is appended to, so a file left from an earlier run would add lines to the
        // comparison.
        QFile::remove(path);
        qputenv("ORVANE_SIMULATOR_LOG", path.toUtf8());
        SimulatedLink link;
        auto *keyboard = link.plug(std::make_unique<SimulatedKeyboard>(W71Pid, "W71"));
        auto *receiver = link.plug(std::make_unique<SimulatedReceiver>());

        QCOMPARE(eraseMacro(), 0);
        char version[DongleVersionCapacity] = {};
        QCOMPARE(getFirmwareVersion4Dongle(version), 0);

        const QStringList lines = linesOf(path);
        QVERIFY(lines.size() >= 4);
        QCOMPARE(lines.first(), QStringLiteral("0966 > EA 02 29 C1"));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("0966 < ED ")));
        // The whole file must equal the keyboard's frames followed by the receiver's, in the order
        // the two calls above ran, so no other line is written.
        QCOMPARE(lines, expectedLines(QStringLiteral("0966"), keyboard->frameLog())
                            + expectedLines(QStringLiteral("0012"), receiver->frameLog()));
    }

    void appendsAndFollowsTheVariable()
    {
        const QString first = m_dir.filePath(QStringLiteral("first.log"));
        const QString second = m_dir.filePath(QStringLiteral("second.log"));
        const QString unset = m_dir.filePath(QStringLiteral("unset.log"));
        {
            // A line written beforehand shows that logging appends to the file rather than
            // replacing it.
            QFile file(first);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("earlier run\n");
        }
        SimulatedLink link;
        link.plug(std::make_unique<SimulatedKeyboard>(W71Pid, "W71"));

        // The variable is read again at each exchange: one exchange goes to the first file, two go
        // to the second, and none goes anywhere while it is unset or empty.
        qputenv("ORVANE_SIMULATOR_LOG", first.toUtf8());
        QCOMPARE(eraseMacro(), 0);
        qputenv("ORVANE_SIMULATOR_LOG", second.toUtf8());
        QCOMPARE(eraseMacro(), 0);
        QCOMPARE(eraseMacro(), 0);
        qunsetenv("ORVANE_SIMULATOR_LOG");
        QCOMPARE(eraseMacro(), 0);
        qputenv("ORVANE_SIMULATOR_LOG", QByteArray());
        QCOMPARE(eraseMacro(), 0);

        const QStringList kept = linesOf(first);
        // The earlier line plus one command and one reply; the second file holds two exchanges of
        // two lines each.
        QCOMPARE(kept.size(), 3);
        QCOMPARE(kept.first(), QStringLiteral("earlier run"));
        QCOMPARE(kept.at(1), QStringLiteral("0966 > EA 02 29 C1"));
        QCOMPARE(linesOf(second).size(), 4);
        QVERIFY(!QFile::exists(unset));
    }

    void unwritableFileWarnsOnce()
    {
        // A folder cannot be appended to: one warning, the exchanges go on.
        qputenv("ORVANE_SIMULATOR_LOG", m_dir.path().toUtf8());
        SimulatedLink link;
        link.plug(std::make_unique<SimulatedKeyboard>(W71Pid, "W71"));
        LogCapture warnings(QStringLiteral("orvane.simulator.log"));
        QCOMPARE(eraseMacro(), 0);
        QCOMPARE(eraseMacro(), 0);
        // Two exchanges each fail to open the folder, yet only one warning is logged.
        QCOMPARE(warnings.lines().size(), 1);
        QVERIFY(warnings.lines().first().startsWith(QStringLiteral("ORVANE_SIMULATOR_LOG: cannot open ")));
    }
};

QTEST_GUILESS_MAIN(TestSimulatorLog)
#include "tst_simulatorlog.moc"
