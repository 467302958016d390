#include "appfonts.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

namespace AppFonts {

namespace {

const QStringList &applicationFaces()
{
    static const QStringList faces{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
    return faces;
}

// Faces named by the forms that exist only on another desktop.
const QStringList &foreignFaces()
{
    static const QStringList faces{QStringLiteral(".AppleSystemUIFont"), QStringLiteral("Alibaba PuHuiTi")};
    return faces;
}

// Turns a widget's own size in points into pixels, when the widget is
// polished and whenever its font changes afterwards. A widget that keeps
// its parent's size is left alone: the parent's pixels reach it.
class PointsAsPixels : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Polish || event->type() == QEvent::FontChange) && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->testAttribute(Qt::WA_SetFont)) {
                const QFont font = widget->font();
                if (font.pixelSize() <= 0 && (font.resolve() & QFont::SizeResolved))
                    widget->setFont(inPixels(font));
            }
        }
        return false;
    }
};

} // namespace

QFont applicationFont()
{
    QFont font;
    font.setFamilies(applicationFaces());
    font.setFamily(applicationFaces().first());
    font.setPixelSize(ApplicationPixelSize);
    return font;
}

QFont inPixels(const QFont &font)
{
    if (font.pixelSize() > 0 || font.pointSizeF() <= 0)
        return font;
    QFont pixels = font;
    pixels.setPixelSize(qMax(MinimumPixelSize, qRound(font.pointSizeF())));
    return pixels;
}

void widenAboutCentre(QLabel *label, const QRect &home)
{
    // One pixel each side for the rounding of advances.
    const int needed = QFontMetrics(inPixels(label->font())).horizontalAdvance(label->text()) + 2;
    QRect room = home;
    if (needed > home.width()) {
        room.setWidth(needed);
        room.moveCenter(home.center());
    }
    label->setGeometry(room);
}

void install()
{
    for (const QString &face : foreignFaces())
        QFont::insertSubstitutions(face, applicationFaces());
    QApplication::setFont(applicationFont());
    static bool filtering = false;
    if (!filtering) {
        qApp->installEventFilter(new PointsAsPixels(qApp));
        filtering = true;
    }
}

} // namespace AppFonts
