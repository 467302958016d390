// One step of a backlight or coding script.
#pragma once

#include <QDataStream>
#include <QList>
#include <QString>
#include <QtGlobal>

class LedCode
{
public:
    LedCode() = default;
    ~LedCode() = default;

    static constexpr quint8 OneKey = 0;    // an effect on the key scanCode
    static constexpr quint8 AllKeys = 1;   // an all-key effect
    static constexpr quint8 Wait = 2;      // a pause (coding scripts only)

    // Effect number that marks a backlight slot's custom per-key effect.
    static constexpr quint8 CustomEffect = 15;

    quint8 type = OneKey;
    quint8 modeKind = 0;     // first step of a backlight slot: 1 all-key, 0 interactive
    QString label;           // caption of the step on its page (null until assigned)
    quint8 effect = 0;
    quint8 scanCode = 0;     // HID usage of the step's key
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    qint32 waitMs = 0;
    quint8 speed = 0;        // 0 normal, 1 slow, 2 fast
    quint8 brightness = 0;   // level 0..7

    // Two steps are equal when their labels are equal; nothing else counts.
    bool operator==(const LedCode &other) const { return label == other.label; }
    bool operator!=(const LedCode &other) const { return !(*this == other); }
};

// Stream form, in this field order: type, label, effect, scanCode, red,
// green, blue, waitMs (32-bit), speed, brightness, modeKind. A null label
// travels as the count FFFFFFFF, an empty one as 00000000.
QDataStream &operator<<(QDataStream &out, const LedCode &code);
QDataStream &operator>>(QDataStream &in, LedCode &code);

// A list of steps is written by Qt's own QList writer: a 32-bit count, then
// the steps. This reader follows Qt's QList reader (the list is emptied
// first and left empty when a step cannot be read; an earlier failure of the
// stream is kept in its status) but takes the count as a claim, not as room
// to set aside: a damaged count ends the read when the data runs out.
QDataStream &operator>>(QDataStream &in, QList<LedCode> &list);
