// The main window: construction in both languages, the menus and tool
// buttons reaching their slots, the model-to-view dispatch, the page
// switches, "Download All", the firmware-version poll and the destructor.
#include "app/mainwindow.h"
#include "device/qzusb.h"
#include "lighting/formbacklit.h"
#include "lighting/formcoding.h"
#include "model/keyboard.h"
#include "model/vidpid.h"
#include "platform/linkconfig.h"
#include "platform/simulateddevices.h"
#include "support/globals.h"
#include "views/formkeyboard96.h"
#include "views/formkeyboardgn374u.h"
#include "views/formkeyboardgn59u.h"
#include "views/formkeyboardgn59y.h"
#include "views/formkeyboardgn71y.h"
#include "views/formkeyboardt71a.h"
#include "views/formt325emoji.h"
#include "views/formt325emojia.h"
#include "views/formt325rgb.h"
#include "views/keyboardview.h"

#include "common/previewsteps.h"

#include "common/recordingresponder.h"
#include "common/simulatedlink.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSemaphore>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

constexpr int W71Pid = 0x0966;
constexpr int OtherPid = 0x9085;   // a T325

// What the dispatch left on screen for a model.
enum class Offer { NoView, Interactive, InteractiveMenuOff, Picture, Restricted };

// A stand-in keyboard view for the kinds whose views have not landed: it
// has the view interface the dispatch wires by signature and records what
// reaches it. Its keys have buttons (interactive kinds) or none.
class StandInView : public QWidget
{
    Q_OBJECT

public:
    StandInView(QWidget *parent, int keys, bool withButtons) : QWidget(parent)
    {
        for (int i = 0; i < keys; ++i) {
            auto *key = new SingleKey;
            key->name = QStringLiteral("K%1").arg(i);
            key->scanCode = quint8(0x04 + i);
            if (withButtons)
                key->button = new QToolButton(this);
            MainWindow::sg_keyboard->keys << key;
        }
    }

    int pickReceivers() const { return receivers(SIGNAL(sendSelectedKey(bool,SingleKey*))); }

    QStringList received;

signals:
    void sendSelectedKey(bool action, SingleKey *key);

private slots:
    void receivedEffectOfBacklit(bool action, int effectIndex, QString colorStr)
    {
        received << QStringLiteral("backlit %1 %2 %3").arg(action).arg(effectIndex).arg(colorStr);
    }
    void receivedEffectOfCoding(int n) { received << QStringLiteral("coding %1").arg(n); }
};

const QString StandInPicture = QStringLiteral("stand-in picture");
const QString StandInRestricted = QStringLiteral("stand-in restricted");
const QString StandInMenuOff = QStringLiteral("stand-in menu off");
const QString StandInInteractive = QStringLiteral("stand-in interactive");

MainWindow::ViewRow standInRow(const QString &name, MainWindow::ViewKind kind, int keys, bool withButtons)
{
    MainWindow::ViewRow row;
    row.names = QStringList{name};
    row.kind = kind;
    row.create = [keys, withButtons](MainWindow &w) -> QWidget * { return new StandInView(&w, keys, withButtons); };
    return row;
}

template<class T>
T *child(const QObject &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Triggers an action or clicks a button by object name.
void activate(MainWindow &window, const QString &name)
{
    if (auto *action = window.findChild<QAction *>(name))
        action->trigger();
    else if (auto *button = window.findChild<QToolButton *>(name))
        button->click();
    else
        qFatal("nothing named %s", qPrintable(name));
}

// The LED frames of a model's interactive view class.
const QList<QFrame *> &framesOf(const QString &model)
{
    static const QMap<QString, const QList<QFrame *> *> lists{
        {VidPid::W71, &FormKeyboard96::m_backlitList},         {VidPid::GN71Y, &FormKeyboardGN71Y::m_backlitList},
        {VidPid::GN59u, &FormKeyboardGN59u::m_backlitList},    {VidPid::GN374u, &FormKeyboardGN374u::m_backlitList},
        {VidPid::GN59Y, &FormKeyboardGN59Y::m_backlitList},    {VidPid::T71A, &FormKeyboardT71A::m_backlitList},
        {VidPid::T325ARGB, &FormT325RGB::m_backlitList},       {VidPid::T325EmojiA, &FormT325EmojiA::m_backlitList},
        {VidPid::T325Emoji, &FormT325Emoji::m_backlitList}};
    return *lists.value(model);
}

bool isTModel(const QString &model)
{
    return model == VidPid::T71A || model == VidPid::T325ARGB || model == VidPid::T325EmojiA
           || model == VidPid::T325Emoji;
}

// The indexes of the lit LED frames.
QList<int> litFrames(const QList<QFrame *> &frames)
{
    QList<int> lit;
    for (int i = 0; i < frames.size(); ++i) {
        if (!frames.at(i)->styleSheet().isEmpty())
            lit << i;
    }
    return lit;
}

// One tick of the firmware-version poll, as the timer would run it.
void pollTick(MainWindow &window)
{
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
}

QTimer *pollTimer(const MainWindow &window)
{
    return window.findChild<QTimer *>(QStringLiteral("versionPoll"));
}

// Keeps the timer of the poll from ticking on its own while a test counts
// frames; the ticks are driven directly.
void holdPoll(const MainWindow &window)
{
    if (QTimer *timer = pollTimer(window))
        timer->stop();
}

QLabel *firmwareLabel(const MainWindow &window)
{
    return child<QLabel>(window, "firmwareLabel");
}

// The commands a device received, consecutive repeats merged, as hex.
QString commandRun(const SimulatedDevice &device)
{
    QStringList run;
    for (const auto &frame : device.commandLog()) {
        const QString hex = QStringLiteral("%1").arg(frame.command(), 2, 16, QLatin1Char('0')).toUpper();
        if (run.isEmpty() || run.last() != hex)
            run << hex;
    }
    return run.join(QLatin1Char(' '));
}

int commandCount(const SimulatedDevice &device, uint8_t command)
{
    int n = 0;
    for (const auto &frame : device.commandLog())
        n += frame.command() == command;
    return n;
}

QList<SingleKey *> macroKeys()
{
    QList<SingleKey *> keys;
    for (SingleKey *key : qAsConst(MainWindow::sg_keyboard->keys)) {
        if (key->isMacroKey)
            keys << key;
    }
    return keys;
}

// A keyboard that, at its n-th command from the moment it is armed, lets
// another keyboard (a GN59Y) attach, or leaves the bus itself: from inside
// the exchange, as a device plugged or unplugged in the middle of an
// operation.
class PluggingKeyboard : public SimulatedKeyboard
{
public:
    using SimulatedKeyboard::SimulatedKeyboard;
    enum class Event { OtherAttaches, Leaves };

    void arm(int nth, Event event)
    {
        m_left = nth;
        m_event = event;
    }
    SimulatedKeyboard *other() const { return m_other; }

protected:
    std::optional<Reply> answer(uint8_t command, const QByteArray &data) override
    {
        if (m_left > 0 && --m_left == 0) {
            if (m_event == Event::Leaves) {
                unplugSelf();
                return std::nullopt;
            }
            m_other = backend()->attach(std::make_unique<SimulatedKeyboard>(0x084D, "GN59Y"));
        }
        return SimulatedKeyboard::answer(command, data);
    }

private:
    int m_left = 0;
    Event m_event = Event::OtherAttaches;
    SimulatedKeyboard *m_other = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(Offer)

class TestMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        curPath = m_home.path();
        curLang = QStringLiteral("EN");
        QVector<MainWindow::ViewRow> &rows = MainWindow::viewRows();
        rows << standInRow(StandInPicture, MainWindow::ViewKind::Picture, 3, false)
             << standInRow(StandInRestricted, MainWindow::ViewKind::Restricted, 0, false)
             << standInRow(StandInMenuOff, MainWindow::ViewKind::InteractiveMenuOff, 4, true)
             << standInRow(StandInInteractive, MainWindow::ViewKind::Interactive, 4, true);
    }

    void cleanupTestCase()
    {
        QVector<MainWindow::ViewRow> &rows = MainWindow::viewRows();
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [](const MainWindow::ViewRow &r) {
                                      return r.names.first().startsWith(QLatin1String("stand-in"));
                                  }),
                   rows.end());
    }

    // The chosen model's ID is the W71's; its name is one that never gets a
    // view, which keeps the window light where the view plays no part.
    void init()
    {
        curLang = QStringLiteral("EN");
        g_mode = QStringLiteral("PRX365N");
        g_pid = W71Pid;
    }

    void frame()
    {
        MainWindow window;
        QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvane"));
        QCOMPARE(window.minimumSize(), QSize(1200, 780));
        QCOMPARE(window.maximumSize(), QSize(1200, 780));
        auto *languages = window.findChild<QComboBox *>(QStringLiteral("cmbLang"));
        QVERIFY(languages);
        QVERIFY(languages->isHidden());
        QCOMPARE(languages->count(), 2);
        QCOMPARE(languages->itemText(0), QStringLiteral("English"));
        QCOMPARE(languages->itemText(1), QStringLiteral("中文"));

        // Keyboard menu: eight entries, a separator, the two firmware menus.
        QStringList keyboardMenu;
        for (QAction *action : child<QMenu>(window, "menuKeyboard")->actions())
            keyboardMenu << (action->isSeparator() ? QStringLiteral("-")
                             : action->menu()       ? action->menu()->objectName()
                                                    : action->objectName());
        QCOMPARE(keyboardMenu, (QStringList{"actionOpen", "actionSave", "actionDownload", "actionMacro",
                                            "actionBacklit", "actionCoding", "-", "actionRetrieve_Keyboard",
                                            "actionLoad_Factory_Default", "menuAuto_Update_Firmware",
                                            "menuUpdate_Firmware"}));

        // Status bar: " FirmwareVer:" at the left, the program version at
        // the right; the firmware label waits for the poll's first reading.
        QStringList texts;
        for (QLabel *label : window.statusBar()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            texts << label->text();
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts.contains(QStringLiteral(" FirmwareVer:")));
        QVERIFY(texts.contains(QStringLiteral("Version 1.0.18c")));
        QVERIFY(firmwareLabel(window)->parentWidget() != window.statusBar());
    }

    void styleSheetAppliedToApplication()
    {
        qApp->setStyleSheet(QString());
        QFile file(QStringLiteral(":/style.qss"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray sheet = file.readAll();
        QVERIFY(!sheet.isEmpty());

        MainWindow window;
        QCOMPARE(qApp->styleSheet(), QString::fromLatin1(sheet));
        // The sheet selects the window's buttons by class and object name.
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("MainWindow #tbMacro")));
    }

    // Both languages, with a keyboard of the chosen model attached or none:
    // the language switch runs only in Chinese, the read-back only with a
    // keyboard, and the window always ends on the macro page.
    void construction_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("attached");
        QTest::newRow("English, no keyboard") << "EN" << false;
        QTest::newRow("English, keyboard") << "EN" << true;
        QTest::newRow("Chinese, no keyboard") << "CN" << false;
        QTest::newRow("Chinese, keyboard") << "CN" << true;
    }
    void construction()
    {
        g_mode = VidPid::W71;
        QFETCH(QString, language);
        QFETCH(bool, attached);
        QTemporaryDir home;
        curPath = home.path();
        curLang = language;
        const bool chinese = language == QLatin1String("CN");

        SimulatedLink link;
        SimulatedKeyboard *kb = nullptr;
        if (attached) {
            kb = link.plug(std::make_unique<SimulatedKeyboard>(W71Pid, "W71"));
            // Slot 1 holds a multimedia assignment.
            kb->state()->macroSlots[0] = QByteArray::fromHex("C4") + QByteArray(63, char(0xFF));
        }
        RecordingResponder prompts;
        {
            MainWindow window;
            holdPoll(window);
            QCOMPARE(prompts.summaries(), QStringList());
            QCOMPARE(MainWindow::sg_selectedMode, 1);
            QCOMPARE(child<QStackedWidget>(window, "stwWindow")->currentWidget()->objectName(),
                     QStringLiteral("FormMacro"));
            QCOMPARE(MainWindow::sg_keyboard->keys.size(), 99);

            QCOMPARE(child<QComboBox>(window, "cmbLang")->currentIndex(), chinese ? 1 : 0);
            QCOMPARE(window.windowTitle(), QStringLiteral("Orvane"));
            QCOMPARE(child<QToolButton>(window, "tbMacro")->text(),
                     chinese ? QStringLiteral(" 宏") : QStringLiteral(" Macro"));
            QCOMPARE(child<QToolButton>(window, "tbDownload")->text(),
                     chinese ? QStringLiteral(" 全部下载") : QStringLiteral(" Download All"));
            QCOMPARE(child<QAction>(window, "actionBluetooth_Test")->text(), QStringLiteral("蓝牙测试"));
            QCOMPARE(child<QAction>(window, "actionRF_Test")->text(), QStringLiteral("RF测试"));
            // Only the switch writes the language setting.
            const QString setting = curPath + QStringLiteral("/Applications/ini/language.ini");
            QCOMPARE(QFile::exists(setting), chinese);
            if (chinese)
                QCOMPARE(QSettings(setting, QSettings::IniFormat).value("LanguageSetting/Language").toString(),
                         QStringLiteral("CN"));

            if (attached) {
                QCOMPARE(commandCount(*kb, 0x2B), MainWindow::sg_keyboard->countMacroKey());
                SingleKey *slot1 = MainWindow::sg_keyboard->keyByMacroIndex(1);
                QVERIFY(slot1);
                QCOMPARE(int(slot1->mode), int(Constants::MODE_MULTIMEDIA));
            }
        }
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
            translator = nullptr;
        }
        curPath = m_home.path();
    }

    // Every tool button and menu entry reaches its slot; with no keyboard
    // attached each shows where it arrived.
    void actions_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("page");          // sg_selectedMode afterwards; 0: not a page switch
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("fileDialog"); // caption
        QTest::addColumn<QString>("dialog");     // class of the modal dialog run

        const QString noKeyboard = QStringLiteral("No keyboard is plugged!");
        for (const QString &prefix : {QStringLiteral("tb"), QStringLiteral("action")}) {
            QTest::addRow("%sMacro", qPrintable(prefix)) << prefix + "Macro" << 1 << QStringList() << "" << "";
            QTest::addRow("%sBacklit", qPrintable(prefix)) << prefix + "Backlit" << 2 << QStringList() << "" << "";
            QTest::addRow("%sCoding", qPrintable(prefix)) << prefix + "Coding" << 3 << QStringList() << "" << "";
            QTest::addRow("%sOpen", qPrintable(prefix)) << prefix + "Open" << 0 << QStringList() << "open a file" << "";
            QTest::addRow("%sSave", qPrintable(prefix)) << prefix + "Save" << 0 << QStringList() << "save" << "";
            QTest::addRow("%sDownload", qPrintable(prefix))
                << prefix + "Download" << 0 << QStringList{"Download All Error|" + noKeyboard} << "" << "";
        }
        QTest::newRow("actionRetrieve_Keyboard")
            << "actionRetrieve_Keyboard" << 0 << QStringList{"Error|" + noKeyboard} << "" << "";
        QTest::newRow("actionLoad_Factory_Default")
            << "actionLoad_Factory_Default" << 0 << QStringList{"Error|" + noKeyboard} << "" << "";
        QTest::newRow("actionKeyboard") << "actionKeyboard" << 0 << QStringList{"Update Firmware|" + noKeyboard} << ""
                                        << "";
        // No receiver check before the file dialog; Cancel ends it.
        QTest::newRow("actionDongle") << "actionDongle" << 0 << QStringList() << "update fireware" << "";
        QTest::newRow("actionKeyboardAuto")
            << "actionKeyboardAuto" << 0 << QStringList{"Update Firmware|" + noKeyboard} << "" << "";
        QTest::newRow("actionDongleAuto")
            << "actionDongleAuto" << 0 << QStringList{"Update Firmware|No dongle is plugged!"} << "" << "";
        QTest::newRow("actionKeyboard_Information")
            << "actionKeyboard_Information" << 0 << QStringList{"Error|" + noKeyboard} << "" << "";
        QTest::newRow("actionReceiver_Information")
            << "actionReceiver_Information" << 0 << QStringList() << "" << "DialogReceiverInfo";
        QTest::newRow("actionBluetooth_Test") << "actionBluetooth_Test" << 0 << QStringList() << ""
                                              << "DialogBluetoothTest";
        QTest::newRow("actionRF_Test") << "actionRF_Test" << 0 << QStringList() << "" << "DialogRFTest";
    }
    void actions()
    {
        QFETCH(QString, object);
        QFETCH(int, page);
        QFETCH(QStringList, boxes);
        QFETCH(QString, fileDialog);
        QFETCH(QString, dialog);

        SimulatedLink link;
        RecordingResponder prompts;
        MainWindow window;
        holdPoll(window);
        // Away from the page the entry opens, so that the switch shows.
        activate(window, page == 1 ? QStringLiteral("tbCoding") : QStringLiteral("tbMacro"));
        const int before = MainWindow::sg_selectedMode;

        QString ran;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ran = QString::fromLatin1(modal->metaObject()->className());
                QCOMPARE(modal->parentWidget(), &window);
                modal->reject();
            }
        });
        closer.start(10);
        activate(window, object);
        closer.stop();

        QCOMPARE(MainWindow::sg_selectedMode, page ? page : before);
        QCOMPARE(prompts.summaries(), boxes);
        QCOMPARE(prompts.files.size(), fileDialog.isEmpty() ? 0 : 1);
        if (!fileDialog.isEmpty()) {
            QCOMPARE(prompts.files.first().caption, fileDialog);
            // Firmware files are looked for from the home folder; settings
            // files from the settings folder.
            const bool firmware = fileDialog == QLatin1String("update fireware");
            QCOMPARE(prompts.files.first().directory, firmware ? QDir::homePath() : curPath);
            QCOMPARE(prompts.files.first().filter, firmware ? QStringLiteral("Fireware File(*.bin)") : filter);
        }
        QCOMPARE(ran, dialog);
    }

    // The actions that need the chosen model's keyboard: their checks, and
    // what they send once those pass.
    void keyboardChecks_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("attachedPid");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("commands");   // consecutive repeats merged

        const QString mismatch = QStringLiteral("Error|Keyboard model number does not match!");
        QTest::newRow("download, other model") << "tbDownload" << OtherPid << QStringList{mismatch} << "";
        QTest::newRow("keyboard information, other model")
            << "actionKeyboard_Information" << OtherPid << QStringList{mismatch} << "";
        QTest::newRow("factory default, other model")
            << "actionLoad_Factory_Default" << OtherPid << QStringList{mismatch} << "";
        QTest::newRow("factory default, chosen model")
            << "actionLoad_Factory_Default" << W71Pid << QStringList{"reset|Load factory default?"} << "";
        // The file dialog is cancelled.
        QTest::newRow("manual keyboard update, keyboard attached")
            << "actionKeyboard" << W71Pid << QStringList() << "";
        // The menu's read-back ends without the success box.
        QTest::newRow("retrieve keyboard") << "actionRetrieve_Keyboard" << W71Pid << QStringList() << "2B";
        QTest::newRow("retrieve keyboard, other model")
            << "actionRetrieve_Keyboard" << OtherPid << QStringList{mismatch} << "";
    }
    void keyboardChecks()
    {
        QFETCH(QString, object);
        QFETCH(int, attachedPid);
        QFETCH(QStringList, boxes);
        QFETCH(QString, commands);
        g_mode = VidPid::W71;

        SimulatedLink link;
        SimulatedKeyboard *kb = link.plug(std::make_unique<SimulatedKeyboard>(uint16_t(attachedPid), "W71"));
        RecordingResponder prompts;
        MainWindow window;
        holdPoll(window);
        prompts.clear();
        kb->clearFrameLog();
        // A confirmation is answered No.
        prompts.queueAnswer(QMessageBox::No);

        activate(window, object);
        QCOMPARE(prompts.summaries(), boxes);
        QCOMPARE(commandRun(*kb), commands);
        if (!commands.isEmpty())
            QCOMPARE(commandCount(*kb, 0x2B), MainWindow::sg_keyboard->countMacroKey());
        QCOMPARE(kb->state()->factoryResets, 0);
    }

    // The online update's branches: the sending action decides the device.
    void onlineUpdateBranches_data()
    {
        QTest::addColumn<QString>("action");   // "" calls the slot with no sender
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<bool>("receiver");
        QTest::addColumn<bool>("versionRead"); // the poll has read the keyboard's version
        QTest::addColumn<bool>("keyboardSilent");   // the keyboard does not answer a version read
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("keyboardVersionReads");   // by the update, besides the poll's
        QTest::addColumn<bool>("receiverVersionAsked");
        QTest::addColumn<bool>("checkSent");   // the version check went to the service

        const QString unreadable =
            QStringLiteral("Update Firmware|The firmware version could not be read. Please try again in a moment.");
        QTest::newRow("keyboard, version known")
            << "actionKeyboardAuto" << true << false << true << false << QStringList() << 0 << false << true;
        // The poll has not read it yet: the keyboard is asked.
        QTest::newRow("keyboard, version not yet read")
            << "actionKeyboardAuto" << true << false << false << false << QStringList() << 1 << false << true;
        QTest::newRow("keyboard, version not yet read, no answer")
            << "actionKeyboardAuto" << true << false << false << true << QStringList{unreadable} << 1 << false
            << false;
        QTest::newRow("receiver") << "actionDongleAuto" << true << true << false << false << QStringList() << 0
                                  << true << true;
        QTest::newRow("receiver without a keyboard")
            << "actionDongleAuto" << false << true << false << false << QStringList() << 0 << true << true;
        QTest::newRow("no receiver") << "actionDongleAuto" << true << false << true << false
                                     << QStringList{"Update Firmware|No dongle is plugged!"} << 0 << false << false;
        QTest::newRow("no sending action")
            << "" << true << true << true << false << QStringList() << 0 << false << false;
    }
    void onlineUpdateBranches()
    {
        QFETCH(QString, action);
        QFETCH(bool, keyboard);
        QFETCH(bool, receiver);
        QFETCH(bool, versionRead);
        QFETCH(bool, keyboardSilent);
        QFETCH(QStringList, boxes);
        QFETCH(int, keyboardVersionReads);
        QFETCH(bool, receiverVersionAsked);
        QFETCH(bool, checkSent);

        SimulatedLink link;
        SimulatedKeyboard *kb = keyboard ? link.plug(std::make_unique<SimulatedKeyboard>(W71Pid, "W71")) : nullptr;
        SimulatedReceiver *rx = receiver ? link.plug(std::make_unique<SimulatedReceiver>()) : nullptr;
        RecordingResponder prompts;
        MainWindow window;
        holdPoll(window);
        if (versionRead)
            pollTick(window);
        if (kb && keyboardSilent)
            kb->failCommand(0xA6, SimulatedFamilyDevice::CommandFault::NoReply);
        if (kb)
            kb->clearFrameLog();
        prompts.clear();

        if (action.isEmpty())
            QVERIFY(QMetaObject::invokeMethod(&window, "on_update"));
        else
            child<QAction>(window, action.toLatin1().constData())->trigger();
        QCOMPARE(prompts.summaries(), boxes);
        if (kb)
            QCOMPARE(commandCount(*kb, 0xA6), keyboardVersionReads);
        if (rx)
            QCOMPARE(commandCount(*rx, 0xB0), receiverVersionAsked ? 1 : 0);
        QCOMPARE(window.isFirmwareBusy(), checkSent);
    }

    // Every model name and a few that name no model: the kind of view and
    // what the window offers with it. Kinds whose views have not landed are
    // exercised through stand-in rows.
    void dispatch_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<Offer>("offer");

        QMap<QString, Offer> landed{{VidPid::W71, Offer::Interactive},
                                    {VidPid::W71A, Offer::Interactive},
                                    {VidPid::GN59u, Offer::InteractiveMenuOff},
                                    {VidPid::GN374u, Offer::InteractiveMenuOff},
                                    {VidPid::GN71Y, Offer::Interactive},
                                    {VidPid::GN59Y, Offer::Interactive},
                                    {VidPid::T71A, Offer::Interactive},
                                    {VidPid::T325ARGB, Offer::Interactive},
                                    {VidPid::T325EmojiA, Offer::Interactive},
                                    {VidPid::T325Emoji, Offer::Interactive},
                                    {VidPid::K71, Offer::Restricted},
                                    {VidPid::K42, Offer::Restricted}};
        for (const QString &name : {VidPid::V35, VidPid::V71, VidPid::V325, VidPid::Q325, VidPid::Q325A,
                                    VidPid::Q53A, VidPid::T325A, VidPid::T325, VidPid::T35, VidPid::T71,
                                    VidPid::Q53J, VidPid::Q31, VidPid::T325U, QStringLiteral("Q325/Q325A")})
            landed.insert(name, Offer::Picture);
        QStringList names = VidPid::KeyboardMode.keys();
        names << VidPid::W71A << VidPid::Q325 << VidPid::Q325A << VidPid::Q53J << QStringLiteral("t325u")
              << QStringLiteral("w71") << QString();
        for (const QString &name : qAsConst(names))
            QTest::addRow("%s", name.isEmpty() ? "(empty)" : qPrintable(name)) << name << landed.value(name, Offer::NoView);
        QTest::newRow("picture") << StandInPicture << Offer::Picture;
        QTest::newRow("restricted") << StandInRestricted << Offer::Restricted;
        QTest::newRow("interactive, lighting menu entries off") << StandInMenuOff << Offer::InteractiveMenuOff;
        QTest::newRow("interactive") << StandInInteractive << Offer::Interactive;
    }
    void dispatch()
    {
        QFETCH(QString, model);
        QFETCH(Offer, offer);
        g_mode = model;

        SimulatedLink link;
        MainWindow window;
        holdPoll(window);

        const bool restricted = offer == Offer::Restricted;
        const bool lightingButtons = offer == Offer::NoView || offer == Offer::Interactive
                                     || offer == Offer::InteractiveMenuOff;
        for (const char *name : {"tbBacklit", "tbCoding"})
            QCOMPARE(child<QToolButton>(window, name)->isHidden(), !lightingButtons);
        for (const char *name : {"tbOpen", "tbSave", "tbMacro", "tbDownload"})
            QCOMPARE(child<QToolButton>(window, name)->isHidden(), restricted);
        for (const char *name : {"actionBacklit", "actionCoding"})
            QCOMPARE(child<QAction>(window, name)->isEnabled(), offer == Offer::Interactive);
        for (const char *name : {"actionOpen", "actionSave", "actionMacro", "actionDownload",
                                 "actionLoad_Factory_Default", "actionRetrieve_Keyboard"})
            QCOMPARE(child<QAction>(window, name)->isEnabled(), !restricted);
        for (const char *name : {"actionKeyboard", "actionDongle", "actionKeyboardAuto", "actionDongleAuto",
                                 "actionKeyboard_Information", "actionReceiver_Information", "actionBluetooth_Test",
                                 "actionRF_Test"})
            QVERIFY2(child<QAction>(window, name)->isEnabled(), name);
        for (const char *name : {"menuUpdate_Firmware", "menuAuto_Update_Firmware", "menuDiagnostic"})
            QVERIFY(child<QMenu>(window, name)->menuAction()->isEnabled());

        auto *stack = child<QStackedWidget>(window, "stwKeyboard");
        QCOMPARE(stack->count(), offer == Offer::NoView ? 2 : 3);
        QWidget *view = offer == Offer::NoView ? nullptr : stack->widget(2);
        if (restricted) {
            QVERIFY(stack->currentWidget() != view);
            QVERIFY(!view->isHidden());
        } else if (view) {
            QCOMPARE(stack->currentWidget(), view);
        }
        QCOMPARE(view ? view->parentWidget() : nullptr, view ? stack : nullptr);
        const QMap<QString, QString> viewClasses{
            {VidPid::W71, "FormKeyboard96"},       {VidPid::W71A, "FormKeyboard96"},
            {VidPid::GN59u, "FormKeyboardGN59u"},  {VidPid::GN374u, "FormKeyboardGN374u"},
            {VidPid::GN71Y, "FormKeyboardGN71Y"},  {VidPid::GN59Y, "FormKeyboardGN59Y"},
            {VidPid::T71A, "FormKeyboardT71A"},    {VidPid::T325ARGB, "FormT325RGB"},
            {VidPid::T325EmojiA, "FormT325EmojiA"}, {VidPid::T325Emoji, "FormT325Emoji"}};
        if (viewClasses.contains(model))
            QCOMPARE(QString::fromLatin1(view->metaObject()->className()), viewClasses.value(model));
        QCOMPARE(MainWindow::sg_keyboard->keys.isEmpty(), offer == Offer::NoView || restricted);

        // A view gets the poll, none gets none.
        QCOMPARE(pollTimer(window) != nullptr, offer != Offer::NoView);

        // Interactive views are wired to the lighting pages.
        if (auto *standIn = qobject_cast<StandInView *>(view)) {
            const bool wired = offer == Offer::Interactive || offer == Offer::InteractiveMenuOff;
            standIn->received.clear();
            emit child<FormBacklit>(window, "FormBacklit")->sendEffect(true, 3, QStringLiteral("#00FF00"));
            emit child<FormCoding>(window, "FormCoding")->playEffect(2);
            const QStringList reached = wired ? QStringList{"backlit 1 3 #00FF00", "coding 2"} : QStringList();
            QCOMPARE(standIn->received, reached);
            QCOMPARE(standIn->pickReceivers(), wired ? 1 : 0);
        }
    }

    // The T views are wired to the lighting pages: a backlight preview and
    // a coding stop visibly reach the view on show.
    void tViewsReachedByThePages_data()
    {
        QTest::addColumn<QString>("model");
        for (const QString &model : {VidPid::T71A, VidPid::T325ARGB, VidPid::T325EmojiA, VidPid::T325Emoji})
            QTest::newRow(qPrintable(model)) << model;
    }
    void tViewsReachedByThePages()
    {
        QFETCH(QString, model);
        g_mode = model;
        SimulatedLink link;
        MainWindow window;
        holdPoll(window);
        QWidget *view = child<QStackedWidget>(window, "stwKeyboard")->currentWidget();
        QVERIFY(view);
        auto *image = view->findChild<QLabel *>(QStringLiteral("lbImage"));
        QVERIFY(image);
        emit child<FormBacklit>(window, "FormBacklit")->sendEffect(true, 1, QStringLiteral("#00FF00"));
        QCOMPARE(image->styleSheet(), QStringLiteral("background-color:#00FF00;"));
        emit child<FormCoding>(window, "FormCoding")->playEffect(-1);
        QCOMPARE(image->styleSheet(), QString());
    }

    // Every interactive view class shares the view base, so the window
    // wires it by compile-checked connections: one pick connection to the
    // backlight page, and both pages reach the view.
    void interactiveViewsWiredByType_data()
    {
        QTest::addColumn<QString>("model");
        for (const QString &model : {VidPid::W71, VidPid::GN59u, VidPid::GN374u, VidPid::GN71Y, VidPid::GN59Y,
                                     VidPid::T71A, VidPid::T325ARGB, VidPid::T325EmojiA, VidPid::T325Emoji})
            QTest::newRow(qPrintable(model)) << model;
    }
    void interactiveViewsWiredByType()
    {
        QFETCH(QString, model);
        g_mode = model;
        SimulatedLink link;
        MainWindow window;
        holdPoll(window);
        auto *view = qobject_cast<KeyboardView *>(child<QStackedWidget>(window, "stwKeyboard")->currentWidget());
        QVERIFY(view);
        auto *backlit = child<FormBacklit>(window, "FormBacklit");
        QVERIFY(disconnect(view, &KeyboardView::sendSelectedKey, backlit, &FormBacklit::receivedSingleKey));
        QVERIFY(!disconnect(view, &KeyboardView::sendSelectedKey, backlit, &FormBacklit::receivedSingleKey));

        auto *image = view->findChild<QLabel *>(QStringLiteral("lbImage"));
        QVERIFY(image);
        emit backlit->sendEffect(true, 1, QStringLiteral("#00FF00"));
        QCOMPARE(image->styleSheet(), QStringLiteral("background-color:#00FF00;"));
        emit child<FormCoding>(window, "FormCoding")->playEffect(-1);
        QCOMPARE(image->styleSheet(), QString());
    }

    // The keyboard view of the chosen model sits in the stack and has
    // filled the key registry; other models have none yet.
    void keyboardView_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("viewClass");
        QTest::addColumn<int>("keys");
        QTest::newRow("W71") << "W71" << "FormKeyboard96" << 99;
        QTest::newRow("W71A") << "W71A" << "FormKeyboard96" << 99;
        QTest::newRow("T325") << "T325" << "FormKeyboardT325" << 10;
        QTest::newRow("PRX365N") << "PRX365N" << "" << 0;
    }
    void keyboardView()
    {
        QFETCH(QString, model);
        QFETCH(QString, viewClass);
        QFETCH(int, keys);
        g_mode = model;
        SimulatedLink link;
        MainWindow window;
        auto *stack = window.findChild<QStackedWidget *>(QStringLiteral("stwKeyboard"));
        QVERIFY(stack);
        QCOMPARE(stack->geometry(), QRect(50, 315, 1110, 422));
        // Without a view the stack stays on the form's first empty page.
        QCOMPARE(viewClass.isEmpty() ? stack->currentWidget()->objectName()
                                     : QString::fromLatin1(stack->currentWidget()->metaObject()->className()),
                 viewClass.isEmpty() ? QStringLiteral("page_3") : viewClass);
        QCOMPARE(MainWindow::sg_keyboard->keys.size(), keys);
        for (SingleKey *key : MainWindow::sg_keyboard->keys) {
            if (key->button)
                QCOMPARE(key->button->window(), &window);
        }
    }

    // The page switches on the interactive models: page, marks, page
    // number, and the view cleared of coding marks, LED frames and running
    // previews. The macro page fills the key buttons of the W71, GN71Y and
    // GN59u only. The T views keep their LED frames on every switch, and
    // their coding marks and fill on the macro page.
    void pageSwitches_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fill");         // key buttons' background fill the switch sets
        QTest::addColumn<bool>("framesStay");   // the lit frame is still lit afterwards
        for (const QString &model : {VidPid::W71, VidPid::GN71Y, VidPid::GN59u, VidPid::GN374u, VidPid::GN59Y,
                                     VidPid::T71A, VidPid::T325ARGB, VidPid::T325EmojiA, VidPid::T325Emoji}) {
            const bool macroFill = model == VidPid::W71 || model == VidPid::GN71Y || model == VidPid::GN59u;
            // The T views keep their frames on every switch, and their
            // coding marks and fill on the macro page.
            const bool t = isTModel(model);
            QTest::addRow("%s, macro", qPrintable(model)) << model << "tbMacro" << "FormMacro" << 1 << macroFill << t;
            QTest::addRow("%s, backlight", qPrintable(model)) << model << "tbBacklit" << "FormBacklit" << 2 << false
                                                              << t;
            QTest::addRow("%s, coding", qPrintable(model)) << model << "tbCoding" << "FormCoding" << 3 << false << t;
        }
    }
    void pageSwitches()
    {
        QFETCH(QString, model);
        QFETCH(QString, button);
        QFETCH(QString, page);
        QFETCH(int, mode);
        QFETCH(bool, fill);
        QFETCH(bool, framesStay);
        g_mode = model;

        SimulatedLink link;
        MainWindow window;
        holdPoll(window);
        activate(window, mode == 1 ? QStringLiteral("tbCoding") : QStringLiteral("tbMacro"));
        const QList<QFrame *> &frames = framesOf(model);
        const QList<SingleKey *> &keys = MainWindow::sg_keyboard->keys;
        QCOMPARE(frames.size(), keys.size());

        // A picked key, a lit frame and the opposite fill.
        for (SingleKey *key : keys)
            key->button->setAutoFillBackground(!fill);
        keys.at(7)->button->setProperty("codingSelected", QStringLiteral("true"));
        frames.at(3)->setStyleSheet(QStringLiteral("background-color:#FF0000"));
        QSignalSpy backlit(child<FormBacklit>(window, "FormBacklit"), &FormBacklit::sendEffect);
        QSignalSpy coding(child<FormCoding>(window, "FormCoding"), &FormCoding::playEffect);

        activate(window, button);

        QCOMPARE(child<QStackedWidget>(window, "stwWindow")->currentWidget()->objectName(), page);
        for (const char *name : {"tbMacro", "tbBacklit", "tbCoding"})
            QCOMPARE(child<QToolButton>(window, name)->property("itemSelected").toString(),
                     QString::fromLatin1(name == button ? "true" : "false"));
        QCOMPARE(MainWindow::sg_selectedMode, mode);
        const bool marksStay = isTModel(model) && mode == 1;
        QCOMPARE(keys.at(7)->button->property("codingSelected").toString(),
                 QString::fromLatin1(marksStay ? "true" : "false"));
        QCOMPARE(litFrames(frames), framesStay ? QList<int>{3} : QList<int>());
        for (SingleKey *key : keys)
            QCOMPARE(key->button->autoFillBackground(), marksStay ? !fill : fill);
        QCOMPARE(backlit.size(), 1);
        QCOMPARE(backlit.first(), (QVariantList{false, 0, QString()}));
        // The coding page's own stop would run the coding reset.
        QCOMPARE(coding.size(), 0);
    }

    // Keys picked for a custom backlight slot show on the backlight page
    // whenever it is shown again; on the way, the T views keep them lit
    // (a page switch leaves their frames alone), the others put
    // them out.
    void customPicksAcrossSwitches_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("via");
        for (const QString &model : {VidPid::W71, VidPid::GN71Y, VidPid::GN59u, VidPid::GN374u, VidPid::GN59Y,
                                     VidPid::T71A, VidPid::T325ARGB, VidPid::T325EmojiA, VidPid::T325Emoji}) {
            QTest::addRow("%s, via coding", qPrintable(model)) << model << "tbCoding";
            QTest::addRow("%s, via macro", qPrintable(model)) << model << "tbMacro";
        }
    }
    void customPicksAcrossSwitches()
    {
        QFETCH(QString, model);
        QFETCH(QString, via);
        g_mode = model;
        SimulatedLink link;
        MainWindow window;
        holdPoll(window);
        const QList<QFrame *> &frames = framesOf(model);
        const QList<SingleKey *> &keys = MainWindow::sg_keyboard->keys;

        // Slot S with the custom effect and two keys picked, as the page
        // shows it.
        activate(window, QStringLiteral("tbBacklit"));
        auto *page = child<FormBacklit>(window, "FormBacklit");
        LedCode header;
        header.type = LedCode::AllKeys;
        header.modeKind = 1;
        header.effect = LedCode::CustomEffect;
        LedCode red;
        red.type = LedCode::OneKey;
        red.label = keys.at(5)->button->text();
        red.scanCode = keys.at(5)->scanCode;
        red.effect = 3;
        red.red = 255;
        LedCode green = red;
        green.label = keys.at(20)->button->text();
        green.scanCode = keys.at(20)->scanCode;
        green.red = 0;
        green.green = 255;
        MainWindow::sg_keyboard->backlitLists[0] = {header, red, green};
        page->reload();
        const QList<int> picks{5, 20};
        QCOMPARE(litFrames(frames), picks);
        QCOMPARE(frames.at(20)->styleSheet(), QStringLiteral("background-color:#00FF00"));

        activate(window, via);
        QCOMPARE(litFrames(frames), isTModel(model) ? picks : QList<int>());

        activate(window, QStringLiteral("tbBacklit"));
        QCOMPARE(litFrames(frames), picks);
        QCOMPARE(frames.at(5)->styleSheet(), QStringLiteral("background-color:#FF0000"));
        QCOMPARE(frames.at(20)->styleSheet(), QStringLiteral("background-color:#00FF00"));
        QCOMPARE(MainWindow::sg_keyboard->backlitLists[0].size(), 3);
    }

    // A page switch during a coding preview's wait ends the preview: it
    // draws nothing more. The T views keep what it had lit.
    void switchEndsARunningCodingPreview_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("to");
        for (const QString &model : {VidPid::W71, VidPid::GN374u, VidPid::T71A, VidPid::T325ARGB}) {
            QTest::addRow("%s, to backlight", qPrintable(model)) << model << "tbBacklit";
            QTest::addRow("%s, to macro", qPrintable(model)) << model << "tbMacro";
        }
    }
    void switchEndsARunningCodingPreview()
    {
        QFETCH(QString, model);
        QFETCH(QString, to);
        g_mode = model;
        SimulatedLink link;
        MainWindow window;
        holdPoll(window);
        activate(window, QStringLiteral("tbCoding"));
        const QList<QFrame *> &frames = framesOf(model);
        const QList<SingleKey *> &keys = MainWindow::sg_keyboard->keys;
        const int first = 5;
        const int second = 20;
        MainWindow::sg_keyboard->codingLists[0] = {
            PreviewSteps::oneKey(keys.at(first)->scanCode, 3, qRgb(255, 0, 0)), PreviewSteps::waitStep(30000),
            PreviewSteps::oneKey(keys.at(second)->scanCode, 3, qRgb(0, 0, 255))};

        QList<int> litDuringWait;
        QTimer::singleShot(0, &window, [&] {
            litDuringWait = litFrames(frames);
            activate(window, to);
        });
        QElapsedTimer clock;
        clock.start();
        emit child<FormCoding>(window, "FormCoding")->playEffect(0);
        // The wait was cut short (30 s would time the test out) and the
        // step after it never ran.
        QVERIFY(clock.elapsed() < 25000);
        QCOMPARE(litDuringWait, QList<int>{first});
        const bool tKeeps = isTModel(model);
        QCOMPARE(litFrames(frames), tKeeps ? QList<int>{first} : QList<int>());
    }

    // Keys without a button (picture-only models) are passed over wherever
    // the switches touch buttons.
    void switchesPassOverKeysWithoutButtons()
    {
        g_mode = QStringLiteral("QZISP");
        SimulatedLink link;
        MainWindow window;
        QToolButton button;
        SingleKey bare, withButton;
        withButton.button = &button;
        MainWindow::sg_keyboard->keys << &bare << &withButton;

        activate(window, QStringLiteral("tbBacklit"));
        QVERIFY(!button.autoFillBackground());
        MainWindow::isDisplayMacroFlag(true);
        QVERIFY(button.autoFillBackground());
        activate(window, QStringLiteral("tbCoding"));
        QVERIFY(!button.autoFillBackground());
        activate(window, QStringLiteral("tbMacro"));
        QCOMPARE(MainWindow::sg_selectedMode, 1);

        withButton.button = nullptr;
        MainWindow::sg_keyboard->keys.clear();
    }

    // "Download All" writes the current page's settings and nothing else.
    void downloadAll_data()
    {
        QTest::addColumn<int>("attachedPid");   // 0: none
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("content");      // the page's settings hold something
        QTest::addColumn<QString>("commands");  // consecutive repeats merged
        QTest::addColumn<QStringList>("boxes");

        QTest::newRow("no keyboard") << 0 << 1 << true << "" << QStringList{"Download All Error|No keyboard is plugged!"};
        QTest::newRow("other model") << OtherPid << 2 << true << ""
                                     << QStringList{"Error|Keyboard model number does not match!"};
        QTest::newRow("macro page") << W71Pid << 1 << true << "29 2A" << QStringList{"Macro Update|Update Successfully"};
        QTest::newRow("macro page, nothing assigned")
            << W71Pid << 1 << false << "29" << QStringList{"Macro Update|Update Successfully"};
        QTest::newRow("backlight page") << W71Pid << 2 << true << "44 45 47"
                                        << QStringList{"Backlit Update|Update successfully"};
        QTest::newRow("backlight page, all empty")
            << W71Pid << 2 << false << "" << QStringList{"Download|No backlit is programmed."};
        QTest::newRow("coding page") << W71Pid << 3 << true << "44 45 47" << QStringList{"Download|Update Successfully"};
        QTest::newRow("coding page, all empty")
            << W71Pid << 3 << false << "" << QStringList{"Dwonload|No coding is programmed."};
    }
    void downloadAll()
    {
        g_mode = VidPid::W71;
        QFETCH(int, attachedPid);
        QFETCH(int, page);
        QFETCH(bool, content);
        QFETCH(QString, commands);
        QFETCH(QStringList, boxes);

        SimulatedLink link;
        SimulatedKeyboard *kb =
            attachedPid ? link.plug(std::make_unique<SimulatedKeyboard>(uint16_t(attachedPid), "W71")) : nullptr;
        RecordingResponder prompts;
        MainWindow window;
        holdPoll(window);
        activate(window, QStringList{"tbMacro", "tbBacklit", "tbCoding"}.at(page - 1));
        prompts.clear();
        if (kb)
            kb->clearFrameLog();

        // The backlight page gives slot S its default header when it is
        // built; each row starts from nothing programmed.
        for (QList<LedCode> &list : MainWindow::sg_keyboard->backlitLists)
            list.clear();
        constexpr int Slot = 5;
        const QList<SingleKey *> assigned = macroKeys().mid(0, 2);
        if (content) {
            assigned.at(0)->mode = Constants::MODE_MULTIMEDIA;
            assigned.at(0)->setModeValue(Constants::MODE_MULTIMEDIA, 1);
            assigned.at(1)->mode = Constants::MODE_NONE;
            MainWindow::sg_keyboard->backlitLists[Slot] = {LedCode()};
            MainWindow::sg_keyboard->codingLists[Slot] = {LedCode()};
        }

        activate(window, QStringLiteral("tbDownload"));
        QCOMPARE(prompts.summaries(), boxes);
        if (!kb)
            return;
        QCOMPARE(commandRun(*kb), commands);
        if (commands.startsWith(QLatin1String("29")))
            QCOMPARE(commandCount(*kb, 0x2A), content ? assigned.size() : 0);
        if (commands.startsWith(QLatin1String("44"))) {
            QCOMPARE(kb->commandLog().first().payload().left(1), QByteArray(1, char(Slot)));
            QVERIFY(kb->state()->scripts[Slot].complete);
        }
    }

    // One operation, one keyboard. Another keyboard plugged in during a
    // download or the read-back (at the operation's second frame) gets none
    // of its frames and holds the keyboard role once it has ended; the
    // keyboard unplugged during one ends it with its failure box.
    void operationStaysOnItsKeyboard_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("leaves");      // the keyboard leaves; else another attaches
        QTest::addColumn<QString>("commands"); // the keyboard's, consecutive repeats merged
        QTest::addColumn<QString>("box");      // the box, or the start of its text
        const QStringList operations{"macro", "backlight", "coding", "retrieve"};
        const QStringList done{"Macro Update|Update Successfully", "Backlit Update|Update successfully",
                               "Download|Update Successfully", ""};
        const QStringList runs{"29 2A", "44 45 47", "44 45 47", "2B"};
        const QStringList failed{"Update Macro|Update Macro returns error: ",
                                 "Download|UpdateBacklit returns error 2: Script #",
                                 "Download|UpdateCoding returns error 2: Script #",
                                 "Error|Fail to retrieve keyboard: -1"};
        for (int i = 0; i < operations.size(); ++i) {
            QTest::newRow(qPrintable(operations.at(i) + ", another keyboard attaches"))
                << operations.at(i) << false << runs.at(i) << done.at(i);
            QTest::newRow(qPrintable(operations.at(i) + ", the keyboard leaves"))
                << operations.at(i) << true << runs.at(i).left(5) << failed.at(i);
        }
    }
    void operationStaysOnItsKeyboard()
    {
        QFETCH(QString, operation);
        QFETCH(bool, leaves);
        QFETCH(QString, commands);
        QFETCH(QString, box);
        g_mode = VidPid::W71;
        SimulatedLink link;
        auto *kb = link.plug(std::make_unique<PluggingKeyboard>(uint16_t(W71Pid), "W71"));
        RecordingResponder prompts;
        MainWindow window;
        holdPoll(window);
        const int page = operation == "backlight" ? 2 : operation == "coding" ? 3 : 1;
        activate(window, QStringList{"tbMacro", "tbBacklit", "tbCoding"}.at(page - 1));
        for (SingleKey *key : macroKeys().mid(0, 2))
            key->mode = Constants::MODE_NONE;
        for (int slot = 0; slot < Keyboard::SlotCount; ++slot) {
            MainWindow::sg_keyboard->backlitLists[std::size_t(slot)].clear();
            MainWindow::sg_keyboard->codingLists[std::size_t(slot)].clear();
        }
        MainWindow::sg_keyboard->backlitLists[5] = {LedCode()};
        MainWindow::sg_keyboard->codingLists[5] = {LedCode()};
        prompts.clear();
        kb->clearFrameLog();

        kb->arm(2, leaves ? PluggingKeyboard::Event::Leaves : PluggingKeyboard::Event::OtherAttaches);
        activate(window, operation == "retrieve" ? QStringLiteral("actionRetrieve_Keyboard")
                                                 : QStringLiteral("tbDownload"));

        const QStringList boxes = prompts.summaries();
        QCOMPARE(commandRun(*kb), commands);
        if (leaves) {
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes.first().startsWith(box), qPrintable(boxes.first()));
            QCOMPARE(get_USB_PID(), 0xFFFF);
            QVERIFY(!myIOHIDDeviceRef);
        } else {
            QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList{box});
            if (operation == "macro")
                QCOMPARE(commandCount(*kb, 0x2A), 2);
            QVERIFY(kb->other());
            QVERIFY(kb->other()->commandLog().isEmpty());
            // Applied once the operation has ended.
            QCOMPARE(myIOHIDDeviceRef, static_cast<HidDeviceRef>(kb->other()));
            QCOMPARE(get_USB_PID(), 0x084D);
        }
    }

    // ---- The firmware-version poll, its ticks driven directly ----

    // Reads until the label has text; a new getVersion empties it and the
    // next tick reads again. The label joins the status bar on the first
    // reading.
    void pollReadsUntilText()
    {
        SimulatedLink link;
        SimulatedKeyboard *kb = link.plug(std::make_unique<SimulatedKeyboard>(W71Pid, "W71"));
        MainWindow window;
        holdPoll(window);
        kb->clearFrameLog();

        pollTick(window);
        QCOMPARE(firmwareLabel(window)->text(), QStringLiteral("KB1.00/RF1.00/RGB1.00"));
        QCOMPARE(firmwareLabel(window)->parentWidget(), window.statusBar());
        pollTick(window);
        QCOMPARE(commandRun(*kb), QStringLiteral("A6"));
        QCOMPARE(commandCount(*kb, 0xA6), 1);

        kb->state()->firmwareVersion = "KB2.00";
        window.getVersion(false);
        QVERIFY(firmwareLabel(window)->text().isEmpty());
        pollTick(window);
        QCOMPARE(firmwareLabel(window)->text(), QStringLiteral("KB2.00"));
        QCOMPARE(commandCount(*kb, 0xA6), 2);
    }

    // The version text is bounded by its 30-byte buffer.
    void pollTextBounded_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << QByteArray("KB1") << "KB1";
        QTest::newRow("30 bytes, no terminator") << QByteArray(30, 'A') << QString(30, QLatin1Char('A'));
        QTest::newRow("longer than the buffer") << QByteArray(29, 'B') + "CDEFG" << QString(29, QLatin1Char('B')) + "C";
        // The keyboard's text as it stands, not rendered.
        QTest::newRow("markup") << QByteArray("<h1>KB1</h1><a href=x>") << "<h1>KB1</h1><a href=x>";
    }
    void pollTextBounded()
    {
        QFETCH(QByteArray, version);
        QFETCH(QString, shown);
        SimulatedLink link;
        SimulatedKeyboard *kb = link.plug(std::make_unique<SimulatedKeyboard>(W71Pid, "W71"));
        kb->state()->firmwareVersion = version;
        MainWindow window;
        holdPoll(window);
        pollTick(window);
        QCOMPARE(firmwareLabel(window)->text(), shown);
        QCOMPARE(firmwareLabel(window)->textFormat(), Qt::PlainText);
    }

    // One timer, carrying the newest showError; a failing read with it shows
    // one box at a time, however many ticks run while it is open.
    void pollErrorBoxes()
    {
        SimulatedLink link;
        MainWindow window;
        holdPoll(window);
        window.getVersion(true);
        window.getVersion(false);
        const QList<QTimer *> timers = window.findChildren<QTimer *>(QStringLiteral("versionPoll"));
        QCOMPARE(timers.size(), 1);
        QVERIFY(timers.first()->isActive());
        QCOMPARE(timers.first()->interval(), 1000);
        timers.first()->stop();

        class TickingResponder : public RecordingResponder
        {
        public:
            MainWindow *window = nullptr;
            Prompts::MessageAnswer answerMessage(const Prompts::MessageRequest &request) override
            {
                // Ticks go on while the box is open.
                pollTick(*window);
                pollTick(*window);
                return RecordingResponder::answerMessage(request);
            }
        } prompts;
        prompts.window = &window;

        pollTick(window);
        QCOMPARE(prompts.messages.size(), 0);

        window.getVersion(true);
        timers.first()->stop();
        pollTick(window);
        QCOMPARE(prompts.summaries(), QStringList{"Error|No keyboard is plugged!"});
        pollTick(window);
        QCOMPARE(prompts.messages.size(), 2);
    }

    // No read while the firmware work pauses the poll or while another
    // thread is in the middle of an exchange.
    void pollPausedOrBusy()
    {
        SimulatedLink link;
        SimulatedKeyboard *kb = link.plug(std::make_unique<SimulatedKeyboard>(W71Pid, "W71"));
        MainWindow window;
        holdPoll(window);
        kb->clearFrameLog();

        window.setVersionPollPaused(true);
        pollTick(window);
        window.setVersionPollPaused(false);
        QCOMPARE(kb->commandLog().size(), 0);

        QSemaphore locked, release;
        std::thread exchange([&] {
            DeviceLinkLock lock;
            locked.release();
            release.acquire();
        });
        locked.acquire();
        pollTick(window);
        release.release();
        exchange.join();
        QCOMPARE(kb->commandLog().size(), 0);
        QVERIFY(firmwareLabel(window)->text().isEmpty());

        pollTick(window);
        QCOMPARE(commandRun(*kb), QStringLiteral("A6"));
    }

    // A keyboard whose read gets no reply (or fails) is read once, not each
    // second: the poll comes back to it when it answers another command or
    // is attached anew.
    void pollLeavesASilentKeyboardAlone_data()
    {
        QTest::addColumn<bool>("readFails");   // the read's get-report fails, rather than no reply
        QTest::addColumn<QString>("then");      // "nothing", "answers", "attached anew"
        QTest::addColumn<int>("laterReads");    // version reads by the ticks after that
        QTest::addColumn<QString>("label");

        QTest::newRow("silent, stays silent") << false << "nothing" << 0 << "";
        QTest::newRow("silent, then answers another command") << false << "answers" << 1 << "KB7";
        QTest::newRow("silent, then attached anew") << false << "attached anew" << 1 << "KB7";
        QTest::newRow("read fails, nothing else") << true << "nothing" << 0 << "";
        QTest::newRow("read fails, then answers another command") << true << "answers" << 1 << "KB7";
    }
    void pollLeavesASilentKeyboardAlone()
    {
        QFETCH(bool, readFails);
        QFETCH(QString, then);
        QFETCH(int, laterReads);
        QFETCH(QString, label);

        SimulatedLink link;
        auto answering = std::make_shared<bool>(readFails);
        const auto makeKeyboard = [answering] {
            auto device = std::make_unique<SimulatedDevice>(LinkConfig::FamilyVendorId, uint16_t(W71Pid),
                                                            QByteArray("W71"));
            device->setCommandHandler(
                [answering](uint8_t command, const QByteArray &) -> std::optional<SimulatedDevice::Reply> {
                    if (!*answering)
                        return std::nullopt;
                    if (command == 0xA6)
                        return SimulatedDevice::Reply{0, QByteArrayLiteral("KB7")};
                    return SimulatedDevice::Reply{};
                });
            return device;
        };
        SimulatedDevice *kb = link.plug(makeKeyboard());
        RecordingResponder prompts;
        MainWindow window;
        holdPoll(window);
        kb->clearFrameLog();
        if (readFails)
            kb->failGetReport(-5);

        for (int tick = 0; tick < 5; ++tick)
            pollTick(window);
        QCOMPARE(commandCount(*kb, 0xA6), 1);
        QVERIFY(firmwareLabel(window)->text().isEmpty());

        SimulatedDevice *reader = kb;
        *answering = true;
        if (then == QLatin1String("nothing")) {
            *answering = false;
        } else if (then == QLatin1String("answers")) {
            char info[KeyboardInfoCapacity] = {};
            QCOMPARE(Vell_GetKeyboardInfo(info), 0);
        } else {
            link.unplug(kb);
            reader = link.plug(makeKeyboard());
        }
        reader->clearFrameLog();
        for (int tick = 0; tick < 3; ++tick)
            pollTick(window);
        QCOMPARE(commandCount(*reader, 0xA6), laterReads);
        QCOMPARE(firmwareLabel(window)->text(), label);
        QVERIFY(prompts.messages.size() <= 1);   // the read-back's, if any; the poll shows none
    }

    // While "Download All" writes, the window paints on but drops user
    // input (a page switch, a second download) and does not close; the
    // download runs once and ends with its one box.
    void downloadTakesNoInput()
    {
        g_mode = VidPid::W71;
        SimulatedLink link;
        SimulatedKeyboard *kb = link.plug(std::make_unique<SimulatedKeyboard>(uint16_t(W71Pid), "W71"));
        RecordingResponder prompts;
        MainWindow window;
        window.show();
        holdPoll(window);
        activate(window, QStringLiteral("tbCoding"));
        for (QList<LedCode> &list : MainWindow::sg_keyboard->codingLists)
            list.clear();
        MainWindow::sg_keyboard->codingLists[5] = {LedCode()};
        prompts.clear();
        kb->clearFrameLog();

        bool duringDownload = false;
        bool openAfterClose = false;
        QMetaObject::invokeMethod(
            &window,
            [&] {
                duringDownload = isDeviceLinkBusy();
                QTest::mouseClick(child<QToolButton>(window, "tbMacro"), Qt::LeftButton);
                QTest::mouseClick(child<QToolButton>(window, "tbDownload"), Qt::LeftButton);
                window.close();
                openAfterClose = window.isVisible();
            },
            Qt::QueuedConnection);
        activate(window, QStringLiteral("tbDownload"));

        QVERIFY(duringDownload);
        QVERIFY(openAfterClose);
        QCOMPARE(MainWindow::sg_selectedMode, 3);
        QCOMPARE(prompts.summaries(), QStringList{"Download|Update Successfully"});
        QCOMPARE(commandCount(*kb, 0x44), 1);
        QVERIFY(kb->state()->scripts[5].complete);

        // Afterwards the window takes input and closes again.
        QTest::mouseClick(child<QToolButton>(window, "tbMacro"), Qt::LeftButton);
        QCOMPARE(MainWindow::sg_selectedMode, 1);
        QVERIFY(window.close());
    }

    void destructorLeavesNoRegistry()
    {
        g_mode = VidPid::W71;
        SimulatedLink link;
        {
            MainWindow window;
            QVERIFY(MainWindow::sg_keyboard);
            QCOMPARE(FormKeyboard96::m_backlitList.size(), 99);
        }
        QVERIFY(!MainWindow::sg_keyboard);
        QVERIFY(FormKeyboard96::m_backlitList.isEmpty());
    }

    // The members the download dispatch and the menu call, on the window's
    // own key registry.
    void downloadsAndReadBack()
    {
        SimulatedLink link;
        SimulatedKeyboard *kb = link.plug(std::make_unique<SimulatedKeyboard>(0x0966, "W71"));
        g_pid = 0x0966;
        MainWindow window;
        Keyboard &keyboard = *MainWindow::sg_keyboard;
        SingleKey key;
        key.isMacroKey = true;
        key.macroIndex = 1;
        key.name = QStringLiteral("Q");
        key.mode = Constants::MODE_MULTIMEDIA;
        key.setModeValue(Constants::MODE_MULTIMEDIA, 5);
        keyboard.keys << &key;
        keyboard.backlitLists[2] = {LedCode()};
        keyboard.codingLists[4] = {LedCode()};
        RecordingResponder prompts;

        window.updateMacro();
        QCOMPARE(kb->state()->macroSlot(1).left(2), QByteArray::fromHex("C4FF"));
        key.mode = Constants::MODE_DEFAULT;
        window.onRetrieveKeyboard();
        QCOMPARE(int(key.mode), int(Constants::MODE_MULTIMEDIA));
        window.onRetrieveKeyboard(true);
        window.updateLed();
        QVERIFY(kb->state()->scripts[2].complete);
        window.updateCoding();
        QVERIFY(kb->state()->scripts[4].complete);
        QCOMPARE(prompts.summaries(),
                 (QStringList{"Macro Update|Update Successfully", "Retrieve Keyboard|Retrieve keyboard success",
                              "Backlit Update|Update successfully", "Download|Update Successfully"}));
        keyboard.keys.clear();
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
