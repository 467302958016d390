#include "keytable.h"

#include "model/keyboard.h"

#include <QString>

Q_LOGGING_CATEGORY(lcKeyTables, "orvane.keytables")

namespace KeyTable {

void fill(Keyboard &keyboard, const QList<QToolButton *> &buttons, const Row *rows, int rowCount,
          const char *table)
{
    if (!keyboard.keys.isEmpty()) {
        qCCritical(lcKeyTables, "%s: the key list already holds %d keys; no key written", table,
                   int(keyboard.keys.size()));
        return;
    }
    if (buttons.size() != rowCount) {
        qCCritical(lcKeyTables, "%s: %d buttons given for %d keys; no key written", table,
                   int(buttons.size()), rowCount);
        return;
    }

    keyboard.keys.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        auto *key = new SingleKey;
        key->button = buttons.at(i);
        key->name = QString::fromUtf8(rows[i].name);
        key->scanCode = rows[i].scanCode;
        key->macroIndex = rows[i].macroIndex;
        key->isMacroKey = rows[i].macroIndex != 0;
        keyboard.keys.append(key);
    }
}

} // namespace KeyTable
