/*
 * Shared by the lighting pages: marking the chosen slot button through a dynamic property, reading
 * effect names for the interface language from the code tables, and clearing or lighting LED
 * frames. The view helpers loop over ViewClasses::all(), so they act on every entry it returns.
 */
#include "lightingpage.h"

#include "model/codetables.h"
#include "state/viewclasses.h"
#include "support/globals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyle>

namespace LightingPage {

void repolish(QWidget *widget)
{
    // Setting the style again makes style-sheet rules that test the dynamic property match its new
    // value.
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
    // An exact, case-sensitive comparison.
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
        // Rows whose key is not a base-10 integer are left out; the others keep the table's row
        // order.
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
    // The table is read again on each call; the first matching number wins.
    for (const Effect &effect : effects(group)) {
        if (effect.number == number)
            return effect.name;
    }
    return QString();
}

void clearView()
{
    for (const ViewClasses::Entry &view : ViewClasses::all()) {
        view.clearCodeMask();
        view.clearFrames(*view.frames);
    }
}

void clearFrames()
{
    for (const ViewClasses::Entry &view : ViewClasses::all())
        view.clearFrames(*view.frames);
}

void lightKey(int index, const QString &styleSheet)
{
    for (const ViewClasses::Entry &view : ViewClasses::all()) {
        // Views without frames are skipped, so lightFrame is never called on an empty frame list.
        if (!view.frames->isEmpty())
            view.lightFrame(*view.frames, index, styleSheet);
    }
}

} // namespace LightingPage
