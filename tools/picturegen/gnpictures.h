#pragma once
// The pictures and model animations of the GN-series keyboard views, drawn
// from the views' geometry tables so that every key lies under its button.
//
// All four are drawn in the one look of the interactive keyboards
// (backlitkeyboard.h): a dark case and caps whose windows over the LED
// frames are clear. The GN59u's gaps between the caps are clear as well;
// the GN59Y shows its front picture over an opaque picture of the same
// keyboard unlit (the backdrop).
//
// The model animations of the GN374u (":/images/gn374u/") and the GN59Y
// (":/images/gn59y/") light the keys of their own keyboard at the rectangle
// in which the previews play them. Where a preview puts a colour layer
// beneath an animation, the lit keys are transparent so that the layer's
// colour shows through them; the others carry their own colours.

#include "pictures.h"

#include <QRectF>
#include <QVector>

namespace ViewGeometry {
struct FormGeometry;
}

namespace PictureGen {

// The GN views' pictures and the two model folders' animations, entries of
// pictures().
QVector<Picture> gnKeyboardPictures();
QVector<Picture> gnAnimations();

// Where a key of a GN keyboard lies in one of its model animations, in
// that animation's pixels (the animation played at `origin` of the view).
QVector<QRectF> animationKeyRects(const ViewGeometry::FormGeometry &form, const QPointF &origin);

} // namespace PictureGen
