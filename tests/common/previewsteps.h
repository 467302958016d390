// Coding steps as the keyboard views' preview tests write them: a one-key
// step, an all-keys step and a wait, each with only the fields a preview reads.
#pragma once

#include "model/ledcode.h"

#include <QColor>

namespace PreviewSteps {

inline LedCode oneKey(quint8 scanCode, quint8 effect, QRgb rgb)
{
    LedCode c;
    c.type = LedCode::OneKey;
    c.scanCode = scanCode;
    c.effect = effect;
    c.red = quint8(qRed(rgb));
    c.green = quint8(qGreen(rgb));
    c.blue = quint8(qBlue(rgb));
    return c;
}

inline LedCode allKeys(quint8 effect, QRgb rgb = 0)
{
    LedCode c = oneKey(0, effect, rgb);
    c.type = LedCode::AllKeys;
    return c;
}

inline LedCode waitStep(int ms)
{
    LedCode c;
    c.type = LedCode::Wait;
    c.waitMs = ms;
    return c;
}

} // namespace PreviewSteps
