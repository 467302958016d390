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
    const char *name;  // the key's label, UTF-8, unique within its table;
                       // "" only in tables that allow unnamed keys
    quint8 scanCode;   // USB HID usage (keyboard page), 0 = none
    quint8 macroIndex; // macro slot 1..M, 0 = not macro-capable
    quint8 position = 0; // cell in a key matrix, 5 x column + row; 0 unless the table has one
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

// The same for models whose picture has no key buttons: appends rowCount
// keys without a button. Refused, like the fill above, when the registry
// is not empty.
void fill(Keyboard &keyboard, const Row *rows, int rowCount, const char *table);

template<std::size_t N>
void fill(Keyboard &keyboard, const Row (&rows)[N], const char *table)
{
    fill(keyboard, rows, int(N), table);
}

// Whether a table may leave keys without a name.
enum class Names { Required, MayBeEmpty };

// Compile-time checks of a table: names non-empty (unless MayBeEmpty)
// and distinct, non-zero usages distinct, macro slots exactly 1..M, each
// once, and the matrix positions distinct when the table gives any.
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

constexpr bool isWellFormed(const Row *rows, std::size_t N, Names names = Names::Required)
{
    int macroKeys = 0;
    bool positioned = false;
    for (std::size_t i = 0; i < N; ++i)
        positioned = positioned || rows[i].position != 0;
    for (std::size_t i = 0; i < N; ++i) {
        const bool unnamed = rows[i].name[0] == '\0';
        if (unnamed && names == Names::Required)
            return false;
        if (rows[i].macroIndex != 0)
            ++macroKeys;
        for (std::size_t j = i + 1; j < N; ++j) {
            if (!unnamed && detail::sameText(rows[i].name, rows[j].name))
                return false;
            if (positioned && rows[i].position == rows[j].position)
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

template<std::size_t N>
constexpr bool isWellFormed(const Row (&rows)[N], Names names = Names::Required)
{
    return isWellFormed(rows, N, names);
}

} // namespace KeyTable
