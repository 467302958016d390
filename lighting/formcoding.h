// The coding page. Its class statics are shared with the keyboard views,
// which write the picked key's caption and usage into them.
#pragma once

#include <QString>

class FormCoding
{
public:
    // Caption of the key picked for the next one-key step.
    static QString m_legend;
    // HID usage of that key; -1 while none is picked.
    static int m_defaultScanCode;
};
