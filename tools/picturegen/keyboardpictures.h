#pragma once
// The keyboard pictures of the interactive views, drawn from the views'
// geometry tables (views/geometry): every key cap lies around the key's
// button and LED frame, and carries the table's legend.
//
// Each view shows two pictures of one keyboard:
// - the back picture, the opaque keyboard (case, caps, legends);
// - the front picture, lying over the LED frames and the effect overlay:
//   the same keyboard as thin outlines and small legends, transparent
//   everywhere else, above all over the middle of every key, so that lit
//   frames and effect animations show through.

#include "pictures.h"

#include <QRectF>
#include <QSize>

#include "views/geometry/viewgeometry.h"

class QPainter;

namespace PictureGen {

// The cap of `key` in picture pixels: the key's button and frame together
// with a small margin.
QRectF keycapRect(const ViewGeometry::FormGeometry &form, const ViewGeometry::KeyRow &key);

void paintKeyboardBack(QPainter &p, const QSize &size, const ViewGeometry::FormGeometry &form);
void paintKeyboardFront(QPainter &p, const QSize &size, const ViewGeometry::FormGeometry &form);

// The views' pictures, entries of pictures(): ":/images/W71Y-US.png" (back)
// and ":/images/W71Y-US-Effect.png" (front) of the W71 view.
QVector<Picture> keyboardPictures();

} // namespace PictureGen
