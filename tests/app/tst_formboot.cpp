// The start window: the model list, the preselection of the attached model,
// and the outcomes of Open and KeyboardInfo, answered through the prompt seam.
#include "app/devicesetup.h"
#include "app/formboot.h"
#include "app/mainwindow.h"
#include "model/vidpid.h"
#include "support/globals.h"

#include "common/recordingresponder.h"
#include "simulatedkeyboards.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {
// Item data of the model list's placeholder entry. The tests also give g_pid this value before
// building the window when no keyboard is meant to be attached.
constexpr int NoKeyboard = 0xFFFF;

// Finds the main windows among the top-level widgets. Open creates the main window without a
// parent, so it shows up here; cleanup deletes whatever this returns.
QList<MainWindow *> mainWindows()
{
    QList<MainWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<MainWindow *>(widget))
            windows.append(window);
    }
    return windows;
}

// Runs `action` inside the application's event loop. True when the action
// asked the application to quit.
bool asksToQuit(const std::function<void()> &action)
{
    bool asked = false;
    // Queued on the application so it runs only once the exec call below has started the
    // application's loop.
    QTimer::singleShot(0, qApp, [&] {
        // A quit ends every running event loop, this probe included.
        QEventLoop probe;
        // The action runs inside the nested probe loop, so timers such as ModalWatch's keep firing
        // while it runs.
        QTimer::singleShot(0, &probe, [&] {
            action();
            // After a quit, the probe is already exiting with code 0. Otherwise exit code 1
            // records that no quit was asked.
            if (probe.isRunning())
                probe.exit(1);
        });
        asked = probe.exec() == 0;
        // Ends the outer exec started below, whether or not the action quit.
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();   // also clears the quit request when it returns
    return asked;
}

// Closes every modal window that comes up while it lives, so that a test
// fails instead of blocking on a window, and records the class of each.
class ModalWatch : public QObject
{
public:
    ModalWatch()
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalWatch::sweep);
        // Polls every 10 ms. A modal window's own loop keeps processing timers, so the sweep still
        // runs while that window blocks the code that opened it.
        m_timer.start(10);
    }

    QStringList seen;   // class names of the modal windows closed, in order
    // Looks at each modal window before it is closed.
    std::function<void(QWidget *)> inspect;

private:
    void sweep()
    {
        // Null when no modal window is up. Each tick closes at most one window, the one that is
        // currently active.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen << QString::fromLatin1(modal->metaObject()->className());
        if (inspect)
            inspect(modal);
        // A dialog is rejected so its exec returns normally; any other modal widget is just
        // closed.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_timer;
};

// None plugs nothing. Answering plugs a keyboard that replies. Silent leaves the version query
// 0xA6 unanswered. Refusing answers it with a failing status.
enum class Attached { None, Answering, Silent, Refusing };
// Which custom button the responder answers with: Proceed is index 0, Quit is index 1, and None
// queues no answer.
enum class Reply { None, Proceed, Quit };
} // namespace

// Lets QFETCH read the two enums from the data rows.
Q_DECLARE_METATYPE(Attached)
Q_DECLARE_METATYPE(Reply)

class TestFormBoot : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Every prompt goes through the seam; a window that bypasses it is
    // closed and fails the case.
    std::unique_ptr<ModalWatch> m_modals;

    // Looks up the form's children by object name. A renamed child makes these return null.
    struct Window
    {
        FormBoot form;
        QComboBox *models() { return form.findChild<QComboBox *>(QStringLiteral("cmbModel")); }
        QPushButton *open() { return form.findChild<QPushButton *>(QStringLiteral("btnOk")); }
        QPushButton *info() { return form.findChild<QPushButton *>(QStringLiteral("btnKeyboardInfo")); }
    };

private slots:
    // Points curPath at the temporary directory for the whole run and fixes the language to EN,
    // which the English texts compared below rely on.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        curPath = m_home.path();
        curLang = QStringLiteral("EN");
    }

    void init()
    {
        // A fresh watch for each case, so its list of closed windows starts empty.
        m_modals = std::make_unique<ModalWatch>();
    }

    void cleanup()
    {
        // The list is copied before the watch, and with it the timer, is destroyed. An empty list
        // means every prompt went through the responder. Main windows and globals are then reset
        // so the next case starts with no keyboard state.
        const QStringList modals = m_modals->seen;
        m_modals.reset();
        QCOMPARE(modals, QStringList());
        qDeleteAll(mainWindows());
        g_pid = -1;
        g_mode.clear();
    }

    void modelListFollowsModelTable()
    {
        Window window;
        QComboBox *models = window.models();
        // 25 is the placeholder plus the 24 model names listed below.
        QCOMPARE(models->count(), 25);
        QCOMPARE(models->itemText(0), QStringLiteral("Select a keyboard"));
        QCOMPARE(models->itemData(0).toInt(), NoKeyboard);

        QStringList names;
        for (int i = 1; i < models->count(); ++i) {
            names << models->itemText(i);
            // The default -1 makes a name that is missing from VidPid::KeyboardMode fail the
            // comparison.
            QCOMPARE(models->itemData(i).toInt(), VidPid::KeyboardMode.value(models->itemText(i), -1));
        }
        // Ordered by UTF-16 code unit: upper case before lower case.
        QCOMPARE(names,
                 QStringList({"GN374u", "GN59Y", "GN59u", "GN71Y", "K42", "K71", "PRX365N", "Q31", "Q325/Q325A",
                              "Q53A", "QZISP", "T325", "T325A", "T325A Emoji", "T325A Emoji Pro", "T325A RGB",
                              "T325U", "T35", "T71", "T71A", "V325", "V35", "V71", "W71"}));
        // The first and last names, GN374u and W71, are also checked against their IDs written
        // out.
        QCOMPARE(models->itemData(1).toInt(), 0x103B);
        QCOMPARE(models->itemData(24).toInt(), 0x0966);
    }

    void windowAsBuilt()
    {
        Window window;
        QCOMPARE(window.form.windowTitle(), QStringLiteral("Orvane"));
        // Equal minimum and maximum sizes fix the window's size.
        QCOMPARE(window.form.minimumSize(), QSize(1210, 760));
        QCOMPARE(window.form.maximumSize(), QSize(1210, 760));
        QCOMPARE(window.form.styleSheet(),
                 QStringLiteral("*{}QFrame{border:sold 10px rgba(0,0,0);background-image:url(:/images/welcome_zh.png);}"));
        QCOMPARE(window.open()->text(), QStringLiteral("Open"));
        QCOMPARE(window.info()->text(), QStringLiteral("KeyboardInfo"));
        QCOMPARE(window.models()->geometry(), QRect(121, 21, 161, 31));
    }

    void preselectsAttachedModel_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("current");

        QTest::newRow("W71") << "W71" << "W71";
        QTest::newRow("shared ID, own name") << "T325A Emoji Pro" << "T325A Emoji Pro";
        // Only an item's exact text is preselected: a model of a combined
        // item is chosen by the user.
        QTest::newRow("Q325 of the combined item") << "Q325" << "Select a keyboard";
        QTest::newRow("Q325A of the combined item") << "Q325A" << "Select a keyboard";
        QTest::newRow("combined item's own text") << "Q325/Q325A" << "Q325/Q325A";
        QTest::newRow("case differs") << "w71" << "Select a keyboard";
        QTest::newRow("unknown product") << "Gaming Keyboard" << "Select a keyboard";
        QTest::newRow("part of a name") << "T325A Emoji P" << "Select a keyboard";
        QTest::newRow("no keyboard") << "" << "Select a keyboard";
    }
    void preselectsAttachedModel()
    {
        QFETCH(QString, mode);
        QFETCH(QString, current);
        // Set before the window is built, since the preselection is checked straight after
        // construction.
        g_mode = mode;
        Window window;
        QCOMPARE(window.models()->currentText(), current);
    }

    // Open: the keyboard is probed with the firmware-version query, the
    // chosen model checked and recorded, and the main window opened.
    void openOutcomes_data()
    {
        QTest::addColumn<Attached>("attached");
        QTest::addColumn<int>("attachedPid");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("choice");      // item text to choose; "" keeps the preselection
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QStringList>("prompts"); // "title|text" of the boxes shown
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("mode");

        // The no-keyboard question has an empty title, hence the leading separator.
        const QString noKeyboard = QStringLiteral("|No keyboard is plugged!");
        const QString selectModel = QStringLiteral("Error|Select a keyboard model!");

        // With nothing attached, Open first asks the question. Proceed then meets the
        // placeholder's error, so no main window opens and no model is recorded.
        QTest::newRow("no keyboard, placeholder, proceed")
            << Attached::None << 0 << "" << "" << Reply::Proceed << QStringList{noKeyboard, selectModel} << false
            << NoKeyboard << "";
        QTest::newRow("no keyboard, model chosen, proceed")
            << Attached::None << 0 << "" << "T71" << Reply::Proceed << QStringList{noKeyboard} << true << 0x0965
            << "T71";
        // Quit on the question asks the application to quit, and no model is recorded even though
        // one was chosen.
        QTest::newRow("no keyboard, model chosen, quit")
            << Attached::None << 0 << "" << "T71" << Reply::Quit << QStringList{noKeyboard} << false << NoKeyboard
            << "";
        QTest::newRow("attached, preselected")
            << Attached::Answering << 0x0966 << "W71" << "" << Reply::None << QStringList{} << true << 0x0966
            << "W71";
        QTest::newRow("attached, other model of the same ID keeps the attached name")
            << Attached::Answering << 0x0966 << "W71" << "GN71Y" << Reply::None << QStringList{} << true << 0x0966
            << "W71";
        // The main window's macro read-back then finds another model attached.
        QTest::newRow("attached, model of another ID replaces both")
            << Attached::Answering << 0x0966 << "W71" << "T325" << Reply::None
            << QStringList{"Error|Keyboard model number does not match!"} << true << 0x9085 << "T325";
        QTest::newRow("attached, placeholder")
            << Attached::Answering << 0x0966 << "W71" << "Select a keyboard" << Reply::None
            << QStringList{selectModel} << false << 0x0966 << "W71";
        // A keyboard whose version query goes unanswered or is refused is treated as absent. The
        // question appears, and Proceed still opens with the attached ID and name.
        QTest::newRow("attached but silent, proceed")
            << Attached::Silent << 0x0966 << "W71" << "" << Reply::Proceed << QStringList{noKeyboard} << true
            << 0x0966 << "W71";
        QTest::newRow("attached, version query refused, proceed")
            << Attached::Refusing << 0x0966 << "W71" << "" << Reply::Proceed << QStringList{noKeyboard} << true
            << 0x0966 << "W71";
        QTest::newRow("attached but silent, quit")
            << Attached::Silent << 0x0966 << "W71" << "" << Reply::Quit << QStringList{noKeyboard} << false << 0x0966
            << "W71";
        // The attached product string names the model only when the model
        // table knows it.
        QTest::newRow("product string not a model name")
            << Attached::Answering << 0x0966 << "2.4G Wireless Keyboard" << "W71" << Reply::None << QStringList{}
            << true << 0x0966 << "W71";
        QTest::newRow("Q325 not preselected")
            << Attached::Answering << 0x9086 << "Q325" << "" << Reply::None << QStringList{selectModel} << false
            << 0x9086 << "Q325";
        QTest::newRow("Q325 under the combined item is kept")
            << Attached::Answering << 0x9086 << "Q325" << "Q325/Q325A" << Reply::None << QStringList{} << true
            << 0x9086 << "Q325";
        QTest::newRow("Q325A under the combined item is kept")
            << Attached::Answering << 0x9086 << "Q325A" << "Q325/Q325A" << Reply::None << QStringList{} << true
            << 0x9086 << "Q325A";
        // Names the dispatch has a view for, though the model list has no
        // item of their own, are kept under an item of the same ID.
        QTest::newRow("Q53J under Q53A is kept")
            << Attached::Answering << 0x8873 << "Q53J" << "Q53A" << Reply::None << QStringList{} << true
            << 0x8873 << "Q53J";
        QTest::newRow("W71A under W71 is kept")
            << Attached::Answering << 0x0966 << "W71A" << "W71" << Reply::None << QStringList{} << true
            << 0x0966 << "W71A";
        // The product string T325u is not an exact model name (T325U is), so the chosen item's
        // text is recorded instead.
        QTest::newRow("T325u is no model name")
            << Attached::Answering << 0x9089 << "T325u" << "T325U" << Reply::None << QStringList{} << true
            << 0x9089 << "T325U";
    }
    void openOutcomes()
    {
        QFETCH(Attached, attached);
        QFETCH(int, attachedPid);
        QFETCH(QString, product);
        QFETCH(QString, choice);
        QFETCH(Reply, reply);
        QFETCH(QStringList, prompts);
        QFETCH(bool, opens);
        QFETCH(int, pid);
        QFETCH(QString, mode);

        SimulatedKeyboards link;
        SimulatedKeyboard *keyboard = nullptr;
        if (attached != Attached::None)
            keyboard = link.plug(uint16_t(attachedPid), product.toUtf8());
        // As start-up leaves them.
        g_pid = get_USB_PID();
        g_mode = QString::fromUtf8(get_USB_Model());

        Window window;
        window.form.show();
        // An empty choice keeps whatever the window preselected.
        if (!choice.isEmpty())
            window.models()->setCurrentText(choice);
        if (attached == Attached::Silent)
            keyboard->failCommand(0xA6, SimulatedFamilyDevice::CommandFault::NoReply);
        else if (attached == Attached::Refusing)
            keyboard->failCommand(0xA6, SimulatedFamilyDevice::CommandFault::Status, 0x01);

        // Answers are queued in order. Rows with Reply::None queue none, because they expect no
        // question.
        RecordingResponder responder;
        if (reply == Reply::Proceed)
            responder.queueCustomAnswer(0);
        else if (reply == Reply::Quit)
            responder.queueCustomAnswer(1);

        // The click runs inside asksToQuit so that a quit caused by the Quit answer is caught and
        // cleared rather than taking effect later.
        const bool quit = asksToQuit([&] { window.open()->click(); });

        // One "title|text" entry for each box, in the order shown.
        QCOMPARE(responder.summaries(), prompts);
        QCOMPARE(quit, reply == Reply::Quit);
        QCOMPARE(g_pid, pid);
        QCOMPARE(g_mode, mode);
        const QList<MainWindow *> windows = mainWindows();
        QCOMPARE(windows.size(), opens ? 1 : 0);
        if (opens) {
            QVERIFY(windows.first()->isVisible());
            // The main window has no parent, so it outlives the form that opened it.
            QVERIFY(!windows.first()->parent());
        }
        // The form is hidden exactly when the main window opened.
        QCOMPARE(window.form.isVisible(), !opens);
        if (keyboard) {
            // Open probes the keyboard with the firmware-version query only;
            // all that follows is the main window: its macro read-back and
            // the version poll, which may already have ticked.
            const auto commands = keyboard->commandLog();
            QVERIFY(!commands.isEmpty());
            QCOMPARE(commands.first().command(), uint8_t(0xA6));
            for (int i = 1; i < commands.size(); ++i)
                QVERIFY(commands.at(i).command() == 0x2B || commands.at(i).command() == 0xA6);
        }
    }

    // Open with no keyboard asks a question that has no standard buttons, only Proceed and Quit
    // with Yes and No roles. Answer 1 picks Quit.
    void noKeyboardQuestionAsShown()
    {
        SimulatedKeyboards link;
        g_pid = NoKeyboard;
        Window window;
        RecordingResponder responder;
        responder.queueCustomAnswer(1);
        QVERIFY(asksToQuit([&] { window.open()->click(); }));

        QCOMPARE(responder.messages.size(), 1);
        const Prompts::MessageRequest &box = responder.messages.first();
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.title, QString());
        QCOMPARE(box.text, QStringLiteral("No keyboard is plugged!"));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::NoButton));
        QCOMPARE(box.customButtons, QStringList({"Proceed", "Quit"}));
        QCOMPARE(box.customRoles, QList<QMessageBox::ButtonRole>({QMessageBox::YesRole, QMessageBox::NoRole}));
    }

    // A keyboard that is there but cannot be opened is reported as such,
    // once, with the rule to install; then the usual text again.
    void inaccessibleKeyboardIsToldOnce()
    {
        SimulatedKeyboards link;
        g_pid = NoKeyboard;
        Window window;
        // Reported before the first Open: W71's ID failing with EACCES on one node. Box 0 must
        // carry the node, the reason and the udev steps.
        emit link.backend()->deviceInaccessible(QStringLiteral("/dev/hidraw3"), QStringLiteral("Permission denied"),
                                                EACCES, 0x0966);
        RecordingResponder responder;
        responder.queueCustomAnswer(0);   // Proceed
        responder.queueCustomAnswer(0);
        window.models()->setCurrentIndex(0);   // the placeholder: Open stays in the window
        // Both clicks run outside asksToQuit, because Proceed is answered each time and nothing
        // quits.
        window.open()->click();
        window.open()->click();

        QCOMPARE(responder.messages.size(), 4);   // each Open: the device box, then the placeholder error
        const QString told = responder.messages.at(0).text;
        QVERIFY2(told.contains(QStringLiteral("/dev/hidraw3: Permission denied")), qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("sudo cp build/70-orvane.rules /etc/udev/rules.d/")));
        QVERIFY(told.contains(QStringLiteral("sudo udevadm control --reload && sudo udevadm trigger")));
        QCOMPARE(responder.messages.at(0).customButtons, QStringList({"Proceed", "Quit"}));
        // The second Open shows only the plain text, so the report was used up by the first.
        QCOMPARE(responder.messages.at(2).text, QStringLiteral("No keyboard is plugged!"));
    }

    // The text for nodes that could not be opened, by errno and device: the
    // udev advice only for a refused permission, the system's reason for
    // anything else, each node named once however often it failed, and each
    // device named as what it is (a receiver or loader alone: no keyboard).
    void openFailureTexts_data()
    {
        QTest::addColumn<QList<int>>("errors");      // errno per failure, in order
        QTest::addColumn<QStringList>("nodes");      // the node of each failure
        QTest::addColumn<QList<int>>("products");    // the product ID of each failure
        QTest::addColumn<QStringList>("named");      // parts the text holds, once each
        QTest::addColumn<bool>("udevAdvice");
        QTest::addColumn<QStringList>("absent");     // parts the text must not hold
        QTest::addColumn<bool>("usualFirst");        // "usual" leads the text

        // The reasons come from strerror, just as the emitted failures do, so the rows hold the C
        // library's own wording whatever the locale.
        const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
        const QString notPermitted = QString::fromLocal8Bit(std::strerror(EPERM));
        const QString busy = QString::fromLocal8Bit(std::strerror(EBUSY));
        const QString noDevice = QString::fromLocal8Bit(std::strerror(ENODEV));
        const int w71 = 0x0966;
        const int receiver = 0x0012;
        const int loader = 0x0001;
        const QString keyboardText = QStringLiteral("A keyboard is plugged in");
        const QString receiverText = QStringLiteral("A receiver is plugged in");
        const QString loaderText = QStringLiteral("A firmware loader (a keyboard or receiver in update mode) is plugged in");
        QTest::newRow("EACCES") << QList<int>{EACCES} << QStringList{"/dev/hidraw3"} << QList<int>{w71}
                                << QStringList{keyboardText, "/dev/hidraw3: " + denied} << true
                                << QStringList{receiverText, "usual"} << false;
        QTest::newRow("EPERM") << QList<int>{EPERM} << QStringList{"/dev/hidraw3"} << QList<int>{w71}
                               << QStringList{"/dev/hidraw3: " + notPermitted} << true << QStringList() << false;
        QTest::newRow("EBUSY") << QList<int>{EBUSY} << QStringList{"/dev/hidraw3"} << QList<int>{w71}
                               << QStringList{"could not open it (/dev/hidraw3: " + busy + ")"} << false
                               << QStringList{"may not open it"} << false;
        QTest::newRow("ENODEV") << QList<int>{ENODEV} << QStringList{"/dev/hidraw5"} << QList<int>{w71}
                                << QStringList{"/dev/hidraw5: " + noDevice} << false << QStringList() << false;
        QTest::newRow("two denied, one of them twice")
            << QList<int>{EACCES, EACCES, EACCES} << QStringList{"/dev/hidraw3", "/dev/hidraw4", "/dev/hidraw3"}
            << QList<int>{w71, w71, w71} << QStringList{"(/dev/hidraw3, /dev/hidraw4: " + denied + ")"} << true
            << QStringList() << false;
        // A node that failed for a different reason gets its own bracket. The absent
        // "/dev/hidraw2, " shows the busy node is not merged into the refused list.
        QTest::newRow("denied and busy")
            << QList<int>{EBUSY, EACCES} << QStringList{"/dev/hidraw2", "/dev/hidraw3"} << QList<int>{w71, w71}
            << QStringList{"(/dev/hidraw3: " + denied + ")", "(/dev/hidraw2: " + busy + ")"} << true
            << QStringList{"/dev/hidraw2, "} << false;
        // With only a receiver or a loader failing, the usual text still leads. With a keyboard
        // among the failures it does not appear at all.
        QTest::newRow("receiver busy")
            << QList<int>{EBUSY} << QStringList{"/dev/hidraw4"} << QList<int>{receiver}
            << QStringList{receiverText + ", but Orvane could not open it (/dev/hidraw4: " + busy + ")."} << false
            << QStringList{keyboardText, loaderText} << true;
        QTest::newRow("loader denied")
            << QList<int>{EACCES} << QStringList{"/dev/hidraw6"} << QList<int>{loader}
            << QStringList{loaderText + ", but Orvane may not open it (/dev/hidraw6: " + denied + ")."} << true
            << QStringList{keyboardText, receiverText} << true;
        QTest::newRow("keyboard denied, receiver busy")
            << QList<int>{EBUSY, EACCES} << QStringList{"/dev/hidraw4", "/dev/hidraw3"} << QList<int>{receiver, w71}
            << QStringList{keyboardText + ", but Orvane may not open it (/dev/hidraw3: " + denied + ").",
                           receiverText + ", but Orvane could not open it (/dev/hidraw4: " + busy + ")."}
            << true << QStringList{"usual", "/dev/hidraw4, "} << false;
    }
    void openFailureTexts()
    {
        QFETCH(QList<int>, errors);
        QFETCH(QStringList, nodes);
        QFETCH(QList<int>, products);
        QFETCH(QStringList, named);
        QFETCH(bool, udevAdvice);
        QFETCH(QStringList, absent);
        QFETCH(bool, usualFirst);
        SimulatedKeyboards link;
        for (int i = 0; i < errors.size(); ++i) {
            emit link.backend()->deviceInaccessible(nodes.at(i), QString::fromLocal8Bit(std::strerror(errors.at(i))),
                                                    errors.at(i), quint16(products.at(i)));
        }
        // The first call follows the failures and reports them. The second call below shows they
        // are told once, after which only the usual text is returned.
        const QString text = DeviceSetup::noKeyboardText(QStringLiteral("usual"));
        for (const QString &part : named)
            QVERIFY2(text.count(part) == 1, qPrintable(text));
        // Each node must appear exactly once, even one that failed twice.
        for (const QString &node : nodes)
            QVERIFY2(text.count(node) == 1, qPrintable(text));
        for (const QString &part : absent)
            QVERIFY2(!text.contains(part), qPrintable(text));
        // The advice appears once when some failure was EACCES or EPERM, and not at all otherwise.
        QCOMPARE(text.count(QStringLiteral("sudo cp build/70-orvane.rules")), udevAdvice ? 1 : 0);
        QCOMPARE(text.startsWith(QStringLiteral("usual\n\n")), usualFirst);
        QCOMPARE(DeviceSetup::noKeyboardText(QStringLiteral("usual")), QStringLiteral("usual"));
    }

    // With a keyboard attached, Open with the placeholder shows only the Critical error, not the
    // no-keyboard question. Choosing W71 afterwards opens the main window with no further box.
    void placeholderErrorAsShown()
    {
        SimulatedKeyboards link;
        link.plug(0x0966, "W71");
        g_pid = 0x0966;
        Window window;
        window.models()->setCurrentIndex(0);
        RecordingResponder responder;
        window.open()->click();

        QCOMPARE(responder.messages.size(), 1);
        const Prompts::MessageRequest &box = responder.messages.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.text, QStringLiteral("Select a keyboard model!"));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(box.customButtons.isEmpty());

        // A later Open with a model succeeds.
        window.models()->setCurrentText(QStringLiteral("W71"));
        window.open()->click();
        QCOMPARE(responder.messages.size(), 1);
        QCOMPARE(mainWindows().size(), 1);
    }

    // With nothing plugged, KeyboardInfo shows a Critical error with only OK, not the Proceed and
    // Quit question that Open asks.
    void keyboardInfoWithoutKeyboard()
    {
        SimulatedKeyboards link;
        Window window;
        RecordingResponder responder;
        window.info()->click();

        QCOMPARE(responder.messages.size(), 1);
        const Prompts::MessageRequest &box = responder.messages.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.text, QStringLiteral("No keyboard is plugged!"));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // KeyboardInfo needs only an attached product ID: a keyboard that does
    // not answer still gets its dialog, which runs modally without parent
    // and is gone when it returns.
    void keyboardInfoWithKeyboard_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::newRow("answering") << true;
        QTest::newRow("silent") << false;
    }
    void keyboardInfoWithKeyboard()
    {
        QFETCH(bool, answers);
        SimulatedKeyboards link;
        SimulatedKeyboard *keyboard = link.plug(0x0966, "W71");
        if (!answers) {
            // Both 0xA6 and 0xB6 are made to go unanswered for the silent row.
            for (uint8_t command : {0xA6, 0xB6})
                keyboard->failCommand(command, SimulatedFamilyDevice::CommandFault::NoReply, 0, -1);
        }
        Window window;
        RecordingResponder responder;

        QPointer<QWidget> shown;
        // Starts non-null, so the null comparison below proves that inspect ran and found no
        // parent.
        QWidget *parent = window.info();
        m_modals->inspect = [&](QWidget *modal) {
            shown = modal;
            parent = modal->parentWidget();
        };
        window.info()->click();
        // Copied and cleared so cleanup's check for unexpected windows does not fail on this
        // expected dialog.
        const QStringList modals = m_modals->seen;
        m_modals->seen.clear();

        QVERIFY(responder.messages.isEmpty());
        QCOMPARE(modals, QStringList{QStringLiteral("DialogKeyboardInfo")});
        QCOMPARE(parent, nullptr);
        // The QPointer turns null once the dialog has been deleted.
        QVERIFY(shown.isNull());   // deleted once it returned
    }

    // In Chinese, Open's "Error" title is translated, KeyboardInfo's is not.
    void errorTitlesInChinese()
    {
        QTranslator chinese;
        QVERIFY(chinese.load(QStringLiteral(":/Tessaline_CN.qm")));
        // Installed before the window is built, so the form's texts are translated at
        // construction.
        QCoreApplication::installTranslator(&chinese);

        SimulatedKeyboards link;
        g_pid = NoKeyboard;
        Window window;
        QCOMPARE(window.models()->itemText(0), QStringLiteral("选择键盘"));
        QCOMPARE(window.open()->text(), QStringLiteral("打开"));
        QCOMPARE(window.info()->text(), QStringLiteral("键盘信息"));
        RecordingResponder responder;
        responder.queueCustomAnswer(0);
        window.open()->click();
        window.info()->click();
        // Removed right after the clicks, before any comparison can end the case early, so no
        // later case runs translated.
        QCoreApplication::removeTranslator(&chinese);

        // The question has no title, Open's placeholder error has a translated title, and
        // KeyboardInfo's no-keyboard error keeps the English one.
        QCOMPARE(responder.summaries(),
                 QStringList({"|没有插入键盘！", "错误|选择一个键盘型号！", "Error|没有插入键盘！"}));
        QCOMPARE(responder.messages.first().customButtons, QStringList({"继续", "退出"}));
    }
};

QTEST_MAIN(TestFormBoot)
#include "tst_formboot.moc"
