#include "codetables.h"

#include <QSettings>

#include <algorithm>

const QString CodeTables::KeyNameTable = QStringLiteral(":/KeyName_US.ini");
const QString CodeTables::EmojiTable = QStringLiteral(":/ini/EmojiCode.ini");
const QString CodeTables::MacroTable = QStringLiteral(":/MacroInstruct.ini");
const QString CodeTables::LedEffectsTable = QStringLiteral(":/LedEffects.ini");

namespace {
// A value the tables hold is always one string; one that the INI reader
// turned into a list is not a value the tables know.
QString textOf(const QVariant &value)
{
    return value.type() == QVariant::String ? value.toString() : QString();
}
} // namespace

QVector<CodeTables::Row> CodeTables::group(const QString &table, const QString &groupName)
{
    QSettings settings(table, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.beginGroup(groupName);
    QStringList keys = settings.childKeys();
    std::sort(keys.begin(), keys.end());
    QVector<Row> rows;
    rows.reserve(keys.size());
    for (const QString &key : qAsConst(keys))
        rows.append({key, textOf(settings.value(key))});
    return rows;
}

QString CodeTables::value(const QString &table, const QString &groupName, const QString &key)
{
    // Walk the rows rather than ask for the key: a key is compared as it
    // stands, never read as a path.
    const QVector<Row> rows = group(table, groupName);
    for (const Row &row : rows) {
        if (row.key == key)
            return row.value;
    }
    return QString();
}

quint32 CodeTables::emojiCode(const QString &number)
{
    bool ok = false;
    const uint code = value(EmojiTable, QStringLiteral("emoji_code"), number).toUInt(&ok, 0);
    return ok ? code : 0;
}

QString CodeTables::emojiNumber(quint32 code)
{
    const QVector<Row> rows = group(EmojiTable, QStringLiteral("emoji_code"));
    for (const Row &row : rows) {
        bool ok = false;
        if (row.value.toUInt(&ok, 0) == code && ok)
            return row.key;
    }
    return QString();
}

quint32 CodeTables::packEmoji(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const QChar first = text.at(0);
    if (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return (quint32(first.unicode()) << 16) | text.at(1).unicode();
    return first.unicode();
}

QString CodeTables::unpackEmoji(quint32 code)
{
    if (code == 0)
        return QString();
    if (code > 0xFFFF) {
        const QChar units[2] = {QChar(ushort(code >> 16)), QChar(ushort(code & 0xFFFF))};
        return QString(units, 2);
    }
    return QString(QChar(ushort(code)));
}
