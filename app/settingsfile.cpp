#include "settingsfile.h"

#include "model/codetables.h"
#include "model/constants.h"
#include "model/hidconversion.h"
#include "support/prompts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringList>

namespace {
Q_LOGGING_CATEGORY(lcSettingsFile, "orvane.settingsfile")

const char Signature[4] = {0x20, 0x14, 0x06, 0x04};
constexpr int FlagOffset = 4;
constexpr int LayoutOffset = 6;
constexpr char Fill = char(0xFF);
// The smallest stream form of one LedCode: a null or empty label.
constexpr qint64 MinStepSize = SettingsFile::stepSize(0);
constexpr int RecordStepsOffset = 4;

const QString SaveTitle = QStringLiteral("file save");
const QString OpenFailedTitle = QStringLiteral("file open");
const QString InvalidTitle = QStringLiteral("Open");
const QString OpenFailedText = QStringLiteral("File Open failed!");
// Translated where it is shown, in the context "SettingsFile".
const char *const SaveFailedText = QT_TRANSLATE_NOOP("SettingsFile", "File save failed!");
const QString InvalidFileText = QStringLiteral("Invalid file");
const QString InvalidLayoutText = QStringLiteral("Invalid country layout");

void prepare(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_5_15);
    stream.setByteOrder(QDataStream::BigEndian);
}

QByteArray header(quint8 flag)
{
    QByteArray bytes(SettingsFile::HeaderSize, Fill);
    for (int i = 0; i < 4; ++i)
        bytes[i] = Signature[i];
    bytes[FlagOffset] = char(flag);
    bytes[FlagOffset + 1] = 0;
    bytes[LayoutOffset] = 0;   // layout code; bytes 7..63 stay FF
    return bytes;
}

// The record's value byte: the low byte of the mode's value. An emoji the
// table lacks would leave a byte that may be a table emoji's (byte 00 of a
// number read back from the keyboard is 😀's); it gets FF instead, which no
// table emoji ends in, so that opening finds no emoji in it whether or not
// the key has steps of its own. A bare byte that several emoji share stays,
// the same unclear choice between them.
quint8 valueByte(const SingleKey &key)
{
    const auto low = quint8(key.modeValue(key.mode) & 0xFF);
    if (key.mode != Constants::MODE_EMOJI || !CodeTables::emojiNumber(key.emojiCode()).isEmpty()
        || !MacroRecords::emojiCandidates(key).isEmpty())
        return low;
    return SettingsFile::UnknownEmojiByte;
}

QByteArray keyRecord(const SingleKey &key)
{
    QByteArray record(SettingsFile::RecordSize, Fill);
    record[0] = char(key.macroIndex);
    record[1] = 0;
    record[2] = char(key.mode);
    record[3] = char(valueByte(key));
    // An emoji key without steps of its own carries its emoji's number in
    // them (digits 0 for an emoji the table lacks). Steps of its own, such as
    // a macro kept for a later switch back, are written as they are, and so
    // are steps that already carry the number.
    QList<KeyCode> steps = key.keyCodes;
    if (key.mode == Constants::MODE_EMOJI && steps.isEmpty())
        steps = MacroRecords::emojiSteps(key.emojiCode());
    int at = RecordStepsOffset;
    for (const KeyCode &step : steps.mid(0, SettingsFile::RecordSteps)) {
        record[at++] = char(step.type);
        record[at++] = char(step.hidCode & 0xFF);
    }
    return record;
}

// Reads a counted list of steps. Fails on a count that the bytes left
// cannot hold, and on any step that cannot be read whole.
bool readSteps(QDataStream &in, QList<LedCode> &list)
{
    list.clear();
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return false;
    if (qint64(count) > in.device()->bytesAvailable() / MinStepSize)
        return false;
    for (quint32 i = 0; i < count; ++i) {
        LedCode code;
        in >> code;
        if (in.status() != QDataStream::Ok)
            return false;
        list.append(code);
    }
    return true;
}

// The step types a macro is made of. Any other type byte would reach the
// keyboard as a plain key byte and read back as a press never released.
bool definedStepType(quint8 type)
{
    return type == KeyCode::Press || type == KeyCode::Delay || type == KeyCode::Release;
}

// Whether `path` names something that exists but is not a regular file: a
// FIFO, a character or block device, a directory, a socket, or a link to any
// of them (QFileInfo follows links; stat never opens the file). Opening a
// FIFO blocks the GUI thread until another process opens its other end, and
// saving would put a regular file in the place of a FIFO or device node; so
// both refuse such a path before opening anything. A path that does not
// exist is left to opening, which tells its own failure.
bool existsButIsNotAFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

bool readRecord(const QByteArray &bytes, SettingsFile::KeyRecord &record)
{
    record.macroIndex = quint8(bytes[0]);
    record.mode = quint8(bytes[2]);
    record.value = quint8(bytes[3]);
    if (record.mode >= Constants::MODE_TOTAL)
        return false;
    record.steps.clear();
    for (int i = 0; i < SettingsFile::RecordSteps; ++i) {
        const int at = RecordStepsOffset + 2 * i;
        if (bytes[at] == Fill)
            break;
        KeyCode step;
        step.type = quint8(bytes[at]);
        if (!definedStepType(step.type))
            return false;
        step.hidCode = quint8(bytes[at + 1]);
        record.steps.append(step);
    }
    return true;
}

} // namespace

namespace SettingsFile {

QByteArray encode(const Keyboard &keyboard, quint8 flag, QList<const SingleKey *> *shortened)
{
    if (shortened)
        shortened->clear();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    prepare(out);

    out.writeRawData(header(flag).constData(), HeaderSize);
    for (const QList<LedCode> &list : keyboard.backlitLists)
        out << list;
    for (int slot = 0; slot < Keyboard::SlotCount; ++slot)
        out << keyboard.codingRepeat[size_t(slot)] << keyboard.codingLists[size_t(slot)];

    for (const SingleKey *key : keyboard.keys) {
        if (!key->isMacroKey || key->mode == Constants::MODE_DEFAULT)
            continue;
        // Only a macro loses anything that is in use; the steps other modes
        // keep are cut without a word.
        if (shortened && key->mode == Constants::MODE_MACRO && key->keyCodes.size() > RecordSteps)
            shortened->append(key);
        out.writeRawData(keyRecord(*key).constData(), RecordSize);
    }
    buffer.close();
    return bytes;
}

ReadResult read(QIODevice &device, Contents &contents)
{
    // One byte past the limit tells a file that is too large, whatever the
    // device said of its size before, or has grown to since.
    QByteArray file(int(SizeLimit) + 1, Qt::Uninitialized);
    qint64 size = 0;
    while (size < file.size()) {
        const qint64 got = device.read(file.data() + size, file.size() - size);
        if (got < 0)
            return ReadResult::Invalid;
        if (got == 0)
            break;
        size += got;
    }
    if (isTooLarge(size))
        return ReadResult::Invalid;
    file.truncate(int(size));

    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    prepare(in);

    QByteArray head(HeaderSize, 0);
    if (in.readRawData(head.data(), HeaderSize) != HeaderSize)
        return ReadResult::Invalid;
    if (!head.startsWith(QByteArray(Signature, 4)))
        return ReadResult::Invalid;
    if (quint8(head[LayoutOffset]) > LayoutLimit)
        return ReadResult::InvalidLayout;

    for (QList<LedCode> &list : contents.backlitLists) {
        if (!readSteps(in, list))
            return ReadResult::Invalid;
    }
    for (int slot = 0; slot < Keyboard::SlotCount; ++slot) {
        in >> contents.codingRepeat[size_t(slot)];
        if (in.status() != QDataStream::Ok || !readSteps(in, contents.codingLists[size_t(slot)]))
            return ReadResult::Invalid;
    }

    // Whole records only: the system never writes a piece of one.
    if (buffer.bytesAvailable() % RecordSize != 0)
        return ReadResult::Invalid;
    contents.records.clear();
    contents.records.reserve(int(buffer.bytesAvailable() / RecordSize));
    QByteArray bytes(RecordSize, 0);
    while (buffer.bytesAvailable() > 0) {
        if (in.readRawData(bytes.data(), RecordSize) != RecordSize)
            return ReadResult::Invalid;
        KeyRecord record;
        if (!readRecord(bytes, record))
            return ReadResult::Invalid;
        contents.records.append(record);
    }
    return ReadResult::Ok;
}

quint32 emojiFromLowByte(quint8 value)
{
    static const QHash<quint8, QList<quint32>> byLowByte = [] {
        QHash<quint8, QList<quint32>> table;
        for (int low = 0; low <= 0xFF; ++low)
            table.insert(quint8(low), MacroRecords::emojiCodesWithLowByte(quint8(low)));
        return table;
    }();
    const QList<quint32> codes = byLowByte.value(value);
    return codes.size() == 1 ? codes.first() : value;
}

void apply(Keyboard &keyboard, const Contents &contents)
{
    keyboard.backlitLists = contents.backlitLists;
    keyboard.codingRepeat = contents.codingRepeat;
    keyboard.codingLists = contents.codingLists;

    const HidConversion conversion(Constants::LANG_US);
    for (const KeyRecord &record : contents.records) {
        SingleKey *key = keyboard.keyByMacroIndex(record.macroIndex);
        if (!key)
            continue;
        key->mode = record.mode;
        key->keyCodes.clear();
        if (record.mode == Constants::MODE_EMOJI) {
            // Steps that carry the emoji's number give the emoji (the value
            // byte must agree), or leave the byte bare for a number the
            // table lacks; they are not the key's steps. Any other steps
            // are the key's own, and the byte alone tells the emoji.
            const MacroRecords::CarriedEmoji carried = MacroRecords::emojiFromSteps(record.steps.toList());
            if (carried.carried && carried.code == 0) {
                key->setEmojiCode(record.value);
                continue;
            }
            if (carried.carried && (carried.code & 0xFF) == record.value) {
                key->setEmojiCode(carried.code);
                continue;
            }
            key->setEmojiCode(emojiFromLowByte(record.value));
        } else {
            key->setModeValue(record.mode, record.value);
        }

        for (KeyCode step : record.steps) {
            if (step.type == KeyCode::Delay)
                step.name = QStringLiteral("%1 sec").arg(step.hidCode / 10);
            else
                step.name = conversion.getKeyName(step.hidCode);
            key->keyCodes.append(step);
        }
    }
}

bool save(const Keyboard &keyboard, const QString &path, quint8 flag, QWidget *parent)
{
    QList<const SingleKey *> shortened;
    const QByteArray bytes = encode(keyboard, flag, &shortened);

    if (existsButIsNotAFile(path)) {
        qCDebug(lcSettingsFile).noquote() << "not a regular file, not saved:" << path;
        Prompts::critical(parent, SaveTitle, OpenFailedText);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCDebug(lcSettingsFile).noquote() << "cannot open" << path << "for writing:" << file.errorString();
        Prompts::critical(parent, SaveTitle, OpenFailedText);
        return false;
    }
    // QSaveFile::commit does not notice a buffered write that fails while it
    // closes the file, so everything is flushed and checked here first.
    if (file.write(bytes) != bytes.size() || !file.flush())
        file.cancelWriting();
    if (!file.commit()) {
        qCDebug(lcSettingsFile).noquote() << "cannot write" << path << ":" << file.errorString();
        Prompts::critical(parent, SaveTitle, QCoreApplication::translate("SettingsFile", SaveFailedText));
        return false;
    }
    if (!shortened.isEmpty()) {
        QStringList names;
        for (const SingleKey *key : qAsConst(shortened))
            names << key->name;
        Prompts::warning(parent, SaveTitle,
                         QCoreApplication::translate("SettingsFile",
                                                     "The settings file keeps only the first %1 steps of the "
                                                     "macros of these keys: %2.")
                             .arg(RecordSteps)
                             .arg(names.join(QStringLiteral(", "))));
    }
    return true;
}

bool open(Keyboard &keyboard, const QString &path, QWidget *parent)
{
    if (existsButIsNotAFile(path)) {
        qCDebug(lcSettingsFile).noquote() << "not a regular file, not opened:" << path;
        Prompts::critical(parent, OpenFailedTitle, OpenFailedText);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcSettingsFile).noquote() << "cannot open" << path << "for reading:" << file.errorString();
        Prompts::critical(parent, OpenFailedTitle, OpenFailedText);
        return false;
    }

    if (isTooLarge(file.size())) {
        qCDebug(lcSettingsFile).noquote() << "refused a settings file of" << file.size() << "bytes, more than"
                                          << SizeLimit << ":" << path;
        Prompts::critical(parent, InvalidTitle, InvalidFileText);
        return false;
    }

    Contents contents;
    const ReadResult result = read(file, contents);
    file.close();
    switch (result) {
    case ReadResult::Ok:
        apply(keyboard, contents);
        return true;
    case ReadResult::InvalidLayout:
        Prompts::critical(parent, InvalidTitle, InvalidLayoutText);
        return false;
    case ReadResult::Invalid:
        break;
    }
    qCDebug(lcSettingsFile).noquote() << "refused a damaged settings file:" << path;
    Prompts::critical(parent, InvalidTitle, InvalidFileText);
    return false;
}

} // namespace SettingsFile
