// The macro recorder page: which key events become which steps (the Linux
// key mapping by position), recording on and off with the keyboard grab,
// the nine inserted keys, deleting a step with its partner, delay rows.
#include "macro/formmacromacro.h"
#include "macro/keymapper.h"
#include "model/constants.h"
#include "model/hidconversion.h"

#include "common/recordingresponder.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Expected names come from the US key-name table rather than literals, so these tests follow that
// table's wording.
QString keyName(int usage)
{
    return HidConversion(Constants::LANG_US).getKeyName(usage);
}

// Steps in a short notation: "A+" press, "A-" release, "d5" a delay of five
// tenths. Names are the key-name table's.
QList<KeyCode> parse(const QString &text)
{
    // Only A, B and C are known here; any other key name maps to usage 0 through QHash::value's
    // default.
    static const QHash<QString, int> usages{{"A", 0x04}, {"B", 0x05}, {"C", 0x06}};
    QList<KeyCode> out;
    for (const QString &token : text.split(' ', Qt::SkipEmptyParts)) {
        KeyCode step;
        // A delay token keeps its tenths in hidCode. Integer division makes the name of "d5" read
        // "0 sec", yet the tests expect the row "0.5 sec", so delay rows do not depend on this
        // name.
        if (token.startsWith('d')) {
            step.type = KeyCode::Delay;
            step.hidCode = token.mid(1).toInt();
            step.name = QStringLiteral("%1 sec").arg(step.hidCode / 10);
        } else {
            // Any key token that does not end in '+' counts as a release. left(size - 1) strips
            // the sign, so "A-" looks up "A" and gets usage 0x04.
            step.type = token.endsWith('+') ? KeyCode::Press : KeyCode::Release;
            step.hidCode = usages.value(token.left(token.size() - 1));
            step.name = keyName(step.hidCode);
        }
        out << step;
    }
    return out;
}

// Inverse of parse: delays are written from hidCode and keys from name. Comparing two notations
// therefore checks type, order, key name and delay length, but not a key's usage.
QString notation(const QList<KeyCode> &steps)
{
    QStringList out;
    for (const KeyCode &s : steps) {
        if (s.type == KeyCode::Delay)
            out << QStringLiteral("d%1").arg(s.hidCode);
        else
            out << s.name + (s.type == KeyCode::Press ? "+" : "-");
    }
    return out.join(' ');
}

// Reads the visible texts of the page's step list in order, one per row.
QStringList rows(FormMacroMacro &page)
{
    QStringList out;
    auto *list = page.findChild<QListWidget *>(QStringLiteral("lwMacro"));
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QToolButton *recordButton(FormMacroMacro &page)
{
    return page.findChild<QToolButton *>(QStringLiteral("tbRecord"));
}

// The event carries the given native scan code, with native virtual key and native modifiers set
// to 0. sendEvent delivers it straight to the widget, so no real keyboard input or focus is
// needed.
void sendKey(QWidget *to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode)
{
    QKeyEvent event(type, key, modifiers, scanCode, 0, 0);
    QCoreApplication::sendEvent(to, &event);
}

} // namespace

// Drives FormMacroMacro only through its child widgets (found by object name) and its public
// calls, and checks keyCodeList, the list rows, haveData and recordStatus.
class TestMacroRecorder : public QObject
{
    Q_OBJECT

private slots:
    // A key press while recording becomes one step with the usage of the
    // key's position; keys without a usage are not recorded.
    void mapping_data()
    {
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("usage");   // 0: nothing recorded
        QTest::addColumn<QString>("name");

        // X keycodes (evdev + 8); the Qt key is what a layout might make of
        // the key and must not matter.
        QTest::newRow("38 A") << 38u << int(Qt::Key_Q) << 0 << 0x04 << "A";
        // X keycode 50 minus 8 gives evdev 42, and the expected usage is left shift, 0xE1.
        QTest::newRow("50 left shift") << 50u << int(Qt::Key_Shift) << 0 << 0xE1 << keyName(0xE1);
        QTest::newRow("108 right alt") << 108u << int(Qt::Key_AltGr) << 0 << 0xE6 << keyName(0xE6);
        QTest::newRow("87 keypad 1") << 87u << int(Qt::Key_End) << int(Qt::KeypadModifier) << 0x59
                                     << "Number Pad 1";
        QTest::newRow("107 print") << 107u << int(Qt::Key_Print) << 0 << 0x46 << "Print Screen";
        QTest::newRow("51 backslash") << 51u << int(Qt::Key_NumberSign) << 0 << 0x31 << keyName(0x31);
        QTest::newRow("133 left meta") << 133u << int(Qt::Key_Meta) << 0 << 0xE3 << keyName(0xE3);
        // This position has no usage in the mapper, so neither a step nor a name is expected.
        QTest::newRow("94 ISO key") << 94u << int(Qt::Key_Less) << 0 << 0 << "";
        // Keycode 8 is evdev 0, which maps to nothing. Because a scan code is present, the Qt key
        // A is not used as a fallback; compare row "0 A", which does record A.
        QTest::newRow("8 below evdev") << 8u << int(Qt::Key_A) << 0 << 0 << "";
        // No scan code: the Qt key decides.
        QTest::newRow("0 A") << 0u << int(Qt::Key_A) << 0 << 0x04 << "A";
        QTest::newRow("0 digit 1") << 0u << int(Qt::Key_1) << 0 << 0x1E << keyName(0x1E);
        // Without a scan code, only the keypad modifier separates Number Pad 1 (0x59) from the
        // digit 1 of the row above (0x1E).
        QTest::newRow("0 keypad 1") << 0u << int(Qt::Key_1) << int(Qt::KeypadModifier) << 0x59 << "Number Pad 1";
        QTest::newRow("0 keypad enter") << 0u << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0x58
                                        << keyName(0x58);
        QTest::newRow("0 shift") << 0u << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << 0xE1 << keyName(0xE1);
        QTest::newRow("0 control") << 0u << int(Qt::Key_Control) << 0 << 0xE0 << keyName(0xE0);
        QTest::newRow("0 F12") << 0u << int(Qt::Key_F12) << 0 << 0x45 << keyName(0x45);
        // A Qt key with no usage and no scan code leaves the recording empty.
        QTest::newRow("0 unknown") << 0u << int(Qt::Key_LaunchMail) << 0 << 0 << "";
    }
    void mapping()
    {
        QFETCH(quint32, scanCode);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, usage);
        QFETCH(QString, name);

        FormMacroMacro page;
        // The first click starts recording and the second stops it; the key events are sent in
        // between.
        recordButton(page)->click();
        sendKey(&page, QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), scanCode);
        sendKey(&page, QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), scanCode);
        recordButton(page)->click();

        const QList<KeyCode> steps = page.keyCodeList();
        // An unmapped key must leave no half-recorded step behind, and the page must not report
        // data.
        if (usage == 0) {
            QVERIFY(steps.isEmpty());
            QVERIFY(!page.haveData());
            return;
        }
        // One press and one release give exactly two steps, press first.
        QCOMPARE(steps.size(), 2);
        QCOMPARE(int(steps.at(0).type), int(KeyCode::Press));
        QCOMPARE(int(steps.at(1).type), int(KeyCode::Release));
        for (const KeyCode &s : steps) {
            QCOMPARE(s.hidCode, usage);
            QCOMPARE(s.name, name);
            QVERIFY(!s.name.isEmpty());
        }
        // Each step shows as one row holding only the key name, with no press or release mark.
        QCOMPARE(rows(page), (QStringList{name, name}));
    }

    // Every usage the mapper gives is one the key-code conversion knows.
    void mapperStaysInTheConversionsUsages()
    {
        const HidConversion conversion(Constants::LANG_US);
        // The values of m_keyMap are the usages the conversion can name.
        const QList<int> known = conversion.m_keyMap.values();
        // Every evdev code 0 to 255 is tried. Codes that map to 0 are skipped, and a failure
        // reports the evdev code.
        for (int code = 0; code < 256; ++code) {
            const int usage = KeyMapper::usageFromEvdev(code);
            if (usage != 0)
                QVERIFY2(known.contains(usage), qPrintable(QString::number(code)));
        }
    }

    // Focus navigation would take Tab and Shift+Tab before the page sees
    // them; while recording they are keys like any other, and afterwards
    // Tab moves the focus again.
    void tabIsRecordedWhileRecording()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The line edit gives Tab somewhere to move the focus, so a Tab lost to focus navigation
        // would show up as a missing step.
        auto *before = new QLineEdit;
        auto *page = new FormMacroMacro;
        layout->addWidget(before);
        layout->addWidget(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        recordButton(*page)->click();
        // Tab, Shift+Backtab and Tab with a scan code are three separate presses. All of them must
        // land as usage 0x2B, whether they go through the Qt-key path or the scan-code path.
        sendKey(page, QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, 0);
        sendKey(page, QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier, 0);
        sendKey(page, QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, 23);   // X keycode of Tab
        QCOMPARE(page->keyCodeList().size(), 3);
        for (const KeyCode &s : page->keyCodeList())
            QCOMPARE(s.hidCode, 0x2B);

        // Shortcuts of the window must not take keys while recording.
        QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
        // The event starts ignored, so finding it accepted afterwards shows the page itself
        // claimed it while recording.
        shortcut.ignore();
        QCoreApplication::sendEvent(page, &shortcut);
        QVERIFY(shortcut.isAccepted());

        // After Stop, the Tab press is not recorded and the count stays at 3.
        recordButton(*page)->click();
        sendKey(page, QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, 0);
        QCOMPARE(page->keyCodeList().size(), 3);
    }

    void idleRecordsNothing()
    {
        FormMacroMacro page;
        // Without a click on Record, key events change nothing.
        sendKey(&page, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38);
        sendKey(&page, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38);
        QVERIFY(page.keyCodeList().isEmpty());
        QVERIFY(!page.haveData());
        QVERIFY(!page.recordStatus());
    }

    // Record takes the keyboard and marks itself; Stop and the page's end
    // give the keyboard back.
    void recordingStates()
    {
        // The page is created with no parent, so the delete at the end can show that destroying a
        // recording page gives the keyboard grab back.
        auto *page = new FormMacroMacro;
        QToolButton *record = recordButton(*page);
        QVERIFY(record->isCheckable());
        record->click();
        QVERIFY(page->recordStatus());
        QCOMPARE(record->text(), QStringLiteral("Stop"));
        // While recording, the isRecord property reads "false"; it reads "true" again once
        // stopped.
        QCOMPARE(record->property("isRecord").toString(), QStringLiteral("false"));
        QCOMPARE(QWidget::keyboardGrabber(), page);

        record->click();
        QVERIFY(!page->recordStatus());
        QCOMPARE(record->text(), QStringLiteral("Record"));
        QCOMPARE(record->property("isRecord").toString(), QStringLiteral("true"));
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);

        // Recording is started again before the delete, so the grab is still held when the page
        // goes away.
        record->click();
        QCOMPARE(QWidget::keyboardGrabber(), page);
        delete page;
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    }

    // A new recording starts from nothing; the loaded steps are gone from
    // the page (the key keeps them until OK).
    void recordClearsLoadedSteps()
    {
        FormMacroMacro page;
        page.setKeyCodeList(parse("A+ d5 A-"));
        // The delay row reads "0.5 sec" from its five tenths.
        QCOMPARE(rows(page), (QStringList{"A", "0.5 sec", "A"}));
        recordButton(page)->click();
        QVERIFY(page.keyCodeList().isEmpty());
        QVERIFY(rows(page).isEmpty());
        QVERIFY(!page.haveData());
        // Stops recording so the keyboard grab ends before the page is destroyed.
        recordButton(page)->click();
    }

    // A macro of delays alone still has rows, so it counts as data.
    void delayRows()
    {
        FormMacroMacro page;
        page.setKeyCodeList(parse("d10 d3"));
        // Ten tenths show as "1 sec" and three as "0.3 sec"; the rows hold no keys, yet haveData
        // is true.
        QCOMPARE(rows(page), (QStringList{"1 sec", "0.3 sec"}));
        QVERIFY(page.haveData());
        auto *list = page.findChild<QListWidget *>(QStringLiteral("lwMacro"));
        // Delay rows carry no icon.
        QVERIFY(list->item(0)->icon().isNull());
    }

    void insertedKeys_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("usage");
        QTest::addColumn<QString>("name");
        // Each row pairs a button's object name with the usage and name of the step it inserts.
        QTest::newRow("PrtSc") << "tbPrintScreen" << 0x46 << "Print Screen";
        QTest::newRow("Insert") << "tbInsert" << 0x49 << "Insert";
        QTest::newRow("Delete") << "tbDelete" << 0x4C << "Delete";
        QTest::newRow("End") << "tbEnd" << 0x4D << "End";
        QTest::newRow("Pause") << "tbPause" << 0x48 << "Pause";
        QTest::newRow("PgUp") << "tbPageUp" << 0x4B << "Page Up";
        QTest::newRow("PgDn") << "tbPageDown" << 0x4E << "Page Down";
        QTest::newRow("Home") << "tbHome" << 0x4A << "Home";
        QTest::newRow("ScrLk") << "tbScrollLock" << 0x47 << "Scroll Lock";
    }
    void insertedKeys()
    {
        QFETCH(QString, button);
        QFETCH(int, usage);
        QFETCH(QString, name);
        FormMacroMacro page;
        auto *b = page.findChild<QToolButton *>(button);
        QVERIFY(b);
        // Clicked while idle, the button adds nothing.
        b->click();
        QVERIFY(page.keyCodeList().isEmpty());

        recordButton(page)->click();
        // While recording, one click inserts a whole press and release pair of that key.
        b->click();
        recordButton(page)->click();
        QCOMPARE(notation(page.keyCodeList()), name + "+ " + name + "-");
        QCOMPARE(page.keyCodeList().at(0).hidCode, usage);
        QCOMPARE(page.keyCodeList().at(1).hidCode, usage);
        QCOMPARE(rows(page), (QStringList{name, name}));
    }

    // Delete removes the step of the selected row and its partner by name;
    // a delay row goes alone.
    void deletePairing_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("after");
        QTest::newRow("press and its release") << "A+ B+ A- B-" << 0 << "B+ B-";
        // Deleting row 0 takes the first release after it and skips the second press, so one A+
        // and one A- remain.
        QTest::newRow("press passes other presses") << "A+ A+ A- A-" << 0 << "A+ A-";
        // Row 4 is the last A-. Its nearest earlier press is the A+ at row 3, so rows 3 and 4 go
        // and "A+ B+ A-" is left.
        QTest::newRow("release takes nearest press") << "A+ B+ A- A+ A-" << 4 << "A+ B+ A-";
        QTest::newRow("press without release") << "A+ B+ B-" << 0 << "B+ B-";
        // A release whose press is absent goes alone.
        QTest::newRow("release without press") << "B+ A- B-" << 1 << "B+ B-";
        QTest::newRow("delay alone") << "A+ d5 A-" << 1 << "A+ A-";
        // The A+ at row 0 pairs with the A- at row 2 across the delay, which stays.
        QTest::newRow("press across a delay") << "A+ d5 A-" << 0 << "d5";
        // Row 3 is A-, whose press is row 1. Both go, leaving both delays and B+.
        QTest::newRow("release across a delay") << "d2 A+ d5 A- B+" << 3 << "d2 d5 B+";
        QTest::newRow("step after delays") << "d1 d2 B+ B-" << 2 << "d1 d2";
    }
    void deletePairing()
    {
        QFETCH(QString, before);
        QFETCH(int, row);
        QFETCH(QString, after);
        FormMacroMacro page;
        page.setKeyCodeList(parse(before));
        // The current row is the step the Delete button acts on.
        page.findChild<QListWidget *>(QStringLiteral("lwMacro"))->setCurrentRow(row);
        page.findChild<QPushButton *>(QStringLiteral("btnDelete"))->click();
        // Both sides go through notation, so delays and names are compared in the same form.
        QCOMPARE(notation(page.keyCodeList()), notation(parse(after)));
        // The list rows must stay one-for-one with the remaining steps.
        QCOMPARE(rows(page).size(), page.keyCodeList().size());
    }

    void deleteWithoutSelection()
    {
        // prompts records the message the page raises instead of showing it.
        RecordingResponder prompts;
        FormMacroMacro page;
        page.setKeyCodeList(parse("A+ A-"));
        page.findChild<QPushButton *>(QStringLiteral("btnDelete"))->click();
        QCOMPARE(prompts.summaries(), QStringList{"Error|Select the items that you need to delete first"});
        QCOMPARE(prompts.messages.first().icon, QMessageBox::Critical);
        // A Delete with no selection removes nothing.
        QCOMPARE(page.keyCodeList().size(), 2);
    }

    void deleteAllAndContextMenu()
    {
        FormMacroMacro page;
        // The page owns one menu, which is shown only on request.
        auto *menu = page.findChild<QMenu *>();
        QVERIFY(menu);
        // With no steps, the context menu request shows nothing.
        page.on_lwMacro_customContextMenuRequested(QPoint(5, 5));
        QVERIFY(!menu->isVisible());

        page.setKeyCodeList(parse("A+ B+ B- A-"));
        page.on_lwMacro_customContextMenuRequested(QPoint(5, 5));
        QVERIFY(menu->isVisible());
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        QCOMPARE(texts, (QStringList{"Delete", "Delete All"}));
        // Action 1 is Delete All, which removes every step.
        menu->actions().at(1)->trigger();
        // Hides the menu popup that the request opened.
        menu->hide();
        QVERIFY(page.keyCodeList().isEmpty());
        QVERIFY(!page.haveData());
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs each private slot as a test.
QTEST_MAIN(TestMacroRecorder)
#include "tst_macrorecorder.moc"
