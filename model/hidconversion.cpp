#include "hidconversion.h"

#include "codetables.h"
#include "constants.h"

namespace {
// The macOS virtual key codes of consecutive HID usages, one run per row.
struct UsageRun
{
    int firstUsage;
    std::initializer_list<int> virtualKeys;
};

const UsageRun usageRuns[] = {
    // A to Z
    {0x04, {0x00, 0x0B, 0x08, 0x02, 0x0E, 0x03, 0x05, 0x04, 0x22, 0x26, 0x28, 0x25, 0x2E,
            0x2D, 0x1F, 0x23, 0x0C, 0x0F, 0x01, 0x11, 0x20, 0x09, 0x0D, 0x07, 0x10, 0x06}},
    // 1 to 9, 0
    {0x1E, {0x12, 0x13, 0x14, 0x15, 0x17, 0x16, 0x1A, 0x1C, 0x19, 0x1D}},
    // Enter, Escape, Backspace, Tab, Space, - = [ ] backslash
    {0x28, {0x24, 0x35, 0x33, 0x30, 0x31, 0x1B, 0x18, 0x21, 0x1E, 0x2A}},
    // ; ' ` , . / Caps Lock
    {0x33, {0x29, 0x27, 0x32, 0x2B, 0x2F, 0x2C, 0x39}},
    // F1 to F12
    {0x3A, {0x7A, 0x78, 0x63, 0x76, 0x60, 0x61, 0x62, 0x64, 0x65, 0x6D, 0x67, 0x6F}},
    // Print Screen, Scroll Lock, Pause, Insert, Home, Page Up, Delete, End,
    // Page Down, Right, Left, Down, Up
    {0x46, {0x69, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77, 0x79, 0x7C, 0x7B, 0x7D, 0x7E}},
    // Num Lock, keypad / * - + Enter, keypad 1 to 9, 0, period
    {0x53, {0x47, 0x4B, 0x43, 0x4E, 0x45, 0x4C, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
            0x5B, 0x5C, 0x52, 0x41}},
    // Left Control, Shift, Alt (Option), GUI (Command), then the right ones
    {0xE0, {0x3B, 0x38, 0x3A, 0x37, 0x3E, 0x3C, 0x3D, 0x36}},
};

constexpr int BackslashUsage = 0x31;
constexpr int NonUsHashUsage = 0x32;
} // namespace

HidConversion::HidConversion(quint8 lang)
    : m_lang(lang)
{
    for (const UsageRun &run : usageRuns) {
        int usage = run.firstUsage;
        for (int virtualKey : run.virtualKeys)
            m_keyMap.insert(virtualKey, usage++);
    }
}

int HidConversion::getHIDCode(int virtualKey) const
{
    const int usage = m_keyMap.value(virtualKey, 0);
    if (usage == BackslashUsage
        && (m_lang == Constants::LANG_UK || m_lang == Constants::LANG_DE || m_lang == Constants::LANG_FR)) {
        return NonUsHashUsage;
    }
    return usage;
}

QString HidConversion::getKeyName(int usage) const
{
    const QString key = QStringLiteral("H%1").arg(usage, 2, 16, QLatin1Char('0')).toUpper();
    return CodeTables::value(CodeTables::KeyNameTable, QStringLiteral("KeyNameUs"), key);
}
