/*
 * Edits the step lists of the eight coding slots held by SharedState::keyboard. The radios pick
 * the step kind, the effect list and colour button describe the step, and Add appends it to both
 * the list widget and the slot's list. Deleting changes the slot's list and then redraws from it.
 * The slot buttons switch currentSlot and redraw, and the repeat field writes straight into
 * codingRepeat. The list widget's rows stay in step order, which lets action_delete map a selected
 * row to a step.
 */
#include "formcoding.h"
#include "ui_formcoding.h"

#include "lighting/leddownload.h"
#include "lighting/lightingpage.h"
#include "model/constants.h"
#include "model/helperutils.h"
#include "model/keyboard.h"
#include "state/sharedstate.h"
#include "support/prompts.h"
#include "support/updateguard.h"

#include <QColor>
#include <QCursor>
#include <QIntValidator>
#include <QLoggingCategory>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace {
Q_LOGGING_CATEGORY(lcCoding, "orvane.lighting")

constexpr int MaxWait = 60000;
// The repeat field's usual length; showCodingList widens it only for a longer stored count.
constexpr int RepeatDigits = 3;

// QIntValidator lets a number with as many digits as its top pass as
// "intermediate" input (99999 against 60000), which the field then keeps.
// Here a number above the top is refused outright.
class WaitValidator : public QIntValidator
{
public:
    using QIntValidator::QIntValidator;

    // Only Intermediate results are rechecked. Empty text fails to parse, so it stays Intermediate
    // and the field can be cleared; "99999" parses above top() 60000 and becomes Invalid.
    State validate(QString &input, int &pos) const override
    {
        const State state = QIntValidator::validate(input, pos);
        if (state != Intermediate)
            return state;
        bool ok = false;
        const qlonglong value = input.toLongLong(&ok);
        return ok && value > top() ? Invalid : state;
    }
};
// The all-key effect that only the backlight page offers.
constexpr int CustomEffect = 15;

// Effects whose steps carry a colour that the list shows.
bool showsColour(quint8 type, int effect)
{
    // Any type other than AllKeys uses the individual-key set; stepText handles waits before
    // calling this.
    if (type == LedCode::AllKeys)
        return effect == 1 || effect == 2 || effect == 3 || effect == 13 || effect == 14;
    return effect == 1 || effect == 2 || effect == 3 || effect == 5 || effect == 6;
}

QString colourText(const LedCode &step)
{
    // Red 255, green 0 and blue 128 give "<255,0,128>".
    return QStringLiteral("<%1,%2,%3>").arg(step.red).arg(step.green).arg(step.blue);
}

QString waitText(const QString &ms)
{
    // Takes text so that on_btnAdd_clicked can pass the field as typed and stepText can pass the
    // stored number; "500" gives the caption followed by " <500 ms>".
    return QStringLiteral("%1 <%2 ms>").arg(Constants::CodingListWait, ms);
}
} // namespace

FormCoding::FormCoding(QWidget *parent) : QWidget(parent), ui(new Ui::FormCoding)
{
    ui->setupUi(this);

    // Slot order S..L: the index of a button here is the slot number that navCodingPage finds by
    // matching the sender.
    QToolButton *const buttons[] = {ui->tbS, ui->tbD, ui->tbF, ui->tbG, ui->tbH, ui->tbJ, ui->tbK, ui->tbL};
    for (int i = 0; i < Keyboard::SlotCount; ++i) {
        slotButtons[i] = buttons[i];
        connect(buttons[i], SIGNAL(clicked()), this, SLOT(navCodingPage()));
    }
    // The page opens in all-key mode on slot 0, matching currentSlot's initial value.
    loadAllKeyEffect();
    LightingPage::markSlot({std::begin(slotButtons), std::end(slotButtons)}, 0);

    ui->leRepeat->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), ui->leRepeat));
    // Waits run from 0 to MaxWait ms; the repeat field above takes digits only, with no upper
    // bound.
    ui->leWait->setValidator(new WaitValidator(0, MaxWait, ui->leWait));

    ui->lwCoding->setContextMenuPolicy(Qt::CustomContextMenu);
    contextMenu = new QMenu(ui->lwCoding);
    // These two entries read the same in both languages.
    connect(contextMenu->addAction(QStringLiteral("Delete")), SIGNAL(triggered()), this, SLOT(action_delete()));
    connect(contextMenu->addAction(QStringLiteral("Delete All")), SIGNAL(triggered()), this, SLOT(action_deleteAll()));

    connect(ui->btnDownload, SIGNAL(clicked()), this, SLOT(downloadData()));
    connect(ui->btnDelete, SIGNAL(clicked(bool)), this, SLOT(action_delete()));
    connect(ui->btnDeleteAll, SIGNAL(clicked(bool)), this, SLOT(action_deleteAll()));
    connect(ui->btnPreview, SIGNAL(clicked(bool)), this, SLOT(previewCoding()));
}

FormCoding::~FormCoding()
{
    delete ui;
}

QList<LedCode> &FormCoding::currentList()
{
    // A reference into the shared registry, so every edit through it changes the slot's data
    // directly.
    return SharedState::keyboard->codingLists[std::size_t(currentSlot)];
}

// ---- Effect lists ----------------------------------------------------------

void FormCoding::loadAllKeyEffect()
{
    // Not silent: the colour rule follows the refilled list.
    ui->cmbEffect->clear();
    for (const LightingPage::Effect &effect : LightingPage::effects(LightingPage::EffectGroup::AllKeys)) {
        // Effect 15 needs keys picked on the keyboard picture, which this page does not offer.
        if (effect.number == CustomEffect)
            continue;
        // The effect number is kept as item data; readers use currentData, so skipping 15 shifts
        // no numbers.
        ui->cmbEffect->addItem(effect.name, effect.number);
    }
}

void FormCoding::loadSingleKeyEffect()
{
    ui->cmbEffect->clear();
    for (const LightingPage::Effect &effect : LightingPage::effects(LightingPage::EffectGroup::Individual))
        ui->cmbEffect->addItem(effect.name, effect.number);
}

QString FormCoding::getEffectByValue(unsigned char type, int value)
{
    // Waits also land in the individual-key group; stepText ignores the name for them.
    return LightingPage::effectName(type == LedCode::AllKeys ? LightingPage::EffectGroup::AllKeys
                                                             : LightingPage::EffectGroup::Individual,
                                    value);
}

// ---- Kind, effect and colour -----------------------------------------------

void FormCoding::on_rbSingleKey_clicked()
{
    // Enabling comes before the refill, so the refill's index change has the last word on the
    // colour button for the new list's first effect.
    ui->cmbColor->setEnabled(true);
    ui->cmbEffect->setEnabled(true);
    loadSingleKeyEffect();
}

void FormCoding::on_rbAllKeys_clicked()
{
    ui->cmbColor->setEnabled(true);
    ui->cmbEffect->setEnabled(true);
    loadAllKeyEffect();
}

void FormCoding::on_rbWait_clicked()
{
    // The effect list keeps its items; on_btnAdd_clicked ignores both widgets for waits.
    ui->cmbColor->setEnabled(false);
    ui->cmbEffect->setEnabled(false);
}

void FormCoding::on_cmbEffect_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    const int effect = ui->cmbEffect->count() > 0 ? ui->cmbEffect->currentData().toInt() : 0;
    // With the wait radio checked neither branch runs, and the colour button stays disabled.
    if (ui->rbSingleKey->isChecked())
        ui->cmbColor->setEnabled(effect != 0 && effect != 4);
    else if (ui->rbAllKeys->isChecked())
        ui->cmbColor->setEnabled(showsColour(LedCode::AllKeys, effect));
}

void FormCoding::on_cmbColor_clicked()
{
    // The dialog always starts from white, not from the colour already chosen.
    const std::optional<QColor> picked = Prompts::getColor(this, QColor(Qt::white));
    if (!picked)
        return;   // Cancel keeps the colour the page had
    // Item 0 holds the colour as hex text, which on_btnAdd_clicked parses back with QColor.
    ui->cmbColor->setItemText(0, HelperUtils::convertRGBtoHex(*picked));
    QPixmap swatch(100, 70);
    swatch.fill(*picked);
    ui->cmbColor->setItemIcon(0, QIcon(swatch));
}

// ---- Steps -----------------------------------------------------------------

QString FormCoding::stepText(const LedCode &step, const QString &effectName) const
{
    if (step.type == LedCode::Wait)
        return waitText(QString::number(step.waitMs));
    const QString effect = QStringLiteral("<%1>").arg(effectName);
    if (showsColour(step.type, step.effect))
        return QStringLiteral("%1 %2 %3").arg(step.label, effect, colourText(step));
    return QStringLiteral("%1 %2").arg(step.label, effect);
}

void FormCoding::on_btnAdd_clicked()
{
    QList<LedCode> &list = currentList();
    // Waits count towards the limit like every other step.
    if (list.size() >= Constants::CodeListItemLimit) {
        Prompts::critical(this, QStringLiteral("LED Coding"), QStringLiteral("Exceed the limit."));
        return;
    }

    LedCode step;
    if (ui->rbSingleKey->isChecked()) {
        // The keyboard views fill m_legend; while it is empty no key has been picked.
        if (m_legend.isEmpty()) {
            Prompts::critical(this, QStringLiteral("LED Coding"), tr("Please select a key first."));
            return;
        }
        step.type = LedCode::OneKey;
        step.label = QStringLiteral("<%1>").arg(m_legend);
        // Only the low byte of the usage is stored: 0x104 becomes 0x04.
        step.scanCode = quint8(m_defaultScanCode & 0xFF);
        qCDebug(lcCoding).nospace() << "type:" << step.type << ", " << step.label << ", " << step.scanCode;
    } else if (ui->rbAllKeys->isChecked()) {
        step.type = LedCode::AllKeys;
        step.label = Constants::CodingListAllKeys;
    } else {
        step.type = LedCode::Wait;
        // Empty text gives 0 ms; waits skip the effect and colour, so they are shown and stored
        // here.
        step.waitMs = ui->leWait->text().toInt();
        ui->lwCoding->addItem(waitText(ui->leWait->text()));
        list.append(step);
        return;
    }

    step.effect = quint8(ui->cmbEffect->currentData().toInt());
    const QString colour = ui->cmbColor->currentText();
    // With effect 0 or text that QColor cannot parse, the colour keeps a default LedCode's values;
    // the colour is read even while the button is disabled.
    if (step.effect != 0 && !colour.isEmpty()) {
        const QColor c(colour);
        if (c.isValid()) {
            step.red = quint8(c.red());
            step.green = quint8(c.green());
            step.blue = quint8(c.blue());
        }
    }
    // The row and the step are appended together, keeping rows aligned with list indices.
    ui->lwCoding->addItem(stepText(step, ui->cmbEffect->currentText()));
    list.append(step);
}

void FormCoding::showCodingList()
{
    ui->lwCoding->clear();
    // Names come from the stored effect number, so a redraw follows the current interface
    // language.
    for (const LedCode &step : qAsConst(currentList()))
        ui->lwCoding->addItem(stepText(step, getEffectByValue(step.type, step.effect)));

    // Showing a count never stores one: a count read from a file may be
    // longer than the field usually takes.
    const QString count = QString::number(SharedState::keyboard->codingRepeat[std::size_t(currentSlot)]);
    const QSignalBlocker blocker(ui->leRepeat);
    // A stored count of 12345 gets length 5; a count of 7 keeps the usual 3.
    ui->leRepeat->setMaxLength(qMax(RepeatDigits, count.size()));
    ui->leRepeat->setText(count);
}

void FormCoding::on_leRepeat_textChanged(QString text)
{
    // Clearing the field stores 0, since toInt of empty text is 0.
    SharedState::keyboard->codingRepeat[std::size_t(currentSlot)] = text.toInt();
}

void FormCoding::navCodingPage()
{
    // A running play belongs to the slot being left, so it is stopped first.
    emit playEffect(-1);
    for (int i = 0; i < Keyboard::SlotCount; ++i) {
        // When the sender is none of the slot buttons, currentSlot stays as it was.
        if (slotButtons[i] == sender())
            currentSlot = i;
    }
    LightingPage::markSlot({std::begin(slotButtons), std::end(slotButtons)}, currentSlot);
    showCodingList();
}

void FormCoding::reload()
{
    emit playEffect(-1);
    showCodingList();
}

void FormCoding::on_lwCoding_customContextMenuRequested(QPoint pos)
{
    Q_UNUSED(pos)
    if (ui->lwCoding->count() > 0)
        contextMenu->popup(QCursor::pos());
}

void FormCoding::action_delete()
{
    const QList<QListWidgetItem *> selected = ui->lwCoding->selectedItems();
    if (selected.isEmpty()) {
        Prompts::critical(this, QStringLiteral("Error"), tr("Select the items that you need to delete first"));
        return;
    }
    // Only the first selected item is removed; the bounds check covers a row with no matching
    // step.
    const int row = ui->lwCoding->row(selected.first());
    QList<LedCode> &list = currentList();
    if (row >= 0 && row < list.size())
        list.removeAt(row);
    // Redrawing from the list rather than taking the item out keeps rows and steps in step.
    showCodingList();
}

void FormCoding::action_deleteAll()
{
    // No confirmation is asked, and the slot's repeat count is kept.
    currentList().clear();
    showCodingList();
}

void FormCoding::previewCoding()
{
    if (currentList().isEmpty()) {
        Prompts::critical(this, QStringLiteral("Preview"), tr("No coding is preview"));
        return;
    }
    emit playEffect(currentSlot);
}

void FormCoding::downloadData()
{
    // Checks run in order: update guard, keyboard present, steps present; writeSlot then checks
    // the script itself and reports success or failure.
    if (UpdateGuard::refuse(this))
        return;
    const LedDownload::Texts texts = LedDownload::codingPageTexts();
    if (!HelperUtils::isJoinKeyboard()) {
        Prompts::critical(this, texts.noKeyboardTitle, texts.noKeyboardText);
        return;
    }
    if (currentList().isEmpty()) {
        Prompts::critical(this, texts.emptyTitle, texts.emptyText);
        return;
    }
    LedDownload(*SharedState::keyboard, this).writeSlot(LedScripts::Scheme::Coding, currentSlot, texts);
}

// ---- Language --------------------------------------------------------------

void FormCoding::reTranslateUI()
{
    // The repeat field and the colour are values, not texts: they stay.
    const QString repeat = ui->leRepeat->text();
    // retranslateUi resets the form's texts, so the repeat count and the colour caption are saved
    // first; the blocker keeps the restore out of codingRepeat.
    const QString colour = ui->cmbColor->itemText(0);
    {
        const QSignalBlocker blocker(ui->leRepeat);
        ui->retranslateUi(this);
        ui->leRepeat->setText(repeat);
    }
    ui->cmbColor->setItemText(0, colour);
}
