// The model table: every keyboard model's name and its USB product ID.
// Models are identified by name, since several share one product ID.
#pragma once

#include <QMap>
#include <QString>

class VidPid
{
public:
    VidPid() = delete;

    // Model name -> USB product ID, iterated in the names' UTF-16 order.
    static const QMap<QString, int> KeyboardMode;

    static const QString Q325, Q325A, Q31, T35, V35, T71, V71, W71, W71A, T325, V325, T325ARGB, T325Emoji;
    static const QString K71, K42, Q53A, Q53J, T325A, GN374u, GN59u, GN71Y, GN59Y, T325U, T71A, T325EmojiA;
};
