// Key tables as data: one row per key, and the one routine that fills the
// key registry from a model's rows.
#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QtGlobal>

#include <cstddef>

class Keyboard;
class QToolButton;

Q_DECLARE_LOGGING_CATEGORY(lcKeyTables)

namespace KeyTable {

// One key of a model. Row i of a table describes key i of the registry.
struct Row
{
    const char *name;  // the key's label, UTF-8, unique within its table
    quint8 scanCode;   // USB HID usage (keyboard page), 0 = none
    quint8 macroIndex; // macro slot 1..M, 0 = not macro-capable
};

// Appends one key per button to `keyboard.keys`, key i bound to button i,
// and writes name, scanCode and macroIndex of row i into key i; isMacroKey is
// set exactly on the keys with a macro slot.
//
// The rows address keys by absolute index, so the registry must be empty and
// the buttons must match the rows one to one. Otherwise the fill is refused:
// an error is logged under `table` and no key is added or changed.
void fill(Keyboard &keyboard, const QList<QToolButton *> &buttons, const Row *rows, int rowCount,
          const char *table);

template<std::size_t N>
void fill(Keyboard &keyboard, const QList<QToolButton *> &buttons, const Row (&rows)[N], const char *table)
{
    fill(keyboard, buttons, rows, int(N), table);
}

// Compile-time checks of a table: names non-empty and distinct, non-zero
// usages distinct, macro slots exactly 1..M, each once.
namespace detail {
constexpr bool sameText(const char *a, const char *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
} // namespace detail

template<std::size_t N>
constexpr bool isWellFormed(const Row (&rows)[N])
{
    int macroKeys = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].name[0] == '\0')
            return false;
        if (rows[i].macroIndex != 0)
            ++macroKeys;
        for (std::size_t j = i + 1; j < N; ++j) {
            if (detail::sameText(rows[i].name, rows[j].name))
                return false;
            if (rows[i].scanCode != 0 && rows[i].scanCode == rows[j].scanCode)
                return false;
            if (rows[i].macroIndex != 0 && rows[i].macroIndex == rows[j].macroIndex)
                return false;
        }
    }
    // Distinct non-zero slots, as many as there are macro keys: 1..M exactly
    // when none exceeds M.
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].macroIndex > macroKeys)
            return false;
    }
    return true;
}

} // namespace KeyTable
