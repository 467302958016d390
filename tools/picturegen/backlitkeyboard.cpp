#include "backlitkeyboard.h"

#include "drawing.h"

#include "views/geometry/gn374ugeometry.h"
#include "views/geometry/gn59ugeometry.h"
#include "views/geometry/gn59ygeometry.h"
#include "views/geometry/gn71ygeometry.h"
#include "views/geometry/t325geometry.h"
#include "views/geometry/t71ageometry.h"
#include "views/geometry/w71geometry.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QTransform>

namespace PictureGen {

namespace {

using ViewGeometry::FormGeometry;
using ViewGeometry::KeyRow;

const QColor CaseEdge(0x0B, 0x0F, 0x17);
const QColor CaseTop(0x2A, 0x33, 0x44);
const QColor CaseBottom(0x1A, 0x20, 0x2C);
const QColor Plate(0x0E, 0x12, 0x1A);
const QColor LegendInk(0xE6, 0xEA, 0xF0);
const QColor LegendOutline(0x04, 0x05, 0x08);

constexpr qreal CapRadius = 5;
constexpr qreal WindowRim = 2;    // of the LED frame, under the cap
constexpr qreal CapRim = 3;       // of the cap round its window, at least
constexpr qreal WindowRadius = 3;
constexpr qreal LegendInset = 2;  // from the window's upper left
constexpr qreal WordInset = 1;    // of a word, from the window's left
constexpr qreal LetterSize = 14;  // pixel size of a one-character legend
constexpr qreal MarkSize = 18;   // of a punctuation mark
constexpr qreal WordSize = 11.5;  // of a longer one, at most
constexpr qreal LeastSize = 9;
constexpr qreal OutlineWidth = 3.6; // round a legend, half of it outside the ink

QRectF toRectF(const ViewGeometry::Rect &r)
{
    return QRectF(r.x, r.y, r.width, r.height);
}

QRectF frameInPicture(const FormGeometry &form, const KeyRow &key)
{
    return toRectF(ViewGeometry::inPicture(form, ViewGeometry::frameInKeyContainer(form, key)));
}

QRectF labelRect(const FormGeometry &form)
{
    return QRectF(0, 0, form.pictureRect.width, form.pictureRect.height);
}

} // namespace

const QVector<InteractivePicture> &interactivePictures()
{
    // Caps round each key's button and frame (views/geometry/keycaps.h);
    // a band round each cap clear (0) or translucent where the overlay shows
    // between the keys.
    static const QVector<InteractivePicture> all{
        {":/images/W71Y-US-Effect.png", &ViewGeometry::W71Form, {ViewGeometry::W71Caps, 255}},
        {":/images/GN71Y.png", &ViewGeometry::GN71YForm, {ViewGeometry::GN71YCaps, 255}},
        {":/images/GN374u.png", &ViewGeometry::GN374uForm, {ViewGeometry::GN374uCaps, 255}},
        {":/images/GN59u.png", &ViewGeometry::GN59uForm, {ViewGeometry::GN59uCaps, 0}},
        {":/images/GN59Y.png", &ViewGeometry::GN59YForm, {ViewGeometry::GN59YCaps, 255}},
        {":/images/T71A.png", &ViewGeometry::T71AForm, {ViewGeometry::T71ACaps, 0}},
        // The T325A's caps leave wider gaps (a narrower margin keeps the
        // apostrophe's cap off Enter's): a wider band fills them.
        {":/images/T325A_emoji.png", &ViewGeometry::T325EmojiForm, {ViewGeometry::T325Caps, 0, true, 3.5}},
        {":/images/T325A_emoji_pro.png", &ViewGeometry::T325EmojiAForm, {ViewGeometry::T325Caps, 230, false, 3.5}},
        {":/images/T325ARGB.png", &ViewGeometry::T325RGBForm, {ViewGeometry::T325Caps, 255, false, 3.5}},
    };
    return all;
}

const KeycapStyle &capsOf(const FormGeometry &form)
{
    // M1 to M3 beside the GN59u's picture, on a small picture of their own.
    static const KeycapStyle gn59uSide{ViewGeometry::GN59uSideCaps, 255};
    if (&form == &ViewGeometry::GN59uSideForm)
        return gn59uSide;
    for (const InteractivePicture &picture : interactivePictures()) {
        if (picture.form == &form)
            return picture.caps;
    }
    Q_UNREACHABLE();
}

QColor unlitFace()
{
    return QColor(QRgb(ViewGeometry::UnlitKeyRgb));
}

QRectF capRect(const FormGeometry &form, const KeyRow &key, const KeycapStyle &style)
{
    return toRectF(ViewGeometry::inPicture(form, ViewGeometry::capInKeyContainer(form, key, style.shape)));
}

QRectF keyWindow(const FormGeometry &form, const KeyRow &key, const KeycapStyle &style)
{
    const QRectF cap = capRect(form, key, style).adjusted(CapRim, CapRim, -CapRim, -CapRim - 1);
    QRectF window = frameInPicture(form, key).adjusted(WindowRim, WindowRim, -WindowRim, -WindowRim).intersected(cap);
    // Where LED frames overlap, a neighbour's frame lies over part of this
    // one: the window ends where that frame begins, on the side that keeps
    // the most of it.
    for (std::size_t i = 0; i < form.keyCount; ++i) {
        const KeyRow &other = form.keys[i];
        const QRectF o = frameInPicture(form, other);
        if (qstrcmp(other.frame, key.frame) == 0 || !window.intersects(o))
            continue;
        const QRectF kept[] = {
            QRectF(window.topLeft(), QPointF(o.left(), window.bottom())),
            QRectF(QPointF(o.right(), window.top()), window.bottomRight()),
            QRectF(window.topLeft(), QPointF(window.right(), o.top())),
            QRectF(QPointF(window.left(), o.bottom()), window.bottomRight()),
        };
        QRectF largest;
        for (const QRectF &k : kept) {
            if (k.isValid() && k.width() * k.height() > largest.width() * largest.height())
                largest = k;
        }
        window = largest;
    }
    return window;
}

QPainterPath keyLegend(const FormGeometry &form, const KeyRow &key, const KeycapStyle &style, qreal *pixelSize)
{
    const QString legend = QString::fromUtf8(key.legend);
    if (legend.isEmpty())
        return QPainterPath();
    const QRectF window = keyWindow(form, key, style);
    // A word shrinks to the window's width, down to the least size.
    // Punctuation is drawn larger: its marks are small.
    // Words are set in the regular face, closer to the window's edge.
    const bool word = legend.size() > 1;
    const bool mark = !word && !legend.at(0).isLetterOrNumber();
    const qreal inset = word ? WordInset : LegendInset;
    qreal size = word ? WordSize : mark ? MarkSize : LetterSize;
    QPainterPath text = textOutline(legend, size, !word);
    const qreal room = window.width() - 2 * inset;
    while (text.boundingRect().width() > room && size > LeastSize) {
        size = qMax(LeastSize, size - 0.5);
        text = textOutline(legend, size, !word);
    }
    // A word still too wide at the least size is set condensed.
    if (text.boundingRect().width() > room) {
        const qreal left = text.boundingRect().left();
        text = QTransform::fromTranslate(left, 0).scale(room / text.boundingRect().width(), 1).translate(-left, 0).map(text);
    }
    if (pixelSize)
        *pixelSize = size;
    // On the cap-height line of the font, so that a row's legends share
    // one baseline whatever their letters.
    const qreal capTop = textOutline(QStringLiteral("H"), size, !word).boundingRect().top();
    return text.translated(window.left() + inset - text.boundingRect().left(), window.top() + LegendInset - capTop);
}

void paintBacklitKeyboard(QPainter &p, const QSize &size, const FormGeometry &form, const KeycapStyle &style,
                          KeyWindows windows)
{
    const QRectF label = labelRect(form);
    p.save();
    p.scale(size.width() / label.width(), size.height() / label.height());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // The case: a dark edge under a lighter top, with a thin highlight.
    const ViewGeometry::CaseShape shape = ViewGeometry::caseShape(form);
    const QRectF body = toRectF(shape.rect);
    p.setBrush(CaseEdge);
    p.drawRoundedRect(body, shape.radius, shape.radius);
    QLinearGradient top(body.topLeft(), body.bottomLeft());
    top.setColorAt(0.0, CaseTop);
    top.setColorAt(1.0, CaseBottom);
    p.setBrush(top);
    p.drawRoundedRect(body.adjusted(0, 0, 0, -4), shape.radius, shape.radius);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -5.5), shape.radius - 1.5, shape.radius - 1.5);
    p.setPen(Qt::NoPen);

    // The plate the caps stand on, seen between them.
    QRectF field;
    for (std::size_t i = 0; i < form.keyCount; ++i) {
        if (ViewGeometry::keyOnPicture(form, form.keys[i]))
            field = field.united(capRect(form, form.keys[i], style));
    }
    field = field.adjusted(-3, -3, 3, 3).intersected(body.adjusted(3, 3, -3, -3));
    p.setBrush(Plate);
    p.drawRoundedRect(field, 6, 6);
    if (style.gapAlpha < 255) {
        // A narrow band round every cap, clear or translucent: between two
        // neighbours it is the gap that lets the overlay through.
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        QColor gap = Plate;
        gap.setAlpha(style.gapAlpha);
        p.setBrush(gap);
        for (std::size_t i = 0; i < form.keyCount; ++i) {
            if (ViewGeometry::keyOnPicture(form, form.keys[i]))
                p.drawRoundedRect(capRect(form, form.keys[i], style)
                                      .adjusted(-style.gapBand, -style.gapBand, style.gapBand, style.gapBand),
                                  CapRadius + style.gapBand, CapRadius + style.gapBand);
        }
        p.restore();
    }

    for (std::size_t i = 0; i < form.keyCount; ++i) {
        const KeyRow &key = form.keys[i];
        if (!ViewGeometry::keyOnPicture(form, key))
            continue;
        const QRectF cap = capRect(form, key, style);
        QLinearGradient skirt(cap.topLeft(), cap.bottomLeft());
        skirt.setColorAt(0.0, QColor(0x3A, 0x45, 0x5A));
        skirt.setColorAt(1.0, QColor(0x1B, 0x22, 0x31));
        p.setBrush(skirt);
        p.drawRoundedRect(cap, CapRadius, CapRadius);
    }

    // The windows over the frames, after every cap: where frames overlap,
    // a cap lies over part of its neighbours' frames.
    p.save();
    if (windows == KeyWindows::Clear)
        p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setBrush(windows == KeyWindows::Clear ? QColor(Qt::black) : unlitFace());
    for (std::size_t i = 0; i < form.keyCount; ++i) {
        if (ViewGeometry::keyOnPicture(form, form.keys[i]))
            p.drawRoundedRect(keyWindow(form, form.keys[i], style), WindowRadius, WindowRadius);
    }
    p.restore();

    // Light legends with a solid dark outline: the ink stands out on the
    // dark unlit face and on saturated light, the outline on white and on
    // every pale colour a frame or a preview fills the window with.
    for (std::size_t i = 0; i < form.keyCount; ++i) {
        if (!ViewGeometry::keyOnPicture(form, form.keys[i]))
            continue;
        const QPainterPath legend = keyLegend(form, form.keys[i], style);
        p.strokePath(legend, QPen(LegendOutline, OutlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.fillPath(legend, LegendInk);
    }
    p.restore();

    if (style.clearTopRow) {
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(QRect(0, 0, size.width(), 1), Qt::black);
        p.restore();
    }
}

} // namespace PictureGen
