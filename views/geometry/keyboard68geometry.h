// Geometry of the 68-key view (class FormKeyboard68) as plain data: the key
// buttons in key order (five rows, each left to right) inside the container
// widgetKeyboard, their captions and tool tips. The view's form and the
// picture ":/images/keyboard.png" are both made from this table.
#pragma once

#include "views/geometry/viewgeometry.h"

#include <iterator>

namespace ViewGeometry {

// One key of the 68-key view. Each entry of Keys68 fills these fields in declaration order, so the
// table's brace lists depend on this field order.
struct Key68
{
    // keys68Apart() rejects any two rows whose button names sameText reports alike.
    const char *button;  // object name of the QToolButton
    const char *caption; // the button's text
    // Only btnToggle passes nullptr. The other rows repeat the caption or nearly so, e.g.
    // "BackSpace" for "Backspace".
    const char *toolTip; // null: none
    // Can differ from the caption: btnPU is captioned "PaUp" but its cap reads "PU", and btnLShift
    // and btnRShift both print "Shift".
    const char *legend;  // what the picture prints on the key cap
    // Only x, y and width vary between rows; the height always comes from Key68Height. Within one
    // keyboard row y can differ by a pixel (73 or 74 on the second row), so the rows are not on an
    // exact grid.
    Rect rect;           // in widgetKeyboard; every button is 45 px high
    // 14 for btnEsc, 18 for every other key.
    int pointSize;       // of the "Arial" font
};

// The rows start about 60 px apart (13, 73, 134, 194, 254). With this height that leaves roughly
// 15 px between rows, e.g. 13 + 45 = 58 against 73.
inline constexpr int Key68Height = 45;

// The rows hold 15, 15, 14, 14 and 10 keys (Esc to PN, Tab to Toggle, CapsLock to PU, LShift to
// PD, LCtrl to Right), 68 in all. The right-hand column at x = 931, 40 wide, ends at 971, inside
// Form68Width.
inline constexpr Key68 Keys68[] = {
    {"btnEsc", "Esc", "ESC", "Esc", {23, 13, 40, Key68Height}, 14},
    {"btnOne", "1", "1", "1", {83, 13, 40, Key68Height}, 18},
    {"btnTwo", "2", "2", "2", {143, 13, 40, Key68Height}, 18},
    {"btnThree", "3", "3", "3", {203, 13, 40, Key68Height}, 18},
    {"btnFour", "4", "4", "4", {266, 13, 40, Key68Height}, 18},
    {"btnFive", "5", "5", "5", {326, 13, 40, Key68Height}, 18},
    {"btnSix", "6", "6", "6", {388, 13, 40, Key68Height}, 18},
    {"btnSeven", "7", "7", "7", {448, 13, 40, Key68Height}, 18},
    {"btnEight", "8", "8", "8", {508, 13, 40, Key68Height}, 18},
    {"btnNine", "9", "9", "9", {569, 13, 40, Key68Height}, 18},
    {"btnZero", "0", "0", "0", {629, 13, 40, Key68Height}, 18},
    {"btnSubtraction", "-", "-", "-", {690, 13, 40, Key68Height}, 18},
    {"btnEquality", "=", "=", "=", {750, 13, 40, Key68Height}, 18},
    {"btnBackspace", "Backspace", "BackSpace", "Backspace", {811, 14, 101, Key68Height}, 18},
    {"btnPN", "PN", "PN", "PN", {931, 13, 40, Key68Height}, 18},
    {"btnTab", "Tab", "Tab", "Tab", {21, 73, 71, Key68Height}, 18},
    {"btnQ", "Q", "Q", "Q", {115, 74, 40, Key68Height}, 18},
    {"btnW", "W", "W", "W", {174, 74, 40, Key68Height}, 18},
    {"btnE", "E", "E", "E", {236, 74, 40, Key68Height}, 18},
    {"btnR", "R", "R", "R", {295, 74, 40, Key68Height}, 18},
    {"btnT", "T", "T", "T", {357, 74, 40, Key68Height}, 18},
    {"btnY", "Y", "Y", "Y", {418, 73, 40, Key68Height}, 18},
    {"btnU", "U", "U", "U", {478, 73, 40, Key68Height}, 18},
    {"btnI", "I", "I", "I", {538, 73, 40, Key68Height}, 18},
    {"btnO", "O", "O", "O", {597, 73, 40, Key68Height}, 18},
    {"btnP", "P", "P", "P", {660, 73, 40, Key68Height}, 18},
    {"btnLBracket", "[", "[", "[", {721, 73, 40, Key68Height}, 18},
    {"btnRBracket", "]", "]", "]", {781, 73, 40, Key68Height}, 18},
    {"btnBackslash", "\\", "\\", "\\", {840, 73, 71, Key68Height}, 18},
    {"btnToggle", "Toggle", nullptr, "↔", {931, 73, 40, Key68Height}, 18},
    {"btnCapsLock", "CapsLock", "CapsLock", "Capslock", {24, 134, 84, Key68Height}, 18},
    {"btnA", "A", "A", "A", {129, 134, 40, Key68Height}, 18},
    {"btnS", "S", "S", "S", {188, 134, 40, Key68Height}, 18},
    {"btnD", "D", "D", "D", {251, 134, 40, Key68Height}, 18},
    {"btnF", "F", "F", "F", {311, 133, 40, Key68Height}, 18},
    {"btnG", "G", "G", "G", {371, 134, 40, Key68Height}, 18},
    {"btnH", "H", "H", "H", {431, 134, 40, Key68Height}, 18},
    {"btnJ", "J", "J", "J", {491, 134, 40, Key68Height}, 18},
    {"btnK", "K", "K", "K", {554, 134, 40, Key68Height}, 18},
    {"btnL", "L", "L", "L", {611, 134, 40, Key68Height}, 18},
    {"btnSemicolon", ";", ";", ";", {673, 134, 40, Key68Height}, 18},
    {"btnQuotes", "'", "'", "'", {733, 134, 40, Key68Height}, 18},
    {"btnEnter", "Enter", "Enter", "Enter", {796, 134, 115, Key68Height}, 18},
    {"btnPU", "PaUp", "PaUp", "PU", {931, 133, 40, Key68Height}, 18},
    {"btnLShift", "LShift", "LShift", "Shift", {25, 194, 114, Key68Height}, 18},
    {"btnZ", "Z", "Z", "Z", {161, 194, 40, Key68Height}, 18},
    {"btnX", "X", "X", "X", {221, 193, 40, Key68Height}, 18},
    {"btnC", "C", "C", "C", {281, 194, 40, Key68Height}, 18},
    {"btnV", "V", "V", "V", {341, 194, 40, Key68Height}, 18},
    {"btnB", "B", "B", "B", {402, 193, 40, Key68Height}, 18},
    {"btnN", "N", "N", "N", {462, 194, 40, Key68Height}, 18},
    {"btnM", "M", "M", "M", {522, 194, 40, Key68Height}, 18},
    {"btnComma", ",", ",", ",", {582, 194, 40, Key68Height}, 18},
    {"btnPoint", ".", ".", ".", {643, 194, 40, Key68Height}, 18},
    {"btnSlash", "/", "/", "/", {703, 194, 40, Key68Height}, 18},
    {"btnRShift", "RShift", "RShift", "Shift", {761, 193, 91, Key68Height}, 18},
    {"btnUp", "↑", "↑", "↑", {871, 193, 40, Key68Height}, 18},
    {"btnPD", "PaDn", "PaDn", "PD", {931, 193, 40, Key68Height}, 18},
    {"btnLCtrl", "LCtrl", "LCtrl", "Ctrl", {23, 253, 55, Key68Height}, 18},
    {"btnWin", "WIN", "WIN", "WIN", {100, 254, 53, Key68Height}, 18},
    {"btnLAlt", "LAlt", "LAlt", "Alt", {175, 254, 53, Key68Height}, 18},
    {"btnSpace", "Space", "Space", "", {251, 254, 358, Key68Height}, 18},
    {"btnRAlt", "RAlt", "RAlt", "Alt", {630, 254, 40, Key68Height}, 18},
    {"btnFN", "FN", "FN", "Fn", {690, 254, 40, Key68Height}, 18},
    {"btnRCtrl", "RCtrl", "RCtrl", "Ctrl", {751, 254, 40, Key68Height}, 18},
    {"btnLeft", "←", "←", "←", {811, 254, 40, Key68Height}, 18},
    {"btnDown", "↓", "↓", "↓", {871, 254, 40, Key68Height}, 18},
    {"btnRight", "→", "→", "→", {931, 254, 40, Key68Height}, 18},
};
// Compilation fails if a key is added or dropped without this count changing with it.
static_assert(std::size(Keys68) == 68);

// The form, the container and the picture label.
inline constexpr int Form68Width = 991;
inline constexpr int Form68Height = 321;
// Position and size of widgetKeyboard in the form. The key rectangles and Label68 are in its
// coordinates, so btnEsc at (23, 13) lands at (23, 14) in the form.
inline constexpr Rect Container68 = {0, 1, 993, 321};
// One pixel right of the container's origin; its 991 x 321 size equals Form68Width by
// Form68Height.
inline constexpr Rect Label68 = {1, 0, 991, 321}; // in widgetKeyboard
// The picture's own pixel size, one larger in each direction than Label68's 991 x 321.
inline constexpr int Picture68Width = 992;
inline constexpr int Picture68Height = 322;

// Checks every unordered pair once, since j starts after i: 68 x 67 / 2 = 2278 pairs, evaluated
// during compilation. Returns false at the first pair whose rectangles intersect or whose button
// names sameText reports alike, and true only when no pair does.
constexpr bool keys68Apart()
{
    for (std::size_t i = 0; i < std::size(Keys68); ++i) {
        for (std::size_t j = i + 1; j < std::size(Keys68); ++j) {
            if (Keys68[i].rect.intersects(Keys68[j].rect) || detail::sameText(Keys68[i].button, Keys68[j].button))
                return false;
        }
    }
    return true;
}
// A table edit that makes two key rectangles intersect or reuses a button name stops the build
// here rather than at run time.
static_assert(keys68Apart(), "no two key buttons overlap or share a name");

} // namespace ViewGeometry
