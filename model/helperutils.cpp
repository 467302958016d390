/*
 * Small helpers used across the model: device presence checks through the USB layer, a wait that
 * keeps processing events, emoji and shortcut table lookups, and RF ID generation and validation.
 * genRFID draws from a replaceable random source held in a function-local static that starts as
 * reseededRand. setRandomSource swaps that source, and passing a null source restores the default.
 */
#include "helperutils.h"

#include "codetables.h"
#include "device/qzusb.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <ctime>

Q_LOGGING_CATEGORY(lcHelper, "orvane.model")

namespace {
// The generator is reseeded from the clock on every call, so two calls within the same second
// return the same value.
int reseededRand()
{
    std::srand(unsigned(std::time(nullptr)));
    return std::rand();
}

HelperUtils::RandomSource &randomSource()
{
    // Initialised on first use and shared by genRFID and setRandomSource.
    static HelperUtils::RandomSource source = reseededRand;
    return source;
}
} // namespace

QString HelperUtils::convertRGBtoHex(QColor color)
{
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

bool HelperUtils::isJoinKeyboard()
{
    const int pid = get_USB_PID();
    qCDebug(lcHelper).noquote() << "usb_pid:version:" << pid;
    return pid != NO_DEVICE_PID;
}

bool HelperUtils::isJoinDongle()
{
    // The buffer is zeroed and only the call's return code is used.
    char id[DongleIdCapacity] = {};
    return Vell_GetDongleID(id, DongleIdCapacity) == 0;
}

void HelperUtils::wait(int ms)
{
    if (ms <= 0)
        return;
    QElapsedTimer clock;
    clock.start();
    // Without an application or an event dispatcher there is no loop to run, so the thread simply
    // blocks.
    if (!QCoreApplication::instance() || !QAbstractEventDispatcher::instance()) {
        QThread::msleep(ulong(ms));
        return;
    }
    // The timer only wakes the dispatcher at the deadline; in between the
    // thread sleeps until an event arrives, and every event is delivered.
    QTimer deadline;
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.setSingleShot(true);
    // Elapsed time is checked again after every processEvents. If the timer has already fired, it
    // is restarted with the time that remains.
    while (clock.elapsed() < ms) {
        if (!deadline.isActive())
            deadline.start(int(qMax<qint64>(0, ms - clock.elapsed())));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

quint32 HelperUtils::getEmojiValue(QString number)
{
    return CodeTables::emojiCode(number);
}

int HelperUtils::getShortcutKey(QString code)
{
    const QVector<CodeTables::Row> rows = CodeTables::group(CodeTables::MacroTable, QStringLiteral("shortcut_code"));
    for (const CodeTables::Row &row : rows) {
        // Rows are tried in ascending key order and rows with empty values are skipped, so an
        // empty code never matches and gives 255.
        if (!row.value.isEmpty() && row.value == code)
            return row.key.toInt(nullptr, 10);
    }
    return 255;
}

bool HelperUtils::rfCheckValid(const quint8 *id)
{
    // The 32 bits of id are walked from byte 0, lowest bit first. The id fails on a run of 8 equal
    // bits, on more than 24 changes between bits, or when all four bytes are 0xCC. Example: 00 00
    // 00 00 reaches a run of 8 at bit 7 of byte 0 and fails.
    constexpr int MaxRun = 8;
    constexpr int MaxChanges = 24;

    int run = 0;
    int changes = 0;
    int previous = -1;
    for (int byte = 0; byte < 4; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            const int value = (id[byte] >> bit) & 1;
            if (value == previous) {
                if (++run >= MaxRun)
                    return false;
            } else {
                // The first bit starts the run without counting as a change.
                if (previous >= 0)
                    ++changes;
                run = 1;
                previous = value;
            }
        }
    }
    const bool allCC = id[0] == 0xCC && id[1] == 0xCC && id[2] == 0xCC && id[3] == 0xCC;
    return changes <= MaxChanges && !allCC;
}

void HelperUtils::genRFID(quint8 *id)
{
    // n lies in 1000..10998. A draw of 9000 gives 9000 % 9999 + 1000 = 10000, and only its first
    // four digits, "1000", are kept.
    const unsigned n = unsigned(randomSource()()) % 9999u + 1000u;
    const QByteArray digits = QByteArray::number(n);   // 4 or 5 digits
    // Four ASCII digits are copied with no terminator.
    std::memcpy(id, digits.constData(), 4);
}

void HelperUtils::setRandomSource(RandomSource source)
{
    randomSource() = source ? std::move(source) : RandomSource(reseededRand);
}

void HelperUtils::strncpy_w(char *destination, const char *source, int count)
{
    if (count <= 0)
        return;
    // Exactly count bytes are copied as they are, without stopping at a zero byte or appending
    // one.
    std::memcpy(destination, source, size_t(count));
}
