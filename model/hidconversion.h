// Key-code conversion: macOS virtual key codes to USB HID usages (keyboard
// page), and HID usages to the display names of the key-name table.
#pragma once

#include <QMap>
#include <QString>
#include <QtGlobal>

class HidConversion
{
public:
    // `lang` is a Constants::LANG_* layout language.
    explicit HidConversion(quint8 lang);

    // The HID usage of a macOS virtual key code, 0 for a code outside the
    // map. On the UK, DE and FR layouts the backslash key (0x31) gives the
    // Non-US # key (0x32).
    int getHIDCode(int virtualKey) const;

    // The display name of a HID usage; empty when the table has no row.
    // The layout language does not affect it.
    QString getKeyName(int usage) const;

    QMap<int, int> m_keyMap;   // virtual key code -> HID usage (103 pairs)
    quint8 m_lang;
};
