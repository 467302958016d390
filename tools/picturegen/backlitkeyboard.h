#pragma once
// The one look of the interactive keyboard pictures, drawn from a view's
// geometry table: a dark case with rounded corners round the keys (the
// case the previews clip to, views/geometry/caseshape.h), on it one dark
// cap per key round the key's button and LED frame, and in every cap a
// window over its LED frame with the key's legend in its upper left.
//
// A picture that lies over the LED frames and the preview overlay (the
// front) keeps the windows clear: an unlit key shows the dark backing the
// view keeps inside the case (a dark key face with a light legend), a lit
// frame or a preview fills the face with its colour. A picture beneath
// them (a backdrop) fills the windows with the same dark face, opaque. The plate between the caps is
// opaque but for a narrow band round each cap, which is opaque, clear or
// translucent, as each view needs.

#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QVector>

#include "views/geometry/caseshape.h"
#include "views/geometry/keycaps.h"
#include "views/geometry/viewgeometry.h"

class QPainter;

namespace PictureGen {

struct KeycapStyle
{
    // Where the caps lie, shared with the views: a key's button reaches
    // over its whole cap (views/geometry/keycaps.h).
    ViewGeometry::KeyCaps shape;
    int gapAlpha;    // a narrow band round each cap: 255 opaque, 0 clear
    bool clearTopRow = false; // the picture's top pixel row clear
    qreal gapBand = 2.5;      // the band's width
};

enum class KeyWindows { Clear, Lit };

// In the picture label's pixels (the label may stretch the picture).
QRectF capRect(const ViewGeometry::FormGeometry &form, const ViewGeometry::KeyRow &key, const KeycapStyle &style);
// The window of a key's cap: its LED frame less a narrow rim, at least the
// cap's own rim inside the cap, and clear of every other key's LED frame
// (where frames overlap, a neighbour's frame would show in the window).
QRectF keyWindow(const ViewGeometry::FormGeometry &form, const ViewGeometry::KeyRow &key, const KeycapStyle &style);
// The legend of `key` as it is filled, and its font's pixel size.
QPainterPath keyLegend(const ViewGeometry::FormGeometry &form, const ViewGeometry::KeyRow &key,
                       const KeycapStyle &style, qreal *pixelSize = nullptr);

// Paints the keyboard onto a picture of `size` that the form's picture
// label shows stretched to its own size.
void paintBacklitKeyboard(QPainter &p, const QSize &size, const ViewGeometry::FormGeometry &form,
                          const KeycapStyle &style, KeyWindows windows);

// The dark face an unlit key shows.
QColor unlitFace();

// The nine interactive views' keyboard pictures: the picture that lies over
// the LED frames and the overlay, its form and its caps.
struct InteractivePicture
{
    const char *front; // resource path
    const ViewGeometry::FormGeometry *form;
    KeycapStyle caps;
};
const QVector<InteractivePicture> &interactivePictures();
// The caps of `form`'s pictures (one of the nine forms, or the GN59u's side
// keys).
const KeycapStyle &capsOf(const ViewGeometry::FormGeometry &form);

} // namespace PictureGen
