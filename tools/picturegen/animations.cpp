#include "animations.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

namespace PictureGen {

namespace {

// ---------------------------------------------------------------------------
// Colours and palettes

// The unlit keyboard under the dark effects.
const QRgb kNight = qRgb(6, 8, 14);

QRgb mix(QRgb from, QRgb to, qreal t)
{
    const auto channel = [t](int a, int b) { return qBound(0, int(std::lround(a + (b - a) * t)), 255); };
    return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)), channel(qBlue(from), qBlue(to)));
}

// `steps` colours from `from` to `to`, both included.
QVector<QRgb> ramp(QRgb from, QRgb to, int steps)
{
    QVector<QRgb> colours;
    for (int i = 0; i < steps; ++i)
        colours << mix(from, to, qreal(i) / (steps - 1));
    return colours;
}

// Drops repeated colours, keeping the first of each.
QVector<QRgb> distinct(const QVector<QRgb> &colours)
{
    QVector<QRgb> out;
    for (QRgb c : colours) {
        if (!out.contains(c))
            out << c;
    }
    return out;
}

// Fully saturated, fully bright hue; `turn` in [0, 1).
QRgb hue(qreal turn)
{
    turn -= std::floor(turn);
    return QColor::fromHsv(int(turn * 360) % 360, 255, 255).rgb();
}

// ---------------------------------------------------------------------------
// Deterministic pseudo-random numbers (the same on every machine).

quint64 scramble(quint64 x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

quint64 scramble(quint64 a, quint64 b, quint64 c = 0)
{
    return scramble(scramble(scramble(a) ^ b) ^ c);
}

// In [0, 1).
qreal unit(quint64 x)
{
    return qreal(x >> 11) / qreal(1ull << 53);
}

// Paints a pattern that changes only across the width: one colour per
// column, given by `colourAt(x)`.
template <typename ColourAt>
void paintColumns(QPainter &p, const QSize &size, ColourAt colourAt)
{
    QImage row(size.width(), 1, QImage::Format_ARGB32);
    QRgb *pixels = reinterpret_cast<QRgb *>(row.scanLine(0));
    for (int x = 0; x < size.width(); ++x)
        pixels[x] = colourAt(x);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(QPoint(0, 0), size), row);
    p.restore();
}

// Cuts a transparent shape out of what is painted.
void cut(QPainter &p, const QPolygonF &shape)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(shape);
    p.restore();
}

// ---------------------------------------------------------------------------
// Effect 4, colour cycle: every key in one colour, the colour going round
// the hue circle once per loop.

constexpr int kCycleFrames = 24;

QVector<QRgb> cyclePalette()
{
    QVector<QRgb> colours;
    for (int i = 0; i < kCycleFrames; ++i)
        colours << hue(qreal(i) / kCycleFrames);
    return colours;
}

void paintCycle(QPainter &p, const QSize &size, int frame, int frames)
{
    p.fillRect(QRect(QPoint(0, 0), size), QColor(hue(qreal(frame) / frames)));
}

// ---------------------------------------------------------------------------
// Effect 5, rainbow: one full hue circle across the width, scrolling right
// by one width per loop.

constexpr int kRainbowHues = 48;

QVector<QRgb> rainbowPalette()
{
    QVector<QRgb> colours;
    for (int i = 0; i < kRainbowHues; ++i)
        colours << hue(qreal(i) / kRainbowHues);
    return colours;
}

void paintRainbow(QPainter &p, const QSize &size, int frame, int frames)
{
    const QVector<QRgb> colours = rainbowPalette();
    paintColumns(p, size, [&](int x) {
        const qreal turn = qreal(x) / size.width() - qreal(frame) / frames;
        const int i = int(std::floor(turn * kRainbowHues)) % kRainbowHues;
        return colours.at((i + kRainbowHues) % kRainbowHues);
    });
}

// ---------------------------------------------------------------------------
// Ramps from the unlit keyboard to a few colours: the palette of the effects
// that light spots on a dark field.

QVector<QRgb> nightRamps(const QVector<QRgb> &lights, int steps)
{
    QVector<QRgb> colours{kNight};
    for (QRgb light : lights)
        colours << ramp(kNight, light, steps).mid(1);
    return distinct(colours);
}

const QVector<QRgb> &dropColours()
{
    static const QVector<QRgb> colours{qRgb(255, 40, 60),  qRgb(255, 150, 20), qRgb(250, 230, 40),
                                       qRgb(60, 230, 90),  qRgb(20, 220, 230), qRgb(40, 110, 255),
                                       qRgb(160, 70, 255), qRgb(255, 70, 200)};
    return colours;
}

// ---------------------------------------------------------------------------
// Effect 6, rain drops: spots light up in random colours at random places
// and fade while a ring runs out from each.

constexpr int kDropCount = 36;
constexpr int kDropLife = 10; // frames

QVector<QRgb> dropPalette()
{
    return nightRamps(dropColours(), 31);
}

void paintDrops(QPainter &p, const QSize &size, int frame, int frames)
{
    p.fillRect(QRect(QPoint(0, 0), size), QColor(kNight));
    for (int d = 0; d < kDropCount; ++d) {
        const quint64 seed = scramble(6, quint64(d));
        const QPointF centre(unit(scramble(seed, 1)) * size.width(), unit(scramble(seed, 2)) * size.height());
        const int start = int(scramble(seed, 3) % quint64(frames));
        const QRgb colour = dropColours().at(int(scramble(seed, 4) % quint64(dropColours().size())));
        const int age = (frame - start + frames) % frames;
        if (age >= kDropLife)
            continue;
        const qreal fade = 1.0 - qreal(age) / kDropLife;

        p.setPen(QPen(QColor(mix(kNight, colour, 0.7 * fade)), 3));
        p.setBrush(Qt::NoBrush);
        const qreal ring = 18 + 7.0 * age;
        p.drawEllipse(centre, ring, ring);

        p.setPen(Qt::NoPen);
        p.setBrush(QColor(mix(kNight, colour, fade)));
        const qreal core = 18 + 1.5 * age;
        p.drawEllipse(centre, core, core);
    }
}

// ---------------------------------------------------------------------------
// Effect 10, dithering: a grid of key-sized cells flickering in random
// colours, a new random pattern every second frame.

constexpr int kCellPitch = 54;
constexpr int kDitherLevels = 8;

const QVector<QRgb> &ditherColours()
{
    static const QVector<QRgb> colours{qRgb(255, 40, 60),  qRgb(250, 200, 30), qRgb(60, 230, 90),
                                       qRgb(20, 210, 240), qRgb(60, 90, 255),  qRgb(220, 60, 255)};
    return colours;
}

QVector<QRgb> ditherPalette()
{
    return nightRamps(ditherColours(), kDitherLevels);
}

void paintDither(QPainter &p, const QSize &size, int frame, int)
{
    p.fillRect(QRect(QPoint(0, 0), size), QColor(kNight));
    p.setPen(Qt::NoPen);
    const int state = frame / 2;
    const bool dim = frame % 2 == 1;
    for (int row = 0; row * kCellPitch < size.height(); ++row) {
        for (int col = 0; col * kCellPitch < size.width(); ++col) {
            const quint64 seed = scramble(10, quint64(row * 100 + col), quint64(state));
            if (seed % 3 != 0)
                continue;
            const QRgb light = ditherColours().at(int((seed >> 8) % quint64(ditherColours().size())));
            const qreal level = dim ? 4.0 / (kDitherLevels - 1) : 1.0;
            p.setBrush(QColor(mix(kNight, light, level)));
            p.drawRoundedRect(QRectF(col * kCellPitch + 4, row * kCellPitch + 4, kCellPitch - 8, kCellPitch - 8), 6, 6);
        }
    }
}

// ---------------------------------------------------------------------------
// Effect 11, carousel: twelve coloured sectors turning round the centre.

constexpr int kSectors = 12;

QVector<QRgb> carouselPalette()
{
    QVector<QRgb> colours;
    for (int i = 0; i < kSectors; ++i) {
        colours << hue(qreal(i) / kSectors);
        // The blend along the border to the next sector.
        colours << mix(hue(qreal(i) / kSectors), hue(qreal(i + 1) / kSectors), 0.5);
    }
    return colours;
}

void paintCarousel(QPainter &p, const QSize &size, int frame, int frames)
{
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const qreal radius = std::hypot(size.width(), size.height());
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const qreal turn = 360.0 * frame / frames;
    const qreal span = 360.0 / kSectors;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kSectors; ++i) {
        p.setBrush(QColor(hue(qreal(i) / kSectors)));
        // Clockwise on screen: Qt's angles run counter-clockwise.
        p.drawPie(box, int(std::lround((i * span - turn) * 16)), int(std::lround(span * 16)) + 8);
    }
}

// ---------------------------------------------------------------------------
// Effect 12, swipe: a soft-edged wipe runs left to right and leaves the
// field in the next colour; three colours per loop.

constexpr int kSwipeColours = 3;
constexpr int kSwipeSteps = 40; // blend levels of the soft edge

const QRgb kSwipe[kSwipeColours] = {qRgb(255, 40, 70), qRgb(30, 220, 130), qRgb(40, 110, 255)};

QVector<QRgb> swipePalette()
{
    QVector<QRgb> colours;
    for (int i = 0; i < kSwipeColours; ++i)
        colours << ramp(kSwipe[i], kSwipe[(i + 1) % kSwipeColours], kSwipeSteps);
    return distinct(colours);
}

void paintSwipe(QPainter &p, const QSize &size, int frame, int frames)
{
    const int perColour = frames / kSwipeColours;
    const int from = (frame / perColour) % kSwipeColours;
    const QRgb oldColour = kSwipe[from];
    const QRgb newColour = kSwipe[(from + 1) % kSwipeColours];
    const qreal edge = 160;
    const qreal front = qreal(frame % perColour + 1) / perColour * (size.width() + edge);
    paintColumns(p, size, [&](int x) {
        // 1 behind the edge (new colour), 0 ahead of it.
        const qreal t = qBound(0.0, (front - x) / edge, 1.0);
        const int level = int(std::lround(t * (kSwipeSteps - 1)));
        return mix(oldColour, newColour, qreal(level) / (kSwipeSteps - 1));
    });
}

// ---------------------------------------------------------------------------
// Laser: a red beam sweeps across the keyboard with a glowing trail.

const QRgb kLaser = qRgb(255, 30, 50);
const QRgb kLaserCore = qRgb(255, 235, 235);
constexpr int kLaserSteps = 48;

QVector<QRgb> laserPalette()
{
    return distinct(ramp(kNight, kLaser, kLaserSteps) + ramp(kLaser, kLaserCore, 12));
}

void paintLaser(QPainter &p, const QSize &size, int frame, int frames)
{
    // The beam enters at the left edge and leaves the right one with its
    // trail still showing, so that every frame has light in it.
    const qreal margin = 240;
    const qreal beam = (frame + 0.5) / frames * (size.width() + margin);
    paintColumns(p, size, [&](int x) {
        const qreal d = beam - x; // > 0: behind the beam
        if (std::abs(d) <= 2)
            return kLaserCore;
        const qreal glow = std::abs(d) < 26 ? 1.0 - 0.6 * (std::abs(d) - 2) / 24 : 0.0;
        const qreal trail = d > 0 && d < margin ? 0.55 * (1 - d / margin) : 0.0;
        const int level = int(std::lround(qMax(glow, trail) * (kLaserSteps - 1)));
        return mix(kNight, kLaser, qreal(level) / (kLaserSteps - 1));
    });
}

// ---------------------------------------------------------------------------
// Explosion: a flash in the centre and a hot ring running out to the edges,
// cooling as it grows, with a fainter ring behind it.

const QRgb kEmber = qRgb(255, 100, 20);
const QRgb kFlame = qRgb(255, 215, 60);
const QRgb kFlash = qRgb(255, 250, 225);

QVector<QRgb> explosionPalette()
{
    return distinct(ramp(kNight, kEmber, 48) + ramp(kEmber, kFlame, 24) + ramp(kFlame, kFlash, 10));
}

// Hot colour at `heat` (0 cold .. 1 white).
QColor heatColour(qreal heat)
{
    heat = qBound(0.0, heat, 1.0);
    if (heat < 0.55)
        return QColor(mix(kNight, kEmber, heat / 0.55));
    if (heat < 0.85)
        return QColor(mix(kEmber, kFlame, (heat - 0.55) / 0.3));
    return QColor(mix(kFlame, kFlash, (heat - 0.85) / 0.15));
}

void drawRing(QPainter &p, const QPointF &centre, qreal radius, qreal width, qreal heat)
{
    const qreal outer = radius + width;
    QRadialGradient g(centre, outer);
    const auto at = [outer](qreal r) { return qBound(0.0, r / outer, 1.0); };
    g.setColorAt(0.0, Qt::transparent);
    g.setColorAt(at(radius - width), QColor(0, 0, 0, 0));
    g.setColorAt(at(radius - width / 3), heatColour(heat * 0.6));
    g.setColorAt(at(radius), heatColour(heat));
    g.setColorAt(at(radius + width / 2), heatColour(heat * 0.4));
    g.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, outer, outer);
}

void paintExplosion(QPainter &p, const QSize &size, int frame, int frames)
{
    p.fillRect(QRect(QPoint(0, 0), size), QColor(kNight));
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const qreal t = qreal(frame) / (frames - 1);
    const qreal reach = std::hypot(size.width() / 2.0, size.height() / 2.0);

    if (frame < 5) {
        const qreal heat = 1.0 - frame / 5.0;
        QRadialGradient flash(centre, 60 + 30 * frame);
        flash.setColorAt(0.0, heatColour(heat));
        flash.setColorAt(0.5, heatColour(heat * 0.7));
        flash.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(flash);
        p.drawEllipse(centre, 60.0 + 30 * frame, 60.0 + 30 * frame);
    }
    drawRing(p, centre, 0.6 * t * reach, 14 + 10 * t, 0.5 * (1 - t));
    drawRing(p, centre, 20 + t * reach, 26 + 20 * t, 1.0 - 0.8 * t);
}

// ---------------------------------------------------------------------------
// Effects 13 and 14: a dark field with transparent streaks, through which
// the colour layer beneath the picture shows; so the effect takes the colour
// the user chose.

QVector<QRgb> nightPalette()
{
    return {kNight};
}

// Effect 13, raining: streaks falling at two speeds.
constexpr int kStreaks = 42;

void paintRaining(QPainter &p, const QSize &size, int frame, int frames)
{
    p.fillRect(QRect(QPoint(0, 0), size), QColor(kNight));
    for (int s = 0; s < kStreaks; ++s) {
        const quint64 seed = scramble(13, quint64(s));
        // Columns on a 10 px grid, so that streaks never half overlap.
        const int x = int(scramble(seed, 1) % quint64(size.width() / 10)) * 10 + 1;
        const int length = 50 + int(scramble(seed, 2) % 61);
        const int speed = 1 + int(scramble(seed, 3) % 2); // falls per loop
        const qreal period = size.height() + length;
        const qreal start = unit(scramble(seed, 4)) * period;
        const qreal top = std::fmod(start + speed * period * frame / frames, period) - length;
        cut(p, QPolygonF(QRectF(x, top, 8, length)));
    }
}

// Effect 14, diagonal: stripes leaning right, moving right by one stripe
// pitch per loop.
constexpr int kStripePitch = 120;
constexpr int kStripeWidth = 34;

void paintDiagonal(QPainter &p, const QSize &size, int frame, int frames)
{
    p.fillRect(QRect(QPoint(0, 0), size), QColor(kNight));
    const qreal shift = qreal(kStripePitch) * frame / frames;
    const qreal h = size.height();
    for (qreal x0 = shift - h - kStripePitch; x0 < size.width() + kStripePitch; x0 += kStripePitch) {
        cut(p, QPolygonF({QPointF(x0, h), QPointF(x0 + kStripeWidth, h), QPointF(x0 + kStripeWidth + h, 0),
                          QPointF(x0 + h, 0)}));
    }
}

const QSize kField(1080, 397);

// One loop of `Frames` frames painted by `Paint`, as a picture entry.
template <int Frames, void (*Paint)(QPainter &, const QSize &, int, int)>
void paintLoopFrame(QPainter &p, const QSize &size, int frame)
{
    Paint(p, size, frame, Frames);
}

template <int Frames, void (*Paint)(QPainter &, const QSize &, int, int)>
Picture loop(const char *path, int delayMs, QVector<QRgb> (*palette)())
{
    return Picture{QString::fromLatin1(path), kField, paintLoopFrame<Frames, Paint>, Frames, delayMs, palette};
}

} // namespace

QVector<Picture> effectAnimations()
{
    return {
        loop<kCycleFrames, paintCycle>("images/Effect_4.gif", 90, cyclePalette),
        loop<24, paintRainbow>("images/Effect_5.gif", 90, rainbowPalette),
        loop<24, paintDrops>("images/Effect_6.gif", 90, dropPalette),
        loop<18, paintDither>("images/Effect_10.gif", 90, ditherPalette),
        loop<24, paintCarousel>("images/Effect_11.gif", 90, carouselPalette),
        loop<24, paintSwipe>("images/Effect_12.gif", 90, swipePalette),
        loop<24, paintRaining>("images/Effect_13.gif", 80, nightPalette),
        loop<24, paintDiagonal>("images/Effect_14.gif", 90, nightPalette),
        loop<20, paintLaser>("images/laser.gif", 90, laserPalette),
        loop<20, paintExplosion>("images/explosion.gif", 90, explosionPalette),
    };
}

} // namespace PictureGen
