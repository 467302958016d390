// The backlight page. Its class statics are shared with the keyboard views,
// which read them on every key click and every preview.
#pragma once

#include <QString>

class FormBacklit
{
public:
    // Key selection on the keyboard picture is on (custom effects only).
    static bool s_enableSelect;
    // The fill that marks a picked key: a style-sheet text such as
    // "background-color:#FF0000".
    static QString s_backlitColor;
};
