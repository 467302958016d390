// The state that the main window, its pages and the keyboard views share,
// in a room below all of them: the key registry, the page on show and what
// the lighting pages tell the views about a pick. The names the rest of the
// code knows stay usable as references to these: MainWindow::sg_keyboard,
// MainWindow::sg_selectedMode, FormBacklit::s_enableSelect and
// s_backlitColor, FormCoding::m_legend and m_defaultScanCode.
#pragma once

#include <QString>

class Keyboard;

namespace SharedState {

// The one key registry of the run (MainWindow::sg_keyboard): created empty
// by the main window's constructor, deleted and nulled by its destructor.
extern Keyboard *keyboard;
// The page on show (MainWindow::sg_selectedMode): 0 until the first page
// switch, then 1 macro, 2 backlight, 3 coding.
extern int selectedMode;

// Key selection on the keyboard picture is on, custom backlight effects
// only (FormBacklit::s_enableSelect).
extern bool backlitSelect;
// The fill that marks a picked key, a whole style sheet such as
// "background-color:#FF0000" (FormBacklit::s_backlitColor).
extern QString backlitColor;

// Caption of the key picked for the next one-key coding step
// (FormCoding::m_legend).
extern QString codingLegend;
// HID usage of that key; -1 while none is picked (FormCoding::m_defaultScanCode).
extern int codingScanCode;

} // namespace SharedState
