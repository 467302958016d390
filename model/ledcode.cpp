/*
 * Streams steps field by field; the list reader checks the stream after every step instead of
 * trusting the count.
 */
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

QDataStream &operator>>(QDataStream &in, QList<LedCode> &list)
{
    const QDataStream::Status before = in.status();
    // Outside a transaction an earlier failure is cleared so this list can still be read; inside
    // one it stays, and the read gets nothing.
    if (!in.device() || !in.device()->isTransactionStarted())
        in.resetStatus();

    list.clear();
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        LedCode code;
        in >> code;
        // With a count of 3 and two whole steps left, the third read fails and the two steps
        // already read are dropped too.
        if (in.status() != QDataStream::Ok) {
            list.clear();
            break;
        }
        list.append(code);
    }

    if (before != QDataStream::Ok) {
        // setStatus does nothing unless the status is Ok, so the status is reset first to put the
        // earlier failure back.
        in.resetStatus();
        in.setStatus(before);
    }
    return in;
}
