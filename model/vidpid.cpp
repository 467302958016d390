/*
 * Fills the model table and the model-name constants; all are built before main, so using them
 * from another file's static initialiser depends on initialisation order.
 */
#include "vidpid.h"

// Product IDs repeat: 0x9087 for the four T325A names, 0x0966 for GN71Y, T71A and W71, 0x0695 for
// T35 and V35, 0x0965 for T71 and V71, and 0x9085 for T325 and V325, so an ID alone cannot tell
// these apart. Names match exactly, case included: GN59Y and GN59u are separate rows.
const QMap<QString, int> VidPid::KeyboardMode = {
    {QStringLiteral("GN374u"), 0x103B},
    {QStringLiteral("GN59Y"), 0x084D},
    {QStringLiteral("GN59u"), 0x084C},
    {QStringLiteral("GN71Y"), 0x0966},
    {QStringLiteral("K42"), 0x0788},
    {QStringLiteral("K71"), 0x0962},
    {QStringLiteral("PRX365N"), 0x0B08},
    {QStringLiteral("Q31"), 0x0686},
    {QStringLiteral("Q325/Q325A"), 0x9086},
    {QStringLiteral("Q53A"), 0x8873},
    {QStringLiteral("QZISP"), 0x0001},
    {QStringLiteral("T325"), 0x9085},
    {QStringLiteral("T325A"), 0x9087},
    {QStringLiteral("T325A Emoji"), 0x9087},
    {QStringLiteral("T325A Emoji Pro"), 0x9087},
    {QStringLiteral("T325A RGB"), 0x9087},
    {QStringLiteral("T325U"), 0x9089},
    {QStringLiteral("T35"), 0x0695},
    {QStringLiteral("T71"), 0x0965},
    {QStringLiteral("T71A"), 0x0966},
    {QStringLiteral("V325"), 0x9085},
    {QStringLiteral("V35"), 0x0695},
    {QStringLiteral("V71"), 0x0965},
    {QStringLiteral("W71"), 0x0966},
};

// Q325, Q325A, Q53J and W71A have no row of their own in the table (its Q325 row is named
// Q325/Q325A), so value() on them gives 0.
const QString VidPid::Q325 = QStringLiteral("Q325");
const QString VidPid::Q325A = QStringLiteral("Q325A");
const QString VidPid::Q31 = QStringLiteral("Q31");
const QString VidPid::T35 = QStringLiteral("T35");
const QString VidPid::V35 = QStringLiteral("V35");
const QString VidPid::T71 = QStringLiteral("T71");
const QString VidPid::V71 = QStringLiteral("V71");
const QString VidPid::W71 = QStringLiteral("W71");
const QString VidPid::W71A = QStringLiteral("W71A");
const QString VidPid::T325 = QStringLiteral("T325");
const QString VidPid::V325 = QStringLiteral("V325");
const QString VidPid::T325ARGB = QStringLiteral("T325A RGB");
const QString VidPid::T325Emoji = QStringLiteral("T325A Emoji");
const QString VidPid::K71 = QStringLiteral("K71");
const QString VidPid::K42 = QStringLiteral("K42");
const QString VidPid::Q53A = QStringLiteral("Q53A");
const QString VidPid::Q53J = QStringLiteral("Q53J");
const QString VidPid::T325A = QStringLiteral("T325A");
const QString VidPid::GN374u = QStringLiteral("GN374u");
const QString VidPid::GN59u = QStringLiteral("GN59u");
const QString VidPid::GN71Y = QStringLiteral("GN71Y");
const QString VidPid::GN59Y = QStringLiteral("GN59Y");
const QString VidPid::T325U = QStringLiteral("T325U");
const QString VidPid::T71A = QStringLiteral("T71A");
const QString VidPid::T325EmojiA = QStringLiteral("T325A Emoji Pro");
