/*
 * Keys start with no choice in any mode and own their view buttons. The registry starts every
 * coding script at one run and finds keys by a linear scan in key order, so on duplicate names,
 * slots or usages the lowest index wins.
 */
#include "keyboard.h"

SingleKey::SingleKey()
{
    modeValues.fill(NoModeValue);
}

SingleKey::~SingleKey()
{
    // QPointer reads null once the widget tree has deleted the button, and deleting null does
    // nothing.
    delete button.data();
}

qint32 SingleKey::modeValue(int m) const
{
    if (m < 0 || m >= Constants::MODE_TOTAL)
        return NoModeValue;
    return modeValues[size_t(m)];
}

void SingleKey::setModeValue(int m, qint32 value)
{
    if (m < 0 || m >= Constants::MODE_TOTAL)
        return;
    modeValues[size_t(m)] = value;
}

quint32 SingleKey::emojiCode() const
{
    return quint32(modeValues[Constants::MODE_EMOJI]);
}

void SingleKey::setEmojiCode(quint32 code)
{
    modeValues[Constants::MODE_EMOJI] = qint32(code);
}

Keyboard::Keyboard()
{
    // Each coding script runs once until its count is changed.
    codingRepeat.fill(1);
}

Keyboard::~Keyboard() = default;

int Keyboard::countMacroKey() const
{
    int count = 0;
    for (const SingleKey *key : keys) {
        if (key->isMacroKey)
            ++count;
    }
    return count;
}

namespace {
template<class Match>
SingleKey *firstKey(const QList<SingleKey *> &keys, Match match)
{
    for (SingleKey *key : keys) {
        if (match(key))
            return key;
    }
    return nullptr;
}
} // namespace

SingleKey *Keyboard::keyByButton(const QToolButton *button) const
{
    // Without this, a null argument would match a key whose guarded button is gone or was never
    // set.
    if (!button)
        return nullptr;
    return firstKey(keys, [button](const SingleKey *k) { return k->button == button; });
}

SingleKey *Keyboard::keyByName(const QString &name) const
{
    return firstKey(keys, [&name](const SingleKey *k) { return k->name == name; });
}

SingleKey *Keyboard::keyByMacroIndex(int macroIndex) const
{
    return firstKey(keys, [macroIndex](const SingleKey *k) { return k->macroIndex == macroIndex; });
}

SingleKey *Keyboard::keyByScanCode(int scanCode) const
{
    return firstKey(keys, [scanCode](const SingleKey *k) { return k->scanCode == scanCode; });
}
