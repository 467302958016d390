#pragma once
// The keyboard pictures of the W71 view, drawn from its geometry table in
// the one look of the interactive keyboards (backlitkeyboard.h).
//
// The view shows two pictures of one keyboard:
// - the back picture, the opaque keyboard (case, caps, unlit key faces,
//   legends);
// - the front picture, lying over the LED frames and the effect overlay:
//   the same keyboard with every key's window over its LED frame clear, so
//   that lit frames and effect animations fill the key faces.

#include "pictures.h"

#include "backlitkeyboard.h"

namespace PictureGen {

// The view's pictures, entries of pictures(): ":/images/W71Y-US.png" (back)
// and ":/images/W71Y-US-Effect.png" (front) of the W71 view.
QVector<Picture> keyboardPictures();

} // namespace PictureGen
