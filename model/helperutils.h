// Small operations shared by pages, views and dialogs: colour text, presence
// tests, a wait that keeps the user interface alive, the code-table lookups
// of the macro read-back, the receiver's RF id test and generator, and a
// fixed-length byte copy.
#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

#include <functional>

class HelperUtils
{
public:
    HelperUtils() = delete;

    // "#" and the red, green and blue components as two upper-case
    // hexadecimal digits each ("#FF0000"); alpha is ignored.
    static QString convertRGBtoHex(QColor color);

    // A keyboard is attached (its product ID is not 0xFFFF).
    static bool isJoinKeyboard();
    // The RF receiver answers its RF id query with status 0.
    static bool isJoinDongle();

    // Returns once `ms` milliseconds have passed, delivering every event of
    // the calling thread meanwhile (input, timers, posted and queued calls),
    // so slots, the caller's own included, may run inside it. Sleeps in the
    // event dispatcher between events. Returns at once for 0 or less.
    static void wait(int ms);

    // Emoji number ("01".."98") to emoji code; 0 when there is none.
    static quint32 getEmojiValue(QString number);
    // Shortcut code text ("e21010e2") to shortcut index 0..31, the lowest
    // index on equal codes; 255 when none.
    static int getShortcutKey(QString code);

    // The receiver's 4-byte RF id is usable: no run of 8 equal bits, fewer
    // than 25 bit changes (bits taken byte 0 first, bit 0 first) and not
    // CC CC CC CC.
    static bool rfCheckValid(const quint8 *id);
    static bool rfCheckValid(const char *id) { return rfCheckValid(reinterpret_cast<const quint8 *>(id)); }
    // Overwrites the 4 id bytes with four decimal ASCII digits of a
    // pseudo-random number 1000..10998 (its first four digits).
    static void genRFID(quint8 *id);
    static void genRFID(char *id) { genRFID(reinterpret_cast<quint8 *>(id)); }

    // The random source of genRFID: a non-negative number per call. The
    // default reseeds the C library's generator with the current second on
    // every call and draws rand(), so two ids of one second are equal.
    // Passing an empty function restores the default.
    using RandomSource = std::function<int()>;
    static void setRandomSource(RandomSource source);

    // Copies exactly `count` bytes, zero bytes included; adds no terminator.
    static void strncpy_w(char *destination, const char *source, int count);
};
