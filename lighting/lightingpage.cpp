#include "lightingpage.h"

#include "app/globals.h"
#include "model/codetables.h"
#include "views/formkeyboard96.h"
#include "views/formkeyboardgn374u.h"
#include "views/formkeyboardgn59u.h"
#include "views/formkeyboardgn59y.h"
#include "views/formkeyboardgn71y.h"
#include "views/formkeyboardt71a.h"
#include "views/formt325emoji.h"
#include "views/formt325emojia.h"
#include "views/formt325rgb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyle>

namespace LightingPage {

namespace {

// The frame statics of every interactive view class. Only the class whose
// view exists has frames, so each operation reaches exactly the view on
// screen; a view class joins with one row.
struct ViewClass
{
    const QList<QFrame *> *frames;
    void (*clearCodeMask)();
    void (*clearBacklitColor)();
    void (*changeKeyboardColor)(int, QString);
};

const ViewClass ViewClasses[] = {
    {&FormKeyboard96::m_backlitList, &FormKeyboard96::clearCodeMask, &FormKeyboard96::clearBacklitColor, &FormKeyboard96::changeKeyboardColor},
    {&FormKeyboardGN71Y::m_backlitList, &FormKeyboardGN71Y::clearCodeMask, &FormKeyboardGN71Y::clearBacklitColor, &FormKeyboardGN71Y::changeKeyboardColor},
    {&FormKeyboardGN374u::m_backlitList, &FormKeyboardGN374u::clearCodeMask, &FormKeyboardGN374u::clearBacklitColor, &FormKeyboardGN374u::changeKeyboardColor},
    {&FormKeyboardGN59u::m_backlitList, &FormKeyboardGN59u::clearCodeMask, &FormKeyboardGN59u::clearBacklitColor, &FormKeyboardGN59u::changeKeyboardColor},
    {&FormKeyboardGN59Y::m_backlitList, &FormKeyboardGN59Y::clearCodeMask, &FormKeyboardGN59Y::clearBacklitColor, &FormKeyboardGN59Y::changeKeyboardColor},
    {&FormKeyboardT71A::m_backlitList, &FormKeyboardT71A::clearCodeMask, &FormKeyboardT71A::clearBacklitColor, &FormKeyboardT71A::changeKeyboardColor},
    {&FormT325RGB::m_backlitList, &FormT325RGB::clearCodeMask, &FormT325RGB::clearBacklitColor, &FormT325RGB::changeKeyboardColor},
    {&FormT325EmojiA::m_backlitList, &FormT325EmojiA::clearCodeMask, &FormT325EmojiA::clearBacklitColor, &FormT325EmojiA::changeKeyboardColor},
    {&FormT325Emoji::m_backlitList, &FormT325Emoji::clearCodeMask, &FormT325Emoji::clearBacklitColor, &FormT325Emoji::changeKeyboardColor},
};

} // namespace

void repolish(QWidget *widget)
{
    widget->setStyle(QApplication::style());
}

void markSlot(const QList<QAbstractButton *> &slotButtons, int current)
{
    for (int i = 0; i < slotButtons.size(); ++i) {
        QAbstractButton *button = slotButtons.at(i);
        button->setProperty("backlitSelected", i == current ? QStringLiteral("true") : QStringLiteral("false"));
        repolish(button);
    }
}

QString effectGroup(EffectGroup group)
{
    const bool chinese = curLang == QLatin1String("CN");
    if (group == EffectGroup::AllKeys)
        return chinese ? QStringLiteral("led_all_key_effects_cn") : QStringLiteral("led_all_key_effects_en");
    return chinese ? QStringLiteral("led_individual_key_effects_cn") : QStringLiteral("led_individual_key_effects_en");
}

QVector<Effect> effects(const QString &table, const QString &groupName)
{
    QVector<Effect> out;
    for (const CodeTables::Row &row : CodeTables::group(table, groupName)) {
        bool ok = false;
        const int number = row.key.toInt(&ok, 10);
        if (ok)
            out.append({number, row.value});
    }
    return out;
}

QVector<Effect> effects(EffectGroup group)
{
    return effects(CodeTables::LedEffectsTable, effectGroup(group));
}

QString effectName(EffectGroup group, int number)
{
    for (const Effect &effect : effects(group)) {
        if (effect.number == number)
            return effect.name;
    }
    return QString();
}

void clearView()
{
    for (const ViewClass &view : ViewClasses) {
        view.clearCodeMask();
        view.clearBacklitColor();
    }
}

void clearFrames()
{
    for (const ViewClass &view : ViewClasses)
        view.clearBacklitColor();
}

void lightKey(int index, const QString &styleSheet)
{
    for (const ViewClass &view : ViewClasses) {
        if (!view.frames->isEmpty())
            view.changeKeyboardColor(index, styleSheet);
    }
}

} // namespace LightingPage
