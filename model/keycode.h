// One step of a key's recorded macro.
#pragma once

#include <QString>
#include <QtGlobal>

class KeyCode
{
public:
    KeyCode() = default;

    static constexpr quint8 Press = 0;
    static constexpr quint8 Delay = 1;
    static constexpr quint8 Release = 2;

    quint8 type = Press;   // 0 key press, 1 delay, 2 key release
    QString name;          // the key's name, or "%1 sec" for a delay
    qint32 hidCode = 0;    // HID usage, or the delay in tenths of a second;
                           // stored and sent as its low 8 bits
};
