// The W71 keyboard view and the view machinery: the form as the W71's own
// layout describes it, construction and the key index rule, key picking,
// the frame statics, the backlight preview and the coding preview with its
// waits.
//
// The expected rows here are typed from the keyboard's layout, not read from
// the geometry table that generates the form, so a slip in either shows.
#include "app/mainwindow.h"
#include "lighting/formbacklit.h"
#include "lighting/formcoding.h"
#include "model/keyboard.h"
#include "views/formkeyboard96.h"
#include "views/viewprofile.h"

#include "common/pagesstub.h"
#include "common/previewsteps.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

// Lets SingleKey pointers be held in QVariant, which the pick records and QCOMPARE of keys rely
// on; initTestCase also registers the type at run time.
Q_DECLARE_METATYPE(SingleKey *)

namespace {

// Dynamic property the view sets on a button picked on the coding page; markedButtons counts a
// button only when it reads as the string "true", and clearCodeMask is expected to leave the
// string "false" rather than remove it.
const char *const Marked = "codingSelected";

using PreviewSteps::allKeys;
using PreviewSteps::oneKey;
using PreviewSteps::waitStep;

// Key indices and HID usages of the W71 used below.
enum : int { KeyA = 55, KeyB = 75, KeyC = 73, KeyD = 57, KeyM1 = 14 };
// HID usage ids of the letters A to D, given to oneKey steps; the view is expected to turn each
// into its key index, so UsageA lights frame KeyA (55).
enum : quint8 { UsageA = 4, UsageB = 5, UsageC = 6, UsageD = 7 };

// The colours go into LedCode steps as QRgb, and the view is expected to write them into frames as
// the upper-case style strings below.
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
// Frame styles carry no trailing semicolon, unlike the whole-preview fill on lbImage
// ("background-color:#00FF00;"), so the two writers can be told apart in comparisons.
const QString RedFrame = QStringLiteral("background-color:#FF0000");
const QString BlueFrame = QStringLiteral("background-color:#0000FF");
const QString GreenFrame = QStringLiteral("background-color:#00FF00");
// Where lbImage (and a lowered lbMask) must sit once any preview has run; before that both are
// parked at y 810, below the 397-high keyboard.
const QRect PreviewRect(5, 5, 1071, 380);
// The one-key rainbow, as the backlight page writes it into stored effects.
const QString Rainbow = QStringLiteral(
    "background-color:qradialgradient(spread:repeat, cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 rgba(255, 0, "
    "0, 255), stop:0.166 rgba(255, 255, 0, 255), stop:0.333 rgba(0, 255, 0, 255), stop:0.5 rgba(0, 255, 255, 255), "
    "stop:0.666 rgba(0, 0, 255, 255), stop:0.833 rgba(255, 0, 255, 255), stop:1 rgba(255, 0, 0, 255))");

using FrameMap = QMap<int, QString>;

// Set in the environment of the child process that quits mid-wait.
const char *const QuitScenario = "TST_KEYBOARDVIEWS_QUIT_DURING_WAIT";

} // namespace

// Needed so QFETCH can carry step lists in codingScripts_data rows.
Q_DECLARE_METATYPE(QList<LedCode>)

class TestKeyboardViews : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for every test in init and destroyed first in cleanup, before the keys that point at
    // its buttons are deleted.
    std::unique_ptr<FormKeyboard96> m_view;
    // Stands for the lighting pages: wire connects it to the view, picks records each
    // sendSelectedKey, and its sendEffect and playEffect signals drive the previews.
    PagesStub m_pages;

    // Warns before returning null so a mistyped name shows in the log instead of only as a crash
    // at the caller.
    QToolButton *button(const char *name) const
    {
        auto *b = m_view->findChild<QToolButton *>(QLatin1String(name));
        if (!b)
            qWarning("no button %s", name);
        return b;
    }
    QLabel *label(const char *name) const { return m_view->findChild<QLabel *>(QLatin1String(name)); }
    // The blink timer is taken to be the view's only direct QTimer child; FindDirectChildrenOnly
    // keeps timers owned by child widgets out of the search.
    QTimer *blinkTimer() const { return m_view->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly); }
    // The breathing fade is looked for under lbImage, not under the view, so this is null until a
    // breathing preview has run.
    QPropertyAnimation *animation() const { return label("lbImage")->findChild<QPropertyAnimation *>(); }
    // Registry of the shared keyboard; under the key index rule its entry i goes with button i and
    // frame m_backlitList[i].
    QList<SingleKey *> &keys() const { return MainWindow::sg_keyboard->keys; }
    // m_backlitList is a class-wide static, so this reads the frames of whichever view was built
    // last.
    QString frameStyle(int i) const { return FormKeyboard96::m_backlitList.at(i)->styleSheet(); }

    // Indices of lit frames with their style sheets.
    FrameMap litFrames() const
    {
        // An empty style sheet counts as a dark frame; every lit frame is listed with its exact
        // style, so a stray lit frame fails the map comparison.
        FrameMap lit;
        for (int i = 0; i < FormKeyboard96::m_backlitList.size(); ++i) {
            if (!frameStyle(i).isEmpty())
                lit.insert(i, frameStyle(i));
        }
        return lit;
    }
    QStringList markedButtons() const
    {
        // Keys without a button are skipped; the names come out in key index order, which the
        // expected lists follow.
        QStringList marked;
        for (SingleKey *key : keys()) {
            if (key->button && key->button->property(Marked).toString() == QLatin1String("true"))
                marked << key->button->objectName();
        }
        return marked;
    }
    QString movieFile() const
    {
        QMovie *movie = label("lbImage")->movie();
        // An absent movie gives an empty name, so rows that expect no picture can compare against
        // an empty string.
        return movie ? movie->fileName() : QString();
    }
    void makeView()
    {
        // The constructor fills both the registry keys and m_backlitList, so sg_keyboard must
        // exist and the key list must be empty first; a failed wire is recorded as a failure of
        // the running test.
        m_view = std::make_unique<FormKeyboard96>();
        m_view->resize(1080, 1221);
        QVERIFY(m_pages.wire(m_view.get()));
    }
    static void freshStatics()
    {
        // The statics outlive each test, so they are reset here to make tests independent of their
        // order; judging by the picking rows, mode 0 is before any page, 1 macro, 2 backlight, 3
        // coding.
        MainWindow::sg_selectedMode = 0;
        FormBacklit::s_enableSelect = false;
        FormBacklit::s_backlitColor = QStringLiteral("background-color:#FF0000");
        FormCoding::m_legend.clear();
        // -1 is the value unpickable and non-coding clicks must leave behind, as the picking rows
        // expect.
        FormCoding::m_defaultScanCode = -1;
    }
    // Runs `action` once the play has waited `ms` milliseconds.
    static void during(int ms, std::function<void()> action) { QTimer::singleShot(ms, action); }
    // Converted to RGB32 so pixel() gives opaque colours that compare by channel; the region
    // covers the preview and the keys.
    QImage shot() const { return m_view->grab(QRect(0, 0, 1110, 422)).toImage().convertToFormat(QImage::Format_RGB32); }
    // Mapped into the view's coordinates so the point can index the image from shot().
    QPoint frameCentre(int i) const
    {
        QFrame *f = FormKeyboard96::m_backlitList.at(i);
        return f->mapTo(m_view.get(), f->rect().center());
    }

private slots:
    // The application style sheet is what tints a marked key red in markedKeyShowsRed; without it
    // that test would see plain keys.
    void initTestCase()
    {
        qRegisterMetaType<SingleKey *>();
        QFile sheet(QStringLiteral(":/style.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }

    // Statics first, then a fresh Keyboard, then the view, because construction appends the keys
    // into sg_keyboard.
    void init()
    {
        freshStatics();
        MainWindow::sg_keyboard = new Keyboard;
        m_pages.picks.clear();
        makeView();
    }

    // The view goes first; the keys are then deleted by the test itself before the keyboard, and
    // the pointer is nulled so a late use shows.
    void cleanup()
    {
        m_view.reset();
        qDeleteAll(MainWindow::sg_keyboard->keys);
        delete MainWindow::sg_keyboard;
        MainWindow::sg_keyboard = nullptr;
    }

    // ---- Form ------------------------------------------------------------

    void formRows_data()
    {
        // Rows are typed from the W71 layout; rectangles are in the parent layer's coordinates,
        // buttons on widgetKeyboard and frames on widgetKeyboardBack, and index is the key index
        // the row also checks.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QRect>("buttonRect");
        QTest::addColumn<QString>("frameName");
        QTest::addColumn<QRect>("frameRect");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Esc") << 0 << "btnEsc" << QRect(28, 35, 33, 41) << "fr1_1" << QRect(29, 34, 31, 38) << "Esc";
        // F10's button is one pixel shorter than its neighbours (40 instead of 41), as the row
        // name notes.
        QTest::newRow("F10 one pixel lower") << 10 << "btnF10" << QRect(605, 35, 33, 40) << "fr1_11"
                                             << QRect(600, 33, 31, 38) << "F10";
        QTest::newRow("Delete") << 13 << "btnDelete" << QRect(780, 35, 33, 41) << "fr1_14" << QRect(777, 33, 31, 38)
                                << "Delete";
        QTest::newRow("M4") << 17 << "btnM4" << QRect(1022, 35, 33, 41) << "fr1_18" << QRect(1023, 34, 31, 38) << "M4";
        QTest::newRow("grave") << 18 << "btnGrave" << QRect(28, 102, 33, 41) << "fr2_1" << QRect(27, 101, 31, 38)
                               << "`";
        QTest::newRow("one") << 19 << "btnOne" << QRect(81, 102, 33, 41) << "fr2_2" << QRect(80, 101, 31, 38) << "1";
        QTest::newRow("zero") << 28 << "btnZero" << QRect(564, 102, 33, 41) << "fr2_11" << QRect(561, 102, 31, 38)
                              << "0";
        QTest::newRow("minus") << 29 << "btnSubstraction" << QRect(617, 102, 33, 41) << "fr2_12"
                               << QRect(616, 101, 31, 38) << "-";
        QTest::newRow("equals") << 30 << "btnEquality" << QRect(672, 102, 33, 41) << "fr2_13"
                                << QRect(669, 102, 31, 38) << "=";
        QTest::newRow("Backspace") << 31 << "btnBackspace" << QRect(725, 104, 91, 41) << "fr2_14"
                                   << QRect(727, 102, 81, 38) << "Backspace";
        QTest::newRow("backslash") << 49 << "btnBackSlant" << QRect(752, 156, 61, 41) << "fr3_14"
                                   << QRect(756, 156, 51, 38) << "\\";
        QTest::newRow("Num 9") << 52 << "btnNUm9" << QRect(967, 157, 34, 41) << "fr3_17" << QRect(968, 155, 31, 38)
                               << "Num 9";
        // Tall keypad keys span two rows: button and frame are 91 high instead of 41 and 38.
        QTest::newRow("Num + tall") << 53 << "btnNumPlus" << QRect(1022, 158, 34, 91) << "fr3_18"
                                    << QRect(1021, 155, 31, 91) << "Num +";
        QTest::newRow("CapsLock") << 54 << "btnCapsLock" << QRect(26, 210, 75, 41) << "fr4_1"
                                  << QRect(29, 210, 71, 38) << "CapsLock";
        QTest::newRow("quote") << 65 << "btnQuotes" << QRect(657, 210, 34, 41) << "fr4_12" << QRect(657, 211, 31, 38)
                               << "'";
        // The shift row has short frames, 31 high, under full-height buttons.
        QTest::newRow("LShift short frame") << 70 << "btnLShift" << QRect(27, 265, 101, 41) << "fr5_1"
                                            << QRect(32, 264, 91, 31) << "LShift";
        QTest::newRow("X short frame") << 72 << "btnX" << QRect(199, 265, 34, 41) << "fr5_3"
                                       << QRect(202, 263, 31, 31) << "X";
        QTest::newRow("point") << 79 << "btnPoint" << QRect(577, 264, 34, 41) << "fr5_10" << QRect(576, 264, 31, 38)
                               << ".";
        QTest::newRow("slash") << 80 << "btnSlant" << QRect(630, 264, 34, 41) << "fr5_11" << QRect(629, 264, 31, 38)
                               << "/";
        QTest::newRow("RShift short frame") << 81 << "btnRShift" << QRect(684, 264, 75, 41) << "fr5_12"
                                            << QRect(687, 264, 61, 31) << "RShift";
        // The caption is a Unicode arrow, so it is built from UTF-8 rather than a Latin-1 literal.
        QTest::newRow("up") << 82 << "btnUp" << QRect(792, 278, 35, 41) << "fr5_13" << QRect(792, 277, 31, 38)
                            << QString::fromUtf8("↑");
        QTest::newRow("Num Enter tall") << 86 << "btnNumEnter" << QRect(1022, 267, 34, 91) << "fr5_17"
                                        << QRect(1021, 264, 31, 81) << "Num Enter";
        QTest::newRow("WIN") << 88 << "btnWin" << QRect(93, 320, 48, 41) << "fr6_2" << QRect(98, 317, 41, 38)
                             << "WIN";
        QTest::newRow("Space") << 90 << "btnSpace" << QRect(229, 319, 314, 41) << "fr6_4" << QRect(233, 317, 301, 38)
                               << "Space";
        QTest::newRow("Fn") << 92 << "btnFn" << QRect(617, 319, 34, 41) << "fr6_6" << QRect(619, 317, 31, 38) << "Fn";
        QTest::newRow("Num .") << 98 << "btnNumPoint" << QRect(968, 318, 34, 41) << "fr6_12"
                               << QRect(965, 316, 31, 38) << "Num .";
    }
    // Checks the parent layer, both geometries, the caption, an empty tooltip and that the
    // registry key at index points at this very button and frame.
    void formRows()
    {
        QFETCH(int, index);
        QFETCH(QString, buttonName);
        QFETCH(QRect, buttonRect);
        QFETCH(QString, frameName);
        QFETCH(QRect, frameRect);
        QFETCH(QString, caption);

        auto *b = m_view->findChild<QToolButton *>(buttonName);
        auto *f = m_view->findChild<QFrame *>(frameName);
        QVERIFY(b);
        QVERIFY(f);
        QCOMPARE(b->parentWidget()->objectName(), QStringLiteral("widgetKeyboard"));
        QCOMPARE(f->parentWidget()->objectName(), QStringLiteral("widgetKeyboardBack"));
        QCOMPARE(b->geometry(), buttonRect);
        QCOMPARE(f->geometry(), frameRect);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->toolTip(), QString());
        // The key index rule: key i, button i and frame i are one key.
        QCOMPARE(keys().at(index)->button.data(), b);
        QCOMPARE(FormKeyboard96::m_backlitList.at(index), f);
    }

    // Checks the fixed scaffolding of the form, the counts, per-key fonts and frame styles, the
    // centring and overlap rules, and the stacking of the layers.
    void formInvariants()
    {
        QCOMPARE(m_view->objectName(), QStringLiteral("FormKeyboard96"));
        QCOMPARE(m_view->windowTitle(), QStringLiteral("Form"));
        QWidget *front = m_view->findChild<QWidget *>(QStringLiteral("widgetKeyboard"));
        QWidget *back = m_view->findChild<QWidget *>(QStringLiteral("widgetKeyboardBack"));
        QWidget *container = m_view->findChild<QWidget *>(QStringLiteral("widgetContainer"));
        // Container and front layer differ by 2 px in y, so the front layer sits 2 px above the
        // frames; the centre check below allows for that.
        QCOMPARE(front->geometry(), QRect(0, 0, 1080, 397)); // moved up by the constructor
        QCOMPARE(container->geometry(), QRect(0, 2, 1080, 397));
        QCOMPARE(back->geometry(), QRect(0, 0, 1080, 397));
        QCOMPARE(label("label")->geometry(), QRect(0, 0, 1080, 397));
        QCOMPARE(label("label")->styleSheet(), QStringLiteral("border-image: url(:/images/W71Y-US-Effect.png);"));
        QCOMPARE(label("lbKeyboard")->styleSheet(), QStringLiteral("border-image: url(:/images/W71Y-US.png);"));
        // The plain keyboard picture exists but stays hidden; the effect picture on "label" is
        // what shows.
        QVERIFY(label("lbKeyboard")->isHidden());
        // Both preview labels are parked off the keyboard until a preview moves them to
        // PreviewRect.
        QCOMPARE(label("lbImage")->geometry(), QRect(0, 810, 71, 41));
        QCOMPARE(label("lbMask")->geometry(), QRect(110, 810, 71, 41));

        const auto buttons = front->findChildren<QToolButton *>();
        // Filtered by the "fr" prefix because QLabel derives from QFrame, and labels such as
        // lbKeyboard would otherwise be counted.
        const auto frames = back->findChildren<QFrame *>(QRegularExpression(QStringLiteral("^fr")));
        QCOMPARE(buttons.size(), 99);
        QCOMPARE(frames.size(), 99);
        QCOMPARE(keys().size(), 99);
        QCOMPARE(FormKeyboard96::m_backlitList.size(), 99);
        // A set of the same size proves no frame is listed twice.
        QCOMPARE(QSet<QFrame *>(FormKeyboard96::m_backlitList.begin(), FormKeyboard96::m_backlitList.end()).size(),
                 99);

        for (int i = 0; i < 99; ++i) {
            QToolButton *b = keys().at(i)->button;
            QFrame *f = FormKeyboard96::m_backlitList.at(i);
            QCOMPARE(b->font().family(), QStringLiteral("Arial"));
            // Only Esc, index 0, uses 14 pt; every other caption is 18 pt.
            QCOMPARE(b->font().pointSize(), i == 0 ? 14 : 18);
            QVERIFY(!b->font().strikeOut());
            QVERIFY(!b->autoFillBackground());
            QCOMPARE(f->frameShape(), QFrame::StyledPanel);
            QCOMPARE(f->frameShadow(), QFrame::Raised);
            QCOMPARE(f->styleSheet(), QString());
            // Centres, doubled to stay whole: within 8 px across, 6 px down.
            const QRect br(b->mapTo(m_view.get(), QPoint(0, 0)), b->size());
            const QRect fr(f->mapTo(m_view.get(), QPoint(0, 0)), f->size());
            // Doubled centres stay whole: 2x + width. F10, with both layers at x 0: button
            // 2*605+33 = 1243, frame 2*600+31 = 1231, so dx = 12, within the 16 allowed (8 px).
            const int dx = qAbs((2 * br.x() + br.width()) - (2 * fr.x() + fr.width()));
            const int dy = qAbs((2 * br.y() + br.height()) - (2 * fr.y() + fr.height()));
            QVERIFY2(dx <= 16 && dy <= 12, qPrintable(b->objectName()));
            // Each pair is checked once, j after i, so within each layer no two buttons and no two
            // frames overlap.
            for (int j = i + 1; j < 99; ++j) {
                QVERIFY2(!b->geometry().intersects(keys().at(j)->button->geometry()), qPrintable(b->objectName()));
                QVERIFY2(!f->geometry().intersects(FormKeyboard96::m_backlitList.at(j)->geometry()),
                         qPrintable(f->objectName()));
            }
        }

        // Stacking, bottom first.
        QStringList stack;
        // For sibling widgets the order of children() is the stacking order, bottom first, so
        // raise and lower calls show here.
        for (QObject *child : m_view->children()) {
            if (child->isWidgetType())
                stack << child->objectName();
        }
        QCOMPARE(stack, (QStringList{"lbImage", "widgetContainer", "widgetKeyboard", "lbMask"}));
        // The first child of each layer is its picture, so it lies under the buttons and frames.
        QCOMPARE(front->children().first()->objectName(), QStringLiteral("label"));
        QCOMPARE(back->children().first()->objectName(), QStringLiteral("lbKeyboard"));
    }

    // Captions name keys on the lighting pages; the registry keeps its own
    // names. They part only where the picture's legend differs.
    void captionsDifferFromNamesOnlyAtThreeKeys()
    {
        // Indices 17, 54 and 88 are M4, CapsLock and WIN in the form rows; only there may the
        // caption differ from the registry name.
        QList<int> differing;
        for (int i = 0; i < keys().size(); ++i) {
            if (keys().at(i)->button->text() != keys().at(i)->name)
                differing << i;
        }
        QCOMPARE(differing, (QList<int>{17, 54, 88}));
    }

    void chineseCaptionOfDelete()
    {
        // The view is rebuilt with the translator installed; the keys are cleared first because
        // the constructor appends to them.
        m_view.reset();
        qDeleteAll(keys());
        keys().clear();
        QTranslator chinese;
        QVERIFY(chinese.load(QStringLiteral(":/Tessaline_CN.qm")));
        QCoreApplication::installTranslator(&chinese);
        makeView();
        // Removed right after construction, so any translated caption must have been set then and
        // not looked up again later.
        QCoreApplication::removeTranslator(&chinese);

        for (int i = 0; i < keys().size(); ++i) {
            // Index 13 is Delete; the three keys whose captions already differ are skipped because
            // their names cannot be compared.
            if (i == 13)
                QCOMPARE(keys().at(i)->button->text(), QString::fromUtf8("删除"));
            else if (i != 17 && i != 54 && i != 88)
                QCOMPARE(keys().at(i)->button->text(), keys().at(i)->name);
        }
        // The view does not follow a later language switch, and the
        // legend of a coding pick is the caption.
        MainWindow::sg_selectedMode = 3;
        // A coding-page click copies the button's caption into m_legend, so the translated text is
        // what the coding page gets.
        button("btnDelete")->click();
        QCOMPARE(FormCoding::m_legend, QString::fromUtf8("删除"));
    }

    // ---- Construction and statics -----------------------------------------

    void interfaceBySignature()
    {
        // Signatures are given in normalized form, as QMetaObject::indexOfSignal and indexOfSlot
        // expect.
        const QMetaObject *mo = m_view->metaObject();
        QVERIFY(mo->indexOfSignal("sendSelectedKey(bool,SingleKey*)") >= 0);
        for (const char *slot : {"showDialogMacro()", "updateMacroStatus(QString,bool)",
                                 "receivedEffectOfBacklit(bool,int,QString)", "receivedEffectOfCoding(int)"}) {
            const int index = mo->indexOfSlot(slot);
            QVERIFY2(index >= 0, slot);
            // The slots must stay private, so callers reach them only through connections or
            // invokeMethod.
            QCOMPARE(mo->method(index).access(), QMetaMethod::Private);
        }
        QCOMPARE(mo->indexOfSlot("testColorChange()"), -1);
    }

    // Every pickable key answers one click with exactly one pick.
    void oneClickOnePick()
    {
        // The backlight page with custom selection on: the only backlight state in which clicks
        // pick, per the picking rows.
        MainWindow::sg_selectedMode = 2;
        FormBacklit::s_enableSelect = true;
        int expected = 0;
        for (int i = 0; i < keys().size(); ++i) {
            QToolButton *b = keys().at(i)->button;
            b->click();
            // Keys 14 to 17 (M1 to M4) and 92 (Fn) must emit nothing; every other key emits one
            // pick per click.
            const bool unpickable = (i >= 14 && i <= 17) || i == 92;
            if (!unpickable)
                ++expected;
            QCOMPARE(m_pages.picks.size(), expected);
            if (!unpickable) {
                // Each key is clicked once on a dark frame, so every pick is a select (true) of
                // that very key.
                QCOMPARE(m_pages.picks.last().action, true);
                QCOMPARE(m_pages.picks.last().key, keys().at(i));
            }
        }
    }

    // A destroyed view takes its frames out of the class list, so the next
    // view of the class is indexed from 0 again.
    void rebuildAfterDestroy()
    {
        // Destroying the view must empty the static list, so the statics after it run on an empty
        // list and must neither crash nor paint.
        m_view.reset();
        QVERIFY(FormKeyboard96::m_backlitList.isEmpty());
        FormKeyboard96::clearBacklitColor();          // nothing to put out
        FormKeyboard96::changeKeyboardColor(0, RedFrame); // ignored
        qDeleteAll(keys());
        keys().clear();

        // The keys are cleared before rebuilding because construction appends; the new list must
        // start at fr1_1.
        makeView();
        QCOMPARE(FormKeyboard96::m_backlitList.size(), 99);
        QCOMPARE(FormKeyboard96::m_backlitList.first(), m_view->findChild<QFrame *>(QStringLiteral("fr1_1")));
        // Index 98 is the last key, Num . on frame fr6_12.
        FormKeyboard96::changeKeyboardColor(98, RedFrame);
        QCOMPARE(m_view->findChild<QFrame *>(QStringLiteral("fr6_12"))->styleSheet(), RedFrame);
    }

    // -1 is what a caption lookup yields when not found, per the row name; -1 and 99 lie outside
    // the 99 frames and must light nothing.
    void frameStatics_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<FrameMap>("lit");
        QTest::newRow("first") << 0 << FrameMap{{0, GreenFrame}};
        QTest::newRow("last") << 98 << FrameMap{{98, GreenFrame}};
        QTest::newRow("caption not found (-1)") << -1 << FrameMap{};
        QTest::newRow("one past the end") << 99 << FrameMap{};
    }
    void frameStatics()
    {
        QFETCH(int, index);
        QFETCH(FrameMap, lit);
        // After any colour call, clearBacklitColor must leave every frame with an empty style.
        FormKeyboard96::changeKeyboardColor(index, GreenFrame);
        QCOMPARE(litFrames(), lit);
        FormKeyboard96::clearBacklitColor();
        QCOMPARE(litFrames(), FrameMap{});
    }

    // The coding pick of Q and the hand-set background of A are what clearCodeMask must undo; it
    // runs twice to show a second call on already clear keys changes nothing.
    void clearCodeMaskUnmarksEveryKey()
    {
        MainWindow::sg_selectedMode = 3;
        button("btnQ")->click();
        keys().at(KeyA)->button->setAutoFillBackground(true);
        // A key without a button (a picture-only table's key) is skipped.
        keys().append(new SingleKey);
        for (int round = 0; round < 2; ++round) {
            FormKeyboard96::clearCodeMask();
            QCOMPARE(markedButtons(), QStringList());
            for (int i = 0; i < 99; ++i) {
                // The property is set to the string "false", not removed, so this reads it by
                // value.
                QCOMPARE(keys().at(i)->button->property(Marked).toString(), QStringLiteral("false"));
                QVERIFY(!keys().at(i)->button->autoFillBackground());
            }
        }
    }

    // Every class can preview any effect number the pages could send: each
    // picture list has its rule for the numbers without one of their own.
    void everyProfileShowsAnyEffect()
    {
        using namespace ViewProfiles;
        // Every key profile's backlight and coding picture lists must hold a fallback rule with
        // effect -1, and pictureRule must find a picture for negative, gap and byte-range effect
        // numbers.
        for (const Profile *p : {&formKeyboard96(), &formKeyboardGN374u(), &formKeyboardGN59u(), &formKeyboardGN59Y(),
                                 &formKeyboardGN71Y()}) {
            for (const auto *rules : {&p->backlitPictures, &p->codingPictures}) {
                QVERIFY2(std::any_of(rules->begin(), rules->end(), [](const PictureRule &r) { return r.effect == -1; }),
                         p->className);
                for (int effect : {-3, 4, 7, 13, 15, 255})
                    QVERIFY(pictureRule(*rules, effect).picture);
            }
            // walkCount may not exceed keyCount, and the preview rectangle and coding base must be
            // set.
            QVERIFY2(p->walkCount <= p->keyCount, p->className);
            QVERIFY2(!p->previewRect.isEmpty() && !p->codingBase.isEmpty(), p->className);
        }
    }

    // ---- Picking -----------------------------------------------------------

    void picking_data()
    {
        // Each row sets the page, selection flag, current colour and the clicked key's frame,
        // clicks once, then checks the coding statics, the marks, the frame and the recorded
        // picks.
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("enableSelect");
        QTest::addColumn<QString>("colour");      // s_backlitColor
        QTest::addColumn<QString>("frameBefore"); // of the clicked key
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("legend");
        QTest::addColumn<int>("scanCode");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QString>("frameAfter");
        QTest::addColumn<QList<bool>>("picks");

        const QString none;
        // btnQ is marked before every click; rows that expect ["btnQ"] afterwards show a refused
        // click leaves the earlier mark alone.
        const QStringList before{"btnQ"}; // marked by an earlier pick
        // A coding pick moves the mark from Q to A and stores caption "A" with scan code 4, the
        // same value as UsageA.
        QTest::newRow("coding: letter") << 3 << false << RedFrame << none << "btnA" << "A" << 4
                                        << QStringList{"btnA"} << none << QList<bool>{};
        // The legend comes from the caption WIN, not from the registry name, which differs at this
        // key.
        QTest::newRow("coding: caption, not name") << 3 << false << RedFrame << none << "btnWin" << "WIN" << 227
                                                   << QStringList{"btnWin"} << none << QList<bool>{};
        QTest::newRow("coding: unpickable M1") << 3 << false << RedFrame << none << "btnM1" << "" << -1 << before
                                               << none << QList<bool>{};
        QTest::newRow("coding: unpickable Fn") << 3 << true << RedFrame << none << "btnFn" << "" << -1 << before
                                               << none << QList<bool>{};
        // A dark frame on the backlight page is painted in s_backlitColor and emits a select
        // (true); the mark also moves to the clicked key.
        QTest::newRow("backlight: pick") << 2 << true << RedFrame << none << "btnA" << "" << -1
                                         << QStringList{"btnA"} << RedFrame << QList<bool>{true};
        // A frame already in the current colour is cleared and emits a deselect (false), yet the
        // key stays marked.
        QTest::newRow("backlight: unpick, still marked") << 2 << true << RedFrame << RedFrame << "btnA" << "" << -1
                                                         << QStringList{"btnA"} << none << QList<bool>{false};
        // A frame in another colour counts as unpicked: it is repainted in the current colour and
        // emits a select.
        QTest::newRow("backlight: re-pick in a new colour")
            << 2 << true << GreenFrame << RedFrame << "btnA" << "" << -1 << QStringList{"btnA"} << GreenFrame
            << QList<bool>{true};
        // The colour test is a plain string comparison, so lower-case hex is taken as another
        // colour and repainted.
        QTest::newRow("backlight: colour test is case-sensitive")
            << 2 << true << RedFrame << "background-color:#ff0000" << "btnA" << "" << -1 << QStringList{"btnA"}
            << RedFrame << QList<bool>{true};
        QTest::newRow("backlight: unpickable M4") << 2 << true << RedFrame << none << "btnM4" << "" << -1 << before
                                                  << none << QList<bool>{};
        // Page 2 without custom selection, the macro page and mode 0 all ignore the click
        // completely.
        QTest::newRow("backlight, not custom") << 2 << false << RedFrame << none << "btnA" << "" << -1 << before
                                               << none << QList<bool>{};
        QTest::newRow("macro page") << 1 << true << RedFrame << none << "btnA" << "" << -1 << before << none
                                    << QList<bool>{};
        QTest::newRow("before any page") << 0 << true << RedFrame << none << "btnA" << "" << -1 << before << none
                                         << QList<bool>{};
    }
    void picking()
    {
        QFETCH(int, page);
        QFETCH(bool, enableSelect);
        QFETCH(QString, colour);
        QFETCH(QString, frameBefore);
        QFETCH(QString, clicked);
        QFETCH(QString, legend);
        QFETCH(int, scanCode);
        QFETCH(QStringList, marked);
        QFETCH(QString, frameAfter);
        QFETCH(QList<bool>, picks);

        QToolButton *b = m_view->findChild<QToolButton *>(clicked);
        QVERIFY(b);
        // The frame index comes from the registry, so the test depends on keyByButton and the key
        // index rule.
        const int index = keys().indexOf(MainWindow::sg_keyboard->keyByButton(b));
        button("btnQ")->setProperty(Marked, QStringLiteral("true"));
        // Sets the clicked key's frame to the row's starting style; an empty string means dark.
        FormKeyboard96::m_backlitList.at(index)->setStyleSheet(frameBefore);

        MainWindow::sg_selectedMode = page;
        FormBacklit::s_enableSelect = enableSelect;
        FormBacklit::s_backlitColor = colour;
        b->click();

        QCOMPARE(FormCoding::m_legend, legend);
        QCOMPARE(FormCoding::m_defaultScanCode, scanCode);
        QCOMPARE(markedButtons(), marked);
        QCOMPARE(frameStyle(index), frameAfter);
        QList<bool> actions;
        // Every recorded pick must name the clicked key; only the order of actions is compared
        // against the row.
        for (const auto &pick : m_pages.picks) {
            QCOMPARE(pick.key, keys().at(index));
            actions << pick.action;
        }
        QCOMPARE(actions, picks);
    }

    // Picking the same key twice on the coding page must leave the same legend, scan code 40 and a
    // single mark.
    void codingPickTwiceChangesNothing()
    {
        MainWindow::sg_selectedMode = 3;
        button("btnEnter")->click();
        button("btnEnter")->click();
        QCOMPARE(FormCoding::m_legend, QStringLiteral("Enter"));
        QCOMPARE(FormCoding::m_defaultScanCode, 40);
        QCOMPARE(markedButtons(), QStringList{"btnEnter"});
    }

    // The style sheet tints a marked key: its centre turns red against an
    // unmarked one.
    void markedKeyShowsRed()
    {
        // Shown so the grab renders the style sheet; a coding pick marks G, and H serves as the
        // unmarked reference.
        m_view->show();
        MainWindow::sg_selectedMode = 3;
        button("btnG")->click();
        const QImage image = shot();
        auto centre = [&](const char *name) {
            QToolButton *b = button(name);
            return QColor(image.pixel(b->mapTo(m_view.get(), b->rect().center())));
        };
        const QColor marked = centre("btnG");
        const QColor plainKey = centre("btnH");
        // Marked means red at least 60 above green; unmarked means red and green within 30 of each
        // other, a neutral key.
        QVERIFY2(marked.red() - marked.green() > 60, qPrintable(marked.name()));
        QVERIFY2(qAbs(plainKey.red() - plainKey.green()) < 30, qPrintable(plainKey.name()));
    }

    // An unknown caption changes no key; "A" with true fills its background with a translucent red
    // (alpha 80); false turns the fill off but leaves that palette colour in place.
    void updateMacroStatus()
    {
        QVERIFY(QMetaObject::invokeMethod(m_view.get(), "updateMacroStatus", Q_ARG(QString, "no such caption"),
                                          Q_ARG(bool, true)));
        for (SingleKey *key : keys())
            QVERIFY(!key->button->autoFillBackground());

        QVERIFY(QMetaObject::invokeMethod(m_view.get(), "updateMacroStatus", Q_ARG(QString, "A"), Q_ARG(bool, true)));
        QVERIFY(button("btnA")->autoFillBackground());
        QCOMPARE(button("btnA")->palette().color(QPalette::Inactive, QPalette::Button), QColor(255, 0, 0, 80));
        QVERIFY(!button("btnS")->autoFillBackground());

        QVERIFY(QMetaObject::invokeMethod(m_view.get(), "updateMacroStatus", Q_ARG(QString, "A"), Q_ARG(bool, false)));
        QVERIFY(!button("btnA")->autoFillBackground());
        QCOMPARE(button("btnA")->palette().color(QPalette::Button), QColor(255, 0, 0, 80));
    }

    // ---- Backlight preview -----------------------------------------------

    void backlightEffects_data()
    {
        // Each row sends a preview in green and checks lbImage's style and movie and lbMask's
        // style and position.
        QTest::addColumn<int>("effect");
        QTest::addColumn<QString>("imageStyle");
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QString>("maskStyle");
        QTest::addColumn<bool>("maskLowered");

        QTest::newRow("0 empties") << 0 << "" << "" << "" << false;
        QTest::newRow("1 fills") << 1 << "background-color:#00FF00;" << "" << "" << false;
        // These effects play the numbered GIF on lbImage with no fill and no colour layer.
        for (int e : {4, 5, 6, 10, 11, 12})
            QTest::addRow("%d plays", e) << e << "" << QString(":/images/Effect_%1.gif").arg(e) << "" << false;
        // Effects 13 and 14 add a colour layer: lbMask is moved onto PreviewRect in the preview
        // colour and lowered under the picture.
        QTest::newRow("13 over a colour layer") << 13 << "" << ":/images/Effect_13.gif" << "background-color:#00FF00"
                                                << true;
        QTest::newRow("14 over a colour layer") << 14 << "" << ":/images/Effect_14.gif" << "background-color:#00FF00"
                                                << true;
        // For 7 and -2 the movie name is still built from the number although no such file exists;
        // QFile::exists below skips the playback checks for them.
        QTest::newRow("7 has no picture") << 7 << "" << ":/images/Effect_7.gif" << "" << false;
        QTest::newRow("negative") << -2 << "" << ":/images/Effect_-2.gif" << "" << false;
    }
    void backlightEffects()
    {
        QFETCH(int, effect);
        QFETCH(QString, imageStyle);
        QFETCH(QString, movie);
        QFETCH(QString, maskStyle);
        QFETCH(bool, maskLowered);

        // The colour is sent without the "background-color:" prefix; the view adds it.
        emit m_pages.sendEffect(true, effect, QStringLiteral("#00FF00"));
        QLabel *image = label("lbImage");
        QLabel *mask = label("lbMask");
        QCOMPARE(image->geometry(), PreviewRect);
        QCOMPARE(image->styleSheet(), imageStyle);
        QCOMPARE(movieFile(), movie);
        if (QFile::exists(movie)) {
            QCOMPARE(image->movie()->state(), QMovie::Running);
            // The picture must keep its own size, not be stretched to the label.
            QVERIFY(!image->hasScaledContents());
        }
        QCOMPARE(mask->styleSheet(), maskStyle);
        QCOMPARE(mask->geometry(), maskLowered ? PreviewRect : QRect(110, 810, 71, 41));
        // A smaller index in children() means lower in the stack, so this holds exactly when the
        // colour layer was lowered.
        QCOMPARE(m_view->children().indexOf(mask) < m_view->children().indexOf(image), maskLowered);

        // A stop empties both layers; the colour layer stays lowered.
        emit m_pages.sendEffect(false, 0, QString());
        QCOMPARE(image->styleSheet(), QString());
        QCOMPARE(mask->styleSheet(), QString());
        QVERIFY(!image->movie());
        QVERIFY(image->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(m_view->findChildren<QMovie *>().isEmpty());
        QCOMPARE(image->geometry(), PreviewRect);
        QCOMPARE(m_view->children().indexOf(mask) < m_view->children().indexOf(image), maskLowered);
        QVERIFY(!blinkTimer()->isActive());
    }

    void atMostOneMovie()
    {
        // Ten picture previews in a row must leave one QMovie, the latest (effect 5), so replaced
        // movies are deleted, not only detached.
        for (int e : {4, 5, 6, 10, 11, 12, 13, 14, 4, 5})
            emit m_pages.sendEffect(true, e, QStringLiteral("#FF0000"));
        QCOMPARE(m_view->findChildren<QMovie *>().size(), 1);
        QCOMPARE(movieFile(), QStringLiteral(":/images/Effect_5.gif"));
        // A fill after a picture drops the picture.
        emit m_pages.sendEffect(true, 1, QStringLiteral("#FF0000"));
        QVERIFY(m_view->findChildren<QMovie *>().isEmpty());
    }

    // Two blink previews in a row: one toggle per tick, in the second colour;
    // the first tick after a stop shows the colour.
    void blinkTogglesOncePerTickInLatestColour()
    {
        // Two blink starts in a row must leave one running timer in the second colour; a second
        // timer or connection would show as two toggles per tick.
        emit m_pages.sendEffect(true, 2, QStringLiteral("#FF0000"));
        emit m_pages.sendEffect(true, 2, QStringLiteral("#0000FF"));
        QTimer *timer = blinkTimer();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        // Right after a start the image is blank; the first tick shows the colour.
        QCOMPARE(label("lbImage")->styleSheet(), QString());

        QStringList seen;
        // Connected after the view's own handler, so each entry is the style just set by that
        // tick.
        connect(timer, &QTimer::timeout, this, [&] { seen << label("lbImage")->styleSheet(); });
        // Three ticks at 1000 ms need about 3 s; 10 s leaves room on a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 3, 10000);
        QCOMPARE(seen.mid(0, 3), (QStringList{"background-color:#0000FF;", "", "background-color:#0000FF;"}));

        emit m_pages.sendEffect(false, 0, QString());
        QVERIFY(!timer->isActive());
        QCOMPARE(label("lbImage")->styleSheet(), QString());
    }

    // Breathing sets the colour on lbImage and fades an opacity effect from 1 to 0 over 1500 ms,
    // looping forever; a stop must halt it and restore full opacity.
    void breathingAndStop()
    {
        QLabel *image = label("lbImage");
        emit m_pages.sendEffect(true, 3, QStringLiteral("#FF0000"));
        QPropertyAnimation *fade = animation();
        QVERIFY(fade);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(image->graphicsEffect());
        QVERIFY(effect);
        QCOMPARE(fade->targetObject(), effect);
        QCOMPARE(fade->propertyName(), QByteArray("opacity"));
        QCOMPARE(fade->duration(), 1500);
        QCOMPARE(fade->startValue().toDouble(), 1.0);
        QCOMPARE(fade->endValue().toDouble(), 0.0);
        QCOMPARE(fade->loopCount(), -1);
        QCOMPARE(fade->state(), QAbstractAnimation::Running);
        QCOMPARE(image->styleSheet(), QStringLiteral("background-color:#FF0000"));
        // Waits until the fade has visibly moved, proving the animation really runs.
        QTRY_VERIFY(effect->opacity() < 0.9);

        emit m_pages.sendEffect(false, 0, QString());
        QCOMPARE(fade->state(), QAbstractAnimation::Stopped);
        QCOMPARE(effect->opacity(), 1.0);
        QCOMPARE(image->styleSheet(), QString());

        // Installed once: a second breathing keeps the same effect.
        emit m_pages.sendEffect(true, 3, QStringLiteral("#00FF00"));
        QCOMPARE(image->graphicsEffect(), effect);
        // A fill after breathing must leave the fade stopped at full opacity.
        emit m_pages.sendEffect(true, 1, QStringLiteral("#00FF00"));
        QCOMPARE(effect->opacity(), 1.0);
        QCOMPARE(fade->state(), QAbstractAnimation::Stopped);
    }

    // What the user sees: a fill shows green through a key; the colour layer
    // of effect 13 shows blue through the picture.
    void previewProbes()
    {
        // Shown so the grab renders; a green fill must show through the key A frame as nearly pure
        // green.
        m_view->show();
        emit m_pages.sendEffect(true, 1, QStringLiteral("#00FF00"));
        QImage image = shot();
        const QColor atKey(image.pixel(frameCentre(KeyA)));
        QVERIFY2(atKey.green() > 200 && atKey.red() < 60 && atKey.blue() < 60, qPrintable(atKey.name()));

        emit m_pages.sendEffect(false, 0, QString());
        emit m_pages.sendEffect(true, 13, QStringLiteral("#0000FF"));
        // Lets the effect 13 movie run a little before grabbing.
        QTest::qWait(300);
        image = shot();
        int blue = 0;
        // Samples every fourth pixel of PreviewRect: 268 columns by 95 rows, about 25,460 points,
        // of which more than 100 must be pure blue.
        for (int y = PreviewRect.top(); y <= PreviewRect.bottom(); y += 4) {
            for (int x = PreviewRect.left(); x <= PreviewRect.right(); x += 4) {
                const QColor c(image.pixel(x, y));
                if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                    ++blue;
            }
        }
        QVERIFY2(blue > 100, qPrintable(QString::number(blue)));
    }

    // ---- Coding preview ---------------------------------------------------

    void codingScripts_data()
    {
        // Each row is a coding script from PreviewSteps: oneKey(usage, effect, colour),
        // allKeys(effect, colour) and waitStep(ms); the columns give what must remain after the
        // play.
        QTest::addColumn<QList<LedCode>>("steps");
        QTest::addColumn<FrameMap>("frames");
        QTest::addColumn<QString>("imageStyle");
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QString>("maskStyle");
        QTest::addColumn<bool>("blinking");

        const QString none;
        // One-key effects 3 and 0, and 1 and 2 below, colour the key's frame; steps add up rather
        // than replace each other.
        QTest::newRow("one-key steps accumulate")
            << QList<LedCode>{oneKey(UsageA, 3, Red), oneKey(UsageB, 0, Blue)}
            << FrameMap{{KeyA, RedFrame}, {KeyB, BlueFrame}} << none << none << none << false;
        QTest::newRow("one-key 1 and 2 colour the frame")
            << QList<LedCode>{oneKey(UsageA, 1, Green), oneKey(UsageB, 2, Green)}
            << FrameMap{{KeyA, GreenFrame}, {KeyB, GreenFrame}} << none << none << none << false;
        // One-key effect 4 writes the rainbow gradient into the frame; 5 and 6 play a picture
        // instead and light no frame.
        QTest::newRow("one-key 4 rainbow") << QList<LedCode>{oneKey(UsageC, 4, Red)}
                                           << FrameMap{{KeyC, Rainbow}} << none << none
                                           << none << false;
        QTest::newRow("one-key 5 laser") << QList<LedCode>{oneKey(UsageC, 5, Red)} << FrameMap{} << none
                                         << ":/images/laser.gif" << none << false;
        QTest::newRow("one-key 6 explosion") << QList<LedCode>{oneKey(UsageC, 6, Red)} << FrameMap{} << none
                                             << ":/images/explosion.gif" << none << false;
        // 0xE8 matches no key, so that step is skipped and the next step still runs.
        QTest::newRow("unknown usage skipped") << QList<LedCode>{oneKey(0xE8, 3, Red), oneKey(UsageD, 3, Blue)}
                                               << FrameMap{{KeyD, BlueFrame}} << none << none << none << false;
        // Usage 0 lands on key 14, M1, the key the test expects to carry that usage first.
        QTest::newRow("first key by usage") << QList<LedCode>{oneKey(0, 3, Red)} << FrameMap{{KeyM1, RedFrame}}
                                            << none << none << none << false;
        // An all-keys fill clears the one-key frames and fills the whole preview.
        QTest::newRow("all-keys fill darkens keys")
            << QList<LedCode>{oneKey(UsageA, 3, Red), allKeys(1, Green)} << FrameMap{}
            << "background-color:#00FF00;" << none << none << false;
        // All-keys 7 has no picture of its own, yet the fill from the first step must survive it.
        QTest::newRow("all-keys 7 drops the picture, keeps the fill")
            << QList<LedCode>{allKeys(1, Green), allKeys(4), allKeys(7)} << FrameMap{}
            << "background-color:#00FF00;" << ":/images/Effect_7.gif" << none << false;
        QTest::newRow("all-keys 13 colour layer") << QList<LedCode>{allKeys(13, Blue)} << FrameMap{} << none
                                                  << ":/images/Effect_13.gif" << "background-color:#0000FF" << false;
        // 200 must be read as an unsigned byte, so the file is Effect_200, not a negative number.
        QTest::newRow("effect is an unsigned byte") << QList<LedCode>{allKeys(200)} << FrameMap{} << none
                                                    << ":/images/Effect_200.gif" << none << false;
        // A later all-keys fill leaves an earlier blink timer running.
        QTest::newRow("blink goes on under a fill") << QList<LedCode>{allKeys(2, Red), allKeys(1, Blue)}
                                                    << FrameMap{} << "background-color:#0000FF;" << none << none
                                                    << true;
        QTest::newRow("unknown step type skipped") << QList<LedCode>{[] { LedCode c = oneKey(UsageA, 3, Red); c.type = 7; return c; }()}
                                                   << FrameMap{} << none << none << none << false;
        // A zero wait still ends the preview at once: frames, picture and colour layer are all
        // blank afterwards.
        QTest::newRow("wait of 0 blanks at once")
            << QList<LedCode>{oneKey(UsageA, 3, Red), allKeys(13, Blue), waitStep(0)} << FrameMap{} << none << none
            << none << false;
        // The wait blanks A; the step after it lights B, and only B remains.
        QTest::newRow("steps after a wait") << QList<LedCode>{oneKey(UsageA, 3, Red), waitStep(50), oneKey(UsageB, 3, Blue)}
                                            << FrameMap{{KeyB, BlueFrame}} << none << none << none << false;
    }
    void codingScripts()
    {
        QFETCH(QList<LedCode>, steps);
        QFETCH(FrameMap, frames);
        QFETCH(QString, imageStyle);
        QFETCH(QString, movie);
        QFETCH(QString, maskStyle);
        QFETCH(bool, blinking);
        // Guards the rainbow literal: a change to it shows here, not only as a failed frame
        // comparison.
        QCOMPARE(Rainbow.size(), 318);

        MainWindow::sg_keyboard->codingLists[2] = steps;
        // A repeat of 0 still plays the script once; the checks below rely on emit returning after
        // that single pass.
        MainWindow::sg_keyboard->codingRepeat[2] = 0; // forever: still played once
        MainWindow::sg_selectedMode = 3;
        // A coding pick before the play: the play must clear the mark but keep legend "Q" and scan
        // code 20.
        button("btnQ")->click(); // a key picked before the play
        emit m_pages.playEffect(2);

        QCOMPARE(litFrames(), frames);
        QCOMPARE(label("lbImage")->styleSheet(), imageStyle);
        QCOMPARE(movieFile(), movie);
        QCOMPARE(label("lbMask")->styleSheet(), maskStyle);
        QCOMPARE(blinkTimer()->isActive(), blinking);
        QCOMPARE(markedButtons(), QStringList());
        // The pick itself is kept.
        QCOMPARE(FormCoding::m_legend, QStringLiteral("Q"));
        QCOMPARE(FormCoding::m_defaultScanCode, 20);
        QVERIFY(m_view->findChildren<QMovie *>().size() <= 1);
    }

    // A then B, wait: both lit during the wait, blank after it.
    void codingWaitHoldsThenBlanks()
    {
        // The all-keys 13 step clears the one-key frames at once, so halfway through the 400 ms
        // wait no frame is lit and the colour layer is blue.
        MainWindow::sg_keyboard->codingLists[0] = {oneKey(UsageA, 3, Red), oneKey(UsageB, 3, Blue), allKeys(13, Blue),
                                                   waitStep(400)};
        FrameMap midway;
        QString maskMidway;
        during(200, [&] {
            midway = litFrames();
            maskMidway = label("lbMask")->styleSheet();
        });
        emit m_pages.playEffect(0);
        QCOMPARE(midway, FrameMap{});   // the all-keys step darkened them
        QCOMPARE(maskMidway, BlueFrame);

        // Without an all-keys step both one-key frames stay lit through the wait and are cleared
        // when it ends.
        MainWindow::sg_keyboard->codingLists[0] = {oneKey(UsageA, 3, Red), oneKey(UsageB, 3, Blue), waitStep(400)};
        during(200, [&] { midway = litFrames(); });
        emit m_pages.playEffect(0);
        QCOMPARE(midway, (FrameMap{{KeyA, RedFrame}, {KeyB, BlueFrame}}));
        QCOMPARE(litFrames(), FrameMap{});
        QCOMPARE(label("lbMask")->styleSheet(), QString());
    }

    // The play works on a copy of the slot taken when it starts.
    void codingPlaysACopy()
    {
        // Steps appended during the wait are not played: the play copies the slot when it starts,
        // so only A lights.
        QList<LedCode> &slot = MainWindow::sg_keyboard->codingLists[1];
        slot = {waitStep(200), oneKey(UsageA, 3, Red)};
        during(50, [&] { slot.append(oneKey(UsageB, 3, Blue)); });
        emit m_pages.playEffect(1);
        QCOMPARE(litFrames(), (FrameMap{{KeyA, RedFrame}}));
    }

    // -1 stops the play; 9 and -5 are out of range, and 4 is an empty slot. Each must only reset
    // the preview.
    void codingResetState_data()
    {
        QTest::addColumn<int>("slot");
        QTest::newRow("stop") << -1;
        QTest::newRow("slot 9 resets only") << 9;
        QTest::newRow("slot -5 resets only") << -5;
        QTest::newRow("empty slot") << 4;
    }
    void codingResetState()
    {
        QFETCH(int, slot);
        // Builds every kind of state first: a lit frame, a fill, a breathing fade and a colour
        // layer from the play, a blink from sendEffect, and a coding mark on Z.
        MainWindow::sg_keyboard->codingLists[0] = {oneKey(UsageA, 3, Red), allKeys(3, Red), allKeys(13, Blue)};
        MainWindow::sg_keyboard->codingLists[4].clear();
        emit m_pages.playEffect(0);
        emit m_pages.sendEffect(true, 2, QStringLiteral("#FF0000"));
        MainWindow::sg_selectedMode = 3;
        button("btnZ")->click();

        emit m_pages.playEffect(slot);
        QLabel *image = label("lbImage");
        QCOMPARE(image->geometry(), PreviewRect);
        QCOMPARE(image->styleSheet(), QString());
        QVERIFY(!image->movie());
        QVERIFY(!image->isHidden());
        QCOMPARE(label("lbMask")->styleSheet(), QString());
        QCOMPARE(litFrames(), FrameMap{});
        QCOMPARE(markedButtons(), QStringList());
        QVERIFY(!blinkTimer()->isActive());
        // animation() is non-null here only because the all-keys 3 step in slot 0 created the
        // fade.
        QCOMPARE(animation()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(qobject_cast<QGraphicsOpacityEffect *>(image->graphicsEffect())->opacity(), 1.0);
    }

    // A stop, a new play or a backlight preview during a wait ends the
    // running play: nothing of it is drawn afterwards.
    void codingSupersededMidWait_data()
    {
        // At 100 ms, inside slot 0's 600 ms wait, one interruption is sent; the frames and image
        // style are then checked after slot 0's wait has had time to end.
        QTest::addColumn<QString>("interruption");
        QTest::addColumn<FrameMap>("frames");
        QTest::addColumn<QString>("imageStyle");
        QTest::newRow("stop") << "stop" << FrameMap{} << "";
        QTest::newRow("new play") << "play" << FrameMap{{KeyC, GreenFrame}} << "";
        QTest::newRow("new play with a wait") << "play with wait" << FrameMap{{KeyD, GreenFrame}} << "";
        // The backlight preview leaves the key frames to the pages.
        QTest::newRow("backlight preview") << "backlight" << FrameMap{{KeyA, RedFrame}} << "background-color:#00FF00;";
        QTest::newRow("backlight stop") << "backlight stop" << FrameMap{{KeyA, RedFrame}} << "";
    }
    void codingSupersededMidWait()
    {
        QFETCH(QString, interruption);
        QFETCH(FrameMap, frames);
        QFETCH(QString, imageStyle);

        auto &lists = MainWindow::sg_keyboard->codingLists;
        // Slot 0 lights A, waits 600 ms, then would light B and fill in red; slot 1 lights C, and
        // slot 2 lights C, waits, then lights D on a clear preview.
        lists[0] = {oneKey(UsageA, 3, Red), waitStep(600), oneKey(UsageB, 3, Blue), allKeys(1, Red)};
        lists[1] = {oneKey(UsageC, 3, Green)};
        lists[2] = {oneKey(UsageC, 3, Green), waitStep(200), oneKey(UsageD, 3, Green)};
        during(100, [&] {
            if (interruption == QLatin1String("stop"))
                emit m_pages.playEffect(-1);
            else if (interruption == QLatin1String("play"))
                emit m_pages.playEffect(1);
            else if (interruption == QLatin1String("play with wait"))
                emit m_pages.playEffect(2);
            else if (interruption == QLatin1String("backlight"))
                emit m_pages.sendEffect(true, 1, QStringLiteral("#00FF00"));
            else
                emit m_pages.sendEffect(false, 0, QString());
        });
        emit m_pages.playEffect(0);
        // Whatever the play would still draw comes after its wait; give it
        // the time.
        QTest::qWait(700);
        QCOMPARE(litFrames(), frames);
        QCOMPARE(label("lbImage")->styleSheet(), imageStyle);
    }

    // The view is destroyed inside a long wait: the play returns at once
    // and touches nothing of it (the sanitizer build catches a touch).
    void viewDestroyedMidWait()
    {
        MainWindow::sg_keyboard->codingLists[0] = {oneKey(UsageA, 3, Red), waitStep(60000), oneKey(UsageB, 3, Blue),
                                                   allKeys(4)};
        int framesLeft = -1;
        during(100, [&] {
            m_view.reset();
            framesLeft = FormKeyboard96::m_backlitList.size();
        });
        emit m_pages.playEffect(0);
        QVERIFY(!m_view);
        QCOMPARE(framesLeft, 0);
        for (SingleKey *key : keys())
            QVERIFY(!key->button);
    }

    // Quitting the application ends a play's wait, so a long wait does
    // not keep the process alive. Run in a child: a quit cannot be undone.
    void quitDuringWaitEndsTheRun()
    {
        // Runs this same executable again with QuitScenario set, so main takes the child branch.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(QuitScenario), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        // Far below the ten-minute wait that a run kept alive would take.
        QVERIFY2(child.waitForFinished(180000), "the run went on after quit");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

// The child process of quitDuringWaitEndsTheRun: a coding play waits ten
// minutes and the application quits 300 ms in. The run must end, and the
// play must draw nothing after its wait. Exit code 0 when both hold.
static int runQuitDuringWait()
{
    // The keyboard must exist before the view, as in init; the view lives in the inner scope so it
    // is destroyed before the keys and keyboard.
    MainWindow::sg_keyboard = new Keyboard;
    int rc = 0;
    {
        FormKeyboard96 view;
        MainWindow::sg_keyboard->codingLists[0] = {oneKey(UsageA, 3, Red), waitStep(600000), oneKey(UsageB, 3, Blue)};
        // Starts the play from inside exec, so the quit timer can fire during its wait.
        QTimer::singleShot(0, &view, [&view] {
            QMetaObject::invokeMethod(&view, "receivedEffectOfCoding", Q_ARG(int, 0));
        });
        // After the quit, exec returns 0; B's frame is then read while the view still exists.
        QTimer::singleShot(300, qApp, &QCoreApplication::quit);
        rc = QCoreApplication::exec();
        // A non-empty style on B means the play went on after its wait; exit code 3 marks that.
        if (!FormKeyboard96::m_backlitList.at(KeyB)->styleSheet().isEmpty())
            rc = 3;
    }
    qDeleteAll(MainWindow::sg_keyboard->keys);
    delete MainWindow::sg_keyboard;
    MainWindow::sg_keyboard = nullptr;
    return rc;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Fixes the resolution at 96 DPI so point-size fonts render at the same pixel sizes the
    // geometry and probe checks assume.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (qEnvironmentVariableIsSet(QuitScenario))
        return runQuitDuringWait();
    TestKeyboardViews test;
    // Records the source directory for QFINDTESTDATA before the tests run.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keyboardviews.moc"
