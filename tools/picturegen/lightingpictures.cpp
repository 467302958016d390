/*
 * Draws the pictures of the backlight and coding pages with QPainter. lightingPictures() pairs
 * each output file with a fixed size and a paint function. Each paint function draws into the full
 * size it is handed and ignores the third argument. The slot-letter strip places its caps through
 * slotCapRects(), the same table the header gives the pages for the slot buttons lying over them,
 * so caps and buttons stay aligned. The icon painters scale their shapes from the given size, and
 * the two scales fill it edge to edge.
 */
#include "lightingpictures.h"

#include "drawing.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace PictureGen {

namespace {

const QColor kCapTop(0x3A, 0x41, 0x4D);
const QColor kCapBottom(0x1E, 0x23, 0x2B);
const QColor kCapEdge(0x0E, 0x11, 0x16);
const QColor kLegend(0xF2, 0xF5, 0xF8);
const QColor kIcon(0x2B, 0x4C, 0x7E);
const QColor kIconAccent(0x14, 0xC9, 0xA0);

// Left edges of the eight slot caps, one per letter of paintSlotLetters. Steps alternate between
// 52 and 53 pixels: 10→62 is 52 and 62→115 is 53. The last cap ends at 377 + 34 = 411, inside the
// 421-pixel-wide picture.
constexpr int SlotCapX[] = {10, 62, 115, 167, 220, 272, 325, 377};
constexpr int SlotCapY = 5;
// With SlotCapY = 5, a 39-pixel cap ends at y 44, leaving room in the picture's 55-pixel height.
const QSize SlotCap(34, 39);

QPainterPath rounded(const QRectF &r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// Eight dark keycaps carrying the slot letters S D F G H J K L.
void paintSlotLetters(QPainter &p, const QSize &, int)
{
    const QString letters = QStringLiteral("SDFGHJKL");
    const QVector<QRect> caps = slotCapRects();
    for (int i = 0; i < caps.size(); ++i) {
        // The half-pixel inset puts the 1-pixel edge stroke on pixel centres inside the cap
        // rectangle, so the stroke is not split across two pixel rows.
        const QRectF cap = QRectF(caps.at(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient body(cap.topLeft(), cap.bottomLeft());
        body.setColorAt(0, kCapTop);
        body.setColorAt(1, kCapBottom);
        p.setPen(QPen(kCapEdge, 1));
        p.setBrush(body);
        p.drawPath(rounded(cap, 5));
        // The cap's dished top face.
        const QRectF face = cap.adjusted(3, 2, -3, -6);
        // Translucent white from alpha 40 down to 8 lightens the face over the body gradient, so
        // the top reads brighter than the lower part of the cap.
        QLinearGradient top(face.topLeft(), face.bottomLeft());
        top.setColorAt(0, QColor(255, 255, 255, 40));
        top.setColorAt(1, QColor(255, 255, 255, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(top);
        p.drawPath(rounded(face, 4));

        // letters.at(i) relies on the string and slotCapRects() both having eight entries in the
        // same left-to-right order.
        QPainterPath letter = textOutline(QString(letters.at(i)), 17, true);
        // Moving the outline's bounding-box centre onto the face centre centres each glyph
        // whatever its shape.
        letter.translate(face.center() - letter.boundingRect().center());
        p.setBrush(kLegend);
        p.drawPath(letter);
    }
}

// A four-pointed sparkle with a small one beside it.
void paintEffects(QPainter &p, const QSize &size, int)
{
    // Eight points at 45° steps, alternating the full radius with 0.3 of it. With y pointing down,
    // i = 0 at −90° is the tip straight above the centre and i = 1 is the inner corner at −45°.
    const auto sparkle = [&p](const QPointF &c, qreal r, const QColor &colour) {
        QPainterPath star;
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(45.0 * i - 90);
            const qreal radius = (i % 2 == 0) ? r : r * 0.3;
            const QPointF pt(c.x() + radius * qCos(a), c.y() + radius * qSin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(star);
    };
    // For the 31 x 30 icon, the large sparkle sits at (13.02, 16.5) with radius 11.4. The small
    // one sits at (24.18, 7.2) with radius 5.4, up and to the right.
    sparkle(QPointF(size.width() * 0.42, size.height() * 0.55), size.height() * 0.38, kIcon);
    sparkle(QPointF(size.width() * 0.78, size.height() * 0.24), size.height() * 0.18, kIconAccent);
}

// A sun: a disc and eight rays.
void paintBrightness(QPainter &p, const QSize &size, int)
{
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal r = qMin(size.width(), size.height()) / 2.0;
    // For a 22 x 22 icon, r = 11. Rays run from 6.82 to 9.68, and the 1.76-wide round caps add
    // 0.88 at each end, so they stay inside the icon. The disc radius is 4.62.
    p.setPen(QPen(kIcon, r * 0.16, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(45.0 * i);
        p.drawLine(QPointF(c.x() + r * 0.62 * qCos(a), c.y() + r * 0.62 * qSin(a)),
                   QPointF(c.x() + r * 0.88 * qCos(a), c.y() + r * 0.88 * qSin(a)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kIconAccent);
    p.drawEllipse(c, r * 0.42, r * 0.42);
}

// A gauge: an arc with a needle leaning towards fast.
void paintSpeed(QPainter &p, const QSize &size, int)
{
    // The 1.5 subtracted keeps the thick arc inside the icon. With r = 9.5 for 22 x 22, the centre
    // is lowered by 0.3r = 2.85 to y 13.85, so the open part of the gauge sits low.
    const qreal r = qMin(size.width(), size.height()) / 2.0 - 1.5;
    const QPointF c(size.width() / 2.0, size.height() / 2.0 + r * 0.3);
    const QRectF arc(c.x() - r, c.y() - r, 2 * r, 2 * r);
    p.setPen(QPen(kIcon, r * 0.22, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree. The arc starts at −20° and sweeps 220°
    // counter-clockwise to 200°, leaving the bottom open.
    p.drawArc(arc, -20 * 16, 220 * 16);
    // With y pointing down, −45° gives negative sine, so the needle points up and to the right.
    const qreal a = qDegreesToRadians(-45.0);
    p.setPen(QPen(kIconAccent, r * 0.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, QPointF(c.x() + r * 0.75 * qCos(a), c.y() + r * 0.75 * qSin(a)));
    p.setPen(Qt::NoPen);
    p.setBrush(kIcon);
    p.drawEllipse(c, r * 0.16, r * 0.16);
}

// A ring of colours round a white centre.
void paintColours(QPainter &p, const QSize &size, int)
{
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal r = qMin(size.width(), size.height()) / 2.0 - 1;
    // The gradient starts at 90°, putting red at the top. Red is both the first and last of the
    // seven stops at i/6, so the wheel closes without a seam.
    QConicalGradient wheel(c, 90);
    const QColor stops[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::red};
    for (int i = 0; i < 7; ++i)
        wheel.setColorAt(i / 6.0, stops[i]);
    p.setPen(Qt::NoPen);
    p.setBrush(wheel);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::white);
    p.drawEllipse(c, r * 0.38, r * 0.38);
}

// A bar from dark to light, drawn at its label's size (it is not scaled).
void paintBrightnessBar(QPainter &p, const QSize &size, int)
{
    // The half-pixel inset keeps the edge antialiasing inside the label. A radius of half the
    // height rounds both ends fully: at 240 x 6 the bar is 239 x 5 with radius 2.5.
    const QRectF bar(0.5, 0.5, size.width() - 1, size.height() - 1);
    QLinearGradient g(bar.topLeft(), bar.topRight());
    g.setColorAt(0, QColor(0x20, 0x24, 0x2C));
    g.setColorAt(1, QColor(0xFF, 0xF4, 0xB0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(rounded(bar, bar.height() / 2));
}

// A tapering wedge from slow to fast behind the speed radios.
void paintSpeedBar(QPainter &p, const QSize &size, int)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath wedge;
    // The left end is thin (y 0.62h to 0.78h). The right end is wide (0.2h to 0.8h) and closed by
    // a curve bulging out to w − 0.5. For 91 x 13 that gives y 8.06–10.14 on the left and 2.6–10.4
    // on the right.
    wedge.moveTo(3, h * 0.62);
    wedge.lineTo(w - 3, h * 0.2);
    wedge.quadTo(w - 0.5, h * 0.5, w - 3, h * 0.8);
    wedge.lineTo(3, h * 0.78);
    wedge.closeSubpath();
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, QColor(0x9F, 0xD8, 0xF5));
    g.setColorAt(1, QColor(0x1D, 0x6F, 0xE0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(wedge);
}

} // namespace

QVector<QRect> slotCapRects()
{
    // Caps come in SlotCapX order, left to right, so index i is the cap of the i-th slot letter.
    QVector<QRect> caps;
    for (int x : SlotCapX)
        caps.append(QRect(QPoint(x, SlotCapY), SlotCap));
    return caps;
}

QVector<Picture> lightingPictures()
{
    // Paths are relative, without the ":/" resource prefix. The sizes are the output pixel sizes,
    // and each paint function fills exactly that area.
    return {
        {QStringLiteral("images/icons/backlit_s-l.png"), QSize(421, 55), paintSlotLetters},
        {QStringLiteral("images/icons/Effects_b.png"), QSize(31, 30), paintEffects},
        {QStringLiteral("images/icons/brightness_b.png"), QSize(22, 22), paintBrightness},
        {QStringLiteral("images/icons/Speed_b.png"), QSize(22, 22), paintSpeed},
        {QStringLiteral("images/icons/Colors.png"), QSize(22, 22), paintColours},
        {QStringLiteral("images/icons/SpeedBar.png"), QSize(91, 13), paintSpeedBar},
        {QStringLiteral("images/icons/BrightnessBar.png"), QSize(240, 6), paintBrightnessBar},
    };
}

} // namespace PictureGen
