// Shared vocabulary: assignment modes of a programmable key, the layout
// languages of the key-name conversion, the limits of coding scripts and the
// two fixed captions of the coding page.
#pragma once

#include <QString>
#include <QtGlobal>

class Constants
{
public:
    Constants() = delete;

    // Assignment modes: the values of SingleKey::mode and the indices into
    // SingleKey::modeValues.
    static constexpr quint8 MODE_DEFAULT = 0;     // the key keeps its own function
    static constexpr quint8 MODE_MACRO = 1;       // plays the recorded steps
    static constexpr quint8 MODE_MULTIMEDIA = 2;  // value: row of the multimedia list
    static constexpr quint8 MODE_SHORTCUT = 3;    // value: row 0..31 of the shortcut list
    static constexpr quint8 MODE_NONE = 4;        // disabled ("Disabled")
    static constexpr quint8 MODE_EMOJI = 5;       // value: the emoji code
    static constexpr quint8 MODE_TOTAL = 6;       // number of modes

    // Layout languages of HidConversion.
    static constexpr quint8 LANG_CN = 0;
    static constexpr quint8 LANG_US = 1;
    static constexpr quint8 LANG_UK = 2;
    static constexpr quint8 LANG_DE = 3;
    static constexpr quint8 LANG_JP = 4;
    static constexpr quint8 LANG_FR = 5;

    // Coding limits. CodeListItemLimit is the most steps one coding script
    // may hold.
    static constexpr qint32 CodeLimit = 128;
    static constexpr qint32 CodeByteLimit = CodeLimit * 6;          // 768
    static constexpr qint32 CodeListItemLimit = CodeLimit * 2 - 1;  // 255

    // Captions of the coding page's wait and all-keys steps.
    static const QString CodingListWait;      // "<Wait>"
    static const QString CodingListAllKeys;   // "<All Keys>"
};
