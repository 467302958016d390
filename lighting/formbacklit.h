// The backlight page: eight backlight slots (S D F G H J K L), each an
// all-key effect, a custom set of per-key effects picked on the keyboard
// picture, or an interactive effect, with colour, brightness and speed.
// The page edits the slot lists of the key registry in place; its class
// statics are shared with the keyboard views, which read them on every key
// click.
//
// A slot's first record is its header (slot letter as label, mode, effect,
// colour, speed, brightness); a custom slot (effect 15) adds one record per
// picked key, labelled with the key button's caption.
#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QRect>
#include <QString>
#include <QWidget>

class LedCode;
class QAbstractButton;
class QComboBox;
class QLabel;
class SingleKey;

namespace Ui {
class FormBacklit;
}

class FormBacklit : public QWidget
{
    Q_OBJECT

public:
    // Needs the key registry (MainWindow::sg_keyboard); its key list may
    // still be empty. Shows slot S, which gets its default header.
    explicit FormBacklit(QWidget *parent = nullptr);
    ~FormBacklit() override;

    // Key selection on the keyboard picture is on (custom effects only).
    static bool &s_enableSelect;
    // The fill that marks a picked key: a whole style sheet such as
    // "background-color:#FF0000".
    static QString &s_backlitColor;

    // Shows the current slot from the registry again (after the lists were
    // replaced, e.g. by opening a settings file); its picked keys light up
    // only while this page is on show.
    void reload();
    // Lights the keys picked for the current slot, when it holds a custom
    // effect, on the keyboard view; the page's widgets stay as they are.
    // The main window calls it when it shows this page.
    void showPickedKeys();

    // The rainbow fill of keys picked with the colour cycle.
    static const QString &rainbowStyle();

signals:
    // Play backlight effect `effectIndex` in `colorStr` on the keyboard
    // picture (true), or stop the running preview (false). Anyone may emit
    // (false, 0, "") to stop a preview.
    void sendEffect(bool action, int effectIndex, QString colorStr);

public slots:
    // A key was picked (true) or dropped (false) on the keyboard picture for
    // the custom effect of the current slot.
    void receivedSingleKey(bool action, SingleKey *key);
    // Re-applies the page's captions from the installed translator; the
    // values the page keeps in captions stay.
    void reTranslateUI();

private slots:
    void on_cmbLedEffect_currentIndexChanged(int index);
    void setBrightness();
    void setSpeeds();
    void setColors();
    void selectKeyButton();
    void selectCustomColor();
    void previewBacklit();
    void downloadData();
    void setCustomEffect();

private:
    void loadAllKeyEffect();
    void loadSingleKeyEffect();
    void loadLedEffectFromIni(QString path, QString group, QComboBox *combo);
    void setComboboxIndexByValue(int value);
    void loadBacklitData(int slot);
    // 2 random colour (interactive effects), 1 swatches and custom colour
    // picker, 0 no colours.
    void changeColorBar(int kind);

    // Resets the current slot to the default header of a mode.
    void resetSlot(bool allKeys);
    // What the page offers for effect `effect` in the checked mode: colour
    // bar, brightness, speed, Preview, custom radios and key selection.
    void applyEffectState(int effect);
    // Shows a loaded header's brightness, speed and colour.
    void showHeader(const LedCode &header);
    // Lights the keys of the per-key records of the current slot; unless
    // `framesOnly`, the colour widgets follow the records too.
    void paintCustomRecords(bool framesOnly = false);
    // Clears the keyboard view and stops its preview.
    void clearView();
    // Gives the scale's words (brightness "OFF", speed "Slow" and "Fast")
    // the width their texts need, about their places under the radios.
    void fitScaleWords();

    QList<LedCode> &currentList();
    // The current slot's header; null while its list is empty.
    LedCode *header();
    LedCode defaultHeader(bool allKeys) const;
    QString swatchCaption(int index) const;

    Ui::FormBacklit *ui;
    // 0-7 brightness radios, 8-10 speed radios (slow, normal, fast),
    // 11-18 colour swatches, 19-26 slot buttons S..L.
    QList<QAbstractButton *> buttons;
    int currentSlot = 0;
    int colorIndex[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int brightnessIndex = 3;
    int speedIndex = 1;
    QMap<int, QString> interactiveEffects;
    int m_colorBarKind = 1;
    // The scale's word labels with their rectangles in the form.
    QList<QPair<QLabel *, QRect>> m_scaleWords;
};
