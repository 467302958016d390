// Geometry of the GN71Y keyboard view (class FormKeyboardGN71Y): the 99 keys
// of the W71 form, with its object names, key order and captions, in six rows
// (keys 0-17, 18-35, 36-53, 54-69, 70-86, 87-98). Every button lies 8 px
// right of and 13 px below its W71 counterpart; most frames 17 px right and
// 13 px lower, some with offsets of their own, so that many frames sit well
// right of their buttons' centres. Every key button is Arial 9.
#pragma once

#include "views/geometry/keycaps.h"
#include "views/geometry/viewgeometry.h"

namespace ViewGeometry {

// Two keys are two rows tall. Num + (y 171, 91 high) reaches into row 4, which has no key at x
// 1030. Num Enter (y 280, 91 high) reaches into row 6, which ends with Num . at x 976. The frames
// of LShift, X and RShift are 31 high where most are 38, and Num Enter's is 81. Frames often
// overrun their buttons: Q's button ends at 114 + 34 = 148, but its frame ends at 127 + 31 = 158.
// The F10 button is 40 high and the rest are 41.
inline constexpr KeyRow GN71YKeys[] = {
    // button, frame, button rect, frame rect, caption, picture legend, point size
    {"btnEsc", "fr1_1", {36, 48, 33, 41}, {46, 47, 31, 38}, "Esc", "Esc", 9},
    {"btnF1", "fr1_2", {102, 48, 33, 41}, {112, 48, 31, 38}, "F1", "F1", 9},
    {"btnF2", "fr1_3", {156, 49, 33, 41}, {167, 47, 31, 38}, "F2", "F2", 9},
    {"btnF3", "fr1_4", {209, 48, 33, 41}, {218, 47, 31, 38}, "F3", "F3", 9},
    {"btnF4", "fr1_5", {262, 48, 33, 41}, {273, 48, 31, 38}, "F4", "F4", 9},
    {"btnF5", "fr1_6", {331, 49, 33, 41}, {337, 47, 31, 38}, "F5", "F5", 9},
    {"btnF6", "fr1_7", {386, 49, 33, 41}, {391, 47, 31, 38}, "F6", "F6", 9},
    {"btnF7", "fr1_8", {438, 49, 33, 41}, {444, 47, 31, 38}, "F7", "F7", 9},
    {"btnF8", "fr1_9", {492, 48, 33, 41}, {498, 46, 31, 38}, "F8", "F8", 9},
    {"btnF9", "fr1_10", {558, 48, 33, 41}, {565, 46, 31, 38}, "F9", "F9", 9},
    {"btnF10", "fr1_11", {613, 48, 33, 40}, {617, 46, 31, 38}, "F10", "F10", 9},
    {"btnF11", "fr1_12", {666, 47, 33, 41}, {672, 46, 31, 38}, "F11", "F11", 9},
    {"btnF12", "fr1_13", {722, 47, 33, 41}, {724, 46, 31, 38}, "F12", "F12", 9},
    {"btnDelete", "fr1_14", {788, 48, 33, 41}, {794, 46, 31, 38}, "Delete", "Delete", 9},
    {"btnM1", "fr1_15", {868, 47, 33, 41}, {878, 48, 31, 38}, "M1", "M1", 9},
    {"btnM2", "fr1_16", {921, 47, 33, 41}, {932, 47, 31, 38}, "M2", "M2", 9},
    {"btnM3", "fr1_17", {975, 47, 33, 41}, {983, 48, 31, 38}, "M3", "M3", 9},
    {"btnM4", "fr1_18", {1030, 48, 33, 41}, {1040, 47, 31, 38}, "M4", "M4", 9},
    {"btnGrave", "fr2_1", {36, 115, 33, 41}, {44, 114, 31, 38}, "`", "`", 9},
    {"btnOne", "fr2_2", {89, 115, 33, 41}, {97, 114, 31, 38}, "1", "1", 9},
    {"btnTwo", "fr2_3", {144, 115, 33, 41}, {152, 115, 31, 38}, "2", "2", 9},
    {"btnThree", "fr2_4", {198, 115, 33, 41}, {206, 115, 31, 38}, "3", "3", 9},
    {"btnFour", "fr2_5", {251, 116, 33, 41}, {258, 115, 31, 38}, "4", "4", 9},
    {"btnFive", "fr2_6", {304, 115, 33, 41}, {312, 115, 31, 38}, "5", "5", 9},
    {"btnSix", "fr2_7", {358, 115, 33, 41}, {365, 114, 31, 38}, "6", "6", 9},
    {"btnSeven", "fr2_8", {410, 115, 34, 41}, {418, 115, 31, 38}, "7", "7", 9},
    {"btnEight", "fr2_9", {464, 115, 34, 41}, {472, 115, 31, 38}, "8", "8", 9},
    {"btnNine", "fr2_10", {518, 115, 33, 41}, {525, 114, 31, 38}, "9", "9", 9},
    {"btnZero", "fr2_11", {572, 115, 33, 41}, {578, 115, 31, 38}, "0", "0", 9},
    {"btnSubstraction", "fr2_12", {625, 115, 33, 41}, {633, 114, 31, 38}, "-", "-", 9},
    {"btnEquality", "fr2_13", {680, 115, 33, 41}, {686, 115, 31, 38}, "=", "=", 9},
    {"btnBackspace", "fr2_14", {733, 117, 91, 41}, {744, 115, 81, 38}, "Backspace", "Back", 9},
    {"btnNum", "fr2_15", {869, 116, 33, 41}, {876, 115, 31, 38}, "Num", "Num", 9},
    {"btnNumSlant", "fr2_16", {922, 116, 33, 41}, {929, 115, 31, 38}, "Num /", "/", 9},
    {"btnNumMul", "fr2_17", {975, 117, 33, 41}, {982, 115, 31, 38}, "Num *", "*", 9},
    {"btnNumSub", "fr2_18", {1030, 117, 33, 41}, {1034, 114, 31, 38}, "Num -", "-", 9},
    {"btnTab", "fr3_1", {35, 169, 60, 41}, {44, 168, 61, 38}, "Tab", "Tab", 9},
    {"btnQ", "fr3_2", {114, 169, 34, 41}, {127, 169, 31, 38}, "Q", "Q", 9},
    {"btnW", "fr3_3", {168, 169, 34, 41}, {178, 168, 31, 38}, "W", "W", 9},
    {"btnE", "fr3_4", {222, 169, 34, 41}, {233, 168, 31, 38}, "E", "E", 9},
    {"btnR", "fr3_5", {276, 169, 34, 41}, {286, 168, 31, 38}, "R", "R", 9},
    {"btnT", "fr3_6", {330, 169, 34, 41}, {337, 168, 31, 38}, "T", "T", 9},
    {"btnY", "fr3_7", {382, 169, 34, 41}, {392, 168, 31, 38}, "Y", "Y", 9},
    {"btnU", "fr3_8", {437, 169, 34, 41}, {447, 169, 31, 38}, "U", "U", 9},
    {"btnI", "fr3_9", {491, 169, 34, 41}, {501, 169, 31, 38}, "I", "I", 9},
    {"btnO", "fr3_10", {545, 169, 34, 41}, {556, 169, 31, 38}, "O", "O", 9},
    {"btnP", "fr3_11", {598, 169, 34, 41}, {609, 169, 31, 38}, "P", "P", 9},
    {"btnLBracket", "fr3_12", {654, 170, 34, 41}, {664, 168, 31, 38}, "[", "[", 9},
    {"btnRBracket", "fr3_13", {705, 169, 34, 41}, {717, 169, 31, 38}, "]", "]", 9},
    {"btnBackSlant", "fr3_14", {760, 169, 61, 41}, {773, 169, 51, 38}, "\\", "\\", 9},
    {"btnNum7", "fr3_15", {868, 170, 34, 41}, {876, 168, 31, 38}, "Num 7", "7", 9},
    {"btnNum8", "fr3_16", {922, 169, 34, 41}, {930, 170, 31, 38}, "Num 8", "8", 9},
    {"btnNUm9", "fr3_17", {975, 170, 34, 41}, {985, 168, 31, 38}, "Num 9", "9", 9},
    {"btnNumPlus", "fr3_18", {1030, 171, 34, 91}, {1033, 170, 31, 91}, "Num +", "+", 9},
    {"btnCapsLock", "fr4_1", {34, 223, 75, 41}, {37, 223, 71, 38}, "CapsLock", "Caps", 9},
    {"btnA", "fr4_2", {128, 223, 34, 41}, {138, 222, 31, 38}, "A", "A", 9},
    {"btnS", "fr4_3", {183, 224, 34, 41}, {191, 223, 31, 38}, "S", "S", 9},
    {"btnD", "fr4_4", {236, 223, 34, 41}, {247, 223, 31, 38}, "D", "D", 9},
    {"btnF", "fr4_5", {290, 224, 34, 41}, {299, 222, 31, 38}, "F", "F", 9},
    {"btnG", "fr4_6", {342, 224, 34, 41}, {353, 223, 31, 38}, "G", "G", 9},
    {"btnH", "fr4_7", {397, 224, 34, 41}, {407, 223, 31, 38}, "H", "H", 9},
    {"btnJ", "fr4_8", {450, 224, 34, 41}, {462, 223, 31, 38}, "J", "J", 9},
    {"btnK", "fr4_9", {504, 224, 34, 41}, {515, 222, 31, 38}, "K", "K", 9},
    {"btnL", "fr4_10", {556, 224, 34, 41}, {569, 222, 31, 38}, "L", "L", 9},
    {"btnSemicolon", "fr4_11", {612, 224, 34, 41}, {623, 223, 31, 38}, ";", ";", 9},
    {"btnQuotes", "fr4_12", {665, 223, 34, 41}, {674, 224, 31, 38}, "'", "'", 9},
    {"btnEnter", "fr4_13", {720, 223, 102, 41}, {731, 222, 91, 38}, "Enter", "Enter", 9},
    {"btnNum4", "fr4_14", {868, 223, 34, 41}, {876, 223, 31, 38}, "Num 4", "4", 9},
    {"btnNum5", "fr4_15", {922, 223, 34, 41}, {931, 222, 31, 38}, "Num 5", "5", 9},
    {"btnNum6", "fr4_16", {976, 223, 34, 41}, {984, 222, 31, 38}, "Num 6", "6", 9},
    {"btnLShift", "fr5_1", {35, 278, 101, 41}, {39, 277, 91, 31}, "LShift", "Shift", 9},
    {"btnZ", "fr5_2", {155, 278, 34, 41}, {159, 276, 31, 38}, "Z", "Z", 9},
    {"btnX", "fr5_3", {207, 278, 34, 41}, {211, 277, 31, 31}, "X", "X", 9},
    {"btnC", "fr5_4", {263, 277, 34, 41}, {270, 277, 31, 38}, "C", "C", 9},
    {"btnV", "fr5_5", {316, 277, 34, 41}, {327, 277, 31, 38}, "V", "V", 9},
    {"btnB", "fr5_6", {369, 277, 34, 41}, {380, 277, 31, 38}, "B", "B", 9},
    {"btnN", "fr5_7", {422, 277, 34, 41}, {433, 277, 31, 38}, "N", "N", 9},
    {"btnM", "fr5_8", {476, 277, 34, 41}, {487, 277, 31, 38}, "M", "M", 9},
    {"btnComma", "fr5_9", {530, 277, 34, 41}, {538, 277, 31, 38}, ",", ",", 9},
    {"btnPoint", "fr5_10", {585, 277, 34, 41}, {593, 277, 31, 38}, ".", ".", 9},
    {"btnSlant", "fr5_11", {638, 277, 34, 41}, {646, 277, 31, 38}, "/", "/", 9},
    {"btnRShift", "fr5_12", {692, 277, 75, 41}, {704, 277, 61, 31}, "RShift", "Shift", 9},
    {"btnUp", "fr5_13", {800, 291, 35, 41}, {809, 290, 31, 38}, "↑", "↑", 9},
    {"btnNum1", "fr5_14", {867, 278, 34, 41}, {875, 276, 31, 38}, "Num 1", "1", 9},
    {"btnNum2", "fr5_15", {921, 277, 34, 41}, {930, 276, 31, 38}, "Num 2", "2", 9},
    {"btnNum3", "fr5_16", {977, 277, 34, 41}, {984, 277, 31, 38}, "Num 3", "3", 9},
    {"btnNumEnter", "fr5_17", {1030, 280, 34, 91}, {1030, 281, 31, 81}, "Num Enter", "Enter", 9},
    {"btnLCtrl", "fr6_1", {35, 332, 46, 41}, {39, 330, 41, 38}, "LCtrl", "Ctrl", 9},
    {"btnWin", "fr6_2", {101, 333, 48, 41}, {104, 330, 41, 38}, "WIN", "WIN", 9},
    {"btnLAlt", "fr6_3", {168, 332, 48, 41}, {174, 330, 41, 38}, "LAlt", "Alt", 9},
    {"btnSpace", "fr6_4", {237, 332, 314, 41}, {250, 330, 301, 38}, "Space", "", 9},
    {"btnRAlt", "fr6_5", {572, 332, 34, 41}, {575, 332, 31, 38}, "RAlt", "Alt", 9},
    {"btnFn", "fr6_6", {625, 332, 34, 41}, {627, 331, 31, 38}, "Fn", "Fn", 9},
    {"btnRCtrl", "fr6_7", {679, 333, 34, 41}, {682, 332, 31, 38}, "RCtrl", "Ctrl", 9},
    {"btnLeft", "fr6_8", {745, 344, 35, 41}, {750, 344, 31, 38}, "←", "←", 9},
    {"btnDown", "fr6_9", {800, 345, 35, 41}, {804, 344, 31, 38}, "↓", "↓", 9},
    {"btnRight", "fr6_10", {854, 345, 35, 41}, {856, 345, 31, 38}, "→", "→", 9},
    {"btnNum0", "fr6_11", {920, 331, 34, 41}, {928, 330, 31, 38}, "Num 0", "0", 9},
    {"btnNumPoint", "fr6_12", {976, 331, 34, 41}, {982, 329, 31, 38}, "Num .", ".", 9},
};

// The button layer widgetKeyboard (y 425) comes first here, then the frame layer inside
// widgetContainer at y 2. Both layers and their labels are 1100 x 422, so the picture fills each
// one. lbImage (y 860) and lbMask (y 880, bottom 970) sit below both, inside the 998-px form. Each
// parent row comes before its children.
inline constexpr WidgetRow GN71YWidgets[] = {
    {"widgetKeyboard", WidgetKind::Widget, nullptr, {0, 425, 1100, 422}, ""},
    {"label", WidgetKind::Label, "widgetKeyboard", {0, 0, 1100, 422}, "border-image: url(:/images/GN71Y.png);"},
    {nullptr, WidgetKind::KeyButtons, "widgetKeyboard", {0, 0, 0, 0}, nullptr},
    {"widgetContainer", WidgetKind::Widget, nullptr, {0, 2, 1100, 422}, nullptr},
    {"widgetKeyboardBack", WidgetKind::Widget, "widgetContainer", {0, 0, 1100, 422}, nullptr},
    {"lbKeyboard", WidgetKind::Label, "widgetKeyboardBack", {0, 0, 1100, 422}, "border-image: url(:/images/GN71Y.png);"},
    {nullptr, WidgetKind::LedFrames, "widgetKeyboardBack", {0, 0, 0, 0}, nullptr},
    {"lbImage", WidgetKind::Label, nullptr, {20, 860, 80, 90}, nullptr},
    {"lbMask", WidgetKind::Label, nullptr, {170, 880, 80, 90}, nullptr},
};

// The four top-level rows are followed by label, the picture inside widgetKeyboard. The
// AllKeyButtons entry comes last, after that picture.
inline constexpr const char *GN71YRaiseOrder[] = {
    "lbImage", "widgetContainer", "widgetKeyboard", "lbMask", "label", AllKeyButtons,
};

// The picture rect covers the whole 1100 x 422 layer. The {0, 2} frame offset matches
// widgetContainer's y of 2, which makes this the only one of the three views whose frame offset is
// not {0, 0}.
inline constexpr FormGeometry GN71YForm = {
    "FormKeyboardGN71Y", 1100, 998, "Form", "Arial",
    GN71YWidgets, std::size(GN71YWidgets),
    GN71YKeys, std::size(GN71YKeys),
    GN71YRaiseOrder, std::size(GN71YRaiseOrder),
    "widgetKeyboard", "widgetKeyboardBack",
    ":/images/GN71Y.png", ":/images/GN71Y.png",
    {0, 0, 1100, 422},
    {0, 2},
};

// Each row's first key index, and one past the last key.
inline constexpr int GN71YRowStarts[] = {0, 18, 36, 54, 70, 87, 99};

// Rows of 18, 18, 18, 16, 17 and 12 keys end at 99, the last entry of GN71YRowStarts.
static_assert(std::size(GN71YKeys) == 99, "the GN71Y has 99 keys");
// Called with only the table and the row starts, with no KeyListRules argument as the GN59u and
// GN59Y checks pass. The two-row-tall Num + and Num Enter buttons do not overlap each other (171 +
// 91 = 262 < 280).
static_assert(isWellFormed(GN71YKeys, GN71YRowStarts), "GN71Y key list: names, rows or overlaps");

// These caps are 4 and 3, against 1 and 1 on the GN59u main form. Frames here are mostly 31 x 38,
// with gaps to their neighbours such as F1's frame ending at 143 and F2's starting at 167.
inline constexpr KeyCaps GN71YCaps{4, 3};
static_assert(capsStayOnTheirKeys(GN71YForm, GN71YCaps), "GN71Y key caps reach over other keys");

} // namespace ViewGeometry
