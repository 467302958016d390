// Geometry of the GN374u keyboard view (class FormKeyboardGN374u): 102 keys
// in seven rows of 15, 16, 17, 17, 13, 13 and 11 keys. Row membership follows
// the index, not the height: the three-column block on the right (x from 828)
// has rows of its own (y 29-30, 76-77, 123, 169) and ends rows 1 to 4, 6 and
// 7; the tall Enter belongs to row 4. The twenty macro keys are captioned
// with the keypad and navigation legends of their places ("Ins", "Num 7" ...)
// and print their macro names on the picture.
#pragma once

#include "views/geometry/keycaps.h"
#include "views/geometry/viewgeometry.h"

namespace ViewGeometry {

// Keys in index order, which GN374uRowStarts cuts into rows: indices 0-14 are row 1, 15-30 row 2,
// 31-47 row 3, 48-64 row 4, 65-77 row 5, 78-90 row 6 and 91-101 row 7. A key is told apart by its
// button and frame names, not its caption: btnDel_2 and btnDel both read "Del". A macro key's
// picture legend numbers it by place, not index, so index 12 (btnNum7) prints M18 and index 24
// (btnDel_2) prints M5. btnSpace has an empty legend.
inline constexpr KeyRow GN374uKeys[] = {
    // button, frame, button rect, frame rect, caption, picture legend, point size
    {"btnF1", "fr1_1", {207, 29, 33, 35}, {208, 34, 31, 31}, "F1", "F1", 7},
    {"btnF2", "fr1_2", {252, 29, 33, 35}, {255, 33, 31, 31}, "F2", "F2", 7},
    {"btnF3", "fr1_3", {299, 30, 33, 35}, {302, 33, 31, 31}, "F3", "F3", 7},
    {"btnF4", "fr1_4", {344, 29, 33, 35}, {347, 33, 31, 31}, "F4", "F4", 7},
    {"btnF5", "fr1_5", {414, 29, 33, 35}, {416, 33, 31, 31}, "F5", "F5", 7},
    {"btnF6", "fr1_6", {461, 29, 33, 35}, {463, 33, 31, 31}, "F6", "F6", 7},
    {"btnPrtsc", "fr1_7", {506, 29, 33, 35}, {509, 33, 31, 31}, "Prtsc", "PrtSc", 7},
    {"btnPgUp", "fr1_8", {553, 29, 33, 35}, {555, 33, 31, 31}, "PgUp", "PgUp", 7},
    {"btnIns", "fr1_9", {621, 29, 33, 35}, {625, 33, 31, 31}, "Ins", "M1", 7},
    {"btnHome", "fr1_10", {668, 29, 33, 35}, {670, 33, 31, 31}, "Home", "M2", 7},
    {"btnNumMul", "fr1_11", {714, 30, 33, 35}, {716, 33, 31, 31}, "Num *", "M3", 7},
    {"btnNumPlus", "fr1_12", {759, 29, 34, 35}, {761, 33, 31, 31}, "Num +", "M4", 7},
    {"btnNum7", "fr1_13", {829, 30, 34, 35}, {830, 33, 31, 31}, "Num 7", "M18", 7},
    {"btnNum8", "fr1_14", {875, 30, 34, 35}, {876, 33, 31, 31}, "Num 8", "M19", 7},
    {"btnNum9", "fr1_15", {920, 30, 34, 35}, {922, 33, 31, 31}, "Num 9", "M20", 7},
    {"btnEsc", "fr2_1", {111, 76, 41, 35}, {116, 79, 31, 31}, "Esc", "Esc", 7},
    {"btnF7", "fr2_2", {206, 76, 33, 35}, {208, 79, 31, 31}, "F7", "F7", 7},
    {"btnF8", "fr2_3", {252, 76, 33, 35}, {255, 79, 31, 31}, "F8", "F8", 7},
    {"btnF9", "fr2_4", {299, 76, 33, 35}, {301, 79, 31, 31}, "F9", "F9", 7},
    {"btnF10", "fr2_5", {344, 76, 33, 35}, {347, 79, 31, 31}, "F10", "F10", 7},
    {"btnF11", "fr2_6", {414, 76, 33, 35}, {417, 79, 31, 31}, "F11", "F11", 7},
    {"btnF12", "fr2_7", {461, 76, 33, 35}, {463, 79, 31, 31}, "F12", "F12", 7},
    {"btnNum", "fr2_8", {507, 76, 33, 35}, {509, 79, 31, 31}, "Num", "Num", 7},
    {"btnPgDn", "fr2_9", {553, 76, 33, 35}, {555, 79, 31, 31}, "PgDn", "PgDn", 7},
    {"btnDel_2", "fr2_10", {622, 76, 33, 35}, {625, 79, 31, 31}, "Del", "M5", 7},
    {"btnEnd", "fr2_11", {669, 77, 33, 35}, {671, 79, 31, 31}, "End", "M6", 7},
    {"btnNumSlant", "fr2_12", {714, 77, 33, 35}, {716, 79, 31, 31}, "Num /", "M7", 7},
    {"btnNumSub", "fr2_13", {761, 76, 33, 35}, {762, 79, 31, 31}, "Num -", "M8", 7},
    {"btnNum4", "fr2_14", {828, 76, 34, 35}, {830, 79, 31, 31}, "Num 4", "M15", 7},
    {"btnNum5", "fr2_15", {875, 77, 34, 35}, {876, 79, 31, 31}, "Num 5", "M16", 7},
    {"btnNum6", "fr2_16", {921, 77, 34, 35}, {922, 79, 31, 31}, "Num 6", "M17", 7},
    {"btnGrave", "fr3_1", {116, 137, 33, 35}, {117, 139, 31, 31}, "`", "`", 7},
    {"btnOne", "fr3_2", {162, 137, 33, 35}, {163, 139, 31, 31}, "1", "1", 7},
    {"btnTwo", "fr3_3", {208, 137, 33, 35}, {210, 139, 31, 31}, "2", "2", 7},
    {"btnThree", "fr3_4", {254, 137, 33, 35}, {256, 139, 31, 31}, "3", "3", 7},
    {"btnFour", "fr3_5", {300, 137, 33, 35}, {302, 139, 31, 31}, "4", "4", 7},
    {"btnFive", "fr3_6", {346, 137, 33, 35}, {347, 139, 31, 31}, "5", "5", 7},
    {"btnSix", "fr3_7", {393, 137, 33, 35}, {394, 139, 31, 31}, "6", "6", 7},
    {"btnSeven", "fr3_8", {438, 137, 34, 35}, {440, 139, 31, 31}, "7", "7", 7},
    {"btnEight", "fr3_9", {484, 137, 34, 35}, {486, 139, 31, 31}, "8", "8", 7},
    {"btnNine", "fr3_10", {531, 137, 33, 35}, {531, 139, 31, 31}, "9", "9", 7},
    {"btnZero", "fr3_11", {577, 137, 33, 35}, {578, 140, 31, 31}, "0", "0", 7},
    {"btnSubstraction", "fr3_12", {623, 137, 33, 35}, {624, 139, 31, 31}, "-", "-", 7},
    {"btnEquality", "fr3_13", {669, 137, 33, 35}, {670, 140, 31, 31}, "=", "=", 7},
    {"btnBackspace", "fr3_14", {713, 137, 85, 35}, {715, 140, 81, 31}, "Backspace", "Back", 7},
    {"btnNum1", "fr3_15", {829, 123, 34, 35}, {830, 125, 31, 31}, "Num 1", "M12", 7},
    {"btnNum2", "fr3_16", {874, 123, 34, 35}, {876, 125, 31, 31}, "Num 2", "M13", 7},
    {"btnNum3", "fr3_17", {920, 123, 34, 35}, {922, 125, 31, 31}, "Num 3", "M14", 7},
    {"btnTab", "fr4_1", {113, 183, 60, 35}, {119, 185, 51, 31}, "Tab", "Tab", 7},
    {"btnQ", "fr4_2", {185, 183, 34, 35}, {186, 185, 31, 31}, "Q", "Q", 7},
    {"btnW", "fr4_3", {231, 183, 34, 35}, {232, 185, 31, 31}, "W", "W", 7},
    {"btnE", "fr4_4", {277, 183, 34, 35}, {278, 185, 31, 31}, "E", "E", 7},
    {"btnR", "fr4_5", {323, 183, 34, 35}, {324, 185, 31, 31}, "R", "R", 7},
    {"btnT", "fr4_6", {369, 183, 34, 35}, {370, 185, 31, 31}, "T", "T", 7},
    {"btnY", "fr4_7", {415, 183, 34, 35}, {416, 185, 31, 31}, "Y", "Y", 7},
    {"btnU", "fr4_8", {461, 183, 34, 35}, {462, 185, 31, 31}, "U", "U", 7},
    {"btnI", "fr4_9", {507, 183, 34, 35}, {509, 185, 31, 31}, "I", "I", 7},
    {"btnO", "fr4_10", {553, 183, 34, 35}, {555, 185, 31, 31}, "O", "O", 7},
    {"btnP", "fr4_11", {599, 183, 34, 35}, {601, 185, 31, 31}, "P", "P", 7},
    {"btnLBracket", "fr4_12", {645, 183, 34, 35}, {647, 185, 31, 31}, "[", "[", 7},
    {"btnRBracket", "fr4_13", {691, 183, 34, 35}, {693, 185, 31, 31}, "]", "]", 7},
    {"btnEnter", "fr4_14", {746, 183, 51, 81}, {744, 185, 51, 79}, "Enter", "Enter", 7},
    {"btnNum0", "fr4_15", {829, 169, 34, 35}, {830, 171, 31, 31}, "Num 0", "M9", 7},
    {"btnNumPoint", "fr4_16", {875, 169, 34, 35}, {876, 171, 31, 31}, "Num .", "M10", 7},
    {"btnDel", "fr4_17", {921, 169, 34, 35}, {922, 171, 31, 31}, "Del", "M11", 7},
    {"btnCapsLock", "fr5_1", {112, 229, 75, 35}, {117, 232, 65, 31}, "CapsLock", "Caps", 7},
    {"btnA", "fr5_2", {196, 229, 34, 35}, {198, 232, 31, 31}, "A", "A", 7},
    {"btnS", "fr5_3", {242, 229, 34, 35}, {244, 232, 31, 31}, "S", "S", 7},
    {"btnD", "fr5_4", {288, 229, 34, 35}, {290, 232, 31, 31}, "D", "D", 7},
    {"btnF", "fr5_5", {334, 229, 34, 35}, {336, 232, 31, 31}, "F", "F", 7},
    {"btnG", "fr5_6", {380, 229, 34, 35}, {382, 232, 31, 31}, "G", "G", 7},
    {"btnH", "fr5_7", {426, 229, 34, 35}, {428, 232, 31, 31}, "H", "H", 7},
    {"btnJ", "fr5_8", {472, 229, 34, 35}, {474, 232, 31, 31}, "J", "J", 7},
    {"btnK", "fr5_9", {519, 229, 34, 35}, {520, 232, 31, 31}, "K", "K", 7},
    {"btnL", "fr5_10", {564, 229, 34, 35}, {566, 232, 31, 31}, "L", "L", 7},
    {"btnSemicolon", "fr5_11", {610, 229, 34, 35}, {612, 232, 31, 31}, ";", ";", 7},
    {"btnQuotes", "fr5_12", {657, 229, 34, 35}, {659, 232, 31, 31}, "'", "'", 7},
    {"btnBackSlant", "fr5_13", {703, 229, 34, 35}, {704, 232, 31, 31}, "\\", "\\", 7},
    {"btnLShift", "fr6_1", {113, 275, 95, 35}, {115, 278, 91, 31}, "LShift", "Shift", 7},
    {"btnZ", "fr6_2", {219, 275, 34, 35}, {221, 278, 31, 31}, "Z", "Z", 7},
    {"btnX", "fr6_3", {265, 275, 34, 35}, {267, 277, 31, 31}, "X", "X", 7},
    {"btnC", "fr6_4", {311, 275, 34, 35}, {313, 278, 31, 31}, "C", "C", 7},
    {"btnV", "fr6_5", {357, 275, 34, 35}, {359, 278, 31, 31}, "V", "V", 7},
    {"btnB", "fr6_6", {403, 275, 34, 35}, {405, 278, 31, 31}, "B", "B", 7},
    {"btnN", "fr6_7", {449, 275, 34, 35}, {451, 278, 31, 31}, "N", "N", 7},
    {"btnM", "fr6_8", {496, 275, 34, 35}, {497, 278, 31, 31}, "M", "M", 7},
    {"btnComma", "fr6_9", {541, 275, 34, 35}, {543, 278, 31, 31}, ",", ",", 7},
    {"btnPoint", "fr6_10", {588, 275, 34, 35}, {589, 278, 31, 31}, ".", ".", 7},
    {"btnSlant", "fr6_11", {633, 275, 34, 35}, {635, 278, 31, 31}, "/", "/", 7},
    {"btnRShift", "fr6_12", {682, 275, 111, 35}, {682, 278, 111, 31}, "RShift", "Shift", 7},
    {"btnUp", "fr6_13", {874, 275, 35, 35}, {876, 278, 31, 31}, "↑", "↑", 7},
    {"btnLCtrl", "fr7_1", {114, 321, 46, 35}, {117, 323, 42, 31}, "LCtrl", "Ctrl", 7},
    {"btnWin", "fr7_2", {172, 321, 48, 35}, {174, 323, 45, 31}, "WIN", "WIN", 7},
    {"btnLAlt", "fr7_3", {229, 321, 48, 35}, {230, 323, 45, 31}, "LAlt", "Alt", 7},
    {"btnSpace", "fr7_4", {289, 321, 275, 35}, {291, 324, 271, 31}, "Space", "", 7},
    {"btnRAlt", "fr7_5", {577, 321, 43, 35}, {578, 323, 40, 31}, "RAlt", "Alt", 7},
    {"btnMenu", "fr7_6", {635, 322, 43, 35}, {637, 324, 40, 31}, "Menu", "Menu", 7},
    {"btnFn", "fr7_7", {694, 322, 42, 35}, {693, 324, 45, 31}, "Fn", "Fn", 7},
    {"btnRCtrl", "fr7_8", {750, 322, 45, 35}, {752, 323, 40, 31}, "RCtrl", "Ctrl", 7},
    {"btnLeft", "fr7_9", {828, 321, 35, 35}, {830, 324, 31, 31}, "←", "←", 7},
    {"btnDown", "fr7_10", {874, 321, 35, 35}, {876, 324, 31, 31}, "↓", "↓", 7},
    {"btnRight", "fr7_11", {920, 321, 35, 35}, {922, 324, 31, 31}, "→", "→", 7},
};

// Widgets the form is made of, each under the named parent (nullptr for the form itself); every
// parent is listed before its children. The unnamed rows place the key buttons in widgetKeyboard,
// over its picture label, and the LED frames in widgetKeyboardBack, over lbKeyboard. Both pictures
// sit at (90, 0), 888 by 390 pixels, the same rect as the form's picture rect. btnEnter's button,
// 81 pixels high from y 183, reaches y 264, the bottom of row 5 (229 + 35). lbImage and lbMask get
// no style sheet here and lie below both keyboard layers, at y 810 and 800 of the 904-pixel form.
inline constexpr WidgetRow GN374uWidgets[] = {
    {"widgetKeyboard", WidgetKind::Widget, nullptr, {0, 400, 1080, 397}, ""},
    {"label", WidgetKind::Label, "widgetKeyboard", {90, 0, 888, 390}, "border-image: url(:/images/GN374u.png);"},
    {nullptr, WidgetKind::KeyButtons, "widgetKeyboard", {0, 0, 0, 0}, nullptr},
    {"widgetContainer", WidgetKind::Widget, nullptr, {0, 2, 1080, 397}, nullptr},
    {"widgetKeyboardBack", WidgetKind::Widget, "widgetContainer", {0, 0, 1080, 390}, nullptr},
    {"lbKeyboard", WidgetKind::Label, "widgetKeyboardBack", {90, 0, 888, 390}, "border-image: url(:/images/GN374u.png);"},
    {nullptr, WidgetKind::LedFrames, "widgetKeyboardBack", {0, 0, 0, 0}, nullptr},
    {"lbImage", WidgetKind::Label, nullptr, {30, 810, 80, 90}, nullptr},
    {"lbMask", WidgetKind::Label, nullptr, {150, 800, 80, 90}, nullptr},
};

// Top-level widgets of GN374uWidgets in the order they are stacked; each is a named row without a
// parent there. widgetKeyboard follows widgetContainer, so the button layer comes after the LED
// layer, and lbMask comes last. Children such as label, widgetKeyboardBack and lbKeyboard are not
// listed and move with their parents.
inline constexpr const char *GN374uRaiseOrder[] = {
    "lbImage", "widgetContainer", "widgetKeyboard", "lbMask",
};

inline constexpr FormGeometry GN374uForm = {
    "FormKeyboardGN374u", 1080, 904, "Form", "Arial",
    GN374uWidgets, std::size(GN374uWidgets),
    GN374uKeys, std::size(GN374uKeys),
    GN374uRaiseOrder, std::size(GN374uRaiseOrder),
    "widgetKeyboard", "widgetKeyboardBack",
    ":/images/GN374u.png", ":/images/GN374u.png",
    {90, 0, 888, 390},
    {0, 2},
};

// Each row's first key index, and one past the last key.
inline constexpr int GN374uRowStarts[] = {0, 15, 31, 48, 65, 78, 91, 102};

// Fails the build when a key is added or removed without this count changing too; GN374uRowStarts
// also ends at 102, one past the last index.
static_assert(std::size(GN374uKeys) == 102, "the GN374u has 102 keys");
// Checks the table against the row starts at compile time. Each start is the one before plus that
// row's length: 0 + 15 = 15, 15 + 16 = 31, 31 + 17 = 48, and so on to 91 + 11 = 102. Adding a key
// to row 4 therefore means adding one to 65 and to every start after it, 102 included, and raising
// the count above.
static_assert(isWellFormed(GN374uKeys, GN374uRowStarts), "GN374u key list: names, rows or overlaps");

// These cap values are checked against the whole form at compile time by capsStayOnTheirKeys, so
// changing them, or moving or resizing a key's rect in GN374uKeys, breaks the build whenever the
// check fails.
inline constexpr KeyCaps GN374uCaps{3, 3};
static_assert(capsStayOnTheirKeys(GN374uForm, GN374uCaps), "GN374u key caps reach over other keys");

} // namespace ViewGeometry
