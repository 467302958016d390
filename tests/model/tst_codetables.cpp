// The lookup tables in the resources, read back row by row, and the lookups
// over them: key names, key-code conversion, emoji and shortcut codes.
#include "model/codetables.h"
#include "model/constants.h"
#include "model/helperutils.h"
#include "model/hidconversion.h"

#include <QtTest>

namespace {
QStringList keysOf(const QVector<CodeTables::Row> &rows)
{
    QStringList keys;
    for (const CodeTables::Row &row : rows)
        keys << row.key;
    return keys;
}

QStringList valuesOf(const QVector<CodeTables::Row> &rows)
{
    QStringList values;
    for (const CodeTables::Row &row : rows)
        values << row.value;
    return values;
}

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

class TestCodeTables : public QObject
{
    Q_OBJECT

private slots:
    void tablesAreInTheResources_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("key names") << ":/KeyName_US.ini";
        QTest::newRow("emoji") << ":/ini/EmojiCode.ini";
        QTest::newRow("macro") << ":/MacroInstruct.ini";
        QTest::newRow("led effects") << ":/LedEffects.ini";
    }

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
        const QVector<CodeTables::Row> rows = CodeTables::group(CodeTables::KeyNameTable, "KeyNameUs");
        QCOMPARE(rows.size(), 163);
        QStringList expectedKeys;
        auto range = [&](int from, int to) {
            for (int code = from; code <= to; ++code)
                expectedKeys << QStringLiteral("H%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
        };
        range(0x00, 0x73);
        range(0x85, 0x85);
        range(0x87, 0x8C);
        range(0x90, 0x94);
        range(0xC0, 0xD7);
        range(0xE0, 0xE7);
        range(0xF1, 0xF2);
        range(0xF4, 0xF4);
        QCOMPARE(keysOf(rows), expectedKeys);
        for (const CodeTables::Row &row : rows)
            QVERIFY2(!row.value.isEmpty(), qPrintable(row.key));
    }

    void keyNames_data()
    {
        QTest::addColumn<int>("usage");
        QTest::addColumn<QString>("name");
        QTest::newRow("0x00") << 0x00 << "No Event";
        QTest::newRow("0x03") << 0x03 << "ErrorUndefined";
        QTest::newRow("0x04") << 0x04 << "A";
        QTest::newRow("0x1D") << 0x1D << "Z";
        QTest::newRow("0x1E") << 0x1E << "1";
        QTest::newRow("0x27") << 0x27 << "0";
        QTest::newRow("0x2A") << 0x2A << "Backspace";
        QTest::newRow("0x2D") << 0x2D << "-_";
        QTest::newRow("0x2E") << 0x2E << "=+";
        QTest::newRow("0x2F") << 0x2F << "[{";
        QTest::newRow("0x30") << 0x30 << "]}";
        QTest::newRow("0x31") << 0x31 << "\\|";
        QTest::newRow("0x32") << 0x32 << "Europe 1";
        QTest::newRow("0x33") << 0x33 << ";:";
        QTest::newRow("0x34") << 0x34 << "'\"";
        QTest::newRow("0x35") << 0x35 << "`~";
        QTest::newRow("0x36") << 0x36 << ",<";
        QTest::newRow("0x37") << 0x37 << ".>";
        QTest::newRow("0x38") << 0x38 << "/?";
        QTest::newRow("0x46") << 0x46 << "Print Screen";
        QTest::newRow("0x53") << 0x53 << "Num Lock";
        QTest::newRow("0x54") << 0x54 << "Number Pad /";
        QTest::newRow("0x55") << 0x55 << "Number Pad *";
        QTest::newRow("0x59") << 0x59 << "Number Pad 1";
        QTest::newRow("0x61") << 0x61 << "Number Pad 9";
        QTest::newRow("0x62") << 0x62 << "Number Pad 0";
        QTest::newRow("0x63") << 0x63 << "Keypad .";
        QTest::newRow("0x67") << 0x67 << "Keypad =";
        QTest::newRow("0x6D") << 0x6D << "F18";
        QTest::newRow("0x73") << 0x73 << "F24";
        QTest::newRow("0x85") << 0x85 << "Keypad ,";
        QTest::newRow("0x87") << 0x87 << "Keyboard Int'l 1";
        QTest::newRow("0x88") << 0x88 << u8("カタカナひらがな");
        QTest::newRow("0x89") << 0x89 << u8("¥ |");
        QTest::newRow("0x8A") << 0x8A << u8("変換");
        QTest::newRow("0x8B") << 0x8B << u8("無変換");
        QTest::newRow("0x94") << 0x94 << "Keyboard Lang 5";
        QTest::newRow("0xC3") << 0xC3 << "Play/ Pause";
        QTest::newRow("0xD7") << 0xD7 << "WWW Favorites";
        QTest::newRow("0xE1") << 0xE1 << "Left Shift";
        QTest::newRow("0xE2") << 0xE2 << "Left Option";
        QTest::newRow("0xE7") << 0xE7 << "Right Command";
        QTest::newRow("0xF1") << 0xF1 << "Keyboard Power";
        QTest::newRow("0xF4") << 0xF4 << "Keyboard Wake Up";
        // No row.
        QTest::newRow("0x74") << 0x74 << "";
        QTest::newRow("0x84") << 0x84 << "";
        QTest::newRow("0x86") << 0x86 << "";
        QTest::newRow("0xD8") << 0xD8 << "";
        QTest::newRow("0xF3") << 0xF3 << "";
        QTest::newRow("0x100") << 0x100 << "";
        QTest::newRow("-1") << -1 << "";
    }

    void keyNames()
    {
        QFETCH(int, usage);
        QFETCH(QString, name);
        for (quint8 lang : {Constants::LANG_US, Constants::LANG_UK, Constants::LANG_JP})
            QCOMPARE(HidConversion(lang).getKeyName(usage), name);
    }

    void keypadDigitNamesGiveTheEmojiNumber()
    {
        HidConversion conversion(Constants::LANG_US);
        for (int usage = 0x59; usage <= 0x62; ++usage) {
            QString name = conversion.getKeyName(usage);
            QVERIFY(name.startsWith(QStringLiteral("Number Pad ")));
            const QString digit = name.remove(QStringLiteral("Number Pad "));
            QCOMPARE(digit, QString::number((usage - 0x59 + 1) % 10));
        }
    }

    // ---- key-code conversion ----

    void mapHasTheHundredAndThreePairs()
    {
        HidConversion conversion(Constants::LANG_US);
        QCOMPARE(conversion.m_keyMap.size(), 103);
        QCOMPARE(conversion.m_lang, Constants::LANG_US);
        QSet<int> usages;
        for (int usage : conversion.m_keyMap)
            usages.insert(usage);
        QCOMPARE(usages.size(), 103);   // one to one
        for (int usage = 0x04; usage <= 0xE7; ++usage) {
            const bool expected = (usage <= 0x31) || (usage >= 0x33 && usage <= 0x63) || usage >= 0xE0;
            QCOMPARE(usages.contains(usage), expected);
        }
    }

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
        HidConversion conversion(lang);
        HidConversion us(Constants::LANG_US);
        QCOMPARE(conversion.getHIDCode(0x2A), backslash);
        for (int virtualKey = 0; virtualKey < 0x80; ++virtualKey) {
            if (virtualKey != 0x2A)
                QCOMPARE(conversion.getHIDCode(virtualKey), us.getHIDCode(virtualKey));
        }
    }

    // ---- emoji ----

    void emojiTableHasEveryRow()
    {
        const QVector<CodeTables::Row> rows = CodeTables::group(CodeTables::EmojiTable, "emoji_code");
        QCOMPARE(rows.size(), 90);
        QStringList expected;
        for (int n = 1; n <= 98; ++n) {
            if (n % 11 != 0)
                expected << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        }
        QCOMPARE(keysOf(rows), expected);
        for (const CodeTables::Row &row : rows) {
            bool ok = false;
            const uint code = row.value.toUInt(&ok, 0);
            QVERIFY2(ok, qPrintable(row.key));
            QVERIFY(row.value.startsWith(QLatin1String("0x")));
            QCOMPARE(row.value.mid(2), row.value.mid(2).toUpper());
            // Every code is one character as packed UTF-16.
            const QString text = CodeTables::unpackEmoji(code);
            QCOMPARE(text.toUcs4().size(), 1);
            QCOMPARE(CodeTables::packEmoji(text), code);
        }
    }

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
        QCOMPARE(HelperUtils::getEmojiValue(number), code);
        QCOMPARE(CodeTables::emojiCode(number), code);
    }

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

    void emojiPacking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("code");
        QTest::newRow("U+1F600") << u8("\xF0\x9F\x98\x80") << 0xD83DDE00u;
        QTest::newRow("U+1F970") << u8("\xF0\x9F\xA5\xB0") << 0xD83EDD70u;
        QTest::newRow("U+26A1 (one unit)") << u8("\xE2\x9A\xA1") << 0x26A1u;
        QTest::newRow("ASCII") << "A" << 0x41u;
    }

    void emojiPacking()
    {
        QFETCH(QString, text);
        QFETCH(quint32, code);
        QCOMPARE(CodeTables::packEmoji(text), code);
        QCOMPARE(CodeTables::unpackEmoji(code), text);
    }

    void emojiPackingEdges()
    {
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
        QCOMPARE(settings.childGroups(), QStringList({"multimedia_cn", "multimedia_code", "multimedia_en",
                                                      "shortcut_cn", "shortcut_code", "shortcut_en"}));

        const QStringList multimediaEn{"Play/Pause", "Next Track", "Previous Track", "Volume Up", "Volume Down", "Mute"};
        const QStringList multimediaCn{u8("播放/暂停"), u8("下一个"), u8("上一个"), u8("增加音量"), u8("减小音量"), u8("静音®")};
        const QStringList sixKeys{"00", "01", "02", "03", "04", "05"};
        QCOMPARE(keysOf(CodeTables::group(CodeTables::MacroTable, "multimedia_en")), sixKeys);
        QCOMPARE(valuesOf(CodeTables::group(CodeTables::MacroTable, "multimedia_en")), multimediaEn);
        QCOMPARE(keysOf(CodeTables::group(CodeTables::MacroTable, "multimedia_cn")), sixKeys);
        QCOMPARE(valuesOf(CodeTables::group(CodeTables::MacroTable, "multimedia_cn")), multimediaCn);

        // The multimedia codes, by index.
        QMap<int, QString> codeByIndex;
        for (const CodeTables::Row &row : CodeTables::group(CodeTables::MacroTable, "multimedia_code"))
            codeByIndex.insert(row.value.toInt(), row.key);
        QCOMPARE(codeByIndex.values(), QStringList({"C3", "C0", "C1", "C7", "C8", "C4", "D0"}));
        QCOMPARE(codeByIndex.keys(), QList<int>({0, 1, 2, 3, 4, 5, 6}));
    }

    void shortcutRows_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("cn");
        QTest::addColumn<QString>("code");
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
        const QString key = QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
        QCOMPARE(CodeTables::group(CodeTables::MacroTable, "shortcut_en").size(), 32);
        QCOMPARE(CodeTables::group(CodeTables::MacroTable, "shortcut_cn").size(), 32);
        QCOMPARE(CodeTables::group(CodeTables::MacroTable, "shortcut_code").size(), 32);
        QCOMPARE(CodeTables::value(CodeTables::MacroTable, "shortcut_en", key), en);
        QCOMPARE(CodeTables::value(CodeTables::MacroTable, "shortcut_cn", key), cn);
        QCOMPARE(CodeTables::value(CodeTables::MacroTable, "shortcut_code", key), code);
        // Read back by its code, the lower of two equal rows wins.
        const int expected = index == 11 ? 8 : index == 17 ? 16 : index;
        QCOMPARE(HelperUtils::getShortcutKey(code), expected);
    }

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
        const QStringList oneKey{"00", "01", "02", "03", "04", "05", "06"};
        QCOMPARE(keysOf(CodeTables::group(CodeTables::LedEffectsTable, "led_individual_key_effects_en")), oneKey);
        QCOMPARE(valuesOf(CodeTables::group(CodeTables::LedEffectsTable, "led_individual_key_effects_en")),
                 QStringList({"NoEffect", "Breathing", "Dimming", "SteadyColor", "ColorCycle", "Laser", "Explosion"}));
        QCOMPARE(valuesOf(CodeTables::group(CodeTables::LedEffectsTable, "led_individual_key_effects_cn")),
                 QStringList({u8("没有效果"), u8("单键呼吸"), u8("单点亮"), u8("全亮"), u8("单键彩色循环"),
                              u8("激光"), u8("单点彩色爆炸")}));
    }

    void absentGroupHasNoRows()
    {
        QVERIFY(CodeTables::group(CodeTables::LedEffectsTable, "no_such_group").isEmpty());
        QVERIFY(CodeTables::group(QStringLiteral(":/no/such/table.ini"), "KeyNameUs").isEmpty());
        QCOMPARE(CodeTables::value(CodeTables::KeyNameTable, "KeyNameUs", "h04"), QString());
    }
};

QTEST_MAIN(TestCodeTables)
#include "tst_codetables.moc"
