// Reading the lookup tables compiled into the resources: the key names, the
// emoji codes, the multimedia and shortcut names and codes, and the lighting
// effect names. Every table is an INI file in UTF-8.
#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

class CodeTables
{
public:
    CodeTables() = delete;

    static const QString KeyNameTable;       // ":/KeyName_US.ini"
    static const QString EmojiTable;         // ":/ini/EmojiCode.ini"
    static const QString MacroTable;         // ":/MacroInstruct.ini"
    static const QString LedEffectsTable;    // ":/LedEffects.ini"

    struct Row
    {
        QString key;
        QString value;
    };

    // The rows of one group in ascending key order, values as text. An
    // absent file or group gives no rows.
    static QVector<Row> group(const QString &table, const QString &groupName);

    // The value of the row whose key equals `key` exactly; empty when none.
    static QString value(const QString &table, const QString &groupName, const QString &key);

    // Emoji number ("01".."98") to emoji code; 0 when there is no such row
    // or its value does not convert.
    static quint32 emojiCode(const QString &number);
    // Emoji code to emoji number: the lowest number whose code is `code`;
    // empty when none.
    static QString emojiNumber(quint32 code);

    // Emoji code <-> text. A code holds a character outside the Basic
    // Multilingual Plane as (high surrogate << 16) | low surrogate, and a
    // character inside it as its single UTF-16 unit.
    static quint32 packEmoji(const QString &text);
    static QString unpackEmoji(quint32 code);
};
