// The picture-only views, the spare form and the 68-key view: their forms
// as the layout gives them, what they leave in the key registry, the 68-key
// view's clicks per page, the model dispatch over their names, and the
// macro keys of these models from the macro page to the simulated keyboard
// and back.
#include "app/mainwindow.h"
#include "lighting/formcoding.h"
#include "macro/dialogmacro.h"
#include "macro/formmacro.h"
#include "macro/formmacropickers.h"
#include "model/constants.h"
#include "model/keyboard.h"
#include "model/vidpid.h"
#include "platform/simulateddevices.h"
#include "support/globals.h"
#include "support/mytoolbutton.h"
#include "views/formkeyboard68.h"
#include "views/pictureonlyviews.h"

#include "common/logcapture.h"
#include "common/recordingresponder.h"
#include "common/simulatedlink.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Factory = std::function<QWidget *(QWidget *parent)>;

// Returns a factory that builds a View under the given parent. The lambda captures nothing, so
// each instantiation yields one fixed constructor call, and the new widget belongs to that parent.
template<class View>
Factory make()
{
    return [](QWidget *parent) -> QWidget * { return new View(parent); };
}

// The class of each picture-only model and the spare form, by class name.
const QMap<QString, Factory> &factories()
{
    // Built once, on the first call, and shared by every later call. factories().value() on a name
    // missing from the map yields an empty std::function, and calling that throws
    // std::bad_function_call. So every class named in forms_data must appear here.
    static const QMap<QString, Factory> all = {
        {"FormKeyboardV35", make<FormKeyboardV35>()},
        {"FormKeyboardV71", make<FormKeyboardV71>()},
        {"FormKeyboardV325", make<FormKeyboardV325>()},
        {"FormKeyboardQ325", make<FormKeyboardQ325>()},
        {"FormKeyboardQ325A", make<FormKeyboardQ325A>()},
        {"FormKeyboardK71", make<FormKeyboardK71>()},
        {"FormKeyboardK42", make<FormKeyboardK42>()},
        {"FormKeyboardQ53A", make<FormKeyboardQ53A>()},
        {"FormKeyboardT325A", make<FormKeyboardT325A>()},
        {"FormKeyboardT325", make<FormKeyboardT325>()},
        {"FormKeyboardT35", make<FormKeyboardT35>()},
        {"FormKeyboardT71", make<FormKeyboardT71>()},
        {"FormKeyboardQ53J", make<FormKeyboardQ53J>()},
        {"FormKeyboardQ31", make<FormKeyboardQ31>()},
        {"FormKeyboardT325u", make<FormKeyboardT325u>()},
        {"FormKeyboard96Back", make<FormKeyboard96Back>()},
    };
    return all;
}

// A key registry for one test, as the main window would hold it.
class Registry
{
public:
    // Points the global MainWindow::sg_keyboard at this object's Keyboard, so any view built while
    // the Registry lives adds its keys here. Each test declares its Registry before its view, so
    // the view is destroyed first.
    Registry() { MainWindow::sg_keyboard = &keyboard; }
    ~Registry()
    {
        // The Keyboard holds raw SingleKey pointers, and the views leave their keys behind (forms
        // checks this), so they are deleted here. The global is cleared after that, so nothing can
        // reach the Keyboard once it is gone.
        qDeleteAll(keyboard.keys);
        MainWindow::sg_keyboard = nullptr;
    }
    Keyboard keyboard;
};

// findChild searches all descendants, not only direct children, and matches both object name and
// type T. A miss calls qFatal, which aborts the whole run rather than failing the one test.
template<class T = QWidget>
T *child(const QObject &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Writes each key as name/macroIndex/scanCode, in registry order, joined by spaces. For example, a
// key "Q" with index 3 and scan code 20 becomes "Q/3/20". Comparing two such strings catches any
// change in count, order or any of the three fields. An empty registry gives an empty string.
QString keysOf(const Keyboard &keyboard)
{
    QStringList rows;
    for (const SingleKey *key : keyboard.keys)
        rows << QStringLiteral("%1/%2/%3").arg(key->name).arg(key->macroIndex).arg(key->scanCode);
    return rows.join(QLatin1Char(' '));
}

// Where the tests leave their grabs for a look by eye.
QString grabPath(const QString &name)
{
    // Grabs are saved beside the test executable, not in the temporary home directory, so they
    // outlast the run.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

} // namespace

// m_home is a temporary directory that lives as long as the test object and is removed with it.
class TestPictureOnlyViews : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Runs once before all tests. It points curPath at the temporary directory, fixes the
        // language and applies the style sheet every window then uses.
        curPath = m_home.path();
        curLang = QStringLiteral("EN");
        MainWindow::setQss();
    }

    void init()
    {
        // Runs before each test function. It resets the statics the 68-key view writes: mode 0 is
        // the state where no page is chosen, and the legend and scan code go back to empty and -1.
        // This way no test sees another test's click.
        MainWindow::sg_selectedMode = 0;
        FormCoding::m_legend.clear();
        FormCoding::m_defaultScanCode = -1;
    }

    // ---- The sixteen forms ----

    void forms_data()
    {
        // labelRect is where the picture sits, and pictureSize is the image's own size. The two
        // can differ, since border-image stretches the picture to the label: Q53A shows an
        // 867-wide image in a 937-wide label.
        QTest::addColumn<QString>("viewClass");
        QTest::addColumn<QSize>("formSize");
        QTest::addColumn<QRect>("labelRect");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<int>("keys");
        auto row = [](const char *cls, QSize form, QRect label, const char *picture, QSize size, int keys) {
            QTest::newRow(cls) << QString::fromLatin1(cls) << form << label << QString::fromLatin1(picture)
                               << size << keys;
        };
        row("FormKeyboardV35", {1080, 421}, {10, 0, 1061, 397}, ":/images/V35.png", {1061, 397}, 69);
        row("FormKeyboardV71", {1080, 397}, {0, 0, 1080, 397}, ":/images/V71.png", {1080, 397}, 99);
        row("FormKeyboardV325", {1082, 397}, {1, 10, 1080, 354}, ":/images/V325.png", {1080, 354}, 108);
        row("FormKeyboardQ325", {1080, 340}, {0, 0, 1080, 338}, ":/images/Q325.png", {1080, 338}, 108);
        row("FormKeyboardQ325A", {1080, 353}, {0, 0, 1080, 353}, ":/images/Q325A.png", {1080, 353}, 108);
        // K71 and K42 register no keys at all. K42's label is one pixel taller than its 352-high
        // picture.
        row("FormKeyboardK71", {1080, 360}, {80, 4, 935, 353}, ":/images/K71.png", {935, 353}, 0);
        row("FormKeyboardK42", {1080, 353}, {170, 0, 726, 353}, ":/images/K42.png", {726, 352}, 0);
        row("FormKeyboardQ53A", {1080, 361}, {70, 5, 937, 353}, ":/images/Q53A.png", {867, 353}, 4);
        row("FormKeyboardT325A", {1080, 353}, {0, 0, 1080, 353}, ":/images/T325A.png", {1080, 353}, 10);
        row("FormKeyboardT325", {1080, 353}, {0, 0, 1080, 353}, ":/images/T325.png", {1080, 353}, 10);
        row("FormKeyboardT35", {1080, 421}, {40, 0, 998, 410}, ":/images/T35.png", {1022, 420}, 10);
        row("FormKeyboardT71", {1080, 397}, {0, 0, 1080, 397}, ":/images/T71.png", {1080, 397}, 10);
        row("FormKeyboardQ53J", {1080, 420}, {110, 10, 867, 353}, ":/images/Q53J.png", {867, 353}, 4);
        row("FormKeyboardQ31", {1080, 356}, {0, 0, 1080, 356}, ":/images/Q31.png", {1080, 356}, 10);
        row("FormKeyboardT325u", {1080, 353}, {0, 0, 1080, 353}, ":/images/T325u.png", {1080, 353}, 14);
        // The spare form's label starts at x -4 and is 1081 wide. It shows a picture with a
        // different file name, and it registers no keys.
        row("FormKeyboard96Back", {1073, 391}, {-4, 0, 1081, 391}, ":/images/W71Y-US.png", {1080, 397}, 0);
    }
    void forms()
    {
        QFETCH(QString, viewClass);
        QFETCH(QSize, formSize);
        QFETCH(QRect, labelRect);
        QFETCH(QString, picture);
        QFETCH(QSize, pictureSize);
        QFETCH(int, keys);
        // The spare form differs from the others in four ways checked below: a green style sheet,
        // a hidden label named lbKeyboard, five more child widgets and no keys.
        const bool spare = viewClass == QLatin1String("FormKeyboard96Back");

        // Built under the Chinese catalogue: the contexts have no entries.
        QTranslator chinese;
        // The catalogue must load from resources. It is installed only while the view is built,
        // then removed, so the "Form" title check shows the untranslated text still comes through.
        QVERIFY(chinese.load(QStringLiteral(":/Tessaline_CN.qm")));
        QCoreApplication::installTranslator(&chinese);

        Registry registry;
        QWidget parent;
        // Declared after parent, so the unique_ptr is destroyed before parent. If parent went
        // first, it would delete the view and the unique_ptr would then delete it a second time.
        std::unique_ptr<QWidget> view(factories().value(viewClass)(&parent));
        QCoreApplication::removeTranslator(&chinese);

        QCOMPARE(QString::fromLatin1(view->metaObject()->className()), viewClass);
        // The base must be QWidget directly, not some intermediate view class.
        QCOMPARE(view->metaObject()->superClass(), &QWidget::staticMetaObject);
        QCOMPARE(view->objectName(), viewClass);
        QCOMPARE(view->parentWidget(), &parent);
        QCOMPARE(view->size(), formSize);
        QCOMPARE(view->windowTitle(), QStringLiteral("Form"));
        QCOMPARE(view->styleSheet(), spare ? QStringLiteral("background-color: rgb(0, 255, 0);") : QString());

        auto *label = child<QLabel>(*view, spare ? "lbKeyboard" : "label");
        QCOMPARE(label->parentWidget(), view.get());
        QCOMPARE(label->geometry(), labelRect);
        QCOMPARE(label->text(), QString());
        QCOMPARE(label->styleSheet(), QStringLiteral("border-image: url(%1);").arg(picture));
        QCOMPARE(QImage(picture).size(), pictureSize);
        QCOMPARE(label->isHidden(), spare);
        // This counts all descendants. A picture view holds only its label, while the spare form
        // holds its label plus widget_1 to widget_5.
        QCOMPARE(view->findChildren<QWidget *>().size(), spare ? 6 : 1);

        // None of these keys has a button, so a picture view offers nothing to click.
        QCOMPARE(registry.keyboard.keys.size(), keys);
        for (const SingleKey *key : qAsConst(registry.keyboard.keys))
            QVERIFY(!key->button);

        // The view goes; its keys stay in the registry.
        const QString before = keysOf(registry.keyboard);
        // Deleting the view must leave the registry string unchanged: the view's destructor
        // neither removes nor alters keys.
        view.reset();
        QCOMPARE(keysOf(registry.keyboard), before);
    }

    // Each view is built in its own scope with its own Registry, so the Q325 keys are deleted
    // before the Q325A view is built. The isEmpty check rules out a pass where both strings are
    // empty.
    void q325AndQ325ALeaveTheSameKeys()
    {
        QString q325, q325a;
        {
            Registry registry;
            FormKeyboardQ325 view;
            q325 = keysOf(registry.keyboard);
        }
        {
            Registry registry;
            FormKeyboardQ325A view;
            q325a = keysOf(registry.keyboard);
        }
        QVERIFY(!q325.isEmpty());
        QCOMPARE(q325a, q325);
    }

    // Embedded in a parent the spare form paints its green, not only its
    // five plain widgets.
    void spareFormIsGreen()
    {
        Registry registry;
        QWidget parent;
        parent.resize(1100, 400);
        // The form is moved to (10, 5) inside a 1100x400 parent. So parent pixels (30, 25) and
        // (1010, 305) are form pixels (20, 20) and (1000, 300), and both must be pure green.
        auto *spare = new FormKeyboard96Back(&parent);
        spare->move(10, 5);
        const QImage grab = parent.grab().toImage();
        QVERIFY(grab.save(grabPath(QStringLiteral("FormKeyboard96Back.png"))));
        QCOMPARE(QColor(grab.pixel(10 + 20, 5 + 20)), QColor(0, 255, 0));
        QCOMPARE(QColor(grab.pixel(10 + 1000, 5 + 300)), QColor(0, 255, 0));
        // The five widgets are 31x41, at y 100. widget_5 sits at x 240, left of widget_4 at 290,
        // so their names do not follow x order.
        const QList<QPair<const char *, int>> widgets = {
            {"widget_1", 80}, {"widget_2", 130}, {"widget_3", 190}, {"widget_5", 240}, {"widget_4", 290}};
        for (const auto &w : widgets)
            QCOMPARE(child(*spare, w.first)->geometry(), QRect(w.second, 100, 31, 41));
        QVERIFY(registry.keyboard.keys.isEmpty());
    }

    // ---- The 68-key view ----

    void form68()
    {
        Registry registry;
        FormKeyboard68 view;
        // The container is 993 wide, two pixels wider than the 991-wide view, and sits one pixel
        // down.
        QCOMPARE(view.size(), QSize(991, 321));
        auto *container = child(view, "widgetKeyboard");
        QCOMPARE(container->geometry(), QRect(0, 1, 993, 321));
        auto *label = child<QLabel>(*container, "label");
        QCOMPARE(label->geometry(), QRect(1, 0, 991, 321));
        QCOMPARE(label->styleSheet(), QStringLiteral("background-image: url(:/images/keyboard.png);"));

        const QList<QToolButton *> buttons = container->findChildren<QToolButton *>();
        QCOMPARE(buttons.size(), 68);
        QCOMPARE(registry.keyboard.keys.size(), 68);
        // Buttons lie above the picture, in key order.
        const QObjectList stack = container->children();
        // Sibling widgets paint in the order of children(), later ones on top. So a label index
        // lower than the first button's index means the buttons are drawn over the picture.
        QVERIFY(stack.indexOf(label) < stack.indexOf(registry.keyboard.keys.first()->button));
        for (int i = 0; i < 68; ++i) {
            QToolButton *b = registry.keyboard.keys.at(i)->button;
            QCOMPARE(b->parentWidget(), container);
            QCOMPARE(b->height(), 45);
            QCOMPARE(b->font().family(), QStringLiteral("Arial"));
            // The first registered key's button uses 14 pt; every other button uses 18 pt.
            QCOMPARE(b->font().pointSize(), i == 0 ? 14 : 18);
            QVERIFY(!b->autoFillBackground());
            if (i > 0)
                QVERIFY(stack.indexOf(registry.keyboard.keys.at(i - 1)->button) < stack.indexOf(b));
        }

        // Each entry is object name, visible text and tooltip. The tooltip can differ from the
        // text ("Esc"/"ESC", "Backspace"/"BackSpace") or be empty, as for Toggle.
        const QList<QStringList> spots = {
            {"btnEsc", "Esc", "ESC"}, {"btnBackspace", "Backspace", "BackSpace"}, {"btnToggle", "Toggle", ""},
            {"btnPD", "PaDn", "PaDn"}, {"btnBackslash", "\\", "\\"}, {"btnUp", "↑", "↑"}, {"btnWin", "WIN", "WIN"},
            {"btnSpace", "Space", "Space"}};
        for (const QStringList &s : spots) {
            auto *b = child<QToolButton>(*container, qPrintable(s[0]));
            QCOMPARE(b->text(), s[1]);
            QCOMPARE(b->toolTip(), s[2]);
        }
        QCOMPARE(child<QToolButton>(*container, "btnEnter")->geometry(), QRect(796, 134, 115, 45));
        QCOMPARE(child<QToolButton>(*container, "btnSpace")->geometry(), QRect(251, 254, 358, 45));
        QCOMPARE(view.windowTitle(), QStringLiteral("Form"));
    }

    void coding68_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("legend");
        QTest::addColumn<int>("usage");
        // Each row gives the button to click, the legend and the value expected afterwards in
        // FormCoding::m_defaultScanCode, taken as given.
        QTest::newRow("PaDn") << "btnPD" << "PaDn" << 78;
        QTest::newRow("up") << "btnUp" << "↑" << 82;
        QTest::newRow("toggle") << "btnToggle" << "Toggle" << 234;
        QTest::newRow("FN") << "btnFN" << "FN" << 240;
        QTest::newRow("Esc") << "btnEsc" << "Esc" << 41;
    }
    void coding68()
    {
        QFETCH(QString, button);
        QFETCH(QString, legend);
        QFETCH(int, usage);
        Registry registry;
        FormKeyboard68 view;
        // In mode 3 a click records the key's legend and scan code and marks its button.
        MainWindow::sg_selectedMode = 3;
        // A key picked before: its mark goes.
        child<QToolButton>(view, "btnSpace")->click();

        // The capture starts after the Space click, so the single expected line belongs to the
        // second click only.
        LogCapture log(QStringLiteral("orvane.views"));
        auto *clicked = child<QToolButton>(view, qPrintable(button));
        clicked->click();
        QCOMPARE(FormCoding::m_legend, legend);
        QCOMPARE(FormCoding::m_defaultScanCode, usage);
        int marked = 0;
        for (const SingleKey *key : qAsConst(registry.keyboard.keys)) {
            // After a coding click every button carries the property as the string "true" or
            // "false". Before any coding click it is unset, as otherPages68 checks.
            const QString mark = key->button->property("codingSelected").toString();
            QCOMPARE(mark, key->button == clicked ? QStringLiteral("true") : QStringLiteral("false"));
            marked += mark == QLatin1String("true");
        }
        QCOMPARE(marked, 1);
        QCOMPARE(log.lines(), QStringList{"formkeyboard68: execute finished"});
        QVERIFY(!QApplication::activeModalWidget());

        // Grabbed once, for the PaDn row. The view is borrowed into a window and detached again
        // before the window goes out of scope. Otherwise the window would delete this stack
        // object, and its destructor would run twice.
        if (button == QLatin1String("btnPD")) {
            QWidget window;
            view.setParent(&window);
            window.resize(view.size());
            QVERIFY(view.grab().save(grabPath(QStringLiteral("FormKeyboard68.png"))));
            view.setParent(nullptr);
        }
    }

    // Before a page is chosen and on the backlight page a click does nothing.
    void otherPages68_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("no page") << 0;
        QTest::newRow("backlight") << 2;
    }
    void otherPages68()
    {
        QFETCH(int, mode);
        Registry registry;
        FormKeyboard68 view;
        MainWindow::sg_selectedMode = mode;
        // Values that a click would overwrite, so any write to the coding state shows up.
        FormCoding::m_legend = QStringLiteral("kept");
        FormCoding::m_defaultScanCode = 7;
        LogCapture log(QStringLiteral("orvane.views"));
        child<QToolButton>(view, "btnQ")->click();
        QCOMPARE(FormCoding::m_legend, QStringLiteral("kept"));
        QCOMPARE(FormCoding::m_defaultScanCode, 7);
        for (const SingleKey *key : qAsConst(registry.keyboard.keys))
            QVERIFY(!key->button->property("codingSelected").isValid());
        QVERIFY(log.lines().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The macro page: a modal assignment dialog for the key, not waited for,
    // gone once closed however it is closed; the next click opens a new one.
    void macro68_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::newRow("OK") << "btnOK";
        QTest::newRow("Cancel") << "btnCancel";
        QTest::newRow("closed") << "";
    }
    void macro68()
    {
        QFETCH(QString, closing);
        Registry registry;
        FormKeyboard68 view;
        // Mode 1 is the macro page here. The loop runs twice, to prove that a second click opens a
        // new dialog once the first is gone.
        MainWindow::sg_selectedMode = 1;
        for (int round = 0; round < 2; ++round) {
            child<QToolButton>(view, "btnQ")->click();
            // The click returns while the dialog is still open, so it is found as the active modal
            // widget right afterwards. The dialog has no parent.
            auto *dialog = qobject_cast<DialogMacro *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(dialog->isModal());
            QVERIFY(!dialog->parentWidget());
            QCOMPARE(child<QLabel>(*dialog, "lbKey")->text(), QStringLiteral("Q"));
            QPointer<DialogMacro> watched(dialog);
            if (closing.isEmpty())
                dialog->close();
            else
                child<QPushButton>(*dialog, qPrintable(closing))->click();
            // Delivering pending deferred deletes must destroy the dialog in all three closing
            // ways. The QPointer turns null once that happens.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(watched.isNull());
            QVERIFY(!QApplication::activeModalWidget());
        }
        // Macro clicks leave the coding legend as init left it.
        QCOMPARE(FormCoding::m_legend, QString());
    }

    // ---- The model dispatch ----

    void dispatch_data()
    {
        // model goes into g_mode. viewClass is the class expected at stack index 2, where empty
        // means none. restricted marks models whose file and macro controls are off, and keys is
        // the registry size after the window is built.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("viewClass");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<int>("keys");
        auto row = [](const char *model, const char *cls, bool restricted, int keys) {
            QTest::newRow(model) << QString::fromUtf8(model) << QString::fromLatin1(cls) << restricted << keys;
        };
        row("V35", "FormKeyboardV35", false, 69);
        row("V71", "FormKeyboardV71", false, 99);
        row("V325", "FormKeyboardV325", false, 108);
        row("Q325", "FormKeyboardQ325", false, 108);
        // The combined name "Q325/Q325A" selects the Q325 view.
        row("Q325/Q325A", "FormKeyboardQ325", false, 108);
        row("Q325A", "FormKeyboardQ325A", false, 108);
        row("K71", "FormKeyboardK71", true, 0);
        row("K42", "FormKeyboardK42", true, 0);
        row("Q53A", "FormKeyboardQ53A", false, 4);
        row("T325A", "FormKeyboardT325A", false, 10);
        row("T325", "FormKeyboardT325", false, 10);
        row("T35", "FormKeyboardT35", false, 10);
        row("T71", "FormKeyboardT71", false, 10);
        row("Q53J", "FormKeyboardQ53J", false, 4);
        row("Q31", "FormKeyboardQ31", false, 10);
        row("T325U", "FormKeyboardT325u", false, 14);
        // The match is case-sensitive: "T325U" gets FormKeyboardT325u, but "T325u" gets no view
        // and no keys.
        row("T325u", "", false, 0);
    }
    void dispatch()
    {
        QFETCH(QString, model);
        QFETCH(QString, viewClass);
        QFETCH(bool, restricted);
        QFETCH(int, keys);
        // Set before the window is constructed, since the window chooses its view while being
        // built. The link is declared before the window, so it outlives it.
        g_mode = model;
        SimulatedLink link;
        MainWindow window;

        auto *stack = child<QStackedWidget>(window, "stwKeyboard");
        // Index 2 holds the picture view. With two or fewer pages, there is none.
        QWidget *view = stack->count() > 2 ? stack->widget(2) : nullptr;
        QCOMPARE(view ? QString::fromLatin1(view->metaObject()->className()) : QString(), viewClass);
        // For restricted models the view is in the stack but another page is current, and the view
        // is not explicitly hidden.
        if (view && restricted) {
            QVERIFY(stack->currentWidget() != view);
            QVERIFY(!view->isHidden());
        } else if (view) {
            QCOMPARE(stack->currentWidget(), view);
        }
        const bool picture = view != nullptr;
        // Backlight and coding buttons are hidden exactly when a picture view exists. File and
        // macro buttons are hidden exactly when the model is restricted. The backlight and coding
        // actions are disabled in every row.
        for (const char *name : {"tbBacklit", "tbCoding"})
            QCOMPARE(child<QToolButton>(window, name)->isHidden(), picture);
        for (const char *name : {"tbOpen", "tbSave", "tbMacro", "tbDownload"})
            QCOMPARE(child<QToolButton>(window, name)->isHidden(), restricted);
        for (const char *name : {"actionBacklit", "actionCoding"})
            QVERIFY(!child<QAction>(window, name)->isEnabled());
        for (const char *name : {"actionOpen", "actionSave", "actionMacro", "actionDownload",
                                 "actionLoad_Factory_Default", "actionRetrieve_Keyboard"})
            QCOMPARE(child<QAction>(window, name)->isEnabled(), !restricted);
        QCOMPARE(MainWindow::sg_keyboard->keys.size(), keys);
        if (picture) {
            // '/' becomes '_', so "Q325/Q325A" gives the file mainwindow-Q325_Q325A.png rather
            // than a path into a subdirectory.
            const QString shot = QStringLiteral("mainwindow-%1.png").arg(QString(model).replace('/', '_'));
            QVERIFY(window.grab().save(grabPath(shot)));
        }
    }

    // ---- Macro keys, from the macro page to the keyboard and back ----

    void macroKeysDownloadAndReadBack_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("slot");
        // The columns are: model for g_mode, product as both the VidPid key and the simulated
        // device's product string, the caption of the macro-page button, and the slot number the
        // written record must name.
        QTest::newRow("V35 INS") << "V35" << "V35" << "INS" << 12;
        QTest::newRow("Q325 M1") << "Q325/Q325A" << "Q325/Q325A" << "M1" << 1;
        QTest::newRow("T325U M4") << "T325U" << "T325U" << "M4" << 14;
    }
    void macroKeysDownloadAndReadBack()
    {
        QFETCH(QString, model);
        QFETCH(QString, product);
        QFETCH(QString, caption);
        QFETCH(int, slot);
        const int pid = VidPid::KeyboardMode.value(product);
        // A zero pid fails the row before any device is plugged.
        QVERIFY(pid != 0);
        SimulatedLink link;
        // plug takes ownership and returns a raw pointer. The test keeps that pointer to read the
        // device's command log and slot state after the download.
        SimulatedKeyboard *kb = link.plug(std::make_unique<SimulatedKeyboard>(quint16(pid), product.toUtf8()));
        g_mode = model;
        g_pid = pid;
        // Records the window's prompts, so the download result can be checked as a summary string.
        RecordingResponder prompts;
        MainWindow window;
        auto *page = window.findChild<FormMacro *>();
        QVERIFY(page);

        // The first visible button with the caption: Multimedia, its first row.
        QToolButton *target = nullptr;
        for (QToolButton *b : page->connectedButtons()) {
            // A button counts only if it and its parent are visible relative to the page, so
            // captions on hidden rows are skipped.
            if (b->text() == caption && b->isVisibleTo(page) && b->parentWidget()->isVisibleTo(page))
                target = b;
        }
        QVERIFY2(target, qPrintable(caption));
        // The runner replaces interactive handling of the assignment dialog: it picks the
        // Multimedia tab, selects the list's first row and presses OK. It is cleared right after
        // the click, so no other code gets this scripted answer.
        FormMacro::setDialogRunner([](QDialog &d) {
            auto &dialog = static_cast<MacroAssignDialog &>(d);
            child<QToolButton>(dialog, "tbMultimedia")->click();
            child<QListWidget>(*dialog.multimediaForm(), "listWidget")->setCurrentRow(0);
            child<QPushButton>(dialog, "btnOK")->click();
        });
        target->click();
        FormMacro::setDialogRunner({});
        // The assignment must have changed the key with that caption to multimedia mode.
        SingleKey *key = MainWindow::sg_keyboard->keyByName(caption);
        QVERIFY(key);
        QCOMPARE(int(key->mode), int(Constants::MODE_MULTIMEDIA));

        child<QToolButton>(window, "tbDownload")->click();
        QCOMPARE(prompts.summaries(), QStringList{"Macro Update|Update Successfully"});
        // One macro record written (command 0x2A), naming the key's slot.
        QList<QByteArray> records;
        // Only frames with command 0x2A count. There must be exactly one, and its first payload
        // byte is the slot: for example, 12 for V35 INS.
        for (const auto &frame : kb->commandLog()) {
            if (frame.command() == 0x2A)
                records << frame.payload();
        }
        QCOMPARE(records.size(), 1);
        QCOMPARE(int(quint8(records.first().at(0))), slot);
        // The record lands under the key's slot, and under no other.
        for (int n = 1; n <= kb->state()->macroSlotCount; ++n)
            QCOMPARE(kb->state()->macroSlot(n).startsWith(QByteArray::fromHex("C3FF")), n == slot);

        // All modes are reset before retrieving. A multimedia mode afterwards, on the assigned key
        // only, can then only have come from the simulated keyboard's stored slot.
        for (SingleKey *k : qAsConst(MainWindow::sg_keyboard->keys))
            k->mode = Constants::MODE_DEFAULT;
        window.onRetrieveKeyboard();
        for (const SingleKey *k : qAsConst(MainWindow::sg_keyboard->keys))
            QCOMPARE(int(k->mode), k == key ? int(Constants::MODE_MULTIMEDIA) : int(Constants::MODE_DEFAULT));
    }

    // Every caption the macro page shows for a model names exactly one
    // macro key of the model's table.
    void macroPageCaptionsFindOneKey_data()
    {
        QTest::addColumn<QString>("model");
        // Every dispatch model except the restricted K71 and K42 and the unmatched lowercase
        // T325u.
        for (const char *m : {"V35", "V71", "V325", "Q325", "Q325/Q325A", "Q325A", "Q53A", "T325A", "T325", "T35",
                              "T71", "Q53J", "Q31", "T325U"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    void macroPageCaptionsFindOneKey()
    {
        QFETCH(QString, model);
        g_mode = model;
        SimulatedLink link;
        MainWindow window;
        auto *page = window.findChild<FormMacro *>();
        QVERIFY(page);
        QSet<QString> captions;
        for (QToolButton *b : page->connectedButtons()) {
            if (b->isVisibleTo(page) && b->parentWidget()->isVisibleTo(page))
                captions << b->text();
        }
        QVERIFY(!captions.isEmpty());
        for (const QString &caption : qAsConst(captions)) {
            int found = 0;
            for (const SingleKey *key : qAsConst(MainWindow::sg_keyboard->keys))
                found += key->isMacroKey && key->name == caption;
            QVERIFY2(found == 1, qPrintable(caption));
        }
    }
};

// Creates the application object and runs the private slots: initTestCase once, then init before
// each test function.
QTEST_MAIN(TestPictureOnlyViews)
#include "tst_pictureonlyviews.moc"
