/*
 * Compiles one lighting slot's LED codes into a Program, checks it and sends it to the keyboard.
 * Every program starts with an Erase and a Start that carry the slot, then has numbered lines and
 * ends with an End line. Backlight slots turn each code into an effect line plus an intensity
 * line. Coding slots turn codes into effect and wait lines, inside an optional counted loop or an
 * endless goto. The check functions compile the same program first, so the line count they judge
 * is exactly what would be sent. sendProgram passes each instruction to send and turns the first
 * nonzero result into errorMessage's text.
 */
#include "ledscripts.h"

#include "device/qzusb.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace LedScripts {

namespace {
Q_LOGGING_CATEGORY(lcScripts, "orvane.lighting")

const QString DownloadTitle = QStringLiteral("Download");
// The title used only when the End instruction fails; every other failure uses DownloadTitle.
const QString EndLineTitle = QStringLiteral("Dwonload");

// Effect 0 is "off": it goes out black whatever colour the record keeps.
void setColour(Instruction &instruction, const LedCode &code)
{
    // Instruction colours start at 0, so returning early leaves red, green and blue at 0.
    if (code.effect == 0)
        return;
    instruction.red = code.red;
    instruction.green = code.green;
    instruction.blue = code.blue;
}

// Erase and Start carry the slot in value; send cuts that to one byte.
Instruction slotInstruction(Op op, int slot)
{
    Instruction i;
    i.op = op;
    i.value = slot;
    return i;
}

// The line and value of every numbered instruction; the other fields stay 0 unless the caller sets
// them.
Instruction lineInstruction(Op op, int line, qint32 value = 0)
{
    Instruction i;
    i.op = op;
    i.line = line;
    i.value = value;
    return i;
}

Instruction oneKey(int line, const LedCode &code)
{
    // The scan code goes into the one-byte key field.
    Instruction i = lineInstruction(Op::OneKey, line);
    i.effect = code.effect;
    i.key = code.scanCode;
    setColour(i, code);
    return i;
}

Instruction allKeys(int line, const LedCode &code, quint8 speed)
{
    // compileCoding passes speed 0; compileBacklight passes the code's own speed.
    Instruction i = lineInstruction(Op::AllKeys, line);
    i.effect = code.effect;
    i.speed = speed;
    setColour(i, code);
    return i;
}

// The slot as the pages' slot buttons name it: S, D, F, G, H, J, K, L.
QString slotName(int slot)
{
    // Slots 0..7 map to these letters, e.g. slot 2 gives "F"; any other slot is shown as its
    // number.
    static const char names[] = "SDFGHJKL";
    return slot >= 0 && slot < 8 ? QString(QLatin1Char(names[slot])) : QString::number(slot);
}

Message outOfRange(int slot, int step, const QString &what)
{
    // step is the 1-based position in the list, counting header rows that the compiler skips.
    return {DownloadTitle,
            QCoreApplication::translate("LedScripts", "Script %1, step %2: %3 is out of range.").arg(slotName(slot)).arg(step).arg(what)};
}

std::optional<Message> tooLong(const Program &program)
{
    const int lines = program.lineCount();
    // lineCount leaves out Erase and Start, so MaxLines lines (0..255) fit the one-byte line
    // field; 257 lines is refused.
    if (lines <= MaxLines)
        return std::nullopt;
    return Message{DownloadTitle, QCoreApplication::translate("LedScripts", "Script %1 is too long (%2 lines, at most %3).")
                                      .arg(slotName(program.slot))
                                      .arg(lines)
                                      .arg(MaxLines)};
}
} // namespace

int Program::lineCount() const
{
    int lines = 0;
    for (const Instruction &i : instructions) {
        // End is counted, so an empty backlight slot counts 1 line.
        if (i.op != Op::Erase && i.op != Op::Start)
            ++lines;
    }
    return lines;
}

Program compileBacklight(int slot, const QList<LedCode> &list)
{
    Program program;
    program.scheme = Scheme::Backlight;
    program.slot = slot;
    QVector<Instruction> &out = program.instructions;
    out.append(slotInstruction(Op::Erase, slot));
    out.append(slotInstruction(Op::Start, slot));
    int line = 0;
    for (const LedCode &code : list) {
        // The header of a custom slot only says what follows.
        if (code.effect == LedCode::CustomEffect)
            continue;
        if (code.type == LedCode::AllKeys)
            out.append(allKeys(line++, code, code.speed));
        else if (code.type == LedCode::OneKey)
            out.append(oneKey(line++, code));
        // The intensity level is brightness times IntensityPerLevel; brightness 7 gives 63. The
        // check keeps brightness at 7 or less before the quint8 cast.
        out.append(lineInstruction(Op::Intensity, line++, quint8(code.brightness * IntensityPerLevel)));
    }
    out.append(lineInstruction(Op::End, line));
    return program;
}

Program compileCoding(int slot, const QList<LedCode> &list, qint32 repeat)
{
    Program program;
    program.scheme = Scheme::Coding;
    program.slot = slot;
    QVector<Instruction> &out = program.instructions;
    out.append(slotInstruction(Op::Erase, slot));
    out.append(slotInstruction(Op::Start, slot));
    int line = 0;
    if (repeat >= 2)
        out.append(lineInstruction(Op::AssignVariable, line++, repeat));
    for (const LedCode &code : list) {
        switch (code.type) {
        case LedCode::OneKey:
            out.append(oneKey(line++, code));
            break;
        case LedCode::AllKeys:
            out.append(allKeys(line++, code, 0));
            break;
        case LedCode::Wait:
            out.append(lineInstruction(Op::Wait, line++, code.waitMs));
            break;
        // Other code types add no line and use no line number.
        default:
            break;
        }
    }
    // With repeat 3 and two codes: 0 assign 3, 1 and 2 the codes, 3 deduct, 4 if-go, 5 end. With
    // repeat 0 and two codes: 0 and 1 the codes, 2 goto, 3 end.
    if (repeat >= 2) {
        out.append(lineInstruction(Op::Deduct, line));
        out.append(lineInstruction(Op::IfGo, line + 1));
        line += 2;
    } else if (repeat == 0) {
        out.append(lineInstruction(Op::Goto, line++));
    }
    // 1, or a negative count from a settings file: played once.
    out.append(lineInstruction(Op::End, line));
    return program;
}

std::optional<Message> checkBacklight(int slot, const QList<LedCode> &list)
{
    // Length is checked first, on the program as compiled, so it agrees with what sendProgram
    // would send.
    if (auto problem = tooLong(compileBacklight(slot, list)))
        return problem;
    // Returns only the first problem, in list order.
    for (int i = 0; i < list.size(); ++i) {
        const LedCode &code = list.at(i);
        const int step = i + 1;
        // Header rows are skipped here too, just as compileBacklight skips them.
        if (code.effect == LedCode::CustomEffect)
            continue;
        if (code.type == LedCode::AllKeys && code.speed > MaxSpeed)
            return outOfRange(slot, step, QCoreApplication::translate("LedScripts", "speed %1").arg(code.speed));
        if (code.type == LedCode::OneKey && code.effect > MaxOneKeyEffect)
            return outOfRange(slot, step, QCoreApplication::translate("LedScripts", "effect %1").arg(code.effect));
        if (code.brightness > MaxBrightness)
            return outOfRange(slot, step, QCoreApplication::translate("LedScripts", "brightness %1").arg(code.brightness));
    }
    return std::nullopt;
}

std::optional<Message> checkCoding(int slot, const QList<LedCode> &list, qint32 repeat)
{
    if (auto problem = tooLong(compileCoding(slot, list, repeat)))
        return problem;
    // A negative repeat passes; compileCoding plays such a slot once.
    if (repeat > MaxRepeat) {
        return Message{DownloadTitle,
                       QCoreApplication::translate("LedScripts", "Script %1: repeat count %2 is out of range.").arg(slotName(slot)).arg(repeat)};
    }
    for (int i = 0; i < list.size(); ++i) {
        const LedCode &code = list.at(i);
        const int step = i + 1;
        if (code.type == LedCode::OneKey && code.effect > MaxOneKeyEffect)
            return outOfRange(slot, step, QCoreApplication::translate("LedScripts", "effect %1").arg(code.effect));
        // Wait values go out as 16-bit operands, so anything outside 0..MaxWait is refused rather
        // than cut.
        if (code.type == LedCode::Wait && (code.waitMs < 0 || code.waitMs > MaxWait))
            return outOfRange(slot, step, QCoreApplication::translate("LedScripts", "wait %1").arg(code.waitMs));
    }
    return std::nullopt;
}

int send(const Instruction &i)
{
    // Line numbers are cut to one byte; the length check keeps them at 255 or less.
    const auto line = quint8(i.line);
    switch (i.op) {
    case Op::Erase:
        return scriptErase(quint8(i.value));
    case Op::Start:
        return scriptStartProgram(quint8(i.value));
    case Op::AssignVariable:
        return scriptAssignVariable(line, i.value);
    case Op::Wait:
        return scriptWriteWait(line, i.value);
    case Op::Intensity:
        return scriptSetGlobalIntensity(line, quint8(i.value));
    case Op::OneKey:
        return scriptWriteSingleKeyEffect(line, i.effect, i.key, i.red, i.green, i.blue);
    case Op::AllKeys:
        return scriptWriteAllKeyEffect(line, i.effect, i.red, i.green, i.blue, i.speed);
    case Op::Deduct:
        return scriptDeductVariable(line);
    case Op::IfGo:
        return scriptIfGo(line);
    case Op::Goto:
        return scriptGoto(line);
    case Op::End:
        return scriptWriteEnd(line);
    }
    // Reached only for an Op value outside the enum.
    return -1;
}

std::optional<Message> sendProgram(const Program &program, bool logErase)
{
    for (const Instruction &instruction : program.instructions) {
        // Instructions after the failing one are not sent.
        const int rc = send(instruction);
        // Logged before rc is tested, so a failing erase is logged as well.
        if (logErase && instruction.op == Op::Erase)
            qCDebug(lcScripts).noquote() << "scriptErase:" << rc;
        if (rc != 0)
            return errorMessage(program.scheme, instruction.op, program.slot, rc);
    }
    return std::nullopt;
}

// Unlike the check messages, %1 here is the slot as a number, not a letter, and %2 is the result
// of send. For example, slot 2 failing with -1 fills in "#2 -1".
Message errorMessage(Scheme scheme, Op op, int slot, int result)
{
    const bool backlight = scheme == Scheme::Backlight;
    QString text;
    QString title = DownloadTitle;
    switch (op) {
    case Op::Erase:
        text = backlight ? QStringLiteral("UpdateBacklit returns error 1: Script #%1 %2")
                         : QStringLiteral("UpdateCoding returns error 1: Script #%1 %2");
        break;
    case Op::Start:
        text = backlight ? QStringLiteral("UpdateBacklit returns error 2: Script #%1 %2!")
                         : QStringLiteral("UpdateCoding returns error 2: Script #%1 %2!");
        break;
    case Op::AssignVariable:
        text = QStringLiteral("UpdateCoding returns error 3: Script #%1 %2!");
        break;
    case Op::Wait:
        text = QStringLiteral("UpdateCoding returns error 4: Script #%1 %2!");
        break;
    case Op::OneKey:
        text = backlight ? QStringLiteral("UpdateBacklit returns error 3-s: Script #%1 %2!")
                         : QStringLiteral("UpdateCoding returns error 5: Script #%1 %2!");
        break;
    case Op::AllKeys:
        text = backlight ? QStringLiteral("UpdateBacklit returns error 3-a: Script #%1 %2!")
                         : QStringLiteral("UpdateCoding returns error 6: Script #%1 %2!");
        break;
    case Op::Intensity:
        text = QStringLiteral("UpdateBacklit returns error 4: Script #%1 %2!");
        break;
    case Op::Deduct:
        text = QStringLiteral("UpdateCoding returns error 7: Script #%1 %2!");
        break;
    case Op::IfGo:
        text = QStringLiteral("UpdateCoding returns error 8: Script #%1 %2!");
        break;
    case Op::Goto:
        text = QStringLiteral("UpdateCodeing return error 9: Script #%1 %2!");
        break;
    case Op::End:
        title = EndLineTitle;
        text = backlight ? QStringLiteral("UpdateBacklit return error 5: Script #%1 %2!")
                         : QStringLiteral("UpdateCoding return error A: Script #%1 %2!");
        break;
    }
    return {title, text.arg(slot).arg(result)};
}

} // namespace LedScripts
