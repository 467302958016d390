// The GN-series keyboard views (GN374u, GN59u, GN59Y, GN71Y) beside the
// W71's: construction and the key index rule, the quirks of each form,
// picking, the backlight preview and the coding preview per class.
//
// Expected rows are typed from the keyboards' layouts, not read from the
// geometry tables that generate the forms, so a slip in either shows.
#include "app/mainwindow.h"
#include "lighting/formbacklit.h"
#include "lighting/formcoding.h"
#include "model/keyboard.h"
#include "views/formkeyboard96.h"
#include "views/formkeyboardgn374u.h"
#include "views/formkeyboardgn59u.h"
#include "views/formkeyboardgn59y.h"
#include "views/formkeyboardgn71y.h"
#include "views/geometry/w71geometry.h"

#include "common/pagesstub.h"
#include "common/previewsteps.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>
#include <tuple>
#include <memory>

// Builds five keyboard view classes by name from one shared table, drives them through button
// clicks and the signals of a PagesStub, and checks their widgets, the static frame lists and the
// static page state they write. Before each test function, init resets the static fields of
// MainWindow, FormBacklit and FormCoding and puts a fresh Keyboard in MainWindow::sg_keyboard.
// makeView then builds the form, which fills that keyboard's key list and its class's frame list
// in the same index order, and wires it to the stub. Results are read back from FormCoding's
// legend and scan code, frame style sheets, the picks the stub recorded, lbImage and lbMask, and
// the bottom-to-top order of child widgets. cleanup tears down the view, then its keys, then the
// keyboard.
Q_DECLARE_METATYPE(SingleKey *)

namespace {

// One view class: how to build it and its class statics.
struct ViewClass
{
    // Class name as the data rows spell it; viewClass matches it exactly against a QString, so
    // each entry needs a distinct name.
    const char *name;
    // Returns a new view with no parent; makeView gives it to a unique_ptr, which owns and deletes
    // it.
    std::function<QWidget *()> make;
    // Address of the class's static frame list, so frame i pairs with key i; construction expects
    // every other class's list to stay empty while one class is built.
    QList<QFrame *> *frames;
    // The three static functions are kept as plain function pointers, so each view class must
    // offer clearCodeMask, clearBacklitColor and changeKeyboardColor as static members with
    // exactly these signatures.
    void (*clearCodeMask)();
    void (*clearBacklitColor)();
    // Takes a key index and a style sheet; gn59yFramesCoverTheirButtons calls the GN59Y one with
    // index 80 and a background-color rule and expects frame fr6_10 to take that rule as its style
    // sheet.
    void (*changeKeyboardColor)(int, QString);
};

// The table is a function-local static built on the first call, so every later call returns the
// same list and the addresses stored in it stay valid for the whole run.
const QList<ViewClass> &viewClasses()
{
    static const QList<ViewClass> classes = {
        {"FormKeyboard96", [] { return new FormKeyboard96; }, &FormKeyboard96::m_backlitList,
         &FormKeyboard96::clearCodeMask, &FormKeyboard96::clearBacklitColor, &FormKeyboard96::changeKeyboardColor},
        {"FormKeyboardGN374u", [] { return new FormKeyboardGN374u; }, &FormKeyboardGN374u::m_backlitList,
         &FormKeyboardGN374u::clearCodeMask, &FormKeyboardGN374u::clearBacklitColor,
         &FormKeyboardGN374u::changeKeyboardColor},
        {"FormKeyboardGN59u", [] { return new FormKeyboardGN59u; }, &FormKeyboardGN59u::m_backlitList,
         &FormKeyboardGN59u::clearCodeMask, &FormKeyboardGN59u::clearBacklitColor,
         &FormKeyboardGN59u::changeKeyboardColor},
        {"FormKeyboardGN59Y", [] { return new FormKeyboardGN59Y; }, &FormKeyboardGN59Y::m_backlitList,
         &FormKeyboardGN59Y::clearCodeMask, &FormKeyboardGN59Y::clearBacklitColor,
         &FormKeyboardGN59Y::changeKeyboardColor},
        {"FormKeyboardGN71Y", [] { return new FormKeyboardGN71Y; }, &FormKeyboardGN71Y::m_backlitList,
         &FormKeyboardGN71Y::clearCodeMask, &FormKeyboardGN71Y::clearBacklitColor,
         &FormKeyboardGN71Y::changeKeyboardColor},
    };
    return classes;
}

// Linear search by name; an unknown name is fatal rather than a fallback, so a misspelt class in a
// data row stops the run at once.
const ViewClass &viewClass(const QString &name)
{
    for (const ViewClass &c : viewClasses()) {
        if (name == QLatin1String(c.name))
            return c;
    }
    // qFatal ends the process, so the return after it is never reached; it only gives every path
    // of the function a value.
    qFatal("no view class %s", qPrintable(name));
    return viewClasses().first();
}

// The four GN classes without the W71's FormKeyboard96; the blink tests iterate it to add one data
// row per class.
const QStringList GnClasses = {"FormKeyboardGN374u", "FormKeyboardGN59u", "FormKeyboardGN59Y", "FormKeyboardGN71Y"};

using PreviewSteps::allKeys;
using PreviewSteps::oneKey;
using PreviewSteps::waitStep;

// Usage code passed to oneKey for key A; the GN374u row with a one-key colour step expects frame
// 66 lit for it.
const quint8 UsageA = 4;
// Colour of every coding step; the expected style sheets spell it #0000FF.
const QRgb Blue = qRgb(0, 0, 255);
// Dynamic property on a picked button; markedButtons counts a button as marked only when it reads
// back as the string "true".
const char *const Marked = "codingSelected";

// Bottom-to-top order of a widget's child widgets.
QStringList stacking(const QWidget *parent)
{
    QStringList names;
    // QObject::children lists children in creation order and moves a widget to the end when it is
    // raised and to the front when it is lowered, so the order follows the stacking; non-widget
    // children such as timers and movies are skipped.
    for (QObject *child : parent->children()) {
        if (child->isWidgetType())
            names << child->objectName();
    }
    return names;
}

} // namespace

// Lets QList<LedCode> serve as a test-data column in coding_data.
Q_DECLARE_METATYPE(QList<LedCode>)

class TestGnViews : public QObject
{
    Q_OBJECT

private:
    // Reset before the keyboard is touched, both in cleanup and at the start of makeView, so no
    // view outlives the keys it registered.
    std::unique_ptr<QWidget> m_view;
    // Name of the class built last; frames() looks it up on every call.
    QString m_class;
    // Page stub the view is wired to: tests emit sendEffect and playEffect through it and read the
    // picks it recorded, which init clears.
    PagesStub m_pages;

    // Builds a view of the named class from nothing. The old view goes first, then the keys it
    // registered are deleted and the list emptied, so the new form's keys start at index 0. The
    // step is skipped when no keyboard is installed. A failed QVERIFY returns only from this
    // helper, so the calling test reports the failure and goes on.
    void makeView(const QString &cls)
    {
        m_view.reset();
        if (MainWindow::sg_keyboard) {
            qDeleteAll(keys());
            keys().clear();
        }
        m_class = cls;
        m_view.reset(viewClass(cls).make());
        QVERIFY(m_pages.wire(m_view.get()));
    }
    // All key access goes through the global keyboard, so these helpers work only between init and
    // cleanup.
    QList<SingleKey *> &keys() const { return MainWindow::sg_keyboard->keys; }
    // Follows m_class, so it always reads the static list of whichever class makeView built last.
    QList<QFrame *> &frames() const { return *viewClass(m_class).frames; }
    // Searches every level below the view; a miss is only logged and returns null, which the
    // caller's QVERIFY then reports.
    QToolButton *button(const char *name) const
    {
        auto *b = m_view->findChild<QToolButton *>(QLatin1String(name));
        if (!b)
            qWarning("no button %s", name);
        return b;
    }
    QLabel *label(const char *name) const { return m_view->findChild<QLabel *>(QLatin1String(name)); }
    // First QTimer that is a direct child of the view, whatever its name; the blink tests treat it
    // as the blink timer.
    QTimer *blinkTimer() const { return m_view->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly); }
    // An empty string stands for no movie on lbImage, matching the rows whose movie column is "".
    QString movieFile() const
    {
        QMovie *movie = label("lbImage")->movie();
        return movie ? movie->fileName() : QString();
    }
    // Object names of the key buttons whose codingSelected property reads "true", in key order.
    QStringList markedButtons() const
    {
        QStringList marked;
        for (SingleKey *key : keys()) {
            if (key->button->property(Marked).toString() == QLatin1String("true"))
                marked << key->button->objectName();
        }
        return marked;
    }
    // Indices of frames with any style sheet at all; an unlit frame has an empty one, as spotRows
    // checks, so any colour counts as lit.
    QList<int> litFrames() const
    {
        QList<int> lit;
        for (int i = 0; i < frames().size(); ++i) {
            if (!frames().at(i)->styleSheet().isEmpty())
                lit << i;
        }
        return lit;
    }
    // Puts the steps in coding list 0 and asks the view to play that list; the tests read the
    // result as soon as this returns, so playback, waits included, runs within the emit.
    void play(const QList<LedCode> &steps)
    {
        MainWindow::sg_keyboard->codingLists[0] = steps;
        emit m_pages.playEffect(0);
    }
    // Resets every static the tests set or read: mode 0, selection off, a red backlight colour, no
    // legend, and a scan code of -1, the value fnDoesNothing expects when nothing was picked.
    static void freshStatics()
    {
        MainWindow::sg_selectedMode = 0;
        FormBacklit::s_enableSelect = false;
        FormBacklit::s_backlitColor = QStringLiteral("background-color:#FF0000");
        FormCoding::m_legend.clear();
        FormCoding::m_defaultScanCode = -1;
    }

private slots:
    // Runs once: registers SingleKey pointers for the meta-type system and applies the application
    // style sheet from resources, so views are styled as in the app; if the resource will not
    // open, the case fails here.
    void initTestCase()
    {
        qRegisterMetaType<SingleKey *>();
        QFile sheet(QStringLiteral(":/style.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }

    // Runs before each test function and before each of its data rows: fresh statics, a new
    // Keyboard in the global slot and an empty pick record.
    void init()
    {
        freshStatics();
        MainWindow::sg_keyboard = new Keyboard;
        m_pages.picks.clear();
    }

    // Undoes init in reverse: the view first, then the keys it registered, then the keyboard,
    // leaving the global null for the next init.
    void cleanup()
    {
        m_view.reset();
        qDeleteAll(MainWindow::sg_keyboard->keys);
        delete MainWindow::sg_keyboard;
        MainWindow::sg_keyboard = nullptr;
    }

    // ---- Construction --------------------------------------------------

    void construction_data()
    {
        // fnEnabled and fnWiredToColourTest are opposite in every row: where Fn is disabled it is
        // also the button that fires testColorChange.
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("formSize");
        QTest::addColumn<bool>("fnEnabled");
        QTest::addColumn<bool>("fnWiredToColourTest");
        // count is the form's key total; W71 and GN71Y share 99, and gn71yButtonsAreTheW71sShifted
        // also checks that the GN71Y's count equals the W71 table's.
        QTest::newRow("W71") << "FormKeyboard96" << 99 << QSize(1080, 1221) << true << false;
        QTest::newRow("GN374u") << "FormKeyboardGN374u" << 102 << QSize(1080, 904) << true << false;
        QTest::newRow("GN59u") << "FormKeyboardGN59u" << 87 << QSize(1080, 998) << false << true;
        QTest::newRow("GN59Y") << "FormKeyboardGN59Y" << 82 << QSize(1080, 1267) << true << false;
        QTest::newRow("GN71Y") << "FormKeyboardGN71Y" << 99 << QSize(1100, 998) << false << true;
    }
    // Key i, button i and frame i: every button and frame of the form once,
    // in the registry and the class list; the other classes' lists empty.
    void construction()
    {
        QFETCH(QString, cls);
        QFETCH(int, count);
        QFETCH(QSize, formSize);
        QFETCH(bool, fnEnabled);
        QFETCH(bool, fnWiredToColourTest);
        makeView(cls);

        QCOMPARE(m_view->objectName(), cls);
        QCOMPARE(m_view->size(), formSize);
        QCOMPARE(keys().size(), count);
        QCOMPARE(frames().size(), count);
        const QList<QToolButton *> allButtons = m_view->findChildren<QToolButton *>();
        // QLabel derives from QFrame, so the fr<row>_<column> name pattern is what keeps the
        // picture labels and other frames out of the count.
        const QList<QFrame *> allFrames = m_view->findChildren<QFrame *>(QRegularExpression("^fr\\d+_\\d+$"));
        QCOMPARE(allButtons.size(), count);
        QCOMPARE(allFrames.size(), count);
        // With the counts already equal, equal sets prove that each button and each frame appears
        // exactly once in its list; a duplicate would leave another one out of the set.
        QSet<QToolButton *> seenButtons;
        QSet<QFrame *> seenFrames;
        for (int i = 0; i < count; ++i) {
            seenButtons.insert(keys().at(i)->button);
            seenFrames.insert(frames().at(i));
        }
        QCOMPARE(seenButtons, QSet<QToolButton *>(allButtons.begin(), allButtons.end()));
        QCOMPARE(seenFrames, QSet<QFrame *>(allFrames.begin(), allFrames.end()));
        // The frame lists are class statics, so building one class must leave the others' lists
        // empty.
        for (const ViewClass &other : viewClasses()) {
            if (QLatin1String(other.name) != cls)
                QVERIFY2(other.frames->isEmpty(), other.name);
        }

        // Every button reaches showDialogMacro once; the Fn key as the class
        // wires it.
        MainWindow::sg_selectedMode = 3;
        for (QToolButton *b : allButtons) {
            // click() does nothing on a disabled button, so disabled buttons are skipped instead
            // of checked.
            if (!b->isEnabled())
                continue;
            // Cleared before each click so the check sees only this button's effect.
            FormCoding::m_legend.clear();
            b->click();
            QVERIFY(FormCoding::m_legend.isEmpty() || FormCoding::m_legend == b->text());
        }
        // The GN59Y spells its Fn button btnFN.
        QToolButton *fn = m_view->findChild<QToolButton *>(cls == "FormKeyboardGN59Y" ? "btnFN" : "btnFn");
        QVERIFY(fn);
        QCOMPARE(fn->isEnabled(), fnEnabled);
        // Only the GN classes have a testColorChange slot.
        const bool hasColourTest = m_view->metaObject()->indexOfSlot("testColorChange()") >= 0;
        QCOMPARE(hasColourTest, cls != "FormKeyboard96");
        // disconnect with the string macros returns true only when that exact connection existed,
        // so it reads the wiring; it also leaves Fn disconnected for the rest of this test.
        if (hasColourTest)
            QCOMPARE(disconnect(fn, SIGNAL(clicked(bool)), m_view.get(), SLOT(testColorChange())),
                     fnWiredToColourTest);
    }

    // One row per spot-checked key: its registry index, the expected button and frame names and
    // rectangles, and its caption.
    void spotRows_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QRect>("buttonRect");
        QTest::addColumn<QString>("frameName");
        QTest::addColumn<QRect>("frameRect");
        QTest::addColumn<QString>("caption");

        // Wraps newRow so each row fits one call; the char pointers fill the QString columns.
        auto row = [](const char *tag, const char *cls, int i, const char *b, QRect br, const char *f, QRect fr,
                      const QString &caption) {
            QTest::newRow(tag) << cls << i << b << br << f << fr << caption;
        };
        row("W71 Esc", "FormKeyboard96", 0, "btnEsc", {28, 35, 33, 41}, "fr1_1", {29, 34, 31, 38}, "Esc");

        const char *g374 = "FormKeyboardGN374u";
        row("GN374u F1", g374, 0, "btnF1", {207, 29, 33, 35}, "fr1_1", {208, 34, 31, 31}, "F1");
        // Ins is a macro key at index 8 whose caption differs from its name, as
        // captionsDifferFromNames lists.
        row("GN374u Ins (M1)", g374, 8, "btnIns", {621, 29, 33, 35}, "fr1_9", {625, 33, 31, 31}, "Ins");
        row("GN374u Num 9 ends row 1", g374, 14, "btnNum9", {920, 30, 34, 35}, "fr1_15", {922, 33, 31, 31}, "Num 9");
        row("GN374u Esc starts row 2", g374, 15, "btnEsc", {111, 76, 41, 35}, "fr2_1", {116, 79, 31, 31}, "Esc");
        // The GN374u has two buttons captioned Del: btnDel_2 at index 24 and btnDel at 64; picking
        // and updateMacroStatusTintsTheFirstDel rely on this order.
        row("GN374u first Del", g374, 24, "btnDel_2", {622, 76, 33, 35}, "fr2_10", {625, 79, 31, 31}, "Del");
        row("GN374u grave", g374, 31, "btnGrave", {116, 137, 33, 35}, "fr3_1", {117, 139, 31, 31}, "`");
        row("GN374u Num 1 in row 3", g374, 45, "btnNum1", {829, 123, 34, 35}, "fr3_15", {830, 125, 31, 31}, "Num 1");
        // Enter spans two key rows (81 px high) but still takes a single index and a single frame,
        // fr4_14.
        row("GN374u tall Enter", g374, 61, "btnEnter", {746, 183, 51, 81}, "fr4_14", {744, 185, 51, 79}, "Enter");
        row("GN374u second Del", g374, 64, "btnDel", {921, 169, 34, 35}, "fr4_17", {922, 171, 31, 31}, "Del");
        row("GN374u backslash", g374, 77, "btnBackSlant", {703, 229, 34, 35}, "fr5_13", {704, 232, 31, 31}, "\\");
        row("GN374u up ends row 6", g374, 90, "btnUp", {874, 275, 35, 35}, "fr6_13", {876, 278, 31, 31}, "↑");
        row("GN374u Fn", g374, 97, "btnFn", {694, 322, 42, 35}, "fr7_7", {693, 324, 45, 31}, "Fn");
        row("GN374u right", g374, 101, "btnRight", {920, 321, 35, 35}, "fr7_11", {922, 324, 31, 31}, "→");

        const char *g59u = "FormKeyboardGN59u";
        row("GN59u Esc", g59u, 0, "btnEsc", {146, 85, 42, 41}, "fr1_1", {150, 88, 32, 32}, "Esc");
        row("GN59u M0", g59u, 14, "btnM0", {824, 85, 42, 41}, "fr1_15", {829, 89, 32, 32}, "M0");
        row("GN59u M5", g59u, 30, "btnM5", {874, 134, 42, 41}, "fr2_15", {878, 139, 32, 32}, "M5");
        row("GN59u Enter", g59u, 58, "btnEnter", {764, 230, 102, 41}, "fr4_13", {769, 235, 91, 32}, "Enter");
        row("GN59u Fn", g59u, 74, "btnFn", {146, 327, 41, 41}, "fr6_1", {151, 332, 32, 32}, "Fn");
        row("GN59u right", g59u, 83, "btnRight", {873, 327, 41, 41}, "fr6_10", {878, 332, 32, 32}, "→");
        // The side keys M1 to M3 sit in a column at x 940, while their frames sit in a row at y
        // 341: M1's button (940, 80) against frame (940, 341).
        row("GN59u M1", g59u, 84, "btnM1", {940, 80, 42, 41}, "fr6_11", {940, 341, 32, 32}, "M1");
        row("GN59u M3", g59u, 86, "btnM3", {940, 160, 42, 41}, "fr6_13", {1040, 341, 32, 32}, "M3");

        const char *g59y = "FormKeyboardGN59Y";
        row("GN59Y ESC", g59y, 0, "btnESC", {115, 46, 46, 47}, "fr1_1", {113, 44, 51, 51}, "ESC");
        row("GN59Y DEL", g59y, 13, "btnDEL", {803, 46, 46, 47}, "fr1_14", {799, 43, 51, 51}, "DEL");
        row("GN59Y minus", g59y, 25, "btnMinus", {655, 108, 46, 47}, "fr2_12", {645, 106, 51, 51}, "-");
        row("GN59Y INS", g59y, 28, "btnINS", {876, 108, 46, 47}, "fr2_15", {873, 106, 51, 51}, "INS");
        row("GN59Y M1", g59y, 43, "btnM1", {876, 157, 46, 47}, "fr3_15", {873, 156, 51, 51}, "M1");
        row("GN59Y PU", g59y, 70, "btnPU", {815, 268, 46, 47}, "fr5_13", {811, 264, 51, 51}, "PU");
        row("GN59Y space", g59y, 75, "btnSpace", {298, 305, 306, 47}, "fr6_4", {298, 302, 305, 51}, "Space");
        // PD at index 80 has frame fr6_10 and End at 81 has fr6_9, so within row 6 the frame names
        // run backwards here.
        row("GN59Y PD", g59y, 80, "btnPD", {815, 317, 46, 47}, "fr6_10", {811, 314, 51, 51}, "PD");
        row("GN59Y End", g59y, 81, "btnEnd", {864, 317, 46, 47}, "fr6_9", {861, 315, 51, 51}, "End");

        const char *g71 = "FormKeyboardGN71Y";
        row("GN71Y Esc", g71, 0, "btnEsc", {36, 48, 33, 41}, "fr1_1", {46, 47, 31, 38}, "Esc");
        row("GN71Y F10", g71, 10, "btnF10", {613, 48, 33, 40}, "fr1_11", {617, 46, 31, 38}, "F10");
        row("GN71Y Delete", g71, 13, "btnDelete", {788, 48, 33, 41}, "fr1_14", {794, 46, 31, 38}, "Delete");
        row("GN71Y Num 9", g71, 52, "btnNUm9", {975, 170, 34, 41}, "fr3_17", {985, 168, 31, 38}, "Num 9");
        // Num + and Num Enter are 91 px high, spanning two key rows.
        row("GN71Y Num +", g71, 53, "btnNumPlus", {1030, 171, 34, 91}, "fr3_18", {1033, 170, 31, 91}, "Num +");
        row("GN71Y LShift", g71, 70, "btnLShift", {35, 278, 101, 41}, "fr5_1", {39, 277, 91, 31}, "LShift");
        row("GN71Y Num Enter", g71, 86, "btnNumEnter", {1030, 280, 34, 91}, "fr5_17", {1030, 281, 31, 81},
            "Num Enter");
        row("GN71Y Fn", g71, 92, "btnFn", {625, 332, 34, 41}, "fr6_6", {627, 331, 31, 38}, "Fn");
        row("GN71Y Num .", g71, 98, "btnNumPoint", {976, 331, 34, 41}, "fr6_12", {982, 329, 31, 38}, "Num .");
    }
    // Besides the row's values, checks what every key shares: no tooltip, parent widgetKeyboard, a
    // raised styled-panel frame and an empty frame style sheet, the unlit state litFrames relies
    // on.
    void spotRows()
    {
        QFETCH(QString, cls);
        QFETCH(int, index);
        QFETCH(QString, buttonName);
        QFETCH(QRect, buttonRect);
        QFETCH(QString, frameName);
        QFETCH(QRect, frameRect);
        QFETCH(QString, caption);
        makeView(cls);

        QToolButton *b = keys().at(index)->button;
        QCOMPARE(b->objectName(), buttonName);
        QCOMPARE(b->geometry(), buttonRect);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->toolTip(), QString());
        QCOMPARE(b->parentWidget()->objectName(), QStringLiteral("widgetKeyboard"));
        QFrame *f = frames().at(index);
        QCOMPARE(f->objectName(), frameName);
        QCOMPARE(f->geometry(), frameRect);
        QCOMPARE(f->frameShape(), QFrame::StyledPanel);
        QCOMPARE(f->frameShadow(), QFrame::Raised);
        QCOMPARE(f->styleSheet(), QString());
    }

    // The lighting pages name a key by its caption: where it differs from
    // the key table's name.
    void captionsDifferFromNames_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QList<int>>("differing");
        // The two 99-key forms differ at the same three indices.
        QTest::newRow("W71") << "FormKeyboard96" << QList<int>{17, 54, 88};
        QTest::newRow("GN71Y") << "FormKeyboardGN71Y" << QList<int>{17, 54, 88};
        // The twenty macro keys carry keypad and navigation captions.
        QTest::newRow("GN374u") << "FormKeyboardGN374u"
                                << QList<int>{8, 9, 10, 11, 12, 13, 14, 24, 25, 26, 27, 28, 29, 30,
                                              45, 46, 47, 62, 63, 64, 65, 92, 97};
        QTest::newRow("GN59u") << "FormKeyboardGN59u" << QList<int>{46, 76};
        QTest::newRow("GN59Y") << "FormKeyboardGN59Y" << QList<int>{0, 13, 28, 29, 44, 70, 77, 79, 80, 81};
    }
    // Collects, in ascending order, the indices whose button caption is not the key's registry
    // name, so the expected list must be sorted and complete.
    void captionsDifferFromNames()
    {
        QFETCH(QString, cls);
        QFETCH(QList<int>, differing);
        makeView(cls);
        QList<int> found;
        for (int i = 0; i < keys().size(); ++i) {
            if (keys().at(i)->button->text() != keys().at(i)->name)
                found << i;
        }
        QCOMPARE(found, differing);
    }

    // viewStack is the view's child widgets from bottom to top; frontPicture is the lowest child
    // of widgetKeyboard.
    void layers_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QStringList>("viewStack");
        QTest::addColumn<QString>("frontPicture");
        const QStringList common = {"lbImage", "widgetContainer", "widgetKeyboard", "lbMask"};
        QTest::newRow("W71") << "FormKeyboard96" << common << "label";
        QTest::newRow("GN374u") << "FormKeyboardGN374u" << common << "label";
        QTest::newRow("GN59u") << "FormKeyboardGN59u" << common << "label";
        // The GN59Y adds a back label and a back widget, and its key layer is the topmost child,
        // above lbMask; the other forms keep lbMask on top.
        QTest::newRow("GN59Y") << "FormKeyboardGN59Y"
                               << QStringList{"lbBack", "lbImage", "widgetBack", "lbMask", "widgetKeyboard"}
                               << "lbKeyboard_2";
        QTest::newRow("GN71Y") << "FormKeyboardGN71Y" << common << "label";
    }
    // One picture shows: the back picture hidden, the key layer moved over
    // the frames, the front picture beneath the buttons.
    void layers()
    {
        QFETCH(QString, cls);
        QFETCH(QStringList, viewStack);
        QFETCH(QString, frontPicture);
        makeView(cls);

        QCOMPARE(stacking(m_view.get()), viewStack);
        QVERIFY(label("lbKeyboard")->isHidden());
        QWidget *keyLayer = m_view->findChild<QWidget *>("widgetKeyboard");
        QCOMPARE(keyLayer->pos(), QPoint(0, 0));
        QCOMPARE(stacking(keyLayer).first(), frontPicture);
        QLabel *front = label(qPrintable(frontPicture));
        QVERIFY(!front->isHidden());
        // Only the GN59Y places its back picture and front picture at x 80.
        if (cls == "FormKeyboardGN59Y") {
            QCOMPARE(label("lbBack")->pos(), QPoint(80, 0));
            QCOMPARE(label("lbBack")->styleSheet(), QStringLiteral("border-image: url(:/images/GN59YBack.png);"));
            QCOMPARE(front->geometry(), QRect(80, 0, 876, 397));
        }
    }

    // ---- Form quirks ------------------------------------------------------

    // The frame layer sits 2 px lower than the key layer; every frame centre
    // still lies inside its button. Rows follow the index, not the height.
    void gn374uFramesLieUnderTheirButtons()
    {
        makeView("FormKeyboardGN374u");
        // The frame container sits at (0, 2) while the key layer sits at (0, 0), which is why the
        // centre below is moved 2 px down.
        QCOMPARE(m_view->findChild<QWidget *>("widgetContainer")->pos(), QPoint(0, 2));
        QCOMPARE(m_view->findChild<QWidget *>("widgetKeyboardBack")->size(), QSize(1080, 390));
        QMap<int, int> rowSizes;
        for (int i = 0; i < keys().size(); ++i) {
            QFrame *f = frames().at(i);
            // Frame centre in key-layer coordinates; e.g. F1's frame (208, 34, 31, 31) has centre
            // (223, 49), which becomes (223, 51) and lies inside button (207, 29, 33, 35).
            const QPoint centre = f->geometry().center() + QPoint(0, 2);
            QVERIFY2(keys().at(i)->button->geometry().contains(centre), qPrintable(f->objectName()));
            // Row number is the digits between "fr" and the underscore, so fr4_14 gives 4; the
            // column is what follows the underscore, 14.
            const int row = f->objectName().mid(2).section('_', 0, 0).toInt();
            // Running count of this row's keys so far, so the next check requires columns 1, 2, 3
            // and so on in index order, with each row's frames appearing consecutively.
            ++rowSizes[row];
            // Frames are named in key order within their row.
            QCOMPARE(f->objectName().section('_', 1).toInt(), rowSizes[row]);
        }
        // QMap keeps its keys sorted, so the values read rows 1 to 7; 15+16+17+17+13+13+11 = 102,
        // the GN374u key count, and row 2 starting at index 15 matches spotRows' Esc.
        QCOMPARE(rowSizes.values(), (QList<int>{15, 16, 17, 17, 13, 13, 11}));
    }

    // The side macro keys: a column of buttons right of the picture, the
    // upper button on top where two share a pixel row; their frames in a
    // row at y 341 where no button lies.
    void gn59uSideKeys_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("hit");
        QTest::newRow("M1") << QPoint(950, 100) << "btnM1";
        // At y 120 M1 (y 80 to 120) and M2 overlap; childAt returns the topmost widget, so M1 must
        // be stacked above M2. At y 160 M2 likewise lies above M3.
        QTest::newRow("row shared by M1 and M2") << QPoint(950, 120) << "btnM1";
        QTest::newRow("M2") << QPoint(950, 140) << "btnM2";
        QTest::newRow("row shared by M2 and M3") << QPoint(950, 160) << "btnM2";
        QTest::newRow("M3") << QPoint(950, 200) << "btnM3";
        // Over the frames of M1 and M3 lies no button.
        QTest::newRow("frame of M1") << QPoint(950, 350) << "widgetKeyboard";
        QTest::newRow("frame of M3") << QPoint(1050, 350) << "widgetKeyboard";
    }
    void gn59uSideKeys()
    {
        QFETCH(QPoint, at);
        QFETCH(QString, hit);
        makeView("FormKeyboardGN59u");
        QWidget *child = m_view->childAt(at);
        QVERIFY(child);
        QCOMPARE(child->objectName(), hit);
        QCOMPARE(m_view->findChild<QWidget *>("widgetContainer")->pos(), QPoint(0, 0));
        // Indices 84, 85 and 86 are the side keys; their frames sit at y 341 and none overlaps its
        // own button.
        for (int i : {84, 85, 86}) {
            QCOMPARE(frames().at(i)->y(), 341);
            QVERIFY(!frames().at(i)->geometry().intersects(keys().at(i)->button->geometry()));
        }
    }

    // Frames larger than their buttons: each covers most of its button, and
    // keys 80 and 81 carry each other's frame name.
    void gn59yFramesCoverTheirButtons()
    {
        makeView("FormKeyboardGN59Y");
        // The names are swapped but not the places: by index each frame still lies under its own
        // key's button, as the coverage loop checks.
        QCOMPARE(frames().at(80)->objectName(), QStringLiteral("fr6_10"));
        QCOMPARE(frames().at(81)->objectName(), QStringLiteral("fr6_9"));
        for (int i = 0; i < keys().size(); ++i) {
            const QRect b = keys().at(i)->button->geometry();
            const QRect common = b.intersected(frames().at(i)->geometry());
            // Share of the button's area inside its frame; e.g. ESC's button (115, 46, 46, 47)
            // lies wholly inside frame (113, 44, 51, 51), giving 1.0.
            const double covered = double(common.width() * common.height()) / (b.width() * b.height());
            QVERIFY2(covered >= 0.85, qPrintable(QString("key %1 covers %2").arg(i).arg(covered)));
        }
        // Lighting key 80 lights the frame under the "PD" button.
        FormKeyboardGN59Y::changeKeyboardColor(80, QStringLiteral("background-color:#00FF00"));
        // Found by name, so this shows index 80 and fr6_10 are the same frame.
        QFrame *lit = m_view->findChild<QFrame *>("fr6_10");
        QCOMPARE(lit->styleSheet(), QStringLiteral("background-color:#00FF00"));
        QVERIFY(lit->geometry().contains(button("btnPD")->geometry().center()));
    }

    // The GN71Y's buttons are the W71's, 8 px right and 13 px lower.
    void gn71yButtonsAreTheW71sShifted()
    {
        makeView("FormKeyboardGN71Y");
        // std::size gives the W71 table's row count, which must equal the GN71Y's key count.
        QCOMPARE(keys().size(), int(std::size(ViewGeometry::W71Keys)));
        for (int i = 0; i < keys().size(); ++i) {
            const ViewGeometry::KeyRow &w71 = ViewGeometry::W71Keys[i];
            // e.g. W71 Esc at (28, 35, 33, 41) becomes (36, 48, 33, 41), the GN71Y Esc row in
            // spotRows.
            const QRect expected = QRect(w71.buttonRect.x, w71.buttonRect.y, w71.buttonRect.width,
                                         w71.buttonRect.height).translated(8, 13);
            QCOMPARE(keys().at(i)->button->geometry(), expected);
            QCOMPARE(keys().at(i)->button->objectName(), QString::fromUtf8(w71.button));
            // Frame names come from the same table; frame rectangles are not compared here, and
            // spotRows checks a few of them.
            QCOMPARE(frames().at(i)->objectName(), QString::fromUtf8(w71.frame));
        }
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("pointSize"); // 0: no font of its own
        QTest::newRow("GN374u Esc") << "FormKeyboardGN374u" << "btnEsc" << 7;
        QTest::newRow("GN374u Space") << "FormKeyboardGN374u" << "btnSpace" << 7;
        QTest::newRow("GN59u Esc") << "FormKeyboardGN59u" << "btnEsc" << 14;
        QTest::newRow("GN59u F1") << "FormKeyboardGN59u" << "btnF1" << 18;
        QTest::newRow("GN59u M3") << "FormKeyboardGN59u" << "btnM3" << 18;
        QTest::newRow("GN59Y ESC") << "FormKeyboardGN59Y" << "btnESC" << 0;
        QTest::newRow("GN59Y Space") << "FormKeyboardGN59Y" << "btnSpace" << 0;
        QTest::newRow("GN71Y Esc") << "FormKeyboardGN71Y" << "btnEsc" << 9;
        QTest::newRow("GN71Y Num Enter") << "FormKeyboardGN71Y" << "btnNumEnter" << 9;
    }
    void fonts()
    {
        QFETCH(QString, cls);
        QFETCH(QString, buttonName);
        QFETCH(int, pointSize);
        makeView(cls);
        QToolButton *b = button(qPrintable(buttonName));
        QVERIFY(b);
        // Qt sets WA_SetFont only when a font was given to the widget itself, so a row with 0
        // requires the button to keep the font it inherits.
        QCOMPARE(b->testAttribute(Qt::WA_SetFont), pointSize > 0);
        if (pointSize > 0) {
            QCOMPARE(b->font().family(), QStringLiteral("Arial"));
            QCOMPARE(b->font().pointSize(), pointSize);
            QVERIFY(!b->font().strikeOut());
        }
    }

    // ---- Picking ------------------------------------------------------------

    void picking_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("pickable");
        QTest::addColumn<int>("scanCode");

        // scanCode is the code the coding page records for a pickable key; unpickable rows hold 0
        // and it is not checked for them.
        QTest::newRow("GN374u Del at 64") << "FormKeyboardGN374u" << "btnDel" << 64 << false << 0;
        QTest::newRow("GN374u Menu") << "FormKeyboardGN374u" << "btnMenu" << 96 << false << 0;
        QTest::newRow("GN374u Fn") << "FormKeyboardGN374u" << "btnFn" << 97 << false << 0;
        // Of the two Del keys only the one at 24 is pickable, with scan code 76, the same code the
        // GN71Y's Delete gives.
        QTest::newRow("GN374u Del at 24") << "FormKeyboardGN374u" << "btnDel_2" << 24 << true << 76;
        QTest::newRow("GN374u Ins") << "FormKeyboardGN374u" << "btnIns" << 8 << true << 73;
        QTest::newRow("GN374u Q") << "FormKeyboardGN374u" << "btnQ" << 49 << true << 20;
        QTest::newRow("GN59u Fn") << "FormKeyboardGN59u" << "btnFn" << 74 << false << 0;
        QTest::newRow("GN59u M1") << "FormKeyboardGN59u" << "btnM1" << 84 << false << 0;
        QTest::newRow("GN59u M2") << "FormKeyboardGN59u" << "btnM2" << 85 << false << 0;
        QTest::newRow("GN59u M3") << "FormKeyboardGN59u" << "btnM3" << 86 << false << 0;
        // M0 and M4 can be picked yet record scan code 0.
        QTest::newRow("GN59u M0 without usage") << "FormKeyboardGN59u" << "btnM0" << 14 << true << 0;
        QTest::newRow("GN59u M4 without usage") << "FormKeyboardGN59u" << "btnM4" << 15 << true << 0;
        QTest::newRow("GN59u arrow right") << "FormKeyboardGN59u" << "btnRight" << 83 << true << 79;
        QTest::newRow("GN59Y M1") << "FormKeyboardGN59Y" << "btnM1" << 43 << false << 0;
        QTest::newRow("GN59Y M2") << "FormKeyboardGN59Y" << "btnM2" << 57 << false << 0;
        QTest::newRow("GN59Y M3") << "FormKeyboardGN59Y" << "btnM3" << 71 << false << 0;
        QTest::newRow("GN59Y FN") << "FormKeyboardGN59Y" << "btnFN" << 77 << false << 0;
        // A pickable key may record another key's code: PU gives 82 and End 79, the code the
        // GN59u's right arrow also gives.
        QTest::newRow("GN59Y PU is the up arrow") << "FormKeyboardGN59Y" << "btnPU" << 70 << true << 82;
        QTest::newRow("GN59Y End is the right arrow") << "FormKeyboardGN59Y" << "btnEnd" << 81 << true << 79;
        QTest::newRow("GN71Y M1") << "FormKeyboardGN71Y" << "btnM1" << 14 << false << 0;
        QTest::newRow("GN71Y M4") << "FormKeyboardGN71Y" << "btnM4" << 17 << false << 0;
        QTest::newRow("GN71Y Fn") << "FormKeyboardGN71Y" << "btnFn" << 92 << false << 0;
        QTest::newRow("GN71Y Delete") << "FormKeyboardGN71Y" << "btnDelete" << 13 << true << 76;
    }
    // Coding page and custom backlight effect alike: a pickable key is
    // chosen, marked and lit; any other key changes nothing.
    void picking()
    {
        QFETCH(QString, cls);
        QFETCH(QString, buttonName);
        QFETCH(int, index);
        QFETCH(bool, pickable);
        QFETCH(int, scanCode);
        makeView(cls);
        QToolButton *b = button(qPrintable(buttonName));
        QCOMPARE(keys().at(index)->button, b);

        // A pick of another key first, so that an ignored click shows.
        QToolButton *other = keys().at(cls == "FormKeyboardGN374u" ? 49 : 30)->button;
        MainWindow::sg_selectedMode = 3;
        other->click();
        const QString otherLegend = FormCoding::m_legend;
        const int otherScanCode = FormCoding::m_defaultScanCode;

        // On the coding page a pickable click replaces the legend and scan code and leaves only
        // this button marked; any other click keeps the earlier key's legend, code and mark.
        b->click();
        if (pickable) {
            QCOMPARE(FormCoding::m_legend, b->text());
            QCOMPARE(FormCoding::m_defaultScanCode, scanCode);
            QCOMPARE(markedButtons(), QStringList{buttonName});
        } else {
            QCOMPARE(FormCoding::m_legend, otherLegend);
            QCOMPARE(FormCoding::m_defaultScanCode, otherScanCode);
            QCOMPARE(markedButtons(), QStringList{other->objectName()});
        }

        // Mode 2 with selection enabled is the custom backlight page: the first click lights the
        // key's frame in s_backlitColor and records a pick with action true, the second click
        // unlights it and records action false.
        MainWindow::sg_selectedMode = 2;
        FormBacklit::s_enableSelect = true;
        b->click();
        if (pickable) {
            // Exactly one frame is lit, so the earlier coding-page clicks lit none.
            QCOMPARE(litFrames(), QList<int>{index});
            QCOMPARE(frames().at(index)->styleSheet(), FormBacklit::s_backlitColor);
            QCOMPARE(m_pages.picks.size(), 1);
            QCOMPARE(m_pages.picks.first().action, true);
            QCOMPARE(m_pages.picks.first().key, keys().at(index));
            b->click();
            QCOMPARE(litFrames(), QList<int>{});
            QCOMPARE(m_pages.picks.last().action, false);
        } else {
            QCOMPARE(litFrames(), QList<int>{});
            QVERIFY(m_pages.picks.isEmpty());
        }
    }

    // The disabled Fn key does nothing on any page: no pick, no colour test.
    void fnDoesNothing_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::newRow("GN59u") << "FormKeyboardGN59u";
        QTest::newRow("GN71Y") << "FormKeyboardGN71Y";
    }
    void fnDoesNothing()
    {
        QFETCH(QString, cls);
        makeView(cls);
        QToolButton *fn = button("btnFn");
        // testColorChange moves lbImage to (5, 5), so an unchanged rectangle shows that no colour
        // test ran.
        const QRect parked = label("lbImage")->geometry();
        FormBacklit::s_enableSelect = true;
        for (int page : {0, 1, 2, 3}) {
            MainWindow::sg_selectedMode = page;
            // Both a real mouse press and release and click() are tried on each of pages 0 to 3,
            // with selection enabled.
            QTest::mouseClick(fn, Qt::LeftButton);
            fn->click();
        }
        // An empty legend and -1 are the freshStatics values, so no page recorded a pick.
        QCOMPARE(FormCoding::m_legend, QString());
        QCOMPARE(FormCoding::m_defaultScanCode, -1);
        QVERIFY(m_pages.picks.isEmpty());
        QVERIFY(markedButtons().isEmpty());
        QCOMPARE(label("lbImage")->geometry(), parked);
        QCOMPARE(label("lbImage")->styleSheet(), QString());
    }

    // Two buttons captioned "Del": only the first in key order is tinted.
    void updateMacroStatusTintsTheFirstDel()
    {
        makeView("FormKeyboardGN374u");
        // Called by name through the meta-object, so updateMacroStatus must be a slot or invokable
        // method taking a QString caption and a bool.
        QVERIFY(QMetaObject::invokeMethod(m_view.get(), "updateMacroStatus", Q_ARG(QString, "Del"),
                                          Q_ARG(bool, true)));
        QList<int> filled;
        for (int i = 0; i < keys().size(); ++i) {
            if (keys().at(i)->button->autoFillBackground())
                filled << i;
        }
        QCOMPARE(filled, QList<int>{24});
        // The tint is red at alpha 80.
        QCOMPARE(keys().at(24)->button->palette().color(QPalette::Button), QColor(255, 0, 0, 80));
        QVERIFY(QMetaObject::invokeMethod(m_view.get(), "updateMacroStatus", Q_ARG(QString, "Del"),
                                          Q_ARG(bool, false)));
        // false clears the fill again; the second Del at 64 stays unfilled throughout.
        QVERIFY(!keys().at(24)->button->autoFillBackground());
        QVERIFY(!keys().at(64)->button->autoFillBackground());
    }

    // ---- Backlight preview ----------------------------------------------------

    void backlight_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("effect");
        QTest::addColumn<QRect>("imageRect");
        QTest::addColumn<QRect>("maskRect"); // null: the colour layer stays parked
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QStringList>("lowest"); // the view's bottom children

        // %1 is the effect number: g.arg(7) gives ":/images/Effect_7.gif".
        const QString g = QStringLiteral(":/images/Effect_%1.gif");
        // Adds effects 0 and 1 with the overlay at preview and effect 7 at other, each with the
        // mask parked, no bottom order and, for 0 and 1, no movie; then the class's own rows for
        // 6, 10, 13 and 14 as tuples of effect, image, mask, movie and lowest.
        auto rows = [&](const char *tag, const char *cls, QRect preview, QRect other,
                        QList<std::tuple<int, QRect, QRect, QString, QStringList>> special) {
            QTest::addRow("%s 0", tag) << cls << 0 << preview << QRect() << "" << QStringList();
            QTest::addRow("%s 1", tag) << cls << 1 << preview << QRect() << "" << QStringList();
            QTest::addRow("%s 7", tag) << cls << 7 << other << QRect() << g.arg(7) << QStringList();
            for (const auto &s : special)
                QTest::addRow("%s %d", tag, std::get<0>(s))
                    << cls << std::get<0>(s) << std::get<1>(s) << std::get<2>(s) << std::get<3>(s) << std::get<4>(s);
        };
        const QStringList maskLowest = {"lbMask"};
        // The GN374u uses its own pictures for 6, 10, 13 and 14; for 13 and 14 the mask also
        // becomes a colour layer and drops to the bottom.
        rows("GN374u", "FormKeyboardGN374u", {91, 5, 887, 380}, {92, 5, 882, 380},
             {{6, {90, 0, 888, 390}, {}, ":/images/gn374u/Effect_6.gif", {}},
              {10, {91, 1, 886, 388}, {}, ":/images/gn374u/Effect_10.gif", {}},
              {13, {90, 0, 888, 390}, {91, 0, 887, 390}, ":/images/gn374u/Effect_13.gif", maskLowest},
              {14, {90, 0, 888, 390}, {91, 0, 888, 390}, ":/images/gn374u/Effect_14.gif", maskLowest}});
        const QRect u(130, 0, 801, 394);
        rows("GN59u", "FormKeyboardGN59u", u, u,
             {{6, u, {}, g.arg(6), {}},
              {10, u, {}, g.arg(10), {}},
              {13, u, u, g.arg(13), maskLowest},
              {14, u, {130, 2, 801, 394}, g.arg(14), maskLowest}});
        // On the GN59Y, effects 6, 13 and 14 move the overlay to x 80, while for 13 and 14 the
        // mask takes the usual x 95 rectangle and lbBack and lbMask end up lowest.
        const QRect y(95, 18, 850, 360);
        const QRect y80(80, 18, 850, 360);
        const QStringList backdrop = {"lbBack", "lbMask"};
        rows("GN59Y", "FormKeyboardGN59Y", y, y,
             {{6, y80, {}, ":/images/gn59y/Effect_6.gif", {}},
              {10, y, {}, g.arg(10), {}},
              {13, y80, y, ":/images/gn59y/Effect_13.gif", backdrop},
              {14, y80, y, ":/images/gn59y/Effect_14.gif", backdrop}});
        // The GN71Y uses the generic pictures throughout, with the overlay and mask sharing one
        // rectangle.
        const QRect w(10, 13, 1070, 395);
        rows("GN71Y", "FormKeyboardGN71Y", w, w,
             {{6, w, {}, g.arg(6), {}},
              {10, w, {}, g.arg(10), {}},
              {13, w, w, g.arg(13), maskLowest},
              {14, w, w, g.arg(14), maskLowest}});
    }
    // sendEffect(true, effect, colour) starts a preview; only effect 1 puts the colour on lbImage,
    // with a trailing semicolon, while the mask takes it without one.
    void backlight()
    {
        QFETCH(QString, cls);
        QFETCH(int, effect);
        QFETCH(QRect, imageRect);
        QFETCH(QRect, maskRect);
        QFETCH(QString, movie);
        QFETCH(QStringList, lowest);
        makeView(cls);
        QLabel *image = label("lbImage");
        QLabel *mask = label("lbMask");
        // Geometry before any effect is where the mask is parked; rows with a null maskRect expect
        // it untouched.
        const QRect parkedMask = mask->geometry();
        const QStringList before = stacking(m_view.get());

        emit m_pages.sendEffect(true, effect, QStringLiteral("#00FF00"));
        QCOMPARE(image->geometry(), imageRect);
        QVERIFY(!image->isHidden());
        QCOMPARE(movieFile(), movie);
        QCOMPARE(image->styleSheet(), effect == 1 ? QStringLiteral("background-color:#00FF00;") : QString());
        if (maskRect.isNull()) {
            QCOMPARE(mask->geometry(), parkedMask);
            QCOMPARE(mask->styleSheet(), QString());
        } else {
            QCOMPARE(mask->geometry(), maskRect);
            QCOMPARE(mask->styleSheet(), QStringLiteral("background-color:#00FF00"));
        }
        const QStringList after = stacking(m_view.get());
        // With no expected bottom names the whole order must be unchanged; otherwise only the
        // lowest entries are compared.
        if (lowest.isEmpty())
            QCOMPARE(after, before);
        else
            QCOMPARE(after.mid(0, lowest.size()), lowest);

        // A stop empties both layers and keeps the places.
        emit m_pages.sendEffect(false, 0, QString());
        QCOMPARE(image->styleSheet(), QString());
        QCOMPARE(mask->styleSheet(), QString());
        // After the stop the movie is gone, but the geometry and stacking stay where the effect
        // put them.
        QVERIFY(!image->movie());
        QCOMPARE(image->geometry(), imageRect);
        QCOMPARE(stacking(m_view.get()), after);
    }

    // The GN blink shows the colour at once and hides the overlay every other
    // second; a stop while it is hidden shows it again.
    void gnBlinkTogglesVisibility_data()
    {
        QTest::addColumn<QString>("cls");
        for (const QString &cls : GnClasses)
            QTest::newRow(qPrintable(cls)) << cls;
    }
    // Effect 2 is the blink: the colour goes on lbImage without a trailing semicolon and a 1000 ms
    // precise timer starts.
    void gnBlinkTogglesVisibility()
    {
        QFETCH(QString, cls);
        makeView(cls);
        QLabel *image = label("lbImage");
        emit m_pages.sendEffect(true, 2, QStringLiteral("#0000FF"));
        QCOMPARE(image->styleSheet(), QStringLiteral("background-color:#0000FF"));
        QVERIFY(!image->isHidden());
        QTimer *timer = blinkTimer();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        // Up to five seconds are allowed for a tick to hide the overlay, which at 1000 ms ticks
        // leaves a wide margin.
        QTRY_VERIFY_WITH_TIMEOUT(image->isHidden(), 5000);

        emit m_pages.sendEffect(false, 0, QString());
        QVERIFY(!image->isHidden());
        QVERIFY(!timer->isActive());
        QCOMPARE(image->styleSheet(), QString());
    }

    // The GN59u keeps one movie: effects 13 and 14 load their file into it,
    // any other picture effect replaces it.
    void gn59uKeepsOneMovie()
    {
        makeView("FormKeyboardGN59u");
        // One movie exists from construction, before any effect.
        QCOMPARE(m_view->findChildren<QMovie *>().size(), 1);
        emit m_pages.sendEffect(true, 13, QStringLiteral("#FF0000"));
        QMovie *kept = label("lbImage")->movie();
        QVERIFY(kept);
        emit m_pages.sendEffect(true, 14, QStringLiteral("#FF0000"));
        QCOMPARE(label("lbImage")->movie(), kept);
        QCOMPARE(kept->fileName(), QStringLiteral(":/images/Effect_14.gif"));
        // QPointer turns null when its QMovie is deleted, so the check after effect 6 shows that
        // the kept movie was deleted, not reused.
        QPointer<QMovie> watch(kept);

        emit m_pages.sendEffect(true, 6, QStringLiteral("#FF0000"));
        QVERIFY(watch.isNull());
        QMovie *replaced = label("lbImage")->movie();
        QVERIFY(replaced);
        emit m_pages.sendEffect(true, 6, QStringLiteral("#FF0000"));
        emit m_pages.sendEffect(true, 13, QStringLiteral("#FF0000"));
        // After two 6s and a 13 there is still only one movie, so each replacement deletes the one
        // it replaces.
        QCOMPARE(m_view->findChildren<QMovie *>().size(), 1);
        // A stop takes it off the overlay and keeps it.
        emit m_pages.sendEffect(false, 0, QString());
        QVERIFY(!label("lbImage")->movie());
        QCOMPARE(m_view->findChildren<QMovie *>().size(), 1);
    }

    // Five colours, one second each: pink stays, the overlay moved to (5, 5)
    // with its size unchanged.
    void colourTestEndsInPink()
    {
        makeView("FormKeyboardGN374u");
        QLabel *image = label("lbImage");
        const QSize size = image->size();
        QStringList seen;
        // The probe samples lbImage's style sheet every 100 ms and records each change once, so
        // colours that show for a second each are caught.
        QTimer probe;
        connect(&probe, &QTimer::timeout, this, [&] {
            if (seen.isEmpty() || seen.last() != image->styleSheet())
                seen << image->styleSheet();
        });
        probe.start(100);
        // Invoked in the same thread, so this returns only after testColorChange finishes; the
        // probe records colours meanwhile, so the slot turns the event loop while it runs.
        QVERIFY(QMetaObject::invokeMethod(m_view.get(), "testColorChange"));
        QCOMPARE(image->pos(), QPoint(5, 5));
        QCOMPARE(image->size(), size);
        QCOMPARE(image->styleSheet(), QStringLiteral("background-color:pink"));
        QVERIFY(seen.contains(QStringLiteral("background-color:red")));
        QVERIFY(seen.contains(QStringLiteral("background-color:yellow")));
    }

    // ---- Coding preview ---------------------------------------------------

    void coding_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QList<LedCode>>("steps");
        QTest::addColumn<QRect>("imageRect");
        QTest::addColumn<QString>("imageStyle");
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QRect>("maskRect"); // null: parked
        QTest::addColumn<QList<int>>("lit");

        // The same rectangle that backlight effect 7 uses on the GN374u.
        const QRect g374(92, 5, 882, 380);
        QTest::newRow("GN374u all-keys fill moves the overlay")
            << "FormKeyboardGN374u" << QList<LedCode>{allKeys(1, Blue)} << g374 << "background-color:#0000FF;"
            << "" << QRect() << QList<int>{};
        // A one-key laser (effect 5 on key A) puts its movie on lbImage at the effect-0 rectangle
        // and a blue colour layer at (90, 0, 887, 390).
        QTest::newRow("GN374u one-key laser over a colour layer")
            << "FormKeyboardGN374u" << QList<LedCode>{oneKey(UsageA, 5, Blue)} << QRect(91, 5, 887, 380) << ""
            << ":/images/gn374u/laser.gif" << QRect(90, 0, 887, 390) << QList<int>{};
        // A fill followed by a one-key explosion keeps the fill's colour and rectangle on lbImage
        // and adds the movie over the colour layer.
        QTest::newRow("GN374u one-key explosion after a fill")
            << "FormKeyboardGN374u" << QList<LedCode>{allKeys(1, Blue), oneKey(UsageA, 6, Blue)} << g374
            << "background-color:#0000FF;" << ":/images/gn374u/explosion.gif" << QRect(90, 0, 887, 390)
            << QList<int>{};
        QTest::newRow("GN374u 13 at the picture's rectangle")
            << "FormKeyboardGN374u" << QList<LedCode>{allKeys(13, Blue)} << QRect(90, 0, 888, 390) << ""
            << ":/images/gn374u/Effect_13.gif" << QRect(90, 0, 888, 390) << QList<int>{};
        QTest::newRow("GN374u other pictures are generic")
            << "FormKeyboardGN374u" << QList<LedCode>{allKeys(11, Blue)} << g374 << ""
            << ":/images/Effect_11.gif" << QRect() << QList<int>{};
        // A one-key colour (effect 0) lights the key's own frame, 66 for key A, and loads no
        // movie.
        QTest::newRow("GN374u one-key colour lights key A")
            << "FormKeyboardGN374u" << QList<LedCode>{oneKey(UsageA, 0, Blue)} << QRect(91, 5, 887, 380) << ""
            << "" << QRect() << QList<int>{66};

        const QRect u(130, 0, 801, 394);
        QTest::newRow("GN59u one-key laser over a colour layer")
            << "FormKeyboardGN59u" << QList<LedCode>{oneKey(UsageA, 5, Blue)} << u << "" << ":/images/laser.gif"
            << u << QList<int>{};
        QTest::newRow("GN59u one-key explosion")
            << "FormKeyboardGN59u" << QList<LedCode>{oneKey(UsageA, 6, Blue)} << u << ""
            << ":/images/explosion.gif" << u << QList<int>{};
        QTest::newRow("GN59u 14") << "FormKeyboardGN59u" << QList<LedCode>{allKeys(14, Blue)} << u << ""
                                  << ":/images/Effect_14.gif" << u << QList<int>{};

        const QRect y80(80, 18, 850, 360);
        // On the GN59Y, effect 13 moves the overlay to x 80 and a later picture effect (4) keeps
        // it there, while the mask stays at x 95 with 13's blue.
        QTest::newRow("GN59Y picture after 13 keeps the overlay at 80,18")
            << "FormKeyboardGN59Y" << QList<LedCode>{allKeys(13, Blue), allKeys(4, Blue)} << y80 << ""
            << ":/images/Effect_4.gif" << QRect(95, 18, 850, 360) << QList<int>{};
        QTest::newRow("GN59Y 6 is generic on the coding page")
            << "FormKeyboardGN59Y" << QList<LedCode>{allKeys(6, Blue)} << QRect(95, 18, 850, 360) << ""
            << ":/images/Effect_6.gif" << QRect() << QList<int>{};
        QTest::newRow("GN59Y one-key laser without a colour layer")
            << "FormKeyboardGN59Y" << QList<LedCode>{oneKey(UsageA, 5, Blue)} << QRect(95, 18, 850, 360) << ""
            << ":/images/gn59y/laser.gif" << QRect() << QList<int>{};
        // Two one-key steps, on usage codes 4 and 5, light frames 45 and 63 and load no movie.
        QTest::newRow("GN59Y one-key rainbow and colour")
            << "FormKeyboardGN59Y" << QList<LedCode>{oneKey(UsageA, 4, Blue), oneKey(5, 1, Blue)}
            << QRect(95, 18, 850, 360) << "" << "" << QRect() << QList<int>{45, 63};

        QTest::newRow("GN71Y 13") << "FormKeyboardGN71Y" << QList<LedCode>{allKeys(13, Blue)}
                                  << QRect(10, 13, 1070, 395) << "" << ":/images/Effect_13.gif"
                                  << QRect(10, 13, 1070, 395) << QList<int>{};
    }
    // Plays the row's steps and checks the state left by the last step.
    void coding()
    {
        QFETCH(QString, cls);
        QFETCH(QList<LedCode>, steps);
        QFETCH(QRect, imageRect);
        QFETCH(QString, imageStyle);
        QFETCH(QString, movie);
        QFETCH(QRect, maskRect);
        QFETCH(QList<int>, lit);
        makeView(cls);
        QLabel *mask = label("lbMask");
        const QRect parkedMask = mask->geometry();

        play(steps);
        QCOMPARE(label("lbImage")->geometry(), imageRect);
        QCOMPARE(label("lbImage")->styleSheet(), imageStyle);
        QCOMPARE(movieFile(), movie);
        QCOMPARE(litFrames(), lit);
        if (maskRect.isNull()) {
            QCOMPARE(mask->geometry(), parkedMask);
        } else {
            QCOMPARE(mask->geometry(), maskRect);
            QCOMPARE(mask->styleSheet(), QStringLiteral("background-color:#0000FF"));
            // A placed colour layer is lowered to the bottom of the view's children, or to just
            // above lbBack on the GN59Y.
            QCOMPARE(stacking(m_view.get()).indexOf("lbMask"), cls == "FormKeyboardGN59Y" ? 1 : 0);
        }
    }

    // A wait that ends while the blink has hidden the overlay: the steps
    // after it are seen. The blink's tick is delivered at the start of the
    // wait, so the overlay is hidden when the wait ends.
    void fillAfterABlinkAndAWaitIsVisible_data()
    {
        QTest::addColumn<QString>("cls");
        for (const QString &cls : GnClasses)
            QTest::newRow(qPrintable(cls)) << cls;
    }
    void fillAfterABlinkAndAWaitIsVisible()
    {
        QFETCH(QString, cls);
        makeView(cls);
        QLabel *image = label("lbImage");
        QTimer *timer = blinkTimer();
        bool hiddenByTick = false;
        // A zero-delay single-shot runs at the first event-loop turn inside play; sending a
        // QTimerEvent with the timer's id makes QTimer emit timeout as if it had ticked, with no
        // real second passing.
        QTimer::singleShot(0, this, [&] {
            QTimerEvent tick(timer->timerId());
            QCoreApplication::sendEvent(timer, &tick);
            hiddenByTick = image->isHidden();
        });
        // Blink (effect 2), an 800 ms wait, then a blue fill: the fill must show the overlay again
        // and stop the blink timer.
        play({allKeys(2, Blue), waitStep(800), allKeys(1, Blue)});
        QVERIFY(hiddenByTick);
        QVERIFY(!image->isHidden());
        // The fill's style has the trailing semicolon that the blink's lacks.
        QCOMPARE(image->styleSheet(), QStringLiteral("background-color:#0000FF;"));
        QVERIFY(!timer->isActive());
    }

    // ---- Translation ---------------------------------------------------------

    void chineseCaptionOfDelete_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("caption");
        QTest::newRow("W71 translates it") << "FormKeyboard96" << QString::fromUtf8("删除");
        QTest::newRow("GN71Y keeps it") << "FormKeyboardGN71Y" << "Delete";
    }
    void chineseCaptionOfDelete()
    {
        QFETCH(QString, cls);
        QFETCH(QString, caption);
        // Captions are set when the form is built, so the translator only needs to be installed
        // during makeView; the W71 row shows the caption stays translated after it is removed.
        QTranslator chinese;
        QVERIFY(chinese.load(QStringLiteral(":/Tessaline_CN.qm")));
        QCoreApplication::installTranslator(&chinese);
        makeView(cls);
        QCoreApplication::removeTranslator(&chinese);
        // Index 13 is the Delete key in both forms.
        QCOMPARE(keys().at(13)->button->text(), caption);
        MainWindow::sg_selectedMode = 3;
        // The coding page's legend takes the caption as shown, translated or not.
        keys().at(13)->button->click();
        QCOMPARE(FormCoding::m_legend, caption);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot, with every data
// row between init and cleanup.
QTEST_MAIN(TestGnViews)
#include "tst_gnviews.moc"
