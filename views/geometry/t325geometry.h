// Geometry of the three 108-key T325A views: FormT325Emoji ("T325A Emoji"),
// FormT325EmojiA ("T325A Emoji Pro") and FormT325RGB ("T325A RGB"). One key
// list serves all three: the same buttons, frames, captions and key order,
// in six rows (keys 0-19, 20-40, 41-61, 62-77, 78-94, 95-107); the two tall
// keypad keys belong to the row of their top edge (Num + is fr3_21, Num
// Enter fr5_17). The Emoji Pro form differs in two cells (the up arrow one
// pixel left, the Delete key captioned "Del"), the RGB form in the order in
// which it creates its buttons and frames. Each form shows its own picture.
//
// The frame container lies at (-10, -11): a frame at (x, y) stands at
// (x - 10, y - 11) in the view, its centre inside its own button.
#pragma once

#include "views/geometry/keycaps.h"
#include "views/geometry/viewgeometry.h"

namespace ViewGeometry {

// A frame rect is in the frame container's coordinates. btnEsc's frame {34, 41, 28, 32} stands at
// (24, 30) in the view, with its centre at (38, 46), inside its button that spans x 24 to 54 and y
// 27 to 64. The two tall keypad buttons are 80 high with 75-high frames. They start at x 1029,
// right of x 1013 where the keypad rows they reach into end, so they cross no other button.
inline constexpr KeyRow T325Keys[] = {
    // button, frame, button rect, frame rect, caption, picture legend, point size
    {"btnEsc", "fr1_1", {24, 27, 30, 37}, {34, 41, 28, 32}, "Esc", "Esc", 9},
    {"btnF1", "fr1_2", {117, 27, 30, 37}, {128, 41, 28, 32}, "F1", "F1", 9},
    {"btnF2", "fr1_3", {164, 27, 30, 37}, {174, 41, 28, 32}, "F2", "F2", 9},
    {"btnF3", "fr1_4", {211, 27, 30, 37}, {222, 41, 28, 32}, "F3", "F3", 9},
    {"btnF4", "fr1_5", {258, 27, 30, 37}, {268, 41, 28, 32}, "F4", "F4", 9},
    {"btnF5", "fr1_6", {328, 28, 30, 37}, {339, 42, 28, 32}, "F5", "F5", 9},
    {"btnF6", "fr1_7", {374, 28, 30, 37}, {385, 41, 28, 32}, "F6", "F6", 9},
    {"btnF7", "fr1_8", {421, 27, 30, 37}, {432, 42, 28, 32}, "F7", "F7", 9},
    {"btnF8", "fr1_9", {468, 27, 30, 37}, {479, 42, 28, 32}, "F8", "F8", 9},
    {"btnF9", "fr1_10", {538, 27, 30, 37}, {549, 42, 28, 32}, "F9", "F9", 9},
    {"btnF10", "fr1_11", {584, 27, 30, 37}, {595, 41, 28, 32}, "F10", "F10", 9},
    {"btnF11", "fr1_12", {631, 27, 30, 37}, {642, 41, 28, 32}, "F11", "F11", 9},
    {"btnF12", "fr1_13", {678, 27, 30, 37}, {690, 40, 28, 32}, "F12", "F12", 9},
    {"btnPsc", "fr1_14", {737, 28, 30, 37}, {748, 41, 28, 32}, "Psc", "Psc", 9},
    {"btnSlk", "fr1_15", {782, 28, 30, 37}, {793, 43, 28, 32}, "Slk", "Slk", 9},
    {"btnPau", "fr1_16", {831, 27, 30, 37}, {841, 41, 28, 32}, "Pau", "Pau", 9},
    {"btnM1", "fr1_17", {890, 27, 30, 37}, {900, 40, 28, 32}, "M1", "M1", 9},
    {"btnM2", "fr1_18", {935, 27, 30, 37}, {947, 41, 28, 32}, "M2", "M2", 9},
    {"btnM3", "fr1_19", {981, 28, 30, 37}, {993, 41, 28, 32}, "M3", "M3", 9},
    {"btnM4", "fr1_20", {1030, 28, 30, 37}, {1040, 40, 28, 32}, "M4", "M4", 9},
    {"btnGrave", "fr2_1", {24, 96, 30, 37}, {35, 109, 28, 32}, "`", "`", 9},
    {"btnOne", "fr2_2", {70, 96, 30, 37}, {81, 109, 28, 32}, "1", "1", 9},
    {"btnTwo", "fr2_3", {117, 96, 30, 37}, {128, 109, 28, 32}, "2", "2", 9},
    {"btnThree", "fr2_4", {164, 95, 30, 37}, {175, 109, 28, 32}, "3", "3", 9},
    {"btnFour", "fr2_5", {211, 96, 30, 37}, {222, 109, 28, 32}, "4", "4", 9},
    {"btnFive", "fr2_6", {257, 96, 30, 37}, {269, 109, 28, 32}, "5", "5", 9},
    {"btnSix", "fr2_7", {304, 96, 30, 37}, {315, 109, 28, 32}, "6", "6", 9},
    {"btnSeven", "fr2_8", {351, 96, 30, 37}, {362, 109, 28, 32}, "7", "7", 9},
    {"btnEight", "fr2_9", {398, 96, 30, 37}, {409, 109, 28, 32}, "8", "8", 9},
    {"btnNine", "fr2_10", {444, 96, 30, 37}, {455, 109, 28, 32}, "9", "9", 9},
    {"btnZero", "fr2_11", {491, 96, 30, 37}, {502, 109, 28, 32}, "0", "0", 9},
    {"btnSubstraction", "fr2_12", {538, 96, 30, 37}, {548, 109, 28, 32}, "-", "-", 9},
    {"btnEquality", "fr2_13", {585, 96, 30, 37}, {596, 110, 28, 32}, "=", "=", 9},
    {"btnBackspace", "fr2_14", {630, 96, 81, 37}, {642, 110, 75, 32}, "Backspace", "Back", 9},
    {"btnIns", "fr2_15", {737, 97, 30, 37}, {747, 110, 28, 32}, "Ins", "Ins", 9},
    {"btnHm", "fr2_16", {785, 97, 30, 37}, {794, 110, 28, 32}, "Hm", "Hm", 9},
    {"btnPu", "fr2_17", {830, 97, 30, 37}, {841, 110, 28, 32}, "Pu", "PU", 9},
    {"btnNum", "fr2_18", {889, 97, 30, 37}, {900, 109, 28, 32}, "Num", "Num", 9},
    {"btnNumSlant", "fr2_19", {937, 96, 30, 37}, {948, 110, 28, 32}, "Num /", "/", 9},
    {"btnNumMul", "fr2_20", {981, 96, 30, 37}, {994, 110, 28, 32}, "Num *", "*", 9},
    {"btnNumSub", "fr2_21", {1028, 97, 30, 37}, {1041, 110, 28, 32}, "Num -", "-", 9},
    {"btnTab", "fr3_1", {26, 143, 51, 37}, {34, 154, 51, 32}, "Tab", "Tab", 9},
    {"btnQ", "fr3_2", {94, 142, 30, 37}, {105, 155, 28, 32}, "Q", "Q", 9},
    {"btnW", "fr3_3", {141, 142, 30, 37}, {151, 155, 28, 32}, "W", "W", 9},
    {"btnE", "fr3_4", {187, 142, 30, 37}, {198, 155, 28, 32}, "E", "E", 9},
    {"btnR", "fr3_5", {233, 142, 30, 37}, {245, 155, 28, 32}, "R", "R", 9},
    {"btnT", "fr3_6", {281, 142, 30, 37}, {292, 155, 28, 32}, "T", "T", 9},
    {"btnY", "fr3_7", {327, 142, 30, 37}, {339, 155, 28, 32}, "Y", "Y", 9},
    {"btnU", "fr3_8", {374, 142, 30, 37}, {385, 155, 28, 32}, "U", "U", 9},
    {"btnI", "fr3_9", {421, 143, 30, 37}, {432, 155, 28, 32}, "I", "I", 9},
    {"btnO", "fr3_10", {468, 142, 30, 37}, {479, 155, 28, 32}, "O", "O", 9},
    {"btnP", "fr3_11", {514, 143, 30, 37}, {526, 155, 28, 32}, "P", "P", 9},
    {"btnLBracket", "fr3_12", {561, 143, 30, 37}, {572, 155, 28, 32}, "[", "[", 9},
    {"btnRBracket", "fr3_13", {608, 143, 30, 37}, {619, 155, 28, 32}, "]", "]", 9},
    {"btnBackSlant", "fr3_14", {654, 143, 55, 37}, {666, 155, 51, 32}, "\\", "\\", 9},
    {"btnDelete", "fr3_15", {737, 143, 30, 37}, {749, 155, 28, 32}, "Delete", "Del", 9},
    {"btnEnd", "fr3_16", {784, 143, 30, 37}, {794, 155, 28, 32}, "End", "End", 9},
    {"btnPd", "fr3_17", {831, 143, 30, 37}, {843, 155, 28, 32}, "Pd", "PD", 9},
    {"btnNum7", "fr3_18", {889, 142, 30, 37}, {900, 155, 28, 32}, "Num 7", "7", 9},
    {"btnNum8", "fr3_19", {936, 143, 30, 37}, {947, 155, 28, 32}, "Num 8", "8", 9},
    {"btnNUm9", "fr3_20", {983, 142, 30, 37}, {994, 155, 28, 32}, "Num 9", "9", 9},
    {"btnNumPlus", "fr3_21", {1029, 146, 34, 80}, {1040, 157, 28, 75}, "Num +", "+", 9},
    {"btnCapsLock", "fr4_1", {24, 190, 65, 37}, {35, 202, 61, 32}, "CapsLock", "Caps", 9},
    {"btnA", "fr4_2", {105, 190, 30, 37}, {116, 202, 28, 32}, "A", "A", 9},
    {"btnS", "fr4_3", {152, 189, 30, 37}, {163, 202, 28, 32}, "S", "S", 9},
    {"btnD", "fr4_4", {199, 189, 30, 37}, {210, 202, 28, 32}, "D", "D", 9},
    {"btnF", "fr4_5", {246, 189, 30, 37}, {257, 202, 28, 32}, "F", "F", 9},
    {"btnG", "fr4_6", {292, 189, 30, 37}, {303, 202, 28, 32}, "G", "G", 9},
    {"btnH", "fr4_7", {339, 189, 30, 37}, {350, 202, 28, 32}, "H", "H", 9},
    {"btnJ", "fr4_8", {386, 189, 30, 37}, {397, 202, 28, 32}, "J", "J", 9},
    {"btnK", "fr4_9", {433, 190, 30, 37}, {444, 202, 28, 32}, "K", "K", 9},
    {"btnL", "fr4_10", {479, 190, 30, 37}, {490, 202, 28, 32}, "L", "L", 9},
    {"btnSemicolon", "fr4_11", {525, 190, 30, 37}, {537, 202, 28, 32}, ";", ";", 9},
    {"btnQuotes", "fr4_12", {573, 190, 30, 37}, {584, 202, 28, 32}, "'", "'", 9},
    {"btnEnter", "fr4_13", {620, 190, 90, 37}, {624, 203, 95, 32}, "Enter", "Enter", 9},
    {"btnNum4", "fr4_14", {889, 189, 30, 37}, {901, 202, 28, 32}, "Num 4", "4", 9},
    {"btnNum5", "fr4_15", {936, 189, 30, 37}, {947, 202, 28, 32}, "Num 5", "5", 9},
    {"btnNum6", "fr4_16", {983, 188, 30, 37}, {994, 202, 28, 32}, "Num 6", "6", 9},
    {"btnLShift", "fr5_1", {24, 236, 88, 37}, {35, 248, 85, 32}, "LShift", "Shift", 9},
    {"btnZ", "fr5_2", {129, 236, 30, 37}, {140, 248, 28, 32}, "Z", "Z", 9},
    {"btnX", "fr5_3", {175, 236, 30, 37}, {187, 248, 28, 32}, "X", "X", 9},
    {"btnC", "fr5_4", {222, 235, 30, 37}, {233, 248, 28, 32}, "C", "C", 9},
    {"btnV", "fr5_5", {269, 236, 30, 37}, {280, 248, 28, 32}, "V", "V", 9},
    {"btnB", "fr5_6", {316, 235, 30, 37}, {327, 248, 28, 32}, "B", "B", 9},
    {"btnN", "fr5_7", {362, 236, 30, 37}, {374, 248, 28, 32}, "N", "N", 9},
    {"btnM", "fr5_8", {409, 236, 30, 37}, {420, 248, 28, 32}, "M", "M", 9},
    {"btnComma", "fr5_9", {456, 236, 30, 37}, {467, 248, 28, 32}, ",", ",", 9},
    {"btnPoint", "fr5_10", {503, 235, 30, 37}, {514, 248, 28, 32}, ".", ".", 9},
    {"btnSlant", "fr5_11", {550, 236, 30, 37}, {561, 248, 28, 32}, "/", "/", 9},
    {"btnRShift", "fr5_12", {597, 236, 111, 37}, {608, 248, 108, 32}, "RShift", "Shift", 9},
    {"btnUp", "fr5_13", {785, 236, 30, 37}, {795, 248, 28, 32}, "↑", "↑", 9},
    {"btnNum1", "fr5_14", {889, 235, 30, 37}, {900, 248, 28, 32}, "Num 1", "1", 9},
    {"btnNum2", "fr5_15", {936, 234, 30, 37}, {947, 248, 28, 32}, "Num 2", "2", 9},
    {"btnNum3", "fr5_16", {983, 235, 30, 37}, {994, 248, 28, 32}, "Num 3", "3", 9},
    {"btnNumEnter", "fr5_17", {1029, 239, 34, 80}, {1040, 250, 28, 75}, "Num Enter", "Ent", 9},
    {"btnLCtrl", "fr6_1", {25, 282, 40, 37}, {34, 293, 41, 32}, "LCtrl", "Ctrl", 9},
    {"btnWin", "fr6_2", {79, 283, 45, 37}, {94, 293, 38, 32}, "WIN", "Win", 9},
    {"btnLAlt", "fr6_3", {139, 284, 45, 37}, {150, 293, 41, 32}, "LAlt", "Alt", 9},
    {"btnSpace", "fr6_4", {199, 282, 275, 37}, {210, 294, 273, 32}, "Space", "", 9},
    {"btnRAlt", "fr6_5", {492, 282, 41, 37}, {502, 294, 40, 32}, "RAlt", "Alt", 9},
    {"btnMenu", "fr6_6", {550, 282, 41, 37}, {556, 294, 45, 32}, "Menu", "Menu", 9},
    {"btnFn", "fr6_7", {609, 282, 41, 37}, {614, 294, 45, 32}, "Fn", "Fn", 9},
    {"btnRCtrl", "fr6_8", {666, 282, 41, 37}, {677, 294, 41, 32}, "RCtrl", "Ctrl", 9},
    {"btnLeft", "fr6_9", {738, 285, 30, 37}, {748, 293, 28, 32}, "←", "←", 9},
    {"btnDown", "fr6_10", {784, 284, 30, 37}, {794, 294, 28, 32}, "↓", "↓", 9},
    {"btnRight", "fr6_11", {832, 283, 30, 37}, {841, 294, 28, 32}, "→", "→", 9},
    {"btnNum0", "fr6_12", {888, 282, 78, 37}, {900, 294, 75, 32}, "Num 0", "0", 9},
    {"btnNumPoint", "fr6_13", {983, 282, 30, 37}, {994, 294, 28, 32}, "Num .", ".", 9},
};

// A 108-key list as a value, so that a form's variant can be derived from
// the shared list at compile time.
struct T325KeyList
{
    // Exactly 108, the length asserted for T325Keys below. copyT325Keys() copies this many rows
    // out of T325Keys, so the two lengths must stay equal.
    KeyRow rows[108];
};

// Wrapping the array in a struct lets a constexpr function return it by value, which a bare array
// cannot. The result is a separate copy, so its rows can be edited without touching T325Keys.
constexpr T325KeyList copyT325Keys()
{
    // Value-initialised so that every member holds a value before the loop overwrites each row, as
    // a constant expression requires.
    T325KeyList list{};
    // Copies row by row because built-in arrays cannot be assigned as a whole.
    for (std::size_t i = 0; i < std::size(list.rows); ++i)
        list.rows[i] = T325Keys[i];
    return list;
}

// The Emoji Pro form: the up arrow's button one pixel further left, and the
// Delete key captioned as the keyboard labels it.
constexpr T325KeyList makeT325EmojiAKeys()
{
    // Starts from the shared list, so every key except the two edited below matches the list the
    // Emoji and RGB forms use.
    T325KeyList list = copyT325Keys();
    // Index 55 is btnDelete: row 3 starts at 41 and Delete is its 15th key (41 + 14). Only the
    // caption changes; the legend is already "Del". The index is positional, so inserting a key
    // before it in T325Keys would move this edit onto another key.
    list.rows[55].caption = "Del";
    // Index 90 is btnUp: row 5 starts at 78 and the up arrow is its 13th key (78 + 12). x goes
    // from 785 to 784, so the button spans 784 to 814 while its frame stays where it was.
    list.rows[90].buttonRect.x = 784;
    return list;
}

// Evaluated once at compile time with static storage, so T325EmojiAForm can keep a pointer into
// its rows.
inline constexpr T325KeyList T325EmojiAKeys = makeT325EmojiAKeys();

// The widget tree shared by the three forms, but for the picture and the
// split of the buttons around the picture label.
#define ORVANE_T325_WIDGETS(picture, keyContainerStyle, buttonsBeforeLabel)                                   \
    {"lbImage", WidgetKind::Label, nullptr, {10, 847, 80, 90}, nullptr},                                     \
    {"widgetContainer", WidgetKind::Widget, nullptr, {-10, -11, 1100, 360}, nullptr},                        \
    {"widgetKeyboardBack", WidgetKind::Widget, "widgetContainer", {0, 0, 1100, 360}, nullptr},               \
    {"lbKeyboard", WidgetKind::Label, "widgetKeyboardBack", {11, 11, 1080, 351}, "border-image: url(" picture ");"}, \
    {nullptr, WidgetKind::LedFrames, "widgetKeyboardBack", {0, 0, 0, 0}, nullptr},                           \
    {"widgetKeyboard", WidgetKind::Widget, nullptr, {0, 412, 1100, 360}, keyContainerStyle},                 \
    {nullptr, WidgetKind::KeyButtons, "widgetKeyboard", {0, 0, 0, 0}, nullptr, 0, buttonsBeforeLabel},       \
    {"label", WidgetKind::Label, "widgetKeyboard", {1, 0, 1080, 353}, "border-image: url(" picture ");"},    \
    {nullptr, WidgetKind::KeyButtons, "widgetKeyboard", {0, 0, 0, 0}, nullptr, buttonsBeforeLabel, -1},      \
    {"lbMask", WidgetKind::Label, nullptr, {160, 867, 80, 90}, nullptr}

// With a split of 108, the first KeyButtons entry spans indices 0 to 108, all the keys, and sits
// before the picture label in the tree; the second entry starts at index 108. No key-container
// style is given.
inline constexpr WidgetRow T325EmojiWidgets[] = {ORVANE_T325_WIDGETS(":/images/T325A_emoji.png", nullptr, 108)};
// Same tree as the Emoji form except for the picture path. Through string-literal concatenation
// that path fills both border-image style sheets, lbKeyboard's and label's.
inline constexpr WidgetRow T325EmojiAWidgets[] = {ORVANE_T325_WIDGETS(":/images/T325A_emoji_pro.png", nullptr, 108)};
// Gives widgetKeyboard an empty style sheet string instead of none. Splits at 64, the number of
// names listed before the picture label in T325RGBButtonCreation.
inline constexpr WidgetRow T325RGBWidgets[] = {ORVANE_T325_WIDGETS(":/images/T325ARGB.png", "", 64)};

#undef ORVANE_T325_WIDGETS

// One list serves all three forms: the picture label named "label" first, then AllKeyButtons.
inline constexpr const char *T325RaiseOrder[] = {"label", AllKeyButtons};

// The RGB form creates its buttons and frames in orders of its own.
inline constexpr const char *T325RGBButtonCreation[] = {
    "btnV", "btnG", "btnEsc", "btnLBracket", "btnQuotes", "btnLCtrl", "btnQ", "btnT", "btnCapsLock", "btnDown",
    "btnSubstraction", "btnO", "btnRCtrl", "btnW", "btnEnter", "btnOne", "btnSpace", "btnSeven", "btnE",
    "btnLAlt", "btnBackspace", "btnR", "btnWin", "btnEight", "btnF", "btnH", "btnY", "btnU", "btnJ", "btnFour",
    "btnRShift", "btnZ", "btnNine", "btnLShift", "btnSemicolon", "btnLeft", "btnZero", "btnK", "btnTab", "btnL",
    "btnI", "btnA", "btnRAlt", "btnM", "btnRBracket", "btnD", "btnS", "btnDelete", "btnN", "btnRight", "btnFive",
    "btnC", "btnGrave", "btnP", "btnUp", "btnComma", "btnB", "btnEquality", "btnBackSlant", "btnPoint",
    "btnSlant", "btnThree", "btnSix", "btnX",
    // the picture label comes here
    "btnF9", "btnF11", "btnF4", "btnF1", "btnF12", "btnF7", "btnF10", "btnF6", "btnF2", "btnF8", "btnF5",
    "btnF3", "btnFn", "btnM3", "btnM2", "btnM1", "btnM4", "btnNumSub", "btnNum", "btnNumSlant", "btnNumMul",
    "btnNumPlus", "btnNum7", "btnNum8", "btnNUm9", "btnNumEnter", "btnNum2", "btnNum3", "btnNum1", "btnNum5",
    "btnNum6", "btnNum4", "btnNum0", "btnNumPoint", "btnPsc", "btnPau", "btnSlk", "btnEnd", "btnPd", "btnPu",
    "btnHm", "btnIns", "btnMenu", "btnTwo",
};

// Frame names in the RGB form's creation order. They are checked against the frame names of
// T325Keys by isCreationOrder below.
inline constexpr const char *T325RGBFrameCreation[] = {
    "fr1_2", "fr1_3", "fr1_4", "fr1_5", "fr1_6", "fr1_7", "fr1_8", "fr1_9", "fr1_10", "fr1_1", "fr1_11",
    "fr1_12", "fr1_13", "fr1_14", "fr1_15", "fr1_16", "fr1_17", "fr1_18", "fr2_18", "fr2_13", "fr2_15",
    "fr2_2", "fr2_4", "fr2_8", "fr2_5", "fr2_12", "fr2_7", "fr2_16", "fr2_10", "fr2_14", "fr2_17", "fr2_9",
    "fr2_6", "fr2_11", "fr2_3", "fr2_1", "fr3_18", "fr3_13", "fr3_15", "fr3_2", "fr3_4", "fr3_8", "fr3_5",
    "fr3_12", "fr3_7", "fr3_16", "fr3_10", "fr3_14", "fr3_17", "fr3_9", "fr3_6", "fr3_11", "fr3_3", "fr3_1",
    "fr5_17", "fr4_13", "fr4_14", "fr4_2", "fr4_4", "fr4_8", "fr4_5", "fr4_12", "fr4_7", "fr4_15", "fr4_10",
    "fr6_4", "fr4_16", "fr4_9", "fr4_6", "fr4_11", "fr4_3", "fr4_1", "fr6_2", "fr5_12", "fr5_14", "fr5_1",
    "fr5_3", "fr5_7", "fr5_4", "fr5_11", "fr5_6", "fr5_15", "fr5_10", "fr5_13", "fr5_16", "fr5_8", "fr5_5",
    "fr5_9", "fr5_2", "fr6_1", "fr6_3", "fr6_5", "fr6_6", "fr6_7", "fr6_8", "fr6_9", "fr6_10", "fr6_11",
    "fr6_12", "fr1_20", "fr1_19", "fr2_19", "fr2_20", "fr2_21", "fr3_19", "fr3_20", "fr3_21", "fr6_13",
};

// frameOffset {-10, -11} repeats widgetContainer's position in the widget tree, and the picture
// rect {1, 0, 1080, 353} repeats the label's rect in widgetKeyboard. Moving either widget means
// changing both places.
inline constexpr FormGeometry T325EmojiForm = {
    "FormT325Emoji", 1100, 905, "Form", "Arial",
    T325EmojiWidgets, std::size(T325EmojiWidgets),
    T325Keys, std::size(T325Keys),
    T325RaiseOrder, std::size(T325RaiseOrder),
    "widgetKeyboard", "widgetKeyboardBack",
    ":/images/T325A_emoji.png", ":/images/T325A_emoji.png",
    {1, 0, 1080, 353},
    {-10, -11},
};

// Differs from the Emoji form in its widgets, its picture and its keys. The keys point into
// T325EmojiAKeys.rows, whose std::size is 108.
inline constexpr FormGeometry T325EmojiAForm = {
    "FormT325EmojiA", 1100, 905, "Form", "Arial",
    T325EmojiAWidgets, std::size(T325EmojiAWidgets),
    T325EmojiAKeys.rows, std::size(T325EmojiAKeys.rows),
    T325RaiseOrder, std::size(T325RaiseOrder),
    "widgetKeyboard", "widgetKeyboardBack",
    ":/images/T325A_emoji_pro.png", ":/images/T325A_emoji_pro.png",
    {1, 0, 1080, 353},
    {-10, -11},
};

// The only one of the three forms to fill the two trailing creation-order members; the other two
// leave them out of their initialisers. It uses the shared T325Keys, not the Emoji Pro variant.
inline constexpr FormGeometry T325RGBForm = {
    "FormT325RGB", 1100, 905, "Form", "Arial",
    T325RGBWidgets, std::size(T325RGBWidgets),
    T325Keys, std::size(T325Keys),
    T325RaiseOrder, std::size(T325RaiseOrder),
    "widgetKeyboard", "widgetKeyboardBack",
    ":/images/T325ARGB.png", ":/images/T325ARGB.png",
    {1, 0, 1080, 353},
    {-10, -11},
    T325RGBButtonCreation,
    T325RGBFrameCreation,
};

// Each row's first key index, and one past the last key.
inline constexpr int T325RowStarts[] = {0, 20, 41, 62, 78, 95, 108};

// The brace list would compile with any length. This ties it to T325KeyList::rows and to the last
// entry of T325RowStarts.
static_assert(std::size(T325Keys) == 108, "the T325A keyboards have 108 keys");
// T325RowStarts has seven entries for six rows, and it bounds each row for this check.
static_assert(isWellFormed(T325Keys, T325RowStarts), "T325A key list: names, rows or overlaps");
// The Emoji Pro list is a different array with a moved up arrow and a new caption, so it is
// checked on its own.
static_assert(isWellFormed(T325EmojiAKeys.rows, T325RowStarts), "T325A Emoji Pro key list: names, rows or overlaps");
// With offset (-10, -11), btnEsc's frame centre lands at (38, 46), inside its button.
static_assert(framesCentredInButtons(T325Keys, T325EmojiForm.frameOffset), "T325A frame off its button");
// The moved up arrow still passes: its frame at (795, 248) stands at (785, 237), with its centre
// at (799, 253), inside the button's x 784 to 814 and y 236 to 273.
static_assert(framesCentredInButtons(T325EmojiAKeys.rows, T325EmojiAForm.frameOffset),
              "T325A Emoji Pro frame off its button");
// Both RGB creation lists are checked against the shared T325Keys, which the RGB form uses: the
// button list with false and the frame list with true.
static_assert(isCreationOrder(T325Keys, T325RGBButtonCreation, false), "T325A RGB button creation order");
static_assert(isCreationOrder(T325Keys, T325RGBFrameCreation, true), "T325A RGB frame creation order");

// One cap shape serves the three T325A pictures.
inline constexpr KeyCaps T325Caps{5, 3};
// KeyCaps{5, 3} sets marginX to 5 and marginY to 3 and keeps the default ButtonAndFrame. Each cap
// is therefore the union of a key's button and frame grown by 5 px on the left and right and 3 px
// on the top and bottom, 10 px wider and 6 px taller. Each form is checked on its own because the
// check reads that form's keys and frame offset.
static_assert(capsStayOnTheirKeys(T325EmojiForm, T325Caps), "T325A Emoji key caps reach over other keys");
// Needed separately because the Emoji Pro up arrow's button sits one pixel further left, which
// moves its cap.
static_assert(capsStayOnTheirKeys(T325EmojiAForm, T325Caps), "T325A Emoji Pro key caps reach over other keys");
// Same keys as the Emoji form but its own form; checked so that a change to the shared cap shape
// is tested against all three.
static_assert(capsStayOnTheirKeys(T325RGBForm, T325Caps), "T325A RGB key caps reach over other keys");

} // namespace ViewGeometry
