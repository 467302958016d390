// The lookup tables in the resources, read back row by row, and the lookups
// over them: key names, key-code conversion, emoji and shortcut codes.
#include "model/codetables.h"
#include "model/constants.h"
#include "model/helperutils.h"
#include "model/hidconversion.h"

#include <QtTest>

namespace {
// Collects the key of each row in the order group() returned them, so comparing the result with an
// expected list checks both which keys are present and their order.
QStringList keysOf(const QVector<CodeTables::Row> &rows)
{
    QStringList keys;
    for (const CodeTables::Row &row : rows)
        keys << row.key;
    return keys;
}

// Collects the value of each row in the order group() returned them; its lists line up by index
// with those from keysOf.
QStringList valuesOf(const QVector<CodeTables::Row> &rows)
{
    QStringList values;
    for (const CodeTables::Row &row : rows)
        values << row.value;
    return values;
}

// Decodes a UTF-8 byte string into a QString; used wherever expected text holds non-ASCII
// characters or raw UTF-8 byte sequences.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

// Each private slot is a Qt Test function. A slot ending in _data fills a table of rows, and the
// slot of the same name without the suffix runs once per row, reading that row's values with
// QFETCH.
class TestCodeTables : public QObject
{
    Q_OBJECT

private slots:
    // Each row is one resource path, so tablesAreInTheResources runs once per table file.
    void tablesAreInTheResources_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("key names") << ":/KeyName_US.ini";
        QTest::newRow("emoji") << ":/ini/EmojiCode.ini";
        QTest::newRow("macro") << ":/MacroInstruct.ini";
        QTest::newRow("led effects") << ":/LedEffects.ini";
    }

    // Pins the byte-level format of each table. The file must open from the resource system, be
    // non-empty, carry no UTF-8 byte-order mark, use only LF line ends and end with a newline.
    void tablesAreInTheResources()
    {
        // Read without any model call first: the program that links the
        // model library has the tables registered from the start.
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.isEmpty());
        QVERIFY(!text.startsWith("\xEF\xBB\xBF"));   // no byte-order mark
        QVERIFY(!text.contains('\r'));
        QVERIFY(text.endsWith('\n'));
    }

    // ---- key names ----

    void keyNameTableHasEveryRow()
    {
        // The key-name group must hold exactly 163 rows. Counting the ranges below gives 116 + 1 +
        // 6 + 5 + 24 + 8 + 2 + 1 = 163.
        const QVector<CodeTables::Row> rows = CodeTables::group(CodeTables::KeyNameTable, "KeyNameUs");
        QCOMPARE(rows.size(), 163);
        QStringList expectedKeys;
        // Appends one key per code in the closed range from..to. The key is "H" followed by two
        // upper-case hex digits, so code 10 gives "H0a" and then "H0A" after toUpper.
        auto range = [&](int from, int to) {
            for (int code = from; code <= to; ++code)
                expectedKeys << QStringLiteral("H%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
        };
        // The gaps between these ranges are the codes with no row, such as 0x74 to 0x84 and 0x86.
        range(0x00, 0x73);
        range(0x85, 0x85);
        range(0x87, 0x8C);
        range(0x90, 0x94);
        range(0xC0, 0xD7);
        range(0xE0, 0xE7);
        range(0xF1, 0xF2);
        range(0xF4, 0xF4);
        // The comparison is ordered, so group() must return the rows in ascending code order with
        // no extra or missing keys.
        QCOMPARE(keysOf(rows), expectedKeys);
        // Every row needs a non-empty name; on failure the row's key is printed as the message.
        for (const CodeTables::Row &row : rows)
            QVERIFY2(!row.value.isEmpty(), qPrintable(row.key));
    }

    // Supplies every expected name by usage code, then codes that must give an empty name.
    void keyNames_data()
    {
        QTest::addColumn<int>("usage");
        QTest::addColumn<QString>("name");
        // Every row of the key-name table.
        const struct { int usage; const char *name; } rows[] = {
            {0x00, "No Event"}, {0x01, "Overrun Error"}, {0x02, "POST Fail"}, {0x03, "ErrorUndefined"},
            {0x04, "A"}, {0x05, "B"}, {0x06, "C"}, {0x07, "D"}, {0x08, "E"}, {0x09, "F"}, {0x0A, "G"},
            {0x0B, "H"}, {0x0C, "I"}, {0x0D, "J"}, {0x0E, "K"}, {0x0F, "L"}, {0x10, "M"}, {0x11, "N"},
            {0x12, "O"}, {0x13, "P"}, {0x14, "Q"}, {0x15, "R"}, {0x16, "S"}, {0x17, "T"}, {0x18, "U"},
            {0x19, "V"}, {0x1A, "W"}, {0x1B, "X"}, {0x1C, "Y"}, {0x1D, "Z"}, {0x1E, "1"}, {0x1F, "2"},
            {0x20, "3"}, {0x21, "4"}, {0x22, "5"}, {0x23, "6"}, {0x24, "7"}, {0x25, "8"}, {0x26, "9"},
            {0x27, "0"}, {0x28, "Enter"}, {0x29, "Escape"}, {0x2A, "Backspace"}, {0x2B, "Tab"},
            {0x2C, "Space"}, {0x2D, "-_"}, {0x2E, "=+"}, {0x2F, "[{"}, {0x30, "]}"}, {0x31, "\\|"},
            {0x32, "Europe 1"}, {0x33, ";:"}, {0x34, "'\""}, {0x35, "`~"}, {0x36, ",<"}, {0x37, ".>"},
            {0x38, "/?"}, {0x39, "Caps Lock"}, {0x3A, "F1"}, {0x3B, "F2"}, {0x3C, "F3"}, {0x3D, "F4"},
            {0x3E, "F5"}, {0x3F, "F6"}, {0x40, "F7"}, {0x41, "F8"}, {0x42, "F9"}, {0x43, "F10"},
            {0x44, "F11"}, {0x45, "F12"}, {0x46, "Print Screen"}, {0x47, "Scroll Lock"}, {0x48, "Pause"},
            {0x49, "Insert"}, {0x4A, "Home"}, {0x4B, "Page Up"}, {0x4C, "Delete"}, {0x4D, "End"},
            {0x4E, "Page Down"}, {0x4F, "Right Arrow"}, {0x50, "Left Arrow"}, {0x51, "Down Arrow"},
            {0x52, "Up Arrow"}, {0x53, "Num Lock"}, {0x54, "Number Pad /"}, {0x55, "Number Pad *"},
            {0x56, "Number Pad -"}, {0x57, "Number Pad +"}, {0x58, "Number Pad Enter"},
            {0x59, "Number Pad 1"}, {0x5A, "Number Pad 2"}, {0x5B, "Number Pad 3"}, {0x5C, "Number Pad 4"},
            {0x5D, "Number Pad 5"}, {0x5E, "Number Pad 6"}, {0x5F, "Number Pad 7"}, {0x60, "Number Pad 8"},
            {0x61, "Number Pad 9"}, {0x62, "Number Pad 0"}, {0x63, "Keypad ."}, {0x64, "Europe 2"},
            {0x65, "App"}, {0x66, "Keyboard Power"}, {0x67, "Keypad ="}, {0x68, "F13"}, {0x69, "F14"},
            {0x6A, "F15"}, {0x6B, "F16"}, {0x6C, "F17"}, {0x6D, "F18"}, {0x6E, "F19"}, {0x6F, "F20"},
            {0x70, "F21"}, {0x71, "F22"}, {0x72, "F23"}, {0x73, "F24"}, {0x85, "Keypad ,"},
            {0x87, "Keyboard Int'l 1"}, {0x88, "カタカナひらがな"}, {0x89, "¥ |"}, {0x8A, "変換"}, {0x8B, "無変換"},
            {0x8C, "Keyboard Int'l 6"}, {0x90, "Keyboard Lang 1"}, {0x91, "Keyboard Lang 2"},
            {0x92, "Keyboard Lang 3"}, {0x93, "Keyboard Lang 4"}, {0x94, "Keyboard Lang 5"},
            {0xC0, "Next Track"}, {0xC1, "Previous Track"}, {0xC2, "Stop"}, {0xC3, "Play/ Pause"},
            {0xC4, "Volume Mute"}, {0xC5, "Bass Boost"}, {0xC6, "Loudness"}, {0xC7, "Volume Up"},
            {0xC8, "Volume Down"}, {0xC9, "Bass Up"}, {0xCA, "Bass Down"}, {0xCB, "Treble Up"},
            {0xCC, "Treble Down"}, {0xCD, "Media Select"}, {0xCE, "Mail"}, {0xCF, "Calculator"},
            {0xD0, "My Computer"}, {0xD1, "WWW Search"}, {0xD2, "WWW Home"}, {0xD3, "WWW Back"},
            {0xD4, "WWW Forward"}, {0xD5, "WWW Stop"}, {0xD6, "WWW Refresh"}, {0xD7, "WWW Favorites"},
            {0xE0, "Left Control"}, {0xE1, "Left Shift"}, {0xE2, "Left Option"}, {0xE3, "Left Command"},
            {0xE4, "Right Control"}, {0xE5, "Right Shift"}, {0xE6, "Right Option"}, {0xE7, "Right Command"},
            {0xF1, "Keyboard Power"}, {0xF2, "Keyboard Sleep"}, {0xF4, "Keyboard Wake Up"},
        };
        // The row tag is the usage in upper-case hex with two digits, for example "0x0A".
        for (const auto &row : rows)
            QTest::addRow("0x%02X", row.usage) << row.usage << u8(row.name);
        // No row.
        QTest::newRow("0x74") << 0x74 << "";
        // 0x84 lies just below 0x85, 0x86 lies between two rows, 0xD8 follows 0xD7, and 0xF3 lies
        // between 0xF2 and 0xF4. 0x100 is beyond one byte and -1 is negative; each must give an
        // empty string.
        QTest::newRow("0x84") << 0x84 << "";
        QTest::newRow("0x86") << 0x86 << "";
        QTest::newRow("0xD8") << 0xD8 << "";
        QTest::newRow("0xF3") << 0xF3 << "";
        QTest::newRow("0x100") << 0x100 << "";
        QTest::newRow("-1") << -1 << "";
    }

    // The same name is expected under the US, UK and JP layouts, so getKeyName must not vary with
    // these three languages.
    void keyNames()
    {
        QFETCH(int, usage);
        QFETCH(QString, name);
        for (quint8 lang : {Constants::LANG_US, Constants::LANG_UK, Constants::LANG_JP})
            QCOMPARE(HidConversion(lang).getKeyName(usage), name);
    }

    // The ten keypad digit usages run 0x59 to 0x62. Their names must end with digit (usage - 0x59
    // + 1) % 10, so 0x59 gives "1", 0x61 gives "9" and 0x62 wraps to "0".
    void keypadDigitNamesGiveTheEmojiNumber()
    {
        HidConversion conversion(Constants::LANG_US);
        for (int usage = 0x59; usage <= 0x62; ++usage) {
            QString name = conversion.getKeyName(usage);
            QVERIFY(name.startsWith(QStringLiteral("Number Pad ")));
            // QString::remove changes name in place and returns it, leaving only the digit after
            // the prefix.
            const QString digit = name.remove(QStringLiteral("Number Pad "));
            QCOMPARE(digit, QString::number((usage - 0x59 + 1) % 10));
        }
    }

    // ---- key-code conversion ----

    void mapHasTheHundredAndThreePairs()
    {
        // Reads the members m_keyMap and m_lang directly, so renaming or retyping them breaks this
        // test.
        HidConversion conversion(Constants::LANG_US);
        // The map holds 103 virtual-key entries. Collecting the values into a set and again
        // finding 103 shows that no two virtual keys share a usage.
        QCOMPARE(conversion.m_keyMap.size(), 103);
        QCOMPARE(conversion.m_lang, Constants::LANG_US);
        QSet<int> usages;
        for (int usage : conversion.m_keyMap)
            usages.insert(usage);
        QCOMPARE(usages.size(), 103);   // one to one
        // Usages 0x04 to 0xE7 must be present except 0x32 and 0x64 to 0xDF. That gives 46 usages
        // for 0x04 to 0x31, 49 for 0x33 to 0x63 and 8 for 0xE0 to 0xE7, which is 103.
        for (int usage = 0x04; usage <= 0xE7; ++usage) {
            const bool expected = (usage <= 0x31) || (usage >= 0x33 && usage <= 0x63) || usage >= 0xE0;
            QCOMPARE(usages.contains(usage), expected);
        }

        // Every pair: the virtual key codes of each run of usages, in usage order.
        const struct { int firstUsage; QList<int> virtualKeys; } runs[] = {
            {0x04, {0x00, 0x0B, 0x08, 0x02, 0x0E, 0x03, 0x05, 0x04, 0x22, 0x26, 0x28, 0x25, 0x2E,
                    0x2D, 0x1F, 0x23, 0x0C, 0x0F, 0x01, 0x11, 0x20, 0x09, 0x0D, 0x07, 0x10, 0x06}},
            {0x1E, {0x12, 0x13, 0x14, 0x15, 0x17, 0x16, 0x1A, 0x1C, 0x19, 0x1D}},
            {0x28, {0x24, 0x35, 0x33, 0x30, 0x31, 0x1B, 0x18, 0x21, 0x1E, 0x2A}},
            {0x33, {0x29, 0x27, 0x32, 0x2B, 0x2F, 0x2C, 0x39}},
            {0x3A, {0x7A, 0x78, 0x63, 0x76, 0x60, 0x61, 0x62, 0x64, 0x65, 0x6D, 0x67, 0x6F}},
            {0x46, {0x69, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77, 0x79, 0x7C, 0x7B, 0x7D, 0x7E}},
            {0x53, {0x47, 0x4B, 0x43, 0x4E, 0x45, 0x4C, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
                    0x5B, 0x5C, 0x52, 0x41}},
            {0xE0, {0x3B, 0x38, 0x3A, 0x37, 0x3E, 0x3C, 0x3D, 0x36}},
        };
        // Assigns consecutive usages to each run's virtual keys. For the run at 0x1E, 0x12 maps to
        // 0x1E, 0x13 to 0x1F, and so on until 0x1D maps to 0x27.
        QMap<int, int> expected;
        for (const auto &run : runs) {
            int usage = run.firstUsage;
            for (int virtualKey : run.virtualKeys)
                expected.insert(virtualKey, usage++);
        }
        // QMap::insert overwrites a repeated key, so a size of 103 (26 + 10 + 10 + 7 + 12 + 13 +
        // 17 + 8) shows that no virtual key appears in two runs.
        QCOMPARE(expected.size(), 103);
        // The whole map must match pair for pair, and getHIDCode must then agree with it for every
        // virtual key.
        QCOMPARE(conversion.m_keyMap, expected);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(conversion.getHIDCode(it.key()), it.value());
    }

    // Spot checks by key label. Virtual keys with no entry in the map, including negative and
    // out-of-range ones, must give usage 0.
    void hidCodes_data()
    {
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<int>("usage");
        QTest::newRow("A") << 0x00 << 0x04;
        QTest::newRow("Z") << 0x06 << 0x1D;
        QTest::newRow("1") << 0x12 << 0x1E;
        QTest::newRow("0") << 0x1D << 0x27;
        QTest::newRow("Return") << 0x24 << 0x28;
        QTest::newRow("Delete is Backspace") << 0x33 << 0x2A;
        QTest::newRow("grave") << 0x32 << 0x35;
        QTest::newRow("Caps Lock") << 0x39 << 0x39;
        QTest::newRow("F1") << 0x7A << 0x3A;
        QTest::newRow("F12") << 0x6F << 0x45;
        QTest::newRow("F13 is Print Screen") << 0x69 << 0x46;
        QTest::newRow("0x70 is Scroll Lock") << 0x70 << 0x47;
        QTest::newRow("F15 is Pause") << 0x71 << 0x48;
        QTest::newRow("Help is Insert") << 0x72 << 0x49;
        QTest::newRow("forward delete") << 0x75 << 0x4C;
        QTest::newRow("Up") << 0x7E << 0x52;
        QTest::newRow("Clear is Num Lock") << 0x47 << 0x53;
        QTest::newRow("keypad 0") << 0x52 << 0x62;
        QTest::newRow("keypad period") << 0x41 << 0x63;
        QTest::newRow("Left Control") << 0x3B << 0xE0;
        QTest::newRow("Left Command") << 0x37 << 0xE3;
        QTest::newRow("Right Option") << 0x3D << 0xE6;
        QTest::newRow("Right Command") << 0x36 << 0xE7;
        // Zero stands for "no usage" in the result of getHIDCode.
        QTest::newRow("ISO section") << 0x0A << 0;
        QTest::newRow("keypad equals") << 0x51 << 0;
        QTest::newRow("Fn") << 0x3F << 0;
        QTest::newRow("F14") << 0x6B << 0;
        QTest::newRow("negative") << -1 << 0;
        QTest::newRow("large") << 0x1000 << 0;
    }

    void hidCodes()
    {
        QFETCH(int, virtualKey);
        QFETCH(int, usage);
        QCOMPARE(HidConversion(Constants::LANG_US).getHIDCode(virtualKey), usage);
    }

    // Virtual key 0x2A is the tenth key of the run starting at usage 0x28, so US gives 0x31. UK,
    // DE and FR must give 0x32 instead, while CN and JP keep 0x31.
    void layoutRuleChangesOnlyBackslash_data()
    {
        QTest::addColumn<quint8>("lang");
        QTest::addColumn<int>("backslash");
        QTest::newRow("CN") << Constants::LANG_CN << 0x31;
        QTest::newRow("US") << Constants::LANG_US << 0x31;
        QTest::newRow("UK") << Constants::LANG_UK << 0x32;
        QTest::newRow("DE") << Constants::LANG_DE << 0x32;
        QTest::newRow("JP") << Constants::LANG_JP << 0x31;
        QTest::newRow("FR") << Constants::LANG_FR << 0x32;
    }

    void layoutRuleChangesOnlyBackslash()
    {
        QFETCH(quint8, lang);
        QFETCH(int, backslash);
        // The US conversion serves as the reference for every other virtual key.
        HidConversion conversion(lang);
        HidConversion us(Constants::LANG_US);
        QCOMPARE(conversion.getHIDCode(0x2A), backslash);
        // Checks every virtual key below 0x80 except 0x2A; keys with no entry must give the same 0
        // as under US.
        for (int virtualKey = 0; virtualKey < 0x80; ++virtualKey) {
            if (virtualKey != 0x2A)
                QCOMPARE(conversion.getHIDCode(virtualKey), us.getHIDCode(virtualKey));
        }
    }

    // ---- emoji ----

    void emojiTableHasEveryRow()
    {
        // The emoji group is keyed "01" to "98" with every multiple of 11 left out. That removes
        // 11, 22, …, 88, eight numbers, leaving 98 - 8 = 90 rows.
        const QVector<CodeTables::Row> rows = CodeTables::group(CodeTables::EmojiTable, "emoji_code");
        QCOMPARE(rows.size(), 90);
        QStringList expected;
        for (int n = 1; n <= 98; ++n) {
            if (n % 11 != 0)
                expected << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        }
        QCOMPARE(keysOf(rows), expected);
        // Every code, in number order.
        const QStringList codes{
            // 01 to 10
            "D83DDE00", "D83DDE01", "D83DDE02", "D83DDCDE", "D83DDE04",
            "D83DDE05", "D83DDE06", "D83DDE07", "D83DDE08", "D83DDE09",
            // 12 to 21
            "D83DDE0A", "D83DDE0B", "D83DDE0C", "D83DDE0D", "D83DDE0E",
            "D83DDE0F", "D83DDE10", "D83DDE11", "D83DDE12", "D83DDE13",
            // 23 to 32
            "D83DDE14", "D83DDE15", "D83DDE16", "D83DDE1F", "D83DDE18",
            "D83CDF39", "D83DDE1A", "D83DDE1B", "D83DDE1C", "D83DDE1D",
            // 34 to 43
            "D83DDE1E", "D83DDE1F", "D83DDE20", "D83DDE21", "D83DDE22",
            "D83DDE23", "D83DDE24", "D83DDE25", "D83DDE26", "D83EDD70",
            // 45 to 54
            "D83DDE28", "D83DDE29", "D83DDE2A", "D83DDE2B", "D83DDE2C",
            "D83DDE2D", "D83DDE2E", "D83DDE2F", "D83DDE30", "D83DDE31",
            // 56 to 65
            "D83DDE32", "D83DDE33", "D83DDE34", "D83DDE35", "D83EDD2D",
            "D83DDE37", "D83DDE41", "D83DDE42", "26A1", "D83DDE44",
            // 67 to 76
            "D83DDC97", "D83DDCB0", "D83CDFAE", "D83CDF7A", "D83CDFE0",
            "D83DDCBC", "D83EDD1D", "D83DDC8B", "D83DDCAA", "D83DDC46",
            // 78 to 87
            "D83DDC47", "D83DDC48", "D83DDC49", "D83DDC4D", "D83DDC4B",
            "D83DDC4C", "D83DDC4F", "D83DDE4C", "D83DDE4F", "D83CDF89",
            // 89 to 98
            "D83DDD25", "D83CDF82", "D83EDD42", "D83CDF8A", "D83DDC40",
            "D83DDE4C", "D83EDD71", "D83EDD70", "D83EDD2D", "D83EDD1E",
        };
        // The table stores each code with a "0x" prefix, so the expected list adds it before
        // comparing.
        QStringList prefixed;
        for (const QString &code : codes)
            prefixed << QStringLiteral("0x") + code;
        QCOMPARE(valuesOf(rows), prefixed);
        for (const CodeTables::Row &row : rows) {
            bool ok = false;
            // Base 0 makes toUInt honour the "0x" prefix and parse the rest as hex; ok must be
            // true for every row.
            const uint code = row.value.toUInt(&ok, 0);
            QVERIFY2(ok, qPrintable(row.key));
            QVERIFY(row.value.startsWith(QLatin1String("0x")));
            // The hex digits after the prefix must already be upper case.
            QCOMPARE(row.value.mid(2), row.value.mid(2).toUpper());
            // Every code is one character as packed UTF-16.
            const QString text = CodeTables::unpackEmoji(code);
            // Unpacking must yield exactly one code point, and packing that text again must give
            // back the same number.
            QCOMPARE(text.toUcs4().size(), 1);
            QCOMPARE(CodeTables::packEmoji(text), code);
        }
    }

    // Maps a two-digit row number to its code, with 0 for a miss. "11" has no row, "1" lacks the
    // zero padding, "99" is past the end, and a group/key path string must not be treated as a
    // key.
    void emojiValues_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<quint32>("code");
        QTest::newRow("01") << "01" << 0xD83DDE00u;
        QTest::newRow("04") << "04" << 0xD83DDCDEu;
        QTest::newRow("26") << "26" << 0xD83DDE1Fu;
        QTest::newRow("28") << "28" << 0xD83CDF39u;
        QTest::newRow("35") << "35" << 0xD83DDE1Fu;
        QTest::newRow("64") << "64" << 0x26A1u;
        QTest::newRow("98") << "98" << 0xD83EDD1Eu;
        QTest::newRow("no row 11") << "11" << 0u;
        QTest::newRow("one digit") << "1" << 0u;
        QTest::newRow("empty") << "" << 0u;
        QTest::newRow("99") << "99" << 0u;
        QTest::newRow("path-like") << "emoji_code/01" << 0u;
    }

    void emojiValues()
    {
        QFETCH(QString, number);
        QFETCH(quint32, code);
        // The helper in HelperUtils and CodeTables::emojiCode must agree on every row.
        QCOMPARE(HelperUtils::getEmojiValue(number), code);
        QCOMPARE(CodeTables::emojiCode(number), code);
    }

    // Several codes appear in two rows: 26 and 35, 43 and 96, 60 and 97, 85 and 94. The reverse
    // lookup must return the lower number. A code in no row, and zero, give an empty string.
    void emojiNumberLowerRowWins_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("number");
        QTest::newRow("0xD83DDE1F") << 0xD83DDE1Fu << "26";
        QTest::newRow("0xD83EDD70") << 0xD83EDD70u << "43";
        QTest::newRow("0xD83EDD2D") << 0xD83EDD2Du << "60";
        QTest::newRow("0xD83DDE4C") << 0xD83DDE4Cu << "85";
        QTest::newRow("0x26A1") << 0x26A1u << "64";
        QTest::newRow("0xD83DDE00") << 0xD83DDE00u << "01";
        QTest::newRow("unknown") << 0xD83DDE03u << "";
        QTest::newRow("zero") << 0u << "";
    }

    void emojiNumberLowerRowWins()
    {
        QFETCH(quint32, code);
        QFETCH(QString, number);
        QCOMPARE(CodeTables::emojiNumber(code), number);
    }

    // Each row pairs text with its packed code. A character outside the basic plane packs its high
    // UTF-16 unit into the upper 16 bits and its low unit into the lower 16. A single-unit
    // character, such as the one coded 0x26A1 or "A" as 0x41, packs as that unit alone.
    void emojiPacking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("code");
        QTest::newRow("U+1F600") << u8("\xF0\x9F\x98\x80") << 0xD83DDE00u;
        QTest::newRow("U+1F970") << u8("\xF0\x9F\xA5\xB0") << 0xD83EDD70u;
        QTest::newRow("U+26A1 (one unit)") << u8("\xE2\x9A\xA1") << 0x26A1u;
        QTest::newRow("ASCII") << "A" << 0x41u;
    }

    // Packing and unpacking must round-trip in both directions.
    void emojiPacking()
    {
        QFETCH(QString, text);
        QFETCH(quint32, code);
        QCOMPARE(CodeTables::packEmoji(text), code);
        QCOMPARE(CodeTables::unpackEmoji(code), text);
    }

    void emojiPackingEdges()
    {
        // Empty text packs to 0, and 0 unpacks to a null QString.
        QCOMPARE(CodeTables::packEmoji(QString()), 0u);
        QCOMPARE(CodeTables::unpackEmoji(0), QString());
        // Only the first character counts.
        QCOMPARE(CodeTables::packEmoji(u8("\xE2\x9A\xA1\xF0\x9F\x98\x80")), 0x26A1u);
        // A lone high surrogate is one unit.
        QCOMPARE(CodeTables::packEmoji(QString(QChar(0xD83D))), 0xD83Du);
    }

    // ---- multimedia and shortcuts ----

    void macroTableGroups()
    {
        QSettings settings(CodeTables::MacroTable, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");   // the parse is cached per file: every reader sets the codec
        // QSettings keeps groups in a sorted map, so the six groups are expected in alphabetical
        // order.
        QCOMPARE(settings.childGroups(), QStringList({"multimedia_cn", "multimedia_code", "multimedia_en",
                                                      "shortcut_cn", "shortcut_code", "shortcut_en"}));

        const QStringList multimediaEn{"Play/Pause", "Next Track", "Previous Track", "Volume Up", "Volume Down", "Mute"};
        const QStringList multimediaCn{u8("播放/暂停"), u8("下一个"), u8("上一个"), u8("增加音量"), u8("减小音量"), u8("静音®")};
        // Both multimedia name groups use the same six keys, 00 to 05, in the same order.
        const QStringList sixKeys{"00", "01", "02", "03", "04", "05"};
        QCOMPARE(keysOf(CodeTables::group(CodeTables::MacroTable, "multimedia_en")), sixKeys);
        QCOMPARE(valuesOf(CodeTables::group(CodeTables::MacroTable, "multimedia_en")), multimediaEn);
        QCOMPARE(keysOf(CodeTables::group(CodeTables::MacroTable, "multimedia_cn")), sixKeys);
        QCOMPARE(valuesOf(CodeTables::group(CodeTables::MacroTable, "multimedia_cn")), multimediaCn);

        // The multimedia codes, by index.
        QMap<int, QString> codeByIndex;
        // In multimedia_code each key is a usage and each value an index. Inverting into a QMap
        // sorts by index, and a repeated index would overwrite an entry and fail the keys check.
        for (const CodeTables::Row &row : CodeTables::group(CodeTables::MacroTable, "multimedia_code"))
            codeByIndex.insert(row.value.toInt(), row.key);
        // Indexes 0 to 5 give C3, C0, C1, C7, C8 and C4, the key-name rows for the same six
        // actions. Index 6 gives D0, which has no name in the six-row groups.
        QCOMPARE(codeByIndex.values(), QStringList({"C3", "C0", "C1", "C7", "C8", "C4", "D0"}));
        QCOMPARE(codeByIndex.keys(), QList<int>({0, 1, 2, 3, 4, 5, 6}));
    }

    // One row per shortcut index, with its English name, Chinese name and code string as stored in
    // the macro table.
    void shortcutRows_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("cn");
        QTest::addColumn<QString>("code");
        // The code strings are lower-case hex. Rows 8 and 11 share "4444", and rows 16 and 17
        // share "e3e0e0e3", which matters for the reverse lookup.
        const struct { const char *en, *cn, *code; } rows[] = {
            {"Unmute/Mute(TencentMeeting)", "静音(腾讯会议)", "e21010e2"},
            {"Start/Stop Video(TencentMeeting)", "打开视频(腾讯会议)", "e21919e2"},
            {"Start/Stop ScreenSharing(TencentMeeting)", "屏幕共享(腾讯会议)", "e21616e2"},
            {"Start/Stop LocalRecording(TencentMeeting)", "录屏(腾讯会议)", "e21515e2"},
            {"ActivateMeetingWindow(TencentMeeting)", "激活会议视窗(腾讯会议)", "e21717e2"},
            {"Close window", "关闭窗口", "e31414e3"},
            {"Maximize window", "最大化", "e3e099e0e3"},
            {"Minimize window", "最小化", "e31010e3"},
            {"Minimize all windows", "最小化所有窗口", "4444"},
            {"Next tab in browser", "程序窗口顺序切换", "e02b2be0"},
            {"Previous tab in browser", "程序窗口相反顺序切换", "e0e12b2be1e0"},
            {"Show desktop", "显示桌面", "4444"},
            {"Task Manager", "任务管理器", "e2e32929e3e2"},
            {"Copy", "复制", "e366e3"},
            {"Cut", "剪切", "e31b1be3"},
            {"Paste", "粘贴", "e31919e3"},
            {"Undo", "撤消", "e3e0e0e3"},
            {"Redo", "恢复", "e3e0e0e3"},
            {"Lock screen", "锁屏", "e0e31414e3e0"},
            {"Launchpad", "启动台", "e05252e0"},
            {"Screen Capture", "屏幕截屏", "e1e32020e3e1"},
            {"Selection Capture", "可选择截屏", "e1e32121e3e1"},
            {"Emoji", "表情包", "e0e32c2ce3e0"},
            {"Language", "语言", "e02c2ce0"},
            {"System Menu", "系统菜单", "e03b28283be0"},
            {"Search*", "搜索*", "e32c2ce3"},
            {"Dictation*", "听写*", "e0e0e0e0"},
            {"Don't Disturb*", "请勿打扰*", "e0e2e31616e3e2e0"},
            {"Calculator*", "计算器*", "e0e1e2dde2e1e0"},
            {"Calendar*", "日历*", "e0e1e2ffe2e1e0"},
            {"Web Browser*", "Web浏览器*", "e0e1e255e2e1e0"},
            {"Siri/Cortana*", "Siri/Cortana*", "e0e31616e3e0"},
        };
        // The index follows array order, so the row tags and table keys run "00" to "31".
        int index = 0;
        for (const auto &row : rows) {
            QTest::addRow("%02d", index) << index << QString::fromUtf8(row.en) << QString::fromUtf8(row.cn)
                                         << QString::fromUtf8(row.code);
            ++index;
        }
    }

    void shortcutRows()
    {
        QFETCH(int, index);
        QFETCH(QString, en);
        QFETCH(QString, cn);
        QFETCH(QString, code);
        // Table keys are the index with two digits and zero padding, as "07".
        const QString key = QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
        // Each of the three shortcut groups must hold the same 32 rows, so the three line up by
        // key.
        QCOMPARE(CodeTables::group(CodeTables::MacroTable, "shortcut_en").size(), 32);
        QCOMPARE(CodeTables::group(CodeTables::MacroTable, "shortcut_cn").size(), 32);
        QCOMPARE(CodeTables::group(CodeTables::MacroTable, "shortcut_code").size(), 32);
        QCOMPARE(CodeTables::value(CodeTables::MacroTable, "shortcut_en", key), en);
        QCOMPARE(CodeTables::value(CodeTables::MacroTable, "shortcut_cn", key), cn);
        QCOMPARE(CodeTables::value(CodeTables::MacroTable, "shortcut_code", key), code);
        // Read back by its code, the lower of two equal rows wins.
        const int expected = index == 11 ? 8 : index == 17 ? 16 : index;
        // Index 11 shares its code with 8 and index 17 shares its code with 16, so those two read
        // back as 8 and 16; every other index reads back as itself.
        QCOMPARE(HelperUtils::getShortcutKey(code), expected);
    }

    // Each code must miss and give 255. Matching is case-sensitive, needs the whole code rather
    // than a prefix, and searches values, not keys such as "08".
    void shortcutLookupMisses_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("upper case") << "E21010E2";
        QTest::newRow("empty") << "";
        QTest::newRow("null") << QString();
        QTest::newRow("prefix") << "e21010";
        QTest::newRow("key, not value") << "08";
    }

    void shortcutLookupMisses()
    {
        QFETCH(QString, code);
        QCOMPARE(HelperUtils::getShortcutKey(code), 255);
    }

    // ---- lighting effect names ----

    void ledEffects()
    {
        // The all-key effects use keys 00 to 06 and then 10 to 15, with nothing between, giving 13
        // names. Both languages must list them in the same order.
        const QStringList allKeys{"00", "01", "02", "03", "04", "05", "06", "10", "11", "12", "13", "14", "15"};
        QCOMPARE(keysOf(CodeTables::group(CodeTables::LedEffectsTable, "led_all_key_effects_en")), allKeys);
        QCOMPARE(valuesOf(CodeTables::group(CodeTables::LedEffectsTable, "led_all_key_effects_en")),
                 QStringList({"NoEffect", "SteadyColor", "Blinking", "Breathing", "ColorCycle", "Rainbow", "RainDrop",
                              "Dithering", "Carousel", "Swipe", "Raining", "Diagonal", "Custom"}));
        QCOMPARE(keysOf(CodeTables::group(CodeTables::LedEffectsTable, "led_all_key_effects_cn")), allKeys);
        QCOMPARE(valuesOf(CodeTables::group(CodeTables::LedEffectsTable, "led_all_key_effects_cn")),
                 QStringList({u8("没有效果"), u8("全亮"), u8("全闪"), u8("单色呼吸"), u8("彩色循环"), u8("彩虹"),
                              u8("彩色雨滴"), u8("彩色抖动"), u8("旋转木马"), u8("彩色卷动"), u8("单色下雨"),
                              u8("单色对角来回"), u8("自定义")}));
        // Single-key effects use keys 00 to 06 in both languages, and the two name lists line up
        // by key.
        const QStringList oneKey{"00", "01", "02", "03", "04", "05", "06"};
        QCOMPARE(keysOf(CodeTables::group(CodeTables::LedEffectsTable, "led_individual_key_effects_en")), oneKey);
        QCOMPARE(valuesOf(CodeTables::group(CodeTables::LedEffectsTable, "led_individual_key_effects_en")),
                 QStringList({"NoEffect", "Breathing", "Dimming", "SteadyColor", "ColorCycle", "Laser", "Explosion"}));
        QCOMPARE(keysOf(CodeTables::group(CodeTables::LedEffectsTable, "led_individual_key_effects_cn")), oneKey);
        QCOMPARE(valuesOf(CodeTables::group(CodeTables::LedEffectsTable, "led_individual_key_effects_cn")),
                 QStringList({u8("没有效果"), u8("单键呼吸"), u8("单点亮"), u8("全亮"), u8("单键彩色循环"),
                              u8("激光"), u8("单点彩色爆炸")}));
    }

    void absentGroupHasNoRows()
    {
        // A missing group, or a table path that does not exist, must give no rows rather than
        // fail.
        QVERIFY(CodeTables::group(CodeTables::LedEffectsTable, "no_such_group").isEmpty());
        QVERIFY(CodeTables::group(QStringLiteral(":/no/such/table.ini"), "KeyNameUs").isEmpty());
        // The key exists as "H04", so a lower-case "h04" must miss: value() is case-sensitive on
        // keys and returns a null QString on a miss.
        QCOMPARE(CodeTables::value(CodeTables::KeyNameTable, "KeyNameUs", "h04"), QString());
    }
};

// QTEST_MAIN supplies main and runs every test slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCodeTables)
#include "tst_codetables.moc"
