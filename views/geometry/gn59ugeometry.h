// Geometry of the GN59u keyboard view (class FormKeyboardGN59u): 87 keys.
// Rows 1 to 5 (keys 0-15, 16-30, 31-45, 46-59, 60-73) each end with a side
// macro key (M4 to M8); row 6 holds the bottom row (74-83) and then M1 to M3
// (84-86), whose buttons form a column right of the picture (x 940, each
// sharing one pixel row with the next, the upper one on top) while their
// frames lie in a row at y 341. The frame layer is not offset:
// `widgetContainer` lies at the origin.
#pragma once

#include "views/geometry/keycaps.h"
#include "views/geometry/keylistrules.h"

namespace ViewGeometry {

// Table order fixes each key's index, and GN59uRowStarts, GN59uRules and GN59uSideFirst all refer
// to those indices, so inserting or moving a row shifts all of them. Most buttons are 42 x 41 with
// a 32 x 32 frame about 4 to 5 px inside. Wider keys widen both: Space's 291-px button holds a
// 281-px frame. Esc alone uses point size 14, and Space alone has an empty picture legend.
inline constexpr KeyRow GN59uKeys[] = {
    // button, frame, button rect, frame rect, caption, picture legend, point size
    {"btnEsc", "fr1_1", {146, 85, 42, 41}, {150, 88, 32, 32}, "Esc", "Esc", 14},
    {"btnF1", "fr1_2", {194, 85, 42, 41}, {199, 89, 32, 32}, "F1", "F1", 18},
    {"btnF2", "fr1_3", {243, 85, 42, 41}, {247, 89, 32, 32}, "F2", "F2", 18},
    {"btnF3", "fr1_4", {293, 85, 42, 41}, {296, 90, 32, 32}, "F3", "F3", 18},
    {"btnF4", "fr1_5", {340, 84, 42, 41}, {345, 90, 32, 32}, "F4", "F4", 18},
    {"btnF5", "fr1_6", {388, 84, 42, 41}, {393, 89, 32, 32}, "F5", "F5", 18},
    {"btnF6", "fr1_7", {437, 85, 42, 41}, {442, 89, 32, 32}, "F6", "F6", 18},
    {"btnF7", "fr1_8", {485, 85, 42, 41}, {490, 90, 32, 32}, "F7", "F7", 18},
    {"btnF8", "fr1_9", {534, 85, 42, 41}, {538, 90, 32, 32}, "F8", "F8", 18},
    {"btnF9", "fr1_10", {583, 85, 42, 41}, {587, 90, 32, 32}, "F9", "F9", 18},
    {"btnF10", "fr1_11", {632, 85, 42, 41}, {635, 89, 32, 32}, "F10", "F10", 18},
    {"btnF11", "fr1_12", {679, 85, 42, 41}, {684, 90, 32, 32}, "F11", "F11", 18},
    {"btnF12", "fr1_13", {728, 85, 42, 41}, {732, 89, 32, 32}, "F12", "F12", 18},
    {"btnDelete", "fr1_14", {776, 85, 42, 41}, {781, 90, 32, 32}, "Delete", "Del", 18},
    {"btnM0", "fr1_15", {824, 85, 42, 41}, {829, 89, 32, 32}, "M0", "M0", 18},
    {"btnM4", "fr1_16", {873, 85, 42, 41}, {877, 90, 32, 32}, "M4", "M4", 18},
    {"btnGrave", "fr2_1", {146, 134, 42, 41}, {151, 139, 32, 32}, "`", "`", 18},
    {"btnOne", "fr2_2", {194, 134, 42, 41}, {199, 139, 32, 32}, "1", "1", 18},
    {"btnTwo", "fr2_3", {244, 134, 42, 41}, {248, 139, 32, 32}, "2", "2", 18},
    {"btnThree", "fr2_4", {293, 134, 42, 41}, {296, 139, 32, 32}, "3", "3", 18},
    {"btnFour", "fr2_5", {340, 134, 42, 41}, {345, 139, 32, 32}, "4", "4", 18},
    {"btnFive", "fr2_6", {390, 134, 42, 41}, {393, 139, 32, 32}, "5", "5", 18},
    {"btnSix", "fr2_7", {437, 133, 42, 41}, {442, 138, 32, 32}, "6", "6", 18},
    {"btnSeven", "fr2_8", {485, 134, 42, 41}, {490, 138, 32, 32}, "7", "7", 18},
    {"btnEight", "fr2_9", {533, 133, 42, 41}, {539, 139, 32, 32}, "8", "8", 18},
    {"btnNine", "fr2_10", {583, 133, 42, 41}, {587, 139, 32, 32}, "9", "9", 18},
    {"btnZero", "fr2_11", {632, 134, 42, 41}, {636, 139, 32, 32}, "0", "0", 18},
    {"btnSubstraction", "fr2_12", {680, 133, 42, 41}, {684, 139, 32, 32}, "-", "-", 18},
    {"btnEquality", "fr2_13", {728, 133, 42, 41}, {732, 139, 32, 32}, "=", "=", 18},
    {"btnBackspace", "fr2_14", {776, 134, 91, 41}, {781, 138, 80, 32}, "Backspace", "Back", 18},
    {"btnM5", "fr2_15", {874, 134, 42, 41}, {878, 139, 32, 32}, "M5", "M5", 18},
    {"btnTab", "fr3_1", {147, 182, 65, 41}, {152, 187, 51, 32}, "Tab", "Tab", 18},
    {"btnQ", "fr3_2", {219, 182, 42, 41}, {224, 186, 32, 32}, "Q", "Q", 18},
    {"btnW", "fr3_3", {268, 182, 42, 41}, {272, 187, 32, 32}, "W", "W", 18},
    {"btnE", "fr3_4", {316, 182, 42, 41}, {321, 187, 32, 32}, "E", "E", 18},
    {"btnR", "fr3_5", {364, 182, 42, 41}, {369, 186, 32, 32}, "R", "R", 18},
    {"btnT", "fr3_6", {413, 182, 42, 41}, {418, 187, 32, 32}, "T", "T", 18},
    {"btnY", "fr3_7", {461, 182, 42, 41}, {466, 186, 32, 32}, "Y", "Y", 18},
    {"btnU", "fr3_8", {510, 181, 42, 41}, {514, 186, 32, 32}, "U", "U", 18},
    {"btnI", "fr3_9", {558, 181, 42, 41}, {564, 186, 32, 32}, "I", "I", 18},
    {"btnO", "fr3_10", {607, 182, 42, 41}, {612, 186, 32, 32}, "O", "O", 18},
    {"btnP", "fr3_11", {656, 182, 42, 41}, {660, 187, 32, 32}, "P", "P", 18},
    {"btnLBracket", "fr3_12", {704, 181, 42, 41}, {708, 187, 32, 32}, "[", "[", 18},
    {"btnRBracket", "fr3_13", {753, 181, 42, 41}, {758, 187, 32, 32}, "]", "]", 18},
    {"btnBackSlant", "fr3_14", {801, 181, 65, 41}, {806, 186, 52, 32}, "\\", "\\", 18},
    {"btnM6", "fr3_15", {873, 181, 42, 41}, {878, 187, 32, 32}, "M6", "M6", 18},
    {"btnCapsLock", "fr4_1", {147, 230, 78, 41}, {154, 235, 61, 32}, "CapsLock", "Caps", 18},
    {"btnA", "fr4_2", {232, 230, 42, 41}, {235, 235, 32, 32}, "A", "A", 18},
    {"btnS", "fr4_3", {280, 231, 42, 41}, {284, 235, 32, 32}, "S", "S", 18},
    {"btnD", "fr4_4", {328, 230, 42, 41}, {333, 235, 32, 32}, "D", "D", 18},
    {"btnF", "fr4_5", {376, 230, 42, 41}, {381, 235, 32, 32}, "F", "F", 18},
    {"btnG", "fr4_6", {425, 230, 42, 41}, {430, 235, 32, 32}, "G", "G", 18},
    {"btnH", "fr4_7", {473, 230, 42, 41}, {478, 235, 32, 32}, "H", "H", 18},
    {"btnJ", "fr4_8", {522, 230, 42, 41}, {526, 235, 32, 32}, "J", "J", 18},
    {"btnK", "fr4_9", {571, 230, 42, 41}, {575, 235, 32, 32}, "K", "K", 18},
    {"btnL", "fr4_10", {619, 231, 42, 41}, {623, 235, 32, 32}, "L", "L", 18},
    {"btnSemicolon", "fr4_11", {667, 230, 42, 41}, {672, 235, 32, 32}, ";", ";", 18},
    {"btnQuotes", "fr4_12", {715, 230, 42, 41}, {720, 235, 32, 32}, "'", "'", 18},
    {"btnEnter", "fr4_13", {764, 230, 102, 41}, {769, 235, 91, 32}, "Enter", "Enter", 18},
    {"btnM7", "fr4_14", {874, 230, 42, 41}, {878, 235, 32, 32}, "M7", "M7", 18},
    {"btnLShift", "fr5_1", {147, 279, 101, 41}, {151, 284, 91, 32}, "LShift", "Shift", 18},
    {"btnZ", "fr5_2", {255, 278, 42, 41}, {260, 284, 32, 32}, "Z", "Z", 18},
    {"btnX", "fr5_3", {303, 279, 42, 41}, {309, 284, 32, 32}, "X", "X", 18},
    {"btnC", "fr5_4", {351, 279, 42, 41}, {357, 284, 32, 32}, "C", "C", 18},
    {"btnV", "fr5_5", {400, 279, 42, 41}, {405, 283, 32, 32}, "V", "V", 18},
    {"btnB", "fr5_6", {448, 279, 42, 41}, {454, 284, 32, 32}, "B", "B", 18},
    {"btnN", "fr5_7", {497, 279, 42, 41}, {503, 284, 32, 32}, "N", "N", 18},
    {"btnM", "fr5_8", {545, 278, 42, 41}, {551, 283, 32, 32}, "M", "M", 18},
    {"btnComma", "fr5_9", {594, 278, 42, 41}, {600, 285, 32, 32}, ",", ",", 18},
    {"btnPoint", "fr5_10", {643, 279, 42, 41}, {649, 284, 32, 32}, ".", ".", 18},
    {"btnSlant", "fr5_11", {692, 279, 42, 41}, {697, 284, 32, 32}, "/", "/", 18},
    {"btnRShift", "fr5_12", {739, 279, 78, 41}, {745, 283, 63, 32}, "RShift", "Shift", 18},
    {"btnUp", "fr5_13", {824, 278, 41, 41}, {829, 285, 32, 32}, "↑", "↑", 18},
    {"btnM8", "fr5_14", {874, 279, 42, 41}, {878, 284, 32, 32}, "M8", "M8", 18},
    {"btnFn", "fr6_1", {146, 327, 41, 41}, {151, 332, 32, 32}, "Fn", "Fn", 18},
    {"btnLCtrl", "fr6_2", {195, 327, 42, 41}, {200, 332, 32, 32}, "LCtrl", "Ctrl", 18},
    {"btnWin", "fr6_3", {244, 327, 41, 41}, {247, 332, 32, 32}, "WIN", "WIN", 18},
    {"btnLAlt", "fr6_4", {292, 327, 52, 41}, {297, 333, 41, 32}, "LAlt", "Alt", 18},
    {"btnSpace", "fr6_5", {352, 327, 291, 41}, {358, 333, 281, 32}, "Space", "", 18},
    {"btnRAlt", "fr6_6", {655, 327, 51, 41}, {661, 333, 41, 32}, "RAlt", "Alt", 18},
    {"btnRCtrl", "fr6_7", {716, 327, 52, 41}, {722, 333, 41, 32}, "RCtrl", "Ctrl", 18},
    {"btnLeft", "fr6_8", {775, 327, 41, 41}, {781, 332, 32, 32}, "←", "←", 18},
    {"btnDown", "fr6_9", {824, 327, 41, 41}, {829, 333, 32, 32}, "↓", "↓", 18},
    {"btnRight", "fr6_10", {873, 327, 41, 41}, {878, 332, 32, 32}, "→", "→", 18},
    {"btnM1", "fr6_11", {940, 80, 42, 41}, {940, 341, 32, 32}, "M1", "M1", 18},
    {"btnM2", "fr6_12", {940, 120, 42, 41}, {990, 341, 32, 32}, "M2", "M2", 18},
    {"btnM3", "fr6_13", {940, 160, 42, 41}, {1040, 341, 32, 32}, "M3", "M3", 18},
};

// Holds two copies of GN59u.png at {130, 0, 801, 394}. The copy under widgetKeyboardBack, inside
// widgetContainer at y 0, carries the LED frames. The copy under widgetKeyboard at y 420 carries
// the key buttons. The unnamed rows with zero rects stand for the frames and the buttons under
// their named parent. Each parent row comes before its children. lbImage and lbMask sit below both
// layers at y 820, with their bottoms at 910, inside the form height of 998.
inline constexpr WidgetRow GN59uWidgets[] = {
    {"widgetContainer", WidgetKind::Widget, nullptr, {0, 0, 1080, 394}, nullptr},
    {"widgetKeyboardBack", WidgetKind::Widget, "widgetContainer", {0, 0, 1080, 394}, nullptr},
    {"lbKeyboard", WidgetKind::Label, "widgetKeyboardBack", {130, 0, 801, 394}, "border-image: url(:/images/GN59u.png);"},
    {nullptr, WidgetKind::LedFrames, "widgetKeyboardBack", {0, 0, 0, 0}, nullptr},
    {"widgetKeyboard", WidgetKind::Widget, nullptr, {0, 420, 1080, 394}, nullptr},
    {"label", WidgetKind::Label, "widgetKeyboard", {130, 0, 801, 394}, "border-image: url(:/images/GN59u.png);"},
    {nullptr, WidgetKind::KeyButtons, "widgetKeyboard", {0, 0, 0, 0}, nullptr},
    {"lbImage", WidgetKind::Label, nullptr, {230, 820, 80, 90}, nullptr},
    {"lbMask", WidgetKind::Label, nullptr, {400, 820, 80, 90}, nullptr},
};

// Every name but the last two is a top-level widget row; the last two are key buttons. M3 is not
// listed, and M1 comes after M2, which is what leaves M1 topmost of the three on their shared
// pixel rows.
inline constexpr const char *GN59uRaiseOrder[] = {
    "lbImage", "widgetContainer", "widgetKeyboard", "lbMask",
    // On their shared pixel rows M1 lies over M2 and M2 over M3.
    "btnM2", "btnM1",
};

// The picture rect repeats the geometry of lbKeyboard and label, {130, 0, 801, 394}, and both
// picture paths name the same image. widgetKeyboard holds the buttons and widgetKeyboardBack the
// frames. GN59uSideForm copies the {0, 0} frame offset below.
inline constexpr FormGeometry GN59uForm = {
    "FormKeyboardGN59u", 1080, 998, "Form", "Arial",
    GN59uWidgets, std::size(GN59uWidgets),
    GN59uKeys, std::size(GN59uKeys),
    GN59uRaiseOrder, std::size(GN59uRaiseOrder),
    "widgetKeyboard", "widgetKeyboardBack",
    ":/images/GN59u.png", ":/images/GN59u.png",
    {130, 0, 801, 394},
    {0, 0},
};

// Each row's first key index, and one past the last key.
inline constexpr int GN59uRowStarts[] = {0, 16, 31, 46, 60, 74, 87};

// The count must agree with the last entry of GN59uRowStarts (87), and it keeps GN59uSideFirst + 2
// = 86 the last valid index.
static_assert(std::size(GN59uKeys) == 87, "the GN59u has 87 keys");
// The index pairs 84/85 and 85/86 are M1/M2 and M2/M3. Their 41-px-high buttons at y 80, 120 and
// 160 share one pixel row each (80 + 41 = 121 > 120), and 2 is the number of pairs given. The
// GN59Y rules fill the third and fourth slots instead.
inline constexpr KeyListRules GN59uRules = {{{84, 85}, {85, 86}}, 2, false, {}, 0};
// Compilation stops here if the table, the row starts and these rules disagree, so any edit to a
// rect or a name in GN59uKeys is checked at build time.
static_assert(isWellFormed(GN59uKeys, GN59uRowStarts, GN59uRules), "GN59u key list: names, rows or overlaps");

// This is checked against the main form only; the side keys get their own, larger caps further
// down.
inline constexpr KeyCaps GN59uCaps{1, 1};
static_assert(capsStayOnTheirKeys(GN59uForm, GN59uCaps), "GN59u key caps reach over other keys");

// Derived from the table above: the keys M1 to M3 as the small picture of
// their own right of the main one shows them, with caps round their LED
// frames (their buttons lie elsewhere, in the column above). Its form has
// the three keys with their frames as buttons, and a label round them,
// kept inside the view; the view shows that picture over the frames and
// its filled twin beneath them.
namespace detail {
// Copies a key unchanged except that the button rect becomes its frame rect, so in the side form
// each button covers exactly its LED frame. For example, M2's button becomes {990, 341, 32, 32}.
// Button and frame names stay those of the main table.
constexpr KeyRow frameAsKey(const KeyRow &key)
{
    return {key.button, key.frame, key.frameRect, key.frameRect, key.caption, key.legend, key.pointSize};
}
} // namespace detail

// The index of M1, the first of the last three table entries; the side array below reads entries
// 84, 85 and 86.
inline constexpr int GN59uSideFirst = 84;
// Built at compile time from GN59uKeys, so editing an M1 to M3 frame there moves the side keys and
// the side label with it.
inline constexpr KeyRow GN59uSideKeys[] = {
    detail::frameAsKey(GN59uKeys[GN59uSideFirst]),
    detail::frameAsKey(GN59uKeys[GN59uSideFirst + 1]),
    detail::frameAsKey(GN59uKeys[GN59uSideFirst + 2]),
};
// Applied on all four sides: the label starts at y 341 - 8 = 333 and is 32 + 16 = 48 high.
inline constexpr int GN59uSideMargin = 8; // round the three frames

namespace detail {
// Spans the first and last side frames. They lie in one row, so only the first frame's y and
// height set the label's vertical extent.
constexpr Rect gn59uSideLabel()
{
    const Rect first = GN59uSideKeys[0].frameRect;
    const Rect last = GN59uSideKeys[std::size(GN59uSideKeys) - 1].frameRect;
    // M1's frame x of 940 gives a left edge of 932.
    const int left = first.x - GN59uSideMargin;
    const int right = last.right() + GN59uSideMargin;
    // The right edge is clamped to the form width so the label stays inside the view. M3's frame
    // starts at 1040 and is 32 wide, so with the margin its edge reaches the 1080-px form width,
    // leaving a width of at most 1080 - 932 = 148.
    const int width = (right < GN59uForm.width ? right : GN59uForm.width) - left;
    return {left, first.y - GN59uSideMargin, width, first.height + 2 * GN59uSideMargin};
}
} // namespace detail

// Shares the class name, size, layer names and frame offset of GN59uForm. It has no widget rows
// and no raise order (null and 0). It holds only the three side keys, the side picture and its
// back twin, and uses the computed label as its picture rect.
inline constexpr FormGeometry GN59uSideForm = {
    "FormKeyboardGN59u", GN59uForm.width, GN59uForm.height, "Form", "Arial",
    nullptr, 0,
    GN59uSideKeys, std::size(GN59uSideKeys),
    nullptr, 0,
    "widgetKeyboard", "widgetKeyboardBack",
    ":/images/GN59u-side.png", ":/images/GN59u-side-back.png",
    detail::gn59uSideLabel(),
    GN59uForm.frameOffset,
};
// Guards the side array against pointing at the wrong keys. The first side frame name must have
// '6' at index 2, as in fr6_11, and the last side legend must have '3' at index 1, as in M3.
static_assert(GN59uSideKeys[0].frame[2] == '6' && GN59uSideKeys[2].legend[1] == '3', "M1 to M3 beside the picture");
// The main picture ends at 130 + 801 = 931, so the side label's left edge of 932 passes this
// check.
static_assert(GN59uSideForm.pictureRect.x >= GN59uForm.pictureRect.x + GN59uForm.pictureRect.width,
              "the side keys lie right of the picture");

// These caps are larger than the main form's 1 and 1. The side frames lie 18 px apart (M1's ends
// at 972 and M2's starts at 990), and the assert below checks these caps against the side form
// alone.
inline constexpr KeyCaps GN59uSideCaps{4, 4};
static_assert(capsStayOnTheirKeys(GN59uSideForm, GN59uSideCaps), "GN59u side key caps reach over each other");

} // namespace ViewGeometry
