// The firmware image, the flashing procedure on both carriers and the
// simulator's restarts, on real worker threads against the simulated device
// family, with every pause on a virtual clock.
#include "common/logcapture.h"
#include "common/simulatedlink.h"
#include "common/virtualclock.h"
#include "device/qzusb.h"
#include "firmware/firmwareimage.h"
#include "firmware/flashprocedure.h"
#include "firmware/firmwareupdate.h"
#include "firmware/updatefirmwarethread.h"
#include "firmware/updatemode.h"
#include "firmware/updateservicesettings.h"
#include "firmware/updatetexts.h"
#include "platform/simulateddevices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>
#include <QtTest>

#include <numeric>
#include <utility>

// Tests firmware flashing end to end against simulated keyboards, receivers and loaders. The areas
// covered are image classification, the user-visible texts and their Chinese translations, one
// flash per image kind, failure handling at each command, loader polling and restart waits,
// leftover loaders, role changes while an update is pending, and multi-file lists. init builds a
// fresh simulated link, a virtual clock on that link's backend, a clock scope and a temporary
// directory for every test function, and cleanup tears them down again. Most flashing tests plug
// devices, write an image with writeFile and run flashSingle, which flashes on a worker thread
// while the GUI thread pumps events. They then compare the result, the progress reports, the bus
// log condensed by sequence and the pauses the virtual clock recorded. The metatype declarations
// let these enum and struct types be used as QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(FirmwareImage::Kind)
Q_DECLARE_METATYPE(FirmwareImage::Verdict)
Q_DECLARE_METATYPE(FlashStep)
Q_DECLARE_METATYPE(RoleChangeKind)
Q_DECLARE_METATYPE(SimulatedFamilyDevice::CommandFault)

namespace {

// The device in update mode as a device type (0 keyboard, 1 receiver), or
// NotInUpdateMode.
constexpr int NotInUpdateMode = -1;
// Maps the optional device that UpdateMode remembers to the same int codes the data columns use (0
// keyboard, 1 receiver), so it can be compared directly with columns like stranded and
// strandedAfter. An empty optional gives NotInUpdateMode, -1.
int deviceInUpdateMode()
{
    const std::optional<UpdateDevice> device = UpdateMode::device();
    return device ? deviceTypeOf(*device) : NotInUpdateMode;
}

// The simulated keyboard's product id; sequence prints product ids as four uppercase hex digits,
// so this keyboard appears as "0966" in every expected bus string.
constexpr uint16_t W71 = 0x0966;
// The scenarios that are about waits and lists flash a small keyboard: 5 KiB
// of flash, an application image of the same size.
constexpr int SmallKB = 5;
// 5 × 1024 = 5120 bytes, which is 5120 / 64 = 80 blocks; this is why the leftover-loader rows
// expect "A1*80" and why the last progress report before a reset failure is 79.
constexpr int Small = SmallKB * 1024;
// Real wall-clock milliseconds, untouched by the virtual clock; runUntil and the thread.wait calls
// of the list tests share it.
constexpr int HangGuardMs = 120000;   // only against a hang: nothing here measures time
using Report = QPair<int, int>;
using Reports = QList<Report>;

// Ten bytes that imageOf embeds through FirmwareImage::build; imageKinds reads them back as
// image.profile(), which it takes from the 10 bytes starting 14 bytes before the end of the image.
QByteArray profileBytes()
{
    return QByteArray::fromHex("01020304050607080910");
}

// The seed varies the image content, so files built with different seeds differ; the list tests
// use seeds 1 to 3 to tell which file ended up in flash last.
QByteArray imageOf(FirmwareImage::Kind kind, int size, quint32 seed = 7)
{
    return FirmwareImage::build(size, kind, profileBytes(), seed);
}

// Only the file name, not the directory, goes into the line, together with the step as an int. A
// default-constructed FlashResult gives the line the list tests expect for a file that went in.
QString resultLine(const QString &file, const FlashResult &result)
{
    return QStringLiteral("%1: step %2").arg(QFileInfo(file).fileName()).arg(int(result.step));
}

// Runs the GUI thread's event loop until `done` holds (checked after every
// event batch); false when it still does not after the hang guard. Unlike
// QTest::qWaitFor it never sleeps, so each round trip of the virtual clock
// costs no more than the events it carries.
bool runUntil(const std::function<bool()> &done)
{
    // The guard runs on real time only; the virtual clock's pauses never advance it, so only a
    // procedure that truly stops making progress trips it.
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > HangGuardMs)
            return false;
        // done is re-evaluated after every processEvents call, and the guard is checked before
        // every call, so a stuck procedure ends here with false rather than looping forever.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return true;
}

// The procedure's log, with the link's per-report lines kept quiet.
class FlashLog : public LogCapture
{
public:
    // The filter rules silence debug output of every orvane category except orvane.firmware, so
    // the captured log holds the procedure's lines without the per-report noise of the link.
    // setFilterRules replaces the global rule set, and these rules stay in force after the
    // FlashLog is gone.
    FlashLog() : LogCapture(QStringLiteral("orvane.firmware"))
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false\norvane.firmware.debug=true"));
    }
};

// Builds expected pause lists; for example, repeated(21, 1000) stands for 21 one-second polls.
QList<int> repeated(int count, int value)
{
    QList<int> list;
    for (int i = 0; i < count; ++i)
        list.append(value);
    return list;
}

// The reports of a complete flash of n bytes.
Reports completeReports(int n)
{
    // One report per whole block from index 0, then a final report at n / 64. For example, n =
    // 4096 gives (0, 4096) … (63, 4096) and then (64, 4096), which is 65 reports in all. For n =
    // 5120 the list ends at (80, 5120).
    Reports reports;
    for (int i = 0; i < n / 64; ++i)
        reports.append({i, n});
    reports.append({n / 64, n});
    return reports;
}

// The bus log in short: "0966:A5 0966:AA 0001:A1*64 ...": receiving device,
// command byte (with the payload of bank and J2734 commands), runs counted.
QString sequence(const QList<SimulatedBackend::BusCommand> &log)
{
    // Run-length encodes the log: equal consecutive tokens are merged and counted, and `last` and
    // `run` hold the token that is being counted.
    QStringList tokens;
    QString last;
    int run = 0;
    auto flush = [&] {
        if (run > 0)
            tokens.append(run > 1 ? QStringLiteral("%1*%2").arg(last).arg(run) : last);
    };
    for (const auto &entry : log) {
        // Byte 2 of each frame is the command byte; the expected strings identify commands only by
        // this byte and the receiving product id.
        const uint8_t command = uint8_t(entry.frame.at(2));
        QString token = QStringLiteral("%1:%2").arg(entry.productId, 4, 16, QLatin1Char('0'))
                            .arg(command, 2, 16, QLatin1Char('0')).toUpper();
        // Only these two commands get their next byte, byte 3, appended. For example, "0966:A2.01"
        // and "0966:A2.00" then stay distinct tokens, while other commands with different payloads
        // merge into one run.
        if (command == 0xA2 || command == 0xA9)
            token += QLatin1Char('.') + QString::fromLatin1(entry.frame.mid(3, 1).toHex()).toUpper();
        // Only neighbours merge: a token that comes back after other commands starts a new run.
        // That is why the large-application row lists "0966:A2.00" twice.
        if (token == last) {
            ++run;
        } else {
            flush();
            last = token;
            run = 1;
        }
    }
    // Without this final flush the last run would be lost; an empty log leaves run at 0, so
    // nothing is appended and the result is an empty string.
    flush();
    return tokens.join(QLatin1Char(' '));
}

} // namespace

// A Qt Test fixture. Every private slot is a test function, and each slot ending in _data feeds
// rows to the slot of the same name without the suffix.
class TestFlashing : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test function.
    void initTestCase();
    // init and cleanup run around every test function, and around every data row of data-driven
    // ones, so each row gets a fresh link, clock and directory.
    void init();
    void cleanup();

    void imageKinds_data();
    void imageKinds();
    void userTextsTranslated();
    void boxTexts_data();
    void boxTexts();

    void flashesEachKind_data();
    void flashesEachKind();
    void refusedImageSendsNothing_data();
    void refusedImageSendsNothing();
    void missingFileReportsZero();

    void failureRules_data();
    void failureRules();
    void wrongFlashSizeStops();
    void loaderFoundOnPoll_data();
    void loaderFoundOnPoll();
    void j2734KeyboardSlowToLeave();
    void j2734KeyboardNeverBack();
    void leftoverLoader_data();
    void leftoverLoader();
    void goesToTheChosenDeviceOnly_data();
    void goesToTheChosenDeviceOnly();

    void listFlashesEveryFileInOrder();
    void listStopsAtFirstFailure();

    void keyboardRoleBackAfterReceiverUpdate();

private:
    // Collected on the GUI thread from the worker's queued signals: reports from finished, and
    // result and done from done. runUntil polls done.
    struct Outcome
    {
        Reports reports;
        FlashResult result;
        bool done = false;
    };
    // Flashes `path` with a FirmwareUpdate on a thread of its own; for the
    // device that held `chosen`, when given.
    Outcome flashSingle(const QString &path, int deviceType, const RoleSnapshot *chosen = nullptr);
    // Returns the full path in the temporary directory, or an empty string when opening or writing
    // every byte fails.
    QString writeFile(const QString &name, const QByteArray &bytes);
    // The default of 64 KiB matches the 65536-byte application images.
    SimulatedKeyboard *plugW71(int applicationKB = 64);

    // Owns the simulated devices and their backend; plug and unplug go through it.
    std::unique_ptr<SimulatedLink> m_link;
    // Built on the link's backend, so init creates it only after the link has started.
    std::unique_ptr<VirtualClock> m_clock;
    // Built from m_clock.get(); cleanup resets it first so it never outlives the clock it was
    // given.
    std::unique_ptr<VirtualClockScope> m_scope;
    // Each test function writes into a directory of its own; resetting it in cleanup removes the
    // files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFlashing::initTestCase()
{
    // The default for the whole run: debug output of every orvane category is off. FlashLog
    // enables firmware debug where a test reads the log.
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false"));
}

void TestFlashing::init()
{
    // What earlier functions' devices reported of their flash is not this one's.
    FlashProcedure::forgetFlashSizes();
    // Clears the device remembered in update mode. A run such as loaderFoundOnPoll's "never" row
    // leaves the keyboard remembered there, and that would change the next test's leftover-loader
    // handling.
    UpdateMode::reset();
    m_link = std::make_unique<SimulatedLink>();
    // QVERIFY in init fails the current test function and skips its body.
    QVERIFY(m_link->started());
    m_clock = std::make_unique<VirtualClock>(m_link->backend());
    // Makes the procedure's pauses go through this clock, which records them in m_clock->pauses()
    // instead of sleeping.
    m_scope = std::make_unique<VirtualClockScope>(m_clock.get());
    m_dir = std::make_unique<QTemporaryDir>();
    // QTemporaryDir reports false from isValid when it could not create the directory; every
    // writeFile call depends on that directory.
    QVERIFY(m_dir->isValid());
}

void TestFlashing::cleanup()
{
    // The scope goes first, so no pause is routed to a clock after the clock or its link is
    // destroyed.
    m_scope.reset();
    m_link.reset();
    m_clock.reset();
    m_dir.reset();
}

QString TestFlashing::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // A short write counts as a failure too. Callers pass the empty result on to flashSingle
    // unchecked.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

SimulatedKeyboard *TestFlashing::plugW71(int applicationKB)
{
    // The state is shared through a shared pointer and is read after the flash through
    // keyboard->state(); applicationKB is the flash size, in KiB, that the keyboard reports to the
    // procedure.
    auto state = std::make_shared<SimulatedKeyboardState>();
    state->flash.applicationKB = applicationKB;
    // plug returns a raw pointer; the link keeps ownership, so tests must not delete it.
    return m_link->plug(std::make_unique<SimulatedKeyboard>(W71, "W71", state));
}

TestFlashing::Outcome TestFlashing::flashSingle(const QString &path, int deviceType, const RoleSnapshot *chosen)
{
    // Outcome and thread live on this stack frame, and the lambdas below capture outcome by
    // reference. Everything is used before flashSingle returns.
    Outcome outcome;
    QThread thread;
    // Created without a parent, because moveToThread only moves objects that have none; it is
    // deleted explicitly below.
    auto *worker = new FirmwareUpdate(path, deviceType);
    // Only goesToTheChosenDeviceOnly passes a snapshot. Without one the run is not tied to the
    // device that held the roles.
    if (chosen)
        worker->expectRoles(*chosen);
    worker->moveToThread(&thread);
    // process starts on the worker thread as soon as the thread's event loop starts.
    connect(&thread, &QThread::started, worker, &FirmwareUpdate::process);
    // The context object is this, which lives on the GUI thread, so these lambdas run there as
    // queued calls while runUntil pumps events.
    connect(worker, &FirmwareUpdate::finished, this, [&outcome](int p, int size) { outcome.reports.append({p, size}); });
    connect(worker, &FirmwareUpdate::done, this, [&outcome](const FlashResult &result) {
        outcome.result = result;
        outcome.done = true;
    });
    thread.start();
    if (!runUntil([&outcome] { return outcome.done; }))
        qFatal("the flashing procedure did not end");
    // The thread is quit and joined before the worker is deleted, so the worker is never destroyed
    // while its thread may still use it.
    thread.quit();
    thread.wait();
    delete worker;
    // Lets the simulated link finish whatever the procedure left pending, such as restarts, before
    // the test inspects devices and logs.
    SimulatedLink::settle();
    return outcome;
}

// ---------------------------------------------------------------------------

void TestFlashing::imageKinds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FirmwareImage::Kind>("kind");
    QTest::addColumn<bool>("large");
    QTest::addColumn<FirmwareImage::Verdict>("verdict");

    using K = FirmwareImage::Kind;
    using V = FirmwareImage::Verdict;
    // 15 bytes, under the 16 that imageKinds needs before it expects a profile, give an image that
    // is both Invalid and TooSmall.
    QByteArray short15(15, char(0x7B));
    QTest::newRow("15 bytes") << short15 << K::Invalid << false << V::TooSmall;
    // 63 bytes are less than one 64-byte block, so the image is TooSmall even though it carries
    // the application marker and its kind is read as Application.
    QTest::newRow("63 bytes, application marker") << imageOf(K::Application, 63) << K::Application << false
                                                  << V::TooSmall;
    // 1000 / 64 = 15.625, which is not a whole number of blocks; the kind still comes from the
    // marker.
    QTest::newRow("1000 bytes, application marker")
        << imageOf(K::Application, 1000) << K::Application << false << V::NotWholeBlocks;
    QTest::newRow("4096 with loader-region marker") << imageOf(K::LoaderRegion, 4096) << K::LoaderRegion << false
                                                    << V::Accepted;
    // 4096 is always a loader-region size: an application marker there counts for nothing.
    QTest::newRow("4096 without loader-region marker")
        << imageOf(K::Application, 4096) << K::Invalid << false << V::MissingMarker;
    // 8192 bytes with the loader-region marker are accepted as well, so 4096 is not the only size
    // allowed for a loader region.
    QTest::newRow("8192 loader-region") << imageOf(K::LoaderRegion, 8192) << K::LoaderRegion << false << V::Accepted;
    // 4100 = 64 × 64 + 4 is refused, while 4160 = 65 × 64 is accepted with the same J2734 marker.
    QTest::newRow("4100 J2734") << imageOf(K::J2734, 4100) << K::J2734 << false << V::NotWholeBlocks;
    QTest::newRow("4160 J2734") << imageOf(K::J2734, 4160) << K::J2734 << false << V::Accepted;
    // The large boundary: 65536 bytes are not large, but 65600 = 65536 + 64 are, for Application
    // and J2734 alike.
    QTest::newRow("65536 application") << imageOf(K::Application, 65536) << K::Application << false << V::Accepted;
    QTest::newRow("65600 application") << imageOf(K::Application, 65600) << K::Application << true << V::Accepted;
    QTest::newRow("65600 J2734") << imageOf(K::J2734, 65600) << K::J2734 << true << V::Accepted;
    QTest::newRow("65536 without marker") << imageOf(K::Invalid, 65536) << K::Invalid << false << V::MissingMarker;
    // 16 MiB is still accepted, and one block more is TooLarge while still being classed as large
    // and as an Application.
    QTest::newRow("16 MiB") << imageOf(K::Application, 16 * 1024 * 1024) << K::Application << true << V::Accepted;
    QTest::newRow("16 MiB + 64") << imageOf(K::Application, 16 * 1024 * 1024 + 64) << K::Application << true
                                 << V::TooLarge;
}

void TestFlashing::imageKinds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FirmwareImage::Kind, kind);
    QFETCH(bool, large);
    QFETCH(FirmwareImage::Verdict, verdict);

    // Each row checks kind, largeness and verdict independently of one another; an image can have
    // a known kind and still be refused.
    const FirmwareImage image(bytes);
    QCOMPARE(image.kind(), kind);
    QCOMPARE(image.isLarge(), large);
    QCOMPARE(image.verdict(), verdict);
    QCOMPARE(image.isAccepted(), verdict == FirmwareImage::Verdict::Accepted);
    // A verdict text appears exactly when the image is refused.
    QCOMPARE(image.verdictText().isEmpty(), image.isAccepted());
    if (bytes.size() >= 16) {
        // The profile is the 10 bytes that start 14 bytes before the end; for a 4160-byte image
        // that means bytes 4146 to 4155.
        QCOMPARE(image.profile(), bytes.mid(bytes.size() - 14, 10));
        if (kind == FirmwareImage::Kind::J2734)
            QCOMPARE(image.profile(), FirmwareImage::j2734Marker());
    } else {
        QVERIFY(image.profile().isEmpty());
    }
    // blockCount is size / 64 rounded down, for refused images too; 1000 bytes give 15.
    QCOMPARE(image.blockCount(), bytes.size() / 64);
}

// The update's box texts, from the device, the result and the devices
// connected normally alone: how a failure's parts are put together, and the
// texts no window test reaches.
void TestFlashing::boxTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString what = QStringLiteral("The firmware update failed: erasing the flash");
    const QString keyboardInUpdateMode = QStringLiteral(
        "The keyboard is in update mode now. Updating it again with the right firmware file recovers it (Keyboard → "
        "Update Firmware → Keyboard).");
    const QString receiverInUpdateMode = QStringLiteral(
        "The receiver is in update mode now. Updating it again with the right firmware file recovers it (Keyboard → "
        "Update Firmware → Dongle).");
    // Builds a bare result with only the failed step and whether the device was left in update
    // mode, which is all flashFailureText needs here.
    auto failed = [](FlashStep step, bool updateMode) {
        FlashResult result;
        result.step = step;
        result.updateMode = updateMode;
        return result;
    };
    // A keyboard run stopped because the receiver holds update mode; blockerRoute keeps its
    // default until it is changed further down.
    FlashResult blocked = failed(FlashStep::OtherInUpdateMode, false);
    blocked.blocker = UpdateMode::Blocker::Receiver;
    // A list run that lost track of the device after a restart; the TrailVerdict passed in picks
    // the explanation.
    auto lostTrack = [&failed](TrailVerdict trail) {
        FlashResult result = failed(FlashStep::LostTrack, false);
        result.trail = trail;
        return result;
    };
    auto change = [](HidHandleType role, RoleChangeKind kind) {
        RoleChange c;
        c.role = role;
        c.kind = kind;
        return c;
    };

    // A failure that left the device out of update mode: the failure text, then a sentence saying
    // the keyboard keeps its firmware.
    QTest::newRow("kept its firmware")
        << UpdateTexts::flashFailureText(UpdateDevice::Keyboard, UpdateRoute::Manual, what,
                                         failed(FlashStep::ProfileCheck, false), {})
        << what + QStringLiteral("\n\nThe update was not applied: the keyboard keeps its firmware.");
    QTest::newRow("in update mode")
        << UpdateTexts::flashFailureText(UpdateDevice::Receiver, UpdateRoute::Manual, what, failed(FlashStep::Erase, true),
                                         {})
        << what + QStringLiteral("\n\n") + receiverInUpdateMode;
    // The last two arguments are the files applied so far and the total, here 2 of 4; the text
    // then counts them and says the device runs what they brought.
    QTest::newRow("list, runs what went in")
        << UpdateTexts::flashFailureText(UpdateDevice::Receiver, UpdateRoute::Online, what,
                                         failed(FlashStep::ProfileCheck, false), {}, 2, 4)
        << what + QStringLiteral("\n\n2 of 4 files were applied before the failure. The receiver runs the firmware "
                                 "they brought.");
    // The files of an online update are gone: choosing it again recovers
    // the device.
    QTest::newRow("list, in update mode")
        << UpdateTexts::flashFailureText(UpdateDevice::Keyboard, UpdateRoute::Online, what,
                                         failed(FlashStep::Write, true), {}, 1, 3)
        << what + QStringLiteral("\n\n1 of 3 files were applied before the failure. The keyboard is in update mode "
                                 "now. Choosing the online update again recovers it (Keyboard → Auto Update Firmware "
                                 "→ Keyboard).");
    QTest::newRow("online, in update mode before the first file went in")
        << UpdateTexts::flashFailureText(UpdateDevice::Receiver, UpdateRoute::Online, what,
                                         failed(FlashStep::LoaderWait, true), {})
        << what + QStringLiteral("\n\nThe receiver is in update mode now. Choosing the online update again recovers "
                                 "it (Keyboard → Auto Update Firmware → Dongle).");
    // A list stopped between its files: why, as far as the application
    // knows, and the way back (a newcomer holds the role when the update
    // has ended, so the device to update is plugged in again).
    const QString replugReceiver = QStringLiteral(
        "\n\nUnplug any device plugged in during the update, unplug the receiver to update and plug it in again, "
        "then choose the update again.");
    // The lost-track texts replace the passed failure text entirely and name the file the run
    // stopped before: with 1 of 2 applied, that is file 2.
    QTest::newRow("list, the receiver's port not known")
        << UpdateTexts::flashFailureText(UpdateDevice::Receiver, UpdateRoute::Online, what,
                                         lostTrack(TrailVerdict::NoPort), {}, 1, 2)
        << QStringLiteral("After its restart the receiver could not be told apart from other devices (the system does "
                          "not say where it is plugged in): the update stopped before file 2, and nothing more was "
                          "sent. 1 of 2 files went into the receiver.")
               + replugReceiver;
    QTest::newRow("list, another device at the receiver's port")
        << UpdateTexts::flashFailureText(UpdateDevice::Receiver, UpdateRoute::Online, what,
                                         lostTrack(TrailVerdict::Other), {}, 1, 2)
        << QStringLiteral("Another device was plugged in at the receiver's USB port during the update: the update "
                          "stopped before file 2, and nothing more was sent. 1 of 2 files went into the receiver.")
               + replugReceiver;
    QTest::newRow("list, the keyboard not back at its port, another device elsewhere")
        << UpdateTexts::flashFailureText(UpdateDevice::Keyboard, UpdateRoute::Online, what,
                                         lostTrack(TrailVerdict::Elsewhere), {}, 2, 3)
        << QStringLiteral("The keyboard was not back at its USB port from its restart when file 3 of the update was "
                          "due, and another device was plugged in during the update, at another port or where the "
                          "system does not say (it may be the keyboard, plugged in elsewhere): the update stopped, and "
                          "nothing more was sent. 2 of 3 files went into the keyboard.\n\nUnplug any device plugged "
                          "in during the update, unplug the keyboard to update and plug it in again, then choose the "
                          "update again.");
    QTest::newRow("online keyboard update, no port known")
        << UpdateTexts::noPortText(UpdateDevice::Keyboard, 3)
        << QStringLiteral("An online update of the keyboard flashes 3 files, and the keyboard restarts after each. "
                          "The system does not say which USB port the keyboard is plugged into (it may be connected "
                          "over Bluetooth), so after a restart it could not be told apart from other devices: nothing "
                          "was sent. Connect the keyboard by its USB cable (unplug it and plug it in again if it is), "
                          "then choose the update again. If this box comes again, this computer does not say where "
                          "the keyboard is plugged in, and an online update of several files cannot be made on it.");
    // A default blockerRoute names the manual way back for the receiver, in the same words as the
    // receiver's own update-mode text.
    QTest::newRow("keyboard while the receiver is in update mode")
        << UpdateTexts::flashFailureText(UpdateDevice::Keyboard, UpdateRoute::Manual, what, blocked, {})
        << QStringLiteral("The keyboard cannot be updated while the receiver is in update mode.\n\n")
               + receiverInUpdateMode;
    // An online update left it there: its files are gone, so the way back
    // named is that update.
    blocked.blockerRoute = UpdateRoute::Online;
    QTest::newRow("keyboard while the receiver is in update mode after an online update")
        << UpdateTexts::flashFailureText(UpdateDevice::Keyboard, UpdateRoute::Manual, what, blocked, {})
        << QStringLiteral("The keyboard cannot be updated while the receiver is in update mode.\n\nThe receiver is "
                          "in update mode now. Choosing the online update again recovers it (Keyboard → Auto Update "
                          "Firmware → Dongle).");
    // The last argument is ConnectedNormally, which here says only the receiver is connected
    // normally; the text then concludes the device in update mode is another one.
    QTest::newRow("unknown loader, only the receiver connected")
        << UpdateTexts::otherInUpdateModeText(UpdateDevice::Receiver, UpdateMode::Blocker::Unknown, UpdateRoute::Manual,
                                              {false, true})
        << QStringLiteral("The receiver cannot be updated while a device in update mode is attached: the receiver is "
                          "connected normally (not in update mode), so the device in update mode is another one, and "
                          "it would take the receiver's firmware. To update the receiver, unplug the device in update "
                          "mode first.\n\nTo recover the device in update mode instead: if it is a keyboard, choose "
                          "Keyboard → Update Firmware → Keyboard; if it is a receiver, unplug the receiver connected "
                          "normally and choose Keyboard → Update Firmware → Dongle.");
    QTest::newRow("another receiver came and went")
        << UpdateTexts::deviceChangedText(change(HANDLE_DONGLE, RoleChangeKind::CameAndWent))
        << QStringLiteral("Another receiver was plugged in and unplugged again after the update was chosen: nothing "
                          "was sent. Unplug the receiver and plug it in again to use it.");
    QTest::newRow("a loader came")
        << UpdateTexts::deviceChangedText(change(HANDLE_ISP, RoleChangeKind::Came))
        << QStringLiteral("A device in update mode was plugged in after the update was chosen: nothing was sent.");
    // Every kind of change to the loader role shares one text, whichever of the three it was.
    const std::pair<const char *, RoleChangeKind> loaderChanges[] = {
        {"left", RoleChangeKind::Left},
        {"replaced", RoleChangeKind::Replaced},
        {"came and went", RoleChangeKind::CameAndWent},
    };
    // addRow formats the tag like printf, so each kind gets a row name of its own.
    for (const auto &[how, kind] : loaderChanges) {
        QTest::addRow("the loader %s", how)
            << UpdateTexts::deviceChangedText(change(HANDLE_ISP, kind))
            << QStringLiteral("The device in update mode was unplugged or replaced after the update was chosen: "
                              "nothing was sent.");
    }
    // The true argument says the other keyboard is of the same model; userTextsTranslated covers
    // the false case as well.
    QTest::newRow("reset, another keyboard of the same model")
        << UpdateTexts::resetRefusedText(change(HANDLE_KEYBOARD, RoleChangeKind::Replaced), true)
        << QStringLiteral("Another keyboard was plugged in while the question was open: nothing was sent. Choose Load "
                          "Factory Default again to reset the keyboard attached now.");
    // Each cause of a skipped RF id step in words of its own, with the way
    // to have it checked.
    const QString rfIdAdvice = QStringLiteral(
        "\n\nTo have it checked, unplug any device plugged in during the update, unplug the receiver updated and plug "
        "it in again, then choose Keyboard → Auto Update Firmware → Dongle: the RF id is checked then, even when "
        "there is no newer firmware.");
    // Each trail verdict gets its own reason, and all of them end with the same advice on how to
    // have the RF id checked.
    QTest::newRow("RF id, no port known")
        << UpdateTexts::rfIdNotCheckedText(TrailVerdict::NoPort)
        << QStringLiteral("The firmware update was applied, but the receiver's RF id was not checked: the system does "
                          "not say which USB port the receiver is plugged into, so the receiver back from its restart "
                          "could not be told to be the one updated.")
               + rfIdAdvice;
    QTest::newRow("RF id, another device at its port")
        << UpdateTexts::rfIdNotCheckedText(TrailVerdict::Other)
        << QStringLiteral("The firmware update was applied, but the receiver's RF id was not checked: another device "
                          "was plugged in at the receiver's USB port during the update.")
               + rfIdAdvice;
    // Every file of an online keyboard update went in, but the keyboard was
    // not back as itself from its last restart: what is known of it, and
    // what works.
    const QString notBackAdvice = QStringLiteral(
        "\n\nUnplug any device plugged in during the update, unplug the keyboard and plug it in again, then choose "
        "Keyboard → Auto Update Firmware → Keyboard: if the update has not taken, it is made again.");
    // Three files went in and the keyboard was gone afterwards; the count appears in the first
    // sentence.
    QTest::newRow("keyboard not back after its last file")
        << UpdateTexts::keyboardNotBackText(NotBack::Gone, 3)
        << QStringLiteral("All 3 files of the update went into the keyboard. The keyboard was not back from its last "
                          "restart (it was unplugged, is still restarting, or stayed in update mode).")
               + notBackAdvice;
    QTest::newRow("keyboard in its loader after its last file")
        << UpdateTexts::keyboardNotBackText(NotBack::InItsLoader, 3)
        << QStringLiteral("All 3 files of the update went into the keyboard. The keyboard did not come back from its "
                          "last restart: it is attached as its firmware loader.\n\nThe keyboard is in update mode now. "
                          "Choosing the online update again recovers it (Keyboard → Auto Update Firmware → Keyboard).");
    // With one file and no known port, the text explains that the file may have gone into another
    // device in update mode.
    QTest::newRow("keyboard without a port not back after its file")
        << UpdateTexts::keyboardNotBackText(NotBack::NoPort, 1)
        << QStringLiteral("The file of the update went into the first device in update mode that attached after the "
                          "keyboard was told to restart into its update mode: the system does not say which USB port "
                          "the keyboard is plugged into, so that device could not be told by its port to be the "
                          "keyboard. The keyboard was not back from its last restart. If another device was plugged "
                          "in during the update, the file may have gone into that device instead.")
               + notBackAdvice;
}

void TestFlashing::boxTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// Every text the user may see of an image refusal, a failed step, unusable
// service settings or an update's box has its Chinese entry under the very
// source text the code uses.
void TestFlashing::userTextsTranslated()
{
    // Each English text is collected first, and then the very same calls are repeated under the
    // Chinese translator, so that the entries of the two lists match by index.
    QStringList english;
    QList<FlashResult> results;
    // Walks every FlashStep from Open to DeviceChanged by its int value, which assumes the values
    // in between are contiguous. Codes -1, 2 and 3 give each step several describe() variants.
    for (int step = int(FlashStep::Open); step <= int(FlashStep::DeviceChanged); ++step) {
        for (int code : {-1, 2, 3}) {
            results.append(FlashResult{FlashStep(step), code});
            english << results.last().stepName() + QLatin1Char('|') + results.last().describe();
        }
    }
    // Three refusals with different verdicts, going by the imageKinds rows: fewer than 16 bytes,
    // 4096 bytes without the loader-region marker, and 1000 bytes that are not whole blocks.
    const QList<FirmwareImage> images = {FirmwareImage(QByteArray(15, 0)),
                                         FirmwareImage(imageOf(FirmwareImage::Kind::Invalid, 4096)),
                                         FirmwareImage(imageOf(FirmwareImage::Kind::Application, 1000))};
    for (const FirmwareImage &image : images)
        english << image.verdictText();
    // Two settings that isValid refuses for different reasons: an endpoint with an ftp scheme, and
    // an empty namespace. Only the reason each one writes into `why` is collected.
    UpdateServiceSettings badUrl;
    badUrl.endpoint = QUrl(QStringLiteral("ftp://127.0.0.1/"));
    UpdateServiceSettings noNamespace;
    noNamespace.serviceNamespace.clear();
    const QList<UpdateServiceSettings> settings = {badUrl, noNamespace};
    auto reason = [](const UpdateServiceSettings &s) {
        QString why;
        s.isValid(&why);
        return why;
    };
    for (const UpdateServiceSettings &s : settings)
        english << reason(s);
    // Every box text, each of its parts once.
    static constexpr TrailVerdict AllTrails[] = {TrailVerdict::Gone, TrailVerdict::Elsewhere, TrailVerdict::Other,
                                                 TrailVerdict::NoPort, TrailVerdict::Untold};
    // A lambda so that both passes produce the same ordered list; it calls every UpdateTexts
    // function with each combination of arguments that selects a different part.
    auto boxTexts = [] {
        QStringList texts;
        FlashResult kept;
        kept.step = FlashStep::Write;
        FlashResult inUpdateMode = kept;
        inUpdateMode.updateMode = true;
        for (UpdateDevice device : {UpdateDevice::Keyboard, UpdateDevice::Receiver}) {
            texts << UpdateTexts::updateModeText(device, UpdateRoute::Manual)
                  << UpdateTexts::updateModeText(device, UpdateRoute::Online) << UpdateTexts::unknownVersionText(device);
            for (const FlashResult &result : {kept, inUpdateMode}) {
                for (UpdateRoute route : {UpdateRoute::Manual, UpdateRoute::Online}) {
                    texts << UpdateTexts::flashFailureText(device, route, QString(), result, {})
                          << UpdateTexts::flashFailureText(device, route, QString(), result, {}, 1, 2);
                }
            }
            for (TrailVerdict trail : AllTrails)
                texts << UpdateTexts::lostTrackText(device, trail, 1, 2);
            texts << UpdateTexts::noPortText(device, 2);
            for (UpdateMode::Blocker blocker : {UpdateMode::Blocker::Keyboard, UpdateMode::Blocker::Receiver}) {
                for (UpdateRoute route : {UpdateRoute::Manual, UpdateRoute::Online})
                    texts << UpdateTexts::otherInUpdateModeText(device, blocker, route, {});
            }
            for (const ConnectedNormally &connected : {ConnectedNormally{true, true}, ConnectedNormally{true, false},
                                                       ConnectedNormally{false, true}})
                texts << UpdateTexts::otherInUpdateModeText(device, UpdateMode::Blocker::Unknown, UpdateRoute::Manual,
                                                            connected);
        }
        for (HidHandleType role : {HANDLE_KEYBOARD, HANDLE_DONGLE, HANDLE_ISP}) {
            for (RoleChangeKind kind : {RoleChangeKind::Left, RoleChangeKind::CameAndWent, RoleChangeKind::Came})
                texts << UpdateTexts::deviceChangedText({role, kind});
        }
        for (RoleChangeKind kind : {RoleChangeKind::Left, RoleChangeKind::CameAndWent, RoleChangeKind::Replaced}) {
            for (bool sameModel : {true, false})
                texts << UpdateTexts::resetRefusedText({HANDLE_KEYBOARD, kind}, sameModel);
        }
        for (TrailVerdict trail : AllTrails)
            texts << UpdateTexts::rfIdNotCheckedText(trail);
        texts << UpdateTexts::rfIdCheckedNowText();
        for (NotBack known : {NotBack::InItsLoader, NotBack::Gone, NotBack::Elsewhere, NotBack::Other, NotBack::Untold,
                              NotBack::NoPort}) {
            for (int files : {1, 3})
                texts << UpdateTexts::keyboardNotBackText(known, files);
        }
        return texts;
    };
    english << boxTexts();

    QTranslator chinese;
    // Loaded from the application's Qt resources; a missing or unreadable file fails the test
    // before anything is compared.
    QVERIFY(chinese.load(QStringLiteral(":/Tessaline_CN.qm")));
    // Every tr lookup from here to removeTranslator goes through the Chinese catalogue; it is
    // removed again so later tests see English.
    QCoreApplication::installTranslator(&chinese);
    QStringList translated;
    for (const FlashResult &result : results)
        translated << result.stepName() + QLatin1Char('|') + result.describe();
    for (const FirmwareImage &image : images)
        translated << image.verdictText();
    for (const UpdateServiceSettings &s : settings)
        translated << reason(s);
    translated << boxTexts();
    QCoreApplication::removeTranslator(&chinese);

    // A different size would mean the two passes called different texts, and the index-by-index
    // checks below would then pair the wrong entries.
    QCOMPARE(translated.size(), english.size());
    for (int i = 0; i < english.size(); ++i) {
        // An untranslated source text comes back unchanged, so equality means its Chinese entry is
        // missing.
        QVERIFY2(translated[i] != english[i], qPrintable(english[i]));
        // A literal %1 left in the output means a placeholder that no arg() call filled in.
        QVERIFY2(!translated[i].contains(QLatin1String("%1")), qPrintable(translated[i]));
        // Chinese sentences follow one another without a space.
        QVERIFY2(!translated[i].contains(QStringLiteral("。 ")), qPrintable(translated[i]));
    }
}

// ---------------------------------------------------------------------------

void TestFlashing::flashesEachKind_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<FirmwareImage::Kind>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("applicationKB");
    QTest::addColumn<QString>("commands");

    using K = FirmwareImage::Kind;
    // 4096 / 64 = 64 write blocks, all sent to the keyboard's own product id; no command goes to
    // the loader id 0001.
    QTest::newRow("keyboard, loader region")
        << 0 << K::LoaderRegion << 4096 << 64
        << "0966:A5 0966:AA 0966:A6 0966:A4 0966:A1*64 0966:A8 0966:AF";
    // After the first command to 0966, every command goes to 0001, the product id of the loader
    // the keyboard restarted as. 65536 / 64 = 1024 write blocks.
    QTest::newRow("keyboard, application")
        << 0 << K::Application << 65536 << 64 << "0966:A0 0001:A6 0001:A5 0001:A4 0001:A1*1024 0001:A8 0001:AF";
    // 131072 bytes are 2048 blocks, written in two runs of 1024, each after a bank selection:
    // A2.00 before the first and A2.01 before the second. The 128 KiB keyboard makes the size
    // match.
    QTest::newRow("keyboard, large application")
        << 0 << K::Application << 131072 << 128
        << "0966:B4 0966:A2.00 0966:A0 0966:A6 0966:A5 0966:A4 0966:A2.00 0966:A1*1024 0966:A2.01 0966:A1*1024 "
           "0966:A8 0966:AF";
    // The J2734 commands, A9.01 and A9.00, frame the whole flash, and every command stays on 0966.
    QTest::newRow("keyboard, J2734")
        << 0 << K::J2734 << 65536 << 64
        << "0966:A9.01 0966:A0 0966:A6 0966:A5 0966:A4 0966:A1*1024 0966:A8 0966:AF 0966:A9.00";
    // The loader takes the keyboard role as well: the version query reaches it.
    QTest::newRow("receiver, application")
        << 1 << K::Application << 32768 << 64 << "0012:A0 0001:A6 0001:A5 0001:A4 0001:A1*512 0001:A8 0001:AF";
    QTest::newRow("receiver, loader region")
        << 1 << K::LoaderRegion << 4096 << 64 << "0012:A5 0012:AA 0001:A6 0001:A4 0001:A1*64 0001:A8 0001:AF";
    QTest::newRow("receiver, J2734")
        << 1 << K::J2734 << 32768 << 64
        << "0012:A9.01 0012:A0 0001:A6 0001:A5 0001:A4 0001:A1*512 0001:A8 0001:AF 0012:A9.00";
}

void TestFlashing::flashesEachKind()
{
    QFETCH(int, deviceType);
    QFETCH(FirmwareImage::Kind, kind);
    QFETCH(int, size);
    QFETCH(int, applicationKB);
    QFETCH(QString, commands);

    SimulatedKeyboard *keyboard = plugW71(applicationKB);
    // For receiver rows the keyboard stays plugged as well, so the keyboard role is held while the
    // receiver is flashed.
    SimulatedReceiver *receiver = deviceType == 1 ? m_link->plug(std::make_unique<SimulatedReceiver>()) : nullptr;
    const QByteArray bytes = imageOf(kind, size);
    const QString path = writeFile(QStringLiteral("image.bin"), bytes);

    const Outcome outcome = flashSingle(path, deviceType);
    QVERIFY2(outcome.result.ok(), qPrintable(outcome.result.describe()));
    QCOMPARE(sequence(m_link->backend()->busCommandLog()), commands);
    QCOMPARE(outcome.reports, completeReports(size));

    // The flash of the device the image was meant for; the region to read depends on the image
    // kind.
    SimulatedFlash &flash = receiver ? receiver->state()->flash : keyboard->state()->flash;
    const SimulatedFlash::Region region =
        kind == FirmwareImage::Kind::LoaderRegion ? SimulatedFlash::LoaderRegion : SimulatedFlash::Application;
    QCOMPARE(flash.memory(region), bytes);
    // Every successful row must leave the flash protected again.
    QVERIFY(flash.isProtected);
    if (kind == FirmwareImage::Kind::J2734)
        QVERIFY(!(receiver ? receiver->state()->j2734Mode : keyboard->state()->j2734Mode));
}

void TestFlashing::refusedImageSendsNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    using K = FirmwareImage::Kind;
    QTest::newRow("no marker") << imageOf(K::Invalid, 65536);
    QTest::newRow("1000 bytes") << imageOf(K::Application, 1000);
    QTest::newRow("4096 without loader-region marker") << imageOf(K::Application, 4096);
    // An empty file still exists, so the run stops at Image, not at Open as in
    // missingFileReportsZero.
    QTest::newRow("empty") << QByteArray();
}

void TestFlashing::refusedImageSendsNothing()
{
    QFETCH(QByteArray, bytes);
    plugW71();
    FlashLog log;
    const Outcome outcome = flashSingle(writeFile(QStringLiteral("bad.bin"), bytes), 0);
    // The refusal happens before anything is sent: no progress report and an empty bus log.
    QCOMPARE(outcome.result.step, FlashStep::Image);
    // The result's description is the image's own verdict text for the same bytes.
    QCOMPARE(outcome.result.describe(), FirmwareImage(bytes).verdictText());
    QVERIFY(outcome.reports.isEmpty());
    QVERIFY(m_link->backend()->busCommandLog().isEmpty());
    QVERIFY(log.contains(QStringLiteral("invalid firmware file")));
}

void TestFlashing::missingFileReportsZero()
{
    plugW71();
    FlashLog log;
    const Outcome outcome = flashSingle(m_dir->filePath(QStringLiteral("absent.bin")), 0);
    QCOMPARE(outcome.result.step, FlashStep::Open);
    // A missing file yields exactly one report, (0, 0), and nothing on the bus.
    QCOMPARE(outcome.reports, Reports({{0, 0}}));
    QVERIFY(m_link->backend()->busCommandLog().isEmpty());
    QVERIFY(log.contains(QStringLiteral("open file failed")));
}

// ---------------------------------------------------------------------------

void TestFlashing::failureRules_data()
{
    QTest::addColumn<FirmwareImage::Kind>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("command");
    QTest::addColumn<SimulatedFamilyDevice::CommandFault>("fault");
    QTest::addColumn<int>("times");
    // Rows with FlashStep::None expect a complete flash despite the fault.
    QTest::addColumn<FlashStep>("step");        // FlashStep::None: the flash goes through
    // The end of the bus log when it stops: the failing command, then the
    // restart out of the loader when the erase had not begun yet (and the
    // J2734 mode switched off again once the keyboard is back).
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("logLine");
    // A value of 0 or more is compared only with the last report received.
    QTest::addColumn<int>("lastReport");        // -1: no report at all

    using K = FirmwareImage::Kind;
    using F = SimulatedFamilyDevice::CommandFault;
    // J2734 images keep the keyboard in place, so every command reaches the
    // device the fault is set on, whatever the commands before it answered.
    const int small = 5 * 1024;
    // 65 × 1024 = 66560 bytes, above 65536, so the image is large; that brings in the B4 and bank
    // commands. It is 1040 blocks, so a bank boundary comes at block 1024.
    const int large = 65 * 1024;
    struct Row
    {
        const char *name;
        K kind;
        int size;
        int command;
        F fault;
        int times;
        FlashStep step;
        const char *tail;
        const char *log;
        int lastReport;
    };
    // The rows named "every bank select" pass -1 as times; all others fault the command once.
    const Row rows[] = {
        {"loader-region profile check, negative", K::LoaderRegion, 4096, 0xA5, F::BadChecksum, 1,
         FlashStep::ProfileCheck, "0966:A5", "Check profile failed", -1},
        {"loader-region profile check, positive", K::LoaderRegion, 4096, 0xA5, F::Status, 1, FlashStep::None, "", "",
         0},
        {"profile check, negative", K::J2734, small, 0xA5, F::BadChecksum, 1, FlashStep::ProfileCheck, "0966:A5 0966:AF 0966:A9.00",
         "Check profile failed", -1},
        {"profile check, positive", K::J2734, small, 0xA5, F::Status, 1, FlashStep::None, "", "", 0},
        {"profile check, no reply", K::J2734, small, 0xA5, F::NoReply, 1, FlashStep::ProfileCheck, "0966:A5 0966:AF 0966:A9.00",
         "Check profile failed", -1},
        {"old profile check, negative", K::J2734, large, 0xB4, F::BadChecksum, 1, FlashStep::CheckProfileOld, "0966:B4 0966:AF 0966:A9.00",
         "Fail to checkProfileOld", -1},
        {"old profile check, positive", K::J2734, large, 0xB4, F::Status, 1, FlashStep::None, "", "", 0},
        {"bank 0 before entering, no reply", K::J2734, large, 0xA2, F::NoReply, 1, FlashStep::BankBeforeEnter, "0966:A2.00 0966:AF 0966:A9.00",
         "A#Fail to set Page ID", -1},
        {"bank 0 before entering, positive", K::J2734, large, 0xA2, F::Status, 1, FlashStep::None, "", "", 0},
        // Tolerated twice at bank 0, refused at the first bank boundary.
        {"every bank select positive", K::J2734, large, 0xA2, F::Status, -1, FlashStep::BankSwitch, "0966:A2.01",
         "C#Fail to set Page ID", 1024},
        {"every bank select negative", K::J2734, large, 0xA2, F::BadChecksum, -1, FlashStep::BankBeforeEnter, "0966:A2.00 0966:AF 0966:A9.00",
         "A#Fail to set Page ID", -1},
        // The enter command never stops the procedure: a device that did not
        // enter its loader refuses the writes that follow.
        {"enter, positive", K::J2734, small, 0xA0, F::Status, 1, FlashStep::Write, "0966:A1", "Fail to write flash", 0},
        {"enter, no reply", K::J2734, small, 0xA0, F::NoReply, 1, FlashStep::Write, "0966:A1", "Fail to write flash", 0},
        {"erase, negative", K::J2734, small, 0xA4, F::BadChecksum, 1, FlashStep::Erase, "0966:A4", "Fail to erase chip",
         -1},
        {"erase, positive", K::J2734, small, 0xA4, F::Status, 1, FlashStep::None, "", "", 0},
        {"erase, no reply", K::J2734, small, 0xA4, F::NoReply, 1, FlashStep::Erase, "0966:A4", "Fail to erase chip", -1},
        {"write, positive", K::J2734, small, 0xA1, F::Status, 1, FlashStep::Write, "0966:A1", "Fail to write flash", 0},
        {"write, negative", K::J2734, small, 0xA1, F::BadChecksum, 1, FlashStep::Write, "0966:A1", "Fail to write flash",
         0},
        {"protect, positive", K::J2734, small, 0xA8, F::Status, 1, FlashStep::None, "", "", 0},
        {"protect, no reply", K::J2734, small, 0xA8, F::NoReply, 1, FlashStep::None, "", "", 0},
        {"reset, positive", K::J2734, small, 0xAF, F::Status, 1, FlashStep::Reset, "0966:AF", "Fail to reset",
         small / 64 - 1},
        {"reset, no reply", K::J2734, small, 0xAF, F::NoReply, 1, FlashStep::Reset, "0966:AF", "Fail to reset",
         small / 64 - 1},
        {"J2734 on, positive", K::J2734, small, 0xA9, F::Status, 1, FlashStep::EnterJ2734, "0966:A9.01 0966:AF",
         "The keyboard does not support thsi firmware file", -1},
        {"J2734 on, negative", K::J2734, small, 0xA9, F::BadChecksum, 1, FlashStep::EnterJ2734, "0966:A9.01 0966:AF",
         "The keyboard does not support thsi firmware file", -1},
    };
    for (const Row &row : rows) {
        QTest::newRow(row.name) << row.kind << row.size << row.command << row.fault << row.times << row.step
                                << QString::fromLatin1(row.tail) << QString::fromLatin1(row.log) << row.lastReport;
    }
}

void TestFlashing::failureRules()
{
    QFETCH(FirmwareImage::Kind, kind);
    QFETCH(int, size);
    QFETCH(int, command);
    QFETCH(SimulatedFamilyDevice::CommandFault, fault);
    QFETCH(int, times);
    QFETCH(FlashStep, step);
    QFETCH(QString, tail);
    QFETCH(QString, logLine);
    QFETCH(int, lastReport);

    // The keyboard reports exactly the image's size so the size check passes: 5120 gives 5, 66560
    // gives 65. Loader-region rows use 64.
    SimulatedKeyboard *keyboard = plugW71(kind == FirmwareImage::Kind::LoaderRegion ? 64 : size / 1024);
    // Sets the fault on the keyboard only; for J2734 rows every command goes to 0966, so the fault
    // is reached wherever the command comes.
    keyboard->failCommand(uint8_t(command), fault, SimStatus::Refused, times);
    const QByteArray bytes = imageOf(kind, size);
    FlashLog log;
    const Outcome outcome = flashSingle(writeFile(QStringLiteral("image.bin"), bytes), 0);

    QCOMPARE(outcome.result.step, step);
    const QList<SimulatedBackend::BusCommand> bus = m_link->backend()->busCommandLog();
    // Rows whose fault the procedure survives must still leave a complete flash with the image in
    // the right region.
    if (step == FlashStep::None) {
        QCOMPARE(outcome.reports, completeReports(size));
        const SimulatedFlash::Region region = kind == FirmwareImage::Kind::LoaderRegion
                                                  ? SimulatedFlash::LoaderRegion
                                                  : SimulatedFlash::Application;
        QCOMPARE(keyboard->state()->flash.memory(region), bytes);
        QVERIFY(log.contains(QStringLiteral("finished")));
        return;
    }
    QVERIFY(log.contains(logLine));
    // A run that stopped must not log the line a successful run logs.
    QVERIFY(!log.contains(QStringLiteral("finished")));
    const QString commands = sequence(bus);
    // Only the end of the log is compared, because how far the commands before the failing one got
    // differs from row to row.
    QVERIFY2(commands.endsWith(tail), qPrintable(commands));
    if (lastReport < 0)
        QVERIFY(outcome.reports.isEmpty());
    else
        QCOMPARE(outcome.reports.last(), Report(lastReport, size));
}

void TestFlashing::wrongFlashSizeStops()
{
    // The keyboard reports 32 KiB of flash for a 64 KiB image.
    SimulatedKeyboard *keyboard = plugW71(32);
    FlashLog log;
    const QString path = writeFile(QStringLiteral("image.bin"), imageOf(FirmwareImage::Kind::Application, 65536));
    const Outcome outcome = flashSingle(path, 0);
    QCOMPARE(outcome.result.step, FlashStep::SizeCheck);
    // The code carries the flash size the device reported, in KiB.
    QCOMPARE(outcome.result.code, 32);
    QVERIFY(!outcome.result.updateMode);
    QVERIFY(log.contains(QStringLiteral("Firmware file size is not correct. sizeISP = 32")));
    QVERIFY(outcome.reports.isEmpty());
    // The loader it restarted as is restarted in turn: the keyboard is back.
    QCOMPARE(sequence(m_link->backend()->busCommandLog()), QStringLiteral("0966:A0 0001:AF"));
    QCOMPARE(keyboard->state()->flash.eraseCount, 0);
    // Afterwards no loader is attached and the keyboard holds its product id again.
    QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
    QCOMPARE(get_USB_PID(), int(W71));

    // Its flash size is known now: the same image is refused before the
    // keyboard leaves its firmware.
    m_link->backend()->clearBusCommandLog();
    // FlashProcedure now remembers the 32 KiB reported for this device; init forgets the sizes
    // before each test function, but not between the two runs here.
    const Outcome again = flashSingle(path, 0);
    QCOMPARE(again.result.step, FlashStep::SizeCheck);
    QCOMPARE(again.result.code, 32);
    QVERIFY(!again.result.updateMode);
    // The known size refuses the image before A0 is sent, so the bus log stays empty.
    QVERIFY(m_link->backend()->busCommandLog().isEmpty());
}

void TestFlashing::loaderFoundOnPoll_data()
{
    QTest::addColumn<int>("attachAfterMs");   // -1: never
    QTest::addColumn<int>("missedPolls");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("commands");   // when not found

    // The first check comes after a 500 ms pause and each following one after 1000 ms more, at
    // 500, 1500, 2500 ms and so on. A loader there at 0 or 499 ms is found at once.
    QTest::newRow("at once") << 0 << 0 << true << "";
    QTest::newRow("before the first poll") << 499 << 0 << true << "";
    // Attaching at 2300 ms, the loader is missed at 500 and 1500 ms and found at 2500 ms: two
    // missed polls.
    QTest::newRow("third poll") << 2300 << 2 << true << "";
    // The last check comes at 500 + 20 × 1000 = 20500 ms; a loader attached exactly then is found
    // after 20 misses.
    QTest::newRow("last poll") << 20500 << 20 << true << "";
    // Too late for the flash, but there by the end of the wait: restarted,
    // so that the keyboard comes back with its firmware.
    QTest::newRow("just after the last poll") << 20501 << 21 << false << "0966:A0 0001:AF";
    // Never attaching sends only the A0 command.
    QTest::newRow("never") << -1 << 21 << false << "0966:A0";
}

void TestFlashing::loaderFoundOnPoll()
{
    QFETCH(int, attachAfterMs);
    QFETCH(int, missedPolls);
    QFETCH(bool, found);
    QFETCH(QString, commands);

    SimulatedKeyboard *keyboard = plugW71(SmallKB);
    // Only the attach delay is set; the other timing fields keep their defaults.
    SimulatedBackend::RestartTiming timing;
    timing.attachAfterMs = attachAfterMs < 0 ? std::nullopt : std::optional<int>(attachAfterMs);
    m_link->backend()->setRestartTiming(timing);
    const QByteArray bytes = imageOf(FirmwareImage::Kind::Application, Small);
    FlashLog log;
    const Outcome outcome = flashSingle(writeFile(QStringLiteral("image.bin"), bytes), 0);

    int polls = 0;
    // Each missed poll logs a line starting with "p: ".
    for (const QString &line : log.lines())
        polls += line.startsWith(QLatin1String("p: ")) ? 1 : 0;
    QCOMPARE(polls, missedPolls);
    const QList<int> pauses = m_clock->pauses();
    // The first pause is always the 500 ms one, found or not.
    QCOMPARE(pauses.value(0), 500);
    if (found) {
        QVERIFY2(outcome.result.ok(), qPrintable(outcome.result.describe()));
        QVERIFY(log.contains(QStringLiteral("Connect to ISP mode2")));
        QCOMPARE(keyboard->state()->flash.application, bytes);
        QCOMPARE(pauses.mid(1, missedPolls), repeated(missedPolls, 1000));
    } else {
        QCOMPARE(outcome.result.step, FlashStep::LoaderWait);
        QVERIFY(log.contains(QStringLiteral("Can't connect to ISP mode1")));
        QVERIFY(outcome.reports.isEmpty());
        // When not found, the first 22 pauses are 500 ms followed by 21 pauses of 1000 ms, 21500
        // ms in all.
        QCOMPARE(pauses.mid(0, 22), QList<int>({500}) + repeated(21, 1000));
        QCOMPARE(sequence(m_link->backend()->busCommandLog()), commands);
        // Restarted out of a loader that came just too late; gone for a
        // loader that has yet to come: in update mode as far as anyone knows.
        QCOMPARE(outcome.result.updateMode, attachAfterMs < 0);
        QCOMPARE(deviceInUpdateMode(), attachAfterMs < 0 ? 0 : NotInUpdateMode);
    }
}

void TestFlashing::j2734KeyboardSlowToLeave()
{
    // The keyboard answers the reset, stays on the bus for 2 s and is back 1 s
    // after leaving: the old keyboard is still there at the first poll.
    SimulatedKeyboard *keyboard = plugW71(SmallKB);
    SimulatedBackend::RestartTiming timing;
    timing.leaveAfterMs = 2000;
    timing.attachAfterMs = 1000;
    m_link->backend()->setRestartTiming(timing);
    const QByteArray bytes = imageOf(FirmwareImage::Kind::J2734, Small);
    FlashLog log;
    const Outcome outcome = flashSingle(writeFile(QStringLiteral("image.bin"), bytes), 0);

    QVERIFY2(outcome.result.ok(), qPrintable(outcome.result.describe()));
    QVERIFY(log.contains(QStringLiteral("Connect to KB")));
    // The mode-off command went to the keyboard that came back, not to the one leaving.
    QCOMPARE(keyboard->commandLog().last().command(), uint8_t(0xAF));
    const auto bus = m_link->backend()->busCommandLog();
    QCOMPARE(sequence({bus.last()}), QStringLiteral("0966:A9.00"));
    // The last command on the bus, A9.00, went to a different device object, the keyboard that
    // came back.
    QVERIFY(bus.last().device != keyboard);
    QVERIFY(!keyboard->state()->j2734Mode);
    QCOMPARE(keyboard->state()->flash.application, bytes);
    // The wait after the blocks: 500 ms, then 1 s per poll until the keyboard was back at 3 s.
    const QList<int> pauses = m_clock->pauses();
    // The keyboard leaves at 2000 ms and is back at 3000 ms. Checks at 500, 1500 and 2500 ms miss
    // it, and the check at 3500 ms finds it, so the last four pauses are 500, 1000, 1000, 1000.
    QCOMPARE(pauses.mid(pauses.size() - 4), QList<int>({500, 1000, 1000, 1000}));
}

void TestFlashing::j2734KeyboardNeverBack()
{
    SimulatedKeyboard *keyboard = plugW71(SmallKB);
    SimulatedBackend::RestartTiming timing;
    // An empty attach delay: nothing comes back after the reset.
    timing.attachAfterMs = std::nullopt;
    m_link->backend()->setRestartTiming(timing);
    const QByteArray bytes = imageOf(FirmwareImage::Kind::J2734, Small);
    FlashLog log;
    const Outcome outcome = flashSingle(writeFile(QStringLiteral("image.bin"), bytes), 0);

    QCOMPARE(outcome.result.step, FlashStep::DeviceWait);
    QVERIFY(log.contains(QStringLiteral("Can't connect to KB")));
    // All 80 blocks were reported up to index 79, but the final report of a complete flash never
    // came.
    QCOMPARE(outcome.reports.last(), Report(Small / 64 - 1, Small));
    QCOMPARE(keyboard->commandLog().last().command(), uint8_t(0xAF));
    // AF is the last command on the bus as well, so nothing is sent while waiting for a keyboard
    // that never returns.
    QCOMPARE(uint8_t(m_link->backend()->busCommandLog().last().frame.at(2)), uint8_t(0xAF));
    const QList<int> pauses = m_clock->pauses();
    // The wait ends after the same 22 pauses as loaderFoundOnPoll's missed wait: 500 ms, then 21 ×
    // 1000 ms.
    QCOMPARE(pauses.mid(pauses.size() - 22), QList<int>({500}) + repeated(21, 1000));
    // No keyboard holds the role afterwards.
    QCOMPARE(get_USB_PID(), NO_DEVICE_PID);
}

// A loader left over from an earlier attempt: the procedure enters it on its
// own handle (no J2734 switch, no wait) and checks the flash size it
// answers, so that only an image of the right size goes in; the loader of
// the other device, left in update mode, takes nothing at all. The loader
// restarts as the device the image is for.
void TestFlashing::leftoverLoader_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("stranded");   // the device remembered in update mode
    QTest::addColumn<FirmwareImage::Kind>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<FlashStep>("step");
    QTest::addColumn<QString>("commands");
    QTest::addColumn<bool>("updateMode");
    QTest::addColumn<int>("strandedAfter");
    QTest::addColumn<int>("asItself");   // the device attached as itself beside the loader, or None

    using K = FirmwareImage::Kind;
    // Stands for "none" in the stranded, strandedAfter and asItself columns.
    const int none = NotInUpdateMode;
    // With nothing remembered and the sizes matching, the loader takes the image directly: 5120 /
    // 64 = 80 write blocks, all on 0001.
    QTest::newRow("nothing remembered, right size")
        << 0 << none << K::Application << Small << FlashStep::None
        << "0001:A0 0001:A6 0001:A5 0001:A4 0001:A1*80 0001:A8 0001:AF" << false << none << none;
    QTest::newRow("keyboard's loader, right size")
        << 0 << 0 << K::Application << Small << FlashStep::None
        << "0001:A0 0001:A6 0001:A5 0001:A4 0001:A1*80 0001:A8 0001:AF" << false << none << none;
    // 2560 bytes against the loader's 5 KiB fail the size check right after A0; the keyboard stays
    // remembered in update mode, and the code is 5.
    QTest::newRow("keyboard's loader, half the size")
        << 0 << 0 << K::Application << Small / 2 << FlashStep::SizeCheck << "0001:A0" << true << 0 << none;
    QTest::newRow("keyboard's loader, twice the size")
        << 0 << 0 << K::Application << 2 * Small << FlashStep::SizeCheck << "0001:A0" << true << 0 << none;
    // A loader-region image goes in without any A0 on the loader, as in the keyboard loader-region
    // row of flashesEachKind.
    QTest::newRow("keyboard's loader, loader-region image")
        << 0 << 0 << K::LoaderRegion << 4096 << FlashStep::None
        << "0001:A5 0001:AA 0001:A6 0001:A4 0001:A1*64 0001:A8 0001:AF" << false << none << none;
    // The remembered loader is the keyboard's, but the image is for the receiver: nothing is sent,
    // and the keyboard stays remembered.
    QTest::newRow("keyboard's loader, a receiver image")
        << 1 << 0 << K::Application << Small << FlashStep::OtherInUpdateMode << "" << false << 0 << none;
    QTest::newRow("receiver's loader, a keyboard image")
        << 0 << 1 << K::Application << Small << FlashStep::OtherInUpdateMode << "" << false << 1 << none;
    // Nothing remembered, but the device is attached as itself: the loader
    // is another's, whichever attached first.
    QTest::newRow("nothing remembered, the keyboard attached as itself")
        << 0 << none << K::Application << Small << FlashStep::OtherInUpdateMode << "" << false << none << 0;
    QTest::newRow("nothing remembered, the receiver attached as itself")
        << 1 << none << K::Application << Small << FlashStep::OtherInUpdateMode << "" << false << none << 1;
    // A receiver attached as itself does not make the loader foreign to a keyboard image: the
    // flash goes through.
    QTest::newRow("nothing remembered, the receiver attached as itself, a keyboard image")
        << 0 << none << K::Application << Small << FlashStep::None
        << "0001:A0 0001:A6 0001:A5 0001:A4 0001:A1*80 0001:A8 0001:AF" << false << none << 1;
    // Remembered in update mode at its port, but attached as itself there:
    // it is back, and the loader is another's. The run forgets it, as if
    // nothing were remembered.
    QTest::newRow("keyboard remembered, attached as itself")
        << 0 << 0 << K::Application << Small << FlashStep::OtherInUpdateMode << "" << false << none << 0;
    QTest::newRow("receiver remembered, attached as itself")
        << 1 << 1 << K::Application << Small << FlashStep::OtherInUpdateMode << "" << false << none << 1;
    // The remembered keyboard is attached as itself, so it is forgotten, and the loader then takes
    // the receiver image.
    QTest::newRow("keyboard remembered, attached as itself, a receiver image")
        << 1 << 0 << K::Application << Small << FlashStep::None
        << "0001:A0 0001:A6 0001:A5 0001:A4 0001:A1*80 0001:A8 0001:AF" << false << none << 0;
}

void TestFlashing::leftoverLoader()
{
    QFETCH(int, deviceType);
    QFETCH(int, stranded);
    QFETCH(FirmwareImage::Kind, kind);
    QFETCH(int, size);
    QFETCH(FlashStep, step);
    QFETCH(QString, commands);
    QFETCH(bool, updateMode);
    QFETCH(int, strandedAfter);
    QFETCH(int, asItself);

    // The device attached as itself is plugged before the loader, so it holds its role first.
    if (asItself == 0)
        plugW71(SmallKB);
    else if (asItself == 1)
        m_link->plug(std::make_unique<SimulatedReceiver>());
    // Clears the traffic plugging caused, so only the procedure's commands are compared.
    m_link->backend()->clearBusCommandLog();
    auto flash = std::make_shared<SimulatedFlash>();
    // The loader answers the size check with 5 KiB, so only an image of 5120 bytes passes it.
    flash->applicationKB = SmallKB;
    // The factory for the device the loader becomes on restart, chosen by the image's device type.
    SimulatedLoader::Origin origin;
    if (deviceType == 1) {
        auto state = std::make_shared<SimulatedReceiverState>();
        origin = [state] { return std::make_unique<SimulatedReceiver>(state); };
    } else {
        auto state = std::make_shared<SimulatedKeyboardState>();
        origin = [state] { return std::make_unique<SimulatedKeyboard>(W71, "W71", state); };
    }
    auto *loader = m_link->plug(std::make_unique<SimulatedLoader>(flash, flash.get(), SimulatedFlash::Application,
                                                                  origin));
    if (stranded != NotInUpdateMode) {
        // Where its port is known: at the port of the device attached as
        // itself, when that is the one remembered.
        UpdateMode::Place place;
        // A Place is filled only when the device attached as itself is the remembered one;
        // otherwise UpdateMode::enter gets a default Place.
        if (const HidDeviceRef back = deviceAsItself(ownRoleOf(updateDeviceOf(stranded))); back && asItself == stranded)
            place = {back->location(), int(back->productId())};
        UpdateMode::enter(updateDeviceOf(stranded), UpdateRoute::Manual, place);
    }
    const QByteArray bytes = imageOf(kind, size);
    const Outcome outcome = flashSingle(writeFile(QStringLiteral("image.bin"), bytes), deviceType);

    QCOMPARE(outcome.result.step, step);
    QCOMPARE(outcome.result.updateMode, updateMode);
    QCOMPARE(sequence(m_link->backend()->busCommandLog()), commands);
    // A leftover loader is used as it is, so the settle pause before polling never happens.
    QVERIFY(!m_clock->pauses().contains(FlashProcedure::SettleBeforePollMs));
    // For example, in "keyboard remembered, attached as itself" the run forgets the keyboard, so
    // the value afterwards is -1.
    QCOMPARE(deviceInUpdateMode(), strandedAfter);
    if (step == FlashStep::None) {
        const SimulatedFlash::Region region =
            kind == FirmwareImage::Kind::LoaderRegion ? SimulatedFlash::LoaderRegion : SimulatedFlash::Application;
        QCOMPARE(loader->flash().memory(region), bytes);
    } else {
        QCOMPARE(loader->flash().eraseCount, 0);
        QVERIFY(outcome.reports.isEmpty());
        if (step == FlashStep::SizeCheck)
            QCOMPARE(outcome.result.code, SmallKB);
        else
            QCOMPARE(outcome.result.blocker, stranded == asItself ? UpdateMode::Blocker::Unknown
                                             : stranded == 1      ? UpdateMode::Blocker::Receiver
                                             : stranded == 0      ? UpdateMode::Blocker::Keyboard
                                                                  : UpdateMode::Blocker::Unknown);
        // The refused loader is still attached afterwards with product id 1.
        QCOMPARE(get_ISP_PID(), 1);
    }
}

// A run for the device that held the roles when the update was chosen: when
// that device (or the loader) left or another took its place by the probe,
// nothing is sent; another device's role changing hands is no concern of it.
void TestFlashing::goesToTheChosenDeviceOnly_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("change");   // none, keyboard, receiver, loader, leaves
    QTest::addColumn<int>("role");         // the role reported as changed, -1 none
    QTest::addColumn<RoleChangeKind>("kind");

    // "none" and the rows with role -1 must flash normally: another device's role changing hands
    // does not stop the run.
    QTest::newRow("keyboard, nothing changes") << 0 << "none" << -1 << RoleChangeKind::None;
    QTest::newRow("keyboard, another keyboard") << 0 << "keyboard" << int(HANDLE_KEYBOARD) << RoleChangeKind::Replaced;
    QTest::newRow("keyboard, it leaves") << 0 << "leaves" << int(HANDLE_KEYBOARD) << RoleChangeKind::Left;
    QTest::newRow("keyboard, a loader comes") << 0 << "loader" << int(HANDLE_ISP) << RoleChangeKind::Came;
    QTest::newRow("keyboard, a receiver comes") << 0 << "receiver" << -1 << RoleChangeKind::None;
    QTest::newRow("receiver, nothing changes") << 1 << "none" << -1 << RoleChangeKind::None;
    QTest::newRow("receiver, another receiver") << 1 << "receiver" << int(HANDLE_DONGLE) << RoleChangeKind::Replaced;
    QTest::newRow("receiver, it leaves") << 1 << "leaves" << int(HANDLE_DONGLE) << RoleChangeKind::Left;
    QTest::newRow("receiver, a keyboard comes") << 1 << "keyboard" << -1 << RoleChangeKind::None;
}

void TestFlashing::goesToTheChosenDeviceOnly()
{
    QFETCH(int, deviceType);
    QFETCH(QString, change);
    QFETCH(int, role);
    QFETCH(RoleChangeKind, kind);

    SimulatedKeyboard *keyboard = plugW71(SmallKB);
    // Both devices report 5 KiB, so the Small image fits whichever one is chosen.
    auto *rx = m_link->plug(std::make_unique<SimulatedReceiver>());
    rx->state()->flash.applicationKB = SmallKB;
    // The snapshot is taken before the change, so the change happens between choosing the update
    // and the probe.
    const RoleSnapshot chosen = takeRoleSnapshot();
    // The cast gives both branches of the conditional the same pointer type.
    SimulatedDevice *device = deviceType == 1 ? static_cast<SimulatedDevice *>(rx) : keyboard;
    if (change == QLatin1String("keyboard"))
        m_link->plug(std::make_unique<SimulatedKeyboard>(uint16_t(0x084D), "GN59Y"));
    else if (change == QLatin1String("receiver"))
        m_link->plug(std::make_unique<SimulatedReceiver>());
    else if (change == QLatin1String("loader"))
        m_link->plug(std::make_unique<SimulatedLoader>());
    else if (change == QLatin1String("leaves"))
        m_link->unplug(device);
    // Plugging and unplugging leave bus traffic, which is cleared so the check that nothing was
    // sent covers only the run.
    m_link->backend()->clearBusCommandLog();

    const QByteArray image = imageOf(FirmwareImage::Kind::Application, Small);
    // The last argument makes the run expect the roles held when the snapshot was taken.
    const Outcome outcome = flashSingle(writeFile(QStringLiteral("image.bin"), image), deviceType, &chosen);

    if (role < 0) {
        QVERIFY(outcome.result.ok());
        const SimulatedFlash &flash = deviceType == 1 ? rx->state()->flash : keyboard->state()->flash;
        QCOMPARE(flash.application, image);
        return;
    }
    QCOMPARE(outcome.result.step, FlashStep::DeviceChanged);
    QCOMPARE(int(outcome.result.change.role), role);
    QCOMPARE(outcome.result.change.kind, kind);
    QVERIFY(!outcome.result.updateMode);
    QVERIFY(outcome.reports.isEmpty());
    // A changed role stops the run before any command, and nothing is left in update mode.
    QCOMPARE(sequence(m_link->backend()->busCommandLog()), QString());
    QCOMPARE(deviceInUpdateMode(), NotInUpdateMode);
}

// ---------------------------------------------------------------------------

void TestFlashing::listFlashesEveryFileInOrder()
{
    SimulatedKeyboard *keyboard = plugW71(SmallKB);
    QStringList files;
    for (int i = 1; i <= 3; ++i)
        files << writeFile(QStringLiteral("~temp%1.bin").arg(i),
                           imageOf(FirmwareImage::Kind::Application, Small, quint32(i)));

    // 0 is the keyboard device type; the three files are flashed in list order by the thread.
    UpdateFirmwareThread thread(files, 0, nullptr);
    Reports reports;
    QStringList fileResults;
    QList<bool> over;
    connect(&thread, &UpdateFirmwareThread::finished, this, [&](int p, int size) { reports.append({p, size}); });
    connect(&thread, &UpdateFirmwareThread::fileDone, this,
            [&](const QString &file, const FlashResult &result) { fileResults.append(resultLine(file, result)); });
    connect(&thread, &UpdateFirmwareThread::taskOver, this, [&](bool ok) { over.append(ok); });
    thread.start();
    // taskOver comes once, at the end of the list; the thread is joined afterwards before anything
    // is inspected.
    QVERIFY(runUntil([&over] { return !over.isEmpty(); }));
    QVERIFY(thread.wait(HangGuardMs));
    SimulatedLink::settle();

    QCOMPARE(over, QList<bool>({true}));
    QCOMPARE(fileResults, QStringList({resultLine(files[0], {}), resultLine(files[1], {}), resultLine(files[2], {})}));
    // Each file sends a full report sequence of its own, starting again at 0.
    QCOMPARE(reports, completeReports(Small) + completeReports(Small) + completeReports(Small));
    // The flash holds the seed-3 image, so the files went in in order with the third one last.
    QCOMPARE(keyboard->state()->flash.application, imageOf(FirmwareImage::Kind::Application, Small, 3));
    for (const QString &file : files)
        QVERIFY2(!QFile::exists(file), qPrintable(file));
    // Exactly three 3000 ms pauses are recorded, one for each file in the list.
    QCOMPARE(m_clock->pauses().count(3000), 3);
}

void TestFlashing::listStopsAtFirstFailure()
{
    SimulatedKeyboard *keyboard = plugW71(SmallKB);
    const QByteArray first = imageOf(FirmwareImage::Kind::Application, Small, 1);
    const QStringList files = {
        writeFile(QStringLiteral("~temp1.bin"), first),
        writeFile(QStringLiteral("~temp2.bin"), imageOf(FirmwareImage::Kind::Invalid, Small, 2)),
        writeFile(QStringLiteral("~temp3.bin"), imageOf(FirmwareImage::Kind::Application, Small, 3)),
    };

    UpdateFirmwareThread thread(files, 0, nullptr);
    QStringList fileResults;
    QList<bool> over;
    connect(&thread, &UpdateFirmwareThread::fileDone, this,
            [&](const QString &file, const FlashResult &result) { fileResults.append(resultLine(file, result)); });
    connect(&thread, &UpdateFirmwareThread::taskOver, this, [&](bool ok) { over.append(ok); });
    thread.start();
    QVERIFY(runUntil([&over] { return !over.isEmpty(); }));
    QVERIFY(thread.wait(HangGuardMs));
    SimulatedLink::settle();

    // A failed file ends the list with taskOver(false).
    QCOMPARE(over, QList<bool>({false}));
    // The third file is never tried: only two fileDone signals arrive.
    QCOMPARE(fileResults, QStringList({resultLine(files[0], {}), resultLine(files[1], {FlashStep::Image})}));
    // The keyboard keeps the first image, since nothing after it reached the flash.
    QCOMPARE(keyboard->state()->flash.application, first);
    for (const QString &file : files)
        QVERIFY2(!QFile::exists(file), qPrintable(file));
}

// ---------------------------------------------------------------------------

void TestFlashing::keyboardRoleBackAfterReceiverUpdate()
{
    plugW71(SmallKB);
    auto *receiver = m_link->plug(std::make_unique<SimulatedReceiver>());
    // 32768 bytes fit the receiver's default flash, as in the receiver row of flashesEachKind.
    const QByteArray bytes = imageOf(FirmwareImage::Kind::Application, 32768);
    const Outcome outcome = flashSingle(writeFile(QStringLiteral("rx.bin"), bytes), 1);
    QVERIFY2(outcome.result.ok(), qPrintable(outcome.result.describe()));
    QCOMPARE(receiver->state()->flash.application, bytes);

    // The loader has left; the keyboard that never did holds its role again.
    QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
    QCOMPARE(get_USB_PID(), int(W71));
    QCOMPARE(QByteArray(get_USB_Model()), QByteArray("W71"));
    // The buffer has the capacity the version query expects and starts zeroed; a return of 0 means
    // the query reached the keyboard that holds the role again.
    char version[FirmwareVersionCapacity] = {};
    QCOMPARE(getFirmwareVersion(version), 0);
}

// Creates the application object and runs every private slot of TestFlashing.
QTEST_MAIN(TestFlashing)
#include "tst_flashing.moc"
