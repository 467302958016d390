/*
 * Builds the macro page for the model named by the global g_mode, driven entirely by static tables
 * in this file. The constructor hides the optional buttons and groups, then calls setUpForModel,
 * which applies the first PageSetup row listing the model. It then calls connectButtons, which
 * wires the buttons of the first matching ConnectedRow to the dialog and popup slots. A click
 * picks the dialog class through dialogKind and runs it through the shared runner, or modally when
 * none is set. Hovering moves the single top-level popup next to the button.
 */
#include "macro/formmacro.h"
#include "ui_formmacro.h"

#include "macro/dialogmacro.h"
#include "macro/formmacropopup.h"
#include "macro/macropagegeometry.h"
#include "model/vidpid.h"
#include "support/globals.h"
#include "support/mytoolbutton.h"

#include <QApplication>
#include <QLoggingCategory>

#include <memory>

namespace {
// The same category name is used in the emoji and picker files, so one logging rule switches all
// of them together.
Q_LOGGING_CATEGORY(lcMacroPage, "orvane.macropage")

// ---- Page set-up per model ----

enum class Visibility { Keep, Show, Hide };
// Which child group of buttons setUpForModel moves to a fixed rectangle and shows; None leaves
// every group as the constructor left it.
enum class PlacedGroup { None, GN374u, T325Emoji, T325EmojiA };

// One page layout shared by the listed models; a field left at its default leaves that part of the
// form as designed. Keep leaves a widget's visibility as it is, unlike Show and Hide.
struct PageSetup
{
    // Compared with g_mode by exact string match; the first row containing the model is used.
    QStringList models;
    Visibility label = Visibility::Keep;
    Visibility letters = Visibility::Keep;
    Visibility v35 = Visibility::Keep;
    QString labelStyle;            // empty: the designed picture
    int labelHeight = 0;           // 0: the designed height
    // Only read when labelStyle is non-empty; true re-applies the application style after the
    // style sheet is set.
    bool repolishLabel = true;
    QStringList labelPictures;     // lbM1.. lbM4
    bool repolishLabelPictures = true;
    QStringList captions;          // tbM1.. in order
    QStringList buttonPictures;    // style sheets of tbM1.. in order
    // tbM5..tbM8 are hidden by the constructor, so they appear only when a row sets this.
    bool showM5ToM8 = false;
    bool hideM4 = false;
    // Sets tbM1..tbM3 to GN59uNarrowWidth, keeping each button's current height.
    bool narrowM1ToM3 = false;
    PlacedGroup placed = PlacedGroup::None;
    // A list longer than one is indexed by the button's position in the group; positions past its
    // end get an empty string, so those buttons keep their style.
    QStringList placedStyles;      // per button of the placed group; one entry: every button
};

// `pattern` with %1 = first .. last.
QStringList numbered(const char *pattern, int first, int last)
{
    // Example: numbered("M%1", 1, 4) gives M1, M2, M3, M4; first greater than last gives an empty
    // list.
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << QString::fromUtf8(pattern).arg(i);
    return out;
}

QStringList repeated(const QString &text, int count)
{
    // A count of zero or less gives an empty list.
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << text;
    return out;
}

// The four captions M1..M4, shared by several rows below.
const QStringList MCaptions = numbered("M%1", 1, 4);
// Fusion draws an opaque bevel under a button without a border of its own.
const QString Transparent = QStringLiteral("background-color:transparent;color:transparent;border:none;");

const QVector<PageSetup> &pageSetups()
{
    // Built once on first use. Order matters: setUpForModel takes the first row whose models
    // contain g_mode.
    static const QVector<PageSetup> rows = [] {
        QVector<PageSetup> r;
        PageSetup s;

        // Resets every field to its default, so nothing carries over from the previous row.
        s = {};
        s.models = QStringList{VidPid::W71, VidPid::GN71Y, VidPid::T71A};
        s.labelStyle = QStringLiteral("border-image: url(:/images/icons/macro_q-p.png);");
        s.v35 = Visibility::Hide;
        r << s;

        s = {};
        s.models = QStringList{VidPid::V35};
        s.v35 = Visibility::Show;
        s.labelStyle = QStringLiteral("border-image: url(:/images/icons/V35_macro_q-p.png);");
        s.labelPictures = numbered("border-image:url(:/images/icons/V35-M%1.png);", 1, 4);
        s.captions = QStringList{"PgUp", "INS", "PgDn", "DEL"};
        r << s;

        s = {};
        s.models = QStringList{VidPid::V71};
        s.v35 = Visibility::Show;
        s.labelStyle = QStringLiteral("border-image: url(:/images/icons/V71_macro_q-p.png);");
        s.labelPictures = numbered("border-image:url(:/images/icons/V71-M%1.png);", 1, 4);
        s.captions = MCaptions;
        r << s;

        s = {};
        s.models = QStringList{VidPid::V325};
        s.v35 = Visibility::Show;
        s.labelStyle = QStringLiteral("border-image:url(:/images/icons/V325_macro_q-p.png);");
        s.labelPictures = numbered("border-image: url(:/images/icons/V325-M%1.png);", 1, 4);
        s.captions = MCaptions;
        r << s;

        s = {};
        s.models = QStringList{VidPid::Q325, QStringLiteral("Q325/Q325A")};
        s.v35 = Visibility::Show;
        s.label = Visibility::Hide;
        s.letters = Visibility::Hide;
        s.labelPictures = numbered("border-image: url(:/images/icons/Q325-M%1.png);", 1, 4);
        s.captions = MCaptions;
        r << s;

        // Not reset: the Q325A row keeps the Q325 row's visibility and captions and changes only
        // the models and the label pictures.
        s.models = QStringList{VidPid::Q325A};
        s.labelPictures = repeated(QStringLiteral("border-image: url(:/images/icons/Q325A-M.png);"), 4);
        r << s;

        s = {};
        s.models = QStringList{VidPid::K71, VidPid::K42};
        s.label = Visibility::Hide;
        s.v35 = Visibility::Hide;
        s.letters = Visibility::Hide;
        r << s;

        s = {};
        s.models = QStringList{VidPid::Q53A};
        s.v35 = Visibility::Show;
        s.label = Visibility::Hide;
        s.letters = Visibility::Hide;
        // Four pictures, one each for lbM1..lbM4, named after the captions below.
        for (const char *k : {"Q", "W", "E", "R"})
            s.labelPictures << QStringLiteral("border-image: url(:/images/icons/Q53A-%1.png);").arg(QLatin1String(k));
        s.captions = QStringList{"Q", "W", "E", "R"};
        r << s;

        s = {};
        s.models = QStringList{VidPid::T325A, VidPid::T325};
        s.labelStyle = QStringLiteral("border-image:url(:/images/icons/T325A_q-p.png)");
        s.v35 = Visibility::Hide;
        r << s;

        s = {};
        s.models = QStringList{VidPid::T35};
        s.labelStyle = QStringLiteral("border-image: url(:/images/icons/T35_macro_QWERTY.png);");
        s.v35 = Visibility::Hide;
        r << s;

        // Not reset: T71 keeps the T35 row's hidden V35 widget and changes only its picture.
        s.models = QStringList{VidPid::T71};
        s.labelStyle = QStringLiteral("border-image: url(:/images/icons/T71_macro_QWERTY.png);");
        r << s;

        s = {};
        s.models = QStringList{VidPid::Q53J};
        s.letters = Visibility::Hide;
        s.label = Visibility::Hide;
        s.v35 = Visibility::Show;
        for (const char *k : {"Q", "W", "E", "R"})
            s.labelPictures << QStringLiteral("border-image:url(:/images/icons/Q53J-%1.png);").arg(QLatin1String(k));
        // The four pictures are set without re-applying the style afterwards.
        s.repolishLabelPictures = false;
        s.captions = QStringList{"Q", "W", "E", "R"};
        r << s;

        s = {};
        s.models = QStringList{VidPid::Q31};
        s.letters = Visibility::Show;
        s.labelStyle = QStringLiteral("border-image: url(:/images/icons/Q31_macro_QWERTY.png);");
        s.v35 = Visibility::Hide;
        r << s;

        s = {};
        s.models = QStringList{VidPid::GN59u};
        s.v35 = Visibility::Show;
        s.labelStyle = QStringLiteral("border-image:url(:/images/icons/GN59u_macro_q-p.png);");
        s.showM5ToM8 = true;
        s.narrowM1ToM3 = true;
        // Eight captions and eight pictures cover tbM1..tbM8, the last four shown by showM5ToM8.
        s.captions = numbered("M%1", 1, 8);
        s.buttonPictures = numbered("border-image:url(:/images/icons/GN59u_M%1.png);", 1, 8);
        r << s;

        s = {};
        s.models = QStringList{VidPid::GN374u};
        s.v35 = Visibility::Hide;
        s.letters = Visibility::Hide;
        s.label = Visibility::Hide;
        s.placed = PlacedGroup::GN374u;
        // tb_m1 .. tb_m20 in order. "#00FFFFFF" is alpha first: transparent.
        s.placedStyles = repeated(QStringLiteral("background-color:transparent;color:#2B2B32;border:none;"), 8)
                         + repeated(QStringLiteral("background-color:transparent;color:#00FFFFFF;border:none;"), 11)
                         + QStringList{QStringLiteral("background-color:transparent;color:#00000000;border:none;")};
        r << s;

        s = {};
        s.models = QStringList{VidPid::GN59Y};
        s.v35 = Visibility::Show;
        s.labelHeight = MacroPageGeometry::GN59YPictureHeight;
        s.labelStyle = QStringLiteral("border-image:url(:/images/icons/GN59y_macro_q-p.png)");
        s.repolishLabel = false;
        // Only tbM1..tbM3 get captions and pictures; tbM4 keeps its designed text and is then
        // hidden.
        s.captions = QStringList{"M1", "M2", "M3"};
        s.hideM4 = true;
        s.buttonPictures = numbered("border-image:url(:/images/icons/GN59y_m%1.png)", 1, 3);
        r << s;

        s = {};
        s.models = QStringList{VidPid::T325U, VidPid::T325ARGB};
        s.v35 = Visibility::Show;
        s.labelStyle = QStringLiteral("border-image:url(:/images/icons/T325A_q-p.png);");
        s.labelPictures = numbered("border-image:url(:/images/icons/T325u-M%1.png);", 1, 4);
        s.captions = MCaptions;
        r << s;

        s = {};
        s.models = QStringList{VidPid::T325Emoji};
        s.v35 = Visibility::Hide;
        s.letters = Visibility::Hide;
        s.label = Visibility::Hide;
        s.placed = PlacedGroup::T325Emoji;
        // A single entry is applied to every button of the group.
        s.placedStyles = QStringList{Transparent};
        r << s;

        // Not reset: the EmojiA row keeps the transparent style and hidden widgets and changes
        // only the models and the group.
        s.models = QStringList{VidPid::T325EmojiA};
        s.placed = PlacedGroup::T325EmojiA;
        r << s;
        return r;
    }();
    return rows;
}

// ---- Connected buttons per model ----

template<int N>
QStringList objectNames(const MacroPageGeometry::Button (&buttons)[N], int first = 0, int last = N - 1)
{
    // first and last are inclusive indices and must lie in 0..N-1; for example, objectNames(kV35,
    // 0, 2) gives the first three names.
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << QString::fromUtf8(buttons[i].object);
    return out;
}

struct ConnectedRow
{
    // The row with an empty model list matches any model, so it must stay last in connectedRows.
    QStringList models;   // empty: every other model
    QStringList buttons;  // object names, in connection order
};

const QVector<ConnectedRow> &connectedRows()
{
    using namespace MacroPageGeometry;
    // First match wins. Rows above the final catch-all replace its button list for their model;
    // GN59Y gets only the first three V35 buttons, matching its three captions.
    static const QVector<ConnectedRow> rows{
        {{VidPid::GN374u}, objectNames(kGN374u)},
        {{VidPid::GN59Y}, objectNames(kQToP) + objectNames(kV35, 0, 2)},
        {{VidPid::T325Emoji}, objectNames(kT325Emoji)},
        {{VidPid::T325EmojiA}, objectNames(kT325EmojiA)},
        {{VidPid::T325ARGB}, objectNames(kQToP) + objectNames(kV35, 0, 3)},
        {{}, objectNames(kQToP) + objectNames(kV35)},
    };
    return rows;
}

// ---- Dialog class per model ----

enum class DialogKind { None, Plain, Emoji };

struct DialogRow
{
    QStringList models;
    DialogKind kind;
};

// A model in no row gets DialogKind::None, and a click on its page opens nothing.
const QVector<DialogRow> &dialogRows()
{
    static const QVector<DialogRow> rows{
        {{VidPid::W71, VidPid::GN71Y, VidPid::GN59Y, VidPid::T71A}, DialogKind::Plain},
        {{VidPid::V35, VidPid::V71, VidPid::V325, VidPid::GN59u, VidPid::GN374u, VidPid::T325ARGB,
          VidPid::T325EmojiA, VidPid::T325Emoji},
         DialogKind::Emoji},
        {{VidPid::Q325, VidPid::Q325A, VidPid::Q53A, VidPid::T325A, VidPid::T325, VidPid::Q31, VidPid::Q53J,
          VidPid::T35, VidPid::T71, QStringLiteral("Q325/Q325A"), VidPid::T325U},
         DialogKind::Plain},
    };
    return rows;
}

DialogKind dialogKind(const QString &model)
{
    // Linear search; the first row listing the model decides.
    for (const DialogRow &row : dialogRows()) {
        if (row.models.contains(model))
            return row.kind;
    }
    return DialogKind::None;
}

FormMacro::DialogRunner &runner()
{
    // One function-local runner shared by every FormMacro, empty until setDialogRunner is called;
    // an empty runner means the dialog runs through exec.
    static FormMacro::DialogRunner r;
    return r;
}

void setVisibility(QWidget *w, Visibility v)
{
    // Keep does nothing, so the widget stays as designed or as the constructor left it.
    if (v == Visibility::Show)
        w->show();
    else if (v == Visibility::Hide)
        w->hide();
}

} // namespace

FormMacro::FormMacro(QWidget *parent) : QWidget(parent), ui(new Ui::FormMacro)
{
    ui->setupUi(this);
    qCDebug(lcMacroPage).noquote() << "formmacro g_mode<<" << g_mode;

    // These are hidden before setUpForModel runs so that only rows asking for them show them
    // again; hiding afterwards would undo showM5ToM8 and the placed group.
    for (QWidget *w : {static_cast<QWidget *>(ui->tbM5), static_cast<QWidget *>(ui->tbM6),
                       static_cast<QWidget *>(ui->tbM7), static_cast<QWidget *>(ui->tbM8),
                       ui->widgetMacroKeyGN374u})
        w->hide();

    setUpForModel();
    connectButtons();

    // The popup has no parent, so it is a top-level window. That is why the destructor deletes it
    // and showMacroPopup places it in global coordinates.
    m_popup = new FormMacroPopup;
    m_popup->hide();
}

FormMacro::~FormMacro()
{
    delete m_popup;
    delete ui;
}

void FormMacro::setDialogRunner(DialogRunner r)
{
    // Affects every page, including ones already built, because openMacroDialog reads runner() on
    // each click.
    runner() = std::move(r);
}

void FormMacro::setUpForModel()
{
    const QVector<PageSetup> &rows = pageSetups();
    const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                  [](const PageSetup &s) { return s.models.contains(g_mode); });
    // An unknown model leaves the whole form exactly as designed.
    if (row == rows.cend())
        return;   // the form as designed
    const PageSetup &s = *row;

    setVisibility(ui->label, s.label);
    setVisibility(ui->widgetFormMacroKey, s.letters);
    setVisibility(ui->widgetV35, s.v35);

    // A height of zero keeps the designed height.
    if (s.labelHeight > 0)
        ui->label->setFixedHeight(s.labelHeight);
    if (!s.labelStyle.isEmpty()) {
        ui->label->setStyleSheet(s.labelStyle);
        if (s.repolishLabel)
            ui->label->setStyle(QApplication::style());
    }

    const QList<QLabel *> labels{ui->lbM1, ui->lbM2, ui->lbM3, ui->lbM4};
    // Bounded by both lists: extra pictures are ignored, and labels without a picture keep their
    // designed one.
    for (int i = 0; i < s.labelPictures.size() && i < labels.size(); ++i) {
        labels.at(i)->setStyleSheet(s.labelPictures.at(i));
        if (s.repolishLabelPictures)
            labels.at(i)->setStyle(QApplication::style());
    }

    // Indices 4..7 are tbM5..tbM8.
    const QList<MyToolButton *> mButtons{ui->tbM1, ui->tbM2, ui->tbM3, ui->tbM4,
                                         ui->tbM5, ui->tbM6, ui->tbM7, ui->tbM8};
    if (s.showM5ToM8) {
        for (int i = 4; i < 8; ++i)
            mButtons.at(i)->show();
    }
    if (s.narrowM1ToM3) {
        for (int i = 0; i < 3; ++i)
            mButtons.at(i)->setFixedSize(MacroPageGeometry::GN59uNarrowWidth, mButtons.at(i)->height());
    }
    // Buttons beyond the captions list keep their designed text; for GN59Y, tbM1..tbM3 are renamed
    // and tbM4 keeps its text before being hidden.
    for (int i = 0; i < s.captions.size() && i < mButtons.size(); ++i)
        mButtons.at(i)->setText(s.captions.at(i));
    if (s.hideM4)
        ui->tbM4->hide();
    for (int i = 0; i < s.buttonPictures.size() && i < mButtons.size(); ++i)
        mButtons.at(i)->setStyleSheet(s.buttonPictures.at(i));

    QWidget *group = nullptr;
    // Read only when a group is chosen below.
    MacroPageGeometry::Rect place{};
    // Each case hides the groups listed before it, so only the chosen group is visible.
    switch (s.placed) {
    case PlacedGroup::None:
        break;
    case PlacedGroup::GN374u:
        group = ui->widgetMacroKeyGN374u;
        place = MacroPageGeometry::GN374uPlaced;
        break;
    case PlacedGroup::T325Emoji:
        ui->widgetMacroKeyGN374u->hide();
        group = ui->widgetT325Emoji;
        place = MacroPageGeometry::T325EmojiPlaced;
        break;
    case PlacedGroup::T325EmojiA:
        ui->widgetMacroKeyGN374u->hide();
        ui->widgetT325Emoji->hide();
        group = ui->widgetT325EmojiA;
        place = MacroPageGeometry::T325EmojiAPlaced;
        break;
    }
    if (group) {
        group->setGeometry(place.x, place.y, place.width, place.height);
        group->show();
        // Only direct children are styled; buttons nested inside another widget of the group are
        // skipped.
        const QList<MyToolButton *> buttons =
            group->findChildren<MyToolButton *>(QString(), Qt::FindDirectChildrenOnly);
        for (MyToolButton *b : buttons) {
            // The group's own order of buttons is the form's order.
            const int index = buttons.indexOf(b);
            // For GN374u, index 0..7 get the dark text colour, 8..18 the transparent one and 19
            // the last entry; T325 groups have a single entry, so every button gets Transparent.
            const QString style = s.placedStyles.size() == 1 ? s.placedStyles.first()
                                                             : s.placedStyles.value(index);
            if (!style.isEmpty())
                b->setStyleSheet(style);
        }
    }
}

void FormMacro::connectButtons()
{
    const QVector<ConnectedRow> &rows = connectedRows();
    // The final row has empty models and matches any model, so with this table find_if always
    // finds a row before the end.
    const auto row = std::find_if(rows.cbegin(), rows.cend(), [](const ConnectedRow &r) {
        return r.models.isEmpty() || r.models.contains(g_mode);
    });
    for (const QString &name : row->buttons) {
        auto *button = findChild<MyToolButton *>(name);
        // A listed name with no MyToolButton of that name on the form is skipped, so m_connected
        // keeps table order minus the missing buttons.
        if (!button)
            continue;
        connect(button, &QToolButton::clicked, this, &FormMacro::openMacroDialog);
        connect(button, &MyToolButton::showPopup, this, &FormMacro::showMacroPopup);
        connect(button, &MyToolButton::hidePopup, this, &FormMacro::hideMacroPopup);
        m_connected << button;
    }
}

void FormMacro::openMacroDialog()
{
    // Only a QToolButton sender is served; a direct call without a sender returns at once.
    auto *button = qobject_cast<QToolButton *>(sender());
    if (!button)
        return;
    // Owns the dialog, which is deleted when this method returns, after the runner or exec has
    // finished.
    std::unique_ptr<QDialog> dialog;
    switch (dialogKind(g_mode)) {
    // Returns before the popup is touched, so a model without a dialog kind keeps its popup.
    case DialogKind::None:
        return;
    case DialogKind::Plain: {
        auto *d = new DialogMacro;
        // The button's caption is the key name the dialog works on; on a V35 page tbM1 sends
        // "PgUp".
        d->sendData(button->text());
        dialog.reset(d);
        break;
    }
    case DialogKind::Emoji: {
        auto *d = new DialogMacroEmoji;
        d->sendData(button->text());
        dialog.reset(d);
        break;
    }
    }
    // The popup would cover the dialog's mode buttons.
    m_popup->hide();
    // An empty std::function tests false, which selects the modal default.
    if (runner())
        runner()(*dialog);
    else
        dialog->exec();
}

void FormMacro::showMacroPopup()
{
    auto *button = qobject_cast<QToolButton *>(sender());
    if (!button)
        return;
    m_popup->setKeyName(button->text());
    // The popup's top-left sits 50 pixels left of and 50 below the button's top-left; a button at
    // global (300, 200) puts the popup at (250, 250).
    m_popup->move(button->mapToGlobal(QPoint(0, 0)) + QPoint(-50, 50));
    m_popup->show();
}

void FormMacro::hideMacroPopup()
{
    m_popup->hide();
}
