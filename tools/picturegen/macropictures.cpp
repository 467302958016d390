/*
 * Draws the macro page's pictures: per-model letter strips, single caps for the M and other
 * buttons, whole button groups, mode and step icons, and help tiles. Caps are placed from
 * MacroPageGeometry's button tables, so each lies under the button the page puts over it. rowCaps
 * first evens out the tops within a row. kStrips and kCaps are expanded at compile time through
 * index sequences into one paint-function instantiation per entry. macroPagePictures() then
 * appends the hand-listed entries in a fixed order.
 */
#include "macropictures.h"

#include "macro/macropagegeometry.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QtMath>

#include <cmath>
#include <utility>

namespace PictureGen {

namespace {

namespace G = MacroPageGeometry;

const QColor kPlateTop(0x2A, 0x33, 0x44);
const QColor kPlateBottom(0x14, 0x1A, 0x25);
const QColor kTeal(0x14, 0xC9, 0xA0);
const QColor kBlue(0x1D, 0x6F, 0xE0);
const QColor kNavy(0x0F, 0x2A, 0x4A);
const QColor kRed(0xE5, 0x48, 0x4D);

// ---------------------------------------------------------------------------
// Text and shapes

QPainterPath legendPath(const QString &text, qreal pixelSize)
{
    // The font is loaded once from a fixed file at 100 pixels and shared by every call. Each call
    // works on its own copy resized to the requested pixel size, so the shared font never changes.
    static const QRawFont font(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"), 100,
                               QFont::PreferNoHinting);
    QRawFont raw = font;
    raw.setPixelSize(pixelSize);
    QPainterPath path;
    const QVector<quint32> glyphs = raw.glyphIndexesForString(text);
    const QVector<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    // The pen starts at the origin and moves on by each glyph's kerned advance, so glyphs follow
    // one another along one line. Callers centre the result by its bounding box rather than
    // relying on where it starts.
    QPointF pen;
    for (int i = 0; i < glyphs.size(); ++i) {
        path.addPath(raw.pathForGlyph(glyphs.at(i)).translated(pen));
        pen += advances.at(i);
    }
    return path;
}

QPainterPath rounded(const QRectF &r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// An arrow pointing along `angle` degrees (0 = right, 90 = up), centred.
QPainterPath arrow(const QPointF &centre, qreal size, qreal angle)
{
    // The shape is built pointing right, with its tip at (s, 0). The shaft runs from −s to 0 with
    // half-width 0.3s, and the head has half-width 0.8s.
    QPainterPath path;
    const qreal s = size / 2;
    path.moveTo(s, 0);
    path.lineTo(0, -s * 0.8);
    path.lineTo(0, -s * 0.3);
    path.lineTo(-s, -s * 0.3);
    path.lineTo(-s, s * 0.3);
    path.lineTo(0, s * 0.3);
    path.lineTo(0, s * 0.8);
    path.closeSubpath();
    QTransform t;
    t.translate(centre.x(), centre.y());
    // Screen y points down, so rotating by −angle turns the shape counter-clockwise. Angle 90
    // moves the tip to (0, −s), straight up.
    t.rotate(-angle);
    return t.map(path);
}

// The legend of a cap: text, or a drawn arrow for the arrow keys.
void drawLegend(QPainter &p, const QRectF &face, const QString &legend, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal side = qMin(face.width(), face.height());
    // Only a legend that is exactly one of these four characters becomes a drawn arrow, 0.55 of
    // the face's shorter side. Any other text, including an arrow inside a longer legend, goes
    // through the font.
    static const QHash<QString, qreal> arrows{
        {QStringLiteral("→"), 0}, {QStringLiteral("↑"), 90}, {QStringLiteral("←"), 180}, {QStringLiteral("↓"), 270}};
    if (arrows.contains(legend)) {
        p.drawPath(arrow(face.center(), side * 0.55, arrows.value(legend)));
        return;
    }
    // The start size depends on length: 1 character takes 0.5 of the face's shorter side, 2–3 take
    // 0.34, and longer ones take 0.27. For a 44-pixel picture cap, the key is 42 x 42 and the face
    // 33.6 x 31.08, so "M1" starts at 31.08 × 0.34 ≈ 10.6 pixels.
    qreal pixel = side * (legend.size() <= 1 ? 0.5 : legend.size() <= 3 ? 0.34 : 0.27);
    QPainterPath text = legendPath(legend, pixel);
    // Long legends ("Num 0") get smaller until they fit the face.
    while (text.boundingRect().width() > face.width() * 0.86 && pixel > 4) {
        // Each round shrinks by 10% and rebuilds the outline. The floor of 4 pixels ends the loop
        // even when the text never fits within 86% of the face width.
        pixel *= 0.9;
        text = legendPath(legend, pixel);
    }
    // Centred across on its own outline, and up and down on the font's
    // capitals, so that a row's legends share one line whatever their
    // letters (a "Q" with its tail would stand higher than its neighbours).
    const QRectF capitals = legendPath(QStringLiteral("H"), pixel).boundingRect();
    p.drawPath(text.translated(face.center().x() - text.boundingRect().center().x(),
                               face.center().y() - capitals.center().y()));
}

// A key cap filling `key`: dark skirt, lighter face, accent line at the
// front edge. `light` makes a pale cap for legends that the button itself
// draws in a dark colour.
void drawCap(QPainter &p, const QRectF &key, const QString &legend, const QColor &accent, bool light = false)
{
    // The radius is 16% of the key's shorter side. save()/restore() keep the pen and brush changes
    // from reaching the caller, whose later drawing assumes its own state.
    const qreal radius = qMin(key.width(), key.height()) * 0.16;
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient skirt(key.topLeft(), key.bottomLeft());
    skirt.setColorAt(0, light ? QColor(0xB8, 0xC2, 0xCF) : QColor(0x2C, 0x36, 0x48));
    skirt.setColorAt(1, light ? QColor(0x8E, 0x99, 0xA8) : QColor(0x10, 0x15, 0x1F));
    p.setBrush(skirt);
    p.drawPath(rounded(key, radius));

    // The face is inset 10% at each side, 6% at the top and 20% at the bottom, so more of the
    // darker skirt shows below the face, as on a real keycap.
    const QRectF face = key.adjusted(key.width() * 0.1, key.height() * 0.06, -key.width() * 0.1,
                                     -key.height() * 0.2);
    QLinearGradient top(face.topLeft(), face.bottomLeft());
    top.setColorAt(0, light ? QColor(0xF4, 0xF6, 0xF9) : QColor(0x40, 0x4C, 0x63));
    top.setColorAt(1, light ? QColor(0xDD, 0xE3, 0xEA) : QColor(0x33, 0x3E, 0x54));
    p.setBrush(top);
    p.drawPath(rounded(face, radius * 0.8));

    // Accent light along the front edge: the key's backlight.
    QColor glow = accent;
    glow.setAlpha(200);
    p.setBrush(glow);
    // The glow strip sits 9% of the height above the bottom, inset by the corner radius at both
    // ends. It is at least 1 pixel tall so it stays visible on small caps.
    const QRectF edge(key.left() + radius, key.bottom() - key.height() * 0.09, key.width() - 2 * radius,
                      qMax(1.0, key.height() * 0.05));
    p.drawRoundedRect(edge, edge.height() / 2, edge.height() / 2);

    // An empty legend draws a bare cap; paintGN374u relies on this for the pale caps whose buttons
    // show their own text.
    if (!legend.isEmpty())
        drawLegend(p, face, legend, light ? QColor(0x2B, 0x2B, 0x32) : QColor(0xEE, 0xF2, 0xF7));
    p.restore();
}

// The plate that the caps of a strip sit on, inset so the corners stay clear.
void drawPlate(QPainter &p, const QSize &size, const QColor &accent)
{
    // The 1-pixel inset keeps the plate clear of the picture's edges. The radius is at most 10 and
    // at most a quarter of the height, so short strips do not turn into pills.
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    const qreal radius = qMin(10.0, r.height() / 4);
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient plate(r.topLeft(), r.bottomLeft());
    plate.setColorAt(0, kPlateTop);
    plate.setColorAt(1, kPlateBottom);
    p.setBrush(plate);
    p.drawPath(rounded(r, radius));
    QColor line = accent;
    line.setAlpha(120);
    p.setPen(QPen(line, 1));
    p.setBrush(Qt::NoBrush);
    // The outline is drawn half a pixel further in so the 1-pixel stroke lands on pixel centres.
    // At alpha 120 it reads as a faint accent edge.
    p.drawPath(rounded(r.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    p.restore();
}

QRectF capRect(const G::Rect &r, qreal dx, qreal dy)
{
    // The offset moves a button from its group's frame into the picture's frame. The half-pixel
    // shrink on every side leaves a 1-pixel gap between buttons that share an edge.
    return QRectF(r.x + dx, r.y + dy, r.width, r.height).adjusted(0.5, 0.5, -0.5, -0.5);
}

// The caps of a group of buttons, each row of caps on one line: buttons
// whose tops lie within a few pixels of each other form a row, and their
// caps share the row's most common top, so that a button placed a pixel or
// two off its neighbours does not show as a key standing out of its row.
template<std::size_t N>
QVector<QRectF> rowCaps(const G::Button (&buttons)[N], qreal dx, qreal dy)
{
    // Tops within 6 pixels and heights within 2 count as one row. Each button is always counted
    // against itself, so tops holds at least its own top with a count of one or more.
    constexpr int Row = 6;
    QVector<QRectF> caps;
    for (const G::Button &b : buttons) {
        QHash<int, int> tops; // top: how many buttons of the row have it
        for (const G::Button &other : buttons) {
            if (std::abs(other.rect.y - b.rect.y) <= Row && std::abs(other.rect.height - b.rect.height) <= 2)
                ++tops[other.rect.y];
        }
        int top = b.rect.y;
        for (auto it = tops.cbegin(); it != tops.cend(); ++it) {
            // The most common top wins, and a tie goes to the larger (lower) top. Tops 100, 100
            // and 101 give 100; tops 100 and 102 once each give 102. Rows are found per button,
            // not by chaining neighbours.
            if (it.value() > tops.value(top) || (it.value() == tops.value(top) && it.key() > top))
                top = it.key();
        }
        G::Rect r = b.rect;
        r.y = top;
        // Caps are appended in button order, so caps[i] belongs to buttons[i].
        caps << capRect(r, dx, dy);
    }
    return caps;
}

// ---------------------------------------------------------------------------
// The letter strip (Q to P) under the page's picture label, per model. Its
// caps lie under the buttons of the letter group, whose position in the
// label's frame is the group's place minus the label's place.

struct Strip
{
    // The path is relative. The picture width is always PictureLabel.width (see strips()), so only
    // the height is kept per entry.
    const char *path;
    QColor accent;
    int height;
};

// An entry's place in this table is the Index its paintStrip instantiation reads, so reordering
// the table also reorders the pictures. The last entry uses GN59YPictureHeight instead of the
// label height.
const Strip kStrips[] = {
    {"images/icons/macro_q-p.png", kTeal, G::PictureLabel.height},
    {"images/icons/V35_macro_q-p.png", QColor(0x3D, 0xA5, 0xF4), G::PictureLabel.height},
    {"images/icons/V71_macro_q-p.png", QColor(0x7C, 0x5C, 0xF0), G::PictureLabel.height},
    {"images/icons/V325_macro_q-p.png", QColor(0xF0, 0x8C, 0x3C), G::PictureLabel.height},
    {"images/icons/T325A_q-p.png", QColor(0xE8, 0x4A, 0x8A), G::PictureLabel.height},
    {"images/icons/T35_macro_QWERTY.png", QColor(0x4C, 0xC9, 0x5E), G::PictureLabel.height},
    {"images/icons/T71_macro_QWERTY.png", QColor(0x2F, 0xB8, 0xC8), G::PictureLabel.height},
    {"images/icons/Q31_macro_QWERTY.png", QColor(0xE5, 0xC0, 0x3A), G::PictureLabel.height},
    {"images/icons/GN59u_macro_q-p.png", QColor(0xD9, 0x4C, 0x4C), G::PictureLabel.height},
    {"images/icons/GN59y_macro_q-p.png", QColor(0x9B, 0xD1, 0x3A), G::GN59YPictureHeight},
};

// A template parameter gives each entry its own plain function matching the Picture paint
// signature, with nothing to capture.
template<int Index>
void paintStrip(QPainter &p, const QSize &size, int)
{
    const Strip &strip = kStrips[Index];
    drawPlate(p, size, strip.accent);
    // Group place minus label place puts the caps in the label's frame. If LetterGroup.x were 120
    // and PictureLabel.x 100, a button at x 0 of the group would draw at x 20.
    const qreal dx = G::LetterGroup.x - G::PictureLabel.x;
    const qreal dy = G::LetterGroup.y - G::PictureLabel.y;
    const QVector<QRectF> caps = rowCaps(G::kQToP, dx, dy);
    for (int i = 0; i < caps.size(); ++i)
        drawCap(p, caps.at(i), QString::fromUtf8(G::kQToP[i].caption), strip.accent);
}

// ---------------------------------------------------------------------------
// Single caps: the pictures under (or on) the M buttons, one key each.

struct Cap
{
    const char *path;
    const char *legend;
    QColor accent;
    // This value is the picture's width; caps() fixes the height at 44.
    int width;
};

const QColor kV35(0x3D, 0xA5, 0xF4), kV71(0x7C, 0x5C, 0xF0), kV325(0xF0, 0x8C, 0x3C), kQ325(0x2F, 0xB8, 0xC8),
    kQ53(0xE5, 0xC0, 0x3A), kT325u(0xE8, 0x4A, 0x8A), kGN59u(0xD9, 0x4C, 0x4C), kGN59y(0x9B, 0xD1, 0x3A);

// As with kStrips, an entry's index is its paintCap instantiation. The legend is drawn on the cap,
// and the accent colours the glow and plate line.
const Cap kCaps[] = {
    {"images/icons/V35-M1.png", "PgUp", kV35, 44},   {"images/icons/V35-M2.png", "INS", kV35, 44},
    {"images/icons/V35-M3.png", "PgDn", kV35, 44},   {"images/icons/V35-M4.png", "DEL", kV35, 44},
    {"images/icons/V71-M1.png", "M1", kV71, 44},     {"images/icons/V71-M2.png", "M2", kV71, 44},
    {"images/icons/V71-M3.png", "M3", kV71, 44},     {"images/icons/V71-M4.png", "M4", kV71, 44},
    {"images/icons/V325-M1.png", "M1", kV325, 44},   {"images/icons/V325-M2.png", "M2", kV325, 44},
    {"images/icons/V325-M3.png", "M3", kV325, 44},   {"images/icons/V325-M4.png", "M4", kV325, 44},
    {"images/icons/Q325-M1.png", "M1", kQ325, 44},   {"images/icons/Q325-M2.png", "M2", kQ325, 44},
    {"images/icons/Q325-M3.png", "M3", kQ325, 44},   {"images/icons/Q325-M4.png", "M4", kQ325, 44},
    {"images/icons/Q325A-M.png", "M", kQ325, 44},    {"images/icons/Q53A-Q.png", "Q", kQ53, 44},
    {"images/icons/Q53A-W.png", "W", kQ53, 44},      {"images/icons/Q53A-E.png", "E", kQ53, 44},
    {"images/icons/Q53A-R.png", "R", kQ53, 44},      {"images/icons/Q53J-Q.png", "Q", kV325, 44},
    {"images/icons/Q53J-W.png", "W", kV325, 44},     {"images/icons/Q53J-E.png", "E", kV325, 44},
    {"images/icons/Q53J-R.png", "R", kV325, 44},     {"images/icons/T325u-M1.png", "M1", kT325u, 44},
    {"images/icons/T325u-M2.png", "M2", kT325u, 44}, {"images/icons/T325u-M3.png", "M3", kT325u, 44},
    {"images/icons/T325u-M4.png", "M4", kT325u, 44},
    // The GN59u model narrows its first three M buttons.
    {"images/icons/GN59u_M1.png", "M1", kGN59u, G::GN59uNarrowWidth},
    {"images/icons/GN59u_M2.png", "M2", kGN59u, G::GN59uNarrowWidth},
    {"images/icons/GN59u_M3.png", "M3", kGN59u, G::GN59uNarrowWidth},
    {"images/icons/GN59u_M4.png", "M4", kGN59u, 44}, {"images/icons/GN59u_M5.png", "M5", kGN59u, 44},
    {"images/icons/GN59u_M6.png", "M6", kGN59u, 44}, {"images/icons/GN59u_M7.png", "M7", kGN59u, 44},
    {"images/icons/GN59u_M8.png", "M8", kGN59u, 44}, {"images/icons/GN59y_m1.png", "M1", kGN59y, 44},
    {"images/icons/GN59y_m2.png", "M2", kGN59y, 44}, {"images/icons/GN59y_m3.png", "M3", kGN59y, 44},
};

template<int Index>
void paintCap(QPainter &p, const QSize &size, int)
{
    const Cap &cap = kCaps[Index];
    // The cap fills the picture less a 1-pixel margin: a 44 x 44 picture gives a 42 x 42 key at
    // (1, 1).
    drawCap(p, QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1), QString::fromUtf8(cap.legend), cap.accent);
}

// ---------------------------------------------------------------------------
// Groups with a picture label of their own at 0, 0: caps at the buttons'
// own places.

void paintGN374u(QPainter &p, const QSize &size, int)
{
    drawPlate(p, size, kTeal);
    const QVector<QRectF> caps = rowCaps(G::kGN374u, 0, 0);
    for (int i = 0; i < caps.size(); ++i) {
        // M1..M8 show their own caption in dark text: a pale cap without a
        // legend. The others have transparent captions: the cap names them.
        const QString caption = QString::fromUtf8(G::kGN374u[i].caption);
        // The first character is dropped and the rest read as a number: "M3" gives 3 and a pale
        // cap, while "M12" gives 12 and a dark cap labelled "M12". A remainder that is not a
        // number reads as 0, which also counts as an own caption.
        const bool ownCaption = caption.mid(1).toInt() <= 8;
        drawCap(p, caps.at(i), ownCaption ? QString() : caption, kTeal, ownCaption);
    }
}

void paintT325Emoji(QPainter &p, const QSize &size, int)
{
    // The same accent colours both the plate line and every cap's glow.
    drawPlate(p, size, QColor(0xE8, 0x4A, 0x8A));
    const QVector<QRectF> caps = rowCaps(G::kT325Emoji, 0, 0);
    for (int i = 0; i < caps.size(); ++i)
        drawCap(p, caps.at(i), QString::fromUtf8(G::kT325Emoji[i].caption), QColor(0xE8, 0x4A, 0x8A));
}

void paintT325EmojiA(QPainter &p, const QSize &size, int)
{
    // This group's own accent, orange, again used for both the plate and the caps.
    drawPlate(p, size, QColor(0xF0, 0x8C, 0x3C));
    const QVector<QRectF> caps = rowCaps(G::kT325EmojiA, 0, 0);
    for (int i = 0; i < caps.size(); ++i)
        drawCap(p, caps.at(i), QString::fromUtf8(G::kT325EmojiA[i].caption), QColor(0xF0, 0x8C, 0x3C));
}

// ---------------------------------------------------------------------------
// Icons

// The step rows' press and release marks.
void paintDown(QPainter &p, const QSize &size, int)
{
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    // Angle 270 points the arrow down. At size 0.8 of the width, a 32-pixel icon gets a 25.6-pixel
    // arrow.
    p.drawPath(arrow(c, size.width() * 0.8, 270));
}

void paintUp(QPainter &p, const QSize &size, int)
{
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF0, 0x8C, 0x3C));
    p.drawPath(arrow(c, size.width() * 0.8, 90));
}

// A light rounded tile of the mode buttons' icons.
void modeTile(QPainter &p, const QSize &size)
{
    // The tile is inset 3 pixels with radius 10. The mode icons below draw at fixed coordinates
    // that assume the 50 x 50 size listed in macroPagePictures().
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(3, 3, -3, -3);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0xF4, 0xF7, 0xFA));
    g.setColorAt(1, QColor(0xD6, 0xDE, 0xE8));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(rounded(r, 10));
}

void paintSingle(QPainter &p, const QSize &size, int)
{
    modeTile(p, size);
    drawCap(p, QRectF(12, 11, 26, 26), QStringLiteral("A"), kTeal);
}

void paintMacro2(QPainter &p, const QSize &size, int)
{
    modeTile(p, size);
    // The two caps overlap diagonally, with B drawn last so it lies over A.
    drawCap(p, QRectF(8, 14, 18, 18), QStringLiteral("A"), kTeal);
    drawCap(p, QRectF(24, 20, 18, 18), QStringLiteral("B"), kTeal);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(kRed);
    // A red dot with a white ring at the top right, drawn after both caps so it sits above them.
    p.drawEllipse(QPointF(38, 13), 5, 5);
}

void paintMultimedia(QPainter &p, const QSize &size, int)
{
    modeTile(p, size);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    QPainterPath play;
    play.moveTo(17, 14);
    play.lineTo(36, 25);
    play.lineTo(17, 36);
    play.closeSubpath();
    p.drawPath(play);
    p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The sweep from −60° through 0° to +60° opens the arc to the right of the triangle.
    p.drawArc(QRectF(28, 15, 12, 20), -60 * 16, 120 * 16);
}

void paintShortcut(QPainter &p, const QSize &size, int)
{
    modeTile(p, size);
    drawCap(p, QRectF(7, 16, 17, 17), QStringLiteral("Ctrl"), kBlue);
    drawCap(p, QRectF(27, 16, 17, 17), QStringLiteral("C"), kBlue);
}

void paintDisabled(QPainter &p, const QSize &size, int)
{
    modeTile(p, size);
    p.setPen(QPen(kRed, 4));
    p.setBrush(Qt::NoBrush);
    // A circle crossed by a diagonal from lower left to upper right.
    p.drawEllipse(QPointF(25, 25), 13, 13);
    p.drawLine(QPointF(16, 34), QPointF(34, 16));
}

void paintEmojiIcon(QPainter &p, const QSize &size, int)
{
    const qreal s = qMin(size.width(), size.height());
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal r = s * 0.42;
    p.setPen(QPen(QColor(0xC9, 0x8A, 0x0B), s * 0.04));
    p.setBrush(QColor(0xFF, 0xCC, 0x33));
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3A, 0x2A, 0x10));
    p.drawEllipse(c + QPointF(-r * 0.38, -r * 0.25), r * 0.12, r * 0.16);
    p.drawEllipse(c + QPointF(r * 0.38, -r * 0.25), r * 0.12, r * 0.16);
    p.setPen(QPen(QColor(0x3A, 0x2A, 0x10), s * 0.05, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The sweep starts at −30° and turns 120° clockwise (negative span) to −150°, passing the
    // bottom, so the curve smiles.
    p.drawArc(QRectF(c.x() - r * 0.55, c.y() - r * 0.45, r * 1.1, r * 1.1), -30 * 16, -120 * 16);
}

// ---------------------------------------------------------------------------
// Help pictures of the shortcut page (one per shortcut that needs a setting
// on the computer) and of the emoji page (the companion tool). They show the
// function, nothing to scan.

void helpTile(QPainter &p, const QSize &size, const QColor &from, const QColor &to)
{
    // Inset 2 with radius 20. The help pictures draw at fixed coordinates that assume the 100 x
    // 100 size listed in macroPagePictures().
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2, 2, -2, -2);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(rounded(r, 20));
}

void paintSearch(QPainter &p, const QSize &size, int)
{
    helpTile(p, size, kBlue, kNavy);
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(44, 44), 19, 19);
    // The handle starts at (58, 58), just outside the 19-pixel lens whose edge runs at about
    // (57.4, 57.4).
    p.drawLine(QPointF(58, 58), QPointF(74, 74));
}

void paintDictation(QPainter &p, const QSize &size, int)
{
    helpTile(p, size, QColor(0x7C, 0x5C, 0xF0), kNavy);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(rounded(QRectF(40, 20, 20, 38), 10));
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Starting at 180° and sweeping 180° counter-clockwise draws the lower half of the ellipse,
    // cradling the capsule above it.
    p.drawArc(QRectF(30, 30, 40, 38), 180 * 16, 180 * 16);
    p.drawLine(QPointF(50, 68), QPointF(50, 80));
    p.drawLine(QPointF(40, 80), QPointF(60, 80));
}

void paintDoNotDisturb(QPainter &p, const QSize &size, int)
{
    helpTile(p, size, QColor(0x5B, 0x4B, 0xC4), QColor(0x1E, 0x1A, 0x4A));
    QPainterPath moon;
    moon.addEllipse(QPointF(50, 50), 27, 27);
    QPainterPath cut;
    cut.addEllipse(QPointF(64, 38), 24, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE0, 0x8A));
    // Subtracting a circle offset up and to the right leaves a crescent.
    p.drawPath(moon.subtracted(cut));
}

void paintCalculator(QPainter &p, const QSize &size, int)
{
    helpTile(p, size, QColor(0x47, 0x55, 0x69), QColor(0x1E, 0x29, 0x3B));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xCB, 0xD5, 0xE1));
    p.drawPath(rounded(QRectF(24, 18, 52, 16), 4));
    // A 3 x 3 grid of round keys under a display bar; the right column is orange.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.setBrush(col == 2 ? QColor(0xF0, 0x8C, 0x3C) : QColor(0xE2, 0xE8, 0xF0));
            p.drawEllipse(QPointF(31 + col * 19, 48 + row * 14), 6, 6);
        }
    }
}

void paintCalendar(QPainter &p, const QSize &size, int)
{
    helpTile(p, size, QColor(0xF4, 0xF6, 0xF9), QColor(0xD6, 0xDE, 0xE8));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(rounded(QRectF(20, 22, 60, 58), 8));
    p.setBrush(kRed);
    // Uniting the rounded strip with a square one over its lower half squares off the band's
    // bottom corners and keeps the top ones round.
    p.drawPath(rounded(QRectF(20, 22, 60, 16), 8).united(rounded(QRectF(20, 30, 60, 8), 0)));
    p.setBrush(QColor(0x2B, 0x2B, 0x32));
    const QPainterPath day = legendPath(QStringLiteral("17"), 30);
    // The day number is centred at (50, 60) by its bounding box.
    p.drawPath(day.translated(QPointF(50, 60) - day.boundingRect().center()));
}

void paintWebBrowser(QPainter &p, const QSize &size, int)
{
    helpTile(p, size, QColor(0x2F, 0xB8, 0xC8), kBlue);
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 50), 28, 28);
    // A narrow ellipse as the meridian, with the equator and two parallels inside the outer
    // circle.
    p.drawEllipse(QPointF(50, 50), 12, 28);
    p.drawLine(QPointF(22, 50), QPointF(78, 50));
    p.drawLine(QPointF(27, 36), QPointF(73, 36));
    p.drawLine(QPointF(27, 64), QPointF(73, 64));
}

void paintSiri(QPainter &p, const QSize &size, int)
{
    helpTile(p, size, QColor(0x1A, 0x1F, 0x2E), QColor(0x05, 0x08, 0x0F));
    const qreal heights[] = {12, 24, 40, 28, 46, 30, 18, 10};
    for (int i = 0; i < 8; ++i) {
        // Hue runs from 0.5 in steps of 0.05 to 0.85 across the eight bars. Each bar is centred on
        // y 50 with the height from the table.
        QColor c = QColor::fromHsvF(0.5 + i * 0.05, 0.7, 1.0);
        p.setPen(QPen(c, 5, Qt::SolidLine, Qt::RoundCap));
        const qreal x = 22 + i * 8;
        p.drawLine(QPointF(x, 50 - heights[i] / 2), QPointF(x, 50 + heights[i] / 2));
    }
}

void paintQuorvex(QPainter &p, const QSize &size, int)
{
    helpTile(p, size, kTeal, kBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const QPainterPath mark = legendPath(QStringLiteral("Q"), 52);
    // The letter is centred a little left of and above the tile centre, leaving the lower right
    // for the yellow dot.
    p.drawPath(mark.translated(QPointF(46, 48) - mark.boundingRect().center()));
    p.setBrush(QColor(0xFF, 0xCC, 0x33));
    p.drawEllipse(QPointF(72, 72), 11, 11);
}

template<std::size_t... I>
QVector<Picture> strips(std::index_sequence<I...>)
{
    // One Picture per table index, each painted by its own paintStrip<I>. The width is the
    // label's, and the height is the entry's.
    return {Picture{QString::fromLatin1(kStrips[I].path), QSize(G::PictureLabel.width, kStrips[I].height),
                    &paintStrip<int(I)>}...};
}

template<std::size_t... I>
QVector<Picture> caps(std::index_sequence<I...>)
{
    // Every single cap picture is 44 pixels high, with the width taken from its entry.
    return {Picture{QString::fromLatin1(kCaps[I].path), QSize(kCaps[I].width, 44), &paintCap<int(I)>}...};
}

} // namespace

QVector<Picture> macroPagePictures()
{
    // Order is fixed: strips first, then caps, then the hand-listed entries.
    QVector<Picture> all = strips(std::make_index_sequence<std::size(kStrips)>())
                           + caps(std::make_index_sequence<std::size(kCaps)>());
    all += QVector<Picture>{
        {QStringLiteral("images/icons/gn374u_macro.png"), QSize(G::GN374uPicture.width, G::GN374uPicture.height),
         paintGN374u},
        {QStringLiteral("images/t325argb/T325A-RGB-EMOJI_.png"),
         QSize(G::T325EmojiPicture.width, G::T325EmojiPicture.height), paintT325Emoji},
        {QStringLiteral("images/t325argb/T325A-Emoji-Pro-macros.png"),
         QSize(G::T325EmojiAPicture.width, G::T325EmojiAPicture.height), paintT325EmojiA},
        {QStringLiteral("images/icons/up.png"), QSize(32, 32), paintUp},
        {QStringLiteral("images/icons/down.png"), QSize(32, 32), paintDown},
        {QStringLiteral("images/icons/Single.png"), QSize(50, 50), paintSingle},
        {QStringLiteral("images/icons/macro2.png"), QSize(50, 50), paintMacro2},
        {QStringLiteral("images/icons/Multimedia.png"), QSize(50, 50), paintMultimedia},
        {QStringLiteral("images/icons/Shortcut.png"), QSize(50, 50), paintShortcut},
        {QStringLiteral("images/icons/Disabled.png"), QSize(50, 50), paintDisabled},
        {QStringLiteral("images/icons/emoji.png"), QSize(50, 50), paintEmojiIcon},
        {QStringLiteral("images/Search.png"), QSize(100, 100), paintSearch},
        {QStringLiteral("images/Dictation.png"), QSize(100, 100), paintDictation},
        {QStringLiteral("images/DoNotDisturb.png"), QSize(100, 100), paintDoNotDisturb},
        {QStringLiteral("images/Calculator.png"), QSize(100, 100), paintCalculator},
        {QStringLiteral("images/Calendar.png"), QSize(100, 100), paintCalendar},
        {QStringLiteral("images/WebBrowser.png"), QSize(100, 100), paintWebBrowser},
        {QStringLiteral("images/Siri.png"), QSize(100, 100), paintSiri},
        {QStringLiteral("images/quorvex_mac.png"), QSize(100, 100), paintQuorvex},
    };
    return all;
}

} // namespace PictureGen
