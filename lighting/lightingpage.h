// What the backlight and coding pages share: the strip of slot buttons S..L,
// the effect tables of ":/LedEffects.ini" in the interface language, and the
// keyboard view under the pages.
#pragma once

#include <QList>
#include <QString>
#include <QVector>

class QAbstractButton;
class QWidget;

namespace LightingPage {

// Marks `current` among the slot buttons (dynamic property backlitSelected
// "true", the others "false") and re-polishes every one.
void markSlot(const QList<QAbstractButton *> &slotButtons, int current);

// Re-applies the application style to a widget after a dynamic property
// changed.
void repolish(QWidget *widget);

enum class EffectGroup { AllKeys, Individual };

// The group of ":/LedEffects.ini" for the interface language (curLang):
// "CN" selects the Chinese groups, anything else the English ones.
QString effectGroup(EffectGroup group);

struct Effect
{
    int number;
    QString name;
};

// The effects of a group in ascending number.
QVector<Effect> effects(EffectGroup group);
QVector<Effect> effects(const QString &table, const QString &groupName);

// The name of effect `number` in a group; empty when the group has none.
QString effectName(EffectGroup group, int number);

// The keyboard view on screen, whichever interactive view class it is. With
// no view (while the main window is still being built) these do nothing.
// Un-marks every key button and puts out every LED frame.
void clearView();
// Puts out every LED frame only.
void clearFrames();
// Lights the LED frame of key `index` with a whole style sheet.
void lightKey(int index, const QString &styleSheet);

} // namespace LightingPage
