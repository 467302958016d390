#include "tpictures.h"

#include "drawing.h"

#include "views/geometry/t325geometry.h"
#include "views/geometry/t71ageometry.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace PictureGen {

namespace {

using ViewGeometry::FormGeometry;
using ViewGeometry::KeyRow;

const QColor CaseEdge(0x0B, 0x0F, 0x17);
const QColor CaseTop(0x2A, 0x33, 0x44);
const QColor Plate(0x0E, 0x12, 0x1A);
const QColor Ink(0xE6, 0xEB, 0xF2);

QRectF toRectF(const ViewGeometry::Rect &r)
{
    return QRectF(r.x, r.y, r.width, r.height);
}

// Where a key's button and LED frame lie in the form's picture.
QRectF buttonInPicture(const FormGeometry &form, const KeyRow &key)
{
    return toRectF(ViewGeometry::inPicture(form, key.buttonRect));
}

QRectF frameInPicture(const FormGeometry &form, const KeyRow &key)
{
    return toRectF(ViewGeometry::inPicture(form, ViewGeometry::frameInKeyContainer(form, key)));
}

// Every key's rectangle `of` united.
template<typename Of>
QRectF keyField(const FormGeometry &form, Of of)
{
    QRectF field;
    for (std::size_t i = 0; i < form.keyCount; ++i)
        field = field.united(of(form, form.keys[i]));
    return field;
}

// The case round the keys: a dark edge under a lighter top.
void drawCase(QPainter &p, const QRectF &outer, qreal radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(CaseEdge);
    p.drawRoundedRect(outer, radius, radius);
    QLinearGradient top(outer.topLeft(), outer.bottomLeft());
    top.setColorAt(0.0, CaseTop);
    top.setColorAt(1.0, QColor(0x1A, 0x20, 0x2C));
    p.setBrush(top);
    p.drawRoundedRect(outer.adjusted(0, 0, 0, -4), radius, radius);
}

// The legend, `size` pixels, in the upper left of `face`.
QPainterPath legendPath(const KeyRow &key, const QRectF &face, qreal size, qreal inset)
{
    const QPainterPath text = textOutline(QString::fromUtf8(key.legend), size);
    const qreal capTop = textOutline(QStringLiteral("H"), size).boundingRect().top();
    return text.translated(face.left() + inset - text.boundingRect().left(), face.top() + inset - capTop);
}

qreal legendSize(const KeyRow &key, qreal single, qreal longer)
{
    return QString::fromUtf8(key.legend).size() > 1 ? longer : single;
}

// An opaque cap with a lighter face and its legend.
void drawCap(QPainter &p, const QRectF &cap, const KeyRow &key, qreal radius, qreal single, qreal longer)
{
    p.setPen(Qt::NoPen);
    QLinearGradient skirt(cap.topLeft(), cap.bottomLeft());
    skirt.setColorAt(0.0, QColor(0x33, 0x3E, 0x52));
    skirt.setColorAt(1.0, QColor(0x1B, 0x22, 0x31));
    p.setBrush(skirt);
    p.drawRoundedRect(cap, radius, radius);

    const QRectF face = cap.adjusted(2, 1.5, -2, -4);
    QLinearGradient faceGradient(face.topLeft(), face.bottomLeft());
    faceGradient.setColorAt(0.0, QColor(0x4A, 0x56, 0x6D));
    faceGradient.setColorAt(1.0, QColor(0x3B, 0x46, 0x5B));
    p.setBrush(faceGradient);
    p.drawRoundedRect(face, radius - 1, radius - 1);

    if (*key.legend) {
        p.setBrush(Ink);
        p.drawPath(legendPath(key, face, legendSize(key, single, longer), 3));
    }
}

// ---------------------------------------------------------------------------
// T71A

// The cap lies this far inside the LED frame: the rim a lit frame shows.
constexpr qreal T71ARim = 3;

void paintT71A(QPainter &p, const QSize &size, int)
{
    const FormGeometry &form = ViewGeometry::T71AForm;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF field = keyField(form, buttonInPicture);
    drawCase(p, field.adjusted(-18, -20, 18, 16).intersected(QRectF(1, 1, size.width() - 2, size.height() - 2)), 18);

    // Everything between the keys is clear: the overlay shows there.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setBrush(Qt::black);
    p.drawRoundedRect(field.adjusted(-6, -6, 6, 6), 8, 8);
    p.restore();

    for (std::size_t i = 0; i < form.keyCount; ++i) {
        const KeyRow &key = form.keys[i];
        const QRectF cap = frameInPicture(form, key).adjusted(T71ARim, T71ARim, -T71ARim, -T71ARim);
        drawCap(p, cap, key, 4, 12, 8.5);
    }
}

// ---------------------------------------------------------------------------
// The 108-key pictures

// A 108-key cap: the button with its frame, widened to leave gaps of 1 to
// 5 px between neighbours.
QRectF t325Cap(const FormGeometry &form, const KeyRow &key)
{
    return buttonInPicture(form, key).united(frameInPicture(form, key)).adjusted(-6, -3, 6, 3);
}

constexpr qreal T325CapRadius = 5;
// The plate reaches this far beyond the outermost caps.
constexpr qreal T325Gap = 2;

// The labels show the pictures at 1080 x 353; a picture of another height
// is drawn in label pixels and stretched.
void scaleToLabel(QPainter &p, const QSize &size)
{
    p.scale(1.0, size.height() / 353.0);
}

QRectF t325Case(const FormGeometry &form, const QSizeF &size)
{
    return keyField(form, t325Cap).adjusted(-12, -12, 12, 12).intersected(QRectF(QPointF(0.5, 0.5), size - QSizeF(1, 1)));
}

// The emoji pictures: case and caps opaque, the plate between the caps
// drawn with `gapAlpha` (0: clear).
void paintEmoji(QPainter &p, const QSize &size, const FormGeometry &form, int gapAlpha)
{
    scaleToLabel(p, size);
    const QSizeF label(size.width(), 353);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = t325Case(form, label);
    drawCase(p, outer, 14);

    // The plate the caps stand on, seen only in the gaps between them.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    QColor gap = Plate;
    gap.setAlpha(gapAlpha);
    p.setBrush(gap);
    p.drawRoundedRect(keyField(form, t325Cap).adjusted(-T325Gap, -T325Gap, T325Gap, T325Gap), 7, 7);
    p.restore();

    for (std::size_t i = 0; i < form.keyCount; ++i)
        drawCap(p, t325Cap(form, form.keys[i]), form.keys[i], T325CapRadius, 13, 9);

    if (gapAlpha == 0) {
        // The top row is clear as well.
        p.save();
        p.resetTransform();
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(QRect(0, 0, size.width(), 1), Qt::black);
        p.restore();
    }
}

void paintEmojiPicture(QPainter &p, const QSize &size, int)
{
    paintEmoji(p, size, ViewGeometry::T325EmojiForm, 0);
}

void paintEmojiProPicture(QPainter &p, const QSize &size, int)
{
    paintEmoji(p, size, ViewGeometry::T325EmojiAForm, 230);
}

// The RGB picture's legends: centred in the key's frame, inside it.
QPainterPath rgbLegend(const FormGeometry &form, const KeyRow &key)
{
    const QRectF frame = frameInPicture(form, key).adjusted(2, 2, -2, -2);
    QPainterPath text = textOutline(QString::fromUtf8(key.legend), legendSize(key, 14, 9), true);
    text.translate(frame.center() - text.boundingRect().center());
    QPainterPath inside;
    inside.addRect(frame);
    return text.intersected(inside);
}

void paintRgbPicture(QPainter &p, const QSize &size, int)
{
    const FormGeometry &form = ViewGeometry::T325RGBForm;
    p.setRenderHint(QPainter::Antialiasing);
    drawCase(p, QRectF(0, 0, size.width(), size.height()), 16);
    p.setBrush(Plate);
    p.drawRoundedRect(keyField(form, t325Cap).adjusted(-4, -4, 4, 4), 7, 7);
    for (std::size_t i = 0; i < form.keyCount; ++i) {
        const KeyRow &key = form.keys[i];
        const QRectF cap = t325Cap(form, key);
        QLinearGradient skirt(cap.topLeft(), cap.bottomLeft());
        skirt.setColorAt(0.0, QColor(0x2C, 0x32, 0x3E));
        skirt.setColorAt(1.0, QColor(0x16, 0x1A, 0x22));
        p.setBrush(skirt);
        p.drawRoundedRect(cap, T325CapRadius, T325CapRadius);
        p.setBrush(QColor(0x23, 0x28, 0x32));
        p.drawRoundedRect(cap.adjusted(2, 1.5, -2, -4), T325CapRadius - 1, T325CapRadius - 1);
    }

    // Legends, corners and dots let the light beneath through.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setBrush(Qt::black);
    for (std::size_t i = 0; i < form.keyCount; ++i) {
        if (*form.keys[i].legend)
            p.drawPath(rgbLegend(form, form.keys[i]));
    }
    for (const QRectF &dot : t325RgbDots())
        p.drawEllipse(dot);
    p.restore();
}

// ---------------------------------------------------------------------------
// The 108-key laser

// Where the previews play it: the overlay's rectangle in the view.
const QPointF T325Overlay(10, 13);
const QSize T325LaserSize(1080, 353);

const QVector<QRectF> &t325OverlayKeys()
{
    static const QVector<QRectF> keys = [] {
        const FormGeometry &form = ViewGeometry::T325RGBForm;
        QVector<QRectF> rects;
        for (std::size_t i = 0; i < form.keyCount; ++i) {
            const KeyRow &key = form.keys[i];
            const QRectF inView = toRectF(key.buttonRect).united(toRectF(ViewGeometry::frameInKeyContainer(form, key)));
            rects << inView.translated(-T325Overlay).adjusted(1, 1, -1, -1);
        }
        return rects;
    }();
    return keys;
}

const QRgb Night = qRgb(6, 8, 14);
const QRgb Beam = qRgb(255, 30, 50);
constexpr int Shades = 8;
constexpr int LaserFrames = 20;

QRgb beamShade(int level)
{
    const auto channel = [level](int a, int b) { return a + (b - a) * level / Shades; };
    return qRgb(channel(qRed(Night), qRed(Beam)), channel(qGreen(Night), qGreen(Beam)),
                channel(qBlue(Night), qBlue(Beam)));
}

QVector<QRgb> laserPalette()
{
    QVector<QRgb> colours;
    for (int level = 0; level <= Shades; ++level)
        colours << beamShade(level);
    return colours;
}

// A beam runs along the Tab and Caps Lock rows to the right and back,
// lighting the keys it passes, which fade behind it.
void paintT325Laser(QPainter &p, const QSize &size, int frame)
{
    p.fillRect(QRect(QPoint(0, 0), size), QColor(Night));
    const qreal half = LaserFrames / 2.0;
    const qreal t = frame < half ? frame / half : (LaserFrames - frame) / half;
    const qreal head = -30 + t * (size.width() + 60);
    for (const QRectF &key : t325OverlayKeys()) {
        const qreal y = key.center().y();
        if (y < 120 || y > 220)
            continue;
        const qreal level = 1.0 - std::abs(key.center().x() - head) / 240;
        if (level > 0)
            p.fillRect(key.toAlignedRect(), QColor(beamShade(qMax(1, int(std::lround(level * Shades))))));
    }
}

} // namespace

QVector<QRectF> t325RgbDots()
{
    // Above the keypad, between the macro keys' row and the picture's top.
    return {QRectF(905, 8, 5, 5), QRectF(952, 8, 5, 5), QRectF(999, 8, 5, 5)};
}

QVector<Picture> tKeyboardPictures()
{
    return {
        {QStringLiteral("images/T71A.png"), {1100, 422}, paintT71A},
        {QStringLiteral("images/T325A_emoji.png"), {1080, 354}, paintEmojiPicture},
        {QStringLiteral("images/T325A_emoji_pro.png"), {1080, 353}, paintEmojiProPicture},
        {QStringLiteral("images/T325ARGB.png"), {1080, 353}, paintRgbPicture},
    };
}

QVector<Picture> tAnimations()
{
    return {
        {QStringLiteral("images/t325argb/laser.gif"), T325LaserSize, paintT325Laser, LaserFrames, 90, laserPalette},
    };
}

} // namespace PictureGen
