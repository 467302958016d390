#pragma once
// The pictures of the T-series keyboard views and the T325A laser, drawn
// from the views' geometry tables so that every key lies under its button.
//
// Each picture lies over the view's LED frames and its effect overlay and
// decides, by its transparency, what of them shows:
// - T71A: caps drawn inside their LED frames and nothing between the keys,
//   so that a lit frame shows as a rim round its cap and the overlay in
//   the gaps.
// - T325A Emoji: caps covering their frames, narrow transparent gaps
//   between them and a transparent top row; the Emoji Pro the same with
//   the gaps nearly opaque.
// - T325A RGB: opaque but for the key legends (each inside its key's
//   frame), the rounded corners and three indicator dots.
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

// The three dots of the T325A RGB picture, in its pixels.
QVector<QRectF> t325RgbDots();

} // namespace PictureGen
