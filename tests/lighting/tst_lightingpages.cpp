// The backlight and coding pages on the main window of a simulated W71:
// slot contents after sequences of user actions, keys picked on the view,
// coding steps and their list texts, effect lists per language, previews,
// colours, language switches, settings files and the per-slot downloads.
#include "app/mainwindow.h"
#include "lighting/formbacklit.h"
#include "lighting/formcoding.h"
#include "model/keyboard.h"
#include "model/vidpid.h"
#include "platform/simulateddevices.h"
#include "support/globals.h"
#include "views/formkeyboard96.h"

#include "common/recordingresponder.h"
#include "common/simulatedlink.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// Product id written both to the global g_pid and to the simulated keyboard in Window, so the
// window's settings and the plugged device agree.
constexpr uint16_t W71Pid = 0x0966;

// Looks up a named descendant of any type with findChild and stops the whole run with qFatal when
// it is missing, so a renamed widget fails at once instead of returning null to a test.
template<class T>
T *child(const QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

// Resolves a key through the shared model's keyByName; an unknown name in a table row ends the run
// with qFatal rather than handing back a null key.
SingleKey *keyNamed(const QString &name)
{
    SingleKey *key = MainWindow::sg_keyboard->keyByName(name);
    if (!key)
        qFatal("no key %s", qPrintable(name));
    return key;
}

// The key's position in sg_keyboard->keys. Tests use it to index FormKeyboard96::m_backlitList,
// which picks() walks in step with keys, so the same index names the key's frame.
int keyIndex(const QString &name)
{
    return MainWindow::sg_keyboard->keys.indexOf(keyNamed(name));
}

// Maps a slot number to its letter with no bounds check, so slot must be 0..7; for example 3 gives
// "G" and 5 gives "J".
QString slotLetter(int slot)
{
    return QString(QLatin1Char("SDFGHJKL"[slot]));
}

// Inverse of slotLetter: "S" gives 0, "H" gives 4. A string outside the letter set gives -1, which
// callers must not pass on as a slot.
int slotOf(const QString &letter)
{
    return QStringLiteral("SDFGHJKL").indexOf(letter);
}

// A record as "type:modeKind:effect:label".
QString headerText(const LedCode &r)
{
    // Enum and quint8 fields go through arg as integers, so a default custom header reads like
    // "1:1:15:S" in the tables.
    return QStringLiteral("%1:%2:%3:%4").arg(r.type).arg(r.modeKind).arg(r.effect).arg(r.label);
}

// A per-key record as "label effect #RRGGBB brightness speed".
QString keyRecordText(const LedCode &r)
{
    // toUpper turns the hex digits and the label upper case, then the two replace calls put the b
    // and s markers back to lower case. Example: label A, effect 3, red 255, green 0, blue 0,
    // brightness 3, speed 0 gives "A 3 #FF0000 b3 s0".
    return QStringLiteral("%1 %2 #%3%4%5 b%6 s%7")
        .arg(r.label)
        .arg(r.effect)
        .arg(r.red, 2, 16, QLatin1Char('0'))
        .arg(r.green, 2, 16, QLatin1Char('0'))
        .arg(r.blue, 2, 16, QLatin1Char('0'))
        .arg(r.brightness)
        .arg(r.speed)
        .toUpper()
        .replace(QLatin1String(" B"), QLatin1String(" b"))
        .replace(QLatin1String(" S"), QLatin1String(" s"));
}

// Space-separated upper-case byte pairs, so a frame reads like "EA 03 44 00 AD", the form the
// download tables use.
QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// The main window of a W71 with its pages and view, a keyboard attached or
// not, every prompt answered by a recorder.
struct Window
{
    // The globals are set and the keyboard is plugged before MainWindow is built, so the window
    // starts against this mode, pid and device. With keyboard false, kb stays null and the link
    // has nothing plugged in.
    explicit Window(bool keyboard = true)
    {
        g_mode = VidPid::W71;
        g_pid = W71Pid;
        if (keyboard)
            kb = link.plug(std::make_unique<SimulatedKeyboard>(W71Pid, "W71"));
        window = std::make_unique<MainWindow>();
        // Stops the window's timer named versionPoll, when there is one, so nothing fires on its
        // own while a case runs.
        if (auto *poll = window->findChild<QTimer *>(QStringLiteral("versionPoll")))
            poll->stop();
        backlit = child<FormBacklit>(window.get(), QStringLiteral("FormBacklit"));
        coding = child<FormCoding>(window.get(), QStringLiteral("FormCoding"));
        // The backlight page is shown first. The prompts and the frame log are then cleared, so
        // start-up messages and frames are not counted. backlitDownloadOfDefaultSlot, for example,
        // expects exactly five frames.
        showPage(QStringLiteral("tbBacklit"));
        prompts.clear();
        if (kb)
            kb->clearFrameLog();
    }

    // Clicks a toolbar button of the main window by object name, such as "tbBacklit" or
    // "tbCoding".
    void showPage(const QString &button) { child<QAbstractButton>(window.get(), button)->click(); }

    QAbstractButton *backlitButton(const QString &name) { return child<QAbstractButton>(backlit, name); }
    QAbstractButton *codingButton(const QString &name) { return child<QAbstractButton>(coding, name); }
    // The backlight page's effect combo. Its item data holds effect numbers, which chooseEffect
    // matches.
    QComboBox *effects() { return child<QComboBox>(backlit, QStringLiteral("cmbLedEffect")); }
    QComboBox *codingEffects() { return child<QComboBox>(coding, QStringLiteral("cmbEffect")); }
    // The coding page's step list. Each row's text is what codingAdd compares.
    QListWidget *steps() { return child<QListWidget>(coding, QStringLiteral("lwCoding")); }

    // Selects the item of an effect list by its effect number.
    static void chooseEffect(QComboBox *combo, int effect)
    {
        // Matches on item data, not on row: the lists leave out some numbers, so a row and an
        // effect differ. In the interactive list, row 3 holds 9. On a miss, QVERIFY2 marks the
        // case failed and returns only from this helper.
        const int index = combo->findData(effect);
        QVERIFY2(index >= 0, qPrintable(QString::number(effect)));
        combo->setCurrentIndex(index);
    }

    // Clicks the key's button on the W71 view, as a user picking or releasing a key would.
    void pick(const QString &keyName) { keyNamed(keyName)->button->click(); }

    // A reference into the model's per-slot lists, so assigning to it changes what the pages read.
    // The slot must be 0..7.
    QList<LedCode> &backlitList(int slot) { return MainWindow::sg_keyboard->backlitLists[std::size_t(slot)]; }

    // Runs one backlight action:
    //   slot:X  effect:N  allkeys  interactive  click:NAME  pick:KEY
    //   set:X:modeKind:effect  (a header put into slot X, as a file would)
    void run(const QString &action)
    {
        // Actions take colon-separated arguments. For example, "set:D:1:15" splits into verb set,
        // slot D, modeKind 1 and effect 15.
        const QStringList parts = action.split(QLatin1Char(':'));
        const QString verb = parts.at(0);
        if (verb == QLatin1String("slot")) {
            // Slot buttons are named "tb" plus the letter, so "slot:G" clicks tbG.
            backlitButton(QStringLiteral("tb") + parts.at(1))->click();
        } else if (verb == QLatin1String("effect")) {
            chooseEffect(effects(), parts.at(1).toInt());
        } else if (verb == QLatin1String("allkeys")) {
            backlitButton(QStringLiteral("rbAllKeys"))->click();
        } else if (verb == QLatin1String("interactive")) {
            backlitButton(QStringLiteral("rbSingleKey"))->click();
        } else if (verb == QLatin1String("click")) {
            backlitButton(parts.at(1))->click();
        } else if (verb == QLatin1String("pick")) {
            pick(parts.at(1));
        } else if (verb == QLatin1String("set")) {
            // Builds a lone header the way a loaded file leaves one: label is the slot letter and
            // brightness is 2. Nothing is shown until a later "slot:X" displays that slot.
            LedCode header;
            header.type = LedCode::AllKeys;
            header.modeKind = quint8(parts.at(2).toInt());
            header.effect = quint8(parts.at(3).toInt());
            header.label = parts.at(1);
            header.brightness = 2;
            // Replaces the whole list of the slot named by the letter, dropping any per-key
            // records it had.
            backlitList(slotOf(parts.at(1))) = {header};
        } else {
            // QFAIL returns only from run, so the calling loop goes on but the case is already
            // marked failed.
            QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
        }
    }

    // Declared before window, so it is built before the window and destroyed after it. The
    // recorder outlives the window for the same reason.
    SimulatedLink link;
    // The device returned by plug, not owned here; null when the Window is built without a
    // keyboard.
    SimulatedKeyboard *kb = nullptr;
    RecordingResponder prompts;
    std::unique_ptr<MainWindow> window;
    // Both pages are found by object name in the constructor and are children of window, which
    // owns them.
    FormBacklit *backlit = nullptr;
    FormCoding *coding = nullptr;
};

} // namespace

class TestLightingPages : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Runs once before all cases: the global curPath points into the temporary directory and
        // the language starts as EN.
        curPath = m_home.path();
        curLang = QStringLiteral("EN");
    }

    // Runs before every test function and every data row. The page classes keep static state that
    // outlives each Window, so it is put back to known values here.
    void init()
    {
        // No catalogue left over from a Chinese case.
        if (translator) {
            // Removed from the application before it is deleted, and the pointer is nulled, so the
            // next init does not delete it again.
            QCoreApplication::removeTranslator(translator);
            delete translator;
            translator = nullptr;
        }
        curLang = QStringLiteral("EN");
        // Picking starts off, and the remembered colour starts red. That red is the #FF0000
        // expected in the picks records.
        FormBacklit::s_enableSelect = false;
        FormBacklit::s_backlitColor = QStringLiteral("background-color:#FF0000");
        FormCoding::m_legend.clear();
        // No legend entries and no default scan code carry over from an earlier case.
        FormCoding::m_defaultScanCode = -1;
    }

    // ---- Backlight page ----

    // Sequences of actions and what the slot on show holds afterwards:
    // header, number of records, whether keys may be picked, Preview.
    void backlitSlots_data()
    {
        // Columns checked after the actions: the shown slot's header as headerText, its record
        // count, s_enableSelect, and whether Preview is visible.
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("enableSelect");
        QTest::addColumn<bool>("preview");

        // With no actions, slot S holds only the header start-up gives it: type 1, modeKind 1,
        // effect 1.
        QTest::newRow("right after start") << "" << "1:1:1:S" << 1 << false << true;
        QTest::newRow("new slot") << "slot:G" << "1:1:1:G" << 1 << false << true;
        // Clicking the slot that is already shown keeps a single header, not a second record.
        QTest::newRow("new slot twice") << "slot:G slot:G" << "1:1:1:G" << 1 << false << true;
        QTest::newRow("interactive") << "interactive" << "1:0:7:S" << 1 << false << false;
        QTest::newRow("interactive, no effect") << "interactive effect:0" << "1:0:0:S" << 1 << false << false;
        QTest::newRow("custom") << "effect:15" << "1:1:15:S" << 1 << true << false;
        // Three picks on a custom slot give four records: the header and one per key.
        QTest::newRow("custom with three keys") << "effect:15 click:rbDimming pick:A pick:W pick:D"
                                                << "1:1:15:S" << 4 << true << false;
        // Choosing an ordinary effect after picks drops the per-key records, leaving only the
        // header.
        QTest::newRow("effect 2 after three picks") << "effect:15 click:rbDimming pick:A pick:W pick:D effect:2"
                                                    << "1:1:2:S" << 1 << false << true;
        // Choosing the effect already in force keeps the picked keys.
        QTest::newRow("current effect chosen again") << "effect:15 pick:A pick:W pick:D effect:15"
                                                     << "1:1:15:S" << 4 << true << false;
        QTest::newRow("backlit effect resets a custom slot") << "effect:15 pick:A allkeys" << "1:1:1:S" << 1 << false
                                                             << true;
        QTest::newRow("interactive resets a custom slot") << "effect:15 pick:A interactive" << "1:0:7:S" << 1
                                                          << false << false;
        // A custom header set as a file would set it turns picking on only once its slot is shown.
        QTest::newRow("custom slot from a file") << "set:F:1:15 slot:F" << "1:1:15:F" << 1 << true << false;
        QTest::newRow("no-effect slot after a custom slot")
            << "effect:15 set:D:1:0 slot:D" << "1:1:0:D" << 1 << false << false;
        QTest::newRow("interactive slot after a custom slot")
            << "effect:15 set:D:0:8 slot:D" << "1:0:8:D" << 1 << false << false;
        // Effect 20 has no item in the list. The header keeps 20 while the combo falls back to
        // data 0, which backlitSlots checks separately.
        QTest::newRow("unknown effect from a file") << "effect:15 set:D:1:20 slot:D" << "1:1:20:D" << 1 << false
                                                    << false;
        // Leaving the custom slot and coming back keeps its picked key and picking stays on.
        QTest::newRow("back to the custom slot") << "effect:15 pick:A slot:D slot:S" << "1:1:15:S" << 2 << true
                                                 << false;
    }
    void backlitSlots()
    {
        QFETCH(QString, actions);
        QFETCH(QString, header);
        QFETCH(int, records);
        QFETCH(bool, enableSelect);
        QFETCH(bool, preview);

        Window w;
        QString slot = QStringLiteral("S");
        // SkipEmptyParts makes the empty first row run no actions. The last "slot:" action decides
        // which slot the checks read.
        for (const QString &action : actions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            w.run(action);
            if (action.startsWith(QLatin1String("slot:")))
                slot = action.mid(5);
        }
        const QList<LedCode> &list = w.backlitList(slotOf(slot));
        QVERIFY(!list.isEmpty());
        QCOMPARE(headerText(list.first()), header);
        QCOMPARE(list.size(), records);
        QCOMPARE(FormBacklit::s_enableSelect, enableSelect);
        // isVisibleTo asks whether the widget would show once the page is shown. The window itself
        // is never shown here, so isVisible would be false for every widget.
        QCOMPARE(w.backlitButton(QStringLiteral("btnPreview"))->isVisibleTo(w.backlit), preview);
        QCOMPARE(child<QWidget>(w.backlit, QStringLiteral("widgetCustom"))->isVisibleTo(w.backlit), enableSelect);
        // The selected effect is the header's, where the list has it.
        if (header != QLatin1String("1:1:20:D"))
            QCOMPARE(w.effects()->currentData().toInt(), int(list.first().effect));
        else
            QCOMPARE(w.effects()->currentData().toInt(), 0);
        // Exactly one slot button carries backlitSelected "true", the one whose slot is on show.
        for (int s = 0; s < Keyboard::SlotCount; ++s)
            QCOMPARE(w.backlitButton(QStringLiteral("tb") + slotLetter(s))->property("backlitSelected").toString(),
                     QString::fromLatin1(slotLetter(s) == slot ? "true" : "false"));
    }

    // Keys picked and released on the W71 view for a custom slot: the
    // per-key records and the lit frames.
    void picks_data()
    {
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QStringList>("records");
        // Lit keys come out in the order of sg_keyboard->keys, not the order they were picked.
        QTest::addColumn<QStringList>("lit");   // keys whose frame is lit

        QTest::newRow("breathing, red") << "click:rbBreathing pick:A"
                                        << QStringList{"A 1 #FF0000 b3 s0"} << QStringList{"A"};
        // Without clicking a custom radio, a picked key takes effect 0 in the record.
        QTest::newRow("no custom radio") << "pick:A" << QStringList{"A 0 #FF0000 b3 s0"} << QStringList{"A"};
        // Picking A a second time releases it, so only S remains as a record and as a lit frame.
        QTest::newRow("picked and released") << "click:rbDimming pick:A pick:S pick:A"
                                             << QStringList{"S 3 #FF0000 b3 s0"} << QStringList{"S"};
        // The header's label is the slot letter; releasing key S leaves it.
        QTest::newRow("key S on slot S") << "click:rbDimming pick:S pick:S" << QStringList() << QStringList();
        // The caption "WIN" names the key "Win".
        QTest::newRow("caption differs from name") << "click:rbDimming pick:Win pick:Win" << QStringList()
                                                   << QStringList();
        QTest::newRow("picked again in another colour")
            << "click:rbDimming pick:A click:tbColorGreen pick:A" << QStringList{"A 3 #00FF00 b3 s0"}
            << QStringList{"A"};
        QTest::newRow("released after the second colour")
            << "click:rbDimming pick:A click:tbColorGreen pick:A pick:A" << QStringList() << QStringList();
        // Brightness 5 and speed Fast are clicked under effect 2. Slot D's loaded header is then
        // shown and the test goes back to S. The pick still takes b5 and s2, the values last
        // clicked, not the brightness 2 loaded for D.
        QTest::newRow("last clicked brightness and speed")
            << "effect:2 click:rbFive click:rbFast effect:15 set:D:1:15 slot:D slot:S click:rbColorCycle pick:A"
            << QStringList{"A 4 #FF0000 b5 s2"} << QStringList{"A"};
        // Showing D's loaded header, with brightness 2, does not change what a pick takes: the
        // record still has b3.
        QTest::newRow("brightness shown by a load is not the one taken")
            << "set:D:1:15 slot:D click:rbBreathing pick:A" << QStringList{"A 1 #FF0000 b3 s0"} << QStringList{"A"};
    }
    void picks()
    {
        QFETCH(QString, actions);
        QFETCH(QStringList, records);
        QFETCH(QStringList, lit);

        Window w;
        // Every row starts on a custom slot S, so picks are accepted from the first action.
        w.run(QStringLiteral("effect:15"));
        QString slot = QStringLiteral("S");
        for (const QString &action : actions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            w.run(action);
            if (action.startsWith(QLatin1String("slot:")))
                slot = action.mid(5);
        }
        const QList<LedCode> &list = w.backlitList(slotOf(slot));
        QCOMPARE(headerText(list.first()), QStringLiteral("1:1:15:") + slot);
        QStringList got;
        // Index 0 is the header, so per-key records start at 1.
        for (int i = 1; i < list.size(); ++i)
            got << keyRecordText(list.at(i));
        QCOMPARE(got, records);
        QStringList litKeys;
        for (int i = 0; i < FormKeyboard96::m_backlitList.size(); ++i) {
            // A frame counts as lit when its style sheet is not empty; frames and keys are indexed
            // in step.
            if (!FormKeyboard96::m_backlitList.at(i)->styleSheet().isEmpty())
                litKeys << MainWindow::sg_keyboard->keys.at(i)->name;
        }
        QCOMPARE(litKeys, lit);
        // Each record's scanCode must be that of the key named by its label.
        for (int i = 1; i < list.size(); ++i)
            QCOMPARE(list.at(i).scanCode, keyNamed(list.at(i).label)->scanCode);
    }

    // A loaded custom slot lights its keys in their colours, the colour
    // cycle in the rainbow; a record whose label names no caption stays.
    void loadedCustomSlotIsPainted()
    {
        // The header goes into index 4, which is slot H.
        Window w;
        LedCode header;
        header.type = LedCode::AllKeys;
        header.modeKind = 1;
        header.effect = 15;
        header.label = QStringLiteral("H");
        LedCode a;
        a.label = QStringLiteral("A");
        a.effect = 3;
        // Red and blue keep their defaults, and the expected style below is #008000, so this
        // record lights A in pure mid green.
        a.green = 0x80;
        LedCode win;
        win.label = QStringLiteral("WIN");
        win.effect = 4;
        // A label that matches no key lights nothing, yet the record is kept: the list still has
        // four entries.
        LedCode nobody;
        nobody.label = QStringLiteral("nobody");
        nobody.effect = 1;
        w.backlitList(4) = {header, a, win, nobody};

        w.run(QStringLiteral("slot:H"));
        const QList<QFrame *> &frames = FormKeyboard96::m_backlitList;
        QCOMPARE(frames.at(keyIndex(QStringLiteral("A")))->styleSheet(), QStringLiteral("background-color:#008000"));
        // Win is matched through its record label "WIN", and effect 4 is drawn with the rainbow
        // style rather than a plain colour.
        QCOMPARE(frames.at(keyIndex(QStringLiteral("Win")))->styleSheet(), FormBacklit::rainbowStyle());
        int lit = 0;
        for (QFrame *frame : frames)
            lit += frame->styleSheet().isEmpty() ? 0 : 1;
        // Only A and Win are lit among all frames, so the unmatched record painted nothing.
        QCOMPARE(lit, 2);
        QCOMPARE(w.backlitList(4).size(), 4);

        // Leaving the slot puts the keys out.
        w.run(QStringLiteral("slot:S"));
        for (QFrame *frame : frames)
            QVERIFY(frame->styleSheet().isEmpty());
    }

    // A loaded header shows its brightness, speed and colour without
    // touching what the page remembers.
    void loadedHeaderIsShown()
    {
        // Index 5 is slot J. Brightness 6, speed 1 and blue 255 should each be reflected by one
        // control.
        Window w;
        LedCode header;
        header.type = LedCode::AllKeys;
        header.modeKind = 1;
        header.effect = 2;
        header.label = QStringLiteral("J");
        header.brightness = 6;
        header.speed = 1;
        header.blue = 255;
        w.backlitList(5) = {header};
        w.run(QStringLiteral("slot:J"));
        QVERIFY(w.backlitButton(QStringLiteral("rbSix"))->isChecked());
        QVERIFY(w.backlitButton(QStringLiteral("rbSlow"))->isChecked());
        // The swatch matching the header's colour is marked by the isBorder property; the red
        // swatch loses it.
        QCOMPARE(w.backlitButton(QStringLiteral("tbColorBlue"))->property("isBorder").toString(), QStringLiteral("true"));
        QCOMPARE(w.backlitButton(QStringLiteral("tbColorRed"))->property("isBorder").toString(), QStringLiteral("false"));
        QCOMPARE(headerText(w.backlitList(5).first()), QStringLiteral("1:1:2:J"));
        // The header still holds 6, so showing the slot wrote nothing back into it.
        QCOMPARE(w.backlitList(5).first().brightness, quint8(6));
    }

    // The header follows the swatches, brightness and speed radios.
    void headerFollowsSettings()
    {
        Window w;
        // Every click below rewrites slot S's header, index 0, in the model.
        w.run(QStringLiteral("effect:3"));
        w.run(QStringLiteral("click:tbColorAqua"));
        w.run(QStringLiteral("click:rbSeven"));
        w.run(QStringLiteral("click:rbSlow"));
        const LedCode &h = w.backlitList(0).first();
        // Aqua gives red 0, green 255, blue 255; rbSeven gives brightness 7 and rbSlow gives speed
        // 1.
        QCOMPARE(QColor(h.red, h.green, h.blue), QColor(0, 255, 255));
        QCOMPARE(h.brightness, quint8(7));
        QCOMPARE(h.speed, quint8(1));
        // The static colour string follows the chosen swatch as a style-sheet text.
        QCOMPARE(FormBacklit::s_backlitColor, QStringLiteral("background-color:#00FFFF"));

        // In interactive mode the custom swatch stands for black.
        w.run(QStringLiteral("interactive"));
        w.run(QStringLiteral("click:tbColorCustom"));
        QCOMPARE(w.backlitButton(QStringLiteral("tbColorCustom"))->text(), QStringLiteral("#000000"));
        // The header is read again after the interactive switch, which rewrote it.
        const LedCode &i = w.backlitList(0).first();
        QCOMPARE(QColor(i.red, i.green, i.blue), QColor(0, 0, 0));
    }

    // Effect lists in both languages: the all-key list without 7, 8 and 9
    // on the backlight page, without 15 on the coding page.
    void effectLists_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("allKeys");
        QTest::addColumn<QStringList>("interactive");
        QTest::addColumn<QStringList>("individual");
        // Twelve all-key names: the numbers 0..14 less 7, 8 and 9. So the last item carries 14, as
        // effectLists checks.
        QTest::newRow("EN") << "EN"
                            << QStringList{"NoEffect", "SteadyColor", "Blinking", "Breathing", "ColorCycle", "Rainbow",
                                           "RainDrop", "Dithering", "Carousel", "Swipe", "Raining", "Diagonal"}
                            << QStringList{"NoEffect", "Explosion", "Laser", "Dimming"}
                            << QStringList{"NoEffect", "Breathing", "Dimming", "SteadyColor", "ColorCycle", "Laser",
                                           "Explosion"};
        // The Chinese row is compared against the compiled catalogue loaded from resources in
        // effectLists.
        QTest::newRow("CN") << "CN"
                            << QStringList{"没有效果", "全亮", "全闪", "单色呼吸", "彩色循环", "彩虹", "彩色雨滴",
                                           "彩色抖动", "旋转木马", "彩色卷动", "单色下雨", "单色对角来回"}
                            << QStringList{"没有效果", "爆炸", "激光", "单点亮"}
                            << QStringList{"没有效果", "单键呼吸", "单点亮", "全亮", "单键彩色循环", "激光",
                                           "单点彩色爆炸"};
    }
    void effectLists()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, allKeys);
        QFETCH(QStringList, interactive);
        QFETCH(QStringList, individual);
        // Set before the Window is built, since the pages read the language when they are made.
        curLang = language;
        if (language == QLatin1String("CN")) {
            // As start-up does before the main window is made.
            translator = new QTranslator;
            QVERIFY(translator->load(QStringLiteral(":/Tessaline_CN.qm")));
            QCoreApplication::installTranslator(translator);
        }
        Window w;
        const auto texts = [](QComboBox *combo) {
            QStringList out;
            for (int i = 0; i < combo->count(); ++i)
                out << combo->itemText(i);
            return out;
        };
        // The backlight combo is the all-key list plus one trailing Custom item, in the current
        // language.
        QCOMPARE(texts(w.effects()), QStringList(allKeys) << (language == "CN" ? "自定义" : "Custom"));
        QCOMPARE(texts(w.codingEffects()), allKeys);
        // Data of the last all-key item is 14, which confirms the numbering skips the three
        // left-out effects.
        QCOMPARE(w.codingEffects()->itemData(allKeys.size() - 1).toInt(), 14);
        w.run(QStringLiteral("interactive"));
        QCOMPARE(texts(w.effects()), interactive);
        // In interactive mode the fourth item, Dimming, carries effect 9.
        QCOMPARE(w.effects()->itemData(3).toInt(), 9);
        // The coding page's own single-key radio switches its combo to the per-key list.
        w.codingButton(QStringLiteral("rbSingleKey"))->click();
        QCOMPARE(texts(w.codingEffects()), individual);
    }

    void backlitPreview()
    {
        Window w;
        // The spy is cleared after the set-up clicks, so only Preview's emission is counted. Its
        // arguments are the flag, the effect and the colour text.
        QSignalSpy spy(w.backlit, &FormBacklit::sendEffect);
        w.run(QStringLiteral("effect:3"));
        w.run(QStringLiteral("click:tbColorGreen"));
        spy.clear();
        w.run(QStringLiteral("click:btnPreview"));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first(), (QVariantList{true, 3, QStringLiteral("#00FF00")}));
    }

    // ---- Coding page ----

    // One Add of each kind: the step stored and its list text, when added
    // and when the slot is shown again.
    void codingAdd_data()
    {
        QTest::addColumn<QString>("kind");        // radio
        QTest::addColumn<int>("effect");
        QTest::addColumn<QString>("wait");        // text of the wait field
        QTest::addColumn<QString>("added");       // list text right after Add
        QTest::addColumn<QString>("shown");       // after a slot switch
        QTest::addColumn<QString>("stored");      // type effect key #RRGGBB waitMs

        // Only colour-taking effects show the colour in the list text: laser on one key here,
        // raining on all keys below.
        QTest::newRow("one key, laser") << "rbSingleKey" << 5 << "" << "<A> <Laser> <255,0,0>"
                                        << "<A> <Laser> <255,0,0>" << "0 5 4 #FF0000 0";
        QTest::newRow("one key, colour cycle") << "rbSingleKey" << 4 << "" << "<A> <ColorCycle>" << "<A> <ColorCycle>"
                                               << "0 4 4 #FF0000 0";
        // A no-effect step stores black even though red was answered in the dialog.
        QTest::newRow("one key, no effect") << "rbSingleKey" << 0 << "" << "<A> <NoEffect>" << "<A> <NoEffect>"
                                            << "0 0 4 #000000 0";
        // All-key steps store scan code 0; single-key steps store 4, the scan code of A.
        QTest::newRow("all keys, rainbow") << "rbAllKeys" << 5 << "" << "<All Keys> <Rainbow>"
                                           << "<All Keys> <Rainbow>" << "1 5 0 #FF0000 0";
        QTest::newRow("all keys, dithering") << "rbAllKeys" << 10 << "" << "<All Keys> <Dithering>"
                                             << "<All Keys> <Dithering>" << "1 10 0 #FF0000 0";
        QTest::newRow("all keys, raining") << "rbAllKeys" << 13 << "" << "<All Keys> <Raining> <255,0,0>"
                                           << "<All Keys> <Raining> <255,0,0>" << "1 13 0 #FF0000 0";
        // Wait steps are type 2 and store only the milliseconds.
        QTest::newRow("wait") << "rbWait" << -1 << "500" << "<Wait> <500 ms>" << "<Wait> <500 ms>" << "2 0 0 #000000 500";
        // Right after Add the text holds the field as typed, which is empty. After a slot switch
        // it is rebuilt from the stored 0, so it reads "<0 ms>".
        QTest::newRow("empty wait") << "rbWait" << -1 << "" << "<Wait> < ms>" << "<Wait> <0 ms>" << "2 0 0 #000000 0";
    }
    void codingAdd()
    {
        QFETCH(QString, kind);
        QFETCH(int, effect);
        QFETCH(QString, wait);
        QFETCH(QString, added);
        QFETCH(QString, shown);
        QFETCH(QString, stored);

        Window w;
        w.showPage(QStringLiteral("tbCoding"));
        // A key is picked first, because a single-key Add without one is refused (see
        // codingLimitsAndDelete).
        w.pick(QStringLiteral("A"));
        w.codingButton(kind)->click();
        if (effect >= 0)
            Window::chooseEffect(w.codingEffects(), effect);
        // Queued before the combo's clicked member is invoked, so the recorder answers that colour
        // dialog with red.
        w.prompts.queueColor(QColor(255, 0, 0));
        QMetaObject::invokeMethod(child<QComboBox>(w.coding, QStringLiteral("cmbColor")), "clicked");
        child<QLineEdit>(w.coding, QStringLiteral("leWait"))->setText(wait);
        w.codingButton(QStringLiteral("btnAdd"))->click();

        QCOMPARE(w.steps()->count(), 1);
        QCOMPARE(w.steps()->item(0)->text(), added);
        const QList<LedCode> &list = MainWindow::sg_keyboard->codingLists[0];
        QCOMPARE(list.size(), 1);
        const LedCode &s = list.first();
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(s.type)
                     .arg(s.effect)
                     .arg(s.scanCode)
                     .arg(QColor(s.red, s.green, s.blue).name().toUpper())
                     .arg(s.waitMs),
                 stored);
        // Coding steps leave modeKind, speed and brightness at 0 in every row.
        QCOMPARE(s.modeKind, quint8(0));
        QCOMPARE(s.speed, quint8(0));
        QCOMPARE(s.brightness, quint8(0));

        // Showing slot D empties the list. Showing S again rebuilds its rows from codingLists[0],
        // which gives the "shown" text.
        w.codingButton(QStringLiteral("tbD"))->click();
        QCOMPARE(w.steps()->count(), 0);
        w.codingButton(QStringLiteral("tbS"))->click();
        QCOMPARE(w.steps()->item(0)->text(), shown);
    }

    // The wait field takes only what the page lets a wait step hold
    // (0..60000 ms, well inside the script's 16 bits): a digit that would
    // go beyond is not taken, whatever the number of digits.
    void waitFieldTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::newRow("within") << "1500" << "1500";
        QTest::newRow("the top") << "60000" << "60000";
        // 60001 would exceed 60000, so the final 1 is refused and 6000 remains.
        QTest::newRow("one above") << "60001" << "6000";
        QTest::newRow("five nines") << "99999" << "9999";
        // The final 6 of 65536 is refused, so 6553 is stored.
        QTest::newRow("beyond 16 bits") << "65536" << "6553";
        QTest::newRow("six digits") << "123456" << "12345";
        QTest::newRow("letters") << "5a0" << "50";
    }
    // The field is cleared first so the typed keys are the whole text. Add then stores what the
    // field shows as waitMs.
    void waitFieldTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        Window w;
        w.showPage(QStringLiteral("tbCoding"));
        w.codingButton(QStringLiteral("rbWait"))->click();
        auto *wait = child<QLineEdit>(w.coding, QStringLiteral("leWait"));
        wait->clear();
        QTest::keyClicks(wait, typed);
        QCOMPARE(wait->text(), field);
        w.codingButton(QStringLiteral("btnAdd"))->click();
        QCOMPARE(MainWindow::sg_keyboard->codingLists[0].size(), 1);
        QCOMPARE(MainWindow::sg_keyboard->codingLists[0].first().waitMs, field.toInt());
    }

    // The colour picker: enabled by the effect's kind, a colour from the
    // dialog, and Cancel changing nothing.
    void codingColour()
    {
        Window w;
        w.showPage(QStringLiteral("tbCoding"));
        auto *colour = child<QComboBox>(w.coding, QStringLiteral("cmbColor"));
        // With all keys and no effect selected, the colour combo is disabled; raining (13) enables
        // it and 12 does not.
        QVERIFY(!colour->isEnabled());   // all keys, no effect
        Window::chooseEffect(w.codingEffects(), 13);
        QVERIFY(colour->isEnabled());
        Window::chooseEffect(w.codingEffects(), 12);
        QVERIFY(!colour->isEnabled());
        w.codingButton(QStringLiteral("rbSingleKey"))->click();
        QVERIFY(!colour->isEnabled());
        // On single keys, effect 6 enables the colour combo.
        Window::chooseEffect(w.codingEffects(), 6);
        QVERIFY(colour->isEnabled());

        w.prompts.queueColor(QColor(0x12, 0x34, 0x56));
        QMetaObject::invokeMethod(colour, "clicked");
        QCOMPARE(colour->currentText(), QStringLiteral("#123456"));
        QMetaObject::invokeMethod(colour, "clicked");   // cancelled
        QCOMPARE(colour->currentText(), QStringLiteral("#123456"));
        // Both dialogs, the answered one and the cancelled one, are recorded. The first opened on
        // white.
        QCOMPARE(w.prompts.colors.size(), 2);
        QCOMPARE(w.prompts.colors.first().initial, QColor(Qt::white));
    }

    // After the colour dialog of either page the colour combo's list stays
    // shut, so the next click reaches what it is aimed at. The clicks go
    // through the window, as a user's do.
    void colourDialogLeavesNoListOpen_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("combo");
        QTest::newRow("coding, then Add") << "FormCoding" << "cmbColor";
        QTest::newRow("backlight, then slot D") << "FormBacklit" << "cmbColorPicker";
    }
    // The window is shown and exposed, so clicks go through the real QWindow as mouse events
    // rather than calls on widgets.
    void colourDialogLeavesNoListOpen()
    {
        QFETCH(QString, page);
        QFETCH(QString, combo);
        Window w;
        QWidget *form = page == "FormCoding" ? static_cast<QWidget *>(w.coding) : w.backlit;
        w.showPage(page == "FormCoding" ? QStringLiteral("tbCoding") : QStringLiteral("tbBacklit"));
        if (page == "FormCoding")
            Window::chooseEffect(w.codingEffects(), 13);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QWindow *handle = w.window->windowHandle();
        const auto clickOn = [&](QWidget *target) {
            // The target's centre is mapped into window coordinates, because the click goes to the
            // window handle.
            QTest::mouseClick(handle, Qt::LeftButton, {}, target->mapTo(w.window.get(), target->rect().center()));
        };

        auto *colour = child<QComboBox>(form, combo);
        QVERIFY(colour->isEnabled());
        w.prompts.queueColor(QColor(0x12, 0x34, 0x56));
        clickOn(colour);
        QCOMPARE(w.prompts.colors.size(), 1);
        QCOMPARE(colour->itemText(0), QStringLiteral("#123456"));
        QVERIFY(!colour->view()->isVisible());
        // No popup is left grabbing the mouse, so the next click below reaches its own target.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);

        if (page == "FormCoding") {
            clickOn(w.codingButton(QStringLiteral("btnAdd")));
            QCOMPARE(w.steps()->count(), 1);
            QCOMPARE(MainWindow::sg_keyboard->codingLists[0].size(), 1);
        } else {
            QAbstractButton *slotD = w.backlitButton(QStringLiteral("tbD"));
            clickOn(slotD);
            QCOMPARE(slotD->property("backlitSelected").toString(), QStringLiteral("true"));
        }
    }

    // 255 steps, the refusals and Delete on the registry's list.
    void codingLimitsAndDelete()
    {
        Window w;
        w.showPage(QStringLiteral("tbCoding"));
        QAbstractButton *add = w.codingButton(QStringLiteral("btnAdd"));

        // Single keys with no key picked: Add only prompts and stores nothing.
        w.codingButton(QStringLiteral("rbSingleKey"))->click();
        add->click();
        QCOMPARE(w.prompts.summaries(), QStringList{"LED Coding|Please select a key first."});
        QVERIFY(MainWindow::sg_keyboard->codingLists[0].isEmpty());

        w.codingButton(QStringLiteral("rbWait"))->click();
        // Wait steps need no key, so each click adds one until the list holds CodeListItemLimit,
        // 255, steps.
        for (int i = 0; i < Constants::CodeListItemLimit; ++i)
            add->click();
        QCOMPARE(MainWindow::sg_keyboard->codingLists[0].size(), 255);
        w.prompts.clear();
        add->click();
        QCOMPARE(w.prompts.summaries(), QStringList{"LED Coding|Exceed the limit."});
        QCOMPARE(MainWindow::sg_keyboard->codingLists[0].size(), 255);

        // Delete needs a selected row; a current row alone is not one.
        w.prompts.clear();
        // NoUpdate moves the current row without selecting it, so Delete still finds nothing
        // selected.
        w.steps()->setCurrentRow(3, QItemSelectionModel::NoUpdate);
        w.codingButton(QStringLiteral("btnDelete"))->click();
        QCOMPARE(w.prompts.summaries(), QStringList{"Error|Select the items that you need to delete first"});

        // All wait steps are alike, so step 3 is marked with 777 to check that exactly that step
        // is removed.
        MainWindow::sg_keyboard->codingLists[0][3].waitMs = 777;
        w.steps()->setCurrentRow(3);
        w.prompts.clear();
        w.codingButton(QStringLiteral("btnDelete"))->click();
        QVERIFY(w.prompts.summaries().isEmpty());
        QCOMPARE(MainWindow::sg_keyboard->codingLists[0].size(), 254);
        for (const LedCode &step : qAsConst(MainWindow::sg_keyboard->codingLists[0]))
            QVERIFY(step.waitMs != 777);
        QCOMPARE(w.steps()->count(), 254);
        // After Delete nothing is left selected, and one more Add fits again under the limit.
        QVERIFY(w.steps()->selectedItems().isEmpty());

        add->click();
        QCOMPARE(MainWindow::sg_keyboard->codingLists[0].size(), 255);

        // Delete All keeps the repeat count.
        MainWindow::sg_keyboard->codingRepeat[0] = 9;
        w.codingButton(QStringLiteral("btnDeleteAll"))->click();
        QVERIFY(MainWindow::sg_keyboard->codingLists[0].isEmpty());
        QCOMPARE(w.steps()->count(), 0);
        QCOMPARE(MainWindow::sg_keyboard->codingRepeat[0], 9);
    }

    // A slot switch stops the preview before the new slot shows; the repeat
    // field stores what is typed into the slot on show.
    void codingSlotsAndRepeat()
    {
        Window w;
        w.showPage(QStringLiteral("tbCoding"));
        // Index 2 is slot F; it gets one default step and repeat 0 before being shown.
        MainWindow::sg_keyboard->codingLists[2] = {LedCode()};
        MainWindow::sg_keyboard->codingRepeat[2] = 0;
        QSignalSpy spy(w.coding, &FormCoding::playEffect);
        int shownAtStop = -1;
        // Records how many rows the list holds when playEffect fires. 0 proves the stop came
        // before the new slot's steps were listed.
        connect(w.coding, &FormCoding::playEffect, this, [&](int) { shownAtStop = w.steps()->count(); });
        w.codingButton(QStringLiteral("tbF"))->click();
        QCOMPARE(spy.size(), 1);
        // -1 is the stop value carried by playEffect.
        QCOMPARE(spy.first().first().toInt(), -1);
        QCOMPARE(shownAtStop, 0);
        QCOMPARE(w.steps()->count(), 1);
        auto *repeat = child<QLineEdit>(w.coding, QStringLiteral("leRepeat"));
        QCOMPARE(repeat->text(), QStringLiteral("0"));
        QCOMPARE(w.codingButton(QStringLiteral("tbF"))->property("backlitSelected").toString(), QStringLiteral("true"));
        QCOMPARE(w.codingButton(QStringLiteral("tbS"))->property("backlitSelected").toString(), QStringLiteral("false"));

        // The field already shows "0", so typing appends. Only 1 and 2 are taken, and the slot's
        // stored repeat becomes 12.
        QTest::keyClicks(repeat, QStringLiteral("12345"));
        QCOMPARE(repeat->text(), QStringLiteral("012"));
        QCOMPARE(MainWindow::sg_keyboard->codingRepeat[2], 12);
        repeat->clear();
        // Clearing the field stores 0 for slot F; slot S keeps its start-up repeat of 1.
        QCOMPARE(MainWindow::sg_keyboard->codingRepeat[2], 0);
        QCOMPARE(MainWindow::sg_keyboard->codingRepeat[0], 1);
    }

    void codingPreview()
    {
        Window w;
        w.showPage(QStringLiteral("tbCoding"));
        QSignalSpy spy(w.coding, &FormCoding::playEffect);
        w.codingButton(QStringLiteral("btnPreview"))->click();
        // Slot S has no steps, so Preview only prompts and emits nothing.
        QCOMPARE(w.prompts.summaries(), QStringList{"Preview|No coding is preview"});
        QCOMPARE(spy.size(), 0);

        w.codingButton(QStringLiteral("tbK"))->click();
        // Slot K, index 6, gets one default step. Preview then emits that slot's index, 6.
        w.codingButton(QStringLiteral("btnAdd"))->click();
        spy.clear();
        w.codingButton(QStringLiteral("btnPreview"))->click();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toInt(), 6);
    }

    // ---- Both pages ----

    // Cancelled colour dialogs and a language switch leave the colours, the
    // captions and the repeat count as they were.
    void colourCancelAndLanguageSwitch()
    {
        Window w;
        QAbstractButton *custom = w.backlitButton(QStringLiteral("tbColorCustom"));
        auto *picker = child<QComboBox>(w.backlit, QStringLiteral("cmbColorPicker"));
        // With nothing queued the dialog is cancelled: the swatch keeps no text, and the header's
        // red stays at its start-up 255.
        QMetaObject::invokeMethod(picker, "clicked");   // cancelled
        QCOMPARE(custom->text(), QString());
        QCOMPARE(w.backlitList(0).first().red, quint8(255));

        w.prompts.queueColor(QColor(0x11, 0x22, 0x33));
        QMetaObject::invokeMethod(picker, "clicked");
        QCOMPARE(custom->text(), QStringLiteral("#112233"));
        QCOMPARE(picker->itemText(0), QStringLiteral("#112233"));
        const LedCode &h = w.backlitList(0).first();
        QCOMPARE(QColor(h.red, h.green, h.blue), QColor(0x11, 0x22, 0x33));
        // The dialog opened on the header's current red.
        QCOMPARE(w.prompts.colors.last().initial, QColor(255, 0, 0));
        QMetaObject::invokeMethod(picker, "clicked");   // cancelled
        QCOMPARE(custom->text(), QStringLiteral("#112233"));
        QCOMPARE(QColor(h.red, h.green, h.blue), QColor(0x11, 0x22, 0x33));

        w.showPage(QStringLiteral("tbCoding"));
        auto *repeat = child<QLineEdit>(w.coding, QStringLiteral("leRepeat"));
        repeat->setText(QStringLiteral("7"));
        auto *colour = child<QComboBox>(w.coding, QStringLiteral("cmbColor"));
        w.prompts.queueColor(QColor(0, 0, 255));
        QMetaObject::invokeMethod(colour, "clicked");

        // Emits the window's refreshUI. Texts the user set survive while fixed captions are
        // written again.
        emit w.window->refreshUI();
        QCOMPARE(custom->text(), QStringLiteral("#112233"));
        QCOMPARE(picker->itemText(0), QStringLiteral("#112233"));
        QCOMPARE(repeat->text(), QStringLiteral("7"));
        QCOMPARE(MainWindow::sg_keyboard->codingRepeat[0], 7);
        QCOMPARE(colour->itemText(0), QStringLiteral("#0000FF"));
        QCOMPARE(w.backlitButton(QStringLiteral("btnDownload"))->text(), QStringLiteral("Donwload"));
        QCOMPARE(w.backlitButton(QStringLiteral("rbFive"))->text(), QStringLiteral("5"));
        QCOMPARE(w.backlitButton(QStringLiteral("tbColorGreen"))->text(), QStringLiteral("#00FF00"));

        // A preview with the custom swatch still sends its colour.
        QSignalSpy spy(w.backlit, &FormBacklit::sendEffect);
        w.run(QStringLiteral("click:btnPreview"));
        QCOMPARE(spy.last(), (QVariantList{true, 1, QStringLiteral("#112233")}));
    }

    // Opening a settings file shows its slots on both pages at once; a
    // repeat count longer than the field stays as the file has it.
    void settingsFileOpenShowsFileSlots()
    {
        // The first window lives only in this block and is destroyed at its brace, before the
        // second is built.
        const QString file = m_home.filePath(QStringLiteral("slots.dk"));
        {
            Window w;
            LedCode header;
            header.type = LedCode::AllKeys;
            header.modeKind = 1;
            header.effect = 15;
            header.label = QStringLiteral("S");
            LedCode a;
            a.label = QStringLiteral("A");
            a.effect = 3;
            a.blue = 255;
            w.backlitList(0) = {header, a};
            LedCode step;
            step.type = LedCode::Wait;
            step.waitMs = 250;
            // Two wait steps of 250 ms; 1234 has one digit more than the repeat field took in
            // codingSlotsAndRepeat.
            MainWindow::sg_keyboard->codingLists[0] = {step, step};
            MainWindow::sg_keyboard->codingRepeat[0] = 1234;
            QString name = file;
            w.window->saveSettingFile(name);
        }

        Window w;
        // Both pages are shown before the file is opened, so the open must refresh pages already
        // on show. The combo still shows effect 1 here.
        w.showPage(QStringLiteral("tbCoding"));
        w.showPage(QStringLiteral("tbBacklit"));
        QCOMPARE(w.effects()->currentData().toInt(), 1);
        QString name = file;
        w.window->openSettingFile(name);
        QVERIFY(w.prompts.summaries().isEmpty());

        // The custom header from the file selects effect 15, turns picking on and lights A blue.
        QCOMPARE(w.effects()->currentData().toInt(), 15);
        QVERIFY(FormBacklit::s_enableSelect);
        QCOMPARE(FormKeyboard96::m_backlitList.at(keyIndex(QStringLiteral("A")))->styleSheet(),
                 QStringLiteral("background-color:#0000FF"));
        QCOMPARE(w.steps()->count(), 2);
        QCOMPARE(w.steps()->item(1)->text(), QStringLiteral("<Wait> <250 ms>"));
        QCOMPARE(child<QLineEdit>(w.coding, QStringLiteral("leRepeat"))->text(), QStringLiteral("1234"));
        QCOMPARE(MainWindow::sg_keyboard->codingRepeat[0], 1234);

        // Delete works on the file's steps.
        w.steps()->setCurrentRow(0);
        w.codingButton(QStringLiteral("btnDelete"))->click();
        QCOMPARE(MainWindow::sg_keyboard->codingLists[0].size(), 1);
    }

    // The slot buttons are transparent: the letters the user sees are the
    // caps of the picture under them, on both pages.
    void slotLettersLieUnderTheSlotButtons_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("picture");
        // Each page has its own picture label holding the same image.
        QTest::newRow("backlight") << "FormBacklit" << "label";
        QTest::newRow("coding") << "FormCoding" << "label_2";
    }
    void slotLettersLieUnderTheSlotButtons()
    {
        QFETCH(QString, page);
        QFETCH(QString, picture);
        Window w;
        QWidget *form = page == QLatin1String("FormBacklit") ? static_cast<QWidget *>(w.backlit) : w.coding;
        auto *label = child<QLabel>(form, picture);
        QVERIFY(label->styleSheet().contains(QLatin1String("border-image: url(:/images/icons/backlit_s-l.png)")));
        const QImage letters(QStringLiteral(":/images/icons/backlit_s-l.png"));
        // The image must be drawn at its label's size, so image pixels and label coordinates match
        // one to one.
        QCOMPARE(letters.size(), label->size());   // drawn at its label's size: not stretched

        const auto alphaAt = [&](const QPoint &p) { return qAlpha(letters.pixel(p)); };
        QRect previous;
        for (int s = 0; s < Keyboard::SlotCount; ++s) {
            QWidget *button = child<QWidget>(form, QStringLiteral("tb") + slotLetter(s));
            // The button's rectangle in the label's, and so the image's, coordinates: its form
            // position minus the label's form position.
            const QRect r(button->mapTo(form, QPoint(0, 0)) - label->mapTo(form, QPoint(0, 0)), button->size());
            QVERIFY2(QRect(QPoint(0, 0), letters.size()).contains(r), qPrintable(slotLetter(s)));
            // The cap fills the button's area (within a pixel at its edges)...
            const QPoint c = r.center();
            // The centre and four points 2 pixels inside the edges must be fully opaque.
            for (const QPoint &p : {c, QPoint(r.left() + 2, c.y()), QPoint(r.right() - 2, c.y()),
                                    QPoint(c.x(), r.top() + 2), QPoint(c.x(), r.bottom() - 2)})
                QVERIFY2(alphaAt(p) == 255, qPrintable(slotLetter(s)));
            // ...and nothing lies between two buttons or above them.
            QCOMPARE(alphaAt(QPoint(r.center().x(), r.top() - 2)), 0);
            if (!previous.isNull())
                QCOMPARE(alphaAt(QPoint((previous.right() + r.left()) / 2, r.center().y())), 0);
            previous = r;
            // The letter shows on the cap: the cap's middle holds two colours.
            QSet<QRgb> colours;
            // An 8-pixel inset keeps the cap's border out. More than two distinct pixel values
            // means a letter is drawn on the cap.
            for (int y = r.top() + 8; y < r.bottom() - 8; ++y) {
                for (int x = r.left() + 8; x < r.right() - 8; ++x)
                    colours.insert(letters.pixel(x, y));
            }
            QVERIFY(colours.size() > 2);
        }
        // Under the buttons, not over them.
        QVERIFY(form->findChildren<QWidget *>().indexOf(label)
                < form->findChildren<QWidget *>().indexOf(child<QWidget>(form, QStringLiteral("tbS"))));
    }

    // ---- Per-slot downloads ----

    // Slot S as the page leaves it after start, written by its Download.
    void backlitDownloadOfDefaultSlot()
    {
        Window w;
        // Slot S is downloaded as start-up left it, with the frame log cleared by the constructor.
        // The five frames are compared byte for byte.
        w.backlitButton(QStringLiteral("btnDownload"))->click();
        QStringList frames;
        for (const auto &frame : w.kb->commandLog())
            frames << hex(frame.bytes);
        QCOMPARE(frames, (QStringList{"EA 03 44 00 AD", "EA 03 45 00 AC", "EA 08 47 00 4A 10 FF 00 00 00",
                                      "EA 05 47 01 06 1B B4", "EA 04 47 02 FF 54"}));
        QCOMPARE(w.prompts.summaries(), QStringList{"LED Update|Update successfully"});
        // A successful update is shown with the Information icon.
        QCOMPARE(w.prompts.messages.first().icon, QMessageBox::Information);
    }

    // Custom SteadyColor with A, S and D picked and A released: the slot's
    // program lights S and D, nothing else.
    void customSlotDownload()
    {
        Window w;
        // Picking A a second time releases it, so only S and D remain as per-key records.
        for (const char *action : {"effect:15", "click:rbDimming", "pick:A", "pick:S", "pick:D", "pick:A"})
            w.run(QString::fromLatin1(action));
        // Cleared after the actions, so only the download's frames are logged. Only frames with
        // command 0x47 are kept, and only their payloads are compared.
        w.kb->clearFrameLog();
        w.backlitButton(QStringLiteral("btnDownload"))->click();
        QCOMPARE(w.prompts.summaries(), QStringList{"LED Update|Update successfully"});
        QStringList lines;
        for (const auto &frame : w.kb->commandLog()) {
            if (frame.command() == 0x47)
                lines << hex(frame.payload());
        }
        // SteadyColor is one-key code 0x05; S is usage 0x16, D 0x07.
        QCOMPARE(lines, (QStringList{"00 44 05 16 FF 00 00", "01 06 1B", "02 44 05 07 FF 00 00", "03 06 1B", "04 FF"}));
    }

    void downloads_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<bool>("empty");      // the current slot's list
        // The simulated keyboard answers this command with a Refused status.
        QTest::addColumn<int>("failing");     // command byte that fails, 0 none
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("sent");    // command bytes

        QTest::newRow("backlight, no keyboard") << "backlit" << false << false << 0 << "Error|no keyboard is plugged!"
                                                << "";
        QTest::newRow("coding, no keyboard") << "coding" << false << false << 0 << "Error|no keyboard is plugged!"
                                             << "";
        QTest::newRow("backlight, empty slot") << "backlit" << true << true << 0
                                               << "Download|No backlit is programmed." << "";
        QTest::newRow("coding, empty slot") << "coding" << true << true << 0 << "Dwonload|No coding is programmed."
                                            << "";
        QTest::newRow("coding") << "coding" << true << false << 0 << "Download|Update Successfully" << "44 45 47 47";
        // After 0x45 is refused, nothing more is sent: only 44 and 45 are logged.
        QTest::newRow("backlight, start refused") << "backlit" << true << false << 0x45
                                                  << "Download|UpdateBacklit returns error 2: Script #3 1!" << "44 45";
        QTest::newRow("coding, start refused") << "coding" << true << false << 0x45
                                               << "Download|UpdateCoding returns error 2: Script #3 1!" << "44 45";
    }
    void downloads()
    {
        QFETCH(QString, page);
        QFETCH(bool, keyboard);
        QFETCH(bool, empty);
        QFETCH(int, failing);
        QFETCH(QString, box);
        QFETCH(QString, sent);

        // Slot G is index 3 on both pages.
        Window w(keyboard);
        const bool backlight = page == QLatin1String("backlit");
        if (backlight) {
            w.run(QStringLiteral("slot:G"));
            // An empty backlight slot is made by clearing G's list. On the coding page G starts
            // empty, and one Add with the defaults fills it.
            if (empty)
                w.backlitList(3).clear();
        } else {
            w.showPage(QStringLiteral("tbCoding"));
            w.codingButton(QStringLiteral("tbG"))->click();
            if (!empty)
                w.codingButton(QStringLiteral("btnAdd"))->click();
        }
        if (w.kb) {
            w.kb->clearFrameLog();
            if (failing)
                w.kb->failCommand(uint8_t(failing), SimulatedFamilyDevice::CommandFault::Status, SimStatus::Refused);
        }
        // Cleared just before Download, so the only recorded box is the one it raises.
        w.prompts.clear();
        (backlight ? w.backlitButton(QStringLiteral("btnDownload")) : w.codingButton(QStringLiteral("btnDownload")))
            ->click();

        QCOMPARE(w.prompts.summaries(), QStringList{box});
        // Boxes that mention an update without an error use Information, and all others use
        // Critical. "UpdateBacklit returns error 2" contains "error", so it is Critical.
        QCOMPARE(w.prompts.messages.first().icon,
                 box.contains(QLatin1String("Update")) && !box.contains(QLatin1String("error")) ? QMessageBox::Information
                                                                                               : QMessageBox::Critical);
        // Without a keyboard there is no frame log to check.
        if (!w.kb)
            return;
        QStringList commands;
        for (const auto &frame : w.kb->commandLog())
            commands << QStringLiteral("%1").arg(frame.command(), 2, 16, QLatin1Char('0')).toUpper();
        QCOMPARE(commands.join(QLatin1Char(' ')), sent);
        // The first frame's payload is the single byte 3, slot G's index.
        if (!sent.isEmpty())
            QCOMPARE(w.kb->commandLog().first().payload(), QByteArray(1, char(3)));
    }
};

// QTEST_MAIN makes the application object this widget test needs, runs every private slot and
// reports the result.
QTEST_MAIN(TestLightingPages)
#include "tst_lightingpages.moc"
