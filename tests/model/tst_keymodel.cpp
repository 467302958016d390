// The key registry, its keys, the key and lighting steps (with the lighting
// step's stream form), the constants and the model table.
#include "model/constants.h"
#include "model/keyboard.h"
#include "model/keycode.h"
#include "model/ledcode.h"
#include "model/vidpid.h"

#include <QtTest>
#include <QToolButton>
#include <QWidget>

#include <memory>

// Lets LedCode travel through QVariant, which QTest::addColumn and QFETCH need for the golden-byte
// rows.
Q_DECLARE_METATYPE(LedCode)

namespace {
// Same spaced-hex helper; in the golden rows below, the spaces mark the field boundaries of one
// streamed LedCode.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Streams one LedCode with QDataStream's default settings, which write multi-byte numbers
// big-endian.
QByteArray streamed(const LedCode &code)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << code;
    return bytes;
}

// Builds a step that differs only in label and red: equality uses the label, and red shows which
// element a list operation kept.
LedCode step(const QString &label, quint8 red = 0)
{
    LedCode code;
    code.label = label;
    code.red = red;
    return code;
}

// Compares every field because LedCode's == looks only at the label. The isNull check keeps a null
// label apart from an empty one, since the two stream differently.
void compareFields(const LedCode &a, const LedCode &b)
{
    QCOMPARE(a.type, b.type);
    QCOMPARE(a.modeKind, b.modeKind);
    QCOMPARE(a.label, b.label);
    QCOMPARE(a.label.isNull(), b.label.isNull());
    QCOMPARE(a.effect, b.effect);
    QCOMPARE(a.scanCode, b.scanCode);
    QCOMPARE(a.red, b.red);
    QCOMPARE(a.green, b.green);
    QCOMPARE(a.blue, b.blue);
    QCOMPARE(a.waitMs, b.waitMs);
    QCOMPARE(a.speed, b.speed);
    QCOMPARE(a.brightness, b.brightness);
}
} // namespace

// Tests the key registry and its keys, lighting-step streaming, the constants and the model table;
// each test builds its own objects and no state is shared between tests.
class TestKeyModel : public QObject
{
    Q_OBJECT

private slots:
    // ---- registry ----

    void newRegistryIsEmptyWithRepeatOne()
    {
        Keyboard keyboard;
        QVERIFY(keyboard.keys.isEmpty());
        // A registry has eight coding lists and eight backlit lists, indexed by slot 0 to 7, and
        // each coding slot starts with a repeat count of 1.
        QCOMPARE(int(keyboard.codingLists.size()), 8);
        QCOMPARE(int(keyboard.backlitLists.size()), 8);
        for (int slot = 0; slot < 8; ++slot) {
            QVERIFY(keyboard.codingLists[slot].isEmpty());
            QVERIFY(keyboard.backlitLists[slot].isEmpty());
            QCOMPARE(keyboard.codingRepeat[slot], 1);
        }
        QCOMPARE(keyboard.countMacroKey(), 0);
    }

    void newKeyHasDefaults()
    {
        SingleKey key;
        QCOMPARE(key.mode, Constants::MODE_DEFAULT);
        QCOMPARE(int(key.modeValues.size()), int(Constants::MODE_TOTAL));
        for (qint32 value : key.modeValues)
            QCOMPARE(value, 65535);
        QVERIFY(!key.isMacroKey);
        QCOMPARE(key.macroIndex, quint8(0));
        QCOMPARE(key.scanCode, quint8(0));
        QCOMPARE(key.position, quint8(0));
        QVERIFY(key.name.isEmpty());
        QVERIFY(key.button.isNull());
        QVERIFY(key.keyCodes.isEmpty());
    }

    void countMacroKeyCountsMacroCapableKeysOnly()
    {
        // The registry holds raw pointers and does not delete keys (see
        // destroyingRegistryLeavesKeysAndButtonsAlive), so the test keeps the keys alive in owned.
        std::vector<std::unique_ptr<SingleKey>> owned;
        Keyboard keyboard;
        // (isMacroKey, macroIndex, mode)
        const struct { bool macro; quint8 index; quint8 mode; } rows[] = {
            {true, 1, Constants::MODE_DEFAULT}, {false, 2, Constants::MODE_MACRO},
            {true, 0, Constants::MODE_NONE},    {false, 0, Constants::MODE_DEFAULT},
            {true, 7, Constants::MODE_EMOJI},
        };
        // The rows vary the macro flag, the macro index and the mode independently; three of the
        // five keys are expected to count.
        for (const auto &row : rows) {
            owned.push_back(std::make_unique<SingleKey>());
            owned.back()->isMacroKey = row.macro;
            owned.back()->macroIndex = row.index;
            owned.back()->mode = row.mode;
            keyboard.keys.append(owned.back().get());
        }
        QCOMPARE(keyboard.countMacroKey(), 3);
    }

    void lookupsTakeTheFirstMatchInKeyOrder()
    {
        QWidget parent;
        std::vector<std::unique_ptr<SingleKey>> owned;
        Keyboard keyboard;
        // All three keys share scan code 4, and key 2 is named A; key 0 is renamed A below, so two
        // keys match both the name and the scan code.
        for (int i = 0; i < 3; ++i) {
            owned.push_back(std::make_unique<SingleKey>());
            owned.back()->button = new QToolButton(&parent);
            owned.back()->name = i == 2 ? QStringLiteral("A") : QStringLiteral("M%1").arg(i);
            owned.back()->scanCode = 4;
            owned.back()->macroIndex = quint8(i);
            keyboard.keys.append(owned.back().get());
        }
        owned[0]->name = QStringLiteral("A");
        // With two keys named A and three with scan code 4, the lookups return the earliest key in
        // keys order, here owned[0].
        QCOMPARE(keyboard.keyByName(QStringLiteral("A")), owned[0].get());
        QCOMPARE(keyboard.keyByScanCode(4), owned[0].get());
        QCOMPARE(keyboard.keyByMacroIndex(2), owned[2].get());
        QCOMPARE(keyboard.keyByButton(owned[1]->button), owned[1].get());
        QCOMPARE(keyboard.keyByButton(nullptr), nullptr);
        // Name lookup is case-sensitive; an unknown name, an unknown scan code or a null button
        // all give nullptr.
        QCOMPARE(keyboard.keyByName(QStringLiteral("a")), nullptr);
        QCOMPARE(keyboard.keyByScanCode(5), nullptr);
    }

    void destroyingRegistryLeavesKeysAndButtonsAlive()
    {
        QWidget parent;
        auto key = std::make_unique<SingleKey>();
        QPointer<QToolButton> button = new QToolButton(&parent);
        key->button = button;
        {
            Keyboard keyboard;
            keyboard.keys.append(key.get());
            keyboard.backlitLists[0].append(step(QStringLiteral("x")));
        }
        // Destroying the registry, even with a lighting step in one of its lists, deletes neither
        // the key nor the key's button.
        QVERIFY(!button.isNull());
        QCOMPARE(key->button.data(), button.data());
    }

    void destroyingKeyDestroysItsButton()
    {
        QWidget parent;
        QPointer<QToolButton> button = new QToolButton(&parent);
        {
            SingleKey key;
            key.button = button;
        }
        // A SingleKey deletes its button when it is destroyed, and the button also leaves its
        // parent's children.
        QVERIFY(button.isNull());
        QVERIFY(parent.findChildren<QToolButton *>().isEmpty());
    }

    void destroyingKeyAfterItsParentWidgetIsSafe()
    {
        // The view's widget tree deletes the button first; the key must not
        // delete it again.
        auto parent = std::make_unique<QWidget>();
        SingleKey key;
        key.button = new QToolButton(parent.get());
        parent.reset();
        // The key's button pointer is nulled when the parent widget deletes the button, so the
        // key's destructor finds nothing left to delete.
        QVERIFY(key.button.isNull());
    }   // ~SingleKey runs here: no double free (ASan)

    void modeValuesOutsideTheModeRangeAreIgnored()
    {
        SingleKey key;
        // Indexes at or above MODE_TOTAL, negative indexes and 255 are ignored by the setter, and
        // the getter returns NoModeValue for them.
        key.setModeValue(Constants::MODE_TOTAL, 1);
        key.setModeValue(-1, 1);
        key.setModeValue(255, 1);
        for (qint32 value : key.modeValues)
            QCOMPARE(value, 65535);
        QCOMPARE(key.modeValue(Constants::MODE_TOTAL), SingleKey::NoModeValue);
        QCOMPARE(key.modeValue(-1), SingleKey::NoModeValue);
        key.setModeValue(Constants::MODE_SHORTCUT, 16);
        QCOMPARE(key.modeValue(Constants::MODE_SHORTCUT), 16);
        QCOMPARE(key.modeValues[Constants::MODE_SHORTCUT], 16);
    }

    void emojiCodeAboveInt32RangeKeepsItsBits()
    {
        SingleKey key;
        // 0xD83DDE00 does not fit in qint32. It is kept as the same 32 bits, a negative int in
        // modeValues, and emojiCode reads it back as unsigned.
        key.setEmojiCode(0xD83DDE00u);
        QCOMPARE(key.emojiCode(), 0xD83DDE00u);
        QCOMPARE(key.modeValues[Constants::MODE_EMOJI], qint32(0xD83DDE00u));
        QVERIFY(key.modeValues[Constants::MODE_EMOJI] < 0);   // stored as int32
        // A small code such as 0x26A1 is stored as the same positive int.
        key.setEmojiCode(0x26A1);
        QCOMPARE(key.modeValues[Constants::MODE_EMOJI], 0x26A1);
    }

    // ---- key steps ----

    void newKeyCodeHasDefaults()
    {
        KeyCode code;
        QCOMPARE(code.type, quint8(0));
        QCOMPARE(code.hidCode, 0);
        QVERIFY(code.name.isEmpty());
    }

    // ---- lighting steps ----

    void ledCodeDefaults()
    {
        LedCode code;
        QVERIFY(code.label.isEmpty());
        // Field order in the stream: type 00, label length FFFFFFFF for a null QString, effect,
        // scanCode, red, green, blue, a 4-byte waitMs, then speed, brightness and modeKind. That
        // is 17 bytes plus the label's UTF-16 data.
        QCOMPARE(streamed(code), hex("00 FFFFFFFF 00 00 00 00 00 00000000 00 00 00"));
    }

    void ledCodeEqualityComparesLabelsOnly()
    {
        // Equality compares labels only, and case-sensitively, so red 255 and red 0 are equal, and
        // QList's indexOf and removeAll match on the label alone.
        QVERIFY(step(QStringLiteral("A"), 255) == step(QStringLiteral("A"), 0));
        QVERIFY(!(step(QStringLiteral("A")) == step(QStringLiteral("a"))));
        QVERIFY(step(QStringLiteral("A")) != step(QStringLiteral("B")));
        QList<LedCode> list{step(QStringLiteral("F1"), 1), step(QStringLiteral("F2"), 2)};
        QCOMPARE(list.indexOf(step(QStringLiteral("F2"))), 1);
        list.removeAll(step(QStringLiteral("F1")));
        QCOMPARE(list.size(), 1);
        // removeAll dropped F1 and kept F2, whose red is 2.
        QCOMPARE(list.first().red, quint8(2));
    }

    void ledCodeGoldenBytes_data()
    {
        QTest::addColumn<LedCode>("code");
        QTest::addColumn<QByteArray>("bytes");

        LedCode example;
        example.label = QStringLiteral("<A>");
        example.effect = 1;
        example.scanCode = 4;
        example.red = 255;
        // The label <A> has three UTF-16 units, so its length field is 6 bytes and is followed by
        // 003C 0041 003E; then come effect 1, scanCode 4 and red FF.
        QTest::newRow("one-key step") << example
            << hex("00 00000006 003C 0041 003E 01 04 FF 00 00 00000000 00 00 00");

        LedCode nullLabel;
        nullLabel.type = LedCode::Wait;
        nullLabel.waitMs = 0x01020304;
        // LedCode::Wait streams as type 02, and waitMs 0x01020304 shows the big-endian order of
        // the 4-byte field.
        QTest::newRow("null label") << nullLabel << hex("02 FFFFFFFF 00 00 00 00 00 01020304 00 00 00");

        LedCode emptyLabel;
        emptyLabel.label = QStringLiteral("");
        // An empty but non-null label streams with length 0, unlike the null label's FFFFFFFF.
        QTest::newRow("empty label") << emptyLabel << hex("00 00000000 00 00 00 00 00 00000000 00 00 00");

        LedCode all;
        all.type = LedCode::AllKeys;
        all.modeKind = 1;
        all.label = QString::fromUtf8("\xE2\x86\x91");   // one UTF-16 unit
        all.effect = 15;
        all.scanCode = 0xE0;
        all.red = 1;
        all.green = 2;
        all.blue = 3;
        all.waitMs = -2;
        all.speed = 2;
        all.brightness = 7;
        // AllKeys streams as type 01, waitMs -2 streams as FFFFFFFE, and modeKind, although set
        // second here, is written as the last byte.
        QTest::newRow("every field, modeKind last") << all
            << hex("01 00000002 2191 0F E0 01 02 03 FFFFFFFE 02 07 01");
    }

    void ledCodeGoldenBytes()
    {
        QFETCH(LedCode, code);
        QFETCH(QByteArray, bytes);
        QCOMPARE(streamed(code), bytes);

        LedCode back;
        // back starts with stale values, so the read must overwrite every field, including those
        // whose streamed value is the default.
        back.label = QStringLiteral("stale");
        back.red = 9;
        QDataStream in(bytes);
        in >> back;
        QCOMPARE(in.status(), QDataStream::Ok);
        // atEnd confirms that the reader takes exactly the bytes the writer wrote, with none left
        // over.
        QVERIFY(in.atEnd());
        compareFields(back, code);
    }

    void ledCodeListRoundTrip()
    {
        QList<LedCode> list;
        for (int i = 0; i < 3; ++i) {
            LedCode code;
            code.type = quint8(i);
            // The middle step has a null label, to check that a null label survives a list round
            // trip.
            code.label = i == 1 ? QString() : QStringLiteral("k%1").arg(i);
            code.effect = quint8(i + 1);
            code.waitMs = 1000 * i;
            code.modeKind = quint8(i & 1);
            list.append(code);
        }
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << list;
        }
        // A list starts with its element count as a 4-byte big-endian number.
        QCOMPARE(bytes.left(4), hex("00000003"));
        QList<LedCode> back;
        QDataStream in(bytes);
        in >> back;
        QCOMPARE(back.size(), 3);
        for (int i = 0; i < 3; ++i)
            compareFields(back[i], list[i]);
    }

    void truncatedListReadsEmpty_data()
    {
        QTest::addColumn<int>("cut");
        QTest::newRow("inside the count") << 2;
        // Each one-character step takes 17 + 2 bytes after the 4-byte count. 4 + 1 + 4 + 1 stops
        // inside the first label's second byte, 4 + 17 + 2 + 5 stops five bytes into the second
        // step, and the last row lacks only the final modeKind byte.
        QTest::newRow("inside a label") << 4 + 1 + 4 + 1;
        QTest::newRow("inside the last step") << 4 + 17 + 2 + 5;
        QTest::newRow("last byte missing") << 4 + 2 * (17 + 2) - 1;
    }

    void truncatedListReadsEmpty()
    {
        QFETCH(int, cut);
        QList<LedCode> list{step(QStringLiteral("A"), 1), step(QStringLiteral("B"), 2)};
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << list;
        }
        // Two steps of 19 bytes after the 4-byte count give 42 bytes.
        QCOMPARE(bytes.size(), 4 + 2 * (17 + 2));
        QList<LedCode> back{step(QStringLiteral("old"))};
        QDataStream in(bytes.left(cut));
        in >> back;
        QVERIFY(in.status() != QDataStream::Ok);
        // Any failed read leaves the list empty; the earlier element old is dropped, not kept.
        QVERIFY(back.isEmpty());
    }

    void damagedCountReadsEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray oneStep = streamed(step(QStringLiteral("A"), 1));
        QTest::newRow("count 0x7FFFFFF0, one step") << hex("7FFFFFF0") + oneStep;
        QTest::newRow("count 0xFFFFFFFF, no step") << hex("FFFFFFFF");
        QTest::newRow("count 0x10000000, two steps") << hex("10000000") + oneStep + oneStep;
        // A count of 3 over two complete steps fails only at the third step, yet the two good
        // steps are discarded too.
        QTest::newRow("count 3, two steps") << hex("00000003") + oneStep + oneStep;
    }

    void damagedCountReadsEmpty()
    {
        // The count of a damaged file claims more steps than the data holds:
        // the read runs out of data and leaves the list empty, without
        // setting aside room for the claimed steps first.
        QFETCH(QByteArray, bytes);
        QList<LedCode> back{step(QStringLiteral("old"))};
        QDataStream in(bytes);
        in >> back;
        // Each case, including the counts near 2^31, ends in ReadPastEnd.
        QCOMPARE(in.status(), QDataStream::ReadPastEnd);
        QVERIFY(back.isEmpty());
    }

    void listReadKeepsTheStreamsStatusRules()
    {
        // A list read after a failed one reads on from where the stream
        // stands and leaves the earlier failure in the status, as Qt's own
        // container readers do.
        QList<LedCode> list{step(QStringLiteral("A"), 1)};
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << list;
        }
        QDataStream in(bytes);
        in.setStatus(QDataStream::ReadCorruptData);
        QList<LedCode> back;
        in >> back;
        QCOMPARE(in.status(), QDataStream::ReadCorruptData);
        // Despite the preset ReadCorruptData status, the element is still read and equals the one
        // written.
        QCOMPARE(back.size(), 1);
        compareFields(back.first(), list.first());

        // An empty stream fails at the count: the status becomes ReadPastEnd and the list that
        // held one step is cleared.
        QDataStream empty(QByteArray{});
        back = list;
        empty >> back;
        QCOMPARE(empty.status(), QDataStream::ReadPastEnd);
        QVERIFY(back.isEmpty());
    }

    void corruptLabelReadsEmpty()
    {
        // One step whose label count is odd: not whole UTF-16 units.
        const QByteArray bytes = hex("00000001 00 00000003 004100 01 04 FF 00 00 00000000 00 00 00");
        QList<LedCode> back{step(QStringLiteral("old"))};
        QDataStream in(bytes);
        in >> back;
        // An odd byte count cannot hold whole UTF-16 units, so the read reports ReadCorruptData
        // rather than ReadPastEnd.
        QCOMPARE(in.status(), QDataStream::ReadCorruptData);
        QVERIFY(back.isEmpty());
    }

    void truncatedStepZeroesUnreadFields()
    {
        LedCode code = step(QStringLiteral("A"), 200);
        code.brightness = 5;
        code.modeKind = 1;
        const QByteArray bytes = streamed(code);
        LedCode back = step(QStringLiteral("x"), 1);
        back.brightness = 3;
        back.modeKind = 1;
        QDataStream in(bytes.left(bytes.size() - 2));   // brightness and modeKind missing
        in >> back;
        QCOMPARE(in.status(), QDataStream::ReadPastEnd);
        // Fields before the cut take the streamed values, label A and red 200.
        QCOMPARE(back.label, QStringLiteral("A"));
        QCOMPARE(back.red, quint8(200));
        // The unread fields become 0, not back's earlier 3 and 1, so a short read leaves no stale
        // values in a step.
        QCOMPARE(back.brightness, quint8(0));
        QCOMPARE(back.modeKind, quint8(0));
    }

    // ---- constants ----

    void constants()
    {
        // The mode count must match the size of a key's modeValues.
        QCOMPARE(int(Constants::MODE_TOTAL), int(SingleKey().modeValues.size()));
        QCOMPARE(Constants::CodeLimit, 128);
        QCOMPARE(Constants::CodeByteLimit, 768);
        QCOMPARE(Constants::CodeListItemLimit, 255);
        QCOMPARE(Constants::CodingListWait, QStringLiteral("<Wait>"));
        QCOMPARE(Constants::CodingListAllKeys, QStringLiteral("<All Keys>"));
    }

    // ---- model table ----

    void modelTableOrderAndIds()
    {
        const QMap<QString, int> &map = VidPid::KeyboardMode;
        // The map holds 24 names in QMap key order, which compares UTF-16 units. GN374u sorts
        // before GN59Y because 3 comes before 5, and T325A sorts before T325A Emoji because it is
        // a prefix.
        QCOMPARE(map.size(), 24);
        const QStringList expected{
            "GN374u", "GN59Y", "GN59u", "GN71Y", "K42", "K71", "PRX365N", "Q31", "Q325/Q325A", "Q53A",
            "QZISP", "T325", "T325A", "T325A Emoji", "T325A Emoji Pro", "T325A RGB", "T325U", "T35",
            "T71", "T71A", "V325", "V35", "V71", "W71"};
        QCOMPARE(map.keys(), expected);
        QCOMPARE(map.firstKey(), QStringLiteral("GN374u"));
        QCOMPARE(map.lastKey(), QStringLiteral("W71"));
        QCOMPARE(map.value("GN374u"), 0x103B);
        QCOMPARE(map.value("QZISP"), 0x0001);
        QCOMPARE(map.value("Q53A"), 0x8873);
        QCOMPARE(map.value("PRX365N"), 0x0B08);
        // Every product ID, in the map's order.
        const QList<int> ids{0x103B, 0x084D, 0x084C, 0x0966, 0x0788, 0x0962, 0x0B08, 0x0686,
                             0x9086, 0x8873, 0x0001, 0x9085, 0x9087, 0x9087, 0x9087, 0x9087,
                             0x9089, 0x0695, 0x0965, 0x0966, 0x9085, 0x0695, 0x0965, 0x0966};
        // values() follows key order, so ids repeat: 0x9087 appears four times and 0x0966 three
        // times.
        QCOMPARE(map.values(), ids);
    }

    void sharedProductIds_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("0x9087") << 0x9087 << QStringList{"T325A", "T325A Emoji", "T325A Emoji Pro", "T325A RGB"};
        QTest::newRow("0x0966") << 0x0966 << QStringList{"GN71Y", "T71A", "W71"};
        QTest::newRow("0x0695") << 0x0695 << QStringList{"T35", "V35"};
        QTest::newRow("0x0965") << 0x0965 << QStringList{"T71", "V71"};
        QTest::newRow("0x9085") << 0x9085 << QStringList{"T325", "V325"};
        QTest::newRow("0x9086") << 0x9086 << QStringList{"Q325/Q325A"};
    }

    void sharedProductIds()
    {
        QFETCH(int, pid);
        QFETCH(QStringList, names);
        // keys(pid) returns every name with that id, in key order, so the id alone cannot tell
        // these models apart.
        QCOMPARE(VidPid::KeyboardMode.keys(pid), names);
    }

    void modelNameStaticValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        const QList<QPair<const QString *, const char *>> statics{
            {&VidPid::Q325, "Q325"},     {&VidPid::Q325A, "Q325A"},       {&VidPid::Q31, "Q31"},
            {&VidPid::T35, "T35"},       {&VidPid::V35, "V35"},           {&VidPid::T71, "T71"},
            {&VidPid::V71, "V71"},       {&VidPid::W71, "W71"},           {&VidPid::W71A, "W71A"},
            {&VidPid::T325, "T325"},     {&VidPid::V325, "V325"},         {&VidPid::T325ARGB, "T325A RGB"},
            {&VidPid::T325Emoji, "T325A Emoji"}, {&VidPid::K71, "K71"},   {&VidPid::K42, "K42"},
            {&VidPid::Q53A, "Q53A"},     {&VidPid::Q53J, "Q53J"},         {&VidPid::T325A, "T325A"},
            {&VidPid::GN374u, "GN374u"}, {&VidPid::GN59u, "GN59u"},       {&VidPid::GN71Y, "GN71Y"},
            {&VidPid::GN59Y, "GN59Y"},   {&VidPid::T325U, "T325U"},       {&VidPid::T71A, "T71A"},
            {&VidPid::T325EmojiA, "T325A Emoji Pro"},
        };
        // Each static name gets its own data row, named after the expected text.
        for (const auto &s : statics)
            QTest::newRow(s.second) << *s.first << QString::fromUtf8(s.second);
    }

    void modelNameStaticValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(value, expected);
    }

    void modelNameStatics()
    {
        QCOMPARE(VidPid::T325ARGB, QStringLiteral("T325A RGB"));
        QCOMPARE(VidPid::T325Emoji, QStringLiteral("T325A Emoji"));
        QCOMPARE(VidPid::T325EmojiA, QStringLiteral("T325A Emoji Pro"));
        QCOMPARE(VidPid::GN374u, QStringLiteral("GN374u"));
        // Names with a row of their own are exactly the map's keys.
        for (const QString *name : {&VidPid::T35, &VidPid::V35, &VidPid::T71, &VidPid::V71, &VidPid::W71,
                                    &VidPid::T325, &VidPid::V325, &VidPid::T325ARGB, &VidPid::T325Emoji,
                                    &VidPid::K71, &VidPid::K42, &VidPid::Q53A, &VidPid::T325A, &VidPid::GN374u,
                                    &VidPid::GN59u, &VidPid::GN71Y, &VidPid::GN59Y, &VidPid::T325U,
                                    &VidPid::T71A, &VidPid::T325EmojiA, &VidPid::Q31})
            QVERIFY2(VidPid::KeyboardMode.contains(*name), qPrintable(*name));
        // These four statics have no row in the map; Q325 and Q325A appear there only joined as
        // Q325/Q325A. Of the map's 24 keys, PRX365N, QZISP and Q325/Q325A are the three not among
        // the 21 names checked above.
        for (const QString *name : {&VidPid::Q325, &VidPid::Q325A, &VidPid::Q53J, &VidPid::W71A})
            QVERIFY2(!VidPid::KeyboardMode.contains(*name), qPrintable(*name));
    }
};

QTEST_MAIN(TestKeyModel)
#include "tst_keymodel.moc"
