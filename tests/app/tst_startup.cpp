// Start-up in its order, the language setting and the language switch of
// the main window that writes it back.
#include "app/devicesetup.h"
#include "app/formboot.h"
#include "app/globals.h"
#include "app/mainwindow.h"
#include "app/startup.h"

#include "common/logcapture.h"
#include "common/recordingresponder.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"
#include "device/qzusb.h"

#include <QComboBox>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {
const QString SettingPath = QStringLiteral("/Applications/ini/language.ini");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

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
    return QCoreApplication::translate("FormBoot", "Open");
}

void dropTranslator()
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    QByteArray m_home;

    // A fresh home folder for the case; HOME points at it.
    QString freshHome(QTemporaryDir &dir)
    {
        qputenv("HOME", dir.path().toUtf8());
        return dir.path();
    }

private slots:
    // Runs first: the globals as the program finds them when it is loaded.
    void globalsBeforeStartup()
    {
        QCOMPARE(g_pid, -1);
        QVERIFY(g_mode.isEmpty());
        QVERIFY(curLang.isEmpty());
        QCOMPARE(translator, nullptr);
        QCOMPARE(curPath, QDir::homePath());
        QCOMPARE(filter, QStringLiteral("Setting File(*.dk);;All Files(*.*)"));
    }

    void initTestCase()
    {
        m_home = qgetenv("HOME");
        qunsetenv("ORVANE_SIMULATOR");
    }

    void cleanup()
    {
        qputenv("HOME", m_home);
        dropTranslator();
        resetDeviceLink();
        g_pid = -1;
        g_mode.clear();
        curLang.clear();
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<MainWindow *>(widget))
                delete widget;
        }
    }

    // ---- the simulated devices that ORVANE_SIMULATOR names ----

    void simulatorFromEnvironment_data()
    {
        QTest::addColumn<QByteArray>("spec");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("keyboard and receiver") << QByteArray("W71,receiver") << true << QStringList();
        QTest::newRow("an unknown name") << QByteArray("W71,toaster") << false
                                         << QStringList{"ORVANE_SIMULATOR: unknown simulated device \"toaster\""};
    }
    void simulatorFromEnvironment()
    {
        QFETCH(QByteArray, spec);
        QFETCH(bool, installed);
        QFETCH(QStringList, log);
        qputenv("ORVANE_SIMULATOR", spec);
        LogCapture capture(QStringLiteral("orvane."));
        const bool result = DeviceSetup::installBackendFromEnvironment();
        qunsetenv("ORVANE_SIMULATOR");
        QCOMPARE(result, installed);
        QCOMPARE(capture.lines(), log);
        if (installed) {
            QCOMPARE(hidBackend()->name(), QStringLiteral("simulator"));
            const auto devices = static_cast<SimulatedBackend *>(hidBackend())->devices();
            QCOMPARE(devices.size(), 2);
            // They answer a poll late, so the reply polling is exercised.
            QCOMPARE(Initialize_HID(nullptr), 0);
            QTRY_COMPARE(get_USB_PID(), 0x0966);
            char version[30] = {};
            QCOMPARE(getFirmwareVersion(version), 0);
            const int reports = 1 + 3;   // "KB1.00/RF1.00/RGB1.00": L = 24
            QCOMPARE(devices.first()->getReportCount(), DeviceSetup::SimulatorReplyDelayPolls + reports);
        } else {
            QCOMPARE(hidBackend(), nullptr);
        }
    }

    // ---- the language setting ----

    void readSettingRule_data()
    {
        QTest::addColumn<QByteArray>("content");   // "<none>": no file; "<dir>": not a readable file
        QTest::addColumn<QString>("language");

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
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("current");   // preselected item
        QTest::addColumn<QString>("open");      // caption of Open

        QTest::newRow("English, keyboard announced during the wait")
            << QByteArray("[LanguageSetting]\nLanguage=EN\n") << 50
            << QStringList{"device link 0", "translator", "language EN", "system info",
                           "catalogue :/Tessaline_EN.qm loaded", "device wait", "keyboard 0x0966 W71", "start window"}
            << "W71" << "Open";
        QTest::newRow("Chinese, no setting file")
            << QByteArray("<none>") << 50
            << QStringList{"device link 0", "translator", "language CN", "system info",
                           "catalogue :/Tessaline_CN.qm loaded", "device wait", "keyboard 0x0966 W71", "start window"}
            << "W71" << QStringLiteral("打开");
        // The attach notification comes through the event loop, so the
        // keyboard is taken only after events have run.
        QTest::newRow("no wait, keyboard not yet announced")
            << QByteArray("[LanguageSetting]\nLanguage=EN\n") << 0
            << QStringList{"device link 0", "translator", "language EN", "system info",
                           "catalogue :/Tessaline_EN.qm loaded", "device wait", "keyboard 0xffff", "start window"}
            << "Select a keyboard" << "Open";
    }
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

        resetDeviceLink();
        auto *backend = new SimulatedBackend;
        backend->attach(std::make_unique<SimulatedKeyboard>(0x0966, QByteArray("W71")));
        setHidBackend(backend);

        LogCapture log(QStringLiteral("orvane.startup"));
        QStringList recorded;
        const std::unique_ptr<FormBoot> boot = Startup::run(waitMs, &recorded);

        QCOMPARE(recorded, steps);
        QVERIFY(log.contains(QStringLiteral("productVersion: ") + QSysInfo::productVersion()));
        QVERIFY(log.contains(QStringLiteral("language setting: ") + home + SettingPath));
        QVERIFY(translator);
        QCOMPARE(curLang, steps.at(2).mid(9));
        QCOMPARE(shownOpen(), open);
        QVERIFY(boot->isVisible());
        QVERIFY(!boot->parent());
        QCOMPARE(boot->findChild<QComboBox *>(QStringLiteral("cmbModel"))->currentText(), current);
        QCOMPARE(boot->findChild<QPushButton *>(QStringLiteral("btnOk"))->text(), open);
        QVERIFY(readFile(home + SettingPath) == (setting == "<none>" ? QByteArray("<missing>") : setting));
    }

    void startupWithoutKeyboard()
    {
        QTemporaryDir dir;
        freshHome(dir);
        resetDeviceLink();
        setHidBackend(new SimulatedBackend);
        const std::unique_ptr<FormBoot> boot = Startup::run(20);
        QCOMPARE(g_pid, 0xFFFF);
        QCOMPARE(g_mode, QString());
        QCOMPARE(boot->findChild<QComboBox *>(QStringLiteral("cmbModel"))->currentIndex(), 0);
    }

    // The keyboard is taken once the start-up wait (2000 ms unless told
    // otherwise) is over: one announced during the wait becomes the current
    // model, with its product string read as UTF-8; one plugged in after the
    // wait is not seen.
    void startupTakesKeyboardOfTheWait_data()
    {
        QTest::addColumn<int>("waitMs");   // -1: the program's own wait
        QTest::addColumn<int>("plugAtMs");
        QTest::addColumn<QByteArray>("product");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("mode");

        QTest::newRow("plugged 1 s into the wait") << -1 << 1000 << QByteArray("T71") << 0x0965 << "T71";
        QTest::newRow("plugged 1 s after the wait") << -1 << 3000 << QByteArray("T71") << 0xFFFF << "";
        QTest::newRow("product string in UTF-8")
            << 20 << 0 << QByteArray("Clavier \xc3\xa9t\xc3\xa9") << 0x0965 << QStringLiteral("Clavier été");
    }
    void startupTakesKeyboardOfTheWait()
    {
        QFETCH(int, waitMs);
        QFETCH(int, plugAtMs);
        QFETCH(QByteArray, product);
        QFETCH(int, pid);
        QFETCH(QString, mode);

        QTemporaryDir dir;
        freshHome(dir);
        resetDeviceLink();
        auto *backend = new SimulatedBackend;
        setHidBackend(backend);
        const auto plug = [backend, product] {
            backend->attach(std::make_unique<SimulatedKeyboard>(0x0965, product));
        };
        QTimer plugLater;
        plugLater.setSingleShot(true);
        connect(&plugLater, &QTimer::timeout, this, plug);
        if (plugAtMs == 0)
            plug();
        else
            plugLater.start(plugAtMs);

        const std::unique_ptr<FormBoot> boot = waitMs < 0 ? Startup::run() : Startup::run(waitMs);
        QCOMPARE(g_pid, pid);
        QCOMPARE(g_mode, mode);
    }

    // ---- the language switch of the main window ----

    void chineseMainWindowWritesSettingOnce()
    {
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
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(shownAtRefresh, open);   // emitted once the new catalogue is in place
        QCOMPARE(readFile(curPath + SettingPath), "[LanguageSetting]\n" + written + "\n");
        QVERIFY(!QFileInfo::exists(home.path() + SettingPath));
        QCOMPARE(curLang, QStringLiteral("EN"));   // fixed for the run
    }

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

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
