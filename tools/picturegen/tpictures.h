#pragma once
// The pictures of the T-series keyboard views and the T325A laser, drawn
// from the views' geometry tables so that every key lies under its button.
//
// All four are drawn in the one look of the interactive keyboards
// (backlitkeyboard.h), each picture lying over its view's LED frames and
// effect overlay: the caps' windows over the frames are clear; the gaps
// between the caps are clear (T71A, T325A Emoji, whose top pixel row is
// clear too), faintly translucent (T325A Emoji Pro) or opaque (T325A RGB).
//
// ":/images/t325argb/laser.gif", the one-key laser of the three 108-key
// views, lights the keys of that keyboard where the previews play it.

#include "pictures.h"

#include <QRectF>
#include <QVector>

namespace PictureGen {

// Entries of pictures(): ":/images/T71A.png", ":/images/T325A_emoji.png",
// ":/images/T325A_emoji_pro.png" and ":/images/T325ARGB.png".
QVector<Picture> tKeyboardPictures();
// Entries of pictures(): ":/images/t325argb/laser.gif".
QVector<Picture> tAnimations();

} // namespace PictureGen
