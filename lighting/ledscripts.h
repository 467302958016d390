// LED script programs: a backlight or coding slot of the key registry
// compiled into the numbered instruction lines the keyboard runs, checked
// against what the instructions can carry, and sent.
//
// A program is: erase the slot, open it, the instruction lines numbered from
// 0 (from 1 when line 0 holds a coding slot's loop variable), the end line.
// Line numbers are one byte, so a program holds at most 256 lines.
#pragma once

#include "model/ledcode.h"

#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <optional>

namespace LedScripts {

enum class Scheme { Backlight, Coding };

constexpr int MaxLines = 256;
constexpr qint32 MaxWait = 65535;      // the wait operand is 16 bits
constexpr qint32 MaxRepeat = 65535;    // so is the loop variable
constexpr int MaxSpeed = 2;
constexpr int MaxBrightness = 7;
constexpr int MaxOneKeyEffect = 7;
constexpr int IntensityPerLevel = 9;

enum class Op {
    Erase,            // value: slot
    Start,            // value: slot
    AssignVariable,   // value: repeat count
    Wait,             // value: milliseconds
    Intensity,        // value: level (brightness x 9)
    OneKey,           // effect, key, colour
    AllKeys,          // effect, colour, speed
    Deduct,
    IfGo,
    Goto,
    End,
};

struct Instruction
{
    Op op = Op::End;
    int line = 0;     // script line; unused by Erase and Start
    qint32 value = 0;
    quint8 effect = 0;
    quint8 key = 0;
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    quint8 speed = 0;
};

struct Program
{
    Scheme scheme = Scheme::Backlight;
    int slot = 0;
    QVector<Instruction> instructions;

    // The numbered lines, the end line included.
    int lineCount() const;
};

// The programs of one slot. The lists are read, never changed; line numbers
// count on past 255 (see check()).
Program compileBacklight(int slot, const QList<LedCode> &list);
Program compileCoding(int slot, const QList<LedCode> &list, qint32 repeat);

// A message box's title and text.
struct Message
{
    QString title;
    QString text;
};

// Why a slot cannot be written as it stands: too many lines, or an operand
// that its instruction would cut. nullopt when it can.
std::optional<Message> checkBacklight(int slot, const QList<LedCode> &list);
std::optional<Message> checkCoding(int slot, const QList<LedCode> &list, qint32 repeat);

// Sends one instruction: 0, the keyboard's status or a transport failure.
int send(const Instruction &instruction);

// Sends a program, instruction by instruction, and stops at the first
// failure, whose error message it returns. With `logErase` the erase result
// goes to the debug log.
std::optional<Message> sendProgram(const Program &program, bool logErase = false);

// The error message of a failing instruction of a slot.
Message errorMessage(Scheme scheme, Op op, int slot, int result);

} // namespace LedScripts
