// What the main window has so far: its frame, the hidden language combo, the
// application style sheet, the keyboard view, and the downloads and macro
// read-back it runs.
#include "app/globals.h"
#include "app/mainwindow.h"
#include "model/keyboard.h"
#include "platform/simulateddevices.h"

#include "common/recordingresponder.h"
#include "common/simulatedlink.h"

#include <QApplication>
#include <QComboBox>
#include <QStackedWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        curPath = m_home.path();
        curLang = QStringLiteral("EN");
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

    // The keyboard view of the chosen model sits in the stack and has
    // filled the key registry; other models have none yet.
    void keyboardView_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("viewClass");
        QTest::addColumn<int>("keys");
        QTest::newRow("W71") << "W71" << "FormKeyboard96" << 99;
        QTest::newRow("W71A") << "W71A" << "FormKeyboard96" << 99;
        QTest::newRow("T325") << "T325" << "" << 0;
    }
    void keyboardView()
    {
        QFETCH(QString, model);
        QFETCH(QString, viewClass);
        QFETCH(int, keys);
        g_mode = model;
        MainWindow window;
        auto *stack = window.findChild<QStackedWidget *>(QStringLiteral("stwKeyboard"));
        QVERIFY(stack);
        QCOMPARE(stack->geometry(), QRect(50, 315, 1110, 422));
        QCOMPARE(stack->currentWidget() ? QString::fromLatin1(stack->currentWidget()->metaObject()->className())
                                        : QString(),
                 viewClass);
        QCOMPARE(MainWindow::sg_keyboard->keys.size(), keys);
        for (SingleKey *key : MainWindow::sg_keyboard->keys)
            QCOMPARE(key->button->window(), &window);
        g_mode.clear();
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
