// Geometry of the T71A keyboard view (class FormKeyboardT71A): the GN71Y's
// 99 key buttons (names, rectangles, captions and key order are the same
// keyboard) over LED frames of the T71A's own, in six rows (keys 0-17,
// 18-35, 36-53, 54-69, 70-86, 87-98). The frame container lies 2 px below
// the key container, and every frame sits a little inside its button, so
// that a lit frame fills the window of its key cap in the picture.
#pragma once

#include "views/geometry/gn71ygeometry.h"
#include "views/geometry/keycaps.h"
#include "views/geometry/viewgeometry.h"

namespace ViewGeometry {

// Frame i of the T71A, in the frame container.
inline constexpr Rect T71AFrameRects[] = {
    // Row 1: Esc, F1-F12, Delete, M1-M4
    {40, 47, 31, 38}, {103, 50, 31, 38}, {160, 47, 31, 38}, {210, 47, 31, 38}, {263, 48, 31, 38},
    {330, 47, 31, 38}, {389, 47, 31, 38}, {440, 47, 31, 38}, {492, 46, 31, 38}, {561, 46, 31, 38},
    {616, 46, 31, 38}, {671, 46, 31, 38}, {724, 46, 31, 38}, {792, 46, 31, 38}, {870, 48, 31, 38},
    {926, 46, 31, 38}, {979, 47, 31, 38}, {1032, 47, 31, 38},
    // Row 2: grave, 1-0, -, =, Backspace, Num, Num /, Num *, Num -
    {44, 114, 31, 38}, {93, 114, 31, 38}, {145, 115, 31, 38}, {199, 114, 31, 38}, {252, 114, 31, 38},
    {305, 113, 31, 38}, {360, 114, 31, 38}, {413, 114, 31, 38}, {467, 114, 31, 38}, {521, 114, 31, 38},
    {574, 114, 31, 38}, {627, 114, 31, 38}, {682, 114, 31, 38}, {737, 114, 81, 38}, {870, 114, 31, 38},
    {925, 114, 31, 38}, {978, 114, 31, 38}, {1033, 114, 31, 38},
    // Row 3: Tab, Q-P, [, ], backslash, Num 7-9, Num + (two rows high)
    {40, 168, 61, 38}, {120, 169, 31, 38}, {173, 167, 31, 38}, {228, 167, 31, 38}, {281, 167, 31, 38},
    {332, 167, 31, 38}, {387, 167, 31, 38}, {441, 168, 31, 38}, {495, 168, 31, 38}, {550, 168, 31, 38},
    {603, 168, 31, 38}, {658, 167, 31, 38}, {710, 169, 31, 38}, {766, 166, 51, 38}, {870, 167, 31, 38},
    {924, 169, 31, 38}, {979, 167, 31, 38}, {1033, 168, 31, 91},
    // Row 4: CapsLock, A-L, ;, ', Enter, Num 4-6
    {37, 223, 71, 38}, {130, 220, 31, 38}, {183, 221, 31, 38}, {239, 221, 31, 38}, {291, 220, 31, 38},
    {345, 221, 31, 38}, {399, 221, 31, 38}, {454, 221, 31, 38}, {507, 220, 31, 38}, {561, 220, 31, 38},
    {615, 221, 31, 38}, {666, 222, 31, 38}, {731, 222, 91, 38}, {870, 221, 31, 38}, {925, 220, 31, 38},
    {978, 220, 31, 38},
    // Row 5: LShift, Z-/, RShift, up, Num 1-3, Num Enter (two rows high)
    {39, 277, 91, 31}, {159, 276, 31, 38}, {211, 277, 31, 31}, {265, 276, 31, 38}, {322, 276, 31, 38},
    {375, 276, 31, 38}, {428, 276, 31, 38}, {482, 276, 31, 38}, {533, 276, 31, 38}, {588, 276, 31, 38},
    {641, 276, 31, 38}, {700, 277, 61, 31}, {800, 290, 31, 38}, {869, 275, 31, 38}, {924, 275, 31, 38},
    {978, 276, 31, 38}, {1032, 277, 31, 81},
    // Row 6: LCtrl, WIN, LAlt, Space, RAlt, Fn, RCtrl, left, down, right, Num 0, Num .
    {39, 330, 41, 38}, {104, 330, 41, 38}, {174, 330, 41, 38}, {250, 330, 301, 38}, {575, 332, 31, 38},
    {627, 331, 31, 38}, {682, 332, 31, 38}, {750, 344, 31, 38}, {800, 344, 31, 38}, {856, 345, 31, 38},
    {924, 329, 31, 38}, {980, 329, 31, 38},
};

// The T71A's key list: a key list of 99 rows as a value, so that it can be
// built from the GN71Y's at compile time.
struct T71AKeyList
{
    KeyRow rows[99];
};

constexpr T71AKeyList makeT71AKeys()
{
    T71AKeyList list{};
    for (std::size_t i = 0; i < std::size(list.rows); ++i) {
        list.rows[i] = GN71YKeys[i];
        list.rows[i].frameRect = T71AFrameRects[i];
    }
    return list;
}

inline constexpr T71AKeyList T71AKeys = makeT71AKeys();

inline constexpr WidgetRow T71AWidgets[] = {
    {"lbMask", WidgetKind::Label, nullptr, {170, 880, 80, 90}, nullptr},
    {"lbImage", WidgetKind::Label, nullptr, {20, 860, 80, 90}, nullptr},
    {"widgetContainer", WidgetKind::Widget, nullptr, {0, 2, 1100, 422}, nullptr},
    {"widgetKeyboardBack", WidgetKind::Widget, "widgetContainer", {0, 0, 1100, 422}, nullptr},
    {"lbKeyboard", WidgetKind::Label, "widgetKeyboardBack", {0, 0, 1100, 422}, "border-image: url(:/images/T71A.png);"},
    {nullptr, WidgetKind::LedFrames, "widgetKeyboardBack", {0, 0, 0, 0}, nullptr},
    {"widgetKeyboard", WidgetKind::Widget, nullptr, {0, 425, 1100, 422}, nullptr},
    // The picture label comes among the buttons, after the 65th.
    {nullptr, WidgetKind::KeyButtons, "widgetKeyboard", {0, 0, 0, 0}, nullptr, 0, 65},
    {"label", WidgetKind::Label, "widgetKeyboard", {0, 0, 1100, 422}, "border-image: url(:/images/T71A.png);"},
    {nullptr, WidgetKind::KeyButtons, "widgetKeyboard", {0, 0, 0, 0}, nullptr, 65, -1},
};

inline constexpr const char *T71ARaiseOrder[] = {"label", AllKeyButtons};

inline constexpr FormGeometry T71AForm = {
    "FormKeyboardT71A", 1142, 976, "Form", "Arial",
    T71AWidgets, std::size(T71AWidgets),
    T71AKeys.rows, std::size(T71AKeys.rows),
    T71ARaiseOrder, std::size(T71ARaiseOrder),
    "widgetKeyboard", "widgetKeyboardBack",
    ":/images/T71A.png", ":/images/T71A.png",
    {0, 0, 1100, 422},
    {0, 2},
};

// Each row's first key index, and one past the last key.
inline constexpr int T71ARowStarts[] = {0, 18, 36, 54, 70, 87, 99};

static_assert(std::size(T71AFrameRects) == 99, "the T71A has 99 LED frames");
static_assert(isWellFormed(T71AKeys.rows, T71ARowStarts), "T71A key list: names, rows or overlaps");
static_assert(framesCentredInButtons(T71AKeys.rows, T71AForm.frameOffset), "T71A frame off its button");

inline constexpr KeyCaps T71ACaps{2, 2};
static_assert(capsStayOnTheirKeys(T71AForm, T71ACaps), "T71A key caps reach over other keys");

} // namespace ViewGeometry
