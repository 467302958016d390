#pragma once
// The effect animations of the resource collection: full-field patterns that
// ignore the key layout (each keyboard view plays them at its own offset
// over its picture), painted frame by frame with QPainter; the generator
// writes them as looping GIFs (gifwriter.h).
//
// Each animation names its own palette: the painter knows which colours it
// uses, so the GIF gets those exactly, with the blends of antialiased edges
// taken by the nearest entry.

#include "pictures.h"

namespace PictureGen {

// The generic effect animations, 1080 x 397: ":/images/Effect_%1.gif" for
// 4, 5, 6, 10, 11, 12, 13 and 14, ":/images/laser.gif" and
// ":/images/explosion.gif". Entries of pictures().
QVector<Picture> effectAnimations();

} // namespace PictureGen
