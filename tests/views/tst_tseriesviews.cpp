// The T-series keyboard views (T71A, T325A Emoji, T325A Emoji Pro, T325A
// RGB): their forms and key order, picking per page, the backlight and the
// coding previews, and what sets the four apart.
//
// Expected rows are typed from the keyboards' layouts, not read from the
// geometry tables that generate the forms, so a slip in either shows.
#include "app/mainwindow.h"
#include "common/logcapture.h"
#include "lighting/formbacklit.h"
#include "lighting/formcoding.h"
#include "model/keyboard.h"
#include "views/formkeyboardt71a.h"
#include "views/formt325emoji.h"
#include "views/formt325emojia.h"
#include "views/formt325rgb.h"

#include "common/pagesstub.h"
#include "common/previewsteps.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>
#include <memory>

// Registers SingleKey * with the meta-object system so the type can sit in QVariant values and in
// the data columns and signals below.
Q_DECLARE_METATYPE(SingleKey *)

namespace {

// One row per view class: the class name, a factory, and pointers to the class's static frame list
// and static helpers, so data-driven tests reach a class's statics by its name alone.
struct ViewClass
{
    // Must equal the view's object name and the strings in AllClasses, since viewClass() matches
    // on it.
    const char *name;
    // Returns a new view with no parent; makeView hands it to m_view, which then owns it.
    std::function<QWidget *()> make;
    // The class's static list of frames, shared by every instance of that class; frames() reads
    // through it, and a view's destructor takes its frames back out.
    QList<QFrame *> *frames;
    void (*clearCodeMask)();
    void (*clearBacklitColor)();
    // Lights frame number (first argument) with a style sheet; frameStatics shows that -1 and
    // size() are ignored.
    void (*changeKeyboardColor)(int, QString);
};

const QList<ViewClass> &viewClasses()
{
    // A function-local static, built once on the first call; the order is the same as AllClasses.
    static const QList<ViewClass> classes = {
        {"FormKeyboardT71A", [] { return new FormKeyboardT71A; }, &FormKeyboardT71A::m_backlitList,
         &FormKeyboardT71A::clearCodeMask, &FormKeyboardT71A::clearBacklitColor,
         &FormKeyboardT71A::changeKeyboardColor},
        {"FormT325Emoji", [] { return new FormT325Emoji; }, &FormT325Emoji::m_backlitList,
         &FormT325Emoji::clearCodeMask, &FormT325Emoji::clearBacklitColor, &FormT325Emoji::changeKeyboardColor},
        {"FormT325EmojiA", [] { return new FormT325EmojiA; }, &FormT325EmojiA::m_backlitList,
         &FormT325EmojiA::clearCodeMask, &FormT325EmojiA::clearBacklitColor, &FormT325EmojiA::changeKeyboardColor},
        {"FormT325RGB", [] { return new FormT325RGB; }, &FormT325RGB::m_backlitList, &FormT325RGB::clearCodeMask,
         &FormT325RGB::clearBacklitColor, &FormT325RGB::changeKeyboardColor},
    };
    return classes;
}

// Linear search by name; an unknown name is a broken test, so it ends the run instead of returning
// a wrong class.
const ViewClass &viewClass(const QString &name)
{
    for (const ViewClass &c : viewClasses()) {
        if (name == QLatin1String(c.name))
            return c;
    }
    qFatal("no view class %s", qPrintable(name));
    // qFatal ends the process, so this return only satisfies the return type.
    return viewClasses().first();
}

// The data-row values used by every per-class test, in the same order as viewClasses().
const QStringList AllClasses = {"FormKeyboardT71A", "FormT325Emoji", "FormT325EmojiA", "FormT325RGB"};
// The geometry lbImage (and lbMask when it carries a colour layer) takes while a preview shows;
// the three T325 forms share one rectangle.
const QRect T71APreview(10, 13, 1070, 395);
const QRect T325Preview(10, 13, 1068, 335);

QRect previewOf(const QString &cls)
{
    // Any class other than the T71A gets the T325 rectangle.
    return cls == QLatin1String("FormKeyboardT71A") ? T71APreview : T325Preview;
}

// Key indices of a few keys in each key order.
struct Keys
{
    // Indices into keys() and frames() for A, Q, W, C and M1.
    int a, q, w, c, m1;
};
Keys keysOf(const QString &cls)
{
    // Derived from the row widths in layout_data: the T71A has 18+18+18 = 54 keys before row 4,
    // where CapsLock is 54, so A is 55; Q follows Tab (36) at 37; row 5 starts at 70 with Shift,
    // Z, X, so C is 73; M1 follows Delete (13) at 14. The T325 forms have 20+21+21 = 62 keys
    // before row 4, giving A 63, Q 42 and C 81.
    return cls == QLatin1String("FormKeyboardT71A") ? Keys{55, 37, 38, 73, 14} : Keys{63, 42, 43, 81, 16};
}

// The style sheet a view puts on a frame whose key cycles colours; the coding preview uses it
// whatever colour the step carries (W is given red below, yet shows this).
const QString Rainbow = QStringLiteral(
    "background-color:qradialgradient(spread:repeat, cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, "
    "stop:0 rgba(255, 0, 0, 255), stop:0.166 rgba(255, 255, 0, 255), stop:0.333 rgba(0, 255, 0, 255), "
    "stop:0.5 rgba(0, 255, 255, 255), stop:0.666 rgba(0, 0, 255, 255), stop:0.833 rgba(255, 0, 255, 255), "
    "stop:1 rgba(255, 0, 0, 255))");

// The usage values the views use for A, Q, W and C; picking checks that a coding-page pick of Q
// yields 20 and of A yields 4.
const quint8 UsageA = 4, UsageQ = 20, UsageW = 26, UsageC = 6;
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Yellow = qRgb(255, 255, 0);
// Name of the dynamic property a view sets to the string "true" on a marked key's button;
// markedButtons compares it as a string.
const char *const Marked = "codingSelected";

using PreviewSteps::allKeys;
using PreviewSteps::oneKey;
using PreviewSteps::waitStep;

// Bottom-to-top order of a widget's child widgets.
QStringList stacking(const QWidget *parent)
{
    // Qt keeps a widget's children in stacking order, and raise() and lower() move them within it,
    // so the first name is the lowest widget. Non-widget children such as timers and animations
    // are skipped.
    QStringList names;
    for (QObject *child : parent->children()) {
        if (child->isWidgetType())
            names << child->objectName();
    }
    return names;
}

// Fires the action once, ms later, but only while something runs the event loop. The previews run
// it during their wait steps, which is how a test looks at a view while play() has not yet
// returned.
void during(int ms, std::function<void()> action)
{
    QTimer::singleShot(ms, action);
}

} // namespace

// Lets QList<LedCode> be a QTest data column.
Q_DECLARE_METATYPE(QList<LedCode>)

using LabelMap = QMap<int, QString>;

// Builds one view per test function or data row, drives it through the PagesStub signals and the
// MainWindow and page statics, and reads the result back from its widgets, its class's static
// frame list and the keyboard registry.
class TestTSeriesViews : public QObject
{
    Q_OBJECT

private:
    // Resetting it destroys the view, whose destructor empties the class frame list (frameStatics)
    // and leaves each key's button pointer null (viewDestroyedDuringAWait).
    std::unique_ptr<QWidget> m_view;
    // Chooses which class list frames() reads; set by makeView.
    QString m_class;
    // Stands in for the pages the view talks to: it sends sendEffect and playEffect, records each
    // backlight pick (action, key, frameStyle) and reads the frame style through frameOf at the
    // moment of the pick.
    PagesStub m_pages;

    // The old view goes first so that its frames leave the class list and its buttons are gone
    // before the registry's keys are deleted. The list is then cleared, because the new view's
    // constructor appends one key per button in key order.
    void makeView(const QString &cls)
    {
        m_view.reset();
        if (MainWindow::sg_keyboard) {
            qDeleteAll(keys());
            keys().clear();
        }
        m_class = cls;
        m_view.reset(viewClass(cls).make());
        // Connects the stub's signals to the new view; a view that cannot be wired fails the test
        // here.
        QVERIFY(m_pages.wire(m_view.get()));
    }
    // The registry list the view fills; key i belongs to frame i and to the button at
    // keys().at(i)->button.
    QList<SingleKey *> &keys() const { return MainWindow::sg_keyboard->keys; }
    // Indexed like keys(); only meaningful after makeView has set m_class.
    QList<QFrame *> &frames() const { return *viewClass(m_class).frames; }
    // Warns instead of failing, so the caller's QVERIFY2 can report which name is missing.
    QToolButton *button(const QString &name) const
    {
        auto *b = m_view->findChild<QToolButton *>(name);
        if (!b)
            qWarning("no button %s", qPrintable(name));
        return b;
    }
    QLabel *label(const char *name) const { return m_view->findChild<QLabel *>(QLatin1String(name)); }
    QWidget *widget(const char *name) const { return m_view->findChild<QWidget *>(QLatin1String(name)); }
    // An empty name matches any object name, and only direct children are searched, so this is the
    // view's own timer, the one that drives blinking.
    QTimer *blinkTimer() const { return m_view->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly); }
    // Null until the view has run a fading preview; codingResetOnly makes one with a step first.
    QPropertyAnimation *animation() const { return label("lbImage")->findChild<QPropertyAnimation *>(); }
    qreal opacity() const
    {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(label("lbImage")->graphicsEffect());
        // No opacity effect installed means fully opaque, hence 1.0.
        return effect ? effect->opacity() : 1.0;
    }
    QStringList markedButtons() const
    {
        // Collected in key order, so a comparison with a one-element list also proves that no
        // other key is marked.
        QStringList marked;
        for (SingleKey *key : keys()) {
            if (key->button->property(Marked).toString() == QLatin1String("true"))
                marked << key->button->objectName();
        }
        return marked;
    }
    // Lit frames by key index, with their style sheets.
    QMap<int, QString> litFrames() const
    {
        // A frame counts as lit when its style sheet is non-empty; layout checks that every frame
        // starts with an empty one.
        QMap<int, QString> lit;
        for (int i = 0; i < frames().size(); ++i) {
            if (!frames().at(i)->styleSheet().isEmpty())
                lit.insert(i, frames().at(i)->styleSheet());
        }
        return lit;
    }
    void play(const QList<LedCode> &steps)
    {
        // Only slot 0 is filled; the emit returns after the view has run the whole script, waits
        // included, so callers check the final state straight after.
        MainWindow::sg_keyboard->codingLists[0] = steps;
        emit m_pages.playEffect(0);
    }
    // A key button's centre, in the view.
    QPoint centreInView(QWidget *w) const { return w->mapTo(m_view.get(), w->rect().center()); }
    // These statics outlive a view and are read by the views, so each test starts from a known
    // state: no page selected, backlight picking off, red backlight colour, no coding legend and
    // scan code -1.
    static void freshStatics()
    {
        MainWindow::sg_selectedMode = 0;
        FormBacklit::s_enableSelect = false;
        FormBacklit::s_backlitColor = QStringLiteral("background-color:#FF0000");
        FormCoding::m_legend.clear();
        FormCoding::m_defaultScanCode = -1;
    }
    static void addClassRows()
    {
        // One row per class, tagged with the class name, for tests that need nothing else.
        QTest::addColumn<QString>("cls");
        for (const QString &cls : AllClasses)
            QTest::newRow(qPrintable(cls)) << cls;
    }

private slots:
    void initTestCase()
    {
        // Registered at run time as well, for uses by name in queued or invoked calls.
        qRegisterMetaType<SingleKey *>();
        QFile sheet(QStringLiteral(":/style.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        // Gives the views the application's own style sheet, under which the fonts and geometries
        // below are checked.
        qApp->setStyleSheet(QString::fromLatin1(sheet.readAll()));
    }

    void init()
    {
        freshStatics();
        // A fresh registry per test; the views add their keys to it during construction.
        MainWindow::sg_keyboard = new Keyboard;
        m_pages.picks.clear();
        // Reads the frame style of a picked key when the stub records the pick, which is what lets
        // picking tell whether the frame changed before or after the page was told. "?" marks a
        // key with no frame.
        m_pages.frameOf = [this](SingleKey *key) {
            const int i = keys().indexOf(key);
            return i >= 0 && i < frames().size() ? frames().at(i)->styleSheet() : QStringLiteral("?");
        };
    }

    void cleanup()
    {
        // The view goes before the keys, as in makeView; the keyboard pointer is set to null so
        // nothing can reach a deleted registry.
        m_view.reset();
        qDeleteAll(MainWindow::sg_keyboard->keys);
        delete MainWindow::sg_keyboard;
        MainWindow::sg_keyboard = nullptr;
    }

    // ---- Form and key order ------------------------------------------------

    void layout_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("keyCount");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QSize>("formSize");
        QTest::addColumn<int>("widgetCount");
        QTest::addColumn<QPoint>("frameLayer");
        QTest::addColumn<QStringList>("viewStacking");
        QTest::addColumn<QString>("picture");

        // 20+21+21+16+17+13 = 108 keys; the T71A row below has 18+18+18+16+17+12 = 99.
        const QList<int> rows108 = {20, 21, 21, 16, 17, 13};
        // Bottom to top: the preview picture lowest, the colour layer on top; the T71A has its
        // colour layer at the bottom instead.
        const QStringList emojiStacking = {"lbImage", "widgetContainer", "widgetKeyboard", "lbMask"};
        QTest::newRow("T71A") << "FormKeyboardT71A" << 99 << QList<int>{18, 18, 18, 16, 17, 12} << QSize(1142, 976)
                              << 205 << QPoint(0, 2)
                              << QStringList{"lbMask", "lbImage", "widgetContainer", "widgetKeyboard"}
                              << ":/images/T71A.png";
        QTest::newRow("T325A Emoji") << "FormT325Emoji" << 108 << rows108 << QSize(1100, 905) << 223
                                     << QPoint(-10, -11) << emojiStacking << ":/images/T325A_emoji.png";
        QTest::newRow("T325A Emoji Pro") << "FormT325EmojiA" << 108 << rows108 << QSize(1100, 905) << 223
                                         << QPoint(-10, -11) << emojiStacking << ":/images/T325A_emoji_pro.png";
        QTest::newRow("T325A RGB") << "FormT325RGB" << 108 << rows108 << QSize(1100, 905) << 223
                                   << QPoint(-10, -11) << emojiStacking << ":/images/T325ARGB.png";
    }
    // Key i, button i and frame i: every button and frame of the form once,
    // frame i named after its row and column and lying under button i; a
    // click on any button's centre reaches that button.
    void layout()
    {
        QFETCH(QString, cls);
        QFETCH(int, keyCount);
        QFETCH(QList<int>, rows);
        QFETCH(QSize, formSize);
        QFETCH(int, widgetCount);
        QFETCH(QPoint, frameLayer);
        QFETCH(QStringList, viewStacking);
        QFETCH(QString, picture);
        makeView(cls);

        // Each class's name is also its form's object name and the ViewClass key.
        QCOMPARE(m_view->objectName(), cls);
        QCOMPARE(m_view->size(), formSize);
        QCOMPARE(m_view->windowTitle(), QStringLiteral("Form"));
        QCOMPARE(m_view->findChildren<QWidget *>().size(), widgetCount);
        // Lookups by name in the tests and views depend on these exact object names.
        for (const char *name : {"btnNUm9", "btnSubstraction", "btnEquality", "btnBackSlant", "btnQuotes"})
            QVERIFY2(button(QLatin1String(name)), name);
        if (keyCount == 108) {
            // Only the 108-key forms have this navigation and lock group.
            for (const char *name : {"btnPu", "btnPd", "btnPsc", "btnSlk", "btnPau", "btnIns", "btnHm", "btnMenu"})
                QVERIFY2(button(QLatin1String(name)), name);
        }

        // The key list, the frame list and the set of buttons must all have one entry per key for
        // index pairing to hold.
        QCOMPARE(keys().size(), keyCount);
        QCOMPARE(frames().size(), keyCount);
        const QList<QToolButton *> allButtons = m_view->findChildren<QToolButton *>();
        QCOMPARE(allButtons.size(), keyCount);
        QSet<QToolButton *> seen;
        int index = 0;
        // Walks the expected rows in key order; with the T71A rows, row 2 column 1 is index 18 and
        // must be named fr2_1.
        for (int row = 0; row < rows.size(); ++row) {
            for (int column = 1; column <= rows.at(row); ++column, ++index) {
                QFrame *frame = frames().at(index);
                QCOMPARE(frame->objectName(), QStringLiteral("fr%1_%2").arg(row + 1).arg(column));
                QToolButton *b = keys().at(index)->button;
                QVERIFY(b);
                seen.insert(b);
                // The frame's centre inside its button's rectangle is what "frame i lies under
                // button i" means here.
                const QRect buttonInView(b->mapTo(m_view.get(), QPoint(0, 0)), b->size());
                QVERIFY2(buttonInView.contains(centreInView(frame)), qPrintable(frame->objectName()));
                // Nothing, neither frame nor overlay, may sit above a button at its centre, or a
                // click there would miss it.
                QCOMPARE(m_view->childAt(centreInView(b)), b);
                QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
                QCOMPARE(frame->frameShadow(), QFrame::Raised);
                QCOMPARE(frame->styleSheet(), QString());
                QCOMPARE(b->font().family(), QStringLiteral("Arial"));
                QCOMPARE(b->font().pointSize(), 9);
                QVERIFY(!b->font().strikeOut());
                QVERIFY(b->toolTip().isEmpty());
            }
        }
        QCOMPARE(index, keyCount);
        // With the sizes already equal, this proves that each button belongs to exactly one key.
        QCOMPARE(seen, QSet<QToolButton *>(allButtons.begin(), allButtons.end()));
        // Every pair is checked: 108 keys give 5778 pairs.
        for (int i = 0; i < keyCount; ++i) {
            for (int j = i + 1; j < keyCount; ++j) {
                QVERIFY(!keys().at(i)->button->geometry().intersects(keys().at(j)->button->geometry()));
                QVERIFY(!frames().at(i)->geometry().intersects(frames().at(j)->geometry()));
            }
        }
        // A view registers its frames only in its own class's list, and earlier views have taken
        // theirs back out.
        for (const ViewClass &other : viewClasses()) {
            if (QLatin1String(other.name) != cls)
                QVERIFY2(other.frames->isEmpty(), other.name);
        }

        // The layers: the picture with its buttons at the origin over the
        // frames; the back picture hidden; the overlays parked below.
        QCOMPARE(widget("widgetKeyboard")->pos(), QPoint(0, 0));
        // The frame layer is offset against the button layer by this amount.
        QCOMPARE(widget("widgetContainer")->pos(), frameLayer);
        QVERIFY(label("lbKeyboard")->isHidden());
        QCOMPARE(stacking(m_view.get()), viewStacking);
        // The front layer holds the picture, then one button per key; the back layer below holds
        // its own picture, then one frame per key.
        const QStringList front = stacking(widget("widgetKeyboard"));
        QCOMPARE(front.first(), QStringLiteral("label"));
        QCOMPARE(front.size(), keyCount + 1);
        const QStringList back = stacking(widget("widgetKeyboardBack"));
        QCOMPARE(back.first(), QStringLiteral("lbKeyboard"));
        QCOMPARE(back.size(), keyCount + 1);
        const QString sheet = QStringLiteral("border-image: url(%1);").arg(picture);
        QCOMPARE(label("label")->styleSheet(), sheet);
        QCOMPARE(label("lbKeyboard")->styleSheet(), sheet);
        // Overlays wait below the keyboard, out of the clickable area, until a preview moves them.
        QVERIFY(label("lbImage")->geometry().top() >= 800);
        QVERIFY(label("lbMask")->geometry().top() >= 800);

        // Every button reaches showDialogMacro once; Fn is disabled, and only
        // the RGB view has (and wires it to) a colour test.
        QToolButton *fn = button("btnFn");
        QVERIFY(!fn->isEnabled());
        const bool rgb = cls == QLatin1String("FormT325RGB");
        // Slot signatures are looked up in normalized form, without spaces.
        QCOMPARE(m_view->metaObject()->indexOfSlot("testColorChange()") >= 0, rgb);
        QCOMPARE(m_view->metaObject()->indexOfSlot("updateMacroStatus(QString,bool)") >= 0, rgb);
        // disconnect returns true only if the connection existed, so this checks that Fn is wired
        // to the colour test.
        if (rgb)
            QVERIFY(disconnect(fn, SIGNAL(clicked(bool)), m_view.get(), SLOT(testColorChange())));
        for (QToolButton *b : allButtons) {
            // The first disconnect proves the connection to showDialogMacro exists; the second
            // failing proves there was only one.
            QVERIFY(disconnect(b, SIGNAL(clicked()), m_view.get(), SLOT(showDialogMacro())));
            QVERIFY2(!disconnect(b, SIGNAL(clicked()), m_view.get(), SLOT(showDialogMacro())),
                     qPrintable(b->objectName()));
        }
    }

    void spotRows_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QRect>("buttonRect");
        QTest::addColumn<QString>("frameName");
        QTest::addColumn<QRect>("frameRect");
        QTest::addColumn<QString>("caption");

        const char *t71a = "FormKeyboardT71A";
        // Adds one row: key index, the button's name and geometry in its parent, the frame's name
        // and geometry, and the caption.
        auto row = [](const char *tag, const char *cls, int i, const char *b, QRect br, const char *f, QRect fr,
                      const QString &caption) {
            QTest::newRow(tag) << cls << i << b << br << f << fr << caption;
        };
        row("T71A Esc", t71a, 0, "btnEsc", {36, 48, 33, 41}, "fr1_1", {40, 47, 31, 38}, "Esc");
        row("T71A F1 frame below its button", t71a, 1, "btnF1", {102, 48, 33, 41}, "fr1_2", {103, 50, 31, 38}, "F1");
        row("T71A F10", t71a, 10, "btnF10", {613, 48, 33, 40}, "fr1_11", {616, 46, 31, 38}, "F10");
        row("T71A Delete", t71a, 13, "btnDelete", {788, 48, 33, 41}, "fr1_14", {792, 46, 31, 38}, "Delete");
        row("T71A M4", t71a, 17, "btnM4", {1030, 48, 33, 41}, "fr1_18", {1032, 47, 31, 38}, "M4");
        row("T71A grave", t71a, 18, "btnGrave", {36, 115, 33, 41}, "fr2_1", {44, 114, 31, 38}, "`");
        row("T71A minus", t71a, 29, "btnSubstraction", {625, 115, 33, 41}, "fr2_12", {627, 114, 31, 38}, "-");
        row("T71A Backspace", t71a, 31, "btnBackspace", {733, 117, 91, 41}, "fr2_14", {737, 114, 81, 38}, "Backspace");
        row("T71A backslash", t71a, 49, "btnBackSlant", {760, 169, 61, 41}, "fr3_14", {766, 166, 51, 38}, "\\");
        row("T71A Num 9", t71a, 52, "btnNUm9", {975, 170, 34, 41}, "fr3_17", {979, 167, 31, 38}, "Num 9");
        row("T71A Num + two rows high", t71a, 53, "btnNumPlus", {1030, 171, 34, 91}, "fr3_18", {1033, 168, 31, 91},
            "Num +");
        row("T71A CapsLock", t71a, 54, "btnCapsLock", {34, 223, 75, 41}, "fr4_1", {37, 223, 71, 38}, "CapsLock");
        row("T71A X frame 31 high", t71a, 72, "btnX", {207, 278, 34, 41}, "fr5_3", {211, 277, 31, 31}, "X");
        row("T71A up", t71a, 82, "btnUp", {800, 291, 35, 41}, "fr5_13", {800, 290, 31, 38}, "↑");
        row("T71A Num Enter", t71a, 86, "btnNumEnter", {1030, 280, 34, 91}, "fr5_17", {1032, 277, 31, 81},
            "Num Enter");
        row("T71A WIN", t71a, 88, "btnWin", {101, 333, 48, 41}, "fr6_2", {104, 330, 41, 38}, "WIN");
        row("T71A Space", t71a, 90, "btnSpace", {237, 332, 314, 41}, "fr6_4", {250, 330, 301, 38}, "Space");
        row("T71A Num .", t71a, 98, "btnNumPoint", {976, 331, 34, 41}, "fr6_12", {980, 329, 31, 38}, "Num .");

        for (const char *cls : {"FormT325Emoji", "FormT325EmojiA", "FormT325RGB"}) {
            const auto tag = [cls](const char *what) { return QByteArray(cls) + ' ' + what; };
            // The Pro form differs in two places checked here: Delete's caption and the up key's x
            // position.
            const bool pro = QByteArray(cls) == "FormT325EmojiA";
            row(tag("Esc"), cls, 0, "btnEsc", {24, 27, 30, 37}, "fr1_1", {34, 41, 28, 32}, "Esc");
            row(tag("Psc"), cls, 13, "btnPsc", {737, 28, 30, 37}, "fr1_14", {748, 41, 28, 32}, "Psc");
            row(tag("M4 ends row 1"), cls, 19, "btnM4", {1030, 28, 30, 37}, "fr1_20", {1040, 40, 28, 32}, "M4");
            row(tag("grave"), cls, 20, "btnGrave", {24, 96, 30, 37}, "fr2_1", {35, 109, 28, 32}, "`");
            row(tag("minus"), cls, 31, "btnSubstraction", {538, 96, 30, 37}, "fr2_12", {548, 109, 28, 32}, "-");
            row(tag("Ins"), cls, 34, "btnIns", {737, 97, 30, 37}, "fr2_15", {747, 110, 28, 32}, "Ins");
            row(tag("Page Up"), cls, 36, "btnPu", {830, 97, 30, 37}, "fr2_17", {841, 110, 28, 32}, "Pu");
            row(tag("backslash"), cls, 54, "btnBackSlant", {654, 143, 55, 37}, "fr3_14", {666, 155, 51, 32}, "\\");
            row(tag("Delete"), cls, 55, "btnDelete", {737, 143, 30, 37}, "fr3_15", {749, 155, 28, 32},
                pro ? "Del" : "Delete");
            row(tag("Page Down"), cls, 57, "btnPd", {831, 143, 30, 37}, "fr3_17", {843, 155, 28, 32}, "Pd");
            row(tag("Num 9"), cls, 60, "btnNUm9", {983, 142, 30, 37}, "fr3_20", {994, 155, 28, 32}, "Num 9");
            row(tag("Num + in row 3"), cls, 61, "btnNumPlus", {1029, 146, 34, 80}, "fr3_21", {1040, 157, 28, 75},
                "Num +");
            row(tag("Enter frame left of its button"), cls, 74, "btnEnter", {620, 190, 90, 37}, "fr4_13",
                {624, 203, 95, 32}, "Enter");
            row(tag("up"), cls, 90, "btnUp", {pro ? 784 : 785, 236, 30, 37}, "fr5_13", {795, 248, 28, 32}, "↑");
            row(tag("Num Enter in row 5"), cls, 94, "btnNumEnter", {1029, 239, 34, 80}, "fr5_17",
                {1040, 250, 28, 75}, "Num Enter");
            row(tag("WIN"), cls, 96, "btnWin", {79, 283, 45, 37}, "fr6_2", {94, 293, 38, 32}, "WIN");
            row(tag("Space"), cls, 98, "btnSpace", {199, 282, 275, 37}, "fr6_4", {210, 294, 273, 32}, "Space");
            row(tag("Fn"), cls, 101, "btnFn", {609, 282, 41, 37}, "fr6_7", {614, 294, 45, 32}, "Fn");
            row(tag("Num ."), cls, 107, "btnNumPoint", {983, 282, 30, 37}, "fr6_13", {994, 294, 28, 32}, "Num .");
        }
    }
    // Checks single keys against hand-typed geometry, so a slip in a form's placement or key order
    // shows as a wrong name or rectangle at a fixed index.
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
        QCOMPARE(frames().at(index)->objectName(), frameName);
        QCOMPARE(frames().at(index)->geometry(), frameRect);
    }

    // The RGB form creates its buttons and frames in an order of its own,
    // which shows in the stacking of the two layers.
    void rgbCreationOrder()
    {
        // The frames fr1_2 to fr1_10 come before fr1_1 in the stacking, though frames() still
        // lists fr1_1 first, as layout checks.
        makeView("FormT325RGB");
        const QStringList back = stacking(widget("widgetKeyboardBack"));
        QCOMPARE(back.mid(0, 12), (QStringList{"lbKeyboard", "fr1_2", "fr1_3", "fr1_4", "fr1_5", "fr1_6", "fr1_7",
                                               "fr1_8", "fr1_9", "fr1_10", "fr1_1", "fr1_11"}));
        // Positions 55 to 57 of the back layer, lbKeyboard counted.
        QCOMPARE(back.mid(55, 3), (QStringList{"fr5_17", "fr4_13", "fr4_14"}));
        QCOMPARE(back.last(), QStringLiteral("fr6_13"));
        const QStringList front = stacking(widget("widgetKeyboard"));
        QCOMPARE(front.mid(0, 4), (QStringList{"label", "btnV", "btnG", "btnEsc"}));
        QCOMPARE(front.mid(63, 3), (QStringList{"btnSix", "btnX", "btnF9"}));
        QCOMPARE(front.last(), QStringLiteral("btnTwo"));
        QCOMPARE(widget("widgetKeyboard")->styleSheet(), QString());

        // The others create them in key order.
        makeView("FormT325Emoji");
        QCOMPARE(stacking(widget("widgetKeyboardBack")).mid(0, 3), (QStringList{"lbKeyboard", "fr1_1", "fr1_2"}));
        QCOMPARE(stacking(widget("widgetKeyboard")).mid(0, 3), (QStringList{"label", "btnEsc", "btnF1"}));
    }

    // Caption and registry label differ exactly at these keys; both are the
    // same under the Chinese catalogue.
    void captionsAgainstLabels_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<LabelMap>("labels"); // index -> registry label where it differs
        QTest::newRow("T71A") << "FormKeyboardT71A"
                              << QMap<int, QString>{{17, "MR"}, {54, "Caps Lock"}, {88, "Win"}};
        const QMap<int, QString> emoji = {{36, "PU"}, {55, "Del"}, {57, "PD"}, {62, "Caps Lock"}, {96, "Win"}};
        QTest::newRow("T325A Emoji") << "FormT325Emoji" << emoji;
        QTest::newRow("T325A Emoji Pro") << "FormT325EmojiA" << QMap<int, QString>{{62, "Caps Lock"}, {96, "Win"}};
        QTest::newRow("T325A RGB") << "FormT325RGB" << emoji;
    }
    void captionsAgainstLabels()
    {
        QFETCH(QString, cls);
        QFETCH(LabelMap, labels);
        // The view is built once under the translation catalogue and once without it; equal
        // caption lists show that the catalogue changes no caption.
        QTranslator chinese;
        QVERIFY(chinese.load(QStringLiteral(":/Tessaline_CN.qm")));
        QCoreApplication::installTranslator(&chinese);
        makeView(cls);
        // Removed before the second build, so that build shows the untranslated captions.
        QCoreApplication::removeTranslator(&chinese);
        QStringList chineseCaptions;
        for (SingleKey *key : keys())
            chineseCaptions << key->button->text();
        QCOMPARE(m_view->windowTitle(), QStringLiteral("Form"));

        makeView(cls);
        QStringList captions;
        for (int i = 0; i < keys().size(); ++i) {
            const SingleKey *key = keys().at(i);
            captions << key->button->text();
            // The map lists only the keys whose registry label differs from the caption: the
            // T71A's CapsLock caption sits against the label "Caps Lock", and the T325 Delete
            // caption against "Del", which the Pro form avoids by having the caption "Del". Every
            // other key's label must equal its caption.
            if (labels.contains(i))
                QCOMPARE(key->name, labels.value(i));
            else
                QVERIFY2(key->name == key->button->text(), qPrintable(QString::number(i) + ' ' + key->name));
        }
        QCOMPARE(chineseCaptions, captions);
    }

    // ---- Picking ------------------------------------------------------------

    void picking_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("index");
        // Columns: pickable says whether a click may change anything; scanCode is the usage the
        // coding page should take, and 0 where the key cannot be picked.
        QTest::addColumn<bool>("pickable");
        QTest::addColumn<int>("scanCode");

        const char *t71a = "FormKeyboardT71A";
        QTest::newRow("T71A Q") << t71a << "btnQ" << 37 << true << 20;
        QTest::newRow("T71A Delete at 13") << t71a << "btnDelete" << 13 << true << 76;
        QTest::newRow("T71A Backspace at 31") << t71a << "btnBackspace" << 31 << true << 42;
        QTest::newRow("T71A M2") << t71a << "btnM2" << 15 << false << 0;
        QTest::newRow("T71A M4") << t71a << "btnM4" << 17 << false << 0;
        QTest::newRow("T71A Fn") << t71a << "btnFn" << 92 << false << 0;
        for (const char *cls : {"FormT325Emoji", "FormT325EmojiA", "FormT325RGB"}) {
            QTest::addRow("%s Q", cls) << cls << "btnQ" << 42 << true << 20;
            QTest::addRow("%s Page Up", cls) << cls << "btnPu" << 36 << true << 75;
            QTest::addRow("%s Page Down", cls) << cls << "btnPd" << 57 << true << 78;
            QTest::addRow("%s Delete", cls) << cls << "btnDelete" << 55 << true << 76;
            QTest::addRow("%s Menu", cls) << cls << "btnMenu" << 100 << true << 118;
            QTest::addRow("%s M1", cls) << cls << "btnM1" << 16 << false << 0;
            QTest::addRow("%s M2", cls) << cls << "btnM2" << 17 << false << 0;
            QTest::addRow("%s Fn", cls) << cls << "btnFn" << 101 << false << 0;
        }
    }
    // Coding page: the caption and the key's usage are taken and only the
    // key is marked. Backlight page while picking: the frame is lit before
    // the page hears of it, and the page hears of an unpick before the frame
    // goes out; a frame lit in another colour is relit. Unpickable keys
    // change nothing on any page.
    void picking()
    {
        QFETCH(QString, cls);
        QFETCH(QString, buttonName);
        QFETCH(int, index);
        QFETCH(bool, pickable);
        QFETCH(int, scanCode);
        makeView(cls);
        QToolButton *b = button(buttonName);
        QCOMPARE(keys().at(index)->button, b);
        // A disabled button cannot be clicked; its clicked() is emitted as
        // if it could (the RGB view's colour test taken off it first).
        if (!b->isEnabled())
            disconnect(b, SIGNAL(clicked(bool)), m_view.get(), SLOT(testColorChange()));
        const auto click = [b] {
            if (b->isEnabled())
                b->click();
            else
                QVERIFY(QMetaObject::invokeMethod(b, "clicked"));
        };

        // A pick of another key first, so that an ignored click shows.
        QToolButton *other = keys().at(keysOf(cls).a)->button;
        // Mode 3 is the coding page; picking A first gives a known legend and a scan code of 4
        // that an ignored click leaves in place.
        MainWindow::sg_selectedMode = 3;
        other->click();
        QCOMPARE(FormCoding::m_legend, other->text());
        QCOMPARE(FormCoding::m_defaultScanCode, int(UsageA));

        click();
        if (pickable) {
            QCOMPARE(FormCoding::m_legend, b->text());
            QCOMPARE(FormCoding::m_defaultScanCode, scanCode);
            QCOMPARE(markedButtons(), QStringList{buttonName});
        } else {
            QCOMPARE(FormCoding::m_legend, other->text());
            QCOMPARE(FormCoding::m_defaultScanCode, int(UsageA));
            QCOMPARE(markedButtons(), QStringList{other->objectName()});
        }
        // Coding-page picks reach neither the stub nor the frames.
        QVERIFY(m_pages.picks.isEmpty());
        QVERIFY(litFrames().isEmpty());

        // Backlight page without picking, the macro page and no page: nothing.
        for (int page : {2, 1, 0}) {
            MainWindow::sg_selectedMode = page;
            // Picking is on for pages 1 and 0 and off for page 2, so neither the flag alone nor
            // the page alone is enough to pick.
            FormBacklit::s_enableSelect = page == 2 ? false : true;
            click();
        }
        QVERIFY(m_pages.picks.isEmpty());
        QVERIFY(litFrames().isEmpty());
        QCOMPARE(markedButtons(), QStringList{pickable ? buttonName : other->objectName()});

        MainWindow::sg_selectedMode = 2;
        FormBacklit::s_enableSelect = true;
        // Matches the backlight colour set in freshStatics; a picked frame takes the page's
        // current colour.
        const QString red = QStringLiteral("background-color:#FF0000");
        const QString white = QStringLiteral("background-color:#FFFFFF");
        click();
        if (!pickable) {
            QVERIFY(m_pages.picks.isEmpty());
            QVERIFY(litFrames().isEmpty());
            return;
        }
        // The recorded frameStyle is already red, so the frame was lit before the stub heard of
        // the pick.
        QCOMPARE(litFrames(), (QMap<int, QString>{{index, red}}));
        QCOMPARE(markedButtons(), QStringList{buttonName});
        QCOMPARE(m_pages.picks.size(), 1);
        QCOMPARE(m_pages.picks.at(0).action, true);
        QCOMPARE(m_pages.picks.at(0).key, keys().at(index));
        QCOMPARE(m_pages.picks.at(0).frameStyle, red);

        // The second click unpicks; the stub still read red, so it heard of it before the frame
        // went dark.
        click();
        QVERIFY(litFrames().isEmpty());
        QCOMPARE(m_pages.picks.size(), 2);
        QCOMPARE(m_pages.picks.at(1).action, false);
        QCOMPARE(m_pages.picks.at(1).frameStyle, red);
        // Backlight picks leave the coding mark alone.
        QCOMPARE(markedButtons(), QStringList{buttonName});

        // A frame lit white counts as not picked, so the next click picks it again in red and
        // records a third pick.
        viewClass(cls).changeKeyboardColor(index, white);
        click();
        QCOMPARE(litFrames(), (QMap<int, QString>{{index, red}}));
        QCOMPARE(m_pages.picks.size(), 3);
        QCOMPARE(m_pages.picks.at(2).action, true);
    }

    // The frame statics over the class's own list; the key marks over the
    // registry.
    void frameStatics_data() { addClassRows(); }
    void frameStatics()
    {
        QFETCH(QString, cls);
        makeView(cls);
        const ViewClass &c = viewClass(cls);
        const QString red = QStringLiteral("background-color:#FF0000");
        // The last valid index; the calls below with -1 and last + 1 must leave every frame
        // untouched.
        const int last = keys().size() - 1;
        c.changeKeyboardColor(0, red);
        c.changeKeyboardColor(last, red);
        c.changeKeyboardColor(-1, red);
        c.changeKeyboardColor(last + 1, red);
        QCOMPARE(litFrames(), (QMap<int, QString>{{0, red}, {last, red}}));
        QCOMPARE(frames().first()->objectName(), QStringLiteral("fr1_1"));
        // The last frame is the end of row 6, whose width is 12 on the T71A and 13 on the others.
        QCOMPARE(frames().last()->objectName(), cls == "FormKeyboardT71A" ? QStringLiteral("fr6_12")
                                                                           : QStringLiteral("fr6_13"));
        c.clearBacklitColor();
        QVERIFY(litFrames().isEmpty());

        for (SingleKey *key : keys()) {
            // The marks as the views set them, so that clearCodeMask has something to clear.
            key->button->setProperty(Marked, QStringLiteral("true"));
            key->button->setAutoFillBackground(true);
        }
        c.clearCodeMask();
        QVERIFY(markedButtons().isEmpty());
        for (SingleKey *key : keys())
            QVERIFY(!key->button->autoFillBackground());

        // The view's destructor takes its frames out of the class list.
        m_view.reset();
        QVERIFY(c.frames->isEmpty());
    }

    // ---- Backlight preview ---------------------------------------------------

    void backlight_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("effect");
        QTest::addColumn<QString>("imageStyle");
        // Empty means no movie is expected; validMovie is whether the named file loads as a movie.
        QTest::addColumn<QString>("movie"); // "" none
        QTest::addColumn<bool>("validMovie");
        QTest::addColumn<bool>("colourLayer");

        for (const QString &cls : AllClasses) {
            // Tags carry the class and effect number, such as "FormT325RGB 13".
            const auto row = [&cls](int effect, const char *style, const char *movie, bool valid, bool layer) {
                QTest::addRow("%s %d", qPrintable(cls), effect) << cls << effect << style << movie << valid << layer;
            };
            row(0, "", "", false, false);
            row(1, "background-color:#00FF00;", "", false, false);
            row(2, "background-color:#00FF00", "", false, false);
            row(3, "background-color:#00FF00", "", false, false);
            row(5, "", ":/images/Effect_5.gif", true, false);
            row(8, "", ":/images/Effect_8.gif", false, false);
            row(13, "", ":/images/Effect_13.gif", true, true);
            row(14, "", ":/images/Effect_14.gif", true, true);
            row(15, "", ":/images/Effect_15.gif", false, false);
            row(-3, "", ":/images/Effect_-3.gif", false, false);
        }
    }
    // Every effect shows at the class's preview rectangle; 13 and 14 lay the
    // colour beneath, lowered so that the keys still get their clicks; a
    // stop empties both overlays where they are.
    void backlight()
    {
        QFETCH(QString, cls);
        QFETCH(int, effect);
        QFETCH(QString, imageStyle);
        QFETCH(QString, movie);
        QFETCH(bool, validMovie);
        QFETCH(bool, colourLayer);
        makeView(cls);
        QLabel *image = label("lbImage");
        QLabel *mask = label("lbMask");
        // Remembered so the rows without a colour layer can prove the mask never moved.
        const QRect parkedMask = mask->geometry();
        const QStringList before = stacking(m_view.get());

        emit m_pages.sendEffect(true, effect, QStringLiteral("#00FF00"));
        QCOMPARE(image->geometry(), previewOf(cls));
        QVERIFY(!image->isHidden());
        QCOMPARE(image->styleSheet(), imageStyle);
        QCOMPARE(image->movie() ? image->movie()->fileName() : QString(), movie);
        if (image->movie())
            QCOMPARE(image->movie()->isValid(), validMovie);
        // At most one movie: starting a preview must not leave older movies behind.
        QVERIFY(m_view->findChildren<QMovie *>().size() <= 1);
        QStringList expected = before;
        // For 13 and 14 the mask takes the preview rectangle and the colour, and moves to the
        // bottom of the stacking; keys above it still get their clicks, as the childAt loop
        // checks.
        if (colourLayer) {
            QCOMPARE(mask->geometry(), previewOf(cls));
            QCOMPARE(mask->styleSheet(), QStringLiteral("background-color:#00FF00"));
            expected.removeAll(QStringLiteral("lbMask"));
            expected.prepend(QStringLiteral("lbMask"));
        } else {
            QCOMPARE(mask->geometry(), parkedMask);
            QCOMPARE(mask->styleSheet(), QString());
        }
        QCOMPARE(stacking(m_view.get()), expected);
        for (SingleKey *key : keys())
            QCOMPARE(m_view->childAt(centreInView(key->button)), key->button);

        // A stop clears both styles and the movie, but leaves the picture shown at the preview
        // rectangle and the stacking as it was.
        emit m_pages.sendEffect(false, 0, QString());
        QCOMPARE(image->styleSheet(), QString());
        QCOMPARE(mask->styleSheet(), QString());
        QVERIFY(!image->movie());
        QVERIFY(!image->isHidden());
        QCOMPARE(image->geometry(), previewOf(cls));
        QCOMPARE(stacking(m_view.get()), expected);
        QVERIFY(!blinkTimer()->isActive());
    }

    // The colour layer stays under a later preview; a colour stays under a
    // later picture.
    void previewStateLivesInTheWidgets()
    {
        makeView("FormT325Emoji");
        // The yellow layer from 13 must survive the next two previews, which only change lbImage.
        emit m_pages.sendEffect(true, 13, QStringLiteral("#FFFF00"));
        emit m_pages.sendEffect(true, 1, QStringLiteral("#0000FF"));
        QCOMPARE(label("lbMask")->styleSheet(), QStringLiteral("background-color:#FFFF00"));
        // Effect 5 brings a movie but does not apply its red, so the blue from effect 1 stays on
        // the image.
        emit m_pages.sendEffect(true, 5, QStringLiteral("#FF0000"));
        QCOMPARE(label("lbImage")->styleSheet(), QStringLiteral("background-color:#0000FF;"));
        QCOMPARE(label("lbImage")->movie()->fileName(), QStringLiteral(":/images/Effect_5.gif"));
        // Effect 0 empties the picture but not the colour layer.
        emit m_pages.sendEffect(true, 0, QString());
        QCOMPARE(label("lbImage")->styleSheet(), QString());
        QVERIFY(!label("lbImage")->movie());
        QCOMPARE(label("lbMask")->styleSheet(), QStringLiteral("background-color:#FFFF00"));
    }

    // Two blinking previews: one toggle per tick (two would cancel out and
    // never hide the overlay), with the timer's state in the debug lines.
    void blinkTogglesOncePerTick_data() { addClassRows(); }
    void blinkTogglesOncePerTick()
    {
        QFETCH(QString, cls);
        makeView(cls);
        LogCapture log(QStringLiteral("orvane.views"));
        QLabel *image = label("lbImage");
        // The second preview must stop the timer from the first; otherwise two connections would
        // toggle twice per tick and the overlay would never hide.
        emit m_pages.sendEffect(true, 2, QStringLiteral("#FF0000"));
        emit m_pages.sendEffect(true, 2, QStringLiteral("#0000FF"));
        QCOMPARE(image->styleSheet(), QStringLiteral("background-color:#0000FF"));
        QVERIFY(!image->isHidden());
        QTimer *timer = blinkTimer();
        QVERIFY(timer->isActive());
        // One-second ticks on a precise timer; with one toggle per tick the image hides at the
        // first tick, well within the 5 s allowed.
        QCOMPARE(timer->interval(), 1000);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        QTRY_VERIFY_WITH_TIMEOUT(image->isHidden(), 5000);
        // Each preview stopped the timer before blinking anew.
        QCOMPARE(log.lines().mid(0, 2), QStringList({"isactivited:false,timerId:-1", "isactivited:false,timerId:-1"}));
        // The last debug line carries the live timer's id, so it was logged after the restart.
        QCOMPARE(log.lines().last(), QStringLiteral("connect isactivited:true,timerId:%1").arg(timer->timerId()));

        emit m_pages.sendEffect(false, 0, QString());
        QVERIFY(!image->isHidden());
        QVERIFY(!timer->isActive());
    }

    void breathingThenStop_data() { addClassRows(); }
    void breathingThenStop()
    {
        QFETCH(QString, cls);
        makeView(cls);
        // Effect 3 fades lbImage's opacity effect from 1 to 0 over 1.5 s, looping forever.
        emit m_pages.sendEffect(true, 3, QStringLiteral("#0000FF"));
        QPropertyAnimation *fade = animation();
        QVERIFY(fade);
        QCOMPARE(fade->state(), QAbstractAnimation::Running);
        QCOMPARE(fade->duration(), 1500);
        QCOMPARE(fade->loopCount(), -1);
        QCOMPARE(fade->startValue().toReal(), 1.0);
        QCOMPARE(fade->endValue().toReal(), 0.0);
        QCOMPARE(fade->targetObject(), label("lbImage")->graphicsEffect());
        // A value below 0.9 proves the fade is actually running, not just started.
        QTRY_VERIFY_WITH_TIMEOUT(opacity() < 0.9, 3000);

        emit m_pages.sendEffect(false, 0, QString());
        QCOMPARE(fade->state(), QAbstractAnimation::Stopped);
        // The stop must put the opacity back to full, not leave it at its current value.
        QCOMPARE(opacity(), 1.0);
    }

    // ---- Coding preview -------------------------------------------------------

    // Q steady and W colour-cycling are lit during the wait, dark after it.
    void codingOneKeyStepsUntilTheWait_data() { addClassRows(); }
    void codingOneKeyStepsUntilTheWait()
    {
        QFETCH(QString, cls);
        makeView(cls);
        const Keys k = keysOf(cls);
        MainWindow::sg_selectedMode = 3;
        // A coding pick of A, which the preview must not overwrite.
        keys().at(k.a)->button->click();
        QMap<int, QString> midway;
        QStringList marksMidway;
        // Fires inside the 50 ms wait, while the steps before it are shown.
        during(20, [&] {
            midway = litFrames();
            marksMidway = markedButtons();
        });
        // Q steady in red, W in mode 4, which gives the rainbow style regardless of the red passed
        // in.
        play({oneKey(UsageQ, 3, Red), oneKey(UsageW, 4, Red), waitStep(50)});
        QCOMPARE(midway, (QMap<int, QString>{{k.q, "background-color:#FF0000"}, {k.w, Rainbow}}));
        // The coding marks are off while a preview runs.
        QVERIFY(marksMidway.isEmpty());
        QVERIFY(litFrames().isEmpty());
        // The coding page keeps its picked key.
        QCOMPARE(FormCoding::m_defaultScanCode, int(UsageA));
    }

    void codingScripts_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QList<LedCode>>("steps");
        QTest::addColumn<QString>("imageStyle");
        QTest::addColumn<QString>("movie");
        QTest::addColumn<bool>("colourLayer");
        // Each entry indexes byOrder below, so 3 means M1.
        QTest::addColumn<QList<int>>("lit"); // in the order of keysOf(): 0 a, 1 q, 2 w, 3 m1

        for (const QString &cls : AllClasses) {
            const QByteArray c = cls.toLatin1();
            // The T71A and the T325 forms take the laser movie from different resource paths.
            const QString laser = cls == "FormKeyboardT71A" ? ":/images/laser.gif" : ":/images/t325argb/laser.gif";
            QTest::addRow("%s blink, wait, fill", c.data())
                << cls << QList<LedCode>{allKeys(2, Green), waitStep(30), allKeys(1, Blue)}
                << "background-color:#0000FF;" << "" << false << QList<int>{};
            QTest::addRow("%s fill after a blink", c.data())
                << cls << QList<LedCode>{allKeys(2, Green), allKeys(1, Blue)} << "background-color:#0000FF;" << ""
                << false << QList<int>{};
            QTest::addRow("%s raining, wait", c.data())
                << cls << QList<LedCode>{allKeys(13, Yellow), waitStep(30)} << "" << "" << false << QList<int>{};
            QTest::addRow("%s diagonal", c.data())
                << cls << QList<LedCode>{allKeys(14, Yellow)} << "" << ":/images/Effect_14.gif" << true
                << QList<int>{};
            QTest::addRow("%s all-keys step puts the keys out", c.data())
                << cls << QList<LedCode>{oneKey(UsageA, 3, Red), allKeys(11, Red)} << "" << ":/images/Effect_11.gif"
                << false << QList<int>{};
            QTest::addRow("%s laser over the whole rectangle", c.data())
                << cls << QList<LedCode>{oneKey(UsageA, 5, Red)} << "" << laser << false << QList<int>{};
            QTest::addRow("%s explosion after a fill", c.data())
                << cls << QList<LedCode>{allKeys(1, Blue), oneKey(UsageA, 6, Red)} << "background-color:#0000FF;"
                << ":/images/explosion.gif" << false << QList<int>{};
            QTest::addRow("%s one-key steps add up", c.data())
                << cls << QList<LedCode>{oneKey(UsageA, 0, Red), oneKey(UsageQ, 1, Red), oneKey(UsageW, 2, Red)}
                << "" << "" << false << QList<int>{0, 1, 2};
            QTest::addRow("%s no key has the usage", c.data())
                << cls << QList<LedCode>{oneKey(200, 3, Red)} << "" << "" << false << QList<int>{};
            QTest::addRow("%s usage 0 is the first key without one", c.data())
                << cls << QList<LedCode>{oneKey(0, 3, Red)} << "" << "" << false << QList<int>{3};
        }
    }
    void codingScripts()
    {
        QFETCH(QString, cls);
        QFETCH(QList<LedCode>, steps);
        QFETCH(QString, imageStyle);
        QFETCH(QString, movie);
        QFETCH(bool, colourLayer);
        QFETCH(QList<int>, lit);
        makeView(cls);
        QLabel *image = label("lbImage");
        QLabel *mask = label("lbMask");

        play(steps);
        QCOMPARE(image->geometry(), previewOf(cls));
        QVERIFY(!image->isHidden());
        QCOMPARE(image->styleSheet(), imageStyle);
        QCOMPARE(image->movie() ? image->movie()->fileName() : QString(), movie);
        if (image->movie())
            QVERIFY(image->movie()->isValid());
        QVERIFY(m_view->findChildren<QMovie *>().size() <= 1);
        if (colourLayer) {
            QCOMPARE(mask->geometry(), previewOf(cls));
            QCOMPARE(mask->styleSheet(), QStringLiteral("background-color:#FFFF00"));
            QCOMPARE(stacking(m_view.get()).first(), QStringLiteral("lbMask"));
        } else {
            QCOMPARE(mask->styleSheet(), QString());
        }
        const Keys k = keysOf(cls);
        // Turns the row's positions into this class's key indices; for a T325 form, {0, 1, 2}
        // gives {63, 42, 43}, sorted to {42, 43, 63} because QMap keys come out ascending.
        const int byOrder[] = {k.a, k.q, k.w, k.m1};
        QList<int> litKeys;
        for (int i : lit)
            litKeys << byOrder[i];
        std::sort(litKeys.begin(), litKeys.end());
        QCOMPARE(litFrames().keys(), litKeys);
    }

    // Raining during its wait: the colour layer under the picture; both
    // gone after it.
    void codingRainingDuringItsWait()
    {
        makeView("FormT325RGB");
        QString maskMidway, movieMidway;
        int maskLevel = -1;
        during(20, [&] {
            maskMidway = label("lbMask")->styleSheet();
            movieMidway = label("lbImage")->movie() ? label("lbImage")->movie()->fileName() : QString();
            // 0 means lbMask is the lowest child of the view, under the picture.
            maskLevel = stacking(m_view.get()).indexOf(QStringLiteral("lbMask"));
        });
        play({allKeys(13, Yellow), waitStep(50)});
        QCOMPARE(maskMidway, QStringLiteral("background-color:#FFFF00"));
        QCOMPARE(movieMidway, QStringLiteral(":/images/Effect_13.gif"));
        QCOMPARE(maskLevel, 0);
        // After the wait the script ends, and both the colour layer and the movie are gone.
        QCOMPARE(label("lbMask")->styleSheet(), QString());
        QVERIFY(!label("lbImage")->movie());
    }

    // A stop, a second Preview or a page switch during a wait ends the
    // running preview: what it would draw after the wait never comes.
    void codingEndsWhenInterrupted_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("interruption");
        QTest::addColumn<QString>("litKey"); // the one frame lit at the end, if any
        for (const QString &cls : AllClasses) {
            QTest::addRow("%s stop", qPrintable(cls)) << cls << "stop" << "";
            QTest::addRow("%s second preview", qPrintable(cls)) << cls << "preview" << "C";
            // A page switch stops the overlays and leaves the key frames.
            QTest::addRow("%s page switch", qPrintable(cls)) << cls << "page" << "A";
        }
    }
    void codingEndsWhenInterrupted()
    {
        QFETCH(QString, cls);
        QFETCH(QString, interruption);
        QFETCH(QString, litKey);
        makeView(cls);
        auto &lists = MainWindow::sg_keyboard->codingLists;
        // Slot 0 holds a 400 ms wait that the interruption at 30 ms lands in. What would follow
        // it, W in blue and a red fill, shows if the preview went on.
        lists[0] = {oneKey(UsageA, 3, Red), waitStep(400), oneKey(UsageW, 3, Blue), allKeys(1, Red)};
        lists[1] = {oneKey(UsageC, 3, Green)};
        during(30, [&] {
            // Slot -1 resets and plays nothing; slot 1 resets and lights C green; a backlight stop
            // clears the overlays and keeps A's frame.
            if (interruption == QLatin1String("stop"))
                emit m_pages.playEffect(-1);
            else if (interruption == QLatin1String("preview"))
                emit m_pages.playEffect(1);
            else
                emit m_pages.sendEffect(false, 0, QString());
        });
        emit m_pages.playEffect(0);
        // Had the first preview gone on after its wait, W and the fill would
        // be drawn now.
        const Keys k = keysOf(cls);
        QList<int> expected;
        if (litKey == QLatin1String("A"))
            expected << k.a;
        else if (litKey == QLatin1String("C"))
            expected << k.c;
        QCOMPARE(litFrames().keys(), expected);
        // An empty image style shows that the red fill never came.
        QCOMPARE(label("lbImage")->styleSheet(), QString());
        // Runs the event loop past the moment the first preview would have resumed; the frames
        // must not change.
        QTest::qWait(20);
        QCOMPARE(litFrames().keys(), expected);
    }

    // Slot -1 and slots outside 0..7 reset the picture and play nothing.
    void codingResetOnly_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("slot");
        for (const QString &cls : AllClasses) {
            QTest::addRow("%s stop", qPrintable(cls)) << cls << -1;
            QTest::addRow("%s slot 8", qPrintable(cls)) << cls << 8;
        }
    }
    void codingResetOnly()
    {
        QFETCH(QString, cls);
        QFETCH(int, slot);
        makeView(cls);
        // Builds up state to reset: a lit key, then a fade (so animation() exists), then a colour
        // layer from raining.
        play({oneKey(UsageA, 3, Red), allKeys(3, Red), allKeys(13, Blue)});
        // A blink preview, so that the timer is running.
        emit m_pages.sendEffect(true, 2, QStringLiteral("#FF0000"));
        MainWindow::sg_selectedMode = 3;
        // A coding-page mark on Q, which the reset must clear too.
        keys().at(keysOf(cls).q)->button->click();

        emit m_pages.playEffect(slot);
        QLabel *image = label("lbImage");
        QCOMPARE(image->geometry(), previewOf(cls));
        QCOMPARE(image->styleSheet(), QString());
        QVERIFY(!image->movie());
        QVERIFY(!image->isHidden());
        QCOMPARE(label("lbMask")->styleSheet(), QString());
        QVERIFY(litFrames().isEmpty());
        QVERIFY(markedButtons().isEmpty());
        QVERIFY(!blinkTimer()->isActive());
        QCOMPARE(animation()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(opacity(), 1.0);
    }

    // The view destroyed inside a long wait: the preview returns at once and
    // touches nothing of it (the sanitizer build catches a touch); the
    // class's list is empty again.
    void viewDestroyedDuringAWait_data() { addClassRows(); }
    void viewDestroyedDuringAWait()
    {
        QFETCH(QString, cls);
        makeView(cls);
        QList<QFrame *> *classFrames = viewClass(cls).frames;
        int framesLeft = -1;
        during(30, [&] {
            // Destroys the view in the middle of the 60 s wait.
            m_view.reset();
            // The count is taken right after destruction, so it shows the destructor emptied the
            // list.
            framesLeft = classFrames->size();
        });
        play({oneKey(UsageA, 3, Red), waitStep(60000), oneKey(UsageQ, 3, Blue), allKeys(4)});
        QVERIFY(!m_view);
        QCOMPARE(framesLeft, 0);
        for (SingleKey *key : keys())
            QVERIFY(!key->button);
    }

    // ---- The RGB view's own slots ---------------------------------------------

    void rgbMacroStatusMarker()
    {
        makeView("FormT325RGB");
        QToolButton *q = button("btnQ");
        // Called by name, since updateMacroStatus exists only on the RGB view; true fills the
        // button's background with a translucent red.
        QVERIFY(QMetaObject::invokeMethod(m_view.get(), "updateMacroStatus", Q_ARG(QString, "Q"), Q_ARG(bool, true)));
        QVERIFY(q->autoFillBackground());
        QCOMPARE(q->palette().color(QPalette::Button), QColor(255, 0, 0, 80));
        // false takes the fill off again.
        QVERIFY(QMetaObject::invokeMethod(m_view.get(), "updateMacroStatus", Q_ARG(QString, "Q"), Q_ARG(bool, false)));
        QVERIFY(!q->autoFillBackground());
        // By caption: the registry's "PU" names no button.
        QVERIFY(QMetaObject::invokeMethod(m_view.get(), "updateMacroStatus", Q_ARG(QString, "PU"), Q_ARG(bool, true)));
        for (SingleKey *key : keys())
            QVERIFY2(!key->button->autoFillBackground(), qPrintable(key->button->objectName()));
    }

    // Five colours, one second each: pink stays, the overlay at (5, 5) with
    // its size unchanged.
    void rgbColourTestEndsInPink()
    {
        makeView("FormT325RGB");
        QLabel *image = label("lbImage");
        const QSize size = image->size();
        QStringList seen;
        QTimer probe;
        // Samples the image's style every 100 ms and records each change, showing the colours
        // passed through.
        connect(&probe, &QTimer::timeout, this, [&] {
            if (seen.isEmpty() || seen.last() != image->styleSheet())
                seen << image->styleSheet();
        });
        probe.start(100);
        // The call returns only after the whole colour test, about five seconds; the probe fires
        // meanwhile, so the test runs the event loop.
        QVERIFY(QMetaObject::invokeMethod(m_view.get(), "testColorChange"));
        QCOMPARE(image->pos(), QPoint(5, 5));
        QCOMPARE(image->size(), size);
        // The last colour stays after the test ends.
        QCOMPARE(image->styleSheet(), QStringLiteral("background-color:pink"));
        QVERIFY(seen.contains(QStringLiteral("background-color:green")));
    }
};

// Creates the application object (a QApplication, since the widgets module is linked) and runs
// each private slot in order, with init and cleanup around each.
QTEST_MAIN(TestTSeriesViews)
#include "tst_tseriesviews.moc"
