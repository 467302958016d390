/*
 * Converts a key's assignment to and from the byte record of one macro page. Byte 0 is the slot
 * number, and byte 1 picks the kind: 0xFF for default, a multimedia code, the shortcut marker, the
 * emoji marker, or else the first macro step; 0xFF ends the data. encode returns either the record
 * or a Refusal whose detail refusalText puts into words. decode reads a page into a Decoded, which
 * apply copies onto a key. The emoji helpers turn an emoji code into the nine fixed steps that
 * type it and back again, and list the table emoji that share a stored low byte.
 */
#include "macrorecords.h"

#include "model/codetables.h"
#include "model/constants.h"
#include "model/helperutils.h"
#include "model/hidconversion.h"
#include "model/keyboard.h"

#include <QCoreApplication>

#include <algorithm>

namespace MacroRecords {

namespace {

// Builds a record piece from literal bytes, one char per value.
QByteArray bytes(std::initializer_list<quint8> list)
{
    QByteArray out;
    out.reserve(int(list.size()));
    for (quint8 b : list)
        out.append(char(b));
    return out;
}

// Modifiers: E0 Left Control, E1 Left Shift, E2 Left Alt/Option, E3 Left
// GUI/Command. 00, CF (Calculator) and D2 (WWW Home) are single codes.
const std::array<ShortcutSequences, ShortcutCount> &shortcutTable()
{
    // The array index is the row value a key stores in shortcut mode; each row pairs the Windows
    // sequence with the macOS one, and shortcutRow matches pages against these rows in index
    // order.
    static const std::array<ShortcutSequences, ShortcutCount> table = {{
        {bytes({0xE2, 0x10, 0x10, 0xE2}), bytes({0xE2, 0x10, 0x10, 0xE2})},                          // 0 mute (meeting)
        {bytes({0xE2, 0x19, 0x19, 0xE2}), bytes({0xE2, 0x19, 0x19, 0xE2})},                          // 1 video
        {bytes({0xE2, 0x16, 0x16, 0xE2}), bytes({0xE2, 0x16, 0x16, 0xE2})},                          // 2 screen sharing
        {bytes({0xE2, 0x15, 0x15, 0xE2}), bytes({0xE2, 0x15, 0x15, 0xE2})},                          // 3 local recording
        {bytes({0xE2, 0x17, 0x17, 0xE2}), bytes({0xE2, 0x17, 0x17, 0xE2})},                          // 4 meeting window
        {bytes({0xE2, 0x3D, 0x3D, 0xE2}), bytes({0xE3, 0x14, 0x14, 0xE3})},                          // 5 close window
        {bytes({0xE3, 0x52, 0x52, 0xE3}), bytes({0xE3, 0xE0, 0x09, 0x09, 0xE0, 0xE3})},              // 6 maximize
        {bytes({0xE3, 0x51, 0x51, 0xE3}), bytes({0xE3, 0x10, 0x10, 0xE3})},                          // 7 minimize
        {bytes({0xE3, 0x10, 0x10, 0xE3}), bytes({0x44, 0x44})},                                      // 8 minimize all
        {bytes({0xE0, 0x2B, 0x2B, 0xE0}), bytes({0xE0, 0x2B, 0x2B, 0xE0})},                          // 9 next tab
        {bytes({0xE0, 0xE1, 0x2B, 0x2B, 0xE1, 0xE0}), bytes({0xE0, 0xE1, 0x2B, 0x2B, 0xE1, 0xE0})},  // 10 previous tab
        {bytes({0xE3, 0x07, 0x07, 0xE3}), bytes({0x44, 0x44})},                                      // 11 show desktop
        {bytes({0xE0, 0xE1, 0x29, 0x29, 0xE1, 0xE0}), bytes({0xE2, 0xE3, 0x29, 0x29, 0xE3, 0xE2})},  // 12 task manager
        {bytes({0xE0, 0x06, 0x06, 0xE0}), bytes({0xE3, 0x06, 0x06, 0xE3})},                          // 13 copy
        {bytes({0xE0, 0x1B, 0x1B, 0xE0}), bytes({0xE3, 0x1B, 0x1B, 0xE3})},                          // 14 cut
        {bytes({0xE0, 0x19, 0x19, 0xE0}), bytes({0xE3, 0x19, 0x19, 0xE3})},                          // 15 paste
        {bytes({0xE0, 0x1D, 0x1D, 0xE0}), bytes({0xE3, 0xE0, 0xE0, 0xE3})},                          // 16 undo
        {bytes({0xE0, 0x1C, 0x1C, 0xE0}), bytes({0xE3, 0xE0, 0xE0, 0xE3})},                          // 17 redo
        {bytes({0xE3, 0x0F, 0x0F, 0xE3}), bytes({0xE0, 0xE3, 0x14, 0x14, 0xE3, 0xE0})},              // 18 lock screen
        {bytes({0xE3, 0x2B, 0x2B, 0xE3}), bytes({0xE0, 0x52, 0x52, 0xE0})},                          // 19 launchpad
        {bytes({0xE3, 0xE1, 0x16, 0x16, 0xE1, 0xE3}), bytes({0xE1, 0xE3, 0x20, 0x20, 0xE3, 0xE1})},  // 20 screen capture
        {bytes({0xE3, 0xE1, 0x16, 0x16, 0xE1, 0xE3}), bytes({0xE1, 0xE3, 0x21, 0x21, 0xE3, 0xE1})},  // 21 selection capture
        {bytes({0xE3, 0x33, 0x33, 0xE3}), bytes({0xE0, 0xE3, 0x2C, 0x2C, 0xE3, 0xE0})},              // 22 emoji
        {bytes({0xE3, 0x2C, 0x2C, 0xE3}), bytes({0xE0, 0x2C, 0x2C, 0xE0})},                          // 23 language
        {bytes({0xE0, 0x29, 0x29, 0xE0}), bytes({0xE0, 0x3B, 0x28, 0x28, 0x3B, 0xE0})},              // 24 system menu
        {bytes({0xE3, 0x16, 0x16, 0xE3}), bytes({0xE3, 0x2C, 0x2C, 0xE3})},                          // 25 search
        {bytes({0xE3, 0x0B, 0x0B, 0xE3}), bytes({0xE0, 0xE0, 0xE0, 0xE0})},                          // 26 dictation
        {bytes({0x00}), bytes({0xE0, 0xE2, 0xE3, 0x16, 0x16, 0xE3, 0xE2, 0xE0})},                    // 27 don't disturb
        {bytes({0xCF}), bytes({0xE0, 0xE1, 0xE2, 0x0D, 0x0D, 0xE2, 0xE1, 0xE0})},                    // 28 calculator
        {bytes({0xE3, 0xE2, 0x07, 0x07, 0xE2, 0xE3}),
         bytes({0xE0, 0xE1, 0xE2, 0x0F, 0x0F, 0xE2, 0xE1, 0xE0})},                                   // 29 calendar
        {bytes({0xD2}), bytes({0xE0, 0xE1, 0xE2, 0x05, 0x05, 0xE2, 0xE1, 0xE0})},                    // 30 web browser
        {bytes({0xE3, 0x06, 0x06, 0xE3}), bytes({0xE0, 0xE3, 0x16, 0x16, 0xE3, 0xE0})},              // 31 assistant
    }};
    return table;
}

// The page's byte i, 0xFF past its end.
quint8 at(const QByteArray &page, int i)
{
    // Reading past the page's end as 0xFF lets every scan stop there just as it stops at a written
    // end.
    return i < page.size() ? quint8(page.at(i)) : EndByte;
}

// Bytes from..to (inclusive) up to the first 0xFF.
QByteArray sequenceAt(const QByteArray &page, int from, int to)
{
    // A field with no 0xFF before `to` is taken whole; the padding that encode writes makes it
    // stop at the padding instead.
    QByteArray out;
    for (int i = from; i <= to && at(page, i) != EndByte; ++i)
        out.append(char(at(page, i)));
    return out;
}

// Pads with 0xFF up to `size` bytes so that the next field starts at a fixed offset; a 4-byte
// sequence padded to 10 gets six 0xFF.
QByteArray padded(QByteArray sequence, int size)
{
    sequence.append(QByteArray(size - sequence.size(), char(EndByte)));
    return sequence;
}

// detail holds the byte count or the 1-based step number that refusalText shows.
Encoded refuse(Refusal refusal, int detail = 0)
{
    Encoded out;
    out.refusal = refusal;
    out.detail = detail;
    return out;
}

// A step byte that read-back could not tell from what it is: 0xFF ends the
// record, and a usage 0xED would read as a delay.
bool endsOrEscapes(quint8 b)
{
    return b == EndByte || b == DelayEscape;
}

// Appends the steps to `record`, which holds only the slot byte, and then a closing 0xFF. A delay
// takes two bytes (escape and tenths) and every other step takes one, so press A, a delay and
// release A count as 4 bytes against MaxMacroBytes.
Encoded encodeMacro(const SingleKey &key, QByteArray record)
{
    int length = 0;
    for (const KeyCode &step : key.keyCodes)
        length += step.type == KeyCode::Delay ? 2 : 1;
    if (length > MaxMacroBytes)
        return refuse(Refusal::MacroTooLong, length);

    for (int i = 0; i < key.keyCodes.size(); ++i) {
        const KeyCode &step = key.keyCodes.at(i);
        // Only the low byte of hidCode is stored; any higher bits are dropped.
        const quint8 low = quint8(step.hidCode & 0xFF);
        if (step.type == KeyCode::Delay) {
            // A delay of 0xFF tenths would read back as the end of the record.
            if (low == EndByte)
                return refuse(Refusal::StepNotStorable, i + 1);
            record.append(char(DelayEscape));
            record.append(char(low));
            continue;
        }
        // Press and release are not stored: decodeSteps restores them by alternating per usage, so
        // only the usage byte goes in.
        if (endsOrEscapes(low))
            return refuse(Refusal::StepNotStorable, i + 1);
        // The first byte picks the kind on read-back: these would come back
        // as a shortcut, Disabled, an emoji or a multimedia key.
        if (i == 0 && (low == ShortcutMarker || low == EmojiMarker || multimediaValue(low) >= 0))
            return refuse(Refusal::StepNotStorable, i + 1);
        record.append(char(low));
    }
    // decodeSteps stops on this byte; without it a page would be read up to PageSize.
    record.append(char(EndByte));
    Encoded out;
    out.written = true;
    out.record = record;
    return out;
}

// A record accepted as it stands.
Encoded written(QByteArray record)
{
    Encoded out;
    out.written = true;
    out.record = std::move(record);
    return out;
}

// Delay and key steps of a macro page: a usage toggles between press and
// release; 0xED and the byte after it are one delay.
QList<KeyCode> decodeSteps(const QByteArray &page, const HidConversion &names)
{
    QList<KeyCode> steps;
    // Whether the last step seen for each usage was a press.
    QMap<int, bool> held;
    // Byte 0 is the slot number, so the steps start at byte 1.
    for (int i = 1; i < PageSize; ++i) {
        const quint8 b = at(page, i);
        if (b == EndByte)
            break;
        KeyCode step;
        if (b == DelayEscape) {
            // A delay needs its length; without one the record ends here.
            if (i + 1 >= PageSize || at(page, i + 1) == EndByte)
                break;
            step.type = KeyCode::Delay;
            // The ++i consumes the length byte that follows the escape, so it is never read as a
            // usage.
            step.hidCode = at(page, ++i);
            step.name = delayName(step.hidCode);
        } else {
            // The first 0x04 becomes a press, the second its release, and a third a press again.
            const bool down = held.value(b, false);
            step.type = down ? KeyCode::Release : KeyCode::Press;
            step.hidCode = b;
            step.name = names.getKeyName(b);
            held[b] = !down;
        }
        steps.append(step);
    }
    return steps;
}

// The shortcut row whose two sequences are the page's; else the first row
// with the page's macOS sequence; else 255.
int shortcutRow(const QByteArray &windows, const QByteArray &mac, const QString &macText)
{
    // An exact match on both sequences wins; only when no row matches does the macOS text alone
    // decide, through HelperUtils::getShortcutKey.
    for (int row = 0; row < ShortcutCount; ++row) {
        if (shortcut(row).windows == windows && shortcut(row).mac == mac)
            return row;
    }
    return HelperUtils::getShortcutKey(macText);
}

} // namespace

int multimediaValue(quint8 code)
{
    // The position in MultimediaCodes is the value stored in multimedia mode; -1 means the byte is
    // not a multimedia code.
    const auto it = std::find(MultimediaCodes.begin(), MultimediaCodes.end(), code);
    return it == MultimediaCodes.end() ? -1 : int(it - MultimediaCodes.begin());
}

const ShortcutSequences &shortcut(int row)
{
    // A row out of range gets this shared default pair and never indexes the table.
    static const ShortcutSequences none;
    if (row < 0 || row >= ShortcutCount)
        return none;
    return shortcutTable()[std::size_t(row)];
}

QString sequenceText(const QByteArray &sequence)
{
    QString text;
    // Each byte is written in base 16 without padding, so the bytes E3 05 give "e35".
    for (char c : sequence)
        text += QString::number(quint8(c), 16);
    return text;
}

const QMap<QChar, int> &charToKeypadUsage()
{
    static const QMap<QChar, int> map = [] {
        QMap<QChar, int> m;
        // The letters A..Z map to the main-keyboard usages 0x04..0x1D and the digits to keypad
        // usages: '1' to 0x59, '9' to 0x61 and '0' to 0x62.
        for (int i = 0; i < 26; ++i)
            m.insert(QChar('A' + i), 0x04 + i);
        for (int d = 1; d <= 9; ++d)
            m.insert(QChar('0' + d), 0x59 + d - 1);
        m.insert(QChar('0'), 0x62);
        return m;
    }();
    return map;
}

int keypadUsage(QChar c)
{
    // Gives 0 for any character outside the map, lower-case letters included.
    return charToKeypadUsage().value(c, 0);
}

QString delayName(int tenths)
{
    // Integer division drops the remainder, so 15 tenths show as "1 sec" and 5 as "0 sec".
    return QStringLiteral("%1 sec").arg(tenths / 10);
}

Encoded encode(const SingleKey &key)
{
    // A key that is not a macro key, or one in default mode, gets the default Encoded with no
    // record.
    if (!key.isMacroKey || key.mode == Constants::MODE_DEFAULT)
        return {};
    // Every record starts with the slot number, which decode skips.
    QByteArray record(1, char(key.macroIndex));
    const qint32 value = key.modeValue(key.mode);
    switch (key.mode) {
    case Constants::MODE_MULTIMEDIA:
        // A value outside MultimediaCodes writes only the slot and 0xFF, which decode reads back
        // as the default mode.
        if (value >= 0 && value < int(MultimediaCodes.size()))
            record.append(char(MultimediaCodes[std::size_t(value)]));
        record.append(char(EndByte));
        return written(record);
    case Constants::MODE_SHORTCUT: {
        if (value < 0 || value >= ShortcutCount)
            return refuse(Refusal::NoShortcut);
        // The marker, then the Windows sequence padded to its field, then the macOS sequence
        // padded to the page's end; the padding's 0xFF is the only end mark.
        record.append(char(ShortcutMarker));
        record.append(padded(shortcut(value).windows, MacStart - WindowsStart));
        record.append(padded(shortcut(value).mac, PageSize - MacStart));
        return written(record);
    }
    case Constants::MODE_MACRO:
        return encodeMacro(key, record);
    case Constants::MODE_NONE:
        // The marker followed by 0xFF where the Windows sequence would start, which decode reads
        // as Disabled.
        record.append(char(ShortcutMarker));
        record.append(char(EndByte));
        return written(record);
    case Constants::MODE_EMOJI: {
        // When only part of the code is known and several table emoji share its low byte, the key
        // is refused and no emoji is guessed.
        if (!emojiCandidates(key).isEmpty())
            return refuse(Refusal::EmojiUnclear);
        const QString number = CodeTables::emojiNumber(key.emojiCode());
        // The emoji's number must be two characters, each with a usage; a number "12" would give
        // the keypad usages 0x59 and 0x5A.
        if (number.size() != 2)
            return refuse(Refusal::EmojiUnknown);
        const auto k1 = quint8(keypadUsage(number.at(0)));
        const auto k2 = quint8(keypadUsage(number.at(1)));
        if (k1 == 0 || k2 == 0)
            return refuse(Refusal::EmojiUnknown);
        // F18 pressed and released, a tenth of a second, then the two keypad
        // digits with Left Shift held around them.
        record.append(bytes({EmojiMarker, EmojiMarker, DelayEscape, 0x01, 0xE1, k1, k1, k2, k2, 0xE1, EndByte}));
        return written(record);
    }
    default:
        // An unknown mode: the slot number alone.
        return written(record);
    }
}

QString refusalText(const SingleKey &key, const Encoded &encoded)
{
    // detail is read only for the two refusals that set it.
    switch (encoded.refusal) {
    case Refusal::None:
        return QString();
    case Refusal::MacroTooLong:
        return QCoreApplication::translate("MacroRecords", "Key %1: the macro is too long (%2 bytes, at most %3).")
            .arg(key.name)
            .arg(encoded.detail)
            .arg(MaxMacroBytes);
    case Refusal::StepNotStorable:
        return QCoreApplication::translate("MacroRecords", "Key %1: step %2 cannot be stored.").arg(key.name).arg(encoded.detail);
    case Refusal::EmojiUnknown:
        return QCoreApplication::translate("MacroRecords", "Key %1: the emoji is not in the emoji table.").arg(key.name);
    case Refusal::EmojiUnclear:
        return QCoreApplication::translate("MacroRecords",
                                           "Key %1: which emoji it holds is not clear (the settings file kept only "
                                           "part of it). Choose its emoji again.")
            .arg(key.name);
    case Refusal::NoShortcut:
        return QCoreApplication::translate("MacroRecords", "Key %1: no shortcut is chosen.").arg(key.name);
    }
    // Reached only for a Refusal value outside the listed cases.
    return QString();
}

Decoded decode(const QByteArray &page, const HidConversion &names)
{
    Decoded out;
    // The tests on byte 1 run in this order, so a byte that is a multimedia code is never read as
    // a marker or a macro step; encodeMacro refuses such a first step for this reason.
    const quint8 kind = at(page, 1);
    if (kind == EndByte) {
        out.mode = Constants::MODE_DEFAULT;
        return out;
    }
    const int multimedia = multimediaValue(kind);
    if (multimedia >= 0) {
        out.mode = Constants::MODE_MULTIMEDIA;
        out.value = multimedia;
        return out;
    }
    if (kind == ShortcutMarker) {
        // Disabled is the marker with 0xFF at WindowsStart, and its stored value is 0.
        if (at(page, WindowsStart) == EndByte) {
            out.mode = Constants::MODE_NONE;
            out.value = 0;
            return out;
        }
        // Both fields stop at their first 0xFF, so the padding encode wrote is left out of the
        // sequences compared.
        const QByteArray windows = sequenceAt(page, WindowsStart, MacStart - 1);
        const QByteArray mac = sequenceAt(page, MacStart, PageSize - 1);
        const QString macText = sequenceText(mac);
        out.mode = Constants::MODE_SHORTCUT;
        out.value = shortcutRow(windows, mac, macText);
        // The log line shows the macOS bytes as sequenceText writes them, followed by the row
        // chosen.
        out.logText = QStringLiteral("macro:%1,key:%2").arg(macText).arg(out.value);
        return out;
    }
    if (kind == EmojiMarker) {
        // Bytes 6 and 8 are k1 and k2 in the layout encode writes: slot, marker, marker, escape,
        // 0x01, Left Shift, k1, k1, k2, k2.
        QString number = names.getKeyName(at(page, 6)) + names.getKeyName(at(page, 8));
        number.remove(QStringLiteral("Number Pad "));
        out.mode = Constants::MODE_EMOJI;
        out.value = qint32(HelperUtils::getEmojiValue(number));
        out.logText = QStringLiteral("emoji:%1").arg(number);
        return out;
    }
    // Any other first byte starts a macro, and only this branch sets hasSteps.
    out.mode = Constants::MODE_MACRO;
    out.hasSteps = true;
    out.steps = decodeSteps(page, names);
    return out;
}

void apply(SingleKey &key, const Decoded &decoded)
{
    // A mode value is set only for modes that store one; a macro's steps replace keyCodes, while
    // every other mode leaves keyCodes as they were.
    key.mode = decoded.mode;
    if (decoded.mode != Constants::MODE_DEFAULT && decoded.mode != Constants::MODE_MACRO)
        key.setModeValue(decoded.mode, decoded.value);
    if (decoded.hasSteps)
        key.keyCodes = decoded.steps;
}

QList<quint32> emojiCodesWithLowByte(quint8 low)
{
    QList<quint32> codes;
    for (const CodeTables::Row &row : CodeTables::group(CodeTables::EmojiTable, QStringLiteral("emoji_code"))) {
        bool ok = false;
        // Base 0 reads the value in C notation: a 0x prefix as hex, a leading 0 as octal, anything
        // else as decimal.
        const quint32 code = row.value.toUInt(&ok, 0);
        // Unparsable and zero values are skipped, and a repeated code is kept once, in table
        // order.
        if (ok && code != 0 && (code & 0xFF) == low && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

bool emojiUnclear(const SingleKey &key)
{
    // A code of 0xFF or less is taken to be only the low byte of a wider code.
    return key.mode == Constants::MODE_EMOJI && key.emojiCode() <= 0xFF;
}

QList<quint32> emojiCandidates(const SingleKey &key)
{
    if (!emojiUnclear(key))
        return {};
    const QList<quint32> codes = emojiCodesWithLowByte(quint8(key.emojiCode()));
    // A byte that one emoji alone ends in is left bare only when the file
    // said its number was not in the table.
    return codes.size() > 1 ? codes : QList<quint32>();
}

namespace {
constexpr quint8 LeftShift = 0xE1;
// Steps 4 and 6 press the two digits; everything else is fixed.
constexpr int FirstDigitStep = 4;
constexpr int SecondDigitStep = 6;

// Builds a step without a name; sameSteps ignores names.
KeyCode step(quint8 type, quint8 usage)
{
    KeyCode code;
    code.type = type;
    code.hidCode = usage;
    return code;
}

QList<KeyCode> digitSteps(quint8 k1, quint8 k2)
{
    // The nine steps follow, in order, the bytes encode writes after the slot for an emoji, as
    // decodeSteps would read them: marker press and release, a delay of 1, Shift held around the
    // two digits.
    return {step(KeyCode::Press, EmojiMarker),   step(KeyCode::Release, EmojiMarker), step(KeyCode::Delay, 0x01),
            step(KeyCode::Press, LeftShift),     step(KeyCode::Press, k1),            step(KeyCode::Release, k1),
            step(KeyCode::Press, k2),            step(KeyCode::Release, k2),          step(KeyCode::Release, LeftShift)};
}

bool sameSteps(const QList<KeyCode> &a, const QList<KeyCode> &b)
{
    // Compares only type and usage; lists of different lengths are unequal.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const KeyCode &x, const KeyCode &y) {
        return x.type == y.type && x.hidCode == y.hidCode;
    });
}
} // namespace

QList<KeyCode> emojiSteps(quint32 code)
{
    const QString number = CodeTables::emojiNumber(code);
    // An emoji without a two-character number gets the digits 0 and 0, which emojiFromSteps reads
    // back as carrying code 0.
    if (number.size() != 2)
        return digitSteps(0, 0);
    return digitSteps(quint8(keypadUsage(number.at(0))), quint8(keypadUsage(number.at(1))));
}

CarriedEmoji emojiFromSteps(const QList<KeyCode> &steps)
{
    // Only a nine-step list can match: the digits come from steps 4 and 6, and the whole list must
    // then equal the fixed form built from them.
    if (steps.size() != digitSteps(0, 0).size())
        return {};
    const auto k1 = quint8(steps.at(FirstDigitStep).hidCode);
    const auto k2 = quint8(steps.at(SecondDigitStep).hidCode);
    if (!sameSteps(steps, digitSteps(k1, k2)))
        return {};
    // Both digits 0 is the form emojiSteps gives an emoji that has no number.
    if (k1 == 0 && k2 == 0)
        return {true, 0};
    QString number;
    for (quint8 usage : {k1, k2}) {
        // Reverse lookup in the character map: a letter usage maps back to a letter and an unknown
        // usage to a null QChar, and both are refused.
        const QChar digit = charToKeypadUsage().key(usage, QChar());
        if (!digit.isDigit())
            return {};
        number += digit;
    }
    // A code of 0 means the two digits name no emoji in the table.
    const quint32 code = CodeTables::emojiCode(number);
    if (code == 0)
        return {};
    return {true, code};
}

} // namespace MacroRecords
