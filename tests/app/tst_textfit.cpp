// Every text of every window, page and dialog fits its widget, in English
// and in Chinese, with the fonts the application resolves (see textfit.h
// for how a text is measured against its room). A failing case lists each
// text that does not fit, with its form and widget.
#include "app/formboot.h"
#include "app/mainwindow.h"
#include "diagnostics/dialogbluetoothtest.h"
#include "diagnostics/dialogkeyboardinfo.h"
#include "diagnostics/dialogreceiverinfo.h"
#include "diagnostics/dialogrftest.h"
#include "macro/dialogmacro.h"
#include "macro/formmacropopup.h"
#include "model/constants.h"
#include "model/keyboard.h"
#include "model/vidpid.h"
#include "platform/simulateddevices.h"
#include "support/appfonts.h"
#include "support/cuttexttooltips.h"
#include "support/globals.h"
#include "support/language.h"

#include "common/recordingresponder.h"
#include "common/simulatedlink.h"
#include "textfit.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSet>
#include <QFontInfo>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QScrollBar>
#include <QToolTip>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// The models whose main window offers the three pages with a clickable
// keyboard picture.
const QStringList &interactiveModels()
{
    static const QStringList models{VidPid::W71,     VidPid::GN59u,    VidPid::GN374u,
                                    VidPid::GN71Y,   VidPid::GN59Y,    VidPid::T71A,
                                    VidPid::T325ARGB, VidPid::T325EmojiA, VidPid::T325Emoji};
    return models;
}

// Installs the catalogue of a language the way start-up does.
void useLanguage(const QString &language)
{
    // Only one catalogue is ever installed: the previous translator, shared with cleanup() through
    // the global, is removed and deleted before a new one is made.
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    // curLang is set before the catalogue loads, and leaveGrab() reads it later to decide whether
    // to grab.
    curLang = language;
    translator = new QTranslator;
    // Only Chinese selects the Chinese catalogue; any other language value, English or not, gets
    // the English one.
    translator->load(language == Language::Chinese ? Language::ChineseCatalogue : Language::EnglishCatalogue);
    QCoreApplication::installTranslator(translator);
}

// Adds two rows per form, named "<what> EN" and "<what> CN", each carrying only the language. The
// caller must first declare a single QString column, "language".
void addLanguageRows(const QString &what)
{
    QTest::newRow(qPrintable(what + QStringLiteral(" EN"))) << Language::English;
    QTest::newRow(qPrintable(what + QStringLiteral(" CN"))) << Language::Chinese;
}

// Lists every text that does not fit, one a line, and fails when there is one.
#define VERIFY_FITS(clips)                                                                     \
    do {                                                                                       \
        const QList<TextFit::Clip> c_ = (clips);                                               \
        for (const QString &line : TextFit::describe(c_))                                     \
            qInfo().noquote() << "does not fit:" << line;                                      \
        QVERIFY2(c_.isEmpty(), qPrintable(QStringLiteral("%1 texts do not fit").arg(c_.size()))); \
    } while (false)

// A main window for a model, with the keyboard's version poll held.
std::unique_ptr<MainWindow> mainWindowFor(const QString &model)
{
    // The globals are set before the window is built. A model missing from KeyboardMode gives
    // value()'s default-constructed pid.
    g_mode = model;
    g_pid = VidPid::KeyboardMode.value(model);
    auto window = std::make_unique<MainWindow>();
    // Stops only the timers that already exist as children once construction ends, so nothing
    // fires while the texts are measured. Timers made later keep running.
    for (QTimer *timer : window->findChildren<QTimer *>())
        timer->stop();
    // The window is shown so that layouts activate and geometry and visibility are real before
    // TextFit::check measures anything.
    window->show();
    return window;
}

// Leaves a grab of an English window next to the test's binary, in
// textfit/, for a look by eye (run under Xvfb with QT_QPA_PLATFORM=xcb for
// the desktop's own rendering).
void leaveGrab(QWidget *window, const QString &name)
{
    // Grab names carry no language, so the Chinese run would overwrite each English picture. Only
    // the English run writes.
    if (curLang != Language::English)
        return;
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/textfit");
    QDir().mkpath(folder);
    QString file = name;
    // Each run of characters other than ASCII letters and digits becomes one hyphen, so
    // "FormMacroPopup mode 3" is saved as "FormMacroPopup-mode-3.png".
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    window->grab().save(folder + QLatin1Char('/') + file + QStringLiteral(".png"));
}

// The texts of a widget that do not fit, a grab of it left beside.
QList<TextFit::Clip> checkAndGrab(QWidget *widget, const QString &name)
{
    // The texts are measured first; the grab is then taken of the same state.
    QList<TextFit::Clip> clips = TextFit::check(widget, name);
    leaveGrab(widget, name);
    return clips;
}

// The texts that do not fit in a dialog as it opens, a grab of it left beside.
template <typename Dialog>
QList<TextFit::Clip> openedDialogFits(const QString &name)
{
    // The dialog lives on the stack and closes when this returns, so in diagnosticsDialogs each
    // dialog is gone before the next one opens. Only the clips, returned by value, outlive it.
    Dialog dialog;
    dialog.show();
    return checkAndGrab(&dialog, name);
}

// A model's main window in a language, over simulated devices, the prompts
// it raises recorded.
struct WindowInLanguage {
    // Members initialise in declaration order. The comma expression therefore installs the
    // language first, then the link and prompts exist, and only then is the window built. They are
    // destroyed in reverse, window first. Reordering the members would build the window without
    // them.
    WindowInLanguage(const QString &language, const QString &model)
        : languageInstalled((useLanguage(language), true)), window(mainWindowFor(model))
    {
    }
    // Exists only to run useLanguage() at the right point in the sequence; its value is always
    // true.
    bool languageInstalled;
    SimulatedLink link;
    RecordingResponder prompts;
    std::unique_ptr<MainWindow> window;
};

// Whether the page shows a set of widgets and texts not seen before.
bool newState(const QWidget *page, QSet<QString> &seen)
{
    // The state is the object names of the visible descendants in findChildren order, plus each
    // label's text. For example, a visible "lbSpeed" label showing "Slow" adds "lbSpeed|Slow|". An
    // unnamed widget that is not a label adds just "|".
    QString state;
    for (const QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        state += w->objectName() + QLatin1Char('|');
        if (const auto *label = qobject_cast<const QLabel *>(w))
            state += label->text() + QLatin1Char('|');
    }
    // A state already recorded returns false, so two effects that show the same widgets and label
    // texts are measured once.
    if (seen.contains(state))
        return false;
    seen.insert(state);
    return true;
}

// Returns the first key in the keyboard's order whose isMacroKey is set, or nullptr if there is
// none, which callers reject with QVERIFY. It dereferences the static sg_keyboard, so callers
// build a main window first.
SingleKey *firstMacroKey()
{
    for (SingleKey *key : qAsConst(MainWindow::sg_keyboard->keys)) {
        if (key->isMacroKey)
            return key;
    }
    return nullptr;
}

} // namespace

// A QtTest suite whose private slots run in declaration order, each test fed by its _data slot.
// m_home is a temporary directory that lives as long as the suite and is removed with it.
class TestTextFit : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // curPath is pointed at the temporary directory before any form is made, so whatever the
        // application writes under curPath lands there.
        QVERIFY(m_home.isValid());
        curPath = m_home.path();
        AppFonts::install();
        // The faces the set-up installs: without them the measures below
        // would be those of whatever face stood in.
        const QFontInfo info(QApplication::font());
        // The measurements are valid only for these two families. Anything else fails here, and
        // the message names the face that did resolve.
        QVERIFY2(info.family() == QLatin1String("Liberation Sans") || info.family() == QLatin1String("Arial"),
                 qPrintable(QStringLiteral("the application font resolved to %1; run tools/setup.sh")
                                .arg(info.family())));
    }

    void cleanup()
    {
        // Runs after every test function, once per data row. Resetting to nullptr keeps the next
        // useLanguage() from removing a translator that was already deleted.
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
            translator = nullptr;
        }
    }

    // The check itself, on small windows with one fault each (or none).
    void checkFindsFaults_data()
    {
        // Each row's fixture both names the row and selects which small widget is built. "found"
        // lists the object names expected in the order they are first reported.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("found");   // widget names reported
        QTest::newRow("label fits") << "label fits" << QStringList();
        QTest::newRow("label too narrow") << "label too narrow" << QStringList{"label"};
        QTest::newRow("wrapped label too low") << "wrapped label too low" << QStringList{"label"};
        QTest::newRow("wrapped label fits") << "wrapped label fits" << QStringList();
        QTest::newRow("tool button elides") << "tool button elides" << QStringList{"tool"};
        QTest::newRow("picture under text") << "picture under text" << QStringList{"button"};
        QTest::newRow("picture beside text") << "picture beside text" << QStringList();
        QTest::newRow("combo item too long") << "combo item too long" << QStringList{"combo"};
        QTest::newRow("transparent text") << "transparent text" << QStringList();
        QTest::newRow("cut by parent") << "cut by parent" << QStringList{"label"};
        QTest::newRow("group title too long") << "group title too long" << QStringList{"group"};
        QTest::newRow("radio text cut") << "radio text cut" << QStringList{"radio"};
    }
    void checkFindsFaults()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, found);
        // A 400 by 200 window gives every fixture room, so any fault comes from the widget's own
        // geometry.
        QWidget window;
        window.resize(400, 200);
        const QString longText = QStringLiteral("A text far longer than its room");
        // A button style with a picture at the left edge. %1 takes extra padding, or nothing at
        // all.
        const QString picture = QStringLiteral("QPushButton{border:2px solid lightblue;background:url(:/images/icons/"
                                               "record.png) no-repeat;background-position:left;%1}");
        // "label fits", "label too narrow" and "cut by parent" take this branch. The "wrapped"
        // rows do not start with "label" and fall through to the next branch.
        if (fixture.startsWith(QLatin1String("label")) || fixture == QLatin1String("cut by parent")) {
            QWidget *parent = &window;
            if (fixture == QLatin1String("cut by parent")) {
                parent = new QWidget(&window);
                // For "cut by parent", the label below is 300 wide but sits inside this 60 by 30
                // parent. The label's own rect would fit the text, so it can only be reported if
                // the check clips against its ancestors.
                parent->setGeometry(0, 0, 60, 30);
            }
            auto *label = new QLabel(fixture == QLatin1String("label fits") ? QStringLiteral("Fits") : longText, parent);
            label->setObjectName(QStringLiteral("label"));
            // Width is 60 only for "label too narrow"; every other row, including "cut by parent",
            // gets 300.
            label->setGeometry(10, 5, fixture == QLatin1String("label too narrow") ? 60 : 300, 16);
        } else if (fixture.startsWith(QLatin1String("wrapped"))) {
            auto *label = new QLabel(longText + QLatin1Char(' ') + longText, &window);
            label->setObjectName(QStringLiteral("label"));
            label->setWordWrap(true);
            // Two copies of the long text wrap inside 120 pixels. They need more than 30 pixels of
            // height but fit in 80.
            label->setGeometry(10, 5, 120, fixture == QLatin1String("wrapped label fits") ? 80 : 30);
        } else if (fixture == QLatin1String("tool button elides")) {
            auto *tool = new QToolButton(&window);
            tool->setObjectName(QStringLiteral("tool"));
            // The text sits beside a 30-pixel icon on a 120-wide button, leaving too little room
            // for the long text.
            tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            tool->setIcon(QIcon(QStringLiteral(":/images/icons/record.png")));
            tool->setIconSize(QSize(30, 30));
            tool->setText(longText);
            tool->setGeometry(10, 5, 120, 40);
        } else if (fixture.startsWith(QLatin1String("picture"))) {
            auto *button = new QPushButton(QStringLiteral("Record"), &window);
            button->setObjectName(QStringLiteral("button"));
            QFont font = button->font();
            // A 24-pixel "Record" on a 112 by 34 button. Without padding the text overlaps the
            // left-hand picture and is reported; with padding-left:32px it clears the picture.
            font.setPixelSize(24);
            button->setFont(font);
            button->setStyleSheet(
                picture.arg(fixture == QLatin1String("picture beside text") ? QStringLiteral("padding-left:32px;")
                                                                            : QString()));
            button->setGeometry(10, 5, 112, 34);
        } else if (fixture == QLatin1String("combo item too long")) {
            auto *combo = new QComboBox(&window);
            combo->setObjectName(QStringLiteral("combo"));
            combo->addItems({QStringLiteral("Short"), longText});
            // After addItems the current item is "Short". The row expects a report anyway, so the
            // check must measure the items that are not shown.
            combo->setGeometry(10, 5, 100, 24);
        } else if (fixture == QLatin1String("transparent text")) {
            auto *label = new QLabel(longText, &window);
            label->setObjectName(QStringLiteral("label"));
            // Fully transparent text at 40 pixels wide would be cut, but nothing is drawn, so the
            // row expects no report.
            label->setStyleSheet(QStringLiteral("color:rgba(0,0,0,0);"));
            label->setGeometry(10, 5, 40, 16);
        } else if (fixture == QLatin1String("group title too long")) {
            auto *group = new QGroupBox(longText, &window);
            group->setObjectName(QStringLiteral("group"));
            group->setGeometry(10, 5, 80, 60);
        } else if (fixture == QLatin1String("radio text cut")) {
            auto *radio = new QRadioButton(longText, &window);
            radio->setObjectName(QStringLiteral("radio"));
            // The 100 pixels must hold the radio indicator as well as the long text.
            radio->setGeometry(10, 5, 100, 20);
        }
        window.show();
        QStringList reported;
        // A widget with several clips is listed once, in the order of its first clip. QCOMPARE
        // also checks that order.
        for (const TextFit::Clip &clip : TextFit::check(&window, fixture)) {
            if (!reported.contains(clip.widget))
                reported << clip.widget;
        }
        QCOMPARE(reported, found);
    }

    // The rule that turns the forms' points into pixels.
    void pointsBecomePixels_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("set before it is shown") << "before";
        QTest::newRow("set while it is shown") << "after";
        QTest::newRow("kept by a child") << "child";
    }
    void pointsBecomePixels()
    {
        QFETCH(QString, when);
        // The moment the 20-point font is set is varied: before the window is shown, after it is
        // shown, or set on a label that has a child label.
        QWidget window;
        auto *label = new QLabel(QStringLiteral("Text"), &window);
        auto *child = new QLabel(QStringLiteral("Child"), label);
        QFont points = label->font();
        points.setPointSize(20);
        if (when != QLatin1String("after"))
            label->setFont(points);
        window.show();
        if (when == QLatin1String("after"))
            label->setFont(points);
        // After showing, a 20-point font must carry pixel size 20, so one point becomes one pixel.
        // Its height must also match what AppFonts::inPixels gives for the same font.
        QCOMPARE(label->font().pixelSize(), 20);
        QCOMPARE(QFontMetrics(label->font()).height(), QFontMetrics(AppFonts::inPixels(points)).height());
        // The child never had a font set; it must inherit the pixel size through its parent.
        if (when == QLatin1String("child"))
            QCOMPARE(child->font().pixelSize(), 20);
        // A widget without a size of its own shows the application font.
        auto *plain = new QLabel(QStringLiteral("Plain"), &window);
        // The label is added after the window is already shown, so this checks the application
        // font on a widget that arrives late.
        plain->show();
        QCOMPARE(plain->font().pixelSize(), AppFonts::ApplicationPixelSize);
    }

    // A size below the floor, such as the backlight page's 7-point scale
    // words, is raised to it, where Chinese reads; larger sizes stay.
    void smallSizesRaisedToTheFloor_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("pixels");
        QTest::newRow("7") << 7 << AppFonts::MinimumPixelSize;
        QTest::newRow("at the floor") << AppFonts::MinimumPixelSize << AppFonts::MinimumPixelSize;
        QTest::newRow("14") << 14 << 14;
    }
    void smallSizesRaisedToTheFloor()
    {
        QFETCH(int, points);
        QFETCH(int, pixels);
        // A floor below 9 would leave the "7" row testing nothing. For example, a floor of 7 makes
        // that row the same as "at the floor".
        QVERIFY(AppFonts::MinimumPixelSize >= 9);
        QWidget window;
        // Chinese text, because the floor exists so that such characters stay readable.
        auto *label = new QLabel(QStringLiteral("最慢"), &window);
        QFont font = label->font();
        font.setPointSize(points);
        label->setFont(font);
        window.show();
        QCOMPARE(label->font().pixelSize(), pixels);
    }

    // Faces named by the forms that Linux lacks stand for the application face.
    void foreignFacesResolveToTheApplicationFace_data()
    {
        QTest::addColumn<QString>("face");
        QTest::newRow(".AppleSystemUIFont") << ".AppleSystemUIFont";
        QTest::newRow("Alibaba PuHuiTi") << "Alibaba PuHuiTi";
        QTest::newRow("Arial") << "Arial";
    }
    void foreignFacesResolveToTheApplicationFace()
    {
        QFETCH(QString, face);
        // Each face must resolve to the same family as the application font. Arial, which
        // initTestCase also accepts, has to pass this as well.
        QFont font(face);
        font.setPixelSize(14);
        QCOMPARE(QFontInfo(font).family(), QFontInfo(QApplication::font()).family());
    }

    void startWindow_data()
    {
        QTest::addColumn<QString>("language");
        addLanguageRows(QStringLiteral("FormBoot"));
    }
    void startWindow()
    {
        QFETCH(QString, language);
        // The link is made before the form, so it exists for the form's whole life and is
        // destroyed after it.
        useLanguage(language);
        SimulatedLink link;
        FormBoot boot;
        boot.show();
        leaveGrab(&boot, QStringLiteral("FormBoot"));
        VERIFY_FITS(TextFit::check(&boot, QStringLiteral("FormBoot")));
    }

    // The main window with each of its three pages, per interactive model.
    void mainWindowPages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("model");
        // Two languages times the nine interactive models gives 18 rows, each named "<model>
        // <language>".
        for (const QString &language : {Language::English, Language::Chinese}) {
            for (const QString &model : interactiveModels())
                QTest::newRow(qPrintable(model + QLatin1Char(' ') + language)) << language << model;
        }
    }
    void mainWindowPages()
    {
        QFETCH(QString, language);
        QFETCH(QString, model);
        const WindowInLanguage opened(language, model);
        const std::unique_ptr<MainWindow> &window = opened.window;
        QList<TextFit::Clip> clips;
        // Each check covers the whole window, not just the page, so a text outside the stack that
        // does not fit is reported once per page.
        for (const char *page : {"tbMacro", "tbBacklit", "tbCoding"}) {
            window->findChild<QToolButton *>(QLatin1String(page))->click();
            // The current page's object name goes into every clip's label, which tells the three
            // pages apart.
            const QWidget *current = window->findChild<QStackedWidget *>(QStringLiteral("stwWindow"))->currentWidget();
            clips += TextFit::check(window.get(), QStringLiteral("MainWindow %1 %2").arg(model, current->objectName()));
            // Only two models leave grabs, to keep the picture folder small.
            if (model == VidPid::W71 || model == VidPid::T325Emoji)
                leaveGrab(window.get(), QStringLiteral("MainWindow %1 %2").arg(model, current->objectName()));
        }
        VERIFY_FITS(clips);
    }

    // The backlight page shows other widgets per kind of effect: each effect
    // of both kinds (the page is the same for every model).
    void backlightPageStates_data()
    {
        QTest::addColumn<QString>("language");
        addLanguageRows(QStringLiteral("FormBacklit"));
    }
    void backlightPageStates()
    {
        QFETCH(QString, language);
        const WindowInLanguage opened(language, VidPid::W71);
        const std::unique_ptr<MainWindow> &window = opened.window;
        // The backlight tool button is clicked before the page is looked up, so that page is the
        // current one.
        window->findChild<QToolButton *>(QStringLiteral("tbBacklit"))->click();
        auto *page = window->findChild<QWidget *>(QStringLiteral("FormBacklit"));
        QVERIFY(page);
        auto *effects = page->findChild<QComboBox *>(QStringLiteral("cmbLedEffect"));
        QVERIFY(effects);
        QList<TextFit::Clip> clips;
        QSet<QString> seen;
        // Each kind of effect is paired with every effect index. newState() skips combinations
        // that show nothing new, and the check covers the page alone.
        for (const char *kind : {"rbSingleKey", "rbAllKeys"}) {
            page->findChild<QRadioButton *>(QLatin1String(kind))->click();
            for (int i = 0; i < effects->count(); ++i) {
                effects->setCurrentIndex(i);
                if (newState(page, seen))
                    clips += TextFit::check(
                        page, QStringLiteral("FormBacklit %1 %2").arg(QLatin1String(kind), effects->itemText(i)));
            }
        }
        // More than two distinct states proves that changing the effect really changed the visible
        // widgets, not just the radio choice.
        QVERIFY(seen.size() > 2);
        VERIFY_FITS(clips);
    }

    // The assignment dialog on each of its mode pages.
    void assignmentDialog_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("model");
        for (const QString &language : {Language::English, Language::Chinese}) {
            QTest::newRow(qPrintable(QStringLiteral("DialogMacro ") + language)) << language << VidPid::W71;
            QTest::newRow(qPrintable(QStringLiteral("DialogMacroEmoji ") + language)) << language << VidPid::T325Emoji;
        }
    }
    void assignmentDialog()
    {
        QFETCH(QString, language);
        QFETCH(QString, model);
        const WindowInLanguage opened(language, model);
        const std::unique_ptr<MainWindow> &window = opened.window;
        // The dialog is opened on the first macro key; its name is passed in through sendData()
        // before the dialog is shown.
        SingleKey *key = firstMacroKey();
        QVERIFY(key);

        std::unique_ptr<MacroAssignDialog> dialog;
        if (model == VidPid::W71)
            dialog = std::make_unique<DialogMacro>();
        else
            dialog = std::make_unique<DialogMacroEmoji>();
        dialog->sendData(key->name);
        dialog->show();
        // The class name, "DialogMacro" or "DialogMacroEmoji", labels every clip, so each model's
        // dialog is reported under its own form.
        const QString form = QString::fromLatin1(dialog->metaObject()->className());
        QList<TextFit::Clip> clips;
        // A mode button the dialog lacks or hides is skipped. Each visible one is clicked, and the
        // whole dialog is measured on that page.
        for (const char *mode : {"tbDefault", "tbMacro", "tbMultimedia", "tbShortcut", "tbDisabled", "tbEmoji"}) {
            auto *button = dialog->findChild<QToolButton *>(QLatin1String(mode));
            if (!button || !button->isVisible())
                continue;
            button->click();
            clips += checkAndGrab(dialog.get(), form + QLatin1Char(' ') + QLatin1String(mode));
        }
        // The key's name, for every key the dialog can be opened on.
        auto *keyName = dialog->findChild<QLabel *>(QStringLiteral("lbKey"));
        QVERIFY(keyName);
        // Only the key label is measured, once for each macro key's name, because the names vary
        // in length. After the loop the label keeps the last name.
        for (const SingleKey *macroKey : qAsConst(MainWindow::sg_keyboard->keys)) {
            if (macroKey->isMacroKey) {
                keyName->setText(macroKey->name);
                clips += TextFit::check(keyName, form + QStringLiteral(" key ") + macroKey->name);
            }
        }
        // The shortcut picker's hint shows beside the rows that have help.
        dialog->findChild<QToolButton *>(QStringLiteral("tbShortcut"))->click();
        auto *shortcuts = dialog->findChild<QWidget *>(QStringLiteral("FormMacroShortcut"))->findChild<QListWidget *>();
        QVERIFY(shortcuts);
        auto *hint = dialog->findChild<QWidget *>(QStringLiteral("FormMacroShortcut"))->findChild<QLabel *>(QStringLiteral("lbHint"));
        QVERIFY(hint);
        // Rows are selected one at a time until the hint appears. If no row has help, the loop
        // ends and the QVERIFY after it fails.
        for (int row = 0; row < shortcuts->count() && !hint->isVisible(); ++row)
            shortcuts->setCurrentRow(row);
        QVERIFY(hint->isVisible());
        clips += checkAndGrab(dialog.get(), form + QStringLiteral(" shortcut help"));
        // The record button while recording shows the stop picture.
        auto *record = dialog->findChild<QToolButton *>(QStringLiteral("tbRecord"));
        QVERIFY(record);
        // The macro page is made current so the record button is on screen when the dialog is
        // measured.
        dialog->findChild<QToolButton *>(QStringLiteral("tbMacro"))->click();
        // The recording look is produced without recording anything: the translated "Stop" text,
        // the isRecord property, then setStyle() so the style is polished again against the new
        // property.
        record->setText(QCoreApplication::translate("FormMacroMacro", "Stop"));
        record->setProperty("isRecord", QStringLiteral("false"));
        record->setStyle(QApplication::style());
        clips += checkAndGrab(dialog.get(), form + QStringLiteral(" recording"));
        VERIFY_FITS(clips);
    }

    // The popup over a key of the macro page, for each kind of assignment.
    void macroPopup_data()
    {
        QTest::addColumn<QString>("language");
        addLanguageRows(QStringLiteral("FormMacroPopup"));
    }
    void macroPopup()
    {
        QFETCH(QString, language);
        // The T325Emoji window is used so that the emoji mode is among those the popup shows.
        const WindowInLanguage opened(language, VidPid::T325Emoji);
        const std::unique_ptr<MainWindow> &window = opened.window;
        SingleKey *key = firstMacroKey();
        QVERIFY(key);
        key->keyCodes.clear();
        // The key's codes are replaced by a press of A, a delay and a release of A. 0x04 is the
        // HID usage for A.
        for (const auto &[type, name, value] : {std::tuple<quint8, const char *, int>{KeyCode::Press, "A", 0x04},
                                                {KeyCode::Delay, "1 sec", 10},
                                                {KeyCode::Release, "A", 0x04}}) {
            KeyCode code;
            code.type = type;
            code.name = QString::fromLatin1(name);
            code.hidCode = value;
            key->keyCodes << code;
        }
        // Multimedia and shortcut are both set to their first value, so every mode below has
        // something to show.
        key->setModeValue(Constants::MODE_MULTIMEDIA, 0);
        key->setModeValue(Constants::MODE_SHORTCUT, 0);
        key->setEmojiCode(0xD83DDE00);

        FormMacroPopup popup;
        QList<TextFit::Clip> clips;
        // One popup is reused across all six modes. setKeyName() re-reads the key after each mode
        // change, and the clips are labelled with the mode's number.
        for (quint8 mode : {Constants::MODE_DEFAULT, Constants::MODE_MACRO, Constants::MODE_MULTIMEDIA,
                            Constants::MODE_SHORTCUT, Constants::MODE_NONE, Constants::MODE_EMOJI}) {
            key->mode = mode;
            popup.setKeyName(key->name);
            popup.show();
            clips += checkAndGrab(&popup, QStringLiteral("FormMacroPopup mode %1").arg(mode));
        }
        VERIFY_FITS(clips);
    }

    // The multimedia and shortcut names too long for the pickers' lists show
    // whole in a tooltip (the others get none), and in the key popup they
    // wrap within the list.
    void listNamesShowWhole_data()
    {
        QTest::addColumn<QString>("language");
        addLanguageRows(QStringLiteral("lists"));
    }
    void listNamesShowWhole()
    {
        QFETCH(QString, language);
        const WindowInLanguage opened(language, VidPid::W71);
        SingleKey *key = firstMacroKey();
        QVERIFY(key);

        DialogMacro dialog;
        dialog.sendData(key->name);
        dialog.show();
        QStringList cut;
        for (const char *mode : {"tbMultimedia", "tbShortcut"}) {
            dialog.findChild<QToolButton *>(QLatin1String(mode))->click();
            QListWidget *list = nullptr;
            // If several lists are visible, the last one found is used; the QVERIFY rejects the
            // case where none is.
            for (QListWidget *candidate : dialog.findChildren<QListWidget *>()) {
                if (candidate->isVisible())
                    list = candidate;
            }
            QVERIFY(list);
            auto *delegate = qobject_cast<CutTextToolTipDelegate *>(list->itemDelegate());
            QVERIFY(delegate);
            for (int row = 0; row < list->count(); ++row) {
                QListWidgetItem *item = list->item(row);
                // The row is brought into view and the list scrolled back to its left edge, so the
                // centre of its rect is on screen where the help event lands.
                list->scrollToItem(item);
                list->horizontalScrollBar()->setValue(0);
                const QRect rect = list->visualItemRect(item);
                QHelpEvent help(QEvent::ToolTip, rect.center(), list->viewport()->mapToGlobal(rect.center()));
                QApplication::sendEvent(list->viewport(), &help);
                // A tooltip being hidden stays up a moment with its text.
                const bool showsName = QToolTip::isVisible() && QToolTip::text() == item->text();
                // The delegate's own verdict on whether the row is cut must agree with whether the
                // tooltip shows the full name. Cut rows are collected for the English check below.
                const bool rowCut = delegate->isCut(list, list->model()->index(row, 0));
                QVERIFY2(showsName == rowCut, qPrintable(item->text()));
                if (rowCut)
                    cut << item->text();
            }
        }
        QToolTip::hideText();
        // Only English has a fixed list of cut names, in list order: the multimedia list first,
        // then the shortcut list.
        if (language == Language::English) {
            QCOMPARE(cut, (QStringList{"Start/Stop ScreenSharing(TencentMeeting)",
                                       "Start/Stop LocalRecording(TencentMeeting)",
                                       "ActivateMeetingWindow(TencentMeeting)"}));
        }

        FormMacroPopup popup;
        auto *content = popup.findChild<QListWidget *>(QStringLiteral("lwContent"));
        QVERIFY(content);
        key->mode = Constants::MODE_SHORTCUT;
        // The first 32 shortcut values are each shown in the popup's single-row list in turn.
        for (int row = 0; row < 32; ++row) {
            key->setModeValue(Constants::MODE_SHORTCUT, row);
            popup.setKeyName(key->name);
            popup.show();
            QCOMPARE(content->count(), 1);
            QListWidgetItem *item = content->item(0);
            QVERIFY(content->wordWrap());
            const QRect rect = content->visualItemRect(item);
            // The style keeps a few pixels each side of the text.
            const QRect wrapped = QFontMetrics(content->font())
                                      .boundingRect(QRect(0, 0, rect.width() - 8, 1000), Qt::TextWordWrap, item->text());
            // The text is wrapped at the rect's width less 8 pixels, so a 200-wide row wraps at
            // 192. The wrapped block must fit the row, and the row must lie inside the viewport.
            QVERIFY2(wrapped.width() <= rect.width() && wrapped.height() <= rect.height()
                         && content->viewport()->rect().contains(rect),
                     qPrintable(item->text()));
        }
    }

    // The diagnostics dialogs as they open, with a keyboard and a receiver
    // attached.
    void diagnosticsDialogs_data()
    {
        QTest::addColumn<QString>("language");
        addLanguageRows(QStringLiteral("diagnostics"));
    }
    void diagnosticsDialogs()
    {
        QFETCH(QString, language);
        useLanguage(language);
        // A keyboard and a receiver are plugged in before any dialog opens. The globals are set
        // directly because no main window is made here.
        SimulatedLink link;
        link.plug(std::make_unique<SimulatedKeyboard>(quint16(VidPid::KeyboardMode.value(VidPid::W71)),
                                                      QByteArrayLiteral("W71")));
        link.plug(std::make_unique<SimulatedReceiver>());
        g_mode = VidPid::W71;
        g_pid = VidPid::KeyboardMode.value(VidPid::W71);
        RecordingResponder prompts;
        QList<TextFit::Clip> clips;
        clips += openedDialogFits<DialogKeyboardInfo>(QStringLiteral("DialogKeyboardInfo"));
        clips += openedDialogFits<DialogReceiverInfo>(QStringLiteral("DialogReceiverInfo"));
        clips += openedDialogFits<DialogRFTest>(QStringLiteral("DialogRFTest"));
        clips += openedDialogFits<DialogBluetoothTest>(QStringLiteral("DialogBluetoothTest"));
        VERIFY_FITS(clips);
    }
};

// QTEST_MAIN creates the QApplication and runs the suite. The moc include that follows is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
