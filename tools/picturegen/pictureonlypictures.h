#pragma once
// The pictures of the picture-only views and of the 68-key view, drawn from
// their geometry (views/geometry/pictureonlygeometry.h and
// keyboard68geometry.h): each model's keys as its key table lists them, row
// by row, under the model's name; the 68-key picture with a cap under each
// of the view's buttons.

#include "pictures.h"

namespace PictureGen {

// One entry per picture-only view (":/images/V35.png" ... ":/images/T325u.png",
// at each picture's own size) and ":/images/keyboard.png".
QVector<Picture> pictureOnlyPictures();

} // namespace PictureGen
