#include "gnpictures.h"

#include "backlitkeyboard.h"

#include "views/geometry/gn374ugeometry.h"
#include "views/geometry/gn59ugeometry.h"
#include "views/geometry/gn59ygeometry.h"
#include "views/geometry/gn71ygeometry.h"

#include <QColor>
#include <QPainter>

#include <cmath>

namespace PictureGen {

namespace {

using ViewGeometry::FormGeometry;
using ViewGeometry::KeyRow;

QRectF toRectF(const ViewGeometry::Rect &r)
{
    return QRectF(r.x, r.y, r.width, r.height);
}

// A key's rectangle in the view once it is built: the key container lies
// at the view's origin, the frame container at the form's frame offset.
QRectF keyRectInView(const FormGeometry &form, const KeyRow &key, bool withFrame)
{
    const QRectF button = toRectF(key.buttonRect);
    if (!withFrame)
        return button;
    return button.united(toRectF(ViewGeometry::frameInKeyContainer(form, key)));
}

// ---------------------------------------------------------------------------
// The keyboard pictures, in the one look of the interactive keyboards.

void paintGn374u(QPainter &p, const QSize &size, int)
{
    paintBacklitKeyboard(p, size, ViewGeometry::GN374uForm, capsOf(ViewGeometry::GN374uForm), KeyWindows::Clear);
}

void paintGn59u(QPainter &p, const QSize &size, int)
{
    // The labels stretch the picture by one row (801 x 393 onto 801 x 394).
    paintBacklitKeyboard(p, size, ViewGeometry::GN59uForm, capsOf(ViewGeometry::GN59uForm), KeyWindows::Clear);
}

// M1 to M3 beside the GN59u's picture: caps round their frames in the same
// look, clear windows over the frames (shown over them) and, beneath the
// frames, the same drawing with its windows filled.
void paintGn59uSide(QPainter &p, const QSize &size, int)
{
    paintBacklitKeyboard(p, size, ViewGeometry::GN59uSideForm, capsOf(ViewGeometry::GN59uSideForm), KeyWindows::Clear);
}

void paintGn59uSideBack(QPainter &p, const QSize &size, int)
{
    paintBacklitKeyboard(p, size, ViewGeometry::GN59uSideForm, capsOf(ViewGeometry::GN59uSideForm), KeyWindows::Lit);
}

// The GN59Y's front and backdrop are one drawing: the same caps and
// legends at the same places, the backdrop's windows filled.
void paintGn59yFront(QPainter &p, const QSize &size, int)
{
    paintBacklitKeyboard(p, size, ViewGeometry::GN59YForm, capsOf(ViewGeometry::GN59YForm), KeyWindows::Clear);
}

void paintGn59yBack(QPainter &p, const QSize &size, int)
{
    paintBacklitKeyboard(p, size, ViewGeometry::GN59YForm, capsOf(ViewGeometry::GN59YForm), KeyWindows::Lit);
}

void paintGn71y(QPainter &p, const QSize &size, int)
{
    paintBacklitKeyboard(p, size, ViewGeometry::GN71YForm, capsOf(ViewGeometry::GN71YForm), KeyWindows::Clear);
}

// ---------------------------------------------------------------------------
// Model animations

const QRgb Night = qRgb(6, 8, 14);

QRgb mix(QRgb from, QRgb to, qreal t)
{
    const auto channel = [t](int a, int b) { return qBound(0, int(std::lround(a + (b - a) * t)), 255); };
    return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)), channel(qBlue(from), qBlue(to)));
}

// Deterministic scrambling, the same on every machine.
quint64 scramble(quint64 x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// In [0, 1).
qreal unit(quint64 x)
{
    return qreal(scramble(x) >> 11) / qreal(1ull << 53);
}

struct AnimationModel
{
    const FormGeometry *form;
    QPointF origin; // where the previews play the model's animations, in the view
    QSize size;
    qreal reach;    // how far a lit key's light reaches beyond the key
};

// GN374u: its pictures play at the keyboard picture's own rectangle; a lit
// key's light fills its window and reaches a little beyond its cap.
const AnimationModel Gn374uModel{&ViewGeometry::GN374uForm, {90, 0}, {888, 390}, 7};
// GN59Y: at the rectangle of its all-keys effects 6, 13 and 14, seen
// through the clear key faces of its front picture.
const AnimationModel Gn59yModel{&ViewGeometry::GN59YForm, {80, 18}, {850, 360}, -1};

QVector<QRectF> litRects(const AnimationModel &model)
{
    QVector<QRectF> keys = animationKeyRects(*model.form, model.origin);
    for (QRectF &key : keys)
        key.adjust(-model.reach - 1, -model.reach - 1, model.reach + 1, model.reach + 1);
    return keys;
}

const QVector<QRectF> &keysOf(const AnimationModel &model)
{
    static const QVector<QRectF> gn374u = litRects(Gn374uModel);
    static const QVector<QRectF> gn59y = litRects(Gn59yModel);
    return model.form == Gn374uModel.form ? gn374u : gn59y;
}

// Paints a key in an exact palette colour (no blending at the edges).
void fillKey(QPainter &p, const QRectF &key, QRgb colour)
{
    p.fillRect(key.toAlignedRect(), QColor(colour));
}

// Makes a key transparent: the colour layer beneath shows through it.
void clearKey(QPainter &p, const QRectF &key)
{
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(key.toAlignedRect(), Qt::black);
    p.restore();
}

void fillNight(QPainter &p, const QSize &size)
{
    p.fillRect(QRect(QPoint(0, 0), size), QColor(Night));
}

constexpr int HueCount = 6;
constexpr int Shades = 6;

QRgb hue(int i)
{
    return QColor::fromHsv((i % HueCount) * 360 / HueCount, 255, 255).rgb();
}

// Night, then each hue in Shades steps from dim to full.
QVector<QRgb> huePalette()
{
    QVector<QRgb> colours{Night};
    for (int h = 0; h < HueCount; ++h) {
        for (int s = 1; s <= Shades; ++s)
            colours << mix(Night, hue(h), qreal(s) / Shades);
    }
    return colours;
}

QRgb shadeOf(int h, qreal level)
{
    const int s = qBound(0, int(std::lround(level * Shades)), Shades);
    return s == 0 ? Night : mix(Night, hue(h), qreal(s) / Shades);
}

QVector<QRgb> nightPalette()
{
    return {Night, qRgb(20, 24, 34)};
}

const QRgb Laser = qRgb(255, 30, 50);
const QRgb Ember = qRgb(255, 120, 20);
const QRgb Flame = qRgb(255, 220, 60);

QVector<QRgb> laserPalette()
{
    QVector<QRgb> colours{Night};
    for (int s = 1; s <= Shades; ++s)
        colours << mix(Night, Laser, qreal(s) / Shades);
    return colours;
}

QVector<QRgb> explosionPalette()
{
    QVector<QRgb> colours{Night};
    for (int s = 1; s <= Shades; ++s) {
        colours << mix(Night, Ember, qreal(s) / Shades);
        colours << mix(Night, Flame, qreal(s) / Shades);
    }
    return colours;
}

// Effect 6, rain drops: keys light up in a colour of their own and fade,
// each at its own moment of the loop.
template<const AnimationModel &M>
void paintDrops(QPainter &p, const QSize &size, int frame, int frames)
{
    fillNight(p, size);
    const QVector<QRectF> &keys = keysOf(M);
    for (int i = 0; i < keys.size(); ++i) {
        const int start = int(unit(quint64(i) * 7 + 1) * frames);
        const int age = (frame - start + frames) % frames;
        constexpr int Life = 8;
        if (age < Life)
            fillKey(p, keys.at(i), shadeOf(int(unit(quint64(i) * 13 + 5) * HueCount), 1.0 - qreal(age) / Life));
    }
}

// Effect 10, dithering: every key lit, switching between hues in a scattered
// pattern.
template<const AnimationModel &M>
void paintDither(QPainter &p, const QSize &size, int frame, int frames)
{
    fillNight(p, size);
    const QVector<QRectF> &keys = keysOf(M);
    for (int i = 0; i < keys.size(); ++i) {
        const int step = (frame + int(unit(quint64(i) * 3 + 11) * frames)) / 3;
        fillKey(p, keys.at(i), shadeOf(int(unit(quint64(i) * 31 + quint64(step)) * HueCount), 1.0));
    }
}

// Effect 13, raining: drops fall down the key columns; the keys they pass
// are transparent, so the preview's colour layer colours them.
template<const AnimationModel &M>
void paintRaining(QPainter &p, const QSize &size, int frame, int frames)
{
    fillNight(p, size);
    const qreal span = size.height() + 80;
    for (const QRectF &key : keysOf(M)) {
        const int column = int(key.center().x() / 48);
        const qreal drop = std::fmod(span * (qreal(frame) / frames + unit(quint64(column) + 101)), span) - 40;
        if (std::abs(key.center().y() - drop) < 34)
            clearKey(p, key);
    }
}

// Effect 14, diagonal: bands running across the keyboard from the upper
// left; the keys in a band are transparent.
template<const AnimationModel &M>
void paintDiagonal(QPainter &p, const QSize &size, int frame, int frames)
{
    fillNight(p, size);
    constexpr qreal Period = 220;
    constexpr qreal Band = 80;
    for (const QRectF &key : keysOf(M)) {
        const qreal along = key.center().x() + key.center().y() - Period * frame / frames;
        if (std::fmod(along + 10 * Period, Period) < Band)
            clearKey(p, key);
    }
}

// The key rows' middles, top to bottom, for the beam of the laser.
qreal beamRow(const QVector<QRectF> &keys)
{
    qreal top = keys.first().center().y();
    qreal bottom = top;
    for (const QRectF &key : keys) {
        top = qMin(top, key.center().y());
        bottom = qMax(bottom, key.center().y());
    }
    return (top + bottom) / 2;
}

// Laser: a beam runs along the middle row of keys and back, a fading trail
// behind it. `Clear` makes the lit keys transparent instead of red.
template<const AnimationModel &M, bool Clear>
void paintLaser(QPainter &p, const QSize &size, int frame, int frames)
{
    fillNight(p, size);
    const QVector<QRectF> &keys = keysOf(M);
    const qreal row = beamRow(keys);
    const qreal half = frames / 2.0;
    const qreal t = frame < half ? frame / half : (frames - frame) / half;
    const qreal head = -40 + t * (size.width() + 80);
    for (const QRectF &key : keys) {
        if (std::abs(key.center().y() - row) > 60)
            continue;
        const qreal distance = std::abs(key.center().x() - head);
        const qreal level = 1.0 - distance / 220;
        if (level <= 0)
            continue;
        if (Clear)
            clearKey(p, key);
        else
            fillKey(p, key, mix(Night, Laser, qMax(1, int(std::lround(level * Shades))) / qreal(Shades)));
    }
}

// Explosion: a ring of lit keys grows from the middle of the keyboard.
template<const AnimationModel &M, bool Clear>
void paintExplosion(QPainter &p, const QSize &size, int frame, int frames)
{
    fillNight(p, size);
    const QVector<QRectF> &keys = keysOf(M);
    QRectF field;
    for (const QRectF &key : keys)
        field = field.united(key);
    const QPointF centre = field.center();
    const qreal radius = 20 + (field.width() / 2) * frame / frames;
    for (const QRectF &key : keys) {
        const QPointF d = key.center() - centre;
        const qreal off = std::abs(std::hypot(d.x(), d.y()) - radius);
        if (off > 70)
            continue;
        if (Clear) {
            clearKey(p, key);
            continue;
        }
        const qreal level = 1.0 - off / 70;
        const QRgb colour = off < 25 ? Flame : Ember;
        fillKey(p, key, mix(Night, colour, qMax(1, int(std::lround(level * Shades))) / qreal(Shades)));
    }
}

template<const AnimationModel &M, int Frames, void (*Paint)(QPainter &, const QSize &, int, int)>
void paintLoopFrame(QPainter &p, const QSize &size, int frame)
{
    Paint(p, size, frame, Frames);
}

template<const AnimationModel &M, int Frames, void (*Paint)(QPainter &, const QSize &, int, int)>
Picture loop(const QString &path, int delayMs, QVector<QRgb> (*palette)())
{
    return Picture{path, M.size, paintLoopFrame<M, Frames, Paint>, Frames, delayMs, palette};
}

} // namespace

QVector<QRectF> animationKeyRects(const FormGeometry &form, const QPointF &origin)
{
    QVector<QRectF> keys;
    for (std::size_t i = 0; i < form.keyCount; ++i)
        keys << keyRectInView(form, form.keys[i], true).translated(-origin).adjusted(1, 1, -1, -1);
    return keys;
}

QVector<Picture> gnKeyboardPictures()
{
    return {
        {QStringLiteral("images/GN374u.png"), {888, 390}, paintGn374u},
        {QStringLiteral("images/GN59u.png"), {801, 393}, paintGn59u},
        {QStringLiteral("images/GN59u-side.png"),
         {ViewGeometry::GN59uSideForm.pictureRect.width, ViewGeometry::GN59uSideForm.pictureRect.height},
         paintGn59uSide},
        {QStringLiteral("images/GN59u-side-back.png"),
         {ViewGeometry::GN59uSideForm.pictureRect.width, ViewGeometry::GN59uSideForm.pictureRect.height},
         paintGn59uSideBack},
        {QStringLiteral("images/GN59Y.png"), {876, 397}, paintGn59yFront},
        {QStringLiteral("images/GN59YBack.png"), {876, 397}, paintGn59yBack},
        {QStringLiteral("images/GN71Y.png"), {1100, 422}, paintGn71y},
    };
}

QVector<Picture> gnAnimations()
{
    const QString gn374u = QStringLiteral("images/gn374u/");
    const QString gn59y = QStringLiteral("images/gn59y/");
    return {
        loop<Gn374uModel, 24, paintDrops<Gn374uModel>>(gn374u + "Effect_6.gif", 90, huePalette),
        loop<Gn374uModel, 18, paintDither<Gn374uModel>>(gn374u + "Effect_10.gif", 90, huePalette),
        loop<Gn374uModel, 24, paintRaining<Gn374uModel>>(gn374u + "Effect_13.gif", 80, nightPalette),
        loop<Gn374uModel, 24, paintDiagonal<Gn374uModel>>(gn374u + "Effect_14.gif", 90, nightPalette),
        loop<Gn374uModel, 20, paintLaser<Gn374uModel, true>>(gn374u + "laser.gif", 90, nightPalette),
        loop<Gn374uModel, 20, paintExplosion<Gn374uModel, true>>(gn374u + "explosion.gif", 90, nightPalette),
        loop<Gn59yModel, 24, paintDrops<Gn59yModel>>(gn59y + "Effect_6.gif", 90, huePalette),
        loop<Gn59yModel, 18, paintDither<Gn59yModel>>(gn59y + "Effect_10.gif", 90, huePalette),
        loop<Gn59yModel, 24, paintRaining<Gn59yModel>>(gn59y + "Effect_13.gif", 80, nightPalette),
        loop<Gn59yModel, 24, paintDiagonal<Gn59yModel>>(gn59y + "Effect_14.gif", 90, nightPalette),
        loop<Gn59yModel, 20, paintLaser<Gn59yModel, false>>(gn59y + "laser.gif", 90, laserPalette),
        loop<Gn59yModel, 20, paintExplosion<Gn59yModel, false>>(gn59y + "explosion.gif", 90, explosionPalette),
    };
}

} // namespace PictureGen
