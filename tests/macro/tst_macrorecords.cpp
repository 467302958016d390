// Macro records: the codec between key assignments and slot bytes, and the
// download and read-back against a simulated keyboard.
#include "codec/framecodec.h"
#include "device/qzusb.h"
#include "macro/macrorecords.h"
#include "macro/macrotransfer.h"
#include "model/codetables.h"
#include "model/constants.h"
#include "model/hidconversion.h"
#include "model/keyboard.h"
#include "model/vidpid.h"
#include "platform/simulateddevices.h"
#include "support/globals.h"

#include "common/recordingresponder.h"
#include "common/simulatedlink.h"

#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Product id given to the simulated keyboard and copied into g_pid by plugKeyboard, so download
// and retrieve find the model they expect. readBackChecks overrides g_pid with a different id to
// force the mismatch box.
constexpr uint16_t W71Pid = 0x0966;

QByteArray hex(const QString &text)
{
    // Turns the spaced hex used in the test rows into raw bytes. For example, "C3 FF" gives the
    // two bytes 0xC3 and 0xFF.
    return QByteArray::fromHex(text.toLatin1().replace(' ', ""));
}

QByteArray ff(int n)
{
    // Builds padding of n bytes of 0xFF. The expected records and slot images are filled out to
    // their fixed widths with it.
    return QByteArray(n, char(0xFF));
}

// Steps written as (type, code) byte pairs, as a settings file keeps them.
QList<KeyCode> steps(const QByteArray &pairs)
{
    // Step names come from the US table, so the expected names in the decoder rows, such as "A",
    // "Z" and "Left Shift", are US names.
    const HidConversion names(Constants::LANG_US);
    QList<KeyCode> out;
    // Reads the input two bytes at a time. An odd trailing byte is ignored, because a pair needs
    // both its type and its code.
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        KeyCode step;
        step.type = quint8(pairs.at(i));
        step.hidCode = quint8(pairs.at(i + 1));
        // A delay step's code is a count of tenths, and its name comes from
        // MacroRecords::delayName. Every other step is named by its usage through the US table.
        step.name = step.type == KeyCode::Delay ? MacroRecords::delayName(step.hidCode) : names.getKeyName(step.hidCode);
        out.append(step);
    }
    return out;
}

// `pair` (type, code) repeated n times.
QByteArray repeated(const QByteArray &pair, int n)
{
    // Repeats the whole (type, code) pair n times. For example, (00 04) three times gives 00 04 00
    // 04 00 04.
    return pair.repeated(n);
}

// Appends the whole name list n times, matching the pairs built by the byte overload.
QStringList repeated(const QStringList &names, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out += names;
    return out;
}

// Flattens steps back into (type, code) bytes, so that steps can be compared with the hex of the
// test rows.
QByteArray pairsOf(const QList<KeyCode> &list)
{
    QByteArray out;
    for (const KeyCode &step : list) {
        out.append(char(step.type));
        out.append(char(step.hidCode));
    }
    return out;
}

// Lists the step names in order, for comparison with the expected name lists.
QStringList namesOf(const QList<KeyCode> &list)
{
    QStringList out;
    for (const KeyCode &step : list)
        out << step.name;
    return out;
}

// A registry of macro keys with the given slot numbers, in that key order.
struct Registry
{
    // Creates one key per slot number, in the given order, and appends each key's raw pointer to
    // keyboard.keys. The destructor deletes them.
    explicit Registry(const QList<int> &slotNumbers)
    {
        for (int slot : slotNumbers) {
            auto *key = new SingleKey;
            key->macroIndex = quint8(slot);
            // Slot 0 marks a key that cannot hold a macro. Every other number makes a macro key on
            // that slot.
            key->isMacroKey = slot != 0;
            // Names each key "K" plus its slot number. The refusal texts therefore name keys such
            // as "Key K1" and "Key K2".
            key->name = QStringLiteral("K%1").arg(slot);
            keyboard.keys.append(key);
        }
    }
    // Registry owns the keys it created. Keyboard only holds the pointers, so the registry deletes
    // them itself.
    ~Registry() { qDeleteAll(keyboard.keys); }
    SingleKey &key(int i) { return *keyboard.keys[i]; }

    Keyboard keyboard;
};

// Sets the key's mode and stores the value for that mode. It also replaces the key's steps, so a
// non-macro assignment leaves the key with no steps.
void assign(SingleKey &key, int mode, qint32 value, const QByteArray &stepPairs = {})
{
    key.mode = quint8(mode);
    key.setModeValue(mode, value);
    key.keyCodes = steps(stepPairs);
}

} // namespace

class TestMacroRecords : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedLink> m_link;

    // Each keyboard gets fresh shared state. The state has the given number of macro slots, all
    // erased, before the keyboard is plugged into the link.
    SimulatedKeyboard *plugKeyboard(uint16_t pid = W71Pid, const QByteArray &model = "W71", int slotCount = 32)
    {
        auto state = std::make_shared<SimulatedKeyboardState>();
        state->macroSlotCount = slotCount;
        state->eraseMacros();
        SimulatedKeyboard *kb = m_link->plug(std::make_unique<SimulatedKeyboard>(pid, model, state));
        // The transfer code checks the keyboard's id against g_pid. Setting g_pid here makes the
        // plugged keyboard count as the chosen model.
        g_pid = pid;
        return kb;
    }

    static QList<QByteArray> commandFrames(const SimulatedDevice *device)
    {
        // Collects the raw bytes of every frame sent to the device, in the order they were sent.
        QList<QByteArray> out;
        for (const auto &frame : device->commandLog())
            out << frame.bytes;
        return out;
    }

private slots:
    void init()
    {
        // Turns off debug output for the device category so the frame traffic does not flood the
        // test log.
        QLoggingCategory::setFilterRules(QStringLiteral("orvane.device.debug=false"));
        // Each test function gets its own link with no device attached. cleanup drops the link, so
        // no simulated keyboard leaks into the next test.
        m_link = std::make_unique<SimulatedLink>();
    }
    void cleanup() { m_link.reset(); }

    // ---- encoding ----

    void encoder_data()
    {
        // In each row, a non-empty refusal means encode must not produce a record. An empty
        // refusal means the record must equal the expected bytes that follow the slot byte.
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QByteArray>("stepPairs");
        QTest::addColumn<QByteArray>("record");    // without the slot byte
        QTest::addColumn<QString>("refusal");

        const int MM = Constants::MODE_MULTIMEDIA, SC = Constants::MODE_SHORTCUT, EM = Constants::MODE_EMOJI;
        const int MA = Constants::MODE_MACRO;
        // Multimedia values become single codes followed by 0xFF. Value 0 is C3 and value 6 is D0.
        // A value of 65535, the unset value, leaves only the 0xFF.
        QTest::newRow("multimedia 0") << MM << qint64(0) << QByteArray() << hex("C3 FF") << QString();
        QTest::newRow("multimedia 6 is D0") << MM << qint64(6) << QByteArray() << hex("D0 FF") << QString();
        QTest::newRow("multimedia unset") << MM << qint64(65535) << QByteArray() << hex("FF") << QString();
        // A shortcut record starts with 00 and has two halves of 32 bytes each. The Windows half
        // is 00 followed by E0 06 06 E0 and 27 bytes of 0xFF. The macOS half is E3 06 06 E3
        // followed by 28 bytes of 0xFF, which makes 64 bytes in all.
        QTest::newRow("shortcut 13")
            << SC << qint64(13) << QByteArray() << hex("00 E0 06 06 E0") + ff(27) + hex("E3 06 06 E3") + ff(28)
            << QString();
        // The halves stay 32 bytes wide whatever their sequences hold. The Windows half is 00,
        // four sequence bytes and 27 fill bytes. The macOS half is six sequence bytes and 26 fill
        // bytes.
        QTest::newRow("shortcut 6")
            << SC << qint64(6) << QByteArray()
            << hex("00 E3 52 52 E3") + ff(27) + hex("E3 E0 09 09 E0 E3") + ff(26) << QString();
        // The Windows sequence here is the single byte 00. After the leading 00, that gives 00
        // followed by 30 bytes of 0xFF, which is 32 bytes before the macOS half begins.
        QTest::newRow("shortcut 27, Windows 00")
            << SC << qint64(27) << QByteArray()
            << hex("00 00") + ff(30) + hex("E0 E2 E3 16 16 E3 E2 E0") + ff(24) << QString();
        QTest::newRow("shortcut 28, Windows CF")
            << SC << qint64(28) << QByteArray()
            << hex("00 CF") + ff(30) + hex("E0 E1 E2 0D 0D E2 E1 E0") + ff(24) << QString();
        // A disabled key is stored as 00 followed by 0xFF. The 0xFF lets read-back tell it apart
        // from a shortcut, which also starts with 00.
        QTest::newRow("disabled") << int(Constants::MODE_NONE) << qint64(0) << QByteArray() << hex("00 FF")
                                  << QString();
        // After a fixed prefix, two keypad digits are written, each pressed and released, and then
        // the record closes. Per keypadTable, 62 is '0' and 59 is '1', which spells the table
        // number 01.
        QTest::newRow("emoji 01") << EM << qint64(0xD83DDE00) << QByteArray()
                                  << hex("6D 6D ED 01 E1 62 62 59 59 E1 FF") << QString();
        // The emoji is stored at two table numbers. The digits written must spell the number the
        // row name gives, 26, and not 35.
        QTest::newRow("emoji stored twice takes 26, not 35")
            << EM << qint64(0xD83DDE1F) << QByteArray() << hex("6D 6D ED 01 E1 5A 5A 5E 5E E1 FF") << QString();
        QTest::newRow("emoji in the basic plane, 64")
            << EM << qint64(0x26A1) << QByteArray() << hex("6D 6D ED 01 E1 5E 5E 5C 5C E1 FF") << QString();
        // Traced: press A gives 04. A delay of 05 tenths gives ED 05. Release A gives 04 again,
        // because press and release write the same usage byte. 0xFF then closes the record.
        QTest::newRow("macro with a delay") << MA << qint64(65535) << hex("00 04 01 05 02 04") << hex("04 ED 05 04 FF")
                                            << QString();
        // 63 presses write 63 one-byte steps plus the closing 0xFF. 63 bytes is the largest macro
        // the encoder accepts.
        QTest::newRow("macro of 63 bytes") << MA << qint64(65535) << repeated(hex("00 04"), 63)
                                           << QByteArray(63, char(0x04)) + ff(1) << QString();
        // Mode 9 has no encoding, but it is still written. Its record is the slot byte alone.
        QTest::newRow("unknown mode") << 9 << qint64(0) << QByteArray() << QByteArray("") << QString();

        // Refusals: nothing is sent for them.
        QTest::newRow("macro of 64 bytes")
            << MA << qint64(65535) << repeated(hex("00 04"), 62) + hex("01 05")
            << QByteArray() << QStringLiteral("Key K1: the macro is too long (64 bytes, at most 63).");
        // FF is what read-back treats as the end of a record, so a step with usage FF cannot be
        // stored.
        QTest::newRow("usage FF") << MA << qint64(65535) << hex("00 04 00 FF") << QByteArray()
                                  << QStringLiteral("Key K1: step 2 cannot be stored.");
        // ED starts a delay in the record, so a key usage of ED would read back as a delay.
        QTest::newRow("usage ED") << MA << qint64(65535) << hex("00 04 02 ED") << QByteArray()
                                  << QStringLiteral("Key K1: step 2 cannot be stored.");
        // A delay of FF tenths would put FF, the end byte, right after the ED.
        QTest::newRow("delay of FF tenths") << MA << qint64(65535) << hex("00 04 01 FF 02 04") << QByteArray()
                                            << QStringLiteral("Key K1: step 2 cannot be stored.");
        // A first byte of 00, 6D or a multimedia code would read back as a disabled or shortcut
        // record, an emoji record or a multimedia record respectively. The encoder therefore
        // refuses such a first step and names step 1.
        QTest::newRow("first byte 00") << MA << qint64(65535) << hex("00 00 02 00") << QByteArray()
                                       << QStringLiteral("Key K1: step 1 cannot be stored.");
        QTest::newRow("first byte 6D") << MA << qint64(65535) << hex("00 6D 02 6D") << QByteArray()
                                       << QStringLiteral("Key K1: step 1 cannot be stored.");
        QTest::newRow("first byte a multimedia code") << MA << qint64(65535) << hex("00 C4 02 C4") << QByteArray()
                                                      << QStringLiteral("Key K1: step 1 cannot be stored.");
        // Emoji value 0 and a lone small value such as 0x3D match no table entry, so no record can
        // be built.
        QTest::newRow("emoji 0") << EM << qint64(0) << QByteArray() << QByteArray()
                                 << QStringLiteral("Key K1: the emoji is not in the emoji table.");
        QTest::newRow("emoji from a settings-file byte")
            << EM << qint64(0x3D) << QByteArray() << QByteArray()
            << QStringLiteral("Key K1: the emoji is not in the emoji table.");
        // Only shortcut rows 0 to 31 are accepted. The unset value 65535, 32 and -1 all give the
        // same "no shortcut" refusal.
        QTest::newRow("shortcut unset") << SC << qint64(65535) << QByteArray() << QByteArray()
                                        << QStringLiteral("Key K1: no shortcut is chosen.");
        QTest::newRow("shortcut 32") << SC << qint64(32) << QByteArray() << QByteArray()
                                     << QStringLiteral("Key K1: no shortcut is chosen.");
        QTest::newRow("shortcut -1") << SC << qint64(-1) << QByteArray() << QByteArray()
                                     << QStringLiteral("Key K1: no shortcut is chosen.");
    }
    void encoder()
    {
        QFETCH(int, mode);
        QFETCH(qint64, value);
        QFETCH(QByteArray, stepPairs);
        QFETCH(QByteArray, record);
        QFETCH(QString, refusal);

        // The key sits on slot 1, so every written record must start with the slot byte 1.
        Registry r({1});
        SingleKey &key = r.key(0);
        key.mode = quint8(mode);
        // Mode 9 has no slot for a value, so only the modes below MODE_TOTAL get one.
        if (mode < Constants::MODE_TOTAL)
            key.setModeValue(mode, qint32(value));
        key.keyCodes = steps(stepPairs);

        const MacroRecords::Encoded encoded = MacroRecords::encode(key);
        // refusalText is checked for every row. When there is no refusal it must be empty.
        QCOMPARE(MacroRecords::refusalText(key, encoded), refusal);
        if (!refusal.isEmpty()) {
            QVERIFY(!encoded.written);
            return;
        }
        QVERIFY(encoded.written);
        // A record, slot byte included, must fit within one page.
        QVERIFY(encoded.record.size() <= MacroRecords::PageSize);
        QCOMPARE(encoded.record.at(0), char(1));
        QCOMPARE(encoded.record.mid(1), record);
    }

    void defaultAndPlainKeysGetNoRecord()
    {
        // Key 0 stays in Default mode. Key 1 has slot 0, so it is not a macro key even with a
        // multimedia value. Neither key may produce a record or a refusal.
        Registry r({1, 0});
        assign(r.key(1), Constants::MODE_MULTIMEDIA, 0);   // not macro-capable
        for (SingleKey *key : r.keyboard.keys) {
            const MacroRecords::Encoded encoded = MacroRecords::encode(*key);
            QVERIFY(!encoded.written);
            QCOMPARE(encoded.refusal, MacroRecords::Refusal::None);
        }
    }

    // The macOS sequences are typed here and in the resources' table: the
    // two must agree, since read-back falls back on the table.
    void macSequencesMatchTheTable()
    {
        // The table is keyed by the row number written as two digits, such as "00" or "07". The
        // macOS sequence of each row must equal the table's text for that key.
        for (int row = 0; row < MacroRecords::ShortcutCount; ++row) {
            const QString key = QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
            QCOMPARE(MacroRecords::sequenceText(MacroRecords::shortcut(row).mac),
                     CodeTables::value(CodeTables::MacroTable, QStringLiteral("shortcut_code"), key));
            // Both limits follow from the record's two halves. The Windows sequence follows the
            // leading 00 in a 32-byte half, which leaves 31 bytes. The macOS sequence has 32 bytes
            // of its own.
            QVERIFY(!MacroRecords::shortcut(row).windows.isEmpty());
            QVERIFY(MacroRecords::shortcut(row).windows.size() <= 31);
            QVERIFY(MacroRecords::shortcut(row).mac.size() <= 32);
        }
    }

    void keypadTable_data()
    {
        QTest::addColumn<QChar>("c");
        QTest::addColumn<int>("usage");
        QTest::newRow("1") << QChar('1') << 0x59;
        QTest::newRow("9") << QChar('9') << 0x61;
        QTest::newRow("0") << QChar('0') << 0x62;
        QTest::newRow("A") << QChar('A') << 0x04;
        QTest::newRow("Z") << QChar('Z') << 0x1D;
        // keypadUsage returns 0 for characters with no entry, such as lowercase letters and the
        // space.
        QTest::newRow("a is missing") << QChar('a') << 0;
        QTest::newRow("space is missing") << QChar(' ') << 0;
    }
    void keypadTable()
    {
        QFETCH(QChar, c);
        QFETCH(int, usage);
        QCOMPARE(MacroRecords::keypadUsage(c), usage);
    }

    // ---- decoding ----

    void decoder_data()
    {
        // Before each row, the key is a macro of press A and release A, and its multimedia value
        // is 3. The rows then check what decode and apply keep and what they replace.
        QTest::addColumn<QByteArray>("page");        // slot byte first; padded with FF
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("value");           // of `mode`
        QTest::addColumn<QByteArray>("stepPairs");   // the key's steps afterwards
        QTest::addColumn<QStringList>("stepNames");

        // The key starts as macro "press A, release A", with multimedia 3.
        const QByteArray before = hex("00 04 02 04");
        const QStringList beforeNames{"A", "A"};
        const int MA = Constants::MODE_MACRO;

        // A page of nothing but 0xFF sets the key back to Default. The Default value reads 65535,
        // and the steps from before stay unchanged.
        QTest::newRow("FF page: back to Default") << hex("01") + ff(64) << int(Constants::MODE_DEFAULT)
                                                  << qint64(65535) << before << beforeNames;
        QTest::newRow("00 FF: Disabled") << hex("01 00 FF") << int(Constants::MODE_NONE) << qint64(0) << before
                                         << beforeNames;
        QTest::newRow("D0: multimedia 6") << hex("01 D0 FF") << int(Constants::MODE_MULTIMEDIA) << qint64(6) << before
                                          << beforeNames;
        // When neither half matches a known sequence, the key still becomes a shortcut, with the
        // value 255.
        QTest::newRow("unknown shortcut")
            << hex("01 00 E0 04 04 E0") + ff(27) + hex("E3 04 04 E3") << int(Constants::MODE_SHORTCUT) << qint64(255)
            << before << beforeNames;
        // Rows 11 and 8 share a macOS sequence. The Windows half, E3 07 07 E3, is what picks row
        // 11.
        QTest::newRow("shortcut row 11 (macOS as row 8)")
            << hex("01 00 E3 07 07 E3") + ff(27) + hex("44 44") << int(Constants::MODE_SHORTCUT) << qint64(11)
            << before << beforeNames;
        QTest::newRow("shortcut row 17 (macOS as row 16)")
            << hex("01 00 E0 1C 1C E0") + ff(27) + hex("E3 E0 E0 E3") << int(Constants::MODE_SHORTCUT)
            << qint64(17) << before << beforeNames;
        // The Windows half E0 04 04 E0 matches no row. The macOS half, checked against the table,
        // identifies row 13.
        QTest::newRow("shortcut by its macOS sequence alone")
            << hex("01 00 E0 04 04 E0") + ff(27) + hex("E3 06 06 E3") << int(Constants::MODE_SHORTCUT) << qint64(13)
            << before << beforeNames;
        QTest::newRow("shortcut 27") << hex("01 00 00") + ff(30) + hex("E0 E2 E3 16 16 E3 E2 E0")
                                     << int(Constants::MODE_SHORTCUT) << qint64(27) << before << beforeNames;
        QTest::newRow("emoji 26") << hex("01 6D 6D ED 01 E1 5A 5A 5E 5E E1 FF") << int(Constants::MODE_EMOJI)
                                  << qint64(0xD83DDE1F) << before << beforeNames;
        // The digits 61 61 61 61 spell 99, which is not in the table. The key becomes an emoji key
        // with value 0.
        QTest::newRow("emoji of unknown digits: 0")
            << hex("01 6D 6D ED 01 E1 61 61 61 61 E1 FF") << int(Constants::MODE_EMOJI) << qint64(0) << before
            << beforeNames;
        // Each byte toggles its usage. A usage's first appearance becomes a press (type 00) and
        // its second a release (type 02), so E0 E1 1D 1D E1 E0 reads back as nested holds.
        QTest::newRow("held modifiers toggle per usage")
            << hex("01 E0 E1 1D 1D E1 E0 FF") << MA << qint64(65535) << hex("00 E0 00 E1 00 1D 02 1D 02 E1 02 E0")
            << QStringList{"Left Control", "Left Shift", "Z", "Z", "Left Shift", "Left Control"};
        // The toggle restarts after a release. Four 04 bytes read back as press, release, press,
        // release.
        QTest::newRow("a usage pressed again") << hex("01 04 04 04 04 FF") << MA << qint64(65535)
                                               << hex("00 04 02 04 00 04 02 04") << QStringList{"A", "A", "A", "A"};
        QTest::newRow("delay step") << hex("01 04 ED 05 04 FF") << MA << qint64(65535) << hex("00 04 01 05 02 04")
                                    << QStringList{"A", "0 sec", "A"};
        // ED 19 is a delay of 25 tenths. Its name shows whole seconds only, so it reads "2 sec",
        // just as 05 tenths reads "0 sec".
        QTest::newRow("delay of 2.5 s") << hex("01 ED 19 FF") << MA << qint64(65535) << hex("01 19")
                                        << QStringList{"2 sec"};
        // A page with no 0xFF ends at its 64th byte. 64 toggles of 05 give 32 press and release
        // pairs of B.
        QTest::newRow("64 bytes without FF")
            << hex("01") + QByteArray(64, '\x05') << MA << qint64(65535) << repeated(hex("00 05 02 05"), 32)
            << repeated(QStringList{"B", "B"}, 32);
        // A trailing ED with no count byte is dropped. The 63 toggles give 32 presses and 31
        // releases, so the last release of the 32 pairs is cut off.
        QTest::newRow("a delay cut off by the page's end")
            << hex("01") + QByteArray(63, '\x05') + hex("ED") << MA << qint64(65535)
            << repeated(hex("00 05 02 05"), 32).chopped(2) << QStringList(repeated(QStringList{"B", "B"}, 32).mid(0, 63));
        // Bytes missing from a short reply count as 0xFF, so the page ends after press A and
        // release A.
        QTest::newRow("short reply reads as ended") << hex("01 04 04") << MA << qint64(65535) << hex("00 04 02 04")
                                                    << QStringList{"A", "A"};
    }
    void decoder()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, mode);
        QFETCH(qint64, value);
        QFETCH(QByteArray, stepPairs);
        QFETCH(QStringList, stepNames);

        Registry r({1});
        SingleKey &key = r.key(0);
        // Gives the key a starting state in two modes, so each row can check that decode and apply
        // keep the values of untouched modes.
        assign(key, Constants::MODE_MACRO, 65535, hex("00 04 02 04"));
        key.setModeValue(Constants::MODE_MULTIMEDIA, 3);

        const HidConversion names(Constants::LANG_US);
        // decode turns a page into a result, and apply writes that result onto the key.
        MacroRecords::apply(key, MacroRecords::decode(page, names));
        QCOMPARE(int(key.mode), mode);
        QCOMPARE(key.modeValue(mode), qint32(value));
        QCOMPARE(pairsOf(key.keyCodes), stepPairs);
        QCOMPARE(namesOf(key.keyCodes), stepNames);
        // Other modes keep their values.
        if (mode != Constants::MODE_MULTIMEDIA)
            QCOMPARE(key.modeValue(Constants::MODE_MULTIMEDIA), 3);
    }

    // ---- against the simulated keyboard ----

    void goldenFrames()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        // Five macro keys on slots 1 to 5. Each key uses a different mode, and key 4 is then moved
        // onto slot 1.
        Registry r({1, 2, 3, 4, 5});
        assign(r.key(0), Constants::MODE_MACRO, 65535, hex("00 04 01 05 02 04"));
        assign(r.key(1), Constants::MODE_SHORTCUT, 13);
        assign(r.key(2), Constants::MODE_EMOJI, qint32(0xD83DDE00));
        assign(r.key(3), Constants::MODE_NONE, 0);
        assign(r.key(4), Constants::MODE_MULTIMEDIA, 0);
        // Two keys now share slot 1. The last expected frame writes slot 1 again with key 4's
        // multimedia record, C3 FF.
        r.key(4).macroIndex = 1;   // a second key on slot 1, written after the first
        RecordingResponder prompts;

        MacroTransfer(r.keyboard, nullptr).download();
        QCOMPARE(prompts.summaries(), QStringList{"Macro Update|Update Successfully"});
        QCOMPARE(prompts.messages.at(0).icon, QMessageBox::Information);
        // The frames are expected in this order: one erase (command 29), then one record per key
        // in key order (command 2A), with the slot byte first in each payload.
        const QList<QByteArray> expected{
            hex("EA 02 29 C1"),
            hex("EA 08 2A 01 04 ED 05 04 FF DE"),
            hex("EA 43 2A 02 00 E0 06 06 E0") + ff(27) + hex("E3 06 06 E3") + ff(28) + hex("7E"),
            hex("EA 0E 2A 03 6D 6D ED 01 E1 62 62 59 59 E1 FF DE"),
            hex("EA 05 2A 04 00 FF 3E"),
            hex("EA 05 2A 01 C3 FF F8"),
        };
        QCOMPARE(commandFrames(kb), expected);
        // The 69-byte record took ten reports.
        QCOMPARE(FrameCodec::commandReportCount(std::size_t(expected.at(2).size())), 10);

        kb->clearFrameLog();
        MacroTransfer(r.keyboard, nullptr).retrieve(true);
        // Read-back sends one page request (command 2B) per macro key. The first request asks for
        // page 01.
        QCOMPARE(commandFrames(kb).first(), hex("EA 03 2B 01 C3"));
        QCOMPARE(commandFrames(kb).size(), 5);   // countMacroKey pages
        QCOMPARE(prompts.summaries().last(), QStringLiteral("Retrieve Keyboard|Retrieve keyboard success"));
    }

    // A whole model: key order differs from slot order, every mode appears.
    void roundTripThroughTheKeyboard()
    {
        // A real model layout with 28 macro slots. The simulated keyboard is plugged with that
        // model's id and name so the model check passes.
        const int pid = VidPid::KeyboardMode.value(VidPid::T325Emoji);
        SimulatedKeyboard *kb = plugKeyboard(uint16_t(pid), VidPid::T325Emoji.toUtf8(), 28);
        QWidget parent;
        QList<QToolButton *> buttons;
        // CreateT325Emoji needs 108 buttons. They are created here as children of parent, which
        // deletes them when the test ends.
        for (int i = 0; i < 108; ++i)
            buttons << new QToolButton(&parent);
        Keyboard keyboard;
        keyboard.CreateT325Emoji(buttons);
        // keyboard is on the stack, but its keys are heap objects. This guard deletes the keys
        // when the test leaves, on any path.
        const std::unique_ptr<Keyboard, void (*)(Keyboard *)> ownKeys(&keyboard, [](Keyboard *k) {
            qDeleteAll(k->keys);
        });
        QCOMPARE(keyboard.countMacroKey(), 28);

        QList<SingleKey *> macroKeys;
        for (SingleKey *key : keyboard.keys) {
            if (key->isMacroKey)
                macroKeys << key;
        }
        // The first macro key in key order is not on slot 1. This makes sure transfer goes by slot
        // number and not by position.
        QVERIFY(macroKeys.first()->macroIndex != 1);   // slots are not in key order

        // The six setters are used in turn on key i, by i modulo 6: Default (left as is), macro,
        // multimedia, shortcut, disabled and emoji.
        const QList<std::function<void(SingleKey &, int)>> modes{
            [](SingleKey &, int) {},
            [](SingleKey &k, int i) {
                // Control held around A, a second, then one more key.
                const QString usage = QString::number(0x10 + i, 16);
                assign(k, Constants::MODE_MACRO, 65535,
                       hex("00 E0 00 04 01 0A 02 04 02 E0") + hex("00" + usage + "02" + usage));
            },
            [](SingleKey &k, int i) { assign(k, Constants::MODE_MULTIMEDIA, i % 7); },
            [](SingleKey &k, int i) { assign(k, Constants::MODE_SHORTCUT, (i * 5) % 32); },
            [](SingleKey &k, int) { assign(k, Constants::MODE_NONE, 0); },
            [](SingleKey &k, int i) {
                // The emoji codes are read from the table itself, so every emoji key holds a code
                // that is known. The values are parsed with base 0, which accepts a 0x prefix.
                const QVector<CodeTables::Row> rows = CodeTables::group(CodeTables::EmojiTable, "emoji_code");
                assign(k, Constants::MODE_EMOJI, 0);
                // Picks table entries by (i * 7) modulo the table size, so keys get different
                // emoji without running past the end of the table.
                k.setEmojiCode(rows.at((i * 7) % rows.size()).value.toUInt(nullptr, 0));
            },
        };
        for (int i = 0; i < macroKeys.size(); ++i)
            modes.at(i % modes.size())(*macroKeys[i], i);
        // Rows 11 and 17 share their macOS sequences with 8 and 16.
        assign(*macroKeys[3], Constants::MODE_SHORTCUT, 11);
        assign(*macroKeys[9], Constants::MODE_SHORTCUT, 17);

        struct Expected
        {
            quint8 mode;
            qint32 value;
            QByteArray steps;
        };
        // The state of each key is recorded before download, to compare with what read-back gives
        // later.
        QList<Expected> expected;
        for (SingleKey *key : macroKeys)
            expected << Expected{key->mode, key->modeValue(key->mode), pairsOf(key->keyCodes)};

        RecordingResponder prompts;
        MacroTransfer(keyboard, nullptr).download();
        QCOMPARE(prompts.summaries(), QStringList{"Macro Update|Update Successfully"});

        // Re-encoding each key gives what the keyboard stores.
        for (SingleKey *key : macroKeys) {
            const MacroRecords::Encoded encoded = MacroRecords::encode(*key);
            const QByteArray stored = encoded.written ? encoded.record.mid(1) : QByteArray();
            // Each slot must hold the record without its slot byte, padded with 0xFF to 64 bytes.
            // A key with no record leaves its slot fully erased, all 0xFF.
            QCOMPARE(kb->state()->macroSlot(key->macroIndex), stored + ff(64 - stored.size()));
        }

        // Clears every key so that only read-back can restore what the comparison expects.
        for (SingleKey *key : macroKeys) {
            key->mode = Constants::MODE_DEFAULT;
            key->modeValues.fill(SingleKey::NoModeValue);
            key->keyCodes.clear();
        }
        MacroTransfer(keyboard, nullptr).retrieve(false);
        // The single message is the download's success box. retrieve(false) adds none when it
        // succeeds.
        QCOMPARE(prompts.messages.size(), 1);   // no box without showSuccess
        for (int i = 0; i < macroKeys.size(); ++i) {
            const SingleKey &key = *macroKeys[i];
            QCOMPARE(key.mode, expected[i].mode);
            // Values are compared only for modes other than Default and macro. Steps are compared
            // for every key.
            if (key.mode != Constants::MODE_DEFAULT && key.mode != Constants::MODE_MACRO)
                QCOMPARE(key.modeValue(key.mode), expected[i].value);
            QCOMPARE(pairsOf(key.keyCodes), expected[i].steps);
        }
    }

    void failures_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("skip");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("box");
        // Each sent byte is the command of one logged frame. The log shows where the download
        // stopped.
        QTest::addColumn<QByteArray>("sent");   // command bytes of the frames sent

        // Status 4 on the erase stops the download at once, so no record is sent after it.
        QTest::newRow("erase status 4") << 0x29 << 0 << QByteArray() << "Macro Update|Fail to erase: 4"
                                        << hex("29");
        // The fault skips two matching record frames and fails the third. That key is K3, and the
        // box gives its name and the status, 4.
        QTest::newRow("third record fails") << 0x2A << 2 << QByteArray() << "Update Macro|Update Macro returns error: K3 4 !"
                                            << hex("29 2A 2A 2A");
        // The fault matches by payload. The payload is key K2's multimedia record on slot 2, so
        // the download stops after the second record.
        QTest::newRow("slot 2's record fails") << 0x2A << 0 << hex("02 C0 FF")
                                               << "Update Macro|Update Macro returns error: K2 4 !" << hex("29 2A 2A");
    }
    void failures()
    {
        QFETCH(int, command);
        QFETCH(int, skip);
        QFETCH(QByteArray, payload);
        QFETCH(QString, box);
        QFETCH(QByteArray, sent);

        SimulatedKeyboard *kb = plugKeyboard();
        Registry r({1, 2, 3, 4});
        // Key i gets multimedia value i. Each record is therefore distinct, so a payload match can
        // single one of them out.
        for (int i = 0; i < 4; ++i)
            assign(r.key(i), Constants::MODE_MULTIMEDIA, i);
        SimulatedFamilyDevice::FaultMatch match;
        match.skip = skip;
        if (!payload.isNull())
            match.payload = payload;
        // Makes the chosen command fail with status 4, with the skip count and payload filter from
        // the row.
        kb->failCommand(uint8_t(command), SimulatedFamilyDevice::CommandFault::Status, 4, 1, match);

        RecordingResponder prompts;
        MacroTransfer(r.keyboard, nullptr).download();
        QCOMPARE(prompts.summaries(), QStringList{box});
        QCOMPARE(prompts.messages.at(0).icon, QMessageBox::Critical);
        QByteArray commands;
        for (const auto &frame : kb->commandLog())
            commands.append(char(frame.command()));
        QCOMPARE(commands, sent);
    }

    // A key that cannot be stored stops the download before the erase: the
    // keyboard keeps every macro it had.
    void refusalSendsNothing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QByteArray>("stepPairs");
        QTest::addColumn<QString>("box");
        // 22 presses and 22 delays: 66 bytes.
        QTest::newRow("macro too long") << int(Constants::MODE_MACRO) << qint64(65535)
                                        << repeated(hex("00 04 01 05"), 22)
                                        << "Update Macro|Key K2: the macro is too long (66 bytes, at most 63).";
        // The first step's usage C3 is a multimedia code, so this key is refused at step 1.
        QTest::newRow("step not storable") << int(Constants::MODE_MACRO) << qint64(65535) << hex("00 C3 02 C3")
                                           << "Update Macro|Key K2: step 1 cannot be stored.";
        QTest::newRow("no shortcut") << int(Constants::MODE_SHORTCUT) << qint64(65535) << QByteArray()
                                     << "Update Macro|Key K2: no shortcut is chosen.";
    }
    void refusalSendsNothing()
    {
        QFETCH(int, mode);
        QFETCH(qint64, value);
        QFETCH(QByteArray, stepPairs);
        QFETCH(QString, box);
        SimulatedKeyboard *kb = plugKeyboard();
        // Slot 1 is given a record in advance. The test can then prove that no erase reached the
        // keyboard.
        kb->state()->macroSlots[0] = hex("C3 FF") + ff(62);
        Registry r({1, 2, 3});
        assign(r.key(0), Constants::MODE_MULTIMEDIA, 0);
        assign(r.key(1), mode, qint32(value), stepPairs);
        assign(r.key(2), Constants::MODE_NONE, 0);

        RecordingResponder prompts;
        MacroTransfer(r.keyboard, nullptr).download();
        QCOMPARE(prompts.summaries(), QStringList{box});
        QCOMPARE(prompts.messages.at(0).icon, QMessageBox::Critical);
        // The refusal is found before any frame is sent, so the command log stays empty.
        QVERIFY(kb->commandLog().isEmpty());
        QCOMPARE(kb->state()->macroSlot(1), hex("C3 FF") + ff(62));   // still there
    }

    // A key whose emoji cannot be written is left out alone: the other keys
    // download, its slot stays erased, and the box names it.
    void emojiKeyLeftOutAlone_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("box");
        // 0x41 matches no emoji, so the box says the emoji is not in the table and that the other
        // keys were downloaded.
        QTest::newRow("emoji unknown") << qint64(0x41)
                                       << "Update Macro|Key K2: the emoji is not in the emoji table.\n"
                                          "The other keys were downloaded.";
        // 0x1D ends two emoji of the table: a settings file without the
        // emoji's number gives back only that byte.
        QTest::newRow("emoji unclear") << qint64(0x1D)
                                       << "Update Macro|Key K2: which emoji it holds is not clear (the settings "
                                          "file kept only part of it). Choose its emoji again.\n"
                                          "The other keys were downloaded.";
    }
    void emojiKeyLeftOutAlone()
    {
        QFETCH(qint64, value);
        QFETCH(QString, box);
        SimulatedKeyboard *kb = plugKeyboard();
        // Slot 2 holds an old record before the download. The erase must clear it, even though key
        // K2 writes nothing new.
        kb->state()->macroSlots[1] = hex("C0 FF") + ff(62);   // slot 2 before
        Registry r({1, 2, 3});
        assign(r.key(0), Constants::MODE_MULTIMEDIA, 0);
        assign(r.key(1), Constants::MODE_EMOJI, qint32(value));
        assign(r.key(2), Constants::MODE_NONE, 0);

        RecordingResponder prompts;
        MacroTransfer(r.keyboard, nullptr).download();
        QCOMPARE(prompts.summaries(), QStringList{box});
        // A key left out gives a warning rather than an error, because the other records were
        // written.
        QCOMPARE(prompts.messages.at(0).icon, QMessageBox::Warning);
        // Key K1, with multimedia 0, writes C3 FF on slot 1, and key K3, disabled, writes 00 FF on
        // slot 3.
        QCOMPARE(kb->state()->macroSlot(1), hex("C3 FF") + ff(62));
        QCOMPARE(kb->state()->macroSlot(2), ff(64));   // erased, nothing written
        QCOMPARE(kb->state()->macroSlot(3), hex("00 FF") + ff(62));
    }

    void onlyDefaultKeys()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        Registry r({1, 2});
        RecordingResponder prompts;
        MacroTransfer(r.keyboard, nullptr).download();
        // With only Default keys, the only frame sent is the erase, and the download still reports
        // success.
        QCOMPARE(commandFrames(kb), QList<QByteArray>{hex("EA 02 29 C1")});
        QCOMPARE(prompts.summaries(), QStringList{"Macro Update|Update Successfully"});
    }

    void readBackChecks_data()
    {
        QTest::addColumn<bool>("attached");
        QTest::addColumn<int>("chosenPid");
        QTest::addColumn<QString>("box");
        QTest::newRow("no keyboard") << false << int(W71Pid) << "Error|No keyboard is plugged!";
        // The keyboard is plugged, but g_pid names another model, so retrieve stops before sending
        // anything.
        QTest::newRow("another model") << true << 0x0965 << "Error|Keyboard model number does not match!";
    }
    void readBackChecks()
    {
        QFETCH(bool, attached);
        QFETCH(int, chosenPid);
        QFETCH(QString, box);
        SimulatedKeyboard *kb = attached ? plugKeyboard() : nullptr;
        // Set after plugKeyboard, which has already written W71Pid into g_pid, so the value from
        // the row takes effect.
        g_pid = chosenPid;
        Registry r({1});
        assign(r.key(0), Constants::MODE_NONE, 0);
        RecordingResponder prompts;
        MacroTransfer(r.keyboard, nullptr).retrieve(true);
        QCOMPARE(prompts.summaries(), QStringList{box});
        QCOMPARE(prompts.messages.at(0).icon, QMessageBox::Critical);
        if (kb)
            QVERIFY(kb->commandLog().isEmpty());
        // On both error paths, the key keeps the mode it had before retrieve.
        QCOMPARE(int(r.key(0).mode), int(Constants::MODE_NONE));
    }

    void failingPageLeavesTheRegistryAlone()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        // Slot 1 reads back as multimedia 0. This would change key 0 if it were applied.
        kb->state()->macroSlots[0] = hex("C3 FF") + ff(62);
        Registry r({1, 2});
        SimulatedFamilyDevice::FaultMatch page2;
        page2.payload = hex("02");
        // The page request whose payload is 02 gets status 7. The request for page 1 goes through.
        kb->failCommand(0x2B, SimulatedFamilyDevice::CommandFault::Status, 7, 1, page2);
        RecordingResponder prompts;
        MacroTransfer(r.keyboard, nullptr).retrieve(true);
        QCOMPARE(prompts.summaries(), QStringList{"Error|Fail to retrieve keyboard: 7"});
        // Pages are applied to keys only after all of them have been read. A failure on page 2
        // therefore leaves the key that page 1 would change as it was.
        QCOMPARE(int(r.key(0).mode), int(Constants::MODE_DEFAULT));   // page 1 was read, but not applied

        // Without a reply, the box shows -1 in place of a status.
        kb->failCommand(0x2B, SimulatedFamilyDevice::CommandFault::NoReply);
        prompts.clear();
        MacroTransfer(r.keyboard, nullptr).retrieve(true);
        QCOMPARE(prompts.summaries(), QStringList{"Error|Fail to retrieve keyboard: -1"});
    }

    // Page n goes to the first key with slot n; a page no key carries, and
    // keys after the first on a slot, are left alone.
    void pagesFindTheirKeys()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        kb->state()->macroSlots[0] = hex("C3 FF") + ff(62);
        kb->state()->macroSlots[1] = hex("C0 FF") + ff(62);
        kb->state()->macroSlots[2] = hex("C1 FF") + ff(62);
        // Only three of the four keys are macro keys, because slot 0 is not one. Three pages are
        // therefore read.
        Registry r({3, 1, 1, 0});   // three macro keys: pages 1..3
        RecordingResponder prompts;
        MacroTransfer(r.keyboard, nullptr).retrieve(false);
        QVERIFY(prompts.messages.isEmpty());
        // Page 3, C1 FF, goes to key 0, the only key on slot 3, and reads as multimedia 2.
        QCOMPARE(int(r.key(0).mode), int(Constants::MODE_MULTIMEDIA));
        QCOMPARE(r.key(0).modeValue(Constants::MODE_MULTIMEDIA), 2);
        // Page 1, C3 FF, goes to key 1, the first key on slot 1, and reads as multimedia 0.
        QCOMPARE(int(r.key(1).mode), int(Constants::MODE_MULTIMEDIA));
        QCOMPARE(r.key(1).modeValue(Constants::MODE_MULTIMEDIA), 0);
        // Key 2 also sits on slot 1 but comes after key 1, so it keeps Default. Page 2 has no key
        // and is not applied anywhere.
        QCOMPARE(int(r.key(2).mode), int(Constants::MODE_DEFAULT));
        QCOMPARE(commandFrames(kb).size(), 3);
    }

    // A reply shorter than a page: the rest reads as 0xFF, not as old bytes.
    void shortReplyEndsThePage()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        Registry r({1});
        const uint8_t data[] = {0x04, 0x04};
        // A page reply for command 2B built by hand, carrying only the two bytes 04 04.
        const std::vector<uint8_t> frame = FrameCodec::encodeReplyFrame(0x2B, 0, data, 2);
        // The injected raw reply carries only those two bytes, much shorter than a full page.
        kb->injectRawReply(QByteArray(reinterpret_cast<const char *>(frame.data()), int(frame.size())));
        RecordingResponder prompts;
        MacroTransfer(r.keyboard, nullptr).retrieve(false);
        QVERIFY(prompts.messages.isEmpty());
        // 04 04 is press A then release A. The rest of the page counts as 0xFF, so no stale bytes
        // add further steps.
        QCOMPARE(int(r.key(0).mode), int(Constants::MODE_MACRO));
        QCOMPARE(pairsOf(r.key(0).keyCodes), hex("00 04 02 04"));
    }
};

QTEST_MAIN(TestMacroRecords)
#include "tst_macrorecords.moc"
