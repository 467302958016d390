// Geometry of the GN59Y keyboard view (class FormKeyboardGN59Y): 82 keys in
// six rows of 14, 15, 15, 14, 14 and 10 keys. The form has a skeleton of its
// own: the frame layer `widgetBack` lies on the form, the front picture is
// `lbKeyboard_2` and the backdrop `lbBack` shows the unlit keyboard beneath
// everything. Frames are a few pixels larger than their buttons (51 x 51
// round a 46 x 47 button), so neighbouring frames overlap; keys 80 and 81
// carry each other's frame name (`fr6_10`, `fr6_9`). The arrows are captioned
// "PU", "Hm", "PD" and "End". Key buttons get no font.
#pragma once

#include "views/geometry/keycaps.h"
#include "views/geometry/keylistrules.h"

namespace ViewGeometry {

// Frames sit about 2 to 5 px up and to the left of their buttons and overlap their neighbours:
// F2's frame spans x 223 to 274, while F3's starts at 270. The PU key (y 268) and the Hm, PD and
// End keys (y 317) sit lower than the rest of their rows, which are at about y 255 and 305. Every
// point size is 0, and Space has an empty legend.
inline constexpr KeyRow GN59YKeys[] = {
    // button, frame, button rect, frame rect, caption, picture legend, point size
    {"btnESC", "fr1_1", {115, 46, 46, 47}, {113, 44, 51, 51}, "ESC", "Esc", 0},
    {"btnF1", "fr1_2", {176, 46, 46, 47}, {173, 44, 51, 51}, "F1", "F1", 0},
    {"btnF2", "fr1_3", {226, 46, 46, 47}, {223, 45, 51, 51}, "F2", "F2", 0},
    {"btnF3", "fr1_4", {275, 46, 46, 47}, {270, 45, 51, 51}, "F3", "F3", 0},
    {"btnF4", "fr1_5", {324, 46, 46, 47}, {319, 44, 51, 51}, "F4", "F4", 0},
    {"btnF5", "fr1_6", {385, 46, 46, 47}, {381, 43, 51, 51}, "F5", "F5", 0},
    {"btnF6", "fr1_7", {434, 46, 46, 47}, {430, 44, 51, 51}, "F6", "F6", 0},
    {"btnF7", "fr1_8", {483, 46, 46, 47}, {480, 43, 51, 51}, "F7", "F7", 0},
    {"btnF8", "fr1_9", {532, 46, 46, 47}, {529, 43, 51, 51}, "F8", "F8", 0},
    {"btnF9", "fr1_10", {594, 46, 46, 47}, {591, 44, 51, 51}, "F9", "F9", 0},
    {"btnF10", "fr1_11", {643, 46, 46, 47}, {639, 43, 51, 51}, "F10", "F10", 0},
    {"btnF11", "fr1_12", {692, 46, 46, 47}, {689, 43, 51, 51}, "F11", "F11", 0},
    {"btnF12", "fr1_13", {741, 46, 46, 47}, {738, 43, 51, 51}, "F12", "F12", 0},
    {"btnDEL", "fr1_14", {803, 46, 46, 47}, {799, 43, 51, 51}, "DEL", "Del", 0},
    {"btnGrave", "fr2_1", {115, 108, 46, 47}, {113, 106, 51, 51}, "`", "`", 0},
    {"btn1", "fr2_2", {164, 108, 46, 47}, {162, 106, 51, 51}, "1", "1", 0},
    {"btn2", "fr2_3", {213, 108, 46, 47}, {210, 107, 51, 51}, "2", "2", 0},
    {"btn3", "fr2_4", {262, 108, 46, 47}, {258, 106, 51, 51}, "3", "3", 0},
    {"btn4", "fr2_5", {311, 108, 46, 47}, {308, 107, 51, 51}, "4", "4", 0},
    {"btn5", "fr2_6", {360, 108, 46, 47}, {357, 106, 51, 51}, "5", "5", 0},
    {"btn6", "fr2_7", {410, 108, 46, 47}, {406, 107, 51, 51}, "6", "6", 0},
    {"btn7", "fr2_8", {459, 108, 46, 47}, {455, 106, 51, 51}, "7", "7", 0},
    {"btn8", "fr2_9", {508, 108, 46, 47}, {504, 106, 51, 51}, "8", "8", 0},
    {"btn9", "fr2_10", {557, 108, 46, 47}, {549, 105, 51, 51}, "9", "9", 0},
    {"btn0", "fr2_11", {606, 108, 46, 47}, {597, 105, 51, 51}, "0", "0", 0},
    {"btnMinus", "fr2_12", {655, 108, 46, 47}, {645, 106, 51, 51}, "-", "-", 0},
    {"btnEquality", "fr2_13", {704, 108, 46, 47}, {702, 106, 51, 51}, "=", "=", 0},
    {"btnBackspace", "fr2_14", {753, 108, 95, 47}, {749, 106, 101, 51}, "Backspace", "Back", 0},
    {"btnINS", "fr2_15", {876, 108, 46, 47}, {873, 106, 51, 51}, "INS", "Ins", 0},
    {"btnTab", "fr3_1", {115, 158, 71, 47}, {112, 156, 75, 51}, "TAB", "Tab", 0},
    {"btnQ", "fr3_2", {188, 158, 46, 47}, {186, 156, 51, 51}, "Q", "Q", 0},
    {"btnW", "fr3_3", {237, 158, 46, 47}, {234, 156, 51, 51}, "W", "W", 0},
    {"btnE", "fr3_4", {286, 158, 46, 47}, {284, 156, 51, 51}, "E", "E", 0},
    {"btnR", "fr3_5", {336, 158, 46, 47}, {332, 156, 51, 51}, "R", "R", 0},
    {"btnT", "fr3_6", {384, 158, 46, 47}, {381, 156, 51, 51}, "T", "T", 0},
    {"btnY", "fr3_7", {434, 158, 46, 47}, {431, 156, 51, 51}, "Y", "Y", 0},
    {"btnU", "fr3_8", {483, 158, 46, 47}, {480, 155, 51, 51}, "U", "U", 0},
    {"btnI", "fr3_9", {532, 158, 46, 47}, {529, 155, 51, 51}, "I", "I", 0},
    {"btnO", "fr3_10", {581, 158, 46, 47}, {578, 155, 51, 51}, "O", "O", 0},
    {"btnP", "fr3_11", {630, 158, 46, 47}, {628, 155, 51, 51}, "P", "P", 0},
    {"btnLBracket", "fr3_12", {679, 158, 46, 47}, {677, 155, 51, 51}, "[", "[", 0},
    {"btnRBracket", "fr3_13", {729, 158, 46, 47}, {726, 155, 51, 51}, "]", "]", 0},
    {"btnBackslash", "fr3_14", {777, 158, 71, 47}, {776, 155, 71, 51}, "\\", "\\", 0},
    {"btnM1", "fr3_15", {876, 157, 46, 47}, {873, 156, 51, 51}, "M1", "M1", 0},
    {"btnCapslock", "fr4_1", {115, 206, 81, 47}, {115, 203, 84, 51}, "CAPSLOCK", "Caps", 0},
    {"btnA", "fr4_2", {201, 206, 46, 47}, {198, 203, 51, 51}, "A", "A", 0},
    {"btnS", "fr4_3", {250, 206, 46, 47}, {247, 204, 51, 51}, "S", "S", 0},
    {"btnD", "fr4_4", {299, 206, 46, 47}, {295, 204, 51, 51}, "D", "D", 0},
    {"btnF", "fr4_5", {348, 206, 46, 47}, {345, 203, 51, 51}, "F", "F", 0},
    {"btnG", "fr4_6", {397, 206, 46, 47}, {393, 204, 51, 51}, "G", "G", 0},
    {"btnH", "fr4_7", {447, 206, 46, 47}, {443, 204, 51, 51}, "H", "H", 0},
    {"btnJ", "fr4_8", {496, 206, 46, 47}, {492, 204, 51, 51}, "J", "J", 0},
    {"btnK", "fr4_9", {545, 206, 46, 47}, {541, 204, 51, 51}, "K", "K", 0},
    {"btnL", "fr4_10", {594, 206, 46, 47}, {590, 204, 51, 51}, "L", "L", 0},
    {"btnSemicolon", "fr4_11", {643, 206, 46, 47}, {639, 203, 51, 51}, ";", ";", 0},
    {"btnQuote", "fr4_12", {692, 206, 46, 47}, {688, 204, 51, 51}, "'", "'", 0},
    {"btnEnter", "fr4_13", {742, 206, 108, 47}, {739, 205, 111, 51}, "Enter", "Enter", 0},
    {"btnM2", "fr4_14", {876, 206, 46, 47}, {873, 204, 51, 51}, "M2", "M2", 0},
    {"btnLShift", "fr5_1", {115, 256, 108, 47}, {114, 253, 111, 51}, "LShift", "Shift", 0},
    {"btnZ", "fr5_2", {226, 255, 46, 47}, {222, 253, 51, 51}, "Z", "Z", 0},
    {"btnX", "fr5_3", {275, 255, 46, 47}, {270, 254, 51, 51}, "X", "X", 0},
    {"btnC", "fr5_4", {324, 255, 46, 47}, {320, 253, 51, 51}, "C", "C", 0},
    {"btnV", "fr5_5", {373, 255, 46, 47}, {368, 254, 51, 51}, "V", "V", 0},
    {"btnB", "fr5_6", {422, 255, 46, 47}, {418, 254, 51, 51}, "B", "B", 0},
    {"btnN", "fr5_7", {471, 255, 46, 47}, {467, 254, 51, 51}, "N", "N", 0},
    {"btnM", "fr5_8", {521, 255, 46, 47}, {515, 254, 51, 51}, "M", "M", 0},
    {"btnComma", "fr5_9", {570, 255, 46, 47}, {565, 254, 51, 51}, ",", ",", 0},
    {"btnPoint", "fr5_10", {618, 255, 46, 47}, {615, 253, 51, 51}, ".", ".", 0},
    {"btnSlant", "fr5_11", {668, 256, 46, 47}, {664, 253, 51, 51}, "/", "/", 0},
    {"btnRShift", "fr5_12", {717, 256, 84, 47}, {712, 253, 88, 51}, "RShift", "Shift", 0},
    {"btnPU", "fr5_13", {815, 268, 46, 47}, {811, 264, 51, 51}, "PU", "↑", 0},
    {"btnM3", "fr5_14", {876, 256, 46, 47}, {874, 252, 51, 51}, "M3", "M3", 0},
    {"btnLCtrl", "fr6_1", {115, 305, 58, 47}, {113, 302, 61, 51}, "LCtrl", "Ctrl", 0},
    {"btnWin", "fr6_2", {176, 305, 58, 47}, {175, 302, 61, 51}, "Win", "Win", 0},
    {"btnLAlt", "fr6_3", {238, 305, 58, 47}, {237, 302, 61, 51}, "LAlt", "Alt", 0},
    {"btnSpace", "fr6_4", {298, 305, 306, 47}, {298, 302, 305, 51}, "Space", "", 0},
    {"btnRAlt", "fr6_5", {606, 305, 46, 47}, {604, 302, 51, 51}, "RAlt", "Alt", 0},
    {"btnFN", "fr6_6", {655, 305, 46, 47}, {652, 302, 51, 51}, "FN", "Fn", 0},
    {"btnRCtrl", "fr6_7", {705, 305, 46, 47}, {702, 302, 51, 51}, "RCtrl", "Ctrl", 0},
    {"btnHm", "fr6_8", {766, 317, 46, 47}, {762, 314, 51, 51}, "Hm", "←", 0},
    {"btnPD", "fr6_10", {815, 317, 46, 47}, {811, 314, 51, 51}, "PD", "↓", 0},
    {"btnEnd", "fr6_9", {864, 317, 46, 47}, {861, 315, 51, 51}, "End", "→", 0},
};

// The frame layer widgetBack lies at the form origin, with lbKeyboard over the picture rect.
// widgetKeyboard, at y 440, repeats the picture as lbKeyboard_2 and carries the buttons. lbMask,
// lbImage and lbBack all start at y 850, below both layers. lbBack has the picture rect's size and
// reaches y 1247, inside the 1267-px form. Each parent row comes before its children.
inline constexpr WidgetRow GN59YWidgets[] = {
    {"widgetBack", WidgetKind::Widget, nullptr, {0, 0, 1080, 397}, nullptr},
    {"lbKeyboard", WidgetKind::Label, "widgetBack", {80, 0, 876, 397}, "border-image: url(:/images/GN59Y.png);"},
    {nullptr, WidgetKind::LedFrames, "widgetBack", {0, 0, 0, 0}, nullptr},
    {"lbMask", WidgetKind::Label, nullptr, {230, 850, 80, 90}, nullptr},
    {"widgetKeyboard", WidgetKind::Widget, nullptr, {0, 440, 1080, 397}, nullptr},
    {"lbKeyboard_2", WidgetKind::Label, "widgetKeyboard", {80, 0, 876, 397}, "border-image: url(:/images/GN59Y.png);"},
    {nullptr, WidgetKind::KeyButtons, "widgetKeyboard", {0, 0, 0, 0}, nullptr},
    {"lbImage", WidgetKind::Label, nullptr, {90, 850, 80, 90}, nullptr},
    {"lbBack", WidgetKind::Label, nullptr, {80, 850, 876, 397}, "border-image: url(:/images/GN59YBack.png);"},
};

// Every name is a top-level widget row. Unlike the GN59u order, no single key buttons are listed.
inline constexpr const char *GN59YRaiseOrder[] = {
    "lbImage", "widgetBack", "lbMask", "widgetKeyboard", "lbBack",
};

// No font family is given (nullptr). The 1267-px height leaves room for lbBack, which ends at y
// 1247. The picture rect repeats lbKeyboard's geometry, and widgetBack is the frame layer.
inline constexpr FormGeometry GN59YForm = {
    "FormKeyboardGN59Y", 1080, 1267, "Form", nullptr,
    GN59YWidgets, std::size(GN59YWidgets),
    GN59YKeys, std::size(GN59YKeys),
    GN59YRaiseOrder, std::size(GN59YRaiseOrder),
    "widgetKeyboard", "widgetBack",
    ":/images/GN59Y.png", ":/images/GN59Y.png",
    {80, 0, 876, 397},
    {0, 0},
};

// Each row's first key index, and one past the last key.
inline constexpr int GN59YRowStarts[] = {0, 14, 29, 44, 58, 72, 82};

// 82 is also the last entry of GN59YRowStarts.
static_assert(std::size(GN59YKeys) == 82, "the GN59Y has 82 keys");
// The pair 80/81 is PD and End, the two keys whose frame names are swapped, and 1 is the number of
// such pairs. The first slot lists no button pairs, unlike GN59u, and the flag is set where
// GN59u's is not.
inline constexpr KeyListRules GN59YRules = {{}, 0, true, {{80, 81}}, 1};
static_assert(isWellFormed(GN59YKeys, GN59YRowStarts, GN59YRules), "GN59Y key list: names, rows or overlaps");

// Unlike the other views, these caps give KeyCaps::Button as their third value, with both sizes 0.
inline constexpr KeyCaps GN59YCaps{0, 0, KeyCaps::Button};
static_assert(capsStayOnTheirKeys(GN59YForm, GN59YCaps), "GN59Y key caps reach over other keys");

} // namespace ViewGeometry
