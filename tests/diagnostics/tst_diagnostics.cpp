// The diagnostics dialogs against the simulated keyboard and receiver:
// keyboard information, receiver information, the RF link test, the
// Bluetooth test, and the Diagnostic menu that opens them.
#include "app/devicesetup.h"
#include "app/mainwindow.h"
#include "device/qzusb.h"
#include "diagnostics/adapterdiscovery.h"
#include "diagnostics/dialogbluetoothtest.h"
#include "diagnostics/dialogkeyboardinfo.h"
#include "diagnostics/dialogreceiverinfo.h"
#include "diagnostics/dialogrftest.h"
#include "model/vidpid.h"
#include "platform/simulateddevices.h"
#include "support/globals.h"

#include "common/logcapture.h"
#include "common/recordingresponder.h"
#include "common/simulatedlink.h"

#include <QAction>
#include <QBluetoothLocalDevice>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWindow>
#include <QtTest>

#include <memory>

using Error = QBluetoothDeviceDiscoveryAgent::Error;

namespace {

constexpr uint16_t W71Pid = 0x0966;

// Spaces are removed first, and QByteArray::fromHex skips any other non-hex character, so the "|"
// separators in the keyboard-block rows only group the bytes for the reader and add nothing to
// them.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A command frame as "CC payload" in hex, e.g. "f9 0101".
QStringList trace(const SimulatedDevice *device)
{
    // The frames come in the order of the device's command log, so a comparison against
    // receiverTrace or keyboardTrace also checks the order of commands.
    QStringList out;
    // The command is padded to two hex digits. trimmed() drops the trailing space when the payload
    // is empty, so a bare read appears as "b6" or "f6" rather than "b6 ".
    for (const SimulatedDevice::LoggedFrame &frame : device->commandLog())
        out << QStringLiteral("%1 %2").arg(frame.command(), 2, 16, QLatin1Char('0')).arg(QString::fromLatin1(frame.payload().toHex())).trimmed();
    return out;
}

// A keyboard or receiver that refuses the n-th frame of one command (a
// channel-test "off" frame, 0xF9 [0, c], is not counted).
template<class Base>
class RefusingDevice : public Base
{
public:
    using Base::Base;
    // The occurrence is counted from 1. refuse(0xF9, 3) lets the first two switched-on frames of
    // 0xF9 through and refuses the third.
    void refuse(uint8_t command, int occurrence)
    {
        m_command = command;
        m_occurrence = occurrence;
    }

protected:
    // Refuses the chosen frame with a Refused status and no data. Every other frame, including
    // later ones of the same command, goes on to the base device's normal answer.
    std::optional<SimulatedDevice::Reply> answer(uint8_t command, const QByteArray &data) override
    {
        // The "off" frame of a channel test is excluded from counting. This ensures that refusing
        // the n-th 0xF9 hits the n-th channel switched on, and that the off frame a dialog sends
        // after a refusal is never itself refused.
        const bool channelOff = command == 0xF9 && !data.isEmpty() && data.at(0) == 0;
        // Thanks to short-circuiting, m_seen only increases for frames of the chosen command that
        // are not "off" frames. Trace for refuse(0xF9, 3): f9 0101 makes seen 1, f9 0001 is
        // skipped, f9 010e makes 2, f9 000e is skipped, and f9 011d makes 3 and is refused. With
        // the defaults (command 0, occurrence 0), the first increment already gives 1, so nothing
        // is refused.
        if (command == m_command && !channelOff && ++m_seen == m_occurrence)
            return SimulatedDevice::Reply{SimStatus::Refused, {}};
        return Base::answer(command, data);
    }

private:
    // Command to refuse. Zero until refuse() is called.
    uint8_t m_command = 0;
    // Which counted frame of m_command gets the refusal, counted from 1.
    int m_occurrence = 0;
    // Counted frames of m_command seen so far. refuse() does not reset it.
    int m_seen = 0;
};
using RefusingKeyboard = RefusingDevice<SimulatedKeyboard>;
using RefusingReceiver = RefusingDevice<SimulatedReceiver>;

// A keyboard (W71) and, unless told otherwise, the receiver on a fresh link.
struct Devices
{
    // The link takes ownership of each device through the unique_ptr, and the raw pointers kept
    // here are used to configure them and read their command logs. When withReceiver is false,
    // receiver stays null, and tests must check for that before calling trace on it.
    explicit Devices(bool withReceiver = true)
    {
        // The keyboard is plugged first, with W71Pid and the name "W71". keyboardInfoCells expects
        // that name in cell (0,1).
        keyboard = link.plug(std::make_unique<RefusingKeyboard>(W71Pid, QByteArrayLiteral("W71")));
        if (withReceiver)
            receiver = link.plug(std::make_unique<RefusingReceiver>());
    }
    // Declared before the pointers, so the devices exist before the constructor body stores them.
    // The devices live exactly as long as the Devices object.
    SimulatedLink link;
    RefusingKeyboard *keyboard = nullptr;
    RefusingReceiver *receiver = nullptr;
};

// An adapter check whose outcome the test chooses: finished, or an error
// reported from the event loop or from inside start() as the real agent
// does without a Bluetooth service.
class ScriptedDiscovery : public AdapterDiscovery
{
public:
    // These statics are shared by every instance the factory makes, so a test sets them before
    // pressing Start. init() resets outcome, synchronous and started for each test, but not
    // lastTimeout.
    static inline Error outcome = Error::NoError;
    // When true, an error is emitted before start() returns, rather than from the event loop.
    static inline bool synchronous = false;
    // Counts start() calls across all instances. bluetoothRestartWhileCounting expects 2 after two
    // runs.
    static inline int started = 0;

    using AdapterDiscovery::AdapterDiscovery;
    // Records the call and its timeout. It then reports the scripted outcome either at once
    // (synchronous error) or from a zero-delay timer. With the timer, the result only arrives once
    // control returns to the event loop.
    void start(int timeoutMs) override
    {
        ++started;
        lastTimeout = timeoutMs;
        // Only errors can be synchronous. A NoError outcome always goes through the timer, even
        // when synchronous is set.
        if (outcome != Error::NoError && synchronous) {
            emit error(outcome);
            return;
        }
        // The timer is tied to this object as context, so the report is dropped if the object is
        // deleted first. It is also dropped if stop() ran in the meantime, which lets
        // bluetoothRestartDuringDiscovery see only one discovery finish.
        QTimer::singleShot(0, this, [this] {
            if (!m_stopped)
                outcome == Error::NoError ? emit finished() : emit error(outcome);
        });
    }
    // Emits nothing. It only keeps a pending timer report from firing.
    void stop() override { m_stopped = true; }
    // Timeout passed to the most recent start(). bluetoothDiscoveryOutcomes expects 3000.
    static inline int lastTimeout = 0;

private:
    // Set by stop() and never cleared, so a stopped instance stays silent.
    bool m_stopped = false;
};

// Closes every modal dialog that opens, after noting its class and parent.
class ModalWatch : public QObject
{
public:
    // Polls every 10 ms. While a QDialog::exec() runs its own event loop, the timer keeps firing,
    // finds the active modal dialog, records it, and rejects it so exec() returns. The parent
    // shows as "none" when the dialog has no parent.
    ModalWatch()
    {
        // The lambda is connected with this as context, so it stops when the watch is destroyed.
        // Entries in seen follow the order in which the dialogs opened.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                seen << QStringLiteral("%1 parent %2")
                            .arg(QString::fromLatin1(dialog->metaObject()->className()),
                                 dialog->parent() ? dialog->parent()->objectName() : QStringLiteral("none"));
                dialog->reject();
            }
        });
        m_timer.start(10);
    }
    QStringList seen;

private:
    QTimer m_timer;
};

// One expected table cell. The text is compared against cellContent at that row and column.
struct Cell
{
    int row;
    int column;
    QString text;
};
using Cells = QList<Cell>;

// What a cell shows: its item's text, or for a picture cell
// "[container sheet] WxH picture sheet".
QString cellContent(const QTableWidget *table, int row, int column)
{
    // A cell with a widget is described by the widget's own style sheet in brackets, followed by
    // the size and style sheet of the first QLabel found inside it. Example: battery("66_percent")
    // gives "[background-color:white;] 40x23 image: url(:/images/icons/66_percent.png);".
    if (QWidget *widget = table->cellWidget(row, column)) {
        const auto *picture = widget->findChild<QLabel *>();
        if (!picture)
            return QStringLiteral("<widget without label>");
        return QStringLiteral("[%1] %2x%3 %4")
            .arg(widget->styleSheet())
            .arg(picture->width())
            .arg(picture->height())
            .arg(picture->styleSheet());
    }
    // A cell with neither widget nor item yields an empty QString. That is what the empty-cell
    // comparisons in keyboardInfoReadFails rely on.
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

QString battery(const char *picture)
{
    // Expected content of a battery cell. The container style sheet here ends with a semicolon and
    // the one in os() does not; the comparison is exact, so each must match the dialog character
    // for character.
    return QStringLiteral("[background-color:white;] 40x23 image: url(:/images/icons/%1.png);").arg(QLatin1String(picture));
}

QString os(bool mac)
{
    // Expected content of one per-row OS picture cell: a 69x30 label showing the Mac logo when mac
    // is true and the Windows logo otherwise.
    return QStringLiteral("[background-color:white] 69x30 image: url(:/images/icons/%1.png);")
        .arg(mac ? QStringLiteral("mac_logo") : QStringLiteral("win_logo"));
}

QTableWidget *infoTable(const QDialog &dialog)
{
    // Found by object name. This returns null if the dialog has no such table, which
    // keyboardInfoLabels checks before use.
    return dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget_2"));
}

QLabel *label(const QWidget &dialog, const char *name)
{
    // Returns null when no label has that object name. Most tests dereference the result at once,
    // so a renamed label shows up as a crash rather than a failed comparison.
    return dialog.findChild<QLabel *>(QLatin1String(name));
}

// Installs the Chinese catalogue while it lives.
class Chinese
{
public:
    // The catalogue is installed only when on is true and the resource loads. If loading fails,
    // the texts stay English and the Chinese rows fail on comparison. Tests create this object
    // before the dialog so that the dialog's texts are translated when it is built.
    explicit Chinese(bool on)
    {
        if (on && m_translator.load(QStringLiteral(":/Tessaline_CN.qm")))
            QCoreApplication::installTranslator(&m_translator);
    }
    // Removing a translator that was never installed does nothing. Because it is declared before
    // the dialog in each test, the dialog is destroyed before this runs.
    ~Chinese() { QCoreApplication::removeTranslator(&m_translator); }

private:
    QTranslator m_translator;
};

// Expected result-label text while the RF test is under way. rfTestCounts shows it also stays when
// no packet is counted, and rfTestWithoutModel shows it when no model is selected.
const QString RfTesting = QStringLiteral("无线测试中，请不要移动鼠标与键盘。");
// Expected result text whenever the receiver refuses or is absent during the RF test.
const QString RfReceiverMessage = QStringLiteral("无线接收器不支持此测试, 请升级接收器固件。");
// Expected result text whenever the keyboard refuses or leaves a frame unanswered during the RF
// test.
const QString RfKeyboardMessage = QStringLiteral("键盘不支持此测试, 请升级键盘固件。");
// The keyboard's packet-test frame as trace() formats it, expected once after each channel select.
const QString PacketTest = QStringLiteral("fe 7d13141516");

// Receiver and keyboard traces of a whole RF test of the default receiver
// id 31 32 33 34 (channels 1, 14, 29, 34), cut where a run stops.
QStringList receiverTrace(int channelsOn, bool lastOff = true)
{
    // The hex forms of channels 1, 14, 29 and 34, in the order the test visits them. channelsOn
    // must stay within 0..4.
    static const char *const channels[] = {"01", "0e", "1d", "22"};
    // Every run begins with the receiver id read, even one that stops at once, as receiverTrace(0)
    // shows.
    QStringList out{QStringLiteral("f6")};
    for (int i = 0; i < channelsOn; ++i) {
        out << QStringLiteral("f9 01%1").arg(QLatin1String(channels[i]));
        // Each channel gets an "on" frame, 01 followed by the channel, and an "off" frame, 00
        // followed by the channel. Only the last channel's off frame can be left out, for a run
        // whose final "on" was refused. Example: receiverTrace(2) is f6, f9 0101, f9 0001, f9
        // 010e, f9 000e.
        if (i + 1 < channelsOn || lastOff)
            out << QStringLiteral("f9 00%1").arg(QLatin1String(channels[i]));
    }
    return out;
}

// Each completed channel adds a channel select (fd plus channel) followed by the packet test.
// thenSelect adds the next channel's select alone, and thenPacket then adds one more packet test.
// Example: keyboardTrace(1, true, true) is fd 01, the packet test, fd 0e, the packet test. With
// thenSelect, fullChannels must be at most 3.
QStringList keyboardTrace(int fullChannels, bool thenSelect = false, bool thenPacket = false)
{
    static const char *const channels[] = {"01", "0e", "1d", "22"};
    QStringList out;
    for (int i = 0; i < fullChannels; ++i)
        out << QStringLiteral("fd %1").arg(QLatin1String(channels[i])) << PacketTest;
    if (thenSelect)
        out << QStringLiteral("fd %1").arg(QLatin1String(channels[fullChannels]));
    if (thenPacket)
        out << PacketTest;
    return out;
}

} // namespace

// Lets Cells serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Cells)

class TestDiagnostics : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Records the message boxes shown during a test. It is created fresh in init() and destroyed
    // in cleanup(), so boxes never carry over between tests. The tests compare its summaries as
    // "title|text" strings.
    std::unique_ptr<RecordingResponder> m_prompts;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Points the global curPath at a temporary directory that lasts as long as the test
        // object. curLang is set to English, so texts stay untranslated unless a Chinese object is
        // alive.
        curPath = m_home.path();
        curLang = QStringLiteral("EN");
    }

    void init()
    {
        // Every test starts with the W71 selected, both by product id and by model, which matches
        // the keyboard that Devices plugs in.
        g_pid = W71Pid;
        g_mode = VidPid::W71;
        m_prompts = std::make_unique<RecordingResponder>();
        ScriptedDiscovery::outcome = Error::NoError;
        ScriptedDiscovery::synchronous = false;
        ScriptedDiscovery::started = 0;
        // Dialogs get a ScriptedDiscovery in place of a real adapter check. The outcome flags just
        // above must be reset beforehand, because the factory's instances read them.
        AdapterDiscovery::setFactory([](QObject *parent) { return new ScriptedDiscovery(parent); });
        // A 200 ms verdict delay keeps the Bluetooth tests short. Tests that wait for "no later
        // verdict" wait twice this value.
        DialogBluetoothTest::setVerdictDelay(200);
    }

    void cleanup()
    {
        // Resetting the factory to empty lets AdapterDiscovery use its usual choice again. The
        // verdict delay goes back to the default, because some tests change it.
        m_prompts.reset();
        AdapterDiscovery::setFactory({});
        DialogBluetoothTest::setVerdictDelay(DialogBluetoothTest::DefaultVerdictDelayMs);
    }

    // ---- keyboard information ----

    void keyboardInfoLabels()
    {
        // The dialogs read the devices while they are being built: cells are compared right after
        // construction, without exec(). So the devices must be set up before the dialog is
        // created.
        Devices devices;
        DialogKeyboardInfo dialog;
        QTableWidget *table = infoTable(dialog);
        QVERIFY(table);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Keyboard Information"));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        QCOMPARE(table->rowCount(), 11);
        QCOMPARE(table->columnCount(), 3);
        QStringList labels;
        for (int row = 0; row < table->rowCount(); ++row)
            labels << cellContent(table, row, 0);
        QCOMPARE(labels, (QStringList{"Keyboard Connected", "Battery Charging Status", "Function Key Direct",
                                      "Last Wireless Connection", "Connection Profile", "RF 2.4GHz", "Bluetooth BT1",
                                      "Bluetooth BT2", "Bluetooth BT3", "USB", "System Log Message"}));
        QCOMPARE(cellContent(table, 4, 1), QStringLiteral("MAC Address"));
        QCOMPARE(cellContent(table, 4, 2), QStringLiteral("OS Setting"));
        // The value cell of these rows spans both value columns. Row 4 instead holds the two
        // sub-headings, and rows 5 to 9 have separate address and OS columns.
        for (int row : {1, 2, 3, 10})
            QCOMPARE(table->columnSpan(row, 1), 2);
        QVERIFY(table->horizontalHeader()->isHidden());
        QVERIFY(table->verticalHeader()->isHidden());
        // Sized in pixels, so that three version lines fit the 70-pixel row
        // and 60 hexadecimal digits the log cell at any screen resolution.
        QCOMPARE(table->font().pixelSize(), 15);
        // The system log cell, row 10, uses a smaller font than the table.
        QCOMPARE(table->item(10, 1)->font().pixelSize(), 13);
    }

    void keyboardInfoCells_data()
    {
        // The 30-byte information block the simulated keyboard returns.
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("chinese");
        // Only the cells listed in a row are compared. The "factory default" rows, for instance,
        // leave the OS pictures and log cell unchecked.
        QTest::addColumn<Cells>("cells");

        // Bytes: OS x5 | last | fn | RF x4 | BT1 x6 | BT2 x6 | BT3 x6 | battery
        QTest::newRow("all zero") << QByteArray(30, '\0') << false
                                  << Cells{{1, 1, "Disconnected"},
                                           {2, 1, "Hot keys"},
                                           {3, 1, "RF2.4GHz"},
                                           {5, 1, "00-00-00-00"},
                                           {6, 1, ""},
                                           {7, 1, ""},
                                           {8, 1, ""},
                                           {9, 1, ""},
                                           {5, 2, os(false)},
                                           {6, 2, os(false)},
                                           {7, 2, os(false)},
                                           {8, 2, os(false)},
                                           {9, 2, os(false)},
                                           {10, 1, QString(60, QLatin1Char('0'))}};
        // The expected log cell here is the whole block in uppercase hex with the separators
        // dropped. This shows that row 10 echoes the block byte for byte.
        QTest::newRow("addresses")
            << hex("01 00 05 00 ff | 02 | 01 | 0a 1b 2c 3d | 00 11 22 33 44 55 | 11 22 33 44 55 66 | a0 b1 c2 d3 e4 f5 | 04")
            << false
            << Cells{{1, 1, battery("fully_charged")},
                     {2, 1, "Fx (F1, F2, ... F12)"},
                     {3, 1, "Bluetooth BT2"},
                     {5, 1, "0A-1B-2C-3D"},
                     {6, 1, ""},
                     {7, 1, "11-22-33-44-55-66"},
                     {8, 1, "A0-B1-C2-D3-E4-F5"},
                     {5, 2, os(true)},
                     {6, 2, os(false)},
                     {7, 2, os(true)},
                     {8, 2, os(false)},
                     {9, 2, os(true)},
                     {10, 1, "010005" "00FF0201" "0A1B2C3D" "001122334455" "112233445566" "A0B1C2D3E4F5" "04"}};
        QTest::newRow("factory default, English")
            << hex("00 00 00 00 00 | 01 | 00 | 0a ff 2c 3d | 11 22 ff 44 55 66 | 00 ff ff ff ff ff | ff ff ff ff ff ff | ff")
            << false
            << Cells{{1, 1, "Charging not supported"},
                     {3, 1, "Bluetooth BT1"},
                     {5, 1, "FACTORY DEFAULT"},
                     {6, 1, "FACTORY DEFAULT"},
                     {7, 1, ""},
                     {8, 1, "FACTORY DEFAULT"}};
        // The same kind of block read with the Chinese catalogue installed. Only the translated
        // texts are checked.
        QTest::newRow("factory default, Chinese")
            << hex("00 00 00 00 00 | 03 | 00 | 0a ff 2c 3d | 00 00 00 00 00 00 | 00 00 00 00 00 00 | 00 00 00 00 00 00 | 05")
            << true
            << Cells{{1, 1, "断开"}, {2, 1, "热键"}, {3, 1, "蓝牙3"}, {5, 1, "出厂默认"}};
        QTest::newRow("battery 1, last connection -1")
            << hex("00 00 00 00 00 | ff | 00 | 00 00 00 00 | 000000000000 | 000000000000 | 000000000000 | 01") << false
            << Cells{{1, 1, battery("33_percent")}, {3, 1, "RF2.4GHz"}};
        QTest::newRow("battery 2") << hex("0000000000 00 00 00000000 000000000000 000000000000 000000000000 02") << false
                                   << Cells{{1, 1, battery("66_percent")}};
        QTest::newRow("battery 3") << hex("0000000000 00 00 00000000 000000000000 000000000000 000000000000 03") << false
                                   << Cells{{1, 1, battery("99_percent")}};
    }
    void keyboardInfoCells()
    {
        QFETCH(QByteArray, block);
        QFETCH(bool, chinese);
        QFETCH(Cells, cells);
        // Guards against a mistyped hex row: every block must be exactly 30 bytes.
        QCOMPARE(block.size(), 30);

        Devices devices;
        // The block is stored in the simulator before the dialog is built, so the dialog's
        // information read returns it.
        devices.keyboard->state()->infoBlock = block;
        Chinese catalogue(chinese);
        DialogKeyboardInfo dialog;
        QTableWidget *table = infoTable(dialog);
        // Cell (0,1) shows g_mode rather than the keyboard's name. keyboardInfoOsPictures changes
        // only g_mode and finds the new value in this cell.
        QCOMPARE(cellContent(table, 0, 1), QStringLiteral("W71"));
        for (const Cell &cell : cells)
            QCOMPARE(cellContent(table, cell.row, cell.column), cell.text);
    }

    void keyboardInfoVersion_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QString>("text");
        // The firmware text is split at "/" into three labelled lines. Parts beyond the third are
        // dropped, and a missing part leaves its label with nothing after it.
        QTest::newRow("three parts") << QByteArray("KB1.00/RF1.00/RGB1.00")
                                     << "Keyboard: KB1.00\nWireless: RF1.00\nRGB Backlit: RGB1.00";
        QTest::newRow("one part") << QByteArray("KB2.10") << "Keyboard: KB2.10";
        QTest::newRow("four parts") << QByteArray("K1/R1/G1/X1") << "Keyboard: K1\nWireless: R1\nRGB Backlit: G1";
        QTest::newRow("empty middle part") << QByteArray("K1//G1") << "Keyboard: K1\nWireless: \nRGB Backlit: G1";
        QTest::newRow("empty") << QByteArray() << "Keyboard: ";
        // A text that fills the 30-byte buffer has no terminator; a longer
        // reply is cut to the buffer.
        QTest::newRow("over-long") << QByteArray("KB-0123456789012345678901234567890123")
                                   << "Keyboard: KB-012345678901234567890123456";
    }
    void keyboardInfoVersion()
    {
        QFETCH(QByteArray, version);
        QFETCH(QString, text);
        Devices devices;
        // Set before the dialog is built, so the version read during construction returns this
        // text.
        devices.keyboard->state()->firmwareVersion = version;
        DialogKeyboardInfo dialog;
        QCOMPARE(cellContent(infoTable(dialog), 0, 2), text);
    }

    void keyboardInfoVersionReadFails()
    {
        Devices devices;
        // The version read, command 0xA6, is refused with a status. Cell (0,2) keeps its bare
        // "Keyboard: " label, while the information block read still fills row 5 from the
        // simulator's defaults.
        devices.keyboard->failCommand(0xA6, SimulatedFamilyDevice::CommandFault::Status);
        DialogKeyboardInfo dialog;
        QCOMPARE(cellContent(infoTable(dialog), 0, 2), QStringLiteral("Keyboard: "));
        QCOMPARE(cellContent(infoTable(dialog), 5, 1), QStringLiteral("1A-2B-3C-4D"));
    }

    void keyboardInfoReadFails_data()
    {
        QTest::addColumn<int>("fault");
        // Both fault kinds, a refusing status and a missing reply, must lead to the same empty
        // table.
        QTest::newRow("refused") << int(SimulatedFamilyDevice::CommandFault::Status);
        QTest::newRow("no reply") << int(SimulatedFamilyDevice::CommandFault::NoReply);
    }
    void keyboardInfoReadFails()
    {
        QFETCH(int, fault);
        Devices devices;
        // The information block read, command 0xB6, fails.
        devices.keyboard->failCommand(0xB6, SimulatedFamilyDevice::CommandFault(fault));
        DialogKeyboardInfo dialog;
        QTableWidget *table = infoTable(dialog);
        // With no block, no value cell holds a picture widget or any text. Row 4 is only checked
        // for widgets, because its text cells are the fixed "MAC Address" and "OS Setting"
        // headings.
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column : {1, 2}) {
                QVERIFY(!table->cellWidget(row, column));
                if (row != 4)
                    QCOMPARE(cellContent(table, row, column), QString());
            }
        }
        QCOMPARE(cellContent(table, 0, 0), QStringLiteral("Keyboard Connected"));
        // Both reads were made, the information block first.
        QCOMPARE(trace(devices.keyboard).mid(0, 2), (QStringList{"b6", "a6"}));
    }

    void keyboardInfoOsPictures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("span");
        QTest::addColumn<QString>("picture");   // of row 5
        // For the GN374u, one 130x60 picture with an empty container style sheet spans the five
        // rows 5 to 9. The W71 shows one picture per row.
        QTest::newRow("GN374u") << VidPid::GN374u << 5
                                << "[] 130x60 image: url(:/images/icons/mac_logo.png);";
        QTest::newRow("W71") << VidPid::W71 << 1 << os(true);
    }
    void keyboardInfoOsPictures()
    {
        QFETCH(QString, model);
        QFETCH(int, span);
        QFETCH(QString, picture);
        Devices devices;
        // RF Mac, the others Windows.
        devices.keyboard->state()->infoBlock = hex("01 00 00 00 00") + QByteArray(25, '\0');
        g_mode = model;
        DialogKeyboardInfo dialog;
        QTableWidget *table = infoTable(dialog);
        QCOMPARE(cellContent(table, 0, 1), model);
        QCOMPARE(table->rowSpan(5, 2), span);
        QCOMPARE(cellContent(table, 5, 2), picture);
        // Rows 6 to 9 have their own picture widgets only when row 5 does not span them.
        for (int row = 6; row <= 9; ++row)
            QCOMPARE(table->cellWidget(row, 2) != nullptr, span == 1);
    }

    // ---- receiver information ----

    void receiverInfo_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QString>("address");
        // Each id byte is shown in uppercase hex without zero padding, joined by dashes: 0f
        // becomes "F" and 03 becomes "3".
        QTest::newRow("all zero") << hex("00 00 00 00") << "0-0-0-0";
        QTest::newRow("FF 10 0F 01") << hex("ff 10 0f 01") << "FF-10-F-1";
        QTest::newRow("0A 1B 03 C4") << hex("0a 1b 03 c4") << "A-1B-3-C4";
    }
    void receiverInfo()
    {
        QFETCH(QByteArray, id);
        QFETCH(QString, address);
        Devices devices;
        // Copies exactly four bytes into the receiver's id, so every id row must hold at least
        // four bytes.
        std::copy_n(reinterpret_cast<const uint8_t *>(id.constData()), 4, devices.receiver->state()->rfId.begin());
        DialogReceiverInfo dialog;
        QCOMPARE(label(dialog, "lbRfAddress")->text(), address);
        // "RX1.00" is the simulated receiver's default version text.
        QCOMPARE(label(dialog, "lbDongleVer")->text(), QStringLiteral("RX1.00"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dongle Information"));
    }

    void receiverInfoFailures_data()
    {
        QTest::addColumn<bool>("receiver");
        QTest::addColumn<int>("refused");   // command the receiver refuses, 0 none
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shownVersion");
        // With no receiver plugged, both labels show the "not available" text, which is translated
        // under the Chinese catalogue.
        QTest::newRow("no receiver") << false << 0 << QByteArray() << false << "NA" << "NA";
        QTest::newRow("no receiver, Chinese") << false << 0 << QByteArray() << true << "无" << "无";
        // The two reads are independent. A refused version read still shows the default id 31 32
        // 33 34, and a refused id read, 0xF6, still shows the version.
        QTest::newRow("version refused") << true << 0xB0 << QByteArray("RX1.00") << false << "31-32-33-34" << "NA";
        QTest::newRow("id refused") << true << 0xF6 << QByteArray("RX1.00") << false << "NA" << "RX1.00";
        // 23 bytes in, 20 shown: "RX-" and the next 17 characters.
        QTest::newRow("version cut to 20 bytes") << true << 0 << QByteArray("RX-0123456789ABCDEFGHIJ") << false
                                                 << "31-32-33-34" << "RX-0123456789ABCDEFG";
        // The receiver's text as it stands, not rendered.
        QTest::newRow("version with markup") << true << 0 << QByteArray("<h1>RX1</h1><img>") << false
                                             << "31-32-33-34" << "<h1>RX1</h1><img>";
    }
    void receiverInfoFailures()
    {
        QFETCH(bool, receiver);
        QFETCH(int, refused);
        QFETCH(QByteArray, version);
        QFETCH(bool, chinese);
        QFETCH(QString, address);
        QFETCH(QString, shownVersion);
        // Devices(false) leaves receiver null, so the receiver is only touched when one is
        // plugged.
        Devices devices(receiver);
        if (receiver) {
            devices.receiver->state()->firmwareVersion = version;
            if (refused)
                devices.receiver->failCommand(uint8_t(refused), SimulatedFamilyDevice::CommandFault::Status);
        }
        Chinese catalogue(chinese);
        DialogReceiverInfo dialog;
        QCOMPARE(label(dialog, "lbRfAddress")->text(), address);
        QCOMPARE(label(dialog, "lbDongleVer")->text(), shownVersion);
        // The version label is plain text, which is why the markup row appears unrendered.
        QCOMPARE(label(dialog, "lbDongleVer")->textFormat(), Qt::PlainText);
    }

    // ---- RF link test ----

    void rfChannelTable_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QList<int>>("channels");
        // The channel table is worked out from the four id bytes alone. These rows fix its output
        // for a few ids, with 31 32 33 34 giving the 1, 14, 29, 34 that the traces use.
        QTest::newRow("00 00 00 00") << hex("00000000") << QList<int>{0, 10, 20, 30};
        QTest::newRow("12 34 56 78") << hex("12345678") << QList<int>{2, 13, 28, 34};
        QTest::newRow("FF FF FF FF") << hex("ffffffff") << QList<int>{5, 10, 20, 33};
        QTest::newRow("31 32 33 34") << hex("31323334") << QList<int>{1, 14, 29, 34};
    }
    void rfChannelTable()
    {
        QFETCH(QByteArray, id);
        QFETCH(QList<int>, channels);
        // The capture is opened before the call, so the log line the channel computation writes
        // can be checked afterwards.
        LogCapture log(QStringLiteral("orvane.diagnostics"));
        // The returned array is held in a unique_ptr<int[]> and released with delete[] when the
        // test ends.
        const std::unique_ptr<int[]> table(
            DialogRFTest::RF_BuildChannelTable(reinterpret_cast<unsigned char *>(id.data())));
        QCOMPARE((QList<int>{table[0], table[1], table[2], table[3]}), channels);
        // The log holds the four channels comma-joined, for example "1,14,29,34".
        QVERIFY(log.contains(QStringLiteral("%1,%2,%3,%4").arg(channels[0]).arg(channels[1]).arg(channels[2]).arg(channels[3])));
    }

    void rfTestCounts_data()
    {
        QTest::addColumn<QList<int>>("counts");   // good packets on channels 1, 14, 29, 34
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("style");
        // The score is the total of good packets as a share of 500. 360 gives 72 and is green, 359
        // gives 71.8 and is red, 437 gives 87.4, and 1 gives 0.2.
        QTest::newRow("500") << QList<int>{125, 125, 125, 125} << "测试结果: 100" << "color:green";
        QTest::newRow("360") << QList<int>{90, 90, 90, 90} << "测试结果: 72" << "color:green";
        QTest::newRow("359") << QList<int>{90, 90, 90, 89} << "测试结果: 71.8" << "color:red";
        QTest::newRow("437") << QList<int>{110, 110, 110, 107} << "测试结果: 87.4" << "color:green";
        QTest::newRow("1") << QList<int>{0, 0, 1, 0} << "测试结果: 0.2" << "color:red";
        // More than 500 packets, here 501, gives no score: a red prompt replaces it.
        QTest::newRow("501") << QList<int>{126, 125, 125, 125} << "请按住 FN 与1键切换到无线模式。" << "color:red";
        // A total of zero leaves the "testing" text, in blue.
        QTest::newRow("nothing") << QList<int>{0, 0, 0, 0} << RfTesting << "color:blue";
    }
    void rfTestCounts()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QString, text);
        QFETCH(QString, style);
        Devices devices;
        auto &packets = devices.keyboard->state()->rfGoodPackets;
        // rfGoodPackets is indexed by channel number, so it needs entries up to 34. Filling every
        // channel with 200 would push any total past 500 if a channel outside the four were
        // counted.
        packets.fill(200);   // only the four test channels may count
        const int channels[] = {1, 14, 29, 34};
        for (int i = 0; i < 4; ++i)
            packets[std::size_t(channels[i])] = counts[i];

        DialogRFTest dialog;
        QLabel *result = label(dialog, "lbResult");
        // Before Start, the label shows its pairing prompt.
        QCOMPARE(result->text(), QStringLiteral("请确认键盘与无线接收器已配对成功。"));
        // The whole run happens inside the click: the result, the traces and the receiver state
        // are checked with no wait afterwards.
        dialog.findChild<QPushButton *>(QStringLiteral("btnStart"))->click();
        QCOMPARE(result->text(), text);
        QCOMPARE(result->styleSheet(), style);
        // A complete run switches each of the four channels on and off on the receiver, and
        // selects and tests each on the keyboard.
        QCOMPARE(trace(devices.receiver), receiverTrace(4));
        QCOMPARE(trace(devices.keyboard), keyboardTrace(4));
        // A successful or scored run shows no message box.
        QVERIFY(m_prompts->messages.isEmpty());
        // The receiver has left its channel test.
        QCOMPARE(devices.receiver->state()->listeningChannel, -1);
    }

    // Each refusal ends the run with its message; a channel test that was
    // switched on is switched off again before the run stops.
    void rfTestRefusals_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("receiverCommands");
        QTest::addColumn<QStringList>("keyboardCommands");
        // A refused id read, 0xF6, stops the run before any channel, so the keyboard receives
        // nothing.
        QTest::newRow("0xF6") << "receiver" << 0xF6 << 1 << RfReceiverMessage << receiverTrace(0) << QStringList();
        // The first "on" frame is refused, so no "off" frame follows it.
        QTest::newRow("0xF9 on, channel 1") << "receiver" << 0xF9 << 1 << RfReceiverMessage
                                            << receiverTrace(1, false) << QStringList();
        // The third "on" is refused after two complete channels. The receiver has on and off for
        // channels 1 and 14 and a lone "on" for 29, and the keyboard has two full channels.
        QTest::newRow("0xF9 on, channel 3") << "receiver" << 0xF9 << 3 << RfReceiverMessage
                                            << receiverTrace(3, false) << keyboardTrace(2);
        QTest::newRow("0xFD, channel 1") << "keyboard" << 0xFD << 1 << RfKeyboardMessage << receiverTrace(1)
                                         << keyboardTrace(0, true);
        // The keyboard refuses the second channel select. The receiver still gets the "off" for
        // channel 14, which it had switched on.
        QTest::newRow("0xFD, channel 2") << "keyboard" << 0xFD << 2 << RfKeyboardMessage << receiverTrace(2)
                                         << keyboardTrace(1, true);
        QTest::newRow("0xFE, channel 1") << "keyboard" << 0xFE << 1 << RfKeyboardMessage << receiverTrace(1)
                                         << keyboardTrace(0, true, true);
        // The packet test on the last channel is refused. Channel 34 on the receiver is still
        // switched off.
        QTest::newRow("0xFE, channel 4") << "keyboard" << 0xFE << 4 << RfKeyboardMessage << receiverTrace(4)
                                         << keyboardTrace(3, true, true);
    }
    void rfTestRefusals()
    {
        QFETCH(QString, device);
        QFETCH(int, command);
        QFETCH(int, occurrence);
        QFETCH(QString, text);
        QFETCH(QStringList, receiverCommands);
        QFETCH(QStringList, keyboardCommands);
        Devices devices;
        if (device == QLatin1String("receiver"))
            devices.receiver->refuse(uint8_t(command), occurrence);
        else
            devices.keyboard->refuse(uint8_t(command), occurrence);

        DialogRFTest dialog;
        dialog.findChild<QPushButton *>(QStringLiteral("btnStart"))->click();
        QLabel *result = label(dialog, "lbResult");
        QCOMPARE(result->text(), text);
        // Every refusal shows its message in blue, unlike the green or red of a score.
        QCOMPARE(result->styleSheet(), QStringLiteral("color:blue"));
        QCOMPARE(trace(devices.receiver), receiverCommands);
        QCOMPARE(trace(devices.keyboard), keyboardCommands);
        // Whatever the point of refusal, the receiver ends outside any channel test.
        QCOMPARE(devices.receiver->state()->listeningChannel, -1);
    }

    void rfTestTransportFailures_data()
    {
        QTest::addColumn<bool>("receiver");
        QTest::addColumn<int>("silentKeyboardCommand");   // keyboard command that gets no reply, 0 none
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keyboardCommands");
        // With no receiver, the run fails before the keyboard is addressed at all.
        QTest::newRow("no receiver") << false << 0 << RfReceiverMessage << QStringList();
        // An unanswered packet test ends the run at channel 1, and channel 1 is still switched off
        // on the receiver.
        QTest::newRow("packet test unanswered") << true << 0xFE << RfKeyboardMessage << keyboardTrace(0, true, true);
    }
    void rfTestTransportFailures()
    {
        QFETCH(bool, receiver);
        QFETCH(int, silentKeyboardCommand);
        QFETCH(QString, text);
        QFETCH(QStringList, keyboardCommands);
        Devices devices(receiver);
        if (silentKeyboardCommand)
            devices.keyboard->failCommand(uint8_t(silentKeyboardCommand), SimulatedFamilyDevice::CommandFault::NoReply);
        DialogRFTest dialog;
        dialog.findChild<QPushButton *>(QStringLiteral("btnStart"))->click();
        QCOMPARE(label(dialog, "lbResult")->text(), text);
        QCOMPARE(trace(devices.keyboard), keyboardCommands);
        if (receiver)
            QCOMPARE(trace(devices.receiver), receiverTrace(1));
    }

    void rfTestWithoutModel()
    {
        Devices devices;
        // -1 stands for no selected model. The dialog shows a critical box instead of sending
        // anything.
        g_pid = -1;
        DialogRFTest dialog;
        dialog.findChild<QPushButton *>(QStringLiteral("btnStart"))->click();
        QCOMPARE(m_prompts->summaries(), QStringList{QStringLiteral("错误|键盘没有连接")});
        QCOMPARE(m_prompts->messages.at(0).icon, QMessageBox::Critical);
        // The label already reads "testing" although no frame was sent.
        QCOMPARE(label(dialog, "lbResult")->text(), RfTesting);
        QVERIFY(trace(devices.receiver).isEmpty());
        QVERIFY(trace(devices.keyboard).isEmpty());
    }

    // ---- Bluetooth test ----

    void bluetoothDiscoveryOutcomes_data()
    {
        QTest::addColumn<Error>("outcome");
        QTest::addColumn<bool>("synchronous");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<bool>("line2");
        QTest::newRow("finished") << Error::NoError << false << "成功" << true;
        QTest::newRow("invalid adapter") << Error::InvalidBluetoothAdapterError << false << "failed" << false;
        QTest::newRow("input/output inside start()") << Error::InputOutputError << true << "failed" << false;
        QTest::newRow("input/output") << Error::InputOutputError << false << "failed" << false;
        QTest::newRow("powered off") << Error::PoweredOffError << false << "failed" << false;
        QTest::newRow("unsupported platform") << Error::UnsupportedPlatformError << false << "failed" << false;
        QTest::newRow("unsupported method") << Error::UnsupportedDiscoveryMethod << false << "failed" << false;
        QTest::newRow("unknown") << Error::UnknownError << false << "failed" << false;
    }
    void bluetoothDiscoveryOutcomes()
    {
        QFETCH(Error, outcome);
        QFETCH(bool, synchronous);
        QFETCH(QString, line1);
        QFETCH(bool, line2);
        Devices devices;
        ScriptedDiscovery::outcome = outcome;
        ScriptedDiscovery::synchronous = synchronous;
        LogCapture log(QStringLiteral("orvane.diagnostics"));

        DialogBluetoothTest dialog;
        dialog.findChild<QPushButton *>(QStringLiteral("btnStart"))->click();
        QTRY_COMPARE(label(dialog, "lbCheck1")->text(), line1);
        // The dialog gives the adapter check 3000 ms.
        QCOMPARE(ScriptedDiscovery::lastTimeout, 3000);
        QCOMPARE(trace(devices.keyboard), line2 ? QStringList{"fb 01140405060708"} : QStringList());
        // The dialog holds the keyboard grab only while it counts presses, which happens only
        // after a successful check.
        QCOMPARE(QWidget::keyboardGrabber() == &dialog, line2);
        if (line2) {
            QCOMPARE(label(dialog, "lbTestResult")->text(),
                     QStringLiteral("蓝牙键盘正在检测中，请您稍等。在此期间，请不要移动鼠标与键盘！"));
        } else {
            QCOMPARE(label(dialog, "lbTestResult")->text(), QStringLiteral("请确认电脑蓝牙是否开启。"));
            // The error's enum key name, for example "PoweredOffError", must appear in the
            // diagnostics log.
            const char *name = QMetaEnum::fromType<Error>().valueToKey(outcome);
            QVERIFY2(log.lines().join(QLatin1Char('\n')).contains(QLatin1String(name)), name);
        }
        // Rejecting the dialog must release the grab in either case.
        dialog.reject();
        QVERIFY(!QWidget::keyboardGrabber());
    }

    void bluetoothPresses_data()
    {
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("100") << 100 << "成功";
        QTest::newRow("99") << 99 << "失败（发送100次/收到99次）";
        QTest::newRow("none") << 0 << "失败（发送100次/收到0次）";
    }
    void bluetoothPresses()
    {
        QFETCH(int, presses);
        QFETCH(QString, verdict);
        Devices devices;
        QByteArray burst;
        // The simulator hands its key burst to this callback instead of delivering it, so the test
        // chooses how many presses arrive.
        devices.keyboard->state()->keyBurst = [&burst](const QByteArray &keys) { burst = keys; };

        DialogBluetoothTest dialog;
        dialog.findChild<QPushButton *>(QStringLiteral("btnStart"))->click();
        QTRY_COMPARE(QWidget::keyboardGrabber(), &dialog);
        // The keyboard was asked for 20 rounds of the usages 04..08.
        QCOMPARE(burst, hex("0405060708").repeated(20));
        QLabel *count = label(dialog, "lbCheck3");
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(QWidget::keyboardGrabber(), Qt::Key(Qt::Key_A + burst.at(i) - 4));
        // The count label shows the running number at once, and stays empty when nothing was
        // pressed.
        QCOMPARE(count->text(), presses ? QString::number(presses) : QString());
        // After the verdict delay, the count label is replaced by the verdict. Fewer than 100
        // presses shows both counts, 100 sent and the number received.
        QTRY_COMPARE(count->text(), verdict);
        QCOMPARE(label(dialog, "lbCheck1")->text(), QStringLiteral("成功"));
        QCOMPARE(label(dialog, "lbTestResult")->text(), QString());
        // Once the verdict is shown, the grab is released.
        QVERIFY(!QWidget::keyboardGrabber());
    }

    // A keyboard that starts typing as soon as the request has reached it:
    // the presses that come while the reply is awaited count too.
    void bluetoothPressesDuringTheRequest()
    {
        Devices devices;
        DialogBluetoothTest dialog;
        dialog.show();
        // Posted to the dialog's window, as the window system delivers keys:
        // the window hands them to the widget that holds the keyboard grab.
        QWindow *window = dialog.windowHandle();
        QVERIFY(window);
        // The presses are posted during the request, so they sit in the event queue while the
        // reply is awaited. They must still be counted.
        devices.keyboard->state()->keyBurst = [window](const QByteArray &keys) {
            for (char usage : keys) {
                const auto key = Qt::Key(Qt::Key_A + usage - 4);
                // The event text is the lowercase letter matching the key.
                const QString text(QChar('a' + usage - 4));
                QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
                QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
            }
        };
        dialog.findChild<QPushButton *>(QStringLiteral("btnStart"))->click();
        // All 100 posted presses were counted, so the verdict is success.
        QTRY_COMPARE(label(dialog, "lbCheck3")->text(), QStringLiteral("成功"));
        QVERIFY(!QWidget::keyboardGrabber());
    }

    void bluetoothRequestRefused_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("fault");   // -1 none
        QTest::newRow("not connected over Bluetooth") << false << -1;
        QTest::newRow("status") << true << int(SimulatedFamilyDevice::CommandFault::Status);
        QTest::newRow("no reply") << true << int(SimulatedFamilyDevice::CommandFault::NoReply);
    }
    void bluetoothRequestRefused()
    {
        QFETCH(bool, connected);
        QFETCH(int, fault);
        Devices devices;
        // With the keyboard not connected over Bluetooth, the request fails just as it does with
        // the two command faults.
        devices.keyboard->state()->bluetoothConnected = connected;
        if (fault >= 0)
            devices.keyboard->failCommand(0xFB, SimulatedFamilyDevice::CommandFault(fault));
        int bursts = 0;
        devices.keyboard->state()->keyBurst = [&bursts](const QByteArray &) { ++bursts; };
        LogCapture log(QStringLiteral("orvane.diagnostics"));

        DialogBluetoothTest dialog;
        dialog.findChild<QPushButton *>(QStringLiteral("btnStart"))->click();
        QTRY_COMPARE(label(dialog, "lbCheck1")->text(), QStringLiteral("成功"));
        // No verdict wait: the failure shows as soon as the request returns.
        QCOMPARE(label(dialog, "lbCheck3")->text(), QStringLiteral("失败"));
        QCOMPARE(label(dialog, "lbTestResult")->text(), QStringLiteral("请切换到蓝牙模式，同时按住FN键与 2、3或者4键。"));
        QVERIFY(!QWidget::keyboardGrabber());
        // Waiting twice the verdict delay proves that no late verdict replaces "失败".
        QTest::qWait(DialogBluetoothTest::verdictDelay() * 2);
        QCOMPARE(label(dialog, "lbCheck3")->text(), QStringLiteral("失败"));
        // No verdict is logged for a run whose request failed.
        QVERIFY(!log.lines().join(QLatin1Char('\n')).contains(QLatin1String("verdict")));
        // A keyboard that refused sends nothing.
        QCOMPARE(bursts, 0);
    }

    // A start while a verdict is pending abandons the first run: one
    // verdict comes, the second run's.
    void bluetoothRestartWhileCounting()
    {
        Devices devices;
        // 1500 ms keeps the first run's verdict pending when Start is pressed again.
        DialogBluetoothTest::setVerdictDelay(1500);
        LogCapture log(QStringLiteral("orvane.diagnostics"));
        DialogBluetoothTest dialog;
        auto *start = dialog.findChild<QPushButton *>(QStringLiteral("btnStart"));
        start->click();
        QTRY_COMPARE(QWidget::keyboardGrabber(), &dialog);
        QTest::keyClick(&dialog, Qt::Key_A);
        // One press before the restart brings the count to 1. The restart must throw this count
        // away.
        QCOMPARE(label(dialog, "lbCheck3")->text(), QStringLiteral("1"));

        start->click();
        // The first run is over: grab released, count and lines cleared.
        QVERIFY(!QWidget::keyboardGrabber());
        QCOMPARE(label(dialog, "lbCheck1")->text(), QString());
        QCOMPARE(label(dialog, "lbCheck3")->text(), QString());
        QTRY_COMPARE(QWidget::keyboardGrabber(), &dialog);
        for (int i = 0; i < 100; ++i)
            QTest::keyClick(&dialog, Qt::Key_B);
        QTRY_COMPARE(label(dialog, "lbCheck3")->text(), QStringLiteral("成功"));
        // Extra time for a stray verdict of the first run to show up in the log.
        QTest::qWait(300);
        QCOMPARE(log.lines().filter(QStringLiteral("verdict:")), QStringList{QStringLiteral("verdict: 成功")});
        // Each run starts its own adapter check and sends its own request frame, two of each in
        // total.
        QCOMPARE(ScriptedDiscovery::started, 2);
        QCOMPARE(trace(devices.keyboard).size(), 2);
    }

    void bluetoothRestartDuringDiscovery()
    {
        Devices devices;
        DialogBluetoothTest dialog;
        auto *start = dialog.findChild<QPushButton *>(QStringLiteral("btnStart"));
        start->click();
        // The second click comes before the zero-delay report of the first discovery, so the first
        // is stopped and never reports.
        start->click();   // before the first discovery has ended
        QTRY_COMPARE(label(dialog, "lbCheck1")->text(), QStringLiteral("成功"));
        QTest::qWait(50);
        // One discovery reached its end, so line 2 started once.
        QCOMPARE(trace(devices.keyboard), QStringList{"fb 01140405060708"});
    }

    void bluetoothKeysWhileIdle()
    {
        Devices devices;
        DialogBluetoothTest dialog;
        dialog.show();
        // The idle instruction text, shown before Start is pressed.
        QCOMPARE(label(dialog, "lbTestResult")->text(),
                 QStringLiteral("请切换到蓝牙模式，同时按住FN键与2、3或4键，连接成功后，开始测试。"));
        QTest::keyClick(&dialog, Qt::Key_X);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        // Escape and Return do not close the dialog.
        QVERIFY(dialog.isVisible());
        // Even while idle, each key, including Escape and Return, adds to the count: three keys
        // give "3".
        QCOMPARE(label(dialog, "lbCheck3")->text(), QStringLiteral("3"));
        // Nothing is sent to the keyboard without Start.
        QVERIFY(trace(devices.keyboard).isEmpty());
    }

    void bluetoothCloseWhileCounting()
    {
        Devices devices;
        LogCapture log(QStringLiteral("orvane.diagnostics"));
        DialogBluetoothTest dialog;
        dialog.show();
        dialog.findChild<QPushButton *>(QStringLiteral("btnStart"))->click();
        QTRY_COMPARE(QWidget::keyboardGrabber(), &dialog);
        // Closing during the count releases the grab at once.
        dialog.close();
        QVERIFY(!QWidget::keyboardGrabber());
        QTest::qWait(DialogBluetoothTest::verdictDelay() * 2);
        QVERIFY(log.lines().filter(QStringLiteral("verdict:")).isEmpty());
        // The pending verdict never arrives: no log line, and the count label is empty.
        QCOMPARE(label(dialog, "lbCheck3")->text(), QString());
    }

    // The real adapter check on a machine without Bluetooth.
    void bluetoothRealAgentWithoutAdapter()
    {
        // Skipped on machines with an adapter, where the real check could succeed.
        if (!QBluetoothLocalDevice::allDevices().isEmpty())
            QSKIP("this machine has a Bluetooth adapter");
        Devices devices;
        // An empty factory gives the dialog its usual discovery instead of the scripted one.
        AdapterDiscovery::setFactory({});
        DialogBluetoothTest dialog;
        dialog.findChild<QPushButton *>(QStringLiteral("btnStart"))->click();
        // Up to 5 s for the real check to report its failure.
        QTRY_COMPARE_WITH_TIMEOUT(label(dialog, "lbCheck1")->text(), QStringLiteral("failed"), 5000);
        QCOMPARE(label(dialog, "lbTestResult")->text(), QStringLiteral("请确认电脑蓝牙是否开启。"));
        QVERIFY(trace(devices.keyboard).isEmpty());
    }

    // ---- the simulator as the application sets it up ----

    void simulatorEnvironment_data()
    {
        QTest::addColumn<QByteArray>("simulatorDevices");
        // The number of simulated HID devices expected, or -1 where no HID backend is installed.
        QTest::addColumn<int>("devices");   // -1: no simulated backend
        QTest::addColumn<bool>("simulatedAdapter");
        QTest::newRow("keyboard and receiver") << QByteArray("W71,receiver") << 2 << false;
        // The "bluetooth" entry adds no HID device, since the count stays at 2. It only switches
        // the adapter check to the simulated one.
        QTest::newRow("and bluetooth") << QByteArray("W71,receiver,bluetooth") << 2 << true;
        // "Bluetooth" alone, with a capital letter, still installs the simulated adapter, and
        // leaves no HID backend at all.
        QTest::newRow("bluetooth alone") << QByteArray("Bluetooth") << -1 << true;
    }
    void simulatorEnvironment()
    {
        QFETCH(QByteArray, simulatorDevices);
        QFETCH(int, devices);
        QFETCH(bool, simulatedAdapter);
        // Clears any backend from earlier tests. Done again at the end, so this test's backend
        // does not reach later ones.
        resetDeviceLink();
        AdapterDiscovery::setFactory({});
        // The variable is set only around the call and then removed, so later tests never see it.
        qputenv("ORVANE_SIMULATOR", simulatorDevices);
        const bool installed = DeviceSetup::installBackendFromEnvironment();
        qunsetenv("ORVANE_SIMULATOR");
        QVERIFY(installed);
        if (devices < 0) {
            QCOMPARE(hidBackend(), nullptr);
        } else {
            QCOMPARE(hidBackend()->name(), QStringLiteral("simulator"));
            QCOMPARE(static_cast<SimulatedBackend *>(hidBackend())->devices().size(), devices);
        }
        QObject parent;
        // The parent object owns the created discovery and deletes it at the end of the test.
        AdapterDiscovery *discovery = AdapterDiscovery::create(&parent);
        QCOMPARE(dynamic_cast<SimulatedAdapterDiscovery *>(discovery) != nullptr, simulatedAdapter);
        // Exactly one of the two kinds is created: the simulated adapter check or the real agent.
        QCOMPARE(dynamic_cast<AgentDiscovery *>(discovery) != nullptr, !simulatedAdapter);
        resetDeviceLink();
    }

    // A burst goes to whichever widget holds the keyboard grab, in order.
    void keyBurstDelivery()
    {
        class Recorder : public QWidget
        {
        public:
            QStringList keys;

        protected:
            void keyPressEvent(QKeyEvent *event) override
            {
                // Records each press as text and native scan code.
                keys << QStringLiteral("%1:%2").arg(event->text()).arg(event->nativeScanCode());
            }
        };
        Recorder grabber, other;
        // The other widget has focus, but the grab takes precedence, so every key must go to the
        // grabber.
        other.setFocus();
        grabber.grabKeyboard();
        // Each usage arrives as its key, with the usage as scan code: 04 gives "a:4", 1d gives
        // "z:29", 1e gives "1:30", 27 gives "0:39".
        DeviceSetup::deliverKeyBurst(hex("04 1d 1e 27"));
        // Delivery goes through the event loop, hence the retrying compare.
        QTRY_COMPARE(grabber.keys.size(), 4);
        QCOMPARE(grabber.keys, (QStringList{"a:4", "z:29", "1:30", "0:39"}));
        grabber.releaseKeyboard();
        // The focused widget received nothing.
        QVERIFY(other.keys.isEmpty());
    }

    // Keyboard and receiver as ORVANE_SIMULATOR="W71,receiver,bluetooth"
    // makes them: the adapter check passes after its 3000 ms and all 100
    // presses of the burst reach the dialog while it holds the grab (the
    // verdict on them is bluetoothPresses' business).
    void bluetoothTestWithApplicationSimulator()
    {
        resetDeviceLink();
        QString error;
        // Builds the same backend the environment variable would, and reports the reason in error
        // if it fails.
        HidBackend *backend = DeviceSetup::createSimulatedBackend(QStringLiteral("W71,receiver"), &error);
        QVERIFY2(backend, qPrintable(error));
        setHidBackend(backend);
        // Initialize_HID must succeed on the simulated backend. processEvents then lets the
        // devices settle before the dialog is built.
        QCOMPARE(Initialize_HID(nullptr), 0);
        QCoreApplication::processEvents();
        AdapterDiscovery::setFactory([](QObject *parent) { return new SimulatedAdapterDiscovery(parent); });
        // A ten-minute verdict delay keeps the count at "100" for the rest of the test, instead of
        // turning it into a verdict.
        DialogBluetoothTest::setVerdictDelay(600000);

        DialogBluetoothTest dialog;
        dialog.show();
        dialog.findChild<QPushButton *>(QStringLiteral("btnStart"))->click();
        // Generous timeouts, since the simulated adapter check alone takes 3000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(label(dialog, "lbCheck1")->text(), QStringLiteral("成功"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(label(dialog, "lbCheck3")->text(), QStringLiteral("100"), 30000);
        QCOMPARE(QWidget::keyboardGrabber(), &dialog);
        dialog.reject();
        QVERIFY(!QWidget::keyboardGrabber());
        // Leaves no backend behind for later tests.
        resetDeviceLink();
    }

    // ---- the Diagnostic menu ----

    void menuActions_data()
    {
        QTest::addColumn<QString>("action");
        // Product id of the keyboard plugged in, or -1 for none.
        QTest::addColumn<int>("attachedPid");   // -1: no keyboard
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("dialogs");
        const QStringList none;
        QTest::newRow("keyboard information") << "actionKeyboard_Information" << int(W71Pid) << none
                                              << QStringList{"DialogKeyboardInfo parent MainWindow"};
        // Without a keyboard, Keyboard Information shows an error box and opens no dialog.
        QTest::newRow("keyboard information, no keyboard")
            << "actionKeyboard_Information" << -1 << QStringList{"Error|No keyboard is plugged!"} << none;
        // A keyboard whose product id differs from W71Pid gets a model mismatch box instead of the
        // dialog.
        QTest::newRow("keyboard information, other model")
            << "actionKeyboard_Information" << 0x103B << QStringList{"Error|Keyboard model number does not match!"}
            << none;
        // The receiver, Bluetooth and RF dialogs open even with no device plugged, each parented
        // to the main window.
        QTest::newRow("dongle information, no devices") << "actionReceiver_Information" << -1 << none
                                                        << QStringList{"DialogReceiverInfo parent MainWindow"};
        QTest::newRow("Bluetooth test") << "actionBluetooth_Test" << -1 << none
                                        << QStringList{"DialogBluetoothTest parent MainWindow"};
        QTest::newRow("RF test") << "actionRF_Test" << -1 << none << QStringList{"DialogRFTest parent MainWindow"};
    }
    void menuActions()
    {
        QFETCH(QString, action);
        QFETCH(int, attachedPid);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, dialogs);
        // The link exists before the window is built, so the window sees the plugged keyboard at
        // start.
        SimulatedLink link;
        if (attachedPid >= 0)
            link.plug(std::make_unique<SimulatedKeyboard>(uint16_t(attachedPid), QByteArrayLiteral("W71")));

        MainWindow window;
        // Only what the action shows: the window's own read-back at start
        // has its own box when another model is attached.
        m_prompts->clear();
        // Created after the window, so it only sees the dialogs the action opens.
        ModalWatch watch;
        auto *trigger = window.findChild<QAction *>(action);
        QVERIFY(trigger);
        // The dialog runs and is closed by the watch within this call, so the boxes and dialogs
        // can be compared right after.
        trigger->trigger();
        QCOMPARE(m_prompts->summaries(), boxes);
        // Each opened dialog is recorded once, with its class and its parent's object name.
        QCOMPARE(watch.seen, dialogs);
        // Each dialog is gone once it has run.
        QVERIFY(window.findChildren<QDialog *>().isEmpty());
    }

    void menuCaptions()
    {
        MainWindow window;
        auto *menu = window.findChild<QMenu *>(QStringLiteral("menuDiagnostic"));
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("Diagnostic"));
        QStringList captions;
        // Captions are listed in menu order as "objectName=text", so both the order and the texts
        // are checked.
        for (QAction *action : menu->actions())
            captions << action->objectName() + QLatin1Char('=') + action->text();
        // In English mode, two of the four captions are in Chinese.
        QCOMPARE(captions, (QStringList{"actionKeyboard_Information=Keyboard Information",
                                        "actionReceiver_Information=Dongle Information",
                                        "actionBluetooth_Test=蓝牙测试", "actionRF_Test=RF测试"}));
    }
};

// QTEST_MAIN provides a QApplication for the widget tests. The included .moc file supplies the
// meta-object code for TestDiagnostics, which is declared in this file.
QTEST_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
