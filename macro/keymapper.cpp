/*
 * Maps a key event to a keyboard usage through one of two lookups: the event's native scan code,
 * taken as an X keycode and turned into an evdev code, or, when the event has none, its Qt key
 * together with the keypad modifier. Both lookup tables are built once on first use and handed out
 * by reference. Any code that neither table holds gives 0.
 */
#include "macro/keymapper.h"

#include <QHash>
#include <QKeyEvent>

namespace {

// X keycodes are evdev codes moved up by 8.
constexpr int XKeycodeOffset = 8;

// Built on the first call and shared after that; keys are evdev codes, values are usages, and
// usageFromEvdev turns any unlisted code into 0.
const QHash<int, int> &evdevTable()
{
    static const QHash<int, int> table{
        // Letters A..Z.
        {30, 0x04}, {48, 0x05}, {46, 0x06}, {32, 0x07}, {18, 0x08}, {33, 0x09}, {34, 0x0A}, {35, 0x0B},
        {23, 0x0C}, {36, 0x0D}, {37, 0x0E}, {38, 0x0F}, {50, 0x10}, {49, 0x11}, {24, 0x12}, {25, 0x13},
        {16, 0x14}, {19, 0x15}, {31, 0x16}, {20, 0x17}, {22, 0x18}, {47, 0x19}, {17, 0x1A}, {45, 0x1B},
        {21, 0x1C}, {44, 0x1D},
        // Digits 1..9, 0.
        {2, 0x1E}, {3, 0x1F}, {4, 0x20}, {5, 0x21}, {6, 0x22}, {7, 0x23}, {8, 0x24}, {9, 0x25},
        {10, 0x26}, {11, 0x27},
        // Enter, Escape, Backspace, Tab, Space, - = [ ] backslash.
        {28, 0x28}, {1, 0x29}, {14, 0x2A}, {15, 0x2B}, {57, 0x2C}, {12, 0x2D}, {13, 0x2E}, {26, 0x2F},
        {27, 0x30}, {43, 0x31},
        // ; ' ` , . / Caps Lock.
        {39, 0x33}, {40, 0x34}, {41, 0x35}, {51, 0x36}, {52, 0x37}, {53, 0x38}, {58, 0x39},
        // F1..F12.
        {59, 0x3A}, {60, 0x3B}, {61, 0x3C}, {62, 0x3D}, {63, 0x3E}, {64, 0x3F}, {65, 0x40}, {66, 0x41},
        {67, 0x42}, {68, 0x43}, {87, 0x44}, {88, 0x45},
        // Print Screen, Scroll Lock, Pause, Insert, Home, Page Up, Delete,
        // End, Page Down, Right, Left, Down, Up.
        {99, 0x46}, {70, 0x47}, {119, 0x48}, {110, 0x49}, {102, 0x4A}, {104, 0x4B}, {111, 0x4C},
        {107, 0x4D}, {109, 0x4E}, {106, 0x4F}, {105, 0x50}, {108, 0x51}, {103, 0x52},
        // Num Lock, keypad / * - + Enter, 1..9, 0, period.
        {69, 0x53}, {98, 0x54}, {55, 0x55}, {74, 0x56}, {78, 0x57}, {96, 0x58}, {79, 0x59}, {80, 0x5A},
        {81, 0x5B}, {75, 0x5C}, {76, 0x5D}, {77, 0x5E}, {71, 0x5F}, {72, 0x60}, {73, 0x61}, {82, 0x62},
        {83, 0x63},
        // Left Control, Shift, Alt, Meta; right Control, Shift, Alt, Meta.
        {29, 0xE0}, {42, 0xE1}, {56, 0xE2}, {125, 0xE3}, {97, 0xE4}, {54, 0xE5}, {100, 0xE6}, {126, 0xE7},
    };
    return table;
}

// Keys that type the same usage on the keypad and elsewhere: the keypad one
// when the event carries the keypad modifier.
struct DualKey
{
    // A Qt::Key value, matched exactly against the event's key.
    int key;
    // The usage without the keypad modifier; Key_Clear has 0 here, so it gives a usage only with
    // the modifier set.
    int main;
    // The usage when the event carries Qt::KeypadModifier.
    int keypad;
};

// Searched in order before qtKeyTable, so none of these keys is ever looked up there; Key_Enter
// and Key_Return both give 0x28 off the keypad and 0x58 on it.
constexpr DualKey DualKeys[] = {
    {Qt::Key_1, 0x1E, 0x59}, {Qt::Key_2, 0x1F, 0x5A}, {Qt::Key_3, 0x20, 0x5B}, {Qt::Key_4, 0x21, 0x5C},
    {Qt::Key_5, 0x22, 0x5D}, {Qt::Key_6, 0x23, 0x5E}, {Qt::Key_7, 0x24, 0x5F}, {Qt::Key_8, 0x25, 0x60},
    {Qt::Key_9, 0x26, 0x61}, {Qt::Key_0, 0x27, 0x62}, {Qt::Key_Period, 0x37, 0x63},
    {Qt::Key_Slash, 0x38, 0x54}, {Qt::Key_Asterisk, 0x25, 0x55}, {Qt::Key_Minus, 0x2D, 0x56},
    {Qt::Key_Plus, 0x2E, 0x57}, {Qt::Key_Enter, 0x28, 0x58}, {Qt::Key_Return, 0x28, 0x58},
    // Keypad keys with Num Lock off.
    {Qt::Key_End, 0x4D, 0x59}, {Qt::Key_Down, 0x51, 0x5A}, {Qt::Key_PageDown, 0x4E, 0x5B},
    {Qt::Key_Left, 0x50, 0x5C}, {Qt::Key_Clear, 0, 0x5D}, {Qt::Key_Right, 0x4F, 0x5E},
    {Qt::Key_Home, 0x4A, 0x5F}, {Qt::Key_Up, 0x52, 0x60}, {Qt::Key_PageUp, 0x4B, 0x61},
    {Qt::Key_Insert, 0x49, 0x62}, {Qt::Key_Delete, 0x4C, 0x63},
};

// Built once by the lambda; letters and F keys are filled by arithmetic on their consecutive Qt
// values, so Key_C gives 0x04 + 2 = 0x06 and Key_F5 gives 0x3A + 4 = 0x3E.
const QHash<int, int> &qtKeyTable()
{
    static const QHash<int, int> table = [] {
        QHash<int, int> t;
        for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
            t.insert(k, 0x04 + (k - Qt::Key_A));
        for (int i = 0; i < 12; ++i)
            t.insert(Qt::Key_F1 + i, 0x3A + i);
        // A shifted symbol takes the usage of the key that types it, so Key_BraceLeft and
        // Key_BracketLeft both give 0x2F, and Key_Backtab counts as Tab.
        const std::initializer_list<std::pair<int, int>> rest{
            {Qt::Key_Escape, 0x29}, {Qt::Key_Backspace, 0x2A}, {Qt::Key_Tab, 0x2B}, {Qt::Key_Backtab, 0x2B},
            {Qt::Key_Space, 0x2C}, {Qt::Key_Underscore, 0x2D}, {Qt::Key_Equal, 0x2E},
            {Qt::Key_BracketLeft, 0x2F}, {Qt::Key_BraceLeft, 0x2F}, {Qt::Key_BracketRight, 0x30},
            {Qt::Key_BraceRight, 0x30}, {Qt::Key_Backslash, 0x31}, {Qt::Key_Bar, 0x31},
            {Qt::Key_Semicolon, 0x33}, {Qt::Key_Colon, 0x33}, {Qt::Key_Apostrophe, 0x34},
            {Qt::Key_QuoteDbl, 0x34}, {Qt::Key_QuoteLeft, 0x35}, {Qt::Key_AsciiTilde, 0x35},
            {Qt::Key_Comma, 0x36}, {Qt::Key_Less, 0x36}, {Qt::Key_Greater, 0x37}, {Qt::Key_Question, 0x38},
            {Qt::Key_CapsLock, 0x39},
            // US shifted digits.
            {Qt::Key_Exclam, 0x1E}, {Qt::Key_At, 0x1F}, {Qt::Key_NumberSign, 0x20}, {Qt::Key_Dollar, 0x21},
            {Qt::Key_Percent, 0x22}, {Qt::Key_AsciiCircum, 0x23}, {Qt::Key_Ampersand, 0x24},
            {Qt::Key_ParenLeft, 0x26}, {Qt::Key_ParenRight, 0x27},
            {Qt::Key_Print, 0x46}, {Qt::Key_ScrollLock, 0x47}, {Qt::Key_Pause, 0x48}, {Qt::Key_NumLock, 0x53},
            // Modifiers: the left-hand key; AltGr is the right Alt.
            {Qt::Key_Control, 0xE0}, {Qt::Key_Shift, 0xE1}, {Qt::Key_Alt, 0xE2}, {Qt::Key_Meta, 0xE3},
            {Qt::Key_Super_L, 0xE3}, {Qt::Key_Super_R, 0xE7}, {Qt::Key_AltGr, 0xE6},
        };
        for (const auto &p : rest)
            t.insert(p.first, p.second);
        return t;
    }();
    return table;
}

} // namespace

namespace KeyMapper {

int usageFromEvdev(int evdevCode)
{
    return evdevTable().value(evdevCode, 0);
}

int usageFromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad modifier matters only for the DualKeys entries; every other key gives the same
    // usage with or without it.
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    for (const DualKey &d : DualKeys) {
        if (d.key == key)
            return keypad ? d.keypad : d.main;
    }
    return qtKeyTable().value(key, 0);
}

// The scan code wins whenever it is nonzero: a code of 8 or less gives 0 and does not fall back on
// the Qt key. Example: X keycode 38 is evdev 30, which gives usage 0x04.
int hidUsage(const QKeyEvent &event)
{
    const quint32 scanCode = event.nativeScanCode();
    if (scanCode != 0)
        return scanCode > XKeycodeOffset ? usageFromEvdev(int(scanCode) - XKeycodeOffset) : 0;
    // Only events with scan code 0 get here; Qt::Key_5 gives 0x22, or 0x5D with the keypad
    // modifier.
    return usageFromQtKey(event.key(), event.modifiers());
}

} // namespace KeyMapper
