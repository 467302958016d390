// Settings files (".dk"): everything composed for the model on screen, the
// eight backlight scripts, the eight coding scripts with their repeat counts
// and the assignments of the macro-capable keys.
//
// The file is written with QDataStream's defaults (Qt 5.15 stream version,
// big-endian) and carries no stream version of its own:
//
//   header, 64 bytes   20 14 06 04, flag (01), 00, layout code 0..3 (written
//                      00), then 57 bytes FF
//   backlight 0..7     u32 step count, then the steps (LedCode stream form)
//   coding 0..7        i32 repeat count, u32 step count, then the steps
//   key records        68 bytes each, up to the end of the file, no count:
//                      macro slot, 00, mode 1..5, low byte of the mode's
//                      value, then up to 32 (type, low byte of hidCode)
//                      pairs and FF to the end of the record; a type is
//                      KeyCode::Press, Delay or Release (0..2), and FF in
//                      its place ends the steps
//
// One record per macro-capable key whose mode is not the default, in key
// order. Records are applied to the loaded model's keys by macro slot.
// A key keeps its first 32 steps; a longer macro is cut there (the keyboard
// itself holds more), and saving says so.
//
// An emoji key's value byte holds only the low byte of its code, which
// several emoji of the table share. An emoji key without steps of its own
// therefore carries its emoji's number in the step pairs, as the steps the
// keyboard plays for it (F18, a pause, the two keypad digits under Left
// Shift; digits 0 for an emoji the table lacks): readers that know nothing
// of this read the record as before, and opening takes the emoji from them.
// An emoji key with steps of its own (a macro kept for a switch back) keeps
// them in the file, and opening falls back on the value byte, as for a
// record without steps (an older file): a byte that exactly one table emoji
// ends in gives that emoji. So an emoji the table lacks is written with
// byte FF (UnknownEmojiByte), which no table emoji ends in, never with a
// byte that could be read as a table emoji.
//
// Opening is all or nothing: the whole file is read and checked before the
// registry is touched, so a damaged file changes nothing. A file larger than
// SizeLimit, twice the largest the application writes, is refused before it
// is read.
#pragma once

#include "macro/macrorecords.h"
#include "model/keyboard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <array>

class QIODevice;
class QWidget;

namespace SettingsFile {

constexpr int HeaderSize = 64;
constexpr int RecordSize = 68;
// The step pairs one key record holds.
constexpr int RecordSteps = MacroRecords::FileMacroSteps;

// The stream form of one LedCode whose label is `labelLength` UTF-16 units
// long: the ten fields other than the label take 13 bytes, the label its
// 32-bit length (FFFFFFFF for a null label) and two bytes per unit.
constexpr qint64 stepSize(int labelLength)
{
    return 13 + 4 + 2 * qint64(labelLength);
}

// The longest label the lighting pages give a step, in UTF-16 units. A step
// is labelled with a backlight slot's letter (its header), a key's caption
// (a key picked for the custom effect), a key's caption in angle brackets or
// "<All Keys>" (coding steps), or not at all (a wait). The longest captions
// of any model, in either language, are "Backspace", "Caps Lock" and
// "Num Enter": "<Backspace>" is 11.
constexpr int LongestStepLabel = 11;
// The most steps a backlight slot gets on its page: its header and one step
// per key picked for the custom effect (a key picked again replaces its
// step).
constexpr int MostBacklightSteps = 1 + Keyboard::MaxKeys;
// The most steps a coding slot gets on its page.
constexpr int MostCodingSteps = Constants::CodeListItemLimit;

// The largest file the application writes: the header, eight backlight
// slots (a 32-bit step count and the steps) and eight coding slots (a 32-bit
// repeat count, a step count and the steps) each with its most steps of the
// longest label, and one record per key of the largest key table (only keys
// in a mode other than the default get one). 121072 bytes.
constexpr qint64 LargestFileWritten = HeaderSize
                                      + Keyboard::SlotCount * (4 + MostBacklightSteps * stepSize(LongestStepLabel))
                                      + Keyboard::SlotCount * (4 + 4 + MostCodingSteps * stepSize(LongestStepLabel))
                                      + qint64(Keyboard::MaxKeys) * RecordSize;
static_assert(LargestFileWritten == 121072);
// The largest file that opens: twice the largest written, so that files with
// longer labels, more keys or more steps than this version gives still open.
// A larger file is refused before it is read: a file of megabytes of
// records would hold the window for as long as it took to read and apply
// them, and a big enough one would run out of memory.
constexpr qint64 SizeLimit = 2 * LargestFileWritten;

// A size of file that never opens, whatever it holds (to refuse it before
// reading it).
constexpr bool isTooLarge(qint64 size)
{
    return size > SizeLimit;
}

// The highest keyboard layout code a file may carry.
constexpr int LayoutLimit = 3;
// The flag byte the main window writes into the header.
constexpr quint8 DefaultFlag = 1;
// The value byte saved for an emoji key whose code the emoji table lacks
// (such as the 0 that read-back gives for a number the table lacks), so
// that opening gives an emoji that is not in the table, with or without
// steps of the key's own. It is part of the file format, so it is fixed
// rather than picked from the table: a byte picked from the table would
// move when an emoji ending in it was added, and files written before would
// open as that emoji. FF because no table emoji ends in it and none is
// likely to: the table's emoji sit at the low end of their Unicode blocks
// (the emoticons from U+1F600 on end in 00 to 4F). An emoji ending in FF
// must therefore never be added to the table.
constexpr quint8 UnknownEmojiByte = 0xFF;

// One key record as it stands in the file.
struct KeyRecord
{
    quint8 macroIndex = 0;
    quint8 mode = 0;
    quint8 value = 0;
    QVector<KeyCode> steps;   // type and hidCode (0..255) only, not named
};

// What a file holds, read and checked but not yet applied.
struct Contents
{
    std::array<QList<LedCode>, Keyboard::SlotCount> backlitLists;
    std::array<qint32, Keyboard::SlotCount> codingRepeat{};
    std::array<QList<LedCode>, Keyboard::SlotCount> codingLists;
    QVector<KeyRecord> records;
};

enum class ReadResult {
    Ok,
    Invalid,          // short, bad signature or damaged anywhere, such as a
                      // mode beyond MODE_EMOJI or a step type other than
                      // KeyCode::Press, Delay and Release
    InvalidLayout,    // the header's layout code is beyond LayoutLimit
};

// The file for `keyboard`. Keys in the macro mode with more steps than a
// record holds are put into `*shortened` (when given), in key order.
QByteArray encode(const Keyboard &keyboard, quint8 flag = DefaultFlag,
                  QList<const SingleKey *> *shortened = nullptr);

// Reads a whole file from `device` (positioned at its start) into
// `contents`. Anything but Ok leaves `contents` unspecified. Step counts are
// checked against the bytes left before anything is set aside for them.
// No more than SizeLimit + 1 bytes are read: a device that holds more than
// SizeLimit is Invalid, however it grows while it is read.
ReadResult read(QIODevice &device, Contents &contents);

// Replaces the registry's sixteen scripts and eight repeat counts and applies
// the key records: each goes to the first key in key order with its macro
// slot (none: skipped). The key's mode, the value of that mode and its steps
// are replaced; step names come from the US key-name table, delays read
// "%1 sec" in whole seconds. An emoji key whose steps carry a table emoji's
// number (and whose value byte agrees) gets that emoji and no steps; steps
// that carry a number the table lacks leave the bare byte (an unclear emoji,
// MacroRecords::emojiUnclear) and no steps. Otherwise the key keeps the
// record's steps, and its value byte becomes the full emoji code when
// exactly one emoji of the code table ends in that byte, and stays the bare
// byte (unclear) otherwise.
void apply(Keyboard &keyboard, const Contents &contents);

// The full emoji code that the low byte `value` stands for: the one emoji
// code of the table whose low byte it is, or `value` itself when none or
// several have it.
quint32 emojiFromLowByte(quint8 value);

// Saves `keyboard` to `path`, replacing the file only once all of it is
// written. Failures are told in a box parented to `parent` (through the
// prompts seam) and leave an existing file as it was:
//   the file cannot be opened       critical "file save" / "File Open failed!"
//   writing or replacing fails      critical "file save" / "File save failed!"
// A `path` that exists but is not a regular file (a FIFO, a device, a
// folder, or a link to one) gets the first box before anything is opened,
// and stays what it was.
// A file written with macros cut to 32 steps is followed by one warning
// "file save" naming those keys. Returns true when the file was written.
bool save(const Keyboard &keyboard, const QString &path, quint8 flag, QWidget *parent);

// Opens `path` into `keyboard`. Failures are told in a critical box
// parented to `parent` and leave the registry as it was:
//   the file cannot be opened   "file open" / "File Open failed!"
//   layout code beyond 3        "Open" / "Invalid country layout"
//   larger than SizeLimit       "Open" / "Invalid file", before it is read
//   anything else damaged       "Open" / "Invalid file"
// A `path` that exists but is not a regular file (a FIFO, a device, a
// folder, or a link to one) gets the first box before it is opened, so that
// a FIFO never blocks the caller.
// Returns true when the file was applied; success shows nothing.
bool open(Keyboard &keyboard, const QString &path, QWidget *parent);

} // namespace SettingsFile
