/*
 * Paints the T-series keyboard pictures and the T325A laser animation for the picture list. Each
 * of the four still pictures passes one of the views' geometry forms, with its caps, to
 * paintBacklitKeyboard with clear key windows, and ignores the frame number. The laser derives its
 * key rectangles once from the T325RGBForm table, shifted into the overlay's coordinates. Each of
 * its frames is painted only in colours that laserPalette() also lists, so the GIF's palette
 * covers every colour the frames use.
 */
#include "tpictures.h"

#include "backlitkeyboard.h"

#include "views/geometry/t325geometry.h"
#include "views/geometry/t71ageometry.h"

#include <QColor>
#include <QPainter>

#include <cmath>

namespace PictureGen {

namespace {

using ViewGeometry::FormGeometry;
using ViewGeometry::KeyRow;

// Copies the geometry table's rectangle fields one to one into a QRectF.
QRectF toRectF(const ViewGeometry::Rect &r)
{
    return QRectF(r.x, r.y, r.width, r.height);
}

// ---------------------------------------------------------------------------
// The keyboard pictures, in the one look of the interactive keyboards.

void paintT71A(QPainter &p, const QSize &size, int)
{
    paintBacklitKeyboard(p, size, ViewGeometry::T71AForm, capsOf(ViewGeometry::T71AForm), KeyWindows::Clear);
}

// The labels show the emoji pictures at 1080 x 353, stretched.
void paintEmojiPicture(QPainter &p, const QSize &size, int)
{
    paintBacklitKeyboard(p, size, ViewGeometry::T325EmojiForm, capsOf(ViewGeometry::T325EmojiForm), KeyWindows::Clear);
}

void paintEmojiProPicture(QPainter &p, const QSize &size, int)
{
    paintBacklitKeyboard(p, size, ViewGeometry::T325EmojiAForm, capsOf(ViewGeometry::T325EmojiAForm), KeyWindows::Clear);
}

void paintRgbPicture(QPainter &p, const QSize &size, int)
{
    paintBacklitKeyboard(p, size, ViewGeometry::T325RGBForm, capsOf(ViewGeometry::T325RGBForm), KeyWindows::Clear);
}

// ---------------------------------------------------------------------------
// The 108-key laser

// Where the previews play it: the overlay's rectangle in the view.
const QPointF T325Overlay(10, 13);
const QSize T325LaserSize(1080, 353);

// Built on the first call and kept for the program's life. Each key's rectangle is the union of
// its button and its LED frame, moved by -T325Overlay into the overlay's coordinates and shrunk by
// one pixel on every side, so a 40-pixel-wide union becomes 38 wide.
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

// Blends Night toward Beam in Shades integer steps per channel: level 0 gives Night and level 8
// gives Beam. For level 4 the red channel is 6 + (255 - 6) * 4 / 8 = 6 + 124 = 130, because the
// division truncates.
QRgb beamShade(int level)
{
    const auto channel = [level](int a, int b) { return a + (b - a) * level / Shades; };
    return qRgb(channel(qRed(Night), qRed(Beam)), channel(qGreen(Night), qGreen(Beam)),
                channel(qBlue(Night), qBlue(Beam)));
}

// Nine colours, levels 0 to Shades, which are exactly the colours paintT325Laser fills with; Night
// is level 0.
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
    // t rises from 0 to 1 over the first half of the frames and falls back. With 20 frames, frames
    // 5 and 15 both give 0.5 and frame 10 gives 1. The head then runs from -30 to width + 30,
    // which is 1110 at 1080 pixels, so the beam starts and turns just outside the picture.
    const qreal half = LaserFrames / 2.0;
    const qreal t = frame < half ? frame / half : (LaserFrames - frame) / half;
    const qreal head = -30 + t * (size.width() + 60);
    for (const QRectF &key : t325OverlayKeys()) {
        const qreal y = key.center().y();
        // Only keys whose centre lies between y 120 and y 220 are lit; all other keys stay Night.
        if (y < 120 || y > 220)
            continue;
        // Brightness falls linearly with horizontal distance from the head and reaches 0 at 240
        // pixels, so a key 120 pixels away gets 0.5, which is shade 4. qMax stops a barely lit key
        // from rounding down to level 0, which would be Night.
        const qreal level = 1.0 - std::abs(key.center().x() - head) / 240;
        if (level > 0)
            p.fillRect(key.toAlignedRect(), QColor(beamShade(qMax(1, int(std::lround(level * Shades))))));
    }
}

} // namespace

// Sizes are in pixels; each entry keeps the default single frame and has no palette.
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
    // Twenty frames at 90 ms each, so one sweep out and back takes 1.8 seconds.
    return {
        {QStringLiteral("images/t325argb/laser.gif"), T325LaserSize, paintT325Laser, LaserFrames, 90, laserPalette},
    };
}

} // namespace PictureGen
