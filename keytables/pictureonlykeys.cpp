// Key tables of the models whose keyboard picture has no clickable keys, and
// of the 68-key view.
//
// The picture-only models fill the registry without buttons: their keys
// exist so that the macro page can assign the macro keys and the macro
// records and settings files can name them by slot. Row: {name, usage, slot}
// (the 68-key table adds the key's matrix cell); the trailing comment is the
// key's index.
#include "keytable.h"

#include "model/keyboard.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

using KeyTable::Row;

// 69 keys: V35. No HID usages; "INS" and "DEL" are written in capitals.
constexpr Row kV35[] = {
    // Row 1: keys 0 to 15
    {"Esc", 0, 0},          // 0
    {"F1", 0, 0},           // 1
    {"F2", 0, 0},           // 2
    {"F3", 0, 0},           // 3
    {"F4", 0, 0},           // 4
    {"F5", 0, 0},           // 5
    {"F6", 0, 0},           // 6
    {"F7", 0, 0},           // 7
    {"F8", 0, 0},           // 8
    {"F9", 0, 0},           // 9
    {"F10", 0, 0},          // 10
    {"F11", 0, 0},          // 11
    {"F12", 0, 0},          // 12
    {"Backspace", 0, 0},    // 13
    {"PgUp", 0, 11},        // 14
    {"INS", 0, 12},         // 15
    // Row 2: keys 16 to 31
    {"Tab", 0, 0},          // 16
    {"Q", 0, 1},            // 17
    {"W", 0, 2},            // 18
    {"E", 0, 3},            // 19
    {"R", 0, 4},            // 20
    {"T", 0, 5},            // 21
    {"Y", 0, 6},            // 22
    {"U", 0, 7},            // 23
    {"I", 0, 8},            // 24
    {"O", 0, 9},            // 25
    {"P", 0, 10},           // 26
    {"[", 0, 0},            // 27
    {"]", 0, 0},            // 28
    {"\\", 0, 0},           // 29
    {"PgDn", 0, 13},        // 30
    {"DEL", 0, 14},         // 31
    // Row 3: keys 32 to 44
    {"Caps Lock", 0, 0},    // 32
    {"A", 0, 0},            // 33
    {"S", 0, 0},            // 34
    {"D", 0, 0},            // 35
    {"F", 0, 0},            // 36
    {"G", 0, 0},            // 37
    {"H", 0, 0},            // 38
    {"J", 0, 0},            // 39
    {"K", 0, 0},            // 40
    {"L", 0, 0},            // 41
    {";", 0, 0},            // 42
    {"'", 0, 0},            // 43
    {"Enter", 0, 0},        // 44
    // Row 4: keys 45 to 57
    {"LShift", 0, 0},       // 45
    {"Z", 0, 0},            // 46
    {"X", 0, 0},            // 47
    {"C", 0, 0},            // 48
    {"V", 0, 0},            // 49
    {"B", 0, 0},            // 50
    {"N", 0, 0},            // 51
    {"M", 0, 0},            // 52
    {",", 0, 0},            // 53
    {".", 0, 0},            // 54
    {"/", 0, 0},            // 55
    {"RShift", 0, 0},       // 56
    {"↑", 0, 0},            // 57
    // Row 5: keys 58 to 68
    {"LCtrl", 0, 0},        // 58
    {"Win", 0, 0},          // 59
    {"LAlt", 0, 0},         // 60
    {"Space", 0, 0},        // 61
    {"RAlt", 0, 0},         // 62
    {"Menu", 0, 0},         // 63
    {"Fn", 0, 0},           // 64
    {"RCtrl", 0, 0},        // 65
    {"←", 0, 0},            // 66
    {"↓", 0, 0},            // 67
    {"→", 0, 0},            // 68
};
static_assert(std::size(kV35) == 69);

// 99 keys: V71, with HID usages. M1 to M4 and Fn have none.
constexpr Row kV71[] = {
    // Row 1: keys 0 to 17
    {"Esc", 41, 0},         // 0
    {"F1", 58, 0},          // 1
    {"F2", 59, 0},          // 2
    {"F3", 60, 0},          // 3
    {"F4", 61, 0},          // 4
    {"F5", 62, 0},          // 5
    {"F6", 63, 0},          // 6
    {"F7", 64, 0},          // 7
    {"F8", 65, 0},          // 8
    {"F9", 66, 0},          // 9
    {"F10", 67, 0},         // 10
    {"F11", 68, 0},         // 11
    {"F12", 69, 0},         // 12
    {"Del", 76, 0},         // 13
    {"M1", 0, 11},          // 14
    {"M2", 0, 12},          // 15
    {"M3", 0, 13},          // 16
    {"M4", 0, 14},          // 17
    // Row 2: keys 18 to 35
    {"`", 53, 0},           // 18
    {"1", 30, 0},           // 19
    {"2", 31, 0},           // 20
    {"3", 32, 0},           // 21
    {"4", 33, 0},           // 22
    {"5", 34, 0},           // 23
    {"6", 35, 0},           // 24
    {"7", 36, 0},           // 25
    {"8", 37, 0},           // 26
    {"9", 38, 0},           // 27
    {"0", 39, 0},           // 28
    {"-", 45, 0},           // 29
    {"=", 46, 0},           // 30
    {"Backspace", 42, 0},   // 31
    {"Num", 83, 0},         // 32
    {"Num /", 84, 0},       // 33
    {"Num *", 85, 0},       // 34
    {"Num -", 86, 0},       // 35
    // Row 3: keys 36 to 53
    {"Tab", 43, 0},         // 36
    {"Q", 20, 1},           // 37
    {"W", 26, 2},           // 38
    {"E", 8, 3},            // 39
    {"R", 21, 4},           // 40
    {"T", 23, 5},           // 41
    {"Y", 28, 6},           // 42
    {"U", 24, 7},           // 43
    {"I", 12, 8},           // 44
    {"O", 18, 9},           // 45
    {"P", 19, 10},          // 46
    {"[", 47, 0},           // 47
    {"]", 48, 0},           // 48
    {"\\", 49, 0},          // 49
    {"Num 7", 95, 0},       // 50
    {"Num 8", 96, 0},       // 51
    {"Num 9", 97, 0},       // 52
    {"Num +", 87, 0},       // 53
    // Row 4: keys 54 to 69
    {"Caps Lock", 57, 0},   // 54
    {"A", 4, 0},            // 55
    {"S", 22, 0},           // 56
    {"D", 7, 0},            // 57
    {"F", 9, 0},            // 58
    {"G", 10, 0},           // 59
    {"H", 11, 0},           // 60
    {"J", 13, 0},           // 61
    {"K", 14, 0},           // 62
    {"L", 15, 0},           // 63
    {";", 51, 0},           // 64
    {"'", 52, 0},           // 65
    {"Enter", 40, 0},       // 66
    {"Num 4", 92, 0},       // 67
    {"Num 5", 93, 0},       // 68
    {"Num 6", 94, 0},       // 69
    // Row 5: keys 70 to 86
    {"LShift", 225, 0},     // 70
    {"Z", 29, 0},           // 71
    {"X", 27, 0},           // 72
    {"C", 6, 0},            // 73
    {"V", 25, 0},           // 74
    {"B", 5, 0},            // 75
    {"N", 17, 0},           // 76
    {"M", 16, 0},           // 77
    {",", 54, 0},           // 78
    {".", 55, 0},           // 79
    {"/", 56, 0},           // 80
    {"RShift", 229, 0},     // 81
    {"↑", 82, 0},           // 82
    {"Num 1", 89, 0},       // 83
    {"Num 2", 90, 0},       // 84
    {"Num 3", 91, 0},       // 85
    {"Num Enter", 88, 0},   // 86
    // Row 6: keys 87 to 98
    {"LCtrl", 224, 0},      // 87
    {"Win", 227, 0},        // 88
    {"LAlt", 226, 0},       // 89
    {"Space", 44, 0},       // 90
    {"RAlt", 230, 0},       // 91
    {"Fn", 0, 0},           // 92
    {"RCtrl", 228, 0},      // 93
    {"←", 80, 0},           // 94
    {"↓", 81, 0},           // 95
    {"→", 79, 0},           // 96
    {"Num 0", 98, 0},       // 97
    {"Num .", 99, 0},       // 98
};
static_assert(std::size(kV71) == 99);

// The 108 labels of the V325, Q325 and Q325A models, by key index: six rows,
// each left to right, the navigation keys and then the keypad after the
// main block (M1 to M4 sit above the keypad).
constexpr const char *k108Labels[] = {
    // Row 1: keys 0 to 19
    "Esc", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Psc", "Slk",
    "Pau", "M1", "M2", "M3", "M4",
    // Row 2: keys 20 to 40
    "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "Ins", "Hm", "PU",
    "Num", "Num /", "Num *", "Num -",
    // Row 3: keys 41 to 61
    "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\", "Del", "End", "PD",
    "Num 7", "Num 8", "Num 9", "Num +",
    // Row 4: keys 62 to 77
    "Caps Lock", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "Enter", "Num 4", "Num 5",
    "Num 6",
    // Row 5: keys 78 to 94
    "LShift", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "RShift", "↑", "Num 1", "Num 2",
    "Num 3", "Num Enter",
    // Row 6: keys 95 to 107
    "LCtrl", "Win", "LAlt", "Space", "RAlt", "Menu", "Fn", "RCtrl", "←", "↓", "→", "Num 0", "Num .",
};
static_assert(std::size(k108Labels) == 108);

struct Slot
{
    const char *name;
    quint8 slot;
};

// The 108 keys with the given macro slots; every other key has none, and no
// key has a HID usage.
template<std::size_t S>
constexpr std::array<Row, std::size(k108Labels)> labelledRows(const Slot (&slotTable)[S])
{
    std::array<Row, std::size(k108Labels)> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        quint8 slot = 0;
        for (const Slot &s : slotTable) {
            if (KeyTable::detail::sameText(s.name, k108Labels[i]))
                slot = s.slot;
        }
        rows[i] = Row{k108Labels[i], 0, slot};
    }
    return rows;
}

// V325: the letters Q to P take slots 1 to 10, M1 to M4 slots 11 to 14.
constexpr Slot kV325Slots[] = {
    {"Q", 1}, {"W", 2}, {"E", 3}, {"R", 4}, {"T", 5}, {"Y", 6}, {"U", 7}, {"I", 8}, {"O", 9},
    {"P", 10}, {"M1", 11}, {"M2", 12}, {"M3", 13}, {"M4", 14},
};
// Q325 and Q325A: only M1 to M4 are macro keys.
constexpr Slot kQ325Slots[] = {{"M1", 1}, {"M2", 2}, {"M3", 3}, {"M4", 4}};

constexpr auto kV325 = labelledRows(kV325Slots);
constexpr auto kQ325 = labelledRows(kQ325Slots);

// The macro keys of eight small models: each table takes the leading rows
// of this list (4, 10 or all 14); the slot is the list position plus one.
constexpr Row kMacroKeys[] = {
    {"Q", 0, 1},            // 0
    {"W", 0, 2},            // 1
    {"E", 0, 3},            // 2
    {"R", 0, 4},            // 3
    {"T", 0, 5},            // 4
    {"Y", 0, 6},            // 5
    {"U", 0, 7},            // 6
    {"I", 0, 8},            // 7
    {"O", 0, 9},            // 8
    {"P", 0, 10},           // 9
    {"M1", 0, 11},          // 10
    {"M2", 0, 12},          // 11
    {"M3", 0, 13},          // 12
    {"M4", 0, 14},          // 13
};
constexpr int kFourKeys = 4;
constexpr int kTenKeys = 10;
static_assert(std::size(kMacroKeys) == 14);

// 68 keys of the 68-key view, with their matrix cells (5 x column + row,
// 15 columns by 5 rows). No key is macro-capable. The four arrow keys have
// no name; Pn, Toggle and Fn carry the keyboard's own codes 0xE8, 0xEA and
// 0xF0. Row: {name, usage, slot, position}.
constexpr Row kPrx35h[] = {
    // Row 1: keys 0 to 14
    {"Esc", 41, 0, 0},          // 0
    {"1", 30, 0, 5},            // 1
    {"2", 31, 0, 10},           // 2
    {"3", 32, 0, 15},           // 3
    {"4", 33, 0, 20},           // 4
    {"5", 34, 0, 25},           // 5
    {"6", 35, 0, 30},           // 6
    {"7", 36, 0, 35},           // 7
    {"8", 37, 0, 40},           // 8
    {"9", 38, 0, 45},           // 9
    {"0", 39, 0, 50},           // 10
    {"-", 45, 0, 55},           // 11
    {"=", 46, 0, 60},           // 12
    {"Backspace", 42, 0, 65},   // 13
    {"Pn", 0xE8, 0, 70},        // 14
    // Row 2: keys 15 to 29
    {"Tab", 43, 0, 1},          // 15
    {"Q", 20, 0, 6},            // 16
    {"W", 26, 0, 11},           // 17
    {"E", 8, 0, 16},            // 18
    {"R", 21, 0, 21},           // 19
    {"T", 23, 0, 26},           // 20
    {"Y", 28, 0, 31},           // 21
    {"U", 24, 0, 36},           // 22
    {"I", 12, 0, 41},           // 23
    {"O", 18, 0, 46},           // 24
    {"P", 19, 0, 51},           // 25
    {"[", 47, 0, 56},           // 26
    {"]", 48, 0, 61},           // 27
    {"\\", 49, 0, 66},          // 28
    {"Toggle", 0xEA, 0, 71},    // 29
    // Row 3: keys 30 to 43
    {"CapsLock", 57, 0, 2},     // 30
    {"A", 4, 0, 7},             // 31
    {"S", 22, 0, 12},           // 32
    {"D", 7, 0, 17},            // 33
    {"F", 9, 0, 22},            // 34
    {"G", 10, 0, 27},           // 35
    {"H", 11, 0, 32},           // 36
    {"J", 13, 0, 37},           // 37
    {"K", 14, 0, 42},           // 38
    {"L", 15, 0, 47},           // 39
    {";", 51, 0, 52},           // 40
    {"'", 52, 0, 57},           // 41
    {"Enter", 40, 0, 67},       // 42
    {"PgUp", 75, 0, 72},        // 43
    // Row 4: keys 44 to 57
    {"LShift", 225, 0, 3},      // 44
    {"Z", 29, 0, 13},           // 45
    {"X", 27, 0, 18},           // 46
    {"C", 6, 0, 23},            // 47
    {"V", 25, 0, 28},           // 48
    {"B", 5, 0, 33},            // 49
    {"N", 17, 0, 38},           // 50
    {"M", 16, 0, 43},           // 51
    {",", 54, 0, 48},           // 52
    {".", 55, 0, 53},           // 53
    {"/", 56, 0, 58},           // 54
    {"RShift", 229, 0, 63},     // 55
    {"", 82, 0, 68},            // 56 up arrow
    {"PgDn", 78, 0, 73},        // 57
    // Row 5: keys 58 to 67
    {"LCtrl", 224, 0, 4},       // 58
    {"Win", 227, 0, 9},         // 59
    {"LAlt", 226, 0, 14},       // 60
    {"Space", 44, 0, 34},       // 61
    {"RAlt", 230, 0, 49},       // 62
    {"Fn", 0xF0, 0, 54},        // 63
    {"RCtrl", 228, 0, 59},      // 64
    {"", 80, 0, 64},            // 65 left arrow
    {"", 81, 0, 69},            // 66 down arrow
    {"", 79, 0, 74},            // 67 right arrow
};
static_assert(std::size(kPrx35h) == 68);

static_assert(KeyTable::isWellFormed(kV35));
static_assert(KeyTable::isWellFormed(kV71));
static_assert(KeyTable::isWellFormed(kV325.data(), kV325.size()));
static_assert(KeyTable::isWellFormed(kQ325.data(), kQ325.size()));
static_assert(KeyTable::isWellFormed(kMacroKeys, kFourKeys));
static_assert(KeyTable::isWellFormed(kMacroKeys, kTenKeys));
static_assert(KeyTable::isWellFormed(kMacroKeys));
static_assert(KeyTable::isWellFormed(kPrx35h, KeyTable::Names::MayBeEmpty));

// Settings files are bounded by the largest table (Keyboard::MaxKeys).
static_assert(std::max({std::size(kV35), std::size(kV71), kV325.size(), kQ325.size(), std::size(kMacroKeys),
                        std::size(kPrx35h)})
              <= std::size_t(Keyboard::MaxKeys));

} // namespace

void Keyboard::CreateV35Keys()
{
    KeyTable::fill(*this, kV35, "CreateV35Keys");
}

void Keyboard::CreateV71Keys()
{
    KeyTable::fill(*this, kV71, "CreateV71Keys");
}

void Keyboard::CreateV325Keys()
{
    KeyTable::fill(*this, kV325.data(), int(kV325.size()), "CreateV325Keys");
}

void Keyboard::CreateQ325Keys()
{
    KeyTable::fill(*this, kQ325.data(), int(kQ325.size()), "CreateQ325Keys");
}

void Keyboard::CreateQ53AKeys()
{
    KeyTable::fill(*this, kMacroKeys, kFourKeys, "CreateQ53AKeys");
}

void Keyboard::CreateQ53JKeys()
{
    KeyTable::fill(*this, kMacroKeys, kFourKeys, "CreateQ53JKeys");
}

void Keyboard::CreateT325AKeys()
{
    KeyTable::fill(*this, kMacroKeys, kTenKeys, "CreateT325AKeys");
}

void Keyboard::CreateT325Keys()
{
    KeyTable::fill(*this, kMacroKeys, kTenKeys, "CreateT325Keys");
}

void Keyboard::CreateT35Keys()
{
    KeyTable::fill(*this, kMacroKeys, kTenKeys, "CreateT35Keys");
}

void Keyboard::CreateT71Keys()
{
    KeyTable::fill(*this, kMacroKeys, kTenKeys, "CreateT71Keys");
}

void Keyboard::CreateQ31Keys()
{
    KeyTable::fill(*this, kMacroKeys, kTenKeys, "CreateQ31Keys");
}

void Keyboard::CreateT325uKes()
{
    KeyTable::fill(*this, kMacroKeys, "CreateT325uKes");
}

void Keyboard::CreatePRX35hKeys(QList<QToolButton *> buttons)
{
    KeyTable::fill(*this, buttons, kPrx35h, "CreatePRX35hKeys");
}
