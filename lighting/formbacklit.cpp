/*
 * Edits the backlight of the keyboard's slots; each slot is a list of LedCode records in the
 * shared keyboard's backlitLists, where record 0 is the header holding mode kind, effect, colour,
 * speed and brightness, and any later records are single keys picked for the custom effect.
 * Clicking a slot button sets currentSlot and loads that list, creating a default header when it
 * is empty, and showHeader mirrors the header in the radios and swatches. The brightness, speed
 * and colour controls write straight into the header, while receivedSingleKey adds, replaces or
 * removes the per-key records. Preview emits sendEffect, and download writes only the current slot
 * through LedDownload.
 */
#include "formbacklit.h"
#include "ui_formbacklit.h"

#include "lighting/leddownload.h"
#include "lighting/lightingpage.h"
#include "model/codetables.h"
#include "model/helperutils.h"
#include "model/keyboard.h"
#include "state/sharedstate.h"
#include "support/appfonts.h"
#include "support/prompts.h"
#include "support/updateguard.h"

#include <QColor>
#include <QLoggingCategory>
#include <QSignalBlocker>

namespace {
Q_LOGGING_CATEGORY(lcBacklit, "orvane.lighting")

constexpr int FirstBrightness = 0;
// Offsets into `buttons`, in the order the constructor lists them: eight brightness radios at
// 0..7, three speed radios at 8..10, eight swatches at 11..18 and the slot buttons from 19 on.
// Reordering that list shifts every lookup made with these numbers.
constexpr int BrightnessCount = 8;
constexpr int FirstSpeed = 8;
constexpr int SpeedCount = 3;
constexpr int FirstSwatch = 11;
constexpr int SwatchCount = 8;
constexpr int FirstSlot = 19;
// The custom swatch is swatch 7, which is buttons index 18 (tbColorCustom), the one whose caption
// the colour picker rewrites.
constexpr int CustomSwatch = 7;

// Per-key effects of the custom radios.
constexpr quint8 BreathingKey = 1;
// The Dimming radio maps to SteadyKey (3), and Color Cycle maps to 4, in receivedSingleKey.
constexpr quint8 SteadyKey = 3;
constexpr quint8 ColorCycleKey = 4;

// Values of a fresh header from defaultHeader: an all-keys slot starts on effect 1, a single-key
// slot on 7, which is one of the numbers filtered out of the all-keys list.
constexpr quint8 DefaultAllKeysEffect = 1;      // SteadyColor
constexpr quint8 DefaultInteractiveEffect = 7;  // Explosion
constexpr quint8 DefaultBrightness = 3;

// The custom swatch's look while the colour bar is in random mode (kind 2).
const QString RandomColourStyle = QStringLiteral(
    "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 rgba(9, 41, 4, 255), "
    "stop:0.085 rgba(2, 79, 0, 255), stop:0.19 rgba(50, 147, 22, 255), stop:0.275 rgba(236, 191, 49, 255), "
    "stop:0.39 rgba(243, 61, 34, 255), stop:0.555 rgba(135, 81, 60, 255), stop:0.667 rgba(121, 75, 255, 255), "
    "stop:0.825 rgba(164, 255, 244, 255), stop:0.885 rgba(104, 222, 71, 255), stop:1 rgba(93, 128, 0, 255));");

// The look of colour-cycle keys and of s_backlitColor while the Color Cycle radio is checked.
const QString RainbowGradient = QStringLiteral(
    "qradialgradient(spread:repeat, cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 rgba(255, 0, 0, 255), "
    "stop:0.166 rgba(255, 255, 0, 255), stop:0.333 rgba(0, 255, 0, 255), stop:0.5 rgba(0, 255, 255, 255), "
    "stop:0.666 rgba(0, 0, 255, 255), stop:0.833 rgba(255, 0, 255, 255), stop:1 rgba(255, 0, 0, 255))");

// Turns a colour caption into a style sheet, e.g. "#FF0000" gives "background-color:#FF0000".
QString fill(const QString &colour)
{
    return QStringLiteral("background-color:%1").arg(colour);
}

// Parses a swatch caption as a QColor name, e.g. "#00FF00" writes red 0, green 255, blue 0 into
// the record.
void setColour(LedCode &record, const QString &name)
{
    // A caption that names no colour (the custom swatch before a colour was
    // chosen) gives black.
    const QColor colour(name);
    record.red = colour.isValid() ? quint8(colour.red()) : 0;
    record.green = colour.isValid() ? quint8(colour.green()) : 0;
    record.blue = colour.isValid() ? quint8(colour.blue()) : 0;
}

bool isAllKeysPreviewEffect(int e)
{
    return (e >= 1 && e <= 6) || (e >= 10 && e <= 14);
}
} // namespace

// Setup order matters: the UI must exist before `buttons` is built, the connections must be in
// place before slot 0 is loaded, and the label geometries are recorded before the first fit.
FormBacklit::FormBacklit(QWidget *parent) : QWidget(parent), ui(new Ui::FormBacklit)
{
    // The single-key effect list, keyed by effect number; loadSingleKeyEffect puts the number into
    // each combo item's data.
    interactiveEffects.insert(0, tr("NoEffect"));
    interactiveEffects.insert(7, tr("Explosion"));
    interactiveEffects.insert(8, tr("Laser"));
    interactiveEffects.insert(9, tr("Dimming"));

    ui->setupUi(this);

    buttons = {ui->rbOff,       ui->rbOne,          ui->rbTwo,         ui->rbThree,         ui->rbFour,
               ui->rbFive,      ui->rbSix,          ui->rbSeven,       ui->rbSlow,          ui->rbNormal,
               ui->rbFast,      ui->tbColorRed,     ui->tbColorGreen,  ui->tbColorBlue,     ui->tbColorYellow,
               ui->tbColorFuchsia, ui->tbColorAqua, ui->tbColorWhite,  ui->tbColorCustom,   ui->tbS,
               ui->tbD,         ui->tbF,            ui->tbG,           ui->tbH,             ui->tbJ,
               ui->tbK,         ui->tbL};
    for (int i = 0; i < BrightnessCount; ++i)
        connect(buttons.at(FirstBrightness + i), SIGNAL(clicked(bool)), this, SLOT(setBrightness()));
    for (int i = 0; i < SpeedCount; ++i)
        connect(buttons.at(FirstSpeed + i), SIGNAL(clicked(bool)), this, SLOT(setSpeeds()));
    for (int i = 0; i < SwatchCount; ++i)
        connect(buttons.at(FirstSwatch + i), SIGNAL(clicked()), this, SLOT(setColors()));
    // Slot buttons are connected for Keyboard::SlotCount entries from FirstSlot, so `buttons` must
    // hold at least that many after index 19.
    for (int i = 0; i < Keyboard::SlotCount; ++i)
        connect(buttons.at(FirstSlot + i), SIGNAL(clicked()), this, SLOT(selectKeyButton()));
    connect(ui->cmbColorPicker, SIGNAL(clicked()), this, SLOT(selectCustomColor()));
    connect(ui->btnPreview, SIGNAL(clicked()), this, SLOT(previewBacklit()));
    connect(ui->btnDownload, SIGNAL(clicked()), this, SLOT(downloadData()));
    for (QAbstractButton *radio : {static_cast<QAbstractButton *>(ui->rbBreathing),
                                   static_cast<QAbstractButton *>(ui->rbColorCycle),
                                   static_cast<QAbstractButton *>(ui->rbDimming)})
        connect(radio, SIGNAL(clicked(bool)), this, SLOT(setCustomEffect()));
    // Switching the mode wipes the current slot and starts it again with a default header of the
    // chosen mode.
    connect(ui->rbSingleKey, &QAbstractButton::clicked, this, [this] { resetSlot(false); });
    connect(ui->rbAllKeys, &QAbstractButton::clicked, this, [this] { resetSlot(true); });

    // Each label's designer geometry is stored once, so every later fit, including after a
    // language change, starts from the same home rectangle.
    for (QLabel *word : {ui->label_10, ui->label_18, ui->label_20})
        m_scaleWords.append({word, word->geometry()});
    fitScaleWords();

    // The page opens on slot 0 in the all-keys effect list, with the custom key panel hidden.
    loadAllKeyEffect();
    loadBacklitData(0);
    LightingPage::markSlot(buttons.mid(FirstSlot, Keyboard::SlotCount), 0);
    ui->btnPreview->show();
    ui->widgetCustom->hide();
}

FormBacklit::~FormBacklit()
{
    delete ui;
}

// Built on first use and kept for later calls.
const QString &FormBacklit::rainbowStyle()
{
    static const QString style = fill(RainbowGradient);
    return style;
}

// ---- Slot content ----------------------------------------------------------

QList<LedCode> &FormBacklit::currentList()
{
    // A reference into the shared keyboard, so edits through it change the slot's data directly;
    // SharedState::keyboard must be set and currentSlot must be a valid slot index.
    return SharedState::keyboard->backlitLists[std::size_t(currentSlot)];
}

LedCode *FormBacklit::header()
{
    QList<LedCode> &list = currentList();
    // Null for an empty slot; the control handlers then only remember the chosen index and write
    // nothing.
    return list.isEmpty() ? nullptr : &list.first();
}

// The label is the slot button's caption. Example: allKeys true gives modeKind 1 and effect 1,
// false gives modeKind 0 and effect 7; both start red at brightness 3 and speed 0.
LedCode FormBacklit::defaultHeader(bool allKeys) const
{
    LedCode header;
    header.type = LedCode::AllKeys;
    header.modeKind = allKeys ? 1 : 0;
    header.label = buttons.at(FirstSlot + currentSlot)->text();
    header.effect = allKeys ? DefaultAllKeysEffect : DefaultInteractiveEffect;
    header.red = 255;
    header.green = 0;
    header.blue = 0;
    header.speed = 0;
    header.brightness = DefaultBrightness;
    return header;
}

QString FormBacklit::swatchCaption(int index) const
{
    // The index is clamped to 0..7, so an out-of-range colour index reads the custom swatch or the
    // first swatch.
    return buttons.at(FirstSwatch + qBound(0, index, SwatchCount - 1))->text();
}

void FormBacklit::clearView()
{
    LightingPage::clearView();
}

// ---- Effect lists ----------------------------------------------------------

void FormBacklit::loadAllKeyEffect()
{
    loadLedEffectFromIni(CodeTables::LedEffectsTable, LightingPage::effectGroup(LightingPage::EffectGroup::AllKeys),
                         ui->cmbLedEffect);
}

void FormBacklit::loadLedEffectFromIni(QString path, QString group, QComboBox *combo)
{
    // Blocked so that clearing and refilling the combo does not run
    // on_cmbLedEffect_currentIndexChanged, which would rewrite the header's effect and drop the
    // picked keys.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const LightingPage::Effect &effect : LightingPage::effects(path, group)) {
        // The interactive effects have numbers of their own in this range.
        if (effect.number == 7 || effect.number == 8 || effect.number == 9)
            continue;
        combo->addItem(effect.name, effect.number);
    }
}

void FormBacklit::loadSingleKeyEffect()
{
    const QSignalBlocker blocker(ui->cmbLedEffect);
    ui->cmbLedEffect->clear();
    for (auto it = interactiveEffects.cbegin(); it != interactiveEffects.cend(); ++it)
        ui->cmbLedEffect->addItem(it.value(), it.key());
}

void FormBacklit::setComboboxIndexByValue(int value)
{
    // Linear search by item data; when no item carries the value, the selection stays as it was.
    for (int i = 0; i < ui->cmbLedEffect->count(); ++i) {
        if (ui->cmbLedEffect->itemData(i).toInt() == value) {
            // Not blocked: the effect handler runs when the item changes.
            ui->cmbLedEffect->setCurrentIndex(i);
            return;
        }
    }
}

// ---- Showing a slot --------------------------------------------------------

void FormBacklit::loadBacklitData(int slot)
{
    // An empty list gets an all-keys default header. An all-keys header that is not of type
    // AllKeys only loads the effect list, and a single-key header with effect 0 (NoEffect) leaves
    // the controls as they were. Any other header is then shown.
    QList<LedCode> &list = SharedState::keyboard->backlitLists[std::size_t(slot)];
    bool showSettings = true;
    if (list.isEmpty()) {
        colorIndex[currentSlot] = 0;
        list.append(defaultHeader(true));
        ui->rbAllKeys->setChecked(true);
        loadAllKeyEffect();
        setComboboxIndexByValue(DefaultAllKeysEffect);
        applyEffectState(DefaultAllKeysEffect);
    } else {
        const LedCode first = list.first();
        if (first.modeKind == 1) {
            loadAllKeyEffect();
            if (first.type == LedCode::AllKeys) {
                ui->rbAllKeys->setChecked(true);
                setComboboxIndexByValue(first.effect);
                // The selection above runs the effect handler only when the
                // item changes; the page's state follows the header anyway.
                applyEffectState(first.effect);
                if (first.effect == LedCode::CustomEffect)
                    paintCustomRecords();
            }
        } else if (first.modeKind == 0) {
            ui->rbSingleKey->setChecked(true);
            loadSingleKeyEffect();
            setComboboxIndexByValue(first.effect);
            applyEffectState(first.effect);
            showSettings = first.effect != 0;
        }
    }
    if (showSettings && !list.isEmpty())
        showHeader(list.first());
}

// Repaints every record after the header on the key whose button caption equals the record's
// label; records matching no button are skipped. With framesOnly the colour widgets are left
// alone. The loop works on a copy of the list.
void FormBacklit::paintCustomRecords(bool framesOnly)
{
    const QList<LedCode> list = currentList();
    const QList<SingleKey *> &keys = SharedState::keyboard->keys;
    for (int r = 1; r < list.size(); ++r) {
        const LedCode &record = list.at(r);
        int index = -1;
        for (int k = 0; k < keys.size(); ++k) {
            if (keys.at(k)->button && keys.at(k)->button->text() == record.label) {
                index = k;
                break;
            }
        }
        if (index < 0)
            continue;
        if (record.effect == ColorCycleKey) {
            if (!framesOnly) {
                ui->widgetColor->hide();
                ui->widgetBrightness->setEnabled(true);
            }
            LightingPage::lightKey(index, rainbowStyle());
        } else {
            if (!framesOnly)
                changeColorBar(1);
            LightingPage::lightKey(index, fill(HelperUtils::convertRGBtoHex(QColor(record.red, record.green, record.blue))));
        }
    }
}

// Only an all-keys header with the custom effect has picked keys to show; nothing happens when no
// keyboard is loaded.
void FormBacklit::showPickedKeys()
{
    if (!SharedState::keyboard)
        return;
    const QList<LedCode> &list = currentList();
    if (list.isEmpty())
        return;
    const LedCode &header = list.first();
    if (header.modeKind == 1 && header.type == LedCode::AllKeys && header.effect == LedCode::CustomEffect)
        paintCustomRecords(true);
}

// A radio is matched by its numeric caption; `ok` keeps a caption that is not a number from
// matching brightness 0. Swatches only get their border property set, and repolish makes the style
// sheet pick it up.
void FormBacklit::showHeader(const LedCode &header)
{
    // Checking a radio here emits no clicked(): the remembered brightness,
    // speed and swatch of the page stay as they are.
    for (int i = 0; i < BrightnessCount; ++i) {
        QAbstractButton *radio = buttons.at(FirstBrightness + i);
        bool ok = false;
        if (radio->text().toUInt(&ok) == header.brightness && ok) {
            radio->setChecked(true);
            break;
        }
    }
    for (int i = 0; i < SpeedCount; ++i) {
        QAbstractButton *radio = buttons.at(FirstSpeed + i);
        if (radio->text() == QString::number(header.speed)) {
            radio->setChecked(true);
            break;
        }
    }
    for (int i = 0; i < SwatchCount; ++i) {
        QAbstractButton *swatch = buttons.at(FirstSwatch + i);
        const QColor colour(swatch->text());
        const bool same = colour.isValid() && colour.red() == header.red && colour.green() == header.green
                          && colour.blue() == header.blue;
        swatch->setProperty("isBorder", same ? QStringLiteral("true") : QStringLiteral("false"));
        LightingPage::repolish(swatch);
    }
}

void FormBacklit::reload()
{
    // Stops any running preview, then repaints the current slot from its stored list.
    emit sendEffect(false, 0, QString());
    clearView();
    loadBacklitData(currentSlot);
    // The keys of a custom slot show only on this page.
    if (SharedState::selectedMode != 2)
        LightingPage::clearFrames();
}

// indexOf gives -1 for a sender outside `buttons`, so both that case and non-slot buttons are
// ignored.
void FormBacklit::selectKeyButton()
{
    emit sendEffect(false, 0, QString());
    clearView();
    const int index = buttons.indexOf(qobject_cast<QAbstractButton *>(sender()));
    if (index < FirstSlot)
        return;
    currentSlot = index - FirstSlot;
    loadBacklitData(currentSlot);
    LightingPage::markSlot(buttons.mid(FirstSlot, Keyboard::SlotCount), currentSlot);
}

// ---- Modes and effects -----------------------------------------------------

void FormBacklit::resetSlot(bool allKeys)
{
    // Both branches empty the slot and then add a default header, so the loadBacklitData call at
    // the end never takes its empty-list path.
    if (allKeys) {
        ui->btnPreview->show();
        currentList().clear();
        clearView();
        changeColorBar(1);
        colorIndex[currentSlot] = 0;
        loadAllKeyEffect();
    } else {
        ui->btnPreview->hide();
        loadSingleKeyEffect();
        clearView();
        ui->widgetCustom->hide();
        changeColorBar(2);
        currentList().clear();
        colorIndex[currentSlot] = 0;
    }
    currentList().append(defaultHeader(allKeys));
    loadBacklitData(currentSlot);
    emit sendEffect(false, 0, QString());
}

// Shows and enables the controls for effect e in the checked mode. In single-key mode, 7..9 show
// the random colour bar, 0 disables brightness and speed, and other values change nothing. Example
// for all keys: e = 2 enables brightness and speed, shows the custom colour bar and, being in
// 1..6, shows Preview.
void FormBacklit::applyEffectState(int e)
{
    if (ui->rbSingleKey->isChecked()) {
        ui->btnPreview->hide();
        ui->widgetCustom->hide();
        s_enableSelect = false;
        if (e == 7 || e == 8 || e == 9) {
            changeColorBar(2);
            ui->widgetBrightness->setEnabled(true);
            ui->widgetSpeed->setEnabled(true);
        } else if (e == 0) {
            ui->widgetColor->hide();
            ui->widgetBrightness->setEnabled(false);
            ui->widgetSpeed->setEnabled(false);
        }
        return;
    }
    if (!ui->rbAllKeys->isChecked())
        return;

    s_enableSelect = false;
    ui->widgetColor->hide();
    ui->widgetCustom->hide();
    ui->btnPreview->hide();
    if (e == 1) {
        ui->widgetBrightness->setEnabled(true);
        ui->widgetSpeed->setEnabled(false);
        changeColorBar(1);
    } else if (e == 2 || e == 3 || e == 13 || e == 14) {
        ui->widgetBrightness->setEnabled(true);
        ui->widgetSpeed->setEnabled(true);
        changeColorBar(1);
    } else if (e == 4 || e == 5 || e == 6 || e == 10 || e == 11 || e == 12) {
        ui->widgetBrightness->setEnabled(true);
        ui->widgetSpeed->setEnabled(true);
    } else if (e == LedCode::CustomEffect) {
        changeColorBar(1);
        s_enableSelect = true;
        ui->widgetCustom->show();
    } else {
        ui->widgetBrightness->setEnabled(false);
        ui->widgetSpeed->setEnabled(false);
    }
    if (isAllKeysPreviewEffect(e))
        ui->btnPreview->show();
}

// A new effect keeps only the header; choosing the effect it already has, as the reload path does,
// keeps the picked keys.
void FormBacklit::on_cmbLedEffect_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    clearView();
    emit sendEffect(false, 0, QString());
    const int e = ui->cmbLedEffect->currentData().toInt();
    applyEffectState(e);

    QList<LedCode> &list = currentList();
    if (list.isEmpty())
        return;
    if (list.first().effect != e) {
        // Another effect: the keys picked for the custom effect go.
        while (list.size() > 1)
            list.removeLast();
    }
    list.first().effect = quint8(e);
}

// ---- Colour ----------------------------------------------------------------

void FormBacklit::changeColorBar(int kind)
{
    // Kind 2 is the random bar without picker, kind 1 the custom bar with picker, and kind 0 hides
    // it; the kind is kept so that reTranslateUI can restore the caption.
    m_colorBarKind = kind;
    if (kind == 2) {
        ui->widgetColor->show();
        ui->cmbColorPicker->hide();
        ui->lbColor->setText(tr("RandomColor"));
        ui->tbColorCustom->setStyleSheet(RandomColourStyle);
    } else if (kind == 1) {
        ui->widgetColor->show();
        ui->cmbColorPicker->show();
        ui->lbColor->setText(tr("Custom"));
        ui->tbColorCustom->setStyleSheet(QStringLiteral("background-color:#FFFFFF"));
    } else if (kind == 0) {
        ui->widgetColor->hide();
    }
}

// Marks the clicked swatch with a border, unmarks and unchecks the others, stores the chosen index
// for the slot and copies the swatch's colour into the header. In single-key mode the custom
// swatch's caption is set to "#000000", so the header gets black.
void FormBacklit::setColors()
{
    QAbstractButton *chosen = qobject_cast<QAbstractButton *>(sender());
    const int chosenIndex = buttons.indexOf(chosen) - FirstSwatch;
    if (chosenIndex < 0 || chosenIndex >= SwatchCount)
        return;
    for (int i = 0; i < SwatchCount; ++i) {
        QAbstractButton *swatch = buttons.at(FirstSwatch + i);
        if (i == chosenIndex) {
            s_backlitColor = fill(swatch->text());
            swatch->setProperty("isBorder", QStringLiteral("true"));
            LightingPage::repolish(swatch);
            colorIndex[currentSlot] = i;
        } else {
            swatch->setProperty("isBorder", QStringLiteral("false"));
            LightingPage::repolish(swatch);
            swatch->setChecked(false);
        }
    }
    if (chosenIndex == CustomSwatch) {
        if (ui->rbSingleKey->isChecked())
            chosen->setText(QStringLiteral("#000000"));
        else
            chosen->setStyleSheet(QStringLiteral("background:") + ui->cmbColorPicker->currentText());
    }
    if (LedCode *h = header())
        setColour(*h, chosen->text());
}

// click() goes through setColors, so the new colour becomes the chosen swatch and is written into
// the header.
void FormBacklit::selectCustomColor()
{
    const std::optional<QColor> picked = Prompts::getColor(this, QColor(255, 0, 0));
    if (!picked)
        return;   // Cancel keeps the colour the page had
    const QString c = HelperUtils::convertRGBtoHex(*picked);
    ui->tbColorCustom->setStyleSheet(QStringLiteral("background:") + c);
    ui->tbColorCustom->setText(c);
    ui->cmbColorPicker->setItemText(0, c);
    ui->cmbColorPicker->setStyleSheet(QStringLiteral("color:") + c);
    ui->tbColorCustom->click();
}

// ---- Brightness and speed --------------------------------------------------

void FormBacklit::setBrightness()
{
    // The index is kept for later per-key records even when the slot has no header.
    const int index = buttons.indexOf(qobject_cast<QAbstractButton *>(sender())) - FirstBrightness;
    if (index < 0 || index >= BrightnessCount)
        return;
    brightnessIndex = index;
    if (LedCode *h = header())
        h->brightness = quint8(buttons.at(FirstBrightness + index)->text().toUInt());
}

void FormBacklit::setSpeeds()
{
    const int index = buttons.indexOf(qobject_cast<QAbstractButton *>(sender())) - FirstSpeed;
    if (index < 0 || index >= SpeedCount)
        return;
    if (LedCode *h = header())
        h->speed = quint8(buttons.at(FirstSpeed + index)->text().toUInt());
    speedIndex = index;
}

// ---- Custom per-key effects ------------------------------------------------

void FormBacklit::setCustomEffect()
{
    // Sets the colour that picked keys will show; Dimming and Breathing use the slot's chosen
    // swatch, Color Cycle uses the rainbow.
    if (ui->rbDimming->isChecked() || ui->rbBreathing->isChecked()) {
        ui->widgetColor->show();
        s_backlitColor = fill(swatchCaption(colorIndex[currentSlot]));
        s_enableSelect = true;
    } else if (ui->rbColorCycle->isChecked()) {
        ui->widgetColor->hide();
        s_enableSelect = true;
        s_backlitColor = rainbowStyle();
    }
}

// action true adds the key, or replaces its earlier record; false removes it. The search starts at
// record 1 so that the header is never matched or removed. Nothing happens for a null key or an
// empty slot.
void FormBacklit::receivedSingleKey(bool action, SingleKey *key)
{
    QList<LedCode> &list = currentList();
    if (!key || list.isEmpty())
        return;
    // A key is known to the page by its button's caption, which may differ
    // from its name ("WIN" against "Win").
    const QString caption = key->button ? key->button->text() : key->name;
    int existing = -1;
    for (int r = 1; r < list.size(); ++r) {
        if (list.at(r).label == caption) {
            existing = r;
            break;
        }
    }

    if (!action) {
        if (existing > 0)
            list.removeAt(existing);
        return;
    }

    const QString swatch = swatchCaption(colorIndex[currentSlot]);
    LedCode record;
    record.type = LedCode::OneKey;
    record.modeKind = 0;
    record.label = caption;
    record.scanCode = key->scanCode;
    setColour(record, swatch);
    if (ui->rbBreathing->isChecked())
        record.effect = BreathingKey;
    else if (ui->rbDimming->isChecked())
        record.effect = SteadyKey;
    else if (ui->rbColorCycle->isChecked())
        record.effect = ColorCycleKey;
    else
        record.effect = 0;
    // Brightness and speed come from the last radios clicked on the page, not from the header, so
    // they hold the captions of radios 0 and 8 until something is clicked.
    record.brightness = quint8(buttons.at(FirstBrightness + brightnessIndex)->text().toUInt());
    record.speed = quint8(buttons.at(FirstSpeed + speedIndex)->text().toUInt());
    qCDebug(lcBacklit) << "tbcolor:" << swatch;

    // One record per key: a key picked again in another colour takes the
    // new colour in place of the old.
    if (existing > 0)
        list[existing] = record;
    else
        list.append(record);
}

// ---- Preview and download --------------------------------------------------

void FormBacklit::previewBacklit()
{
    // Only an all-keys header is previewed, with the combo's effect and the slot's swatch caption.
    const QList<LedCode> &list = currentList();
    if (list.isEmpty())
        return;
    if (list.first().type == LedCode::AllKeys) {
        ui->btnPreview->show();
        emit sendEffect(true, ui->cmbLedEffect->currentData().toInt(), swatchCaption(colorIndex[currentSlot]));
    } else if (list.first().type == LedCode::OneKey) {
        ui->btnPreview->hide();
    }
}

// The checks run in order: update guard, keyboard connected, slot non-empty. Each failure shows
// its message and writes nothing.
void FormBacklit::downloadData()
{
    if (UpdateGuard::refuse(this))
        return;
    const LedDownload::Texts texts = LedDownload::backlitPageTexts();
    if (!HelperUtils::isJoinKeyboard()) {
        Prompts::critical(this, texts.noKeyboardTitle, texts.noKeyboardText);
        return;
    }
    if (currentList().isEmpty()) {
        Prompts::critical(this, texts.emptyTitle, texts.emptyText);
        return;
    }
    LedDownload(*SharedState::keyboard, this).writeSlot(LedScripts::Scheme::Backlight, currentSlot, texts);
}

// ---- Language --------------------------------------------------------------

void FormBacklit::reTranslateUI()
{
    // The captions that carry values are not translated texts, but they are
    // kept here all the same: the custom swatch's colour and the picker's.
    const QString customCaption = ui->tbColorCustom->text();
    // retranslateUi would reset these captions to the designer texts, so they are saved first and
    // put back afterwards.
    const QString pickerText = ui->cmbColorPicker->itemText(0);
    ui->retranslateUi(this);
    ui->tbColorCustom->setText(customCaption);
    ui->cmbColorPicker->setItemText(0, pickerText);
    ui->lbColor->setText(m_colorBarKind == 2 ? tr("RandomColor") : tr("Custom"));
    fitScaleWords();
}

void FormBacklit::fitScaleWords()
{
    // 16 pixels hold a digit; a word grows both ways into the room between
    // its neighbours.
    for (const auto &[label, home] : qAsConst(m_scaleWords))
        AppFonts::widenAboutCentre(label, home);
}
