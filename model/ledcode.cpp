#include "ledcode.h"

QDataStream &operator<<(QDataStream &out, const LedCode &code)
{
    out << code.type << code.label << code.effect << code.scanCode
        << code.red << code.green << code.blue << code.waitMs
        << code.speed << code.brightness << code.modeKind;
    return out;
}

QDataStream &operator>>(QDataStream &in, LedCode &code)
{
    // Every field is assigned: one that cannot be read becomes 0 (or an
    // empty label), and the stream's status records the failure.
    code = LedCode();
    in >> code.type >> code.label >> code.effect >> code.scanCode
       >> code.red >> code.green >> code.blue >> code.waitMs
       >> code.speed >> code.brightness >> code.modeKind;
    return in;
}
