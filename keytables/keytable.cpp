/*
 * Builds a keyboard's key list from a table of rows, key i from row i, optionally pairing key i
 * with button i. Both fill overloads write only into an empty list; otherwise, or when the button
 * count differs from the row count, they log a critical message and write nothing.
 */
#include "keytable.h"

#include "model/keyboard.h"

#include <QString>

Q_LOGGING_CATEGORY(lcKeyTables, "orvane.keytables")

namespace KeyTable {

namespace {

void append(Keyboard &keyboard, const QList<QToolButton *> *buttons, const Row *rows, int rowCount)
{
    keyboard.keys.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        // Each key is allocated with new and only its pointer is appended.
        auto *key = new SingleKey;
        if (buttons)
            key->button = buttons->at(i);
        key->name = QString::fromUtf8(rows[i].name);
        key->scanCode = rows[i].scanCode;
        key->macroIndex = rows[i].macroIndex;
        // A macroIndex of 0 marks a key that is not a macro key.
        key->isMacroKey = rows[i].macroIndex != 0;
        key->position = rows[i].position;
        keyboard.keys.append(key);
    }
}

bool registryEmpty(const Keyboard &keyboard, const char *table)
{
    if (keyboard.keys.isEmpty())
        return true;
    qCCritical(lcKeyTables, "%s: the key list already holds %d keys; no key written", table,
               int(keyboard.keys.size()));
    return false;
}

} // namespace

void fill(Keyboard &keyboard, const Row *rows, int rowCount, const char *table)
{
    if (registryEmpty(keyboard, table))
        append(keyboard, nullptr, rows, rowCount);
}

void fill(Keyboard &keyboard, const QList<QToolButton *> &buttons, const Row *rows, int rowCount,
          const char *table)
{
    if (!registryEmpty(keyboard, table))
        return;
    // Checked before append, which reads buttons->at(i) for every row.
    if (buttons.size() != rowCount) {
        qCCritical(lcKeyTables, "%s: %d buttons given for %d keys; no key written", table,
                   int(buttons.size()), rowCount);
        return;
    }

    append(keyboard, &buttons, rows, rowCount);
}

} // namespace KeyTable
