// Macro records: what one programmable key's assignment becomes in the
// keyboard's macro slot, and back. Pure functions over the key registry's
// value types; no device, no widgets.
//
// A record is the slot number followed by at most 64 bytes. Byte 1 tells the
// kinds apart: 0x00 a shortcut or Disabled, one of the multimedia codes, 0x6D
// an emoji, anything else a recorded macro. Macro steps are usages (a usage's
// first appearance is its press, the next its release) and delays (0xED, then
// the length in tenths of a second); 0xFF ends the record.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <array>

#include "model/keycode.h"

class SingleKey;
class HidConversion;

namespace MacroRecords {

constexpr int PageSize = 65;          // slot number + 64 stored bytes
constexpr int SlotBytes = 64;
constexpr int MaxMacroBytes = 63;     // step bytes that fit before the closing 0xFF
// The macro steps a settings file keeps of one key: its first 32.
constexpr int FileMacroSteps = 32;
constexpr quint8 EndByte = 0xFF;
constexpr quint8 DelayEscape = 0xED;
constexpr quint8 EmojiMarker = 0x6D;  // F18, which the companion driver listens for
constexpr quint8 ShortcutMarker = 0x00;
constexpr int ShortcutCount = 32;
constexpr int WindowsStart = 2;       // Windows sequence: bytes 2..32
constexpr int MacStart = 33;          // macOS sequence: bytes 33..64

// Multimedia value 0..6 -> code.
constexpr std::array<quint8, 7> MultimediaCodes = {0xC3, 0xC0, 0xC1, 0xC7, 0xC8, 0xC4, 0xD0};
// The multimedia value of a code; -1 for a byte that is no multimedia code.
int multimediaValue(quint8 code);

// The two key sequences a shortcut plays: on Windows and on macOS.
struct ShortcutSequences
{
    QByteArray windows;
    QByteArray mac;
};
// Row 0..31 of the shortcut list. Out of range: empty sequences.
const ShortcutSequences &shortcut(int row);
// A sequence as the shortcut table of the resources writes it: each byte in
// lower-case hexadecimal without a leading zero ("e3e099e0e3").
QString sequenceText(const QByteArray &sequence);

// Character -> keyboard usage: 'A'..'Z' give the letter keys 0x04..0x1D,
// '1'..'9' the keypad digits 0x59..0x61 and '0' the keypad 0x62. The one
// table of this mapping; a character it lacks gives 0.
const QMap<QChar, int> &charToKeypadUsage();
int keypadUsage(QChar c);

// ---- Encoding ----

enum class Refusal {
    None,
    MacroTooLong,      // detail: the step bytes
    StepNotStorable,   // detail: the 1-based step
    EmojiUnknown,
    EmojiUnclear,      // a bare low byte that several emoji share
    NoShortcut,
};

struct Encoded
{
    bool written = false;      // false: the key gets no record (Default, or refused)
    QByteArray record;         // slot number first
    Refusal refusal = Refusal::None;
    int detail = 0;
};

// The record of a key's current assignment. Default keys and keys without a
// macro slot get no record and no refusal.
Encoded encode(const SingleKey &key);
// The box text of a refusal, naming the key; empty for Refusal::None.
QString refusalText(const SingleKey &key, const Encoded &encoded);

// ---- Decoding ----

struct Decoded
{
    quint8 mode = 0;
    qint32 value = 0;             // the value of `mode`; unused for macros and Default
    bool hasSteps = false;        // a macro: `steps` replace the key's steps
    QList<KeyCode> steps;
    QString logText;              // what read-back writes to the debug log
};

// A read-back page: byte 0 the slot number, then the stored bytes. A page
// shorter than 65 bytes reads as if filled up with 0xFF.
Decoded decode(const QByteArray &page, const HidConversion &names);
// Gives the key the decoded mode, that mode's value and, for a macro, the
// steps. The values of the other modes stay.
void apply(SingleKey &key, const Decoded &decoded);

// The name of a delay step of `tenths` tenths of a second.
QString delayName(int tenths);

// ---- Emoji ----

// The distinct emoji codes of the emoji table whose low byte is `low`, in
// table order.
QList<quint32> emojiCodesWithLowByte(quint8 low);
// An emoji key whose emoji is known only as a bare byte, so that which emoji
// it holds cannot be told: a settings file's value byte that no single table
// emoji ends in, or whose record carried a number the table lacks, and what
// read-back gives (0) for such a number. Every table emoji is wider than a
// byte.
bool emojiUnclear(const SingleKey &key);
// The table emoji an unclear key may hold: those whose low byte its value
// is, when several share it. Empty when no table emoji can be named.
QList<quint32> emojiCandidates(const SingleKey &key);
// The steps the keyboard plays for emoji `code` (the record's bytes after
// the marker as steps): F18 pressed and released, a tenth of a second, Left
// Shift held around the keypad digits of the emoji's number. For a code that
// the emoji table lacks, the digits are usage 0, as in the keyboard's record.
QList<KeyCode> emojiSteps(quint32 code);

// What a list of steps says about an emoji.
struct CarriedEmoji
{
    bool carried = false;   // the steps are the emoji form of emojiSteps
    quint32 code = 0;       // the table emoji they name; 0 for the digits of a code the table lacks
};
// Whether `steps` are, type and usage for type and usage, what emojiSteps
// gives for a table emoji or for a code the table lacks (names are not
// compared).
CarriedEmoji emojiFromSteps(const QList<KeyCode> &steps);

} // namespace MacroRecords
