#pragma once
// The pictures of the backlight and coding pages: the slot letters under
// the transparent slot buttons, the icons of the effect, brightness, speed
// and colour rows, and the brightness and speed scales.

#include "pictures.h"

#include <QRect>
#include <QVector>

namespace PictureGen {

// Where the slot caps lie in ":/images/icons/backlit_s-l.png": the slot
// buttons of both pages lie over these rectangles (34 x 39 each).
QVector<QRect> slotCapRects();

// Entries of pictures().
QVector<Picture> lightingPictures();

} // namespace PictureGen
