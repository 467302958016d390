#include "pictures.h"
#include "macropictures.h"

#include "animations.h"
#include "drawing.h"
#include "gifwriter.h"
#include "keyboardpictures.h"
#include "gnpictures.h"
#include "lightingpictures.h"
#include "pictureonlypictures.h"
#include "tpictures.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRawFont>
#include <QSaveFile>
#include <QtMath>

#include <cmath>
#include <vector>

namespace PictureGen {

namespace {

// ---------------------------------------------------------------------------
// Brand palette

const QColor kNavy(0x0F, 0x2A, 0x4A);
const QColor kNavyLight(0x2B, 0x4C, 0x7E);
const QColor kTeal(0x14, 0xC9, 0xA0);     // close to the sheet's rgb(14,188,144)
const QColor kTealDeep(0x0B, 0x8A, 0x8F);
const QColor kBlue(0x1D, 0x6F, 0xE0);
const QColor kSlate(0x47, 0x55, 0x69);
const QColor kRecordRed(0xE5, 0x48, 0x4D);

// Fonts of the pictures. The Latin faces are read straight from their files,
// so no font matching is involved; the Chinese face is picked by its family
// name out of the one Noto CJK collection that carries it.
const char *const kSansFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char *const kSansBoldFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
const char *const kCjkFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const QString kCjkFamily = QStringLiteral("Noto Sans CJK SC");

enum class Face { Sans, SansBold, Cjk };

// ---------------------------------------------------------------------------
// Small painting helpers

const QRawFont &rawFont(Face face)
{
    static const QRawFont sans(QString::fromLatin1(kSansFile), 100, QFont::PreferNoHinting);
    static const QRawFont bold(QString::fromLatin1(kSansBoldFile), 100, QFont::PreferNoHinting);
    return face == Face::SansBold ? bold : sans;
}

// Text as an outline with its baseline at y = 0, so that it is drawn the
// same whatever the hinting and glyph-cache settings of the machine are.
QPainterPath textPath(const QString &text, Face face, qreal pixelSize)
{
    QPainterPath path;
    if (face == Face::Cjk) {
        QFont f(kCjkFamily);
        f.setPixelSize(qMax(1, qRound(pixelSize)));
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setStyleStrategy(QFont::NoFontMerging);
        path.addText(0, 0, f, text);
        return path;
    }
    QRawFont raw = rawFont(face);
    raw.setPixelSize(pixelSize);
    const QVector<quint32> glyphs = raw.glyphIndexesForString(text);
    const QVector<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QPointF pen;
    for (int i = 0; i < glyphs.size(); ++i) {
        path.addPath(raw.pathForGlyph(glyphs.at(i)).translated(pen));
        pen += advances.at(i);
    }
    return path;
}

} // namespace

QPainterPath textOutline(const QString &text, qreal pixelSize, bool bold)
{
    return textPath(text, bold ? Face::SansBold : Face::Sans, pixelSize);
}

namespace {

// Outline of the text placed so that its ink box is centred on `centre`.
QPainterPath centredText(const QString &text, Face face, qreal pixelSize, const QPointF &centre)
{
    QPainterPath path = textPath(text, face, pixelSize);
    return path.translated(centre - path.boundingRect().center());
}

QPainterPath roundedRect(const QRectF &r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPen roundPen(const QColor &c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A soft shadow made of stacked, slightly growing translucent shapes.
void softShadow(QPainter &p, const QRectF &r, qreal radius, qreal spread, const QColor &colour)
{
    p.save();
    p.setPen(Qt::NoPen);
    const int steps = 10;
    for (int i = steps; i >= 1; --i) {
        const qreal grow = spread * i / steps;
        QColor c = colour;
        c.setAlphaF(colour.alphaF() / steps);
        p.setBrush(c);
        p.drawPath(roundedRect(r.adjusted(-grow, -grow, grow, grow), radius + grow));
    }
    p.restore();
}

// Paints `shapes` on a layer of the painter's device and draws it blurred by
// about `radius` pixels: the layer is scaled down with Qt's smooth (area
// averaging) filter and drawn back scaled up with bilinear filtering.
template <typename Shapes>
void blurred(QPainter &p, qreal radius, Shapes shapes)
{
    const QSize full(p.device()->width(), p.device()->height());
    QImage layer(full, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter g(&layer);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        shapes(g);
    }
    const qreal factor = qMax(1.0, radius / 2);
    const QSize small(qMax(1, qRound(full.width() / factor)), qMax(1, qRound(full.height() / factor)));
    const QImage reduced = layer.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .scaled(small * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(full)), reduced);
    p.restore();
}

// ---------------------------------------------------------------------------
// Brand mark: a rounded keycap in the brand gradient carrying an open white
// ring, whose gap holds a small light dot (the key's LED).

void drawLogoMark(QPainter &p, const QRectF &r)
{
    const qreal s = qMin(r.width(), r.height());
    const QRectF box(r.center().x() - s / 2, r.center().y() - s / 2, s, s);

    p.save();
    QLinearGradient tile(box.topLeft(), box.bottomRight());
    tile.setColorAt(0.0, kTeal);
    tile.setColorAt(1.0, kBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawPath(roundedRect(box, s * 0.24));

    // Upper sheen of the keycap.
    QLinearGradient sheen(box.topLeft(), box.bottomLeft());
    sheen.setColorAt(0.0, QColor(255, 255, 255, 70));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.setBrush(sheen);
    p.drawPath(roundedRect(box, s * 0.24));

    const QPointF c = box.center();
    const qreal ringRadius = s * 0.25;
    const QRectF ring(c.x() - ringRadius, c.y() - ringRadius, 2 * ringRadius, 2 * ringRadius);
    p.setPen(roundPen(Qt::white, s * 0.11));
    p.setBrush(Qt::NoBrush);
    // Open at the upper right: from 70 degrees round to 20 degrees.
    p.drawArc(ring, 70 * 16, 310 * 16);

    const qreal angle = qDegreesToRadians(45.0);
    const QPointF dot(c.x() + ringRadius * qCos(angle), c.y() - ringRadius * qSin(angle));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xB8, 0xFF, 0xEC));
    p.drawEllipse(dot, s * 0.065, s * 0.065);
    p.restore();
}

// ---------------------------------------------------------------------------
// Keyboards. A layout is rows of keys in key units (1u = one letter key);
// a negative width is an empty gap. The same drawing serves every picture of
// a keyboard.

struct Key
{
    qreal width;
    const char *legend;
};

struct KeyboardLayout
{
    std::vector<std::vector<Key>> rows;
    qreal functionRowGap; // extra space below the first row, in units
};

const KeyboardLayout &compactLayout()
{
    static const KeyboardLayout layout{
        {
            {{1, "Esc"}, {-0.25, ""}, {1, "F1"}, {1, "F2"}, {1, "F3"}, {1, "F4"}, {-0.25, ""},
             {1, "F5"}, {1, "F6"}, {1, "F7"}, {1, "F8"}, {-0.25, ""}, {1, "F9"}, {1, "F10"},
             {1, "F11"}, {1, "F12"}, {-0.25, ""}, {1, "Del"}},
            {{1, "`"}, {1, "1"}, {1, "2"}, {1, "3"}, {1, "4"}, {1, "5"}, {1, "6"}, {1, "7"},
             {1, "8"}, {1, "9"}, {1, "0"}, {1, "-"}, {1, "="}, {2, "Backspace"}},
            {{1.5, "Tab"}, {1, "Q"}, {1, "W"}, {1, "E"}, {1, "R"}, {1, "T"}, {1, "Y"}, {1, "U"},
             {1, "I"}, {1, "O"}, {1, "P"}, {1, "["}, {1, "]"}, {1.5, "\\"}},
            {{1.75, "Caps"}, {1, "A"}, {1, "S"}, {1, "D"}, {1, "F"}, {1, "G"}, {1, "H"}, {1, "J"},
             {1, "K"}, {1, "L"}, {1, ";"}, {1, "'"}, {2.25, "Enter"}},
            {{2.25, "Shift"}, {1, "Z"}, {1, "X"}, {1, "C"}, {1, "V"}, {1, "B"}, {1, "N"}, {1, "M"},
             {1, ","}, {1, "."}, {1, "/"}, {2.75, "Shift"}},
            {{1.25, "Ctrl"}, {1.25, "Win"}, {1.25, "Alt"}, {6.25, ""}, {1.25, "Alt"}, {1.25, "Fn"},
             {1.25, "Menu"}, {1.25, "Ctrl"}},
        },
        0.25,
    };
    return layout;
}

QSizeF layoutSize(const KeyboardLayout &layout)
{
    qreal width = 0;
    for (const auto &row : layout.rows) {
        qreal w = 0;
        for (const Key &k : row)
            w += qAbs(k.width);
        width = qMax(width, w);
    }
    return QSizeF(width, layout.rows.size() + layout.functionRowGap);
}

// Rainbow underglow across the width of `r`.
QLinearGradient rainbow(const QRectF &r, int alpha)
{
    QLinearGradient g(r.topLeft(), r.topRight());
    const int stops = 7;
    for (int i = 0; i < stops; ++i) {
        QColor c = QColor::fromHsvF(std::fmod(0.48 + i * 0.85 / (stops - 1), 1.0), 0.85, 1.0);
        c.setAlpha(alpha);
        g.setColorAt(qreal(i) / (stops - 1), c);
    }
    return g;
}

void drawKeycap(QPainter &p, const QRectF &key, qreal u, const QString &legend)
{
    const qreal radius = u * 0.13;
    p.setPen(Qt::NoPen);

    QLinearGradient skirt(key.topLeft(), key.bottomLeft());
    skirt.setColorAt(0.0, QColor(0x2A, 0x34, 0x47));
    skirt.setColorAt(1.0, QColor(0x15, 0x1C, 0x29));
    p.setBrush(skirt);
    p.drawPath(roundedRect(key, radius));

    const QRectF face = key.adjusted(u * 0.09, u * 0.05, -u * 0.09, -u * 0.16);
    QLinearGradient top(face.topLeft(), face.bottomLeft());
    top.setColorAt(0.0, QColor(0x3B, 0x47, 0x5E));
    top.setColorAt(1.0, QColor(0x30, 0x3B, 0x50));
    p.setBrush(top);
    p.drawPath(roundedRect(face, radius * 0.8));

    if (legend.isEmpty())
        return;
    const bool word = legend.size() > 1;
    const qreal pixelSize = u * (word ? 0.2 : 0.3);
    QPainterPath text = textPath(legend, Face::Sans, pixelSize);
    const QRectF ink = text.boundingRect();
    // Letters sit in the upper left of the face, on the baseline of a capital
    // (so "," and "." stay low and "-" in the middle); words are centred.
    const qreal capTop = textPath(QStringLiteral("H"), Face::Sans, pixelSize).boundingRect().top();
    const QPointF at = word ? face.center() - ink.center()
                            : QPointF(face.left() + u * 0.12 - ink.left(), face.top() + u * 0.1 - capTop);
    p.setBrush(QColor(0xE2, 0xE8, 0xF0));
    p.drawPath(text.translated(at));
}

// Draws the keyboard so that it fills `area` (keeping its proportions,
// centred) and returns the rectangle of its case.
QRectF drawKeyboard(QPainter &p, const QRectF &area, const KeyboardLayout &layout)
{
    const qreal border = 0.45; // case margin around the keys, in units
    const QSizeF units = layoutSize(layout);
    const qreal u = qMin(area.width() / (units.width() + 2 * border),
                         area.height() / (units.height() + 2 * border + 0.2));
    const QSizeF caseSize((units.width() + 2 * border) * u, (units.height() + 2 * border) * u);
    const QRectF body(area.center().x() - caseSize.width() / 2,
                      area.center().y() - caseSize.height() / 2 - 0.1 * u, caseSize.width(),
                      caseSize.height());

    p.save();
    // Coloured glow and shadow the keyboard casts on the desk.
    blurred(p, u * 0.9, [&](QPainter &g) {
        g.setBrush(rainbow(body, 150));
        g.drawPath(roundedRect(body.adjusted(-u * 0.25, -u * 0.1, u * 0.25, u * 0.45), u * 0.5));
        g.setBrush(QColor(0, 0, 0, 110));
        g.drawPath(roundedRect(body.adjusted(u * 0.2, u * 0.4, -u * 0.2, u * 0.35), u * 0.4));
    });

    // Case: a thick edge under a lighter top plate.
    p.setBrush(QColor(0x0B, 0x11, 0x1C));
    p.drawPath(roundedRect(body.translated(0, u * 0.16), u * 0.35));
    QLinearGradient plate(body.topLeft(), body.bottomLeft());
    plate.setColorAt(0.0, QColor(0x26, 0x30, 0x42));
    plate.setColorAt(1.0, QColor(0x17, 0x1E, 0x2B));
    p.setBrush(plate);
    p.drawPath(roundedRect(body, u * 0.35));
    p.setPen(QPen(QColor(255, 255, 255, 40), qMax(1.0, u * 0.03)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roundedRect(body.adjusted(u * 0.02, u * 0.02, -u * 0.02, -u * 0.02), u * 0.33));

    // Key well with the RGB light that shines between the keys.
    const QRectF well = body.adjusted(border * u * 0.75, border * u * 0.75, -border * u * 0.75,
                                      -border * u * 0.75);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x05, 0x08, 0x0F));
    p.drawPath(roundedRect(well, u * 0.15));
    p.setBrush(rainbow(well, 125));
    p.drawPath(roundedRect(well, u * 0.15));

    const QPointF origin = body.topLeft() + QPointF(border * u, border * u);
    const qreal gap = u * 0.07;
    qreal y = 0;
    for (size_t r = 0; r < layout.rows.size(); ++r) {
        qreal x = 0;
        for (const Key &k : layout.rows[r]) {
            if (k.width > 0) {
                const QRectF key(origin.x() + x * u + gap / 2, origin.y() + y * u + gap / 2,
                                 k.width * u - gap, u - gap);
                drawKeycap(p, key, u, QString::fromLatin1(k.legend));
            }
            x += qAbs(k.width);
        }
        y += 1 + (r == 0 ? layout.functionRowGap : 0);
    }
    p.restore();
    return body;
}

// ---------------------------------------------------------------------------
// Tool-button icons: a rounded tile in the brand colours with a white glyph.
// Page buttons use the teal tile, file and download buttons the navy one.

enum class Tile { Page, File };

void drawTile(QPainter &p, const QSize &size, Tile tile)
{
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(4, 4, -4, -4);
    softShadow(p, r.translated(0, 1.5), 13, 2.5, QColor(0, 0, 0, 60));
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0.0, tile == Tile::Page ? kTeal : kNavyLight);
    g.setColorAt(1.0, tile == Tile::Page ? kTealDeep : kNavy);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(roundedRect(r, 13));
    QLinearGradient sheen(r.topLeft(), r.bottomLeft());
    sheen.setColorAt(0.0, QColor(255, 255, 255, 55));
    sheen.setColorAt(0.55, QColor(255, 255, 255, 0));
    p.setBrush(sheen);
    p.drawPath(roundedRect(r, 13));
}

// Glyphs are drawn on their own layer so that they can cut holes into
// themselves (DestinationOut) without cutting into the tile.
template <typename Glyph>
void drawGlyphLayer(QPainter &p, const QSize &size, Glyph glyph)
{
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter g(&layer);
        g.setRenderHint(QPainter::Antialiasing);
        glyph(g);
    }
    p.drawImage(0, 0, layer);
}

void paintOpen(QPainter &p, const QSize &size, int)
{
    drawTile(p, size, Tile::File);
    drawGlyphLayer(p, size, [](QPainter &g) {
        g.setPen(Qt::NoPen);
        QPainterPath back;
        back.moveTo(15, 22);
        back.quadTo(15, 19, 18, 19);
        back.lineTo(26, 19);
        back.lineTo(30, 23);
        back.lineTo(45, 23);
        back.quadTo(48, 23, 48, 26);
        back.lineTo(48, 44);
        back.lineTo(15, 44);
        back.closeSubpath();
        g.setBrush(QColor(255, 255, 255, 150));
        g.drawPath(back);

        QPainterPath front;
        front.moveTo(20, 29);
        front.lineTo(51, 29);
        front.quadTo(53, 29, 52.4, 31);
        front.lineTo(48, 44.5);
        front.quadTo(47.5, 46, 46, 46);
        front.lineTo(15, 46);
        front.quadTo(13, 46, 13.6, 44);
        front.lineTo(18, 30.5);
        front.quadTo(18.6, 29, 20, 29);
        g.setBrush(Qt::white);
        g.drawPath(front);
    });
}

void paintSave(QPainter &p, const QSize &size, int)
{
    drawTile(p, size, Tile::File);
    drawGlyphLayer(p, size, [](QPainter &g) {
        g.setPen(Qt::NoPen);
        QPainterPath body;
        body.moveTo(19, 16);
        body.lineTo(41, 16);
        body.lineTo(48, 23);
        body.lineTo(48, 45);
        body.quadTo(48, 48, 45, 48);
        body.lineTo(19, 48);
        body.quadTo(16, 48, 16, 45);
        body.lineTo(16, 19);
        body.quadTo(16, 16, 19, 16);
        g.setBrush(Qt::white);
        g.drawPath(body);

        g.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        g.setBrush(Qt::black);
        g.drawPath(roundedRect(QRectF(22, 16, 16, 10), 1.5)); // shutter opening
        g.drawPath(roundedRect(QRectF(21, 33, 22, 11), 2));   // label
        g.setCompositionMode(QPainter::CompositionMode_SourceOver);
        g.setBrush(Qt::white);
        g.drawRect(QRectF(32, 18, 3.5, 6)); // shutter slot
    });
}

void paintDownload(QPainter &p, const QSize &size, int)
{
    drawTile(p, size, Tile::File);
    drawGlyphLayer(p, size, [](QPainter &g) {
        g.setBrush(Qt::NoBrush);
        g.setPen(roundPen(Qt::white, 4.5));
        g.drawLine(QPointF(32, 15), QPointF(32, 37));
        g.drawPolyline(QPolygonF({QPointF(23, 29), QPointF(32, 38), QPointF(41, 29)}));
        g.setPen(roundPen(Qt::white, 4));
        g.drawPolyline(QPolygonF({QPointF(16, 38), QPointF(16, 46), QPointF(48, 46), QPointF(48, 38)}));
    });
}

void paintMacro(QPainter &p, const QSize &size, int)
{
    drawTile(p, size, Tile::Page);
    drawGlyphLayer(p, size, [](QPainter &g) {
        const QRectF cap(15, 19, 34, 29);
        g.setPen(Qt::NoPen);
        g.setBrush(Qt::white);
        g.drawPath(roundedRect(cap, 6));
        g.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        g.setBrush(Qt::black);
        g.drawPath(centredText(QStringLiteral("M"), Face::SansBold, 21, QPointF(32, 32.5)));
        g.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Record light in the corner.
        g.setBrush(kRecordRed);
        g.setPen(QPen(Qt::white, 2.5));
        g.drawEllipse(QPointF(47, 19), 6, 6);
    });
}

void paintBacklit(QPainter &p, const QSize &size, int)
{
    drawTile(p, size, Tile::Page);
    drawGlyphLayer(p, size, [](QPainter &g) {
        const QPointF c(32, 32);
        g.setPen(Qt::NoPen);
        g.setBrush(Qt::white);
        g.drawEllipse(c, 8.5, 8.5);
        g.setPen(roundPen(Qt::white, 3.8));
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(45.0 * i);
            const QPointF dir(qCos(a), qSin(a));
            g.drawLine(c + dir * 13.5, c + dir * 18.5);
        }
    });
}

void paintCoding(QPainter &p, const QSize &size, int)
{
    drawTile(p, size, Tile::Page);
    drawGlyphLayer(p, size, [](QPainter &g) {
        g.setBrush(Qt::NoBrush);
        g.setPen(roundPen(Qt::white, 4.2));
        g.drawPolyline(QPolygonF({QPointF(25, 22), QPointF(15, 32), QPointF(25, 42)}));
        g.drawPolyline(QPolygonF({QPointF(39, 22), QPointF(49, 32), QPointF(39, 42)}));
        g.drawLine(QPointF(35.5, 18), QPointF(28.5, 46));
    });
}

// Record and stop marks of the macro recorder's button (left of its caption).

void paintRecord(QPainter &p, const QSize &size, int)
{
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    p.setPen(QPen(kRecordRed, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 11, 11);
    QRadialGradient dot(c + QPointF(-2, -2), 9);
    dot.setColorAt(0.0, QColor(0xFF, 0x7A, 0x7E));
    dot.setColorAt(1.0, kRecordRed);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(c, 7.5, 7.5);
}

void paintStop(QPainter &p, const QSize &size, int)
{
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    p.setPen(QPen(kRecordRed, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 11, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawPath(roundedRect(QRectF(c.x() - 6, c.y() - 6, 12, 12), 2.5));
}

// ---------------------------------------------------------------------------
// Logo and welcome picture

void paintLogo(QPainter &p, const QSize &size, int)
{
    const qreal s = qMin(size.width(), size.height()) - 6;
    const QRectF box(size.width() / 2.0 - s / 2, size.height() / 2.0 - s / 2, s, s);
    softShadow(p, box.translated(0, 1.5), s * 0.24, 2.5, QColor(0, 0, 0, 60));
    drawLogoMark(p, box);
}

// 1200 x 750, transparent: brand heading, a lit keyboard, and a light panel
// behind the model list and buttons that the start window places at
// (411..791, 650..682). The start window shows it in both languages, so it
// carries no words but the brand's name.
void paintWelcome(QPainter &p, const QSize &size, int)
{
    const qreal w = size.width();

    // Soft light behind everything.
    QRadialGradient halo(QPointF(w / 2, 390), 560);
    halo.setColorAt(0.0, QColor(kTeal.red(), kTeal.green(), kTeal.blue(), 50));
    halo.setColorAt(0.6, QColor(kBlue.red(), kBlue.green(), kBlue.blue(), 18));
    halo.setColorAt(1.0, QColor(kBlue.red(), kBlue.green(), kBlue.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawRect(QRectF(QPointF(0, 0), QSizeF(size)));

    // Heading: mark and word mark side by side, centred.
    const QPainterPath word = textPath(QStringLiteral("Orvane"), Face::SansBold, 66);
    const qreal markSize = 74;
    const qreal spacing = 22;
    const qreal headingWidth = markSize + spacing + word.boundingRect().width();
    const qreal left = (w - headingWidth) / 2;
    const QRectF mark(left, 52, markSize, markSize);
    softShadow(p, mark.translated(0, 3), markSize * 0.24, 6, QColor(0, 0, 0, 70));
    drawLogoMark(p, mark);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    const QRectF ink = word.boundingRect();
    p.drawPath(word.translated(left + markSize + spacing - ink.left(), mark.center().y() - ink.center().y()));

    drawKeyboard(p, QRectF(180, 196, w - 360, 360), compactLayout());

    // Panel behind the model list and the buttons.
    const QRectF panel(386, 638, 430, 56);
    softShadow(p, panel.translated(0, 2), 14, 6, QColor(0x0F, 0x2A, 0x4A, 50));
    p.setBrush(QColor(255, 255, 255, 225));
    p.setPen(QPen(QColor(0xCB, 0xD5, 0xE1), 1));
    p.drawPath(roundedRect(panel, 14));
}

// ---------------------------------------------------------------------------
// Keyboard information: battery level and operating-system badges

// A battery lying on its side (terminal to the right) with three bar slots;
// `bars` of them lit in `colour`. A full battery is filled whole and carries
// a white charge bolt.
void drawBattery(QPainter &p, const QSize &size, int bars, const QColor &colour, bool full)
{
    const qreal w = size.width(), h = size.height();
    const QRectF body(1.5, 2.5, w - 7, h - 5);
    const QRectF nub(body.right() + 0.5, h / 2 - 3.5, 3.5, 7);

    p.setPen(Qt::NoPen);
    p.setBrush(kSlate);
    p.drawPath(roundedRect(nub, 1.2));
    p.setBrush(Qt::white);
    p.setPen(QPen(kSlate, 2));
    p.drawPath(roundedRect(body, 3.5));

    p.setPen(Qt::NoPen);
    const QRectF inner = body.adjusted(3, 3, -3, -3);
    if (full) {
        p.setBrush(colour);
        p.drawPath(roundedRect(inner, 1.5));
        QPainterPath bolt;
        const QPointF c = inner.center();
        bolt.moveTo(c.x() + 2, inner.top() + 1);
        bolt.lineTo(c.x() - 4, c.y() + 1);
        bolt.lineTo(c.x() - 0.5, c.y() + 1);
        bolt.lineTo(c.x() - 2, inner.bottom() - 1);
        bolt.lineTo(c.x() + 4, c.y() - 1);
        bolt.lineTo(c.x() + 0.5, c.y() - 1);
        bolt.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(bolt);
        return;
    }
    const qreal gap = 2;
    const qreal barWidth = (inner.width() - 2 * gap) / 3;
    for (int i = 0; i < 3; ++i) {
        const QRectF bar(inner.left() + i * (barWidth + gap), inner.top(), barWidth, inner.height());
        p.setBrush(i < bars ? colour : QColor(0xE2, 0xE8, 0xF0));
        p.drawPath(roundedRect(bar, 1));
    }
}

const QColor kBatteryLow(0xF5, 0x9E, 0x0B);
const QColor kBatteryGreen(0x22, 0xA0, 0x55);

void paintBattery33(QPainter &p, const QSize &size, int)
{
    drawBattery(p, size, 1, kBatteryLow, false);
}

void paintBattery66(QPainter &p, const QSize &size, int)
{
    drawBattery(p, size, 2, kTealDeep, false);
}

void paintBattery99(QPainter &p, const QSize &size, int)
{
    drawBattery(p, size, 3, kTealDeep, false);
}

void paintBatteryFull(QPainter &p, const QSize &size, int)
{
    drawBattery(p, size, 3, kBatteryGreen, true);
}

// A rounded badge in `colour` with the system's name in white: the
// project's own neutral sign for an operating-system setting.
void drawSystemBadge(QPainter &p, const QSize &size, const QString &name, const QColor &colour)
{
    const QRectF badge = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(3, 3, -3, -3);
    softShadow(p, badge.translated(0, 1), 12, 2, QColor(0, 0, 0, 50));
    QLinearGradient fill(badge.topLeft(), badge.bottomLeft());
    fill.setColorAt(0, colour.lighter(118));
    fill.setColorAt(1, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(roundedRect(badge, 12));

    QPainterPath text = textPath(name, Face::SansBold, 30);
    const QRectF ink = text.boundingRect();
    const qreal scale = qMin(1.0, badge.width() * 0.78 / ink.width());
    QTransform t;
    t.translate(badge.center().x(), badge.center().y());
    t.scale(scale, scale);
    t.translate(-ink.center().x(), -ink.center().y());
    p.setBrush(Qt::white);
    p.drawPath(t.map(text));
}

void paintWindowsBadge(QPainter &p, const QSize &size, int)
{
    drawSystemBadge(p, size, QStringLiteral("Windows"), kBlue);
}

void paintMacBadge(QPainter &p, const QSize &size, int)
{
    drawSystemBadge(p, size, QStringLiteral("Mac"), kSlate);
}

} // namespace

const QVector<Picture> &pictures()
{
    static const QVector<Picture> all = QVector<Picture>{
        {QStringLiteral("images/welcome_zh.png"), QSize(1200, 750), paintWelcome},
        {QStringLiteral("images/icons/logo_zh.png"), QSize(80, 71), paintLogo},
        {QStringLiteral("images/icons/open.png"), QSize(64, 64), paintOpen},
        {QStringLiteral("images/icons/save.png"), QSize(64, 64), paintSave},
        {QStringLiteral("images/icons/download.png"), QSize(64, 64), paintDownload},
        {QStringLiteral("images/icons/macro.png"), QSize(64, 64), paintMacro},
        {QStringLiteral("images/icons/backlit.png"), QSize(64, 64), paintBacklit},
        {QStringLiteral("images/icons/coding.png"), QSize(64, 64), paintCoding},
        {QStringLiteral("images/icons/record.png"), QSize(30, 30), paintRecord},
        {QStringLiteral("images/icons/stop.png"), QSize(30, 30), paintStop},
        {QStringLiteral("images/icons/33_percent.png"), QSize(40, 23), paintBattery33},
        {QStringLiteral("images/icons/66_percent.png"), QSize(40, 23), paintBattery66},
        {QStringLiteral("images/icons/99_percent.png"), QSize(40, 23), paintBattery99},
        {QStringLiteral("images/icons/fully_charged.png"), QSize(40, 23), paintBatteryFull},
        {QStringLiteral("images/icons/win_logo.png"), QSize(130, 60), paintWindowsBadge},
        {QStringLiteral("images/icons/mac_logo.png"), QSize(130, 60), paintMacBadge},
    } + keyboardPictures() + pictureOnlyPictures() + effectAnimations() + gnKeyboardPictures() + gnAnimations()
      + lightingPictures() + macroPagePictures() + tKeyboardPictures() + tAnimations();
    return all;
}

bool loadFonts(QString *error)
{
    const auto fail = [error](const char *file) {
        if (error)
            *error = QStringLiteral("cannot load the font file %1").arg(QString::fromLatin1(file));
        return false;
    };
    if (!rawFont(Face::Sans).isValid())
        return fail(kSansFile);
    if (!rawFont(Face::SansBold).isValid())
        return fail(kSansBoldFile);
    if (QFontDatabase::addApplicationFont(QString::fromLatin1(kCjkFile)) < 0)
        return fail(kCjkFile);
    return true;
}

namespace {

// Clears `image` (of the picture's size) and paints the frame onto it.
void paintInto(const Picture &picture, int frame, QImage &image)
{
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    picture.paint(p, picture.size, frame);
}

} // namespace

QImage render(const Picture &picture, int frame)
{
    QImage image(picture.size, QImage::Format_ARGB32_Premultiplied);
    paintInto(picture, frame, image);
    return image;
}

QString collectionFileName()
{
    return QStringLiteral("pictures.qrc");
}

QByteArray collectionFile(const QVector<Picture> &list)
{
    QByteArray out("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n");
    for (const Picture &picture : list)
        out += "    <file>" + picture.path.toHtmlEscaped().toUtf8() + "</file>\n";
    out += "</qresource>\n</RCC>\n";
    return out;
}

namespace {

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Writes one picture in the format its suffix names. An animation needs a
// writer that keeps its frames; a still picture is a PNG.
bool writePicture(const Picture &picture, const QString &file, QString *error)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("png") && picture.frames == 1) {
        // Saved as plain ARGB32 so that the file holds exactly the colours
        // that a reader gets back.
        if (!render(picture).convertToFormat(QImage::Format_ARGB32).save(file, "PNG"))
            return fail(error, QStringLiteral("cannot write %1").arg(file));
        return true;
    }
    if (suffix == QLatin1String("gif") && picture.frames > 1 && picture.palette) {
        // One image for all frames, handed to the writer as painted.
        GifWriter writer;
        QImage image(picture.size, QImage::Format_ARGB32_Premultiplied);
        bool ok = writer.begin(picture.size, picture.palette(), picture.frameDelayMs);
        for (int frame = 0; ok && frame < picture.frames; ++frame) {
            paintInto(picture, frame, image);
            ok = writer.addFrame(image);
        }
        const QByteArray bytes = ok ? writer.finish() : QByteArray();
        if (bytes.isEmpty())
            return fail(error, QStringLiteral("%1: %2").arg(file, writer.error()));
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            return fail(error, QStringLiteral("cannot write %1").arg(file));
        return true;
    }
    return fail(error, QStringLiteral("no writer for %1 with %2 frame(s)").arg(file).arg(picture.frames));
}

} // namespace

bool writeAll(const QString &folder, QString *error)
{
    const QDir root(folder);
    for (const Picture &picture : pictures()) {
        const QString file = root.filePath(picture.path);
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            return fail(error, QStringLiteral("cannot create the folder of %1").arg(file));
        if (!writePicture(picture, file, error))
            return false;
    }
    // The collection file comes last: the build takes it as the sign that
    // every picture it lists has been written.
    QSaveFile qrc(root.filePath(collectionFileName()));
    if (!qrc.open(QIODevice::WriteOnly) || qrc.write(collectionFile(pictures())) < 0 || !qrc.commit())
        return fail(error, QStringLiteral("cannot write %1").arg(qrc.fileName()));
    return true;
}

} // namespace PictureGen
