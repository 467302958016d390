// The macro page and its windows: the per-model page (groups, connected
// buttons, dialog class, pictures, captions against the key tables), the
// hover popup, the assignment dialogs' OK and Cancel and their page state,
// the pickers and the emoji page, and the whole road on a W71 main window.
#include "app/mainwindow.h"
#include "macro/dialogmacro.h"
#include "macro/formmacro.h"
#include "macro/formmacroemoji.h"
#include "macro/formmacromacro.h"
#include "macro/formmacropickers.h"
#include "macro/formmacropopup.h"
#include "macro/macropagegeometry.h"
#include "model/constants.h"
#include "model/hidconversion.h"
#include "model/keyboard.h"
#include "model/vidpid.h"
#include "platform/simulateddevices.h"
#include "support/globals.h"
#include "support/mytoolbutton.h"

#include "common/recordingresponder.h"
#include "common/simulatedlink.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// A key registry of the run for one test, with the keys it is given.
class Registry
{
public:
    // Points the global keyboard at this object's own keyboard, so pages, popups and dialogs built
    // later in the same test look up the keys added here. Each test declares the registry before
    // those widgets, so they are destroyed before it is.
    Registry()
    {
        MainWindow::sg_keyboard = &keyboard;
    }
    ~Registry()
    {
        // The registry owns every SingleKey in the list, whether add() or a table fill created it.
        // It deletes them, then clears the global so no later test reaches freed keys through it.
        qDeleteAll(keyboard.keys);
        MainWindow::sg_keyboard = nullptr;
    }
    // Slot 0 makes a plain key; any positive slot marks it as a macro key. The slot is stored in
    // eight bits, but isMacroKey is decided from the int before that cut.
    SingleKey *add(const QString &name, int slot)
    {
        auto *key = new SingleKey;
        key->name = name;
        key->macroIndex = quint8(slot);
        key->isMacroKey = slot > 0;
        keyboard.keys << key;
        return key;
    }
    Keyboard keyboard;
};

// Each pair is (step type, value). A delay's name is the value divided by 10 with integer
// division, so {Delay, 5} is named "0 sec" and {Delay, 25} "2 sec". Any other step is named after
// its HID code in the US table, so 0x04 gives "A" and 0xE1 "Left Shift", as the popup rows expect.
QList<KeyCode> keySteps(const QList<std::pair<quint8, int>> &steps)
{
    // A fixed US table keeps step names independent of curLang, so the CN popup rows still compare
    // against the same step names.
    const HidConversion names(Constants::LANG_US);
    QList<KeyCode> out;
    for (const auto &s : steps) {
        KeyCode step;
        step.type = s.first;
        step.hidCode = s.second;
        step.name = s.first == KeyCode::Delay ? QStringLiteral("%1 sec").arg(s.second / 10) : names.getKeyName(s.second);
        out << step;
    }
    return out;
}

// n key steps (presses and releases of A taking turns).
QList<KeyCode> keyRun(int n)
{
    // Even indices are presses and odd ones releases of the same code. keyRun(4) gives press,
    // release, press, release; an odd n ends on a press.
    QList<std::pair<quint8, int>> steps;
    for (int i = 0; i < n; ++i)
        steps.append({i % 2 ? KeyCode::Release : KeyCode::Press, 0x04});
    return keySteps(steps);
}

// Gives the row texts in row order; a list with no rows gives an empty list.
QStringList listTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

template<class T = QWidget>
T *child(const QObject &parent, const char *name)
{
    // findChild searches all descendants, not only direct children, and gives null when no object
    // of that type carries the name.
    return parent.findChild<T *>(QString::fromLatin1(name));
}

QToolButton *button(const QObject &parent, const char *name)
{
    // The caller gets null both when the name is missing and when the object is not a QToolButton.
    return child<QToolButton>(parent, name);
}

// The resource paths that a style sheet names with url(...).
QStringList urls(const QString &sheet)
{
    QStringList out;
    // Captures everything between "url(" and the first ")". Surrounding spaces are trimmed but
    // quotes are kept. For "border-image:url(:/images/Siri.png)" the result is
    // ":/images/Siri.png".
    static const QRegularExpression re(QStringLiteral("url\\(([^)]*)\\)"));
    auto it = re.globalMatch(sheet);
    while (it.hasNext())
        out << it.next().captured(1).trimmed();
    return out;
}

// A page's groups that show inside the main window's page area (721 x 291);
// the T325 groups wait below it unless their model places them.
QStringList groupsInView(const FormMacro &page)
{
    // The six names are checked in this fixed order, so each expected group list in the model
    // table must follow it. isVisibleTo works on a page that was never shown. The y < 290 cut
    // counts a group parked at y 290 as out of view.
    QStringList out;
    for (const char *name : {"label", "widgetFormMacroKey", "widgetV35", "widgetMacroKeyGN374u", "widgetT325Emoji",
                             "widgetT325EmojiA"}) {
        const QWidget *w = child(page, name);
        if (w && w->isVisibleTo(&page) && w->y() < 290)
            out << QString::fromLatin1(name);
    }
    return out;
}

// Every model name: those of the model table's statics and of its map.
const QStringList &allModels()
{
    // Built once. The statics come first in their written order, then any KeyboardMode key not
    // already listed, in the map's key order. No name appears twice, and the data rows come out in
    // a stable order.
    static const QStringList all = [] {
    QStringList m{VidPid::Q325, VidPid::Q325A, VidPid::Q31, VidPid::T35, VidPid::V35, VidPid::T71, VidPid::V71,
                  VidPid::W71, VidPid::W71A, VidPid::T325, VidPid::V325, VidPid::T325ARGB, VidPid::T325Emoji,
                  VidPid::K71, VidPid::K42, VidPid::Q53A, VidPid::Q53J, VidPid::T325A, VidPid::GN374u,
                  VidPid::GN59u, VidPid::GN71Y, VidPid::GN59Y, VidPid::T325U, VidPid::T71A, VidPid::T325EmojiA};
    // This is how names that only the map carries, such as "PRX365N" and "Q325/Q325A", reach the
    // data rows; the data function checks that both are present.
    for (const QString &name : VidPid::KeyboardMode.keys()) {
        if (!m.contains(name))
            m << name;
    }
    return m;
    }();
    return all;
}

// The key tables that have landed, by model.
using TableFill = void (Keyboard::*)(QList<QToolButton *>);
// One row per landed table: the model it belongs to, the Keyboard member that builds keys from a
// list of buttons, and how many buttons that member takes. It is also the number of keys it must
// leave in the keyboard.
struct LandedTable
{
    QString model;
    TableFill fill;
    int keys;
};
const QVector<LandedTable> &landedTables()
{
    // Three models share the same 99-key fill. The three T325 variants each take 108 buttons, but
    // each uses its own fill.
    static const QVector<LandedTable> tables{
    {VidPid::W71, &Keyboard::CreatePRX742Keys, 99},
    {VidPid::GN71Y, &Keyboard::CreatePRX742Keys, 99},
    {VidPid::T71A, &Keyboard::CreatePRX742Keys, 99},
    {VidPid::GN59Y, &Keyboard::CreateGN59yKeys, 82},
    {VidPid::GN374u, &Keyboard::CreateGN374uKeys, 102},
    {VidPid::GN59u, &Keyboard::CreateGN59uKeys, 87},
    {VidPid::T325ARGB, &Keyboard::CreateT325ARGBKeys, 108},
    {VidPid::T325Emoji, &Keyboard::CreateT325Emoji, 108},
    {VidPid::T325EmojiA, &Keyboard::CreateT325EmojiPro, 108},
    };
    return tables;
}

// Restores the model, the language and the dialog runner after a test.
class Scene
{
public:
    // Sets the globals the widgets read when they are built, so the Scene must be created before
    // any page or dialog in its scope.
    explicit Scene(const QString &model, const QString &language = QStringLiteral("EN"))
    {
        g_mode = model;
        curLang = language;
    }
    ~Scene()
    {
        // Test runners capture locals by reference. Clearing the runner when the scope ends keeps
        // a later click from calling into a finished test's stack. The language goes back to EN;
        // g_mode is left as set.
        FormMacro::setDialogRunner({});
        curLang = QStringLiteral("EN");
    }
};

} // namespace

// curPath points into a temporary directory that is removed together with the test object.
class TestMacroPage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    // The style sheets are loaded once, before any test, so every page built below carries the
    // application's styling.
    void initTestCase()
    {
        curPath = m_home.path();
        curLang = QStringLiteral("EN");
        MainWindow::setQss();
    }

    // ---- The page per model ----

    void modelTable_data()
    {
        // groups is in groupsInView's order, connected is the size of connectedButtons(), and
        // dialog is the class name the runner should receive, or empty when a click opens nothing.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<int>("connected");
        QTest::addColumn<QString>("dialog");

        const QStringList lettersOnly{"label", "widgetFormMacroKey"};
        const QStringList withM{"label", "widgetFormMacroKey", "widgetV35"};
        const QStringList mOnly{"widgetV35"};
        // Keyed by model name. The literal "Q325/Q325A" row matches a name that only the model map
        // supplies.
        const QMap<QString, std::tuple<QStringList, int, QString>> rows{
            {VidPid::W71, {lettersOnly, 18, "DialogMacro"}},
            {VidPid::GN71Y, {lettersOnly, 18, "DialogMacro"}},
            {VidPid::T71A, {lettersOnly, 18, "DialogMacro"}},
            {VidPid::V35, {withM, 18, "DialogMacroEmoji"}},
            {VidPid::V71, {withM, 18, "DialogMacroEmoji"}},
            {VidPid::V325, {withM, 18, "DialogMacroEmoji"}},
            {VidPid::Q325, {mOnly, 18, "DialogMacro"}},
            {"Q325/Q325A", {mOnly, 18, "DialogMacro"}},
            {VidPid::Q325A, {mOnly, 18, "DialogMacro"}},
            {VidPid::K71, {{}, 18, ""}},
            {VidPid::K42, {{}, 18, ""}},
            {VidPid::Q53A, {mOnly, 18, "DialogMacro"}},
            {VidPid::Q53J, {mOnly, 18, "DialogMacro"}},
            {VidPid::T325A, {lettersOnly, 18, "DialogMacro"}},
            {VidPid::T325, {lettersOnly, 18, "DialogMacro"}},
            {VidPid::T35, {lettersOnly, 18, "DialogMacro"}},
            {VidPid::T71, {lettersOnly, 18, "DialogMacro"}},
            {VidPid::Q31, {lettersOnly, 18, "DialogMacro"}},
            {VidPid::GN59u, {withM, 18, "DialogMacroEmoji"}},
            {VidPid::GN374u, {{"widgetMacroKeyGN374u"}, 20, "DialogMacroEmoji"}},
            {VidPid::GN59Y, {withM, 13, "DialogMacro"}},
            {VidPid::T325U, {withM, 18, "DialogMacro"}},
            {VidPid::T325ARGB, {withM, 14, "DialogMacroEmoji"}},
            {VidPid::T325Emoji, {{"widgetT325Emoji"}, 28, "DialogMacroEmoji"}},
            {VidPid::T325EmojiA, {{"widgetT325EmojiA"}, 23, "DialogMacroEmoji"}},
        };
        for (const QString &model : allModels()) {
            // Models without a row of their own get the form as designed and
            // no dialog (W71A, PRX365N, the loader's name).
            const auto row = rows.value(model, {withM, 18, QString()});
            QTest::newRow(qPrintable(model)) << model << std::get<0>(row) << std::get<1>(row) << std::get<2>(row);
        }
        // These guards keep the fallback row and the literal name in the exercised set if the
        // model lists change.
        QVERIFY(allModels().contains("PRX365N"));
        QVERIFY(allModels().contains("Q325/Q325A"));
    }
    void modelTable()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, groups);
        QFETCH(int, connected);
        QFETCH(QString, dialog);
        // Declared Scene, then Registry, then page, so the page is destroyed first and the globals
        // are restored last.
        Scene scene(model);
        Registry registry;
        FormMacro page;

        QCOMPARE(groupsInView(page), groups);
        // The count includes buttons that are hidden but still wired; W71's tbM5 is one of them.
        QCOMPARE(page.connectedButtons().size(), connected);

        // Every picture that a shown widget names is in the resources.
        QStringList missing;
        // Only widgets visible relative to the page are checked. QFile::exists resolves ":/" paths
        // inside the compiled Qt resources.
        for (const QWidget *w : page.findChildren<QWidget *>()) {
            if (!w->isVisibleTo(&page))
                continue;
            for (const QString &url : urls(w->styleSheet())) {
                if (!QFile::exists(url))
                    missing << w->objectName() + ": " + url;
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));

        // The dialog class, as the runner sees it; a model without one
        // opens nothing.
        QString opened = QStringLiteral("none");
        // The runner records the meta-object class name of whatever dialog the page hands it. If
        // the page hands over none, "none" stays.
        FormMacro::setDialogRunner([&](QDialog &d) { opened = QString::fromLatin1(d.metaObject()->className()); });
        // Every row expects at least 13 connected buttons, so first() always has an element.
        page.connectedButtons().first()->click();
        QCOMPARE(opened, dialog.isEmpty() ? QStringLiteral("none") : dialog);
    }

    // The per-model details that the picture and the captions rely on.
    void modelDetails()
    {
        // One registry serves every block. Each block builds its own Scene and page, and both end
        // with the block's closing brace.
        Registry registry;
        {
            Scene scene(VidPid::GN59u);
            FormMacro page;
            // On GN59u, M1 is six pixels narrower than M4.
            QCOMPARE(button(page, "tbM1")->size(), QSize(38, 44));
            QCOMPARE(button(page, "tbM4")->size(), QSize(44, 44));
            QVERIFY(button(page, "tbM8")->isVisibleTo(&page));
            QCOMPARE(button(page, "tbM8")->text(), QStringLiteral("M8"));
            QVERIFY(button(page, "tbM8")->styleSheet().contains("GN59u_M8.png"));
        }
        {
            Scene scene(VidPid::GN59Y);
            FormMacro page;
            QCOMPARE(child(page, "label")->height(), 48);
            // GN59Y shows fewer M buttons, which matches its 13 connected buttons against the
            // usual 18.
            QVERIFY(!button(page, "tbM4")->isVisibleTo(&page));
        }
        {
            Scene scene(VidPid::W71);
            FormMacro page;
            // Hidden, but still wired.
            QVERIFY(!button(page, "tbM5")->isVisibleTo(&page));
            QVERIFY(page.connectedButtons().contains(child<MyToolButton>(page, "tbM5")));
            // The two T325 groups sit at y 290 and 440, both outside the 291-pixel-high page area,
            // which is why groupsInView leaves them out for W71.
            QCOMPARE(child(page, "widgetT325Emoji")->y(), 290);
            QCOMPARE(child(page, "widgetT325EmojiA")->y(), 440);
        }
        {
            Scene scene(VidPid::GN374u);
            FormMacro page;
            // GN374u's group is moved up into the view at (70, 50). Its first button has an opaque
            // colour, while tb_m9 uses a fully transparent one.
            QCOMPARE(child(page, "widgetMacroKeyGN374u")->geometry(), QRect(70, 50, 541, 121));
            QVERIFY(button(page, "tb_m1")->styleSheet().contains("#2B2B32"));
            QVERIFY(button(page, "tb_m9")->styleSheet().contains("#00FFFFFF"));
            QVERIFY(button(page, "tb_m1")->styleSheet().contains("border:none"));
        }
        {
            Scene scene(VidPid::T325EmojiA);
            FormMacro page;
            QCOMPARE(child(page, "widgetT325EmojiA")->geometry(), QRect(70, 50, 551, 160));
            // The caption text of tb_Pu is made transparent, so only its picture shows.
            QVERIFY(button(page, "tb_Pu")->styleSheet().contains("color:transparent"));
        }
    }

    // The form places the buttons where the geometry table (and so the
    // pictures' caps) puts them.
    void formFollowsGeometry()
    {
        using namespace MacroPageGeometry;
        // PRX365N has no model row, so it keeps the designed layout; every button then sits where
        // the geometry table places it.
        Scene scene(QStringLiteral("PRX365N"));
        Registry registry;
        FormMacro page;
        // For each of the n table entries, the button must exist under that object name, be a
        // direct child of the group rather than only a descendant, and match the table's rectangle
        // and UTF-8 caption exactly.
        const auto check = [&](const char *group, const Button *buttons, int n) {
            const QWidget *g = child(page, group);
            QVERIFY(g);
            for (int i = 0; i < n; ++i) {
                const QToolButton *b = button(page, buttons[i].object);
                QVERIFY2(b, buttons[i].object);
                QCOMPARE(b->parentWidget(), g);
                QCOMPARE(b->geometry(), QRect(buttons[i].rect.x, buttons[i].rect.y, buttons[i].rect.width,
                                              buttons[i].rect.height));
                QCOMPARE(b->text(), QString::fromUtf8(buttons[i].caption));
            }
        };
        // Every group is compared against its own table, including the T325 groups that sit below
        // the view for this model.
        check("widgetFormMacroKey", kQToP, count(kQToP));
        check("widgetV35", kV35, count(kV35));
        check("widgetMacroKeyGN374u", kGN374u, count(kGN374u));
        check("widgetT325Emoji", kT325Emoji, count(kT325Emoji));
        check("widgetT325EmojiA", kT325EmojiA, count(kT325EmojiA));
        // The picture label and the letter group follow the table too, so the pictures' caps and
        // the buttons stay aligned.
        QCOMPARE(child(page, "label")->geometry(),
                 QRect(PictureLabel.x, PictureLabel.y, PictureLabel.width, PictureLabel.height));
        QCOMPARE(child(page, "widgetFormMacroKey")->geometry(),
                 QRect(LetterGroup.x, LetterGroup.y, LetterGroup.width, LetterGroup.height));
    }

    // With the landed key tables, every shown connected caption names a
    // macro-capable key: the caption is the key's identity.
    void captionsNameMacroKeys_data()
    {
        // Each row carries only an index into landedTables() and is named after the model.
        QTest::addColumn<int>("table");
        for (int i = 0; i < landedTables().size(); ++i)
            QTest::newRow(qPrintable(landedTables().at(i).model)) << i;
    }
    void captionsNameMacroKeys()
    {
        QFETCH(int, table);
        // A reference into the static table, which lives for the whole run.
        const LandedTable &t = landedTables().at(table);
        Scene scene(t.model);
        Registry registry;
        // One fresh button per key the fill expects. The fill must then add exactly that many keys
        // to the registry's keyboard.
        QList<QToolButton *> buttons;
        for (int i = 0; i < t.keys; ++i)
            buttons << new QToolButton;
        (registry.keyboard.*t.fill)(buttons);
        QCOMPARE(registry.keyboard.keys.size(), t.keys);

        // The page is built after the fill, so the keys exist before any caption is checked.
        FormMacro page;
        int shown = 0;
        for (const MyToolButton *b : page.connectedButtons()) {
            // A button counts only when both it and its group are visible relative to the page; a
            // visible button inside a parked group is skipped.
            if (!b->isVisibleTo(&page) || !b->parentWidget()->isVisibleTo(&page))
                continue;
            ++shown;
            // The caption is the lookup key. A caption with no matching key name, or one that
            // names a non-macro key, fails with the button's object name and text.
            const SingleKey *key = registry.keyboard.keyByName(b->text());
            QVERIFY2(key, qPrintable(b->objectName() + " " + b->text()));
            QVERIFY2(key->isMacroKey, qPrintable(b->text()));
        }
        // Requiring at least ten checked captions keeps the loop from passing when nothing happens
        // to be shown.
        QVERIFY(shown >= 10);
    }

    // ---- The popup ----

    void popupWindow()
    {
        Scene scene(VidPid::W71);
        Registry registry;
        // A key in MODE_NONE is expected to read "Disabled" in the popup's function line.
        registry.add("Q", 1)->mode = Constants::MODE_NONE;
        FormMacro page;
        // The page is shown so that the popup can appear and mapToGlobal gives real screen
        // positions.
        page.show();
        FormMacroPopup *popup = page.popup();
        // The popup is its own top-level window. It is frameless, never takes focus from the page,
        // and closing it does not count toward quitting the application.
        QCOMPARE(popup->size(), QSize(231, 295));
        QVERIFY(popup->isWindow());
        QVERIFY(popup->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(popup->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(!popup->testAttribute(Qt::WA_QuitOnClose));

        QToolButton *q = button(page, "tbQ");
        // Enter and Leave are sent straight to the button rather than produced by a mouse move.
        // The popup's top-left lands 50 pixels left of and 50 pixels below the button's top-left;
        // a button at global (300, 200) puts it at (250, 250).
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(q, &enter);
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->pos(), q->mapToGlobal(QPoint(0, 0)) + QPoint(-50, 50));
        QCOMPARE(child<QLabel>(*popup, "lbFunName")->text(), QStringLiteral("Disabled"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(q, &leave);
        QVERIFY(!popup->isVisible());

        // A click hides it before the dialog runs.
        QCoreApplication::sendEvent(q, &enter);
        // Starts true, so the check also fails if the runner never runs.
        bool shownDuringDialog = true;
        FormMacro::setDialogRunner([&](QDialog &) { shownDuringDialog = popup->isVisible(); });
        q->click();
        QVERIFY(!shownDuringDialog);
    }

    // The pointer enters a macro key while the keyboard is read back: the
    // popup waits until the read has ended, then opens; leaving the key
    // during another read closes it once that one has ended.
    void popupWaitsForTheDevice()
    {
        SimulatedLink link;
        // The simulated keyboard answers to the same product id that g_pid is set to below.
        SimulatedKeyboard *kb = link.plug(std::make_unique<SimulatedKeyboard>(0x0966, "W71"));
        // Delayed replies keep the read-back going across several turns of the event loop, giving
        // the queued lambdas a turn that falls during the read.
        kb->setReplyDelayPolls(2);
        Scene scene(VidPid::W71);
        g_pid = 0x0966;
        // Records each message box as a "title|text" summary with its icon, in place of showing
        // it.
        RecordingResponder prompts;
        MainWindow window;
        // The main window builds its own macro page; the test reaches it through findChild.
        auto *page = window.findChild<FormMacro *>();
        QVERIFY(page);
        window.show();
        QToolButton *q = button(*page, "tbQ");
        FormMacroPopup *popup = page->popup();
        QAction *retrieve = window.findChild<QAction *>("actionRetrieve_Keyboard");

        // The pointer's way in, as the window system gives it during the read.
        bool shownDuringRead = true;
        // A queued call runs only when the event loop next turns. That turn happens inside
        // trigger(), while the read is still pumping events. The Enter therefore arrives mid-read,
        // and the lambda samples the popup's state at that moment.
        QMetaObject::invokeMethod(
            q,
            [&] {
                QEvent enter(QEvent::Enter);
                QCoreApplication::sendEvent(q, &enter);
                shownDuringRead = popup->isVisible();
            },
            Qt::QueuedConnection);
        retrieve->trigger();
        // Starting from true, this passes only if the lambda both ran during the read and found
        // the popup still closed.
        QVERIFY(!shownDuringRead);
        // Polls the event loop until the read has ended and the delayed popup opens.
        QTRY_VERIFY(popup->isVisible());

        bool hiddenDuringRead = true;
        QMetaObject::invokeMethod(
            q,
            [&] {
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(q, &leave);
                hiddenDuringRead = !popup->isVisible();
            },
            Qt::QueuedConnection);
        retrieve->trigger();
        // During the second read the popup stays open even though the pointer has left.
        QVERIFY(!hiddenDuringRead);
        QTRY_VERIFY(!popup->isVisible());
    }

    void popupContent_data()
    {
        QTest::addColumn<int>("mode");
        // The value column is qint64 so that emoji codes above INT32_MAX fit.
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QStringList>("lines");   // shown list, or hidden when null
        QTest::addColumn<QString>("emoji");       // shown emoji text, or hidden when null

        // An empty list means the list is hidden, and a null string means the emoji label is
        // hidden. The row {""} means the list is shown but has no rows.
        const QStringList hidden;
        const QString none;
        QTest::newRow("default") << 0 << 0ll << "EN" << "Default" << hidden << none;
        // The steps are press A, a delay, press Left Shift and release A. The delay gets no row,
        // so three lines remain.
        QTest::newRow("macro with a delay") << 1 << 0ll << "EN" << "Macro" << QStringList{"A", "Left Shift", "A"}
                                            << none;
        QTest::newRow("multimedia 3") << 2 << 3ll << "EN" << "Multimedia" << QStringList{"Volume Up"} << none;
        QTest::newRow("multimedia 3 CN") << 2 << 3ll << "CN" << "多媒体键" << QStringList{"增加音量"} << none;
        // The pickers have six multimedia rows (0 to 5) and 32 shortcut rows (0 to 31). Multimedia
        // 6 and shortcut 255 fall past the end and show the list with no rows.
        QTest::newRow("multimedia 6") << 2 << 6ll << "EN" << "Multimedia" << QStringList{""} << none;
        QTest::newRow("shortcut 31") << 3 << 31ll << "EN" << "Shortcut" << QStringList{"Siri/Cortana*"} << none;
        QTest::newRow("shortcut 0 CN") << 3 << 0ll << "CN" << "快捷键" << QStringList{"静音(腾讯会议)"} << none;
        QTest::newRow("shortcut 255") << 3 << 255ll << "EN" << "Shortcut" << QStringList{""} << none;
        QTest::newRow("disabled CN") << 4 << 0ll << "CN" << "不发码" << hidden << none;
        // 0xD83DDE00 is above 0x7FFFFFFF, so it goes in through setEmojiCode as a quint32 and
        // never passes through qint32.
        QTest::newRow("emoji above INT32_MAX") << 5 << 0xD83DDE00ll << "EN" << "Emoji" << hidden
                                               << QString::fromUtf8("😀");
        // A code within 16 bits comes out as a single UTF-16 unit.
        QTest::newRow("emoji in the basic plane") << 5 << 0x26A1ll << "EN" << "Emoji" << hidden
                                                  << QString::fromUtf8("⚡");
        // What read-back gives for an emoji number the table lacks.
        QTest::newRow("emoji 0") << 5 << 0ll << "EN" << "Emoji"
                                 << QStringList{"Not clear which emoji: it is not in the emoji table.",
                                                "Choose it again."}
                                 << none;
        // The byte a settings file keeps for a number the table lacks.
        QTest::newRow("emoji FF") << 5 << 0xFFll << "EN" << "Emoji"
                                  << QStringList{"Not clear which emoji: it is not in the emoji table.",
                                                 "Choose it again."}
                                  << none;
        // A settings file without the emoji's number gave back a byte that
        // two emoji end in.
        QTest::newRow("emoji unclear") << 5 << 0x1Dll << "EN" << "Emoji"
                                       << QStringList{"Not clear which emoji: the settings file kept only part of it. "
                                                      "It is one of these:",
                                                      QString::fromUtf8("😝  🤝"), "Choose it again."}
                                       << none;
        // A mode number no case knows falls back to the default function line with no list.
        QTest::newRow("unknown mode") << 9 << 0ll << "EN" << "Default" << hidden << none;
    }
    void popupContent()
    {
        QFETCH(int, mode);
        QFETCH(qint64, value);
        QFETCH(QString, language);
        QFETCH(QString, function);
        QFETCH(QStringList, lines);
        QFETCH(QString, emoji);

        QTranslator chinese;
        // The translator is installed only for CN rows. It is removed right after setKeyName,
        // because the popup's texts are fixed by then and later tests must not see Chinese.
        // removeTranslator on one that was never installed only returns false.
        if (language == "CN") {
            QVERIFY(chinese.load(QStringLiteral(":/Tessaline_CN.qm")));
            QCoreApplication::installTranslator(&chinese);
        }
        Scene scene(VidPid::W71, language);
        Registry registry;
        SingleKey *key = registry.add("Q", 1);
        key->mode = quint8(mode);
        // Emoji codes use their own 32-bit setter; every other mode stores its value through
        // setModeValue.
        if (mode == Constants::MODE_EMOJI)
            key->setEmojiCode(quint32(value));
        else
            key->setModeValue(mode, qint32(value));
        key->keyCodes = keySteps({{KeyCode::Press, 0x04}, {KeyCode::Delay, 5}, {KeyCode::Press, 0xE1},
                                  {KeyCode::Release, 0x04}});

        FormMacroPopup popup;
        popup.setKeyName("Q");
        QCoreApplication::removeTranslator(&chinese);

        QCOMPARE(child<QLabel>(popup, "lbKeyName")->text(), QStringLiteral("Q"));
        QCOMPARE(child<QLabel>(popup, "lbFunName")->text(), function);
        auto *list = child<QListWidget>(popup, "lwContent");
        // isHidden reflects an explicit hide, so the check works on a popup that was never shown.
        QCOMPARE(!list->isHidden(), !lines.isEmpty());
        if (!lines.isEmpty()) {
            QCOMPARE(list->geometry(), QRect(10, 77, 211, 211));
            // The {""} marker becomes an empty expectation: the list is visible but has no rows.
            const QStringList expected = lines == QStringList{""} ? QStringList() : lines;
            QCOMPARE(listTexts(list), expected);
        }
        auto *emojiLabel = child<QLabel>(popup, "lbEmoji");
        QCOMPARE(!emojiLabel->isHidden(), !emoji.isNull());
        if (!emoji.isNull()) {
            QCOMPARE(emojiLabel->text(), emoji);
            // The emoji is shown in a fixed 50 by 50 square inside the popup.
            QCOMPARE(emojiLabel->geometry(), QRect(95, 100, 50, 50));
        }
    }

    // Each step's text stands level with its arrow: the style's own
    // rectangles for the row's arrow and for the text as the row aligns it
    // share their vertical centre.
    void popupStepsCentredOnArrows()
    {
        Scene scene(VidPid::W71);
        Registry registry;
        SingleKey *key = registry.add("Q", 1);
        key->mode = Constants::MODE_MACRO;
        // Five steps with one delay give four rows, because delays are left out of the list.
        key->keyCodes = keySteps({{KeyCode::Press, 0x04}, {KeyCode::Delay, 5}, {KeyCode::Press, 0xE1},
                                  {KeyCode::Release, 0xE1}, {KeyCode::Release, 0x04}});
        FormMacroPopup popup;
        popup.setKeyName("Q");
        popup.show();
        auto *list = child<QListWidget>(popup, "lwContent");
        QCOMPARE(list->count(), 4);

        // The delegate fills the options as it does before painting a row.
        struct Delegate : QStyledItemDelegate {
            using QStyledItemDelegate::initStyleOption;
        } delegate;
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            // The option is rebuilt the way a list view prepares one before painting: viewport
            // palette and state, list font, icon size, default alignments, then the row's
            // rectangle.
            QStyleOptionViewItem option;
            option.initFrom(list->viewport());
            option.font = list->font();
            // When the list has no valid icon size, the style's small-icon metric is used for both
            // sides.
            option.decorationSize = list->iconSize().isValid()
                                        ? list->iconSize()
                                        : QSize(list->style()->pixelMetric(QStyle::PM_SmallIconSize),
                                                list->style()->pixelMetric(QStyle::PM_SmallIconSize));
            // As a list view sets them before the item's own alignment.
            option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            option.decorationAlignment = Qt::AlignCenter;
            option.decorationPosition = QStyleOptionViewItem::Left;
            option.rect = list->visualItemRect(item);
            option.widget = list;
            // Fills in the row's text, icon and the item's own alignment over the defaults above.
            // HasDecoration confirms the row carries its arrow icon.
            delegate.initStyleOption(&option, list->model()->index(row, 0));
            QVERIFY(option.features.testFlag(QStyleOptionViewItem::HasDecoration));

            // The arrow's rectangle and the text area both come from the same style, as painting
            // would use them.
            const QRect arrow = list->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, list);
            const QRect textArea = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
            const QFontMetrics metrics(option.font);
            // The text's actual box is its advance and font height, aligned inside the text area.
            // Centres within one pixel pass: arrow 10..25 and text 9..26 both centre on 17.
            const QRect text = QStyle::alignedRect(option.direction, option.displayAlignment,
                                                   QSize(metrics.horizontalAdvance(option.text), metrics.height()),
                                                   textArea);
            // The row must still be left-aligned after the item's alignment was applied.
            QVERIFY2(option.displayAlignment & Qt::AlignLeft, qPrintable(item->text()));
            QVERIFY2(qAbs(text.center().y() - arrow.center().y()) <= 1,
                     qPrintable(QStringLiteral("%1: text %2..%3, arrow %4..%5")
                                    .arg(item->text())
                                    .arg(text.top())
                                    .arg(text.bottom())
                                    .arg(arrow.top())
                                    .arg(arrow.bottom())));
        }
    }

    // A name no key carries shows the name and keeps the function line.
    void popupUnknownName()
    {
        Scene scene(VidPid::W71);
        Registry registry;
        SingleKey *key = registry.add("Q", 1);
        key->mode = Constants::MODE_MULTIMEDIA;
        key->setModeValue(Constants::MODE_MULTIMEDIA, 0);
        FormMacroPopup popup;
        // The first call fills the list with Q's multimedia row. The second call, with a name no
        // key has, must clear and hide that list while keeping the function line from before.
        popup.setKeyName("Q");
        popup.setKeyName("Nope");
        QCOMPARE(child<QLabel>(popup, "lbKeyName")->text(), QStringLiteral("Nope"));
        QCOMPARE(child<QLabel>(popup, "lbFunName")->text(), QStringLiteral("Multimedia"));
        QVERIFY(child(popup, "lwContent")->isHidden());
        QCOMPARE(child<QListWidget>(popup, "lwContent")->count(), 0);
    }

    // ---- The assignment dialogs ----

    void okTable_data()
    {
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("action");
        // box is the expected "title|text" summary, or empty when no message may appear.
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("steps");
        // -1 skips the value check.
        QTest::addColumn<qint64>("value");   // of `mode`; -1 unchecked
        QTest::addColumn<bool>("accepted");

        const QString plain = "DialogMacro";
        const QString title = "Macro Assignment|";
        // A refused OK leaves the key as set up: macro mode with its two steps.
        QTest::newRow("recording") << plain << "recording" << title + "Please stop recording first." << 1 << 2 << -1ll << false;
        QTest::newRow("empty macro") << plain << "empty macro" << title + "Please entry macro key first." << 1 << 2
                                     << -1ll << false;
        // Sixty-four key steps count as 64 bytes, one over the limit, and the OK is refused with
        // an error.
        QTest::newRow("macro too long") << plain << "64 bytes"
                                        << title + "The macro is too long (64 bytes, at most 63)." << 1 << 2 << -1ll << false;
        // 61 key steps plus one delay make 62 steps and 63 bytes, so the delay accounts for two
        // bytes. The macro is accepted with a warning because 62 is more than 32.
        QTest::newRow("macro of 63 bytes") << plain << "63 bytes"
                                           << title + "This macro has 62 steps. The keyboard keeps all of them, but "
                                                      "a settings file keeps only the first 32."
                                           << 1 << 62 << -1ll << true;
        QTest::newRow("macro of 33 steps") << plain << "33 steps"
                                           << title + "This macro has 33 steps. The keyboard keeps all of them, but "
                                                      "a settings file keeps only the first 32."
                                           << 1 << 33 << -1ll << true;
        // Thirty-two steps is the most that passes without any message.
        QTest::newRow("macro of 32 steps") << plain << "32 steps" << "" << 1 << 32 << -1ll << true;
        QTest::newRow("recorded macro") << plain << "record A" << "" << 1 << 2 << -1ll << true;
        // Opening the multimedia page without choosing a row refuses the OK.
        QTest::newRow("no multimedia row") << plain << "multimedia" << title + "Please select a multimedia key first."
                                           << 1 << 2 << -1ll << false;
        QTest::newRow("multimedia 4") << plain << "multimedia 4" << "" << 2 << 2 << 4ll << true;
        QTest::newRow("shortcut 65535") << plain << "shortcut" << title + "Please select a shortcut key first." << 1
                                        << 2 << -1ll << false;
        // The shortcut page only exists in the emoji dialog's row here; row 31 becomes mode 3 with
        // value 31.
        QTest::newRow("shortcut 31") << "DialogMacroEmoji" << "shortcut 31" << "" << 3 << 2 << 31ll << true;
        QTest::newRow("no emoji") << "DialogMacroEmoji" << "emoji" << title + "Please select a emoji first." << 1 << 2
                                  << -1ll << false;
        // Row 0 of the emoji page stores the same code that the popup data shows as 😀.
        QTest::newRow("emoji row 0") << "DialogMacroEmoji" << "emoji 0" << "" << 5 << 2 << 0xD83DDE00ll << true;
        // Choosing Default clears the steps; choosing Disabled keeps them.
        QTest::newRow("default empties the steps") << plain << "default" << "" << 0 << 0 << -1ll << true;
        QTest::newRow("disabled keeps them") << plain << "disabled" << "" << 4 << 2 << -1ll << true;
        // The dialog edits a name no key has; choosing a mode and pressing OK gives an error and
        // changes nothing.
        QTest::newRow("no such key") << plain << "no key" << title + "No key named Nope on this keyboard." << 1 << 2
                                     << -1ll << false;
        // With the unknown name and no mode chosen, OK closes the dialog without a message, and
        // key Q stays as it was.
        QTest::newRow("no mode closes") << plain << "no mode" << "" << 1 << 2 << -1ll << true;
    }
    void okTable()
    {
        QFETCH(QString, dialogClass);
        QFETCH(QString, action);
        QFETCH(QString, box);
        QFETCH(int, mode);
        QFETCH(int, steps);
        QFETCH(qint64, value);
        QFETCH(bool, accepted);

        Scene scene(VidPid::W71);
        Registry registry;
        // Every row starts from the same key: Q in macro mode with two steps.
        SingleKey *key = registry.add("Q", 1);
        key->mode = Constants::MODE_MACRO;
        key->keyCodes = keyRun(2);
        RecordingResponder prompts;

        std::unique_ptr<MacroAssignDialog> dialog;
        if (dialogClass == "DialogMacro")
            dialog = std::make_unique<DialogMacro>();
        else
            dialog = std::make_unique<DialogMacroEmoji>();
        // Two rows hand the dialog a name that no key carries.
        dialog->sendData(action == "no key" || action == "no mode" ? "Nope" : "Q");
        // Counts the dialog's closings; accepted rows expect exactly one.
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        FormMacroMacro *recorder = dialog->macroForm();

        if (action == "recording") {
            // Recording is started and left running when OK is pressed.
            button(*recorder, "tbRecord")->click();
        } else if (action == "empty macro") {
            child<QPushButton>(*recorder, "btnDeleteAll")->click();
        } else if (action == "64 bytes") {
            recorder->setKeyCodeList(keyRun(64));
        } else if (action == "63 bytes") {
            recorder->setKeyCodeList(keyRun(61) + keySteps({{KeyCode::Delay, 5}}));
        } else if (action.endsWith(" steps")) {
            // The leading number of "33 steps" or "32 steps" sets how many steps are loaded.
            recorder->setKeyCodeList(keyRun(action.section(' ', 0, 0).toInt()));
        } else if (action == "record A") {
            button(*recorder, "tbRecord")->click();
            // The event carries Qt::Key_A and the native scan code 38. The recorder must turn the
            // press into HID 0x04 named "A", as the last checks require.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 0, 0);
            QCoreApplication::sendEvent(recorder, &press);
            QCoreApplication::sendEvent(recorder, &release);
            // Stopping the recording leaves two steps, a press and a release.
            button(*recorder, "tbRecord")->click();
        } else if (action.startsWith("multimedia")) {
            button(*dialog, "tbMultimedia")->click();
            if (action == "multimedia 4")
                dialog->multimediaForm()->setSelectedIndex(4);
        } else if (action.startsWith("shortcut")) {
            button(*dialog, "tbShortcut")->click();
            if (action == "shortcut 31")
                dialog->shortcutForm()->setSelectedIndex(31);
        } else if (action.startsWith("emoji")) {
            button(*dialog, "tbEmoji")->click();
            if (action == "emoji 0")
                child<QListWidget>(*dialog->emojiForm(), "listWidget")->setCurrentRow(0);
        } else if (action == "default") {
            button(*dialog, "tbDefault")->click();
        } else if (action == "disabled" || action == "no key") {
            button(*dialog, "tbDisabled")->click();
        }

        // OK is pressed in every row, whatever was done before it.
        child<QPushButton>(*dialog, "btnOK")->click();
        QCOMPARE(prompts.summaries(), box.isEmpty() ? QStringList() : QStringList{box});
        if (!box.isEmpty())
            QCOMPARE(prompts.messages.first().icon, accepted ? QMessageBox::Warning : QMessageBox::Critical);
        QCOMPARE(finished.count(), accepted ? 1 : 0);
        QCOMPARE(int(key->mode), mode);
        QCOMPARE(key->keyCodes.size(), steps);
        if (value >= 0)
            QCOMPARE(mode == Constants::MODE_EMOJI ? qint64(key->emojiCode()) : qint64(key->modeValue(mode)), value);
        if (action == "record A") {
            QCOMPARE(key->keyCodes.at(0).hidCode, 0x04);
            QCOMPARE(key->keyCodes.at(0).name, QStringLiteral("A"));
        }
    }

    // A value chosen on a page survives switching to another mode and back;
    // the preload from the key happens once.
    void pagesKeepTheirState()
    {
        Scene scene(VidPid::W71);
        Registry registry;
        SingleKey *key = registry.add("Q", 1);
        key->mode = Constants::MODE_MACRO;
        key->keyCodes = keyRun(4);
        // A multimedia value is stored while the key is still in macro mode, so the preload has
        // something to show on the multimedia page.
        key->setModeValue(Constants::MODE_MULTIMEDIA, 3);
        DialogMacro dialog;
        dialog.sendData("Q");
        // The dialog opens on the key's own mode with its steps already loaded.
        QCOMPARE(dialog.currentMode(), 1);
        auto *stack = child<QStackedWidget>(dialog, "stwMacro");
        QCOMPARE(stack->currentWidget(), dialog.macroForm());
        QCOMPARE(dialog.macroForm()->keyCodeList().size(), 4);

        button(dialog, "tbMultimedia")->click();
        QCOMPARE(dialog.multimediaForm()->selectedIndex(), 3);
        // The dynamic property is the string "true" or "false"; exactly the chosen mode's button
        // reads "true".
        QCOMPARE(button(dialog, "tbMultimedia")->property("itemSelected").toString(), QStringLiteral("true"));
        QCOMPARE(button(dialog, "tbMacro")->property("itemSelected").toString(), QStringLiteral("false"));
        dialog.multimediaForm()->setSelectedIndex(1);
        // Clears the macro steps while the multimedia page is shown.
        child<QPushButton>(*dialog.macroForm(), "btnDeleteAll")->click();

        button(dialog, "tbMacro")->click();
        // Returning to the macro page does not load the key again, so the cleared steps stay
        // cleared.
        QVERIFY(!dialog.macroForm()->haveData());
        button(dialog, "tbMultimedia")->click();
        // The multimedia page keeps row 1 rather than going back to the key's value 3.
        QCOMPARE(dialog.multimediaForm()->selectedIndex(), 1);

        button(dialog, "tbDisabled")->click();
        // Disabled has no page, so the whole stack is hidden.
        QVERIFY(stack->isHidden());
        QCOMPARE(dialog.currentMode(), 4);
    }

    void cancelWhileRecording()
    {
        Scene scene(VidPid::W71);
        Registry registry;
        registry.add("Q", 1);
        RecordingResponder prompts;
        // Built on the heap so that it can be deleted mid-test and the keyboard grab checked
        // afterwards.
        auto *dialog = new DialogMacroEmoji;
        dialog->sendData("Q");
        QSignalSpy finished(dialog, &QDialog::finished);
        button(*dialog, "tbMacro")->click();
        button(*dialog->macroForm(), "tbRecord")->click();

        // Cancel while recording shows the same message as OK does and leaves the dialog open.
        child<QPushButton>(*dialog, "btnCancel")->click();
        QCOMPARE(prompts.summaries(), QStringList{"Macro Assignment|Please stop recording first."});
        // reject() stands for Escape and must not close the dialog either while recording runs.
        dialog->reject();   // Escape
        QCOMPARE(finished.count(), 0);

        // Leaving the macro page ends the recording, so Cancel now closes the dialog once.
        button(*dialog, "tbShortcut")->click();
        child<QPushButton>(*dialog, "btnCancel")->click();
        QCOMPARE(finished.count(), 1);
        // Cancel leaves the key's mode untouched at its initial value.
        QCOMPARE(int(registry.keyboard.keys.first()->mode), int(Constants::MODE_DEFAULT));
        delete dialog;
        // Recording holds the keyboard grab; destroying the dialog must leave no widget grabbing
        // the keyboard.
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    }

    void openingModes_data()
    {
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<int>("keyMode");
        QTest::addColumn<int>("currentMode");
        // Exactly one mode button may be lit; "lit" names it.
        QTest::addColumn<QString>("lit");    // the one highlighted button, or none
        QTest::addColumn<QString>("page");   // current page of the stack; empty: the stack is hidden

        QTest::newRow("default") << "DialogMacro" << 0 << 0 << "tbDefault" << "";
        // The plain dialog keeps its emoji button hidden, yet an emoji key still lights that
        // button and opens the emoji page.
        QTest::newRow("emoji key in the plain dialog") << "DialogMacro" << 5 << 5 << "tbEmoji" << "FormMacroEmoji";
        QTest::newRow("shortcut") << "DialogMacroEmoji" << 3 << 3 << "tbShortcut" << "FormMacroShortcut";
        // An unknown mode gives currentMode -1 and lights Default. The stack stays visible on the
        // widget named "page".
        QTest::newRow("unknown mode") << "DialogMacro" << 9 << -1 << "tbDefault" << "page";
    }
    void openingModes()
    {
        QFETCH(QString, dialogClass);
        QFETCH(int, keyMode);
        QFETCH(int, currentMode);
        QFETCH(QString, lit);
        QFETCH(QString, page);
        Scene scene(VidPid::W71);
        Registry registry;
        registry.add("Q", 1)->mode = quint8(keyMode);
        std::unique_ptr<MacroAssignDialog> dialog;
        if (dialogClass == "DialogMacro")
            dialog = std::make_unique<DialogMacro>();
        else
            dialog = std::make_unique<DialogMacroEmoji>();
        dialog->sendData("Q");
        QCOMPARE(child<QLabel>(*dialog, "lbKey")->text(), QStringLiteral("Q"));
        QCOMPARE(dialog->currentMode(), currentMode);
        QStringList highlighted;
        for (const char *name : {"tbDefault", "tbMacro", "tbMultimedia", "tbShortcut", "tbDisabled", "tbEmoji"}) {
            if (button(*dialog, name)->property("itemSelected").toString() == "true")
                highlighted << name;
        }
        // Comparing against a one-element list demands exactly one lit button.
        QCOMPARE(highlighted, QStringList{lit});
        auto *stack = child<QStackedWidget>(*dialog, "stwMacro");
        if (page.isEmpty()) {
            QVERIFY(stack->isHidden());
        } else {
            QVERIFY(!stack->isHidden());
            QCOMPARE(stack->currentWidget()->objectName(), page);
        }
        // The emoji button is hidden only in the plain dialog.
        QCOMPARE(button(*dialog, "tbEmoji")->isHidden(), dialogClass == "DialogMacro");
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Macro Editor"));
    }

    // ---- The pickers ----

    void pickerSelection_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("selected");
        QTest::newRow("3") << 3 << 3;
        // Rows past the end (255 and 65535) and -1 all clear the choice.
        QTest::newRow("65535") << 65535 << -1;
        QTest::newRow("255") << 255 << -1;
        QTest::newRow("-1") << -1 << -1;
    }
    void pickerSelection()
    {
        QFETCH(int, row);
        QFETCH(int, selected);
        FormMacroMultimedia multimedia;
        FormMacroShortcut shortcut;
        QCOMPARE(multimedia.selectedIndex(), -1);
        QCOMPARE(shortcut.selectedIndex(), -1);
        // From a row already chosen, as when the dialog preselects it.
        multimedia.setSelectedIndex(2);
        shortcut.setSelectedIndex(2);
        multimedia.setSelectedIndex(row);
        shortcut.setSelectedIndex(row);
        QCOMPARE(multimedia.selectedIndex(), selected);
        QCOMPARE(shortcut.selectedIndex(), selected);
        // Only the multimedia list's current row is checked; it follows the selection, including
        // -1 for no row.
        QCOMPARE(child<QListWidget>(multimedia, "listWidget")->currentRow(), selected);
    }

    void pickerLists_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("multimedia");   // first and last rows
        QTest::addColumn<QStringList>("shortcut");
        QTest::newRow("EN") << "EN" << QStringList{"Play/Pause", "Mute"}
                            << QStringList{"Unmute/Mute(TencentMeeting)", "Siri/Cortana*"};
        QTest::newRow("CN") << "CN" << QStringList{"播放/暂停", "静音®"} << QStringList{"静音(腾讯会议)", "Siri/Cortana*"};
        // Language codes are compared exactly, so lower-case "cn" gets the English rows.
        QTest::newRow("cn is not CN") << "cn" << QStringList{"Play/Pause", "Mute"}
                                      << QStringList{"Unmute/Mute(TencentMeeting)", "Siri/Cortana*"};
    }
    void pickerLists()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, multimedia);
        QFETCH(QStringList, shortcut);
        // No translator is installed here, so the Chinese rows come from curLang read when the
        // pickers are built.
        Scene scene(VidPid::W71, language);
        FormMacroMultimedia m;
        FormMacroShortcut s;
        const QStringList mRows = listTexts(child<QListWidget>(m, "listWidget"));
        const QStringList sRows = listTexts(child<QListWidget>(s, "listWidget"));
        // Six multimedia rows and 32 shortcut rows give valid indices 0 to 5 and 0 to 31.
        QCOMPARE(mRows.size(), 6);
        QCOMPARE(sRows.size(), 32);
        QCOMPARE((QStringList{mRows.first(), mRows.last()}), multimedia);
        QCOMPARE((QStringList{sRows.first(), sRows.last()}), shortcut);
    }

    void shortcutHelp()
    {
        FormMacroShortcut page;
        QWidget *helper = child(page, "widgetHelper");
        QLabel *picture = child<QLabel>(page, "lbHelper");
        // The helper starts hidden.
        QVERIFY(helper->isHidden());
        QCOMPARE(child<QLabel>(page, "lbHint")->text(), QStringLiteral("Please scan below QR code for more details."));

        // Row 24 keeps the helper hidden; row 25 shows it with its own picture.
        page.setSelectedIndex(24);
        QVERIFY(helper->isHidden());
        page.setSelectedIndex(25);
        QVERIFY(!helper->isHidden());
        QCOMPARE(picture->styleSheet(), QStringLiteral("border-image:url(:/images/Search.png)"));
        page.setSelectedIndex(31);
        QCOMPARE(picture->styleSheet(), QStringLiteral("border-image:url(:/images/Siri.png)"));
        // Choosing a row without help hides the helper again but still selects the row.
        page.setSelectedIndex(3);
        QVERIFY(helper->isHidden());
        QCOMPARE(page.selectedIndex(), 3);
        // Every help picture the page can name must exist in the resources.
        for (const char *name : {"Search", "Dictation", "DoNotDisturb", "Calculator", "Calendar", "WebBrowser", "Siri"})
            QVERIFY2(QFile::exists(QStringLiteral(":/images/%1.png").arg(QLatin1String(name))), name);
    }

    // ---- The emoji page ----

    void emojiCells()
    {
        FormMacroEmoji page;
        auto *list = child<QListWidget>(page, "listWidget");
        // One cell per emoji, laid out left to right with wrapping. The horizontal scroll bar is
        // always off, so the cells form a grid.
        QCOMPARE(list->count(), FormMacroEmoji::EmojiCount);
        QVERIFY(list->isWrapping());
        QCOMPARE(list->flow(), QListView::LeftToRight);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Each row's visible content is a QLabel set as the item's widget; the cast gives null for
        // anything else.
        const auto cell = [&](int row) { return qobject_cast<QLabel *>(list->itemWidget(list->item(row))); };
        QVERIFY(cell(0));
        QCOMPARE(cell(0)->text(), QString::fromUtf8("😀"));
        QCOMPARE(cell(88)->text(), QString::fromUtf8("⚡"));
        // The ⚡ cell is a single UTF-16 unit, unlike the two-unit 😀.
        QCOMPARE(cell(88)->text().size(), 1);
        QCOMPARE(cell(89)->text(), QString::fromUtf8("🌹"));
        QCOMPARE(list->item(0)->sizeHint(), QSize(50, 50));
        QVERIFY(cell(0)->font().families().contains("Noto Color Emoji"));
        // A fresh page has no selection: index -1 and code 0.
        QCOMPARE(page.selectIndex(), -1);
        QCOMPARE(page.emojiCode(), 0u);
        QVERIFY(QFile::exists(":/images/quorvex_mac.png"));
    }

    // A click on a cell makes its row current; the second copy of a
    // duplicated emoji gives the first copy's code.
    void emojiClick()
    {
        FormMacroEmoji page;
        page.show();
        // Showing the page and waiting for it to be exposed gives the cell labels real geometry
        // for the mouse click.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *list = child<QListWidget>(page, "listWidget");
        QListWidgetItem *item = list->item(29);
        // Scrolls row 29 into view and lets the layout settle, so its label is visible and can
        // take the click.
        list->scrollToItem(item);
        QCoreApplication::processEvents();
        QWidget *label = list->itemWidget(item);
        QVERIFY(label->isVisible());
        // The click goes to the cell's label, not the list itself; the page must still make that
        // row current.
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        QCOMPARE(page.selectIndex(), 29);
        // Row 29 is the second copy of an emoji, and its code is the one the first copy carries.
        QCOMPARE(page.emojiCode(), 0xD83DDE1Fu);
        QCOMPARE(list->currentRow(), 29);
    }

    // A row chosen with the keyboard gives its own code.
    void emojiByKeyboard()
    {
        FormMacroEmoji page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *list = child<QListWidget>(page, "listWidget");
        list->setCurrentRow(87);
        // With left-to-right flow, Right moves from row 87 to row 88, whose code matches the ⚡
        // cell.
        QTest::keyClick(list, Qt::Key_Right);
        QCOMPARE(page.selectIndex(), 88);
        QCOMPARE(page.emojiCode(), 0x26A1u);
    }

    // ---- The whole road on a W71 main window ----

    void assignDownloadRetrieve()
    {
        SimulatedLink link;
        // The simulated keyboard uses the same product id as g_pid, so the main window talks to
        // it.
        SimulatedKeyboard *kb = link.plug(std::make_unique<SimulatedKeyboard>(0x0966, "W71"));
        Scene scene(VidPid::W71);
        g_pid = 0x0966;
        RecordingResponder prompts;
        MainWindow window;
        // The main window owns its page and its keyboard. No Registry is used here: sg_keyboard is
        // the window's own.
        auto *page = window.findChild<FormMacro *>();
        QVERIFY(page);
        QToolButton *q = button(*page, "tbQ");
        QToolButton *w = button(*page, "tbW");

        // Q: Macro, Record, type a, Stop, OK.
        FormMacro::setDialogRunner([](QDialog &d) {
            // The cast relies on W71 pages handing over a macro-assignment dialog, which the model
            // table confirms.
            auto &dialog = static_cast<MacroAssignDialog &>(d);
            button(dialog, "tbMacro")->click();
            FormMacroMacro *recorder = dialog.macroForm();
            button(*recorder, "tbRecord")->click();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 0, 0);
            QCoreApplication::sendEvent(QWidget::keyboardGrabber(), &press);
            QCoreApplication::sendEvent(QWidget::keyboardGrabber(), &release);
            button(*recorder, "tbRecord")->click();
            child<QPushButton>(dialog, "btnOK")->click();
        });
        q->click();
        // W: Multimedia, the first row, OK.
        FormMacro::setDialogRunner([](QDialog &d) {
            auto &dialog = static_cast<MacroAssignDialog &>(d);
            button(dialog, "tbMultimedia")->click();
            child<QListWidget>(*dialog.multimediaForm(), "listWidget")->setCurrentRow(0);
            child<QPushButton>(dialog, "btnOK")->click();
        });
        w->click();

        // One download sends both assignments and is expected to give a single success message.
        button(window, "tbDownload")->click();
        QCOMPARE(prompts.summaries(), QStringList{"Macro Update|Update Successfully"});
        // The simulated device's first two macro slots must begin with these exact bytes after the
        // download.
        QCOMPARE(kb->state()->macroSlot(1).left(3), QByteArray::fromHex("0404FF"));
        QCOMPARE(kb->state()->macroSlot(2).left(2), QByteArray::fromHex("C3FF"));

        // Wipes the window's keys, so anything the popup shows next can only have come from the
        // read-back.
        for (SingleKey *key : MainWindow::sg_keyboard->keys) {
            key->mode = Constants::MODE_DEFAULT;
            key->keyCodes.clear();
        }
        window.findChild<QAction *>("actionRetrieve_Keyboard")->trigger();

        // No show() is needed for this check: the Enter alone is expected to open the popup with
        // Q's read-back.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(q, &enter);
        FormMacroPopup *popup = page->popup();
        QVERIFY(popup->isVisible());
        QCOMPARE(child<QLabel>(*popup, "lbFunName")->text(), QStringLiteral("Macro"));
        // The recorded press and release come back as two rows named "A", and the first row
        // carries its arrow icon.
        QCOMPARE(listTexts(child<QListWidget>(*popup, "lwContent")), (QStringList{"A", "A"}));
        QCOMPARE(child<QListWidget>(*popup, "lwContent")->item(0)->icon().isNull(), false);
        // Entering W straight from Q, with no Leave, refills the open popup with W's multimedia
        // row 0.
        QCoreApplication::sendEvent(w, &enter);
        QCOMPARE(child<QLabel>(*popup, "lbFunName")->text(), QStringLiteral("Multimedia"));
        QCOMPARE(listTexts(child<QListWidget>(*popup, "lwContent")), QStringList{"Play/Pause"});
    }
};

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMacroPage)
#include "tst_macropage.moc"
