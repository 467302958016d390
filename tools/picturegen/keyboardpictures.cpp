#include "keyboardpictures.h"

#include "drawing.h"

#include "views/geometry/w71geometry.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace PictureGen {

namespace {

using ViewGeometry::FormGeometry;
using ViewGeometry::KeyRow;

// Margin of a cap around its button and frame: wide enough to look like a
// key, narrow enough that no two caps of a view touch.
constexpr qreal kCapMarginX = 5;
constexpr qreal kCapMarginY = 4;
constexpr qreal kCapRadius = 5;

QRectF toRectF(const ViewGeometry::Rect &r)
{
    return QRectF(r.x, r.y, r.width, r.height);
}

// All caps together, in picture pixels.
QRectF keyField(const FormGeometry &form)
{
    QRectF field;
    for (std::size_t i = 0; i < form.keyCount; ++i)
        field = field.united(keycapRect(form, form.keys[i]));
    return field;
}

// The case around the keys, kept inside the picture.
QRectF caseRect(const FormGeometry &form, const QSize &size)
{
    return keyField(form).adjusted(-16, -18, 16, 14).intersected(QRectF(QPointF(1, 1), QSizeF(size) - QSizeF(2, 2)));
}

// A legend placed in the upper left of `face`, on the cap-height line of
// the font, so that the legends of a row share one baseline.
QPainterPath legendPath(const QString &legend, const QRectF &face, qreal pixelSize, qreal inset)
{
    const QPainterPath text = textOutline(legend, pixelSize);
    const qreal capTop = textOutline(QStringLiteral("H"), pixelSize).boundingRect().top();
    return text.translated(face.left() + inset - text.boundingRect().left(), face.top() + inset - capTop);
}

// A rectangle whose edges fall on pixel centres, for crisp 1 px lines.
QRectF snapped(const QRectF &r)
{
    return QRectF(std::floor(r.left()) + 0.5, std::floor(r.top()) + 0.5, std::round(r.width()) - 1,
                  std::round(r.height()) - 1);
}

} // namespace

QRectF keycapRect(const FormGeometry &form, const KeyRow &key)
{
    const QRectF button = toRectF(ViewGeometry::inPicture(form, key.buttonRect));
    const QRectF frame = toRectF(ViewGeometry::inPicture(form, ViewGeometry::frameInKeyContainer(form, key)));
    return button.united(frame).adjusted(-kCapMarginX, -kCapMarginY, kCapMarginX, kCapMarginY);
}

void paintKeyboardBack(QPainter &p, const QSize &size, const FormGeometry &form)
{
    const QRectF body = caseRect(form, size);
    p.setPen(Qt::NoPen);

    // Case: a dark edge below a lighter top, with a thin highlight.
    p.setBrush(QColor(0x0B, 0x0F, 0x17));
    p.drawRoundedRect(body, 18, 18);
    QLinearGradient top(body.topLeft(), body.bottomLeft());
    top.setColorAt(0.0, QColor(0x2E, 0x37, 0x48));
    top.setColorAt(1.0, QColor(0x1A, 0x20, 0x2C));
    p.setBrush(top);
    p.drawRoundedRect(body.adjusted(0, 0, 0, -4), 18, 18);
    p.setPen(QPen(QColor(255, 255, 255, 45), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -5.5), 16.5, 16.5);

    // The plate the caps stand on.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0E, 0x12, 0x1A));
    p.drawRoundedRect(keyField(form).adjusted(-6, -6, 6, 6), 8, 8);

    for (std::size_t i = 0; i < form.keyCount; ++i) {
        const KeyRow &key = form.keys[i];
        const QRectF cap = keycapRect(form, key);
        QLinearGradient skirt(cap.topLeft(), cap.bottomLeft());
        skirt.setColorAt(0.0, QColor(0x33, 0x3E, 0x52));
        skirt.setColorAt(1.0, QColor(0x1B, 0x22, 0x31));
        p.setBrush(skirt);
        p.drawRoundedRect(cap, kCapRadius, kCapRadius);

        const QRectF face = cap.adjusted(3, 2, -3, -6);
        QLinearGradient faceGradient(face.topLeft(), face.bottomLeft());
        faceGradient.setColorAt(0.0, QColor(0x4A, 0x56, 0x6D));
        faceGradient.setColorAt(1.0, QColor(0x3B, 0x46, 0x5B));
        p.setBrush(faceGradient);
        p.drawRoundedRect(face, kCapRadius - 1, kCapRadius - 1);

        const QString legend = QString::fromUtf8(key.legend);
        if (legend.isEmpty())
            continue;
        p.setBrush(QColor(0xE6, 0xEB, 0xF2));
        p.drawPath(legendPath(legend, face, legend.size() > 1 ? 10 : 13, 4));
    }
}

void paintKeyboardFront(QPainter &p, const QSize &size, const FormGeometry &form)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x7D, 0x88, 0x9B), 1.5));
    p.drawRoundedRect(caseRect(form, size).adjusted(1, 1, -1, -1), 18, 18);

    const QColor line(0x8A, 0x95, 0xA8);
    const QColor ink(0x6E, 0x7A, 0x90);
    for (std::size_t i = 0; i < form.keyCount; ++i) {
        const KeyRow &key = form.keys[i];
        const QRectF cap = keycapRect(form, key);
        p.setPen(QPen(line, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(snapped(cap), kCapRadius, kCapRadius);

        const QString legend = QString::fromUtf8(key.legend);
        if (legend.isEmpty())
            continue;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(legendPath(legend, cap, legend.size() > 1 ? 9 : 11, 4));
    }
}

namespace {

template <const FormGeometry &Form>
void paintBack(QPainter &p, const QSize &size, int)
{
    paintKeyboardBack(p, size, Form);
}

template <const FormGeometry &Form>
void paintFront(QPainter &p, const QSize &size, int)
{
    paintKeyboardFront(p, size, Form);
}

// The picture files of a form: the resource paths its labels name, at the
// size of those labels.
template <const FormGeometry &Form>
QVector<Picture> picturesOf()
{
    const auto file = [](const char *resource) { return QString::fromUtf8(resource).mid(2); }; // drop ":/"
    const QSize size(Form.pictureRect.width, Form.pictureRect.height);
    return {{file(Form.backPicture), size, paintBack<Form>}, {file(Form.frontPicture), size, paintFront<Form>}};
}

} // namespace

QVector<Picture> keyboardPictures()
{
    return picturesOf<ViewGeometry::W71Form>();
}

} // namespace PictureGen
