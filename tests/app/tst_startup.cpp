// Start-up in its order, the language setting and the language switch of
// the main window that writes it back.
#include "app/devicesetup.h"
#include "app/formboot.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "support/globals.h"
#include "support/language.h"

#include "common/logcapture.h"
#include "common/recordingresponder.h"
#include "common/virtualclock.h"
#include "device/qzusb.h"
#include "platform/pacer.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"

#include <QComboBox>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {
// Relative path of the language setting file. Start-up cases append it to the HOME folder;
// main-window cases append it to curPath.
const QString SettingPath = QStringLiteral("/Applications/ini/language.ini");

// Returns the marker "<missing>" when the file cannot be opened, so a missing file compares
// differently from an empty one. For example, startupOrder expects "<missing>" after a run without
// a setting file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first, so the nested Applications/ini path can be written under a
// fresh temporary folder. A failed open fails the current case, returns from this helper, and
// skips the write.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What the installed catalogue makes of a text of the start window.
QString shownOpen()
{
    // With no catalogue installed, this returns the source text "Open". With the Chinese catalogue
    // installed, it returns its translation, which is what the language cases compare against.
    return QCoreApplication::translate("FormBoot", "Open");
}

// What the installed catalogues make of the Cancel button of Qt's own
// message boxes and dialogs.
QString shownQtCancel()
{
    // Uses Qt's own context rather than the program's, so it shows whether the Qt catalogue was
    // swapped along with the program's one.
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

// A backend whose one keyboard, present at start, is announced only
// `announceAtMs` into the run (on the pacer's clock), as a slow enumeration
// would.
class SlowBackend : public HidBackend
{
public:
    // The keyboard (PID 0x0966, product "W71") exists from construction. Only the scheduled
    // announcement makes it known to the link.
    explicit SlowBackend(int announceAtMs)
        : m_announceAtMs(announceAtMs), m_keyboard(std::make_unique<SimulatedKeyboard>(0x0966, QByteArray("W71")))
    {
    }
    // Returns success at once, while the announcement is scheduled on the pacer for later. The
    // attach signal comes before finishPresentDevices, so the keyboard is already known when the
    // present devices are reported complete.
    int start(const QList<uint16_t> &) override
    {
        Pacer::current()->schedule(m_announceAtMs, this, [this] {
            emit deviceAttached(m_keyboard.get());
            finishPresentDevices();
        });
        return 0;
    }
    QString name() const override { return QStringLiteral("slow"); }

private:
    int m_announceAtMs;
    std::unique_ptr<SimulatedKeyboard> m_keyboard;
};

// A backend whose watch cannot be started.
class FailingBackend : public HidBackend
{
public:
    // A negative start result makes the link fail to start. startupWithoutDeviceLink checks how
    // start-up records that.
    int start(const QList<uint16_t> &) override { return -1; }
    QString name() const override { return QStringLiteral("failing"); }
};

// Removes and deletes the global translator and nulls it, so the next case finds none installed.
// Putting Qt's catalogue back to English makes shownQtCancel read "Cancel" again.
void dropTranslator()
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    Language::installQtCatalogue(Language::English);
}
} // namespace

// The cases share process-wide globals (g_pid, g_mode, curLang, curPath, translator) and the
// device link, so cleanup puts them back after each case. The order of the private slots matters
// only for globalsBeforeStartup, which has to see them untouched.
class TestStartup : public QObject
{
    Q_OBJECT

    QByteArray m_home;

    // A fresh home folder for the case; HOME points at it.
    QString freshHome(QTemporaryDir &dir)
    {
        // Everything that resolves the home folder through HOME now lands in the temporary folder.
        // The caller's QTemporaryDir must outlive the case, because it deletes the folder when it
        // is destroyed.
        qputenv("HOME", dir.path().toUtf8());
        return dir.path();
    }

private slots:
    // Runs first: the globals as the program finds them when it is loaded.
    void globalsBeforeStartup()
    {
        // initTestCase runs before this but touches only environment variables, so these are the
        // values the globals have when the program is loaded. curPath matches the home folder
        // while HOME is still the real one.
        QCOMPARE(g_pid, -1);
        QVERIFY(g_mode.isEmpty());
        QVERIFY(curLang.isEmpty());
        QCOMPARE(translator, nullptr);
        QCOMPARE(curPath, QDir::homePath());
        QCOMPARE(filter, QStringLiteral("Setting File(*.dk);;All Files(*.*)"));
    }

    void initTestCase()
    {
        // HOME is saved so cleanup can restore it after each case that points it elsewhere. The
        // simulator variable is cleared so no case picks up simulated devices from the caller's
        // environment.
        m_home = qgetenv("HOME");
        qunsetenv("ORVANE_SIMULATOR");
    }

    void cleanup()
    {
        // Runs after every case. It restores HOME, the translator and the device link, and resets
        // g_pid, g_mode and curLang to their load-time values. curPath is left as the last case
        // set it.
        qputenv("HOME", m_home);
        dropTranslator();
        resetDeviceLink();
        g_pid = -1;
        g_mode.clear();
        curLang.clear();
        // Only main windows are deleted here. Start windows are owned by each case's unique_ptr
        // and are gone already.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<MainWindow *>(widget))
                delete widget;
        }
    }

    // ---- the simulated devices that ORVANE_SIMULATOR names ----

    void simulatorFromEnvironment_data()
    {
        QTest::addColumn<QByteArray>("devices");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QByteArray>("product");
        // Rows that install have two devices, and the first one's PID and product are checked. An
        // unknown name, a PID past 16 bits (0x10000) or a missing name each reject the whole list
        // with exactly one log line.
        QTest::newRow("keyboard and receiver") << QByteArray("W71,receiver") << true << QStringList() << 0x0966
                                               << QByteArray("W71");
        QTest::newRow("an unknown name") << QByteArray("W71,toaster") << false
                                         << QStringList{"ORVANE_SIMULATOR: unknown simulated device \"toaster\""}
                                         << 0 << QByteArray();
        QTest::newRow("a model of a combined item") << QByteArray("Q325A,receiver") << true << QStringList()
                                                    << 0x9086 << QByteArray("Q325A");
        QTest::newRow("a name with its ID") << QByteArray("Q53J=0x8873,receiver") << true << QStringList() << 0x8873
                                            << QByteArray("Q53J");
        QTest::newRow("a name with a bad ID")
            << QByteArray("Q53J=0x10000") << false
            << QStringList{"ORVANE_SIMULATOR: bad simulated device \"Q53J=0x10000\": expected NAME=PID"} << 0 << QByteArray();
        QTest::newRow("an ID without a name")
            << QByteArray("=0x8873") << false
            << QStringList{"ORVANE_SIMULATOR: bad simulated device \"=0x8873\": expected NAME=PID"} << 0
            << QByteArray();
    }
    // The variable is set only around the install call and unset right after it, so no later case
    // inherits it.
    void simulatorFromEnvironment()
    {
        QFETCH(QByteArray, devices);
        QFETCH(bool, installed);
        QFETCH(QStringList, log);
        QFETCH(int, pid);
        QFETCH(QByteArray, product);
        qputenv("ORVANE_SIMULATOR", devices);
        // Captures the log under the given prefix. An empty expected list means the install logged
        // nothing there.
        LogCapture capture(QStringLiteral("orvane."));
        const bool result = DeviceSetup::installBackendFromEnvironment();
        qunsetenv("ORVANE_SIMULATOR");
        QCOMPARE(result, installed);
        QCOMPARE(capture.lines(), log);
        if (installed) {
            QCOMPARE(hidBackend()->name(), QStringLiteral("simulator"));
            const auto devices = static_cast<SimulatedBackend *>(hidBackend())->devices();
            QCOMPARE(devices.size(), 2);
            QCOMPARE(int(devices.first()->productId()), pid);
            QCOMPARE(devices.first()->productString().value_or(QByteArray()), product);
            // They answer a poll late, so the reply polling is exercised.
            QCOMPARE(Initialize_HID(nullptr), 0);
            QTRY_COMPARE(get_USB_PID(), pid);
            char version[30] = {};
            QCOMPARE(getFirmwareVersion(version), 0);
            const int reports = 1 + 3;   // "KB1.00/RF1.00/RGB1.00": L = 24
            // Each simulated reply comes after SimulatorReplyDelayPolls unanswered polls. The
            // expected count is those polls plus the reports the two calls above read.
            QCOMPARE(devices.first()->getReportCount(), DeviceSetup::SimulatorReplyDelayPolls + reports);
        } else {
            // A rejected list leaves no backend installed at all, rather than a partial one.
            QCOMPARE(hidBackend(), nullptr);
        }
    }

    // ---- the language setting ----

    void readSettingRule_data()
    {
        QTest::addColumn<QByteArray>("content");   // "<none>": no file; "<dir>": not a readable file
        QTest::addColumn<QString>("language");

        // Only the exact value "EN" inside [LanguageSetting] gives English. Any other value, case,
        // key, group or file state falls back to "CN".
        QTest::newRow("EN") << QByteArray("[LanguageSetting]\nLanguage=EN\n") << "EN";
        QTest::newRow("CN") << QByteArray("[LanguageSetting]\nLanguage=CN\n") << "CN";
        QTest::newRow("lower case en") << QByteArray("[LanguageSetting]\nLanguage=en\n") << "CN";
        QTest::newRow("the word English") << QByteArray("[LanguageSetting]\nLanguage=English\n") << "CN";
        QTest::newRow("empty value") << QByteArray("[LanguageSetting]\nLanguage=\n") << "CN";
        QTest::newRow("missing key") << QByteArray("[LanguageSetting]\nLang=EN\n") << "CN";
        QTest::newRow("key outside the group") << QByteArray("[General]\nLanguage=EN\n") << "CN";
        QTest::newRow("empty file") << QByteArray() << "CN";
        QTest::newRow("missing file") << QByteArray("<none>") << "CN";
        QTest::newRow("unreadable file") << QByteArray("<dir>") << "CN";
    }
    // readSetting finds the file through HOME. Comparing the bytes before and after shows that
    // reading never creates or rewrites the file, even when it falls back. For "<dir>" both reads
    // give "<missing>".
    void readSettingRule()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, language);
        QTemporaryDir dir;
        const QString path = freshHome(dir) + SettingPath;
        if (content == "<dir>")
            QVERIFY(QDir().mkpath(path));
        else if (content != "<none>")
            writeFile(path, content);
        const QByteArray before = readFile(path);

        QCOMPARE(readSetting(), language);
        QCOMPARE(readFile(path), before);   // never written
    }

    // ---- start-up ----

    void startupOrder_data()
    {
        // "steps" is the exact sequence Startup::run records. "current" and "open" are the texts
        // the start window shows afterwards.
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("current");   // preselected item
        QTest::addColumn<QString>("open");      // caption of Open

        // English loads no Qt catalogue. Chinese comes from the missing file's fallback, and it
        // loads the Qt catalogue too. With waitMs 0, the wait ends by its limit and records PID
        // 0xffff, meaning no keyboard, so the model list keeps its prompt.
        QTest::newRow("English, keyboard announced during the wait")
            << QByteArray("[LanguageSetting]\nLanguage=EN\n") << 50
            << QStringList{"device link 0", "translator", "language EN", "system info",
                           "catalogue :/Tessaline_EN.qm loaded", "Qt catalogue none", "device wait: devices announced", "keyboard 0x0966 W71", "start window"}
            << "W71" << "Open";
        QTest::newRow("Chinese, no setting file")
            << QByteArray("<none>") << 50
            << QStringList{"device link 0", "translator", "language CN", "system info",
                           "catalogue :/Tessaline_CN.qm loaded", "Qt catalogue loaded", "device wait: devices announced", "keyboard 0x0966 W71", "start window"}
            << "W71" << QStringLiteral("打开");
        // The attach notification comes through the event loop, so the
        // keyboard is taken only after events have run.
        QTest::newRow("no wait, keyboard not yet announced")
            << QByteArray("[LanguageSetting]\nLanguage=EN\n") << 0
            << QStringList{"device link 0", "translator", "language EN", "system info",
                           "catalogue :/Tessaline_EN.qm loaded", "Qt catalogue none", "device wait: time limit", "keyboard 0xffff", "start window"}
            << "Select a keyboard" << "Open";
    }
    // Each row runs the whole start-up once against a simulated keyboard. It then checks the
    // recorded steps, the log, the installed catalogues, the start window and the untouched
    // setting file.
    void startupOrder()
    {
        QFETCH(QByteArray, setting);
        QFETCH(int, waitMs);
        QFETCH(QStringList, steps);
        QFETCH(QString, current);
        QFETCH(QString, open);

        QTemporaryDir dir;
        const QString home = freshHome(dir);
        if (setting != "<none>")
            writeFile(home + SettingPath, setting);

        // The keyboard is attached before the backend is installed, so it counts as present when
        // the link starts.
        resetDeviceLink();
        auto *backend = new SimulatedBackend;
        backend->attach(std::make_unique<SimulatedKeyboard>(0x0966, QByteArray("W71")));
        setHidBackend(backend);

        LogCapture log(QStringLiteral("orvane.startup"));
        QStringList recorded;
        // The start window comes back without a parent, so the unique_ptr is its only owner. It is
        // deleted at the end of the case.
        const std::unique_ptr<FormBoot> boot = Startup::run(waitMs, &recorded);

        QCOMPARE(recorded, steps);
        QVERIFY(log.contains(QStringLiteral("productVersion: ") + QSysInfo::productVersion()));
        QVERIFY(log.contains(QStringLiteral("language setting: ") + home + SettingPath));
        QVERIFY(translator);
        // Step 2 reads "language EN" or "language CN". mid(9) drops the 9 characters of "language
        // " and leaves the code that curLang must hold.
        QCOMPARE(curLang, steps.at(2).mid(9));
        QCOMPARE(shownOpen(), open);
        // Qt's own texts follow the interface's language.
        QCOMPARE(shownQtCancel(), curLang == Language::Chinese ? QStringLiteral("取消") : QStringLiteral("Cancel"));
        QVERIFY(boot->isVisible());
        QVERIFY(!boot->parent());
        QCOMPARE(boot->findChild<QComboBox *>(QStringLiteral("cmbModel"))->currentText(), current);
        QCOMPARE(boot->findChild<QPushButton *>(QStringLiteral("btnOk"))->text(), open);
        // Start-up only reads the setting. A missing file stays missing, and an existing one keeps
        // its exact bytes.
        QVERIFY(readFile(home + SettingPath) == (setting == "<none>" ? QByteArray("<missing>") : setting));
    }

    // The wait ends as soon as the link has announced the devices present
    // at its start. The clock is a virtual one that nobody advances: a wait
    // that ended did not end by its time limit.
    void startupWaitsForTheDevicesNotTheClock_data()
    {
        // A comma-separated list in the format createSimulatedBackend takes. An empty list means
        // no device at all.
        QTest::addColumn<QByteArray>("present");   // simulated devices plugged in before start-up
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("current");

        // Receiver-only sees no keyboard (0xFFFF). With two keyboards, the later one, GN374u
        // (0x103B), wins. A name given only with an ID sets the PID and mode, but the model list
        // has no matching item, so the prompt stays. UTF-8 product strings are decoded into
        // g_mode.
        QTest::newRow("none") << QByteArray() << 0xFFFF << "" << "Select a keyboard";
        QTest::newRow("a keyboard") << QByteArray("W71") << 0x0966 << "W71" << "W71";
        QTest::newRow("receiver and keyboard") << QByteArray("receiver,T71") << 0x0965 << "T71" << "T71";
        QTest::newRow("receiver only") << QByteArray("receiver") << 0xFFFF << "" << "Select a keyboard";
        QTest::newRow("two keyboards: the last announced")
            << QByteArray("W71,GN374u") << 0x103B << "GN374u" << "GN374u";
        QTest::newRow("a name without an item") << QByteArray("Q53J=0x8873") << 0x8873 << "Q53J"
                                                << "Select a keyboard";
        QTest::newRow("product string in UTF-8") << QByteArray("Clavier \xc3\xa9t\xc3\xa9=0x0965") << 0x0965
                                                 << QStringLiteral("Clavier été") << "Select a keyboard";
    }
    // An empty list gets a bare SimulatedBackend, because createSimulatedBackend is only called
    // for a non-empty list.
    void startupWaitsForTheDevicesNotTheClock()
    {
        QFETCH(QByteArray, present);
        QFETCH(int, pid);
        QFETCH(QString, mode);
        QFETCH(QString, current);

        QTemporaryDir dir;
        writeFile(freshHome(dir) + SettingPath, "[LanguageSetting]\nLanguage=EN\n");
        resetDeviceLink();
        VirtualClock clock(this);
        VirtualClockScope scope(&clock);
        QString error;
        HidBackend *backend =
            present.isEmpty() ? new SimulatedBackend : DeviceSetup::createSimulatedBackend(present, &error);
        QVERIFY2(backend, qPrintable(error));
        setHidBackend(backend);
        QStringList steps;
        const std::unique_ptr<FormBoot> boot = Startup::run(Startup::DeviceWaitMs, &steps);

        // Exactly one wait step, ended by the announcement. clock.now() still being 0 shows that
        // none of the limit was spent.
        QCOMPARE(steps.filter(QStringLiteral("device wait")), QStringList{"device wait: devices announced"});
        QCOMPARE(clock.now(), 0);
        QCOMPARE(g_pid, pid);
        QCOMPARE(g_mode, mode);
        QCOMPARE(boot->findChild<QComboBox *>(QStringLiteral("cmbModel"))->currentText(), current);
    }

    // A backend whose devices present at start come up slowly: the wait
    // takes them as long as they are announced within its limit.
    void startupWaitsForSlowAnnouncementUpToTheLimit_data()
    {
        // The clock is moved by advanceMs while the wait runs. Announcing at 1500 or 2000 within
        // that time is taken. Announcing at 2500 while only 2100 passes ends the wait by its
        // limit, with no keyboard.
        QTest::addColumn<int>("announceAtMs");
        QTest::addColumn<int>("advanceMs");   // how far the clock is moved during the wait
        QTest::addColumn<QString>("wait");
        QTest::addColumn<int>("pid");

        QTest::newRow("announced 1.5 s in") << 1500 << 1500 << "device wait: devices announced" << 0x0966;
        QTest::newRow("announced at the limit") << 2000 << 2000 << "device wait: devices announced" << 0x0966;
        QTest::newRow("not announced within the limit") << 2500 << 2100 << "device wait: time limit" << 0xFFFF;
    }
    void startupWaitsForSlowAnnouncementUpToTheLimit()
    {
        QFETCH(int, announceAtMs);
        QFETCH(int, advanceMs);
        QFETCH(QString, wait);
        QFETCH(int, pid);

        QTemporaryDir dir;
        writeFile(freshHome(dir) + SettingPath, "[LanguageSetting]\nLanguage=EN\n");
        resetDeviceLink();
        VirtualClock clock(this);
        VirtualClockScope scope(&clock);
        auto *backend = new SlowBackend(announceAtMs);
        setHidBackend(backend);
        // Time passes once the wait runs its events.
        QTimer::singleShot(0, this, [&clock, advanceMs] { clock.pause(advanceMs); });

        QStringList steps;
        const std::unique_ptr<FormBoot> boot = Startup::run(Startup::DeviceWaitMs, &steps);
        QCOMPARE(steps.filter(QStringLiteral("device wait")), QStringList{wait});
        QCOMPARE(g_pid, pid);

        // Announced after the limit, the keyboard is too late for the start
        // window too.
        clock.pause(1000);
        QCoreApplication::processEvents();
        QCOMPARE(get_USB_PID(), 0x0966);
        QCOMPARE(g_pid, pid);
    }

    // No keyboard when start-up took it: one that comes up later, within
    // the wait's limit, is taken and preselected while the user has not
    // chosen a model; later ones, or after a choice, are left to the start
    // window's Open.
    void startupFollowsLateKeyboard_data()
    {
        QTest::addColumn<int>("plugAtMs");
        QTest::addColumn<int>("chosenIndex");   // -1: the user chose nothing
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("current");

        // Plugging in at 1000 or 1999 is taken and preselected; 2000 or later is not. After the
        // user picked index 1, nothing is taken, and the empty "current" means the user's choice
        // must stay shown.
        QTest::newRow("1 s after start") << 1000 << -1 << 0x0965 << "T71" << "T71";
        QTest::newRow("just before the limit") << 1999 << -1 << 0x0965 << "T71" << "T71";
        QTest::newRow("at the limit") << 2000 << -1 << 0xFFFF << "" << "Select a keyboard";
        QTest::newRow("after the limit") << 3000 << -1 << 0xFFFF << "" << "Select a keyboard";
        QTest::newRow("after the user chose") << 1000 << 1 << 0xFFFF << "" << "";
    }
    // Start-up finds no keyboard (0xFFFF). The clock is then moved to the plug time before the
    // keyboard appears, and QTRY waits until the link itself has seen it. Only then are g_pid,
    // g_mode and the shown model checked.
    void startupFollowsLateKeyboard()
    {
        QFETCH(int, plugAtMs);
        QFETCH(int, chosenIndex);
        QFETCH(int, pid);
        QFETCH(QString, mode);
        QFETCH(QString, current);

        QTemporaryDir dir;
        writeFile(freshHome(dir) + SettingPath, "[LanguageSetting]\nLanguage=EN\n");
        resetDeviceLink();
        VirtualClock clock(this);
        VirtualClockScope scope(&clock);
        auto *backend = new SimulatedBackend;
        setHidBackend(backend);
        const std::unique_ptr<FormBoot> boot = Startup::run();
        QCOMPARE(g_pid, 0xFFFF);
        auto *models = boot->findChild<QComboBox *>(QStringLiteral("cmbModel"));
        if (chosenIndex >= 0)
            models->setCurrentIndex(chosenIndex);
        const QString chosen = models->currentText();

        clock.pause(plugAtMs);
        backend->attach(std::make_unique<SimulatedKeyboard>(0x0965, QByteArray("T71")));
        QTRY_COMPARE(get_USB_PID(), 0x0965);
        QCOMPARE(g_pid, pid);
        QCOMPARE(g_mode, mode);
        // An empty expected text means the model list must still show what it showed before the
        // plug, whether that was the user's choice or the prompt.
        QCOMPARE(models->currentText(), current.isEmpty() ? chosen : current);
    }

    // A keyboard present at start stays the preselected model when another
    // comes up shortly after.
    void startupKeepsKeyboardPresentAtStart()
    {
        // W71 is present at start. T71 arrives 500 ms in, within the limit, yet g_pid, g_mode and
        // the shown model all stay on W71.
        QTemporaryDir dir;
        writeFile(freshHome(dir) + SettingPath, "[LanguageSetting]\nLanguage=EN\n");
        resetDeviceLink();
        VirtualClock clock(this);
        VirtualClockScope scope(&clock);
        auto *backend = new SimulatedBackend;
        backend->attach(std::make_unique<SimulatedKeyboard>(0x0966, QByteArray("W71")));
        setHidBackend(backend);
        const std::unique_ptr<FormBoot> boot = Startup::run();
        QCOMPARE(g_pid, 0x0966);

        clock.pause(500);
        backend->attach(std::make_unique<SimulatedKeyboard>(0x0965, QByteArray("T71")));
        QTRY_COMPARE(get_USB_PID(), 0x0965);
        QCOMPARE(g_pid, 0x0966);
        QCOMPARE(g_mode, QStringLiteral("W71"));
        QCOMPARE(boot->findChild<QComboBox *>(QStringLiteral("cmbModel"))->currentText(), QStringLiteral("W71"));
    }

    // A device link that cannot start is not waited for.
    void startupWithoutDeviceLink()
    {
        // The backend's start fails. Start-up records the link result and "no device link" instead
        // of waiting, leaves the PID at 0xFFFF, and still shows the start window.
        QTemporaryDir dir;
        writeFile(freshHome(dir) + SettingPath, "[LanguageSetting]\nLanguage=EN\n");
        resetDeviceLink();
        VirtualClock clock(this);
        VirtualClockScope scope(&clock);
        setHidBackend(new FailingBackend);
        QStringList steps;
        const std::unique_ptr<FormBoot> boot = Startup::run(Startup::DeviceWaitMs, &steps);
        QCOMPARE(steps.filter(QStringLiteral("device")),
                 (QStringList{"device link -2", "device wait: no device link"}));
        QCOMPARE(g_pid, 0xFFFF);
        QVERIFY(boot->isVisible());
    }

    // ---- the language switch of the main window ----

    void chineseMainWindowWritesSettingOnce()
    {
        // With curLang CN, building the main window switches to Chinese exactly once. It writes
        // the setting under curPath and replaces the placeholder translator; QPointer turns null
        // once that object is deleted. The language list ends up hidden, on index 1.
        QTemporaryDir dir;
        curPath = dir.path();
        curLang = QStringLiteral("CN");
        translator = new QTranslator;
        QCoreApplication::installTranslator(translator);
        const QPointer<QTranslator> first = translator;

        LogCapture log(QStringLiteral("orvane.mainwindow"));
        MainWindow window;
        QCOMPARE(log.count(QStringLiteral("language switch: 中文")), 1);
        QCOMPARE(readFile(curPath + SettingPath), QByteArray("[LanguageSetting]\nLanguage=CN\n"));
        QVERIFY(first.isNull());   // replaced by a fresh catalogue
        QVERIFY(translator);
        QCOMPARE(translator->language(), QStringLiteral("zh_CN"));
        QCOMPARE(shownOpen(), QStringLiteral("打开"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvane"));
        auto *languages = window.findChild<QComboBox *>(QStringLiteral("cmbLang"));
        QVERIFY(languages->isHidden());
        QCOMPARE(languages->currentIndex(), 1);
    }

    // The spaces around "=" would not survive a rewrite, so identical bytes show that an English
    // main window leaves the file alone. It also keeps the same translator and selects index 0.
    void englishMainWindowLeavesSettingAlone()
    {
        QTemporaryDir dir;
        curPath = dir.path();
        curLang = QStringLiteral("EN");
        const QByteArray setting("[LanguageSetting]\nLanguage = EN\n");   // a rewrite would change the spacing
        writeFile(curPath + SettingPath, setting);
        translator = new QTranslator;
        QCoreApplication::installTranslator(translator);
        const QPointer<QTranslator> first = translator;

        LogCapture log(QStringLiteral("orvane.mainwindow"));
        MainWindow window;
        QVERIFY(log.lines().filter(QStringLiteral("language switch")).isEmpty());
        QCOMPARE(readFile(curPath + SettingPath), setting);
        QCOMPARE(translator, first.data());
        QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("cmbLang"))->currentIndex(), 0);
    }

    // Only the exact text "中文" selects Chinese and writes CN. Anything else, including "中文" with a
    // trailing blank or an empty text, selects English and writes EN.
    void switchChoosesCatalogue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("open");

        QTest::newRow("中文") << QStringLiteral("中文") << QByteArray("Language=CN") << QStringLiteral("打开");
        QTest::newRow("English") << "English" << QByteArray("Language=EN") << "Open";
        QTest::newRow("other text") << "Chinese" << QByteArray("Language=EN") << "Open";
        QTest::newRow("empty") << "" << QByteArray("Language=EN") << "Open";
        QTest::newRow("中文 with a blank") << QStringLiteral("中文 ") << QByteArray("Language=EN") << "Open";
    }
    // The first switch goes to the opposite language, so the switch under test must delete that
    // translator. The spy and lambda connect after it, counting only the tested switch. Reading
    // the caption at the signal shows the new catalogue is installed before refreshUI is emitted.
    void switchChoosesCatalogue()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        QFETCH(QString, open);

        QTemporaryDir dir, home;
        curPath = dir.path();
        freshHome(home);   // the switch writes under curPath, not the home folder as it is now
        curLang = QStringLiteral("EN");
        MainWindow window;
        // Start from the other catalogue, so that each case shows a swap.
        const bool chinese = open != QStringLiteral("打开");
        QMetaObject::invokeMethod(&window, "on_cmbLang_currentTextChanged",
                                  Q_ARG(QString, chinese ? QStringLiteral("中文") : QStringLiteral("English")));
        const QPointer<QTranslator> before = translator;

        QSignalSpy refreshed(&window, &MainWindow::refreshUI);
        QString shownAtRefresh;
        connect(&window, &MainWindow::refreshUI, this, [&] { shownAtRefresh = shownOpen(); });
        QVERIFY(QMetaObject::invokeMethod(&window, "on_cmbLang_currentTextChanged", Q_ARG(QString, text)));

        QVERIFY(before.isNull());
        QCOMPARE(shownOpen(), open);
        QCOMPARE(shownQtCancel(), open == QStringLiteral("打开") ? QStringLiteral("取消") : QStringLiteral("Cancel"));
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(shownAtRefresh, open);   // emitted once the new catalogue is in place
        QCOMPARE(readFile(curPath + SettingPath), "[LanguageSetting]\n" + written + "\n");
        QVERIFY(!QFileInfo::exists(home.path() + SettingPath));
        // The switch writes the setting and swaps catalogues but leaves curLang as it was at
        // start.
        QCOMPARE(curLang, QStringLiteral("EN"));   // fixed for the run
    }

    // A plain file named Applications blocks creating the ini folder, so writing the setting
    // fails. The catalogue still switches to Chinese, and the responder records no message, so the
    // failure is not reported to the user.
    void switchWithUnwritableSetting()
    {
        QTemporaryDir dir;
        curPath = dir.path();
        writeFile(curPath + QStringLiteral("/Applications"), "a file where the folder should be");
        curLang = QStringLiteral("EN");
        RecordingResponder responder;
        MainWindow window;
        QVERIFY(QMetaObject::invokeMethod(&window, "on_cmbLang_currentTextChanged", Q_ARG(QString, QStringLiteral("中文"))));
        QCOMPARE(shownOpen(), QStringLiteral("打开"));
        QVERIFY(responder.messages.isEmpty());
    }
};

// Creates the application object the widgets need. It then runs initTestCase and the private slots
// in declaration order, with cleanup after each one.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
