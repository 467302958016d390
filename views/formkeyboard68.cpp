/*
 * Builds the 68-key keyboard view in code from the geometry table ViewGeometry::Keys68, with no
 * designer file. setupUi creates the key container, the background label and one tool button per
 * table row, and stores each button in the form member that kButtons names for that row, so table
 * order, member order and key order are the same. retranslateUi then sets each row's caption and
 * tool tip. FormKeyboard68 hands the buttons in key order to the shared key registry and sends
 * every click to showDialogMacro. In mode 3 that records and marks the key for coding; in mode 1
 * it opens the macro dialog.
 */
#include "views/formkeyboard68.h"

#include "macro/dialogmacro.h"
#include "model/keyboard.h"
#include "state/sharedstate.h"
#include "views/geometry/keyboard68geometry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QToolButton>

#include <iterator>

namespace {
Q_LOGGING_CATEGORY(lcKeyboard68, "orvane.views")

using Member = QToolButton *Ui_FormKeyboard68::*;

// The members in key order, row i of ViewGeometry::Keys68.
constexpr Member kButtons[] = {
        &Ui_FormKeyboard68::btnEsc,
        &Ui_FormKeyboard68::btnOne,
        &Ui_FormKeyboard68::btnTwo,
        &Ui_FormKeyboard68::btnThree,
        &Ui_FormKeyboard68::btnFour,
        &Ui_FormKeyboard68::btnFive,
        &Ui_FormKeyboard68::btnSix,
        &Ui_FormKeyboard68::btnSeven,
        &Ui_FormKeyboard68::btnEight,
        &Ui_FormKeyboard68::btnNine,
        &Ui_FormKeyboard68::btnZero,
        &Ui_FormKeyboard68::btnSubtraction,
        &Ui_FormKeyboard68::btnEquality,
        &Ui_FormKeyboard68::btnBackspace,
        &Ui_FormKeyboard68::btnPN,
        &Ui_FormKeyboard68::btnTab,
        &Ui_FormKeyboard68::btnQ,
        &Ui_FormKeyboard68::btnW,
        &Ui_FormKeyboard68::btnE,
        &Ui_FormKeyboard68::btnR,
        &Ui_FormKeyboard68::btnT,
        &Ui_FormKeyboard68::btnY,
        &Ui_FormKeyboard68::btnU,
        &Ui_FormKeyboard68::btnI,
        &Ui_FormKeyboard68::btnO,
        &Ui_FormKeyboard68::btnP,
        &Ui_FormKeyboard68::btnLBracket,
        &Ui_FormKeyboard68::btnRBracket,
        &Ui_FormKeyboard68::btnBackslash,
        &Ui_FormKeyboard68::btnToggle,
        &Ui_FormKeyboard68::btnCapsLock,
        &Ui_FormKeyboard68::btnA,
        &Ui_FormKeyboard68::btnS,
        &Ui_FormKeyboard68::btnD,
        &Ui_FormKeyboard68::btnF,
        &Ui_FormKeyboard68::btnG,
        &Ui_FormKeyboard68::btnH,
        &Ui_FormKeyboard68::btnJ,
        &Ui_FormKeyboard68::btnK,
        &Ui_FormKeyboard68::btnL,
        &Ui_FormKeyboard68::btnSemicolon,
        &Ui_FormKeyboard68::btnQuotes,
        &Ui_FormKeyboard68::btnEnter,
        &Ui_FormKeyboard68::btnPU,
        &Ui_FormKeyboard68::btnLShift,
        &Ui_FormKeyboard68::btnZ,
        &Ui_FormKeyboard68::btnX,
        &Ui_FormKeyboard68::btnC,
        &Ui_FormKeyboard68::btnV,
        &Ui_FormKeyboard68::btnB,
        &Ui_FormKeyboard68::btnN,
        &Ui_FormKeyboard68::btnM,
        &Ui_FormKeyboard68::btnComma,
        &Ui_FormKeyboard68::btnPoint,
        &Ui_FormKeyboard68::btnSlash,
        &Ui_FormKeyboard68::btnRShift,
        &Ui_FormKeyboard68::btnUp,
        &Ui_FormKeyboard68::btnPD,
        &Ui_FormKeyboard68::btnLCtrl,
        &Ui_FormKeyboard68::btnWin,
        &Ui_FormKeyboard68::btnLAlt,
        &Ui_FormKeyboard68::btnSpace,
        &Ui_FormKeyboard68::btnRAlt,
        &Ui_FormKeyboard68::btnFN,
        &Ui_FormKeyboard68::btnRCtrl,
        &Ui_FormKeyboard68::btnLeft,
        &Ui_FormKeyboard68::btnDown,
        &Ui_FormKeyboard68::btnRight,
};
// Each table row needs exactly one member. A key added to Keys68 without an entry here, or the
// reverse, stops the build instead of indexing past kButtons in setupUi and retranslateUi.
static_assert(std::size(kButtons) == std::size(ViewGeometry::Keys68));

void mark(QToolButton *button, bool marked)
{
    // The property is stored as the text "true" or "false", not a bool. Re-setting the application
    // style makes the widget polished again, so style-sheet rules that select on codingSelected
    // pick up the new value; without it the mark would not show.
    button->setProperty("codingSelected", marked ? QStringLiteral("true") : QStringLiteral("false"));
    button->setStyle(QApplication::style());
}
} // namespace

void Ui_FormKeyboard68::setupUi(QWidget *form)
{
    using namespace ViewGeometry;
    // A name the caller already gave the form is kept. Only an unnamed form gets the class name.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("FormKeyboard68"));
    form->resize(Form68Width, Form68Height);
    widgetKeyboard = new QWidget(form);
    widgetKeyboard->setObjectName(QStringLiteral("widgetKeyboard"));
    widgetKeyboard->setGeometry(Container68.x, Container68.y, Container68.width, Container68.height);
    label = new QLabel(widgetKeyboard);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(Label68.x, Label68.y, Label68.width, Label68.height);
    label->setStyleSheet(QStringLiteral("background-image: url(:/images/keyboard.png);"));
    // Buttons are created in table order, and row i is stored through kButtons[i]. The font family
    // is fixed, and the point size comes from the row.
    for (std::size_t i = 0; i < std::size(Keys68); ++i) {
        const Key68 &k = Keys68[i];
        auto *button = new QToolButton(widgetKeyboard);
        button->setObjectName(QLatin1String(k.button));
        button->setGeometry(k.rect.x, k.rect.y, k.rect.width, k.rect.height);
        QFont font;
        font.setFamily(QStringLiteral("Arial"));
        font.setPointSize(k.pointSize);
        font.setStrikeOut(false);
        button->setFont(font);
        button->setAutoFillBackground(false);
        this->*kButtons[i] = button;
    }
    // The background label is raised first and the buttons after it in key order. This keeps every
    // button above the keyboard picture, and a later key above an earlier one where their
    // rectangles overlap.
    label->raise();
    for (Member m : kButtons)
        (this->*m)->raise();
    // Captions are set before the name-based slot hookup. connectSlotsByName only connects slots
    // of the form named after child objects and their signals.
    retranslateUi(form);
    QMetaObject::connectSlotsByName(form);
}

void Ui_FormKeyboard68::retranslateUi(QWidget *form)
{
    const char *context = "FormKeyboard68";
    form->setWindowTitle(QCoreApplication::translate(context, "Form"));
    // Every caption goes through translation under the "FormKeyboard68" context. A row with a null
    // tool tip leaves that button's tool tip as it was.
    for (std::size_t i = 0; i < std::size(ViewGeometry::Keys68); ++i) {
        const ViewGeometry::Key68 &k = ViewGeometry::Keys68[i];
        QToolButton *button = this->*kButtons[i];
        button->setText(QCoreApplication::translate(context, k.caption));
        if (k.toolTip)
            button->setToolTip(QCoreApplication::translate(context, k.toolTip));
    }
}

// The list is in key order, the order the registry receives. It holds valid pointers only after
// setupUi has run.
QList<QToolButton *> Ui_FormKeyboard68::keyButtons() const
{
    QList<QToolButton *> buttons;
    for (Member m : kButtons)
        buttons.append(this->*m);
    return buttons;
}

FormKeyboard68::FormKeyboard68(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboard68)
{
    ui->setupUi(this);
    // Every key button's click reaches showDialogMacro. The registry gets the buttons only if it
    // exists when the view is built; otherwise the view still works but no key is registered, and
    // a warning is logged.
    const QList<QToolButton *> buttons = ui->keyButtons();
    for (QToolButton *button : buttons)
        connect(button, SIGNAL(clicked()), this, SLOT(showDialogMacro()));
    if (SharedState::keyboard)
        SharedState::keyboard->CreatePRX35hKeys(buttons);
    else
        qCWarning(lcKeyboard68) << "FormKeyboard68 built without a key registry";
}

FormKeyboard68::~FormKeyboard68()
{
    delete ui;
}

void FormKeyboard68::showDialogMacro()
{
    // Only modes 1 and 3 react to a click; any other mode returns at once.
    const int mode = SharedState::selectedMode;
    if (mode != 1 && mode != 3)
        return;
    auto *clicked = qobject_cast<QToolButton *>(sender());
    Keyboard *keyboard = SharedState::keyboard;
    if (!clicked || !keyboard)
        return;

    // For coding, the button text becomes the legend. The scan code changes only when the registry
    // knows the button; otherwise the previous scan code stays. The mark is cleared on every
    // registered key's button before the clicked one is marked, so one coding key shows as chosen.
    if (mode == 3) {
        SharedState::codingLegend = clicked->text();
        if (const SingleKey *key = keyboard->keyByButton(clicked))
            SharedState::codingScanCode = key->scanCode;
        for (const SingleKey *key : qAsConst(keyboard->keys)) {
            if (key->button)
                mark(key->button, false);
        }
        mark(clicked, true);
        qCDebug(lcKeyboard68) << "formkeyboard68:" << "execute finished";
        return;
    }

    // The macro page: a modal dialog that is not waited for; it deletes
    // itself once closed.
    auto *dialog = new DialogMacro(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->sendData(clicked->text());
    dialog->setModal(true);
    dialog->show();
}
