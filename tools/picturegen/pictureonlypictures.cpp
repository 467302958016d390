/*
 * Draws one picture for each entry of the picture-only geometry table, plus the 68-key picture.
 * viewPictures expands the table at compile time into one Picture per view, and each entry paints
 * through its own paintView instantiation into paintModel. paintModel splits each tab-separated
 * legend row, sizes the caps with capUnits and draws them with paintCap. paintKeyboard68 takes its
 * caps straight from the button rectangles of the 68-key geometry instead.
 */
#include "pictureonlypictures.h"

#include "drawing.h"

#include "views/geometry/keyboard68geometry.h"
#include "views/geometry/pictureonlygeometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

#include <iterator>

namespace PictureGen {

namespace {

using ViewGeometry::PictureView;

// Relative width of a cap: the wide keys of a keyboard row by their legend.
qreal capUnits(const QString &legend)
{
    // Widths are relative within one row. For example, "Tab", "Q" and "W" add up to 1.6 + 1 + 1 =
    // 3.6 units.
    if (legend == QLatin1String("Space"))
        return 6.0;
    if (legend == QLatin1String("Backspace") || legend.endsWith(QLatin1String("Shift"))
        || legend == QLatin1String("Caps Lock"))
        return 2.0;
    if (legend == QLatin1String("Enter") || legend == QLatin1String("Tab"))
        return 1.6;
    return 1.0;
}

void paintCase(QPainter &p, const QRectF &body)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0B, 0x0F, 0x17));
    p.drawRoundedRect(body, 18, 18);
    QLinearGradient top(body.topLeft(), body.bottomLeft());
    top.setColorAt(0.0, QColor(0x2E, 0x37, 0x48));
    top.setColorAt(1.0, QColor(0x1A, 0x20, 0x2C));
    p.setBrush(top);
    p.drawRoundedRect(body.adjusted(0, 0, 0, -4), 18, 18);
}

void paintCap(QPainter &p, const QRectF &cap, const QString &legend)
{
    p.setPen(Qt::NoPen);
    QLinearGradient skirt(cap.topLeft(), cap.bottomLeft());
    skirt.setColorAt(0.0, QColor(0x33, 0x3E, 0x52));
    skirt.setColorAt(1.0, QColor(0x1B, 0x22, 0x31));
    p.setBrush(skirt);
    p.drawRoundedRect(cap, 5, 5);
    // The face is inset 2 px at the top but 6 px at the bottom, so a thicker skirt shows below it.
    const QRectF face = cap.adjusted(3, 2, -3, -6);
    p.setBrush(QColor(0x44, 0x50, 0x66));
    p.drawRoundedRect(face, 4, 4);
    if (legend.isEmpty())
        return;
    // Legends longer than two characters get 0.32 of the face height, and shorter ones 0.45,
    // clamped to 8..18. A 30 px face gives "Esc" 9.6 px and "F1" 13.5 px.
    const qreal pixelSize = qBound<qreal>(8, face.height() * (legend.size() > 2 ? 0.32 : 0.45), 18);
    QPainterPath text = textOutline(legend, pixelSize);
    // Shrink a legend wider than its cap.
    const qreal room = face.width() - 6;
    if (text.boundingRect().width() > room)
        text = textOutline(legend, pixelSize * room / text.boundingRect().width());
    const QRectF box = text.boundingRect();
    p.setBrush(QColor(0xE6, 0xEB, 0xF2));
    // This centres the legend's ink box, not its baseline, on the face.
    p.drawPath(text.translated(face.center() - box.center()));
}

// A model picture: the case, the model's name and its keys in rows that
// fill the width.
void paintModel(QPainter &p, const QSize &size, const PictureView &view)
{
    const QRectF body = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2, 2, -2, -2);
    paintCase(p, body);

    p.setBrush(QColor(0xB8, 0xC2, 0xD3));
    const QPainterPath name = textOutline(QString::fromUtf8(view.model), 16, true);
    // The name's ink starts 22 px in, whatever the glyph's left bearing, and its baseline sits 30
    // px down.
    p.drawPath(name.translated(body.left() + 22 - name.boundingRect().left(), body.top() + 30));

    const int rows = int(view.legendRowCount);
    const QRectF field = body.adjusted(20, 44, -20, -18);
    // Few rows (the macro keys alone) keep a key's own height.
    const qreal pitch = qMin(field.height() / rows, 56.0);
    const qreal top = field.top() + (field.height() - pitch * rows) / 2;
    for (int r = 0; r < rows; ++r) {
        const QStringList legends = QString::fromUtf8(view.legendRows[r]).split(QLatin1Char('\t'));
        qreal units = 0;
        for (const QString &l : legends)
            units += capUnits(l);
        // The unit is also capped at 1.1 times the pitch, so a short row keeps caps close to
        // square and is centred rather than stretched.
        const qreal unit = qMin(field.width() / units, pitch * 1.1);
        qreal x = field.left() + (field.width() - unit * units) / 2;
        for (const QString &l : legends) {
            const qreal w = unit * capUnits(l);
            // A 2 px inset on every side leaves a 4 px gap between neighbouring caps.
            paintCap(p, QRectF(x + 2, top + r * pitch + 2, w - 4, pitch - 4), l);
            x += w;
        }
    }
}

template<std::size_t I>
void paintView(QPainter &p, const QSize &size, int)
{
    // The view index is a template argument, so each table entry gets its own plain function to
    // store in a Picture. The frame number is not used.
    paintModel(p, size, ViewGeometry::PictureViews[I]);
}

// The 68-key picture: the label shows it from its top-left corner at its
// own size, one pixel right of the buttons' origin.
void paintKeyboard68(QPainter &p, const QSize &size, int)
{
    using namespace ViewGeometry;
    // The shift moves button coordinates into the label's own coordinates, which start at its
    // top-left corner.
    const QPointF shift(-Label68.x, -Label68.y);
    QRectF field;
    for (const Key68 &k : Keys68)
        field = field.united(QRectF(k.rect.x, k.rect.y, k.rect.width, k.rect.height).translated(shift));
    // The case is the bounding box of all the keys plus a margin, clipped to stay 1 px inside the
    // picture.
    paintCase(p, field.adjusted(-14, -10, 14, 10).intersected(QRectF(QPointF(1, 1), QSizeF(size) - QSizeF(2, 2))));
    for (const Key68 &k : Keys68) {
        const QRectF cap = QRectF(k.rect.x, k.rect.y, k.rect.width, k.rect.height).translated(shift);
        paintCap(p, cap.adjusted(1, 1, -1, -1), QString::fromUtf8(k.legend));
    }
}

template<std::size_t... I>
QVector<Picture> viewPictures(std::index_sequence<I...>)
{
    // The resource names start with ":/", so dropping two characters gives a path relative to the
    // output folder.
    const auto file = [](const char *resource) { return QString::fromUtf8(resource).mid(2); }; // drop ":/"
    return {{file(ViewGeometry::PictureViews[I].picture),
             QSize(ViewGeometry::PictureViews[I].pictureWidth, ViewGeometry::PictureViews[I].pictureHeight),
             paintView<I>}...};
}

} // namespace

QVector<Picture> pictureOnlyPictures()
{
    // The view pictures come first, in table order, and the keyboard picture is appended last.
    QVector<Picture> all = viewPictures(std::make_index_sequence<std::size(ViewGeometry::PictureViews)>());
    all.append({QStringLiteral("images/keyboard.png"),
                QSize(ViewGeometry::Picture68Width, ViewGeometry::Picture68Height), paintKeyboard68});
    return all;
}

} // namespace PictureGen
