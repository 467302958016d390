#include "textfit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

namespace TextFit {

QString Clip::toString() const
{
    return QStringLiteral("%1 / %2 \"%3\": %4").arg(form, widget, text, problem);
}

QStringList describe(const QList<Clip> &clips)
{
    QStringList lines;
    for (const Clip &c : clips)
        lines << c.toString();
    return lines;
}

namespace {

// A picture at least this share of the widget's width is its background.
constexpr qreal BackgroundShare = 0.9;

// One run of text as the style drew it, in the device's pixels.
struct DrawnText
{
    QString text;
    QRectF box;    // advance from the pen position, ink from top to bottom
    QRectF room;   // the clip in force, or the whole device
};

// A paint engine that draws nothing and keeps what it was asked to draw.
class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    QList<DrawnText> texts;
    struct Picture
    {
        QRectF rect;       // its opaque part (a background: all of it)
        bool background;   // about as wide as the widget
    };
    QList<Picture> pictures;
    int invisibleTexts = 0;   // runs drawn in a transparent colour
    QRectF deviceRect;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}

    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        addPicture(r, isBackground(r) ? QImage() : pm.toImage(), sr);
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        addPicture(r, image, sr);
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &pm, const QPointF &offset) override
    {
        // A picture that does not repeat is drawn as one tile, cut to r.
        if (r.width() <= pm.width() && r.height() <= pm.height())
            addPicture(r, isBackground(r) ? QImage() : pm.toImage(), QRectF(offset, r.size()));
        else
            addPicture(r, QImage(), QRectF());
    }

    void drawTextItem(const QPointF &p, const QTextItem &ti) override
    {
        const QPainter *pt = painter();
        if (!pt || ti.text().trimmed().isEmpty())
            return;
        // Invisible texts (a style sheet's transparent colour) are not shown.
        if (pt->pen().style() == Qt::NoPen || pt->pen().color().alpha() == 0 || pt->opacity() <= 0) {
            ++invisibleTexts;
            return;
        }
        const QRectF ink = QFontMetricsF(ti.font()).tightBoundingRect(ti.text());
        const QRectF logical(p.x(), p.y() + ink.top(), ti.width(), ink.height());
        const QTransform &t = pt->deviceTransform();
        DrawnText drawn;
        drawn.text = ti.text();
        drawn.box = t.mapRect(logical);
        drawn.room = deviceRect;
        if (pt->hasClipping())
            drawn.room &= t.mapRect(pt->clipBoundingRect());
        if (!systemClip().isEmpty())
            drawn.room &= QRectF(systemClip().boundingRect());
        texts << drawn;
    }

private:
    bool isBackground(const QRectF &r) const
    {
        const QPainter *pt = painter();
        return pt && pt->deviceTransform().mapRect(r).width() >= BackgroundShare * deviceRect.width();
    }

    void addPicture(const QRectF &r, const QImage &image, const QRectF &sr)
    {
        const QPainter *pt = painter();
        if (!pt)
            return;
        QRectF device = pt->deviceTransform().mapRect(r);
        // A picture about as wide as the widget is its background: its
        // place is all that counts, so its pixels are not looked at.
        const bool background = device.width() >= BackgroundShare * deviceRect.width();
        if (!background && !image.isNull() && sr.width() > 0 && sr.height() > 0 && image.hasAlphaChannel()) {
            const QRect opaque = opaqueBounds(image, sr.toAlignedRect() & image.rect());
            if (opaque.isEmpty())
                return;   // wholly transparent
            const qreal sx = r.width() / sr.width();
            const qreal sy = r.height() / sr.height();
            device = pt->deviceTransform().mapRect(QRectF(r.x() + (opaque.x() - sr.x()) * sx,
                                                          r.y() + (opaque.y() - sr.y()) * sy,
                                                          opaque.width() * sx, opaque.height() * sy));
        }
        if (pt->hasClipping())
            device &= pt->deviceTransform().mapRect(pt->clipBoundingRect());
        if (!device.isEmpty())
            pictures << Picture{device, background};
    }

    // The part of `source` whose pixels are not (nearly) transparent.
    static QRect opaqueBounds(const QImage &image, const QRect &source)
    {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        for (int y = source.top(); y <= source.bottom(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = source.left(); x <= source.right(); ++x) {
                if (qAlpha(line[x]) > 0x20) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                    top = qMin(top, y);
                    bottom = qMax(bottom, y);
                }
            }
        }
        return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }
};

class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(const QSize &size) : m_size(size) { m_engine.deviceRect = QRectF(QPointF(0, 0), size); }

    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingEngine &engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / dpi);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / dpi);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable RecordingEngine m_engine;
};

QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// A button's text as drawn: "&&" shows one ampersand, a single one marks
// the shortcut and is not drawn.
QString shownMnemonicText(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

QString labelText(const QLabel *label)
{
    if (!label->pixmap(Qt::ReturnByValue).isNull())
        return {};
    if (label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }
    return label->text();
}

// The part of the widget its parents show, in its own coordinates. Inside a
// scroll area the widget counts whole: scrolling shows the rest.
QRectF shownPart(const QWidget *w)
{
    QRect part = w->rect();
    for (const QWidget *p = w->parentWidget(); p && !w->isWindow(); p = p->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
        if (area && area->viewport() == p)
            break;
        part &= QRect(p->mapTo(w->window(), QPoint(0, 0)) - w->mapTo(w->window(), QPoint(0, 0)), p->size());
        if (p->isWindow())
            break;
    }
    return QRectF(part);
}

QString name(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString figure(qreal v)
{
    return QString::number(v, 'f', 1);
}

// What does not fit of one text the widget has just drawn.
QStringList problems(const QWidget *w, const QString &text, const RecordingEngine &engine)
{
    QStringList found;
    QString drawn;
    for (const DrawnText &t : engine.texts)
        drawn += t.text;
    if (engine.texts.isEmpty()) {
        // Drawn in a transparent colour: the widget keeps its text hidden
        // (the key buttons over the keyboard pictures).
        if (engine.invisibleTexts > 0)
            return {};
        return {QStringLiteral("nothing of it is drawn")};
    }
    if (withoutBlanks(drawn) != withoutBlanks(text))
        found << QStringLiteral("drawn as \"%1\"").arg(drawn);

    const QRectF shown = shownPart(w);
    for (const DrawnText &t : engine.texts) {
        // A style that leaves a text no room at all shows none of it by
        // design (a radio button as narrow as its indicator).
        if (t.room.isEmpty())
            continue;
        const QRectF room = t.room & shown;
        const QRectF &box = t.box;
        if (box.left() < room.left() - Tolerance || box.right() > room.right() + Tolerance) {
            found << QStringLiteral("\"%1\" advances %2 px from x %3, room %4 px from x %5")
                         .arg(t.text, figure(box.width()), figure(box.left()), figure(room.width()),
                              figure(room.left()));
        }
        if (box.top() < room.top() - Tolerance || box.bottom() > room.bottom() + Tolerance) {
            found << QStringLiteral("\"%1\" is %2 px high from y %3, room %4 px from y %5")
                         .arg(t.text, figure(box.height()), figure(box.top()), figure(room.height()),
                              figure(room.top()));
        }
        for (const RecordingEngine::Picture &picture : engine.pictures) {
            // The widget's background lies under its text by design.
            if (picture.background)
                continue;
            const QRectF overlap = picture.rect & box;
            if (overlap.width() > Tolerance && overlap.height() > Tolerance) {
                found << QStringLiteral("\"%1\" at x %2..%3 lies under a picture at x %4..%5")
                             .arg(t.text, figure(box.left()), figure(box.right()), figure(picture.rect.left()),
                                  figure(picture.rect.right()));
            }
        }
    }
    return found;
}

void checkText(QWidget *w, const QString &text, const QString &form, QList<Clip> &clips)
{
    // Nothing shows of a widget its parents place wholly outside themselves.
    if (text.trimmed().isEmpty() || shownPart(w).isEmpty())
        return;
    RecordingDevice device(w->size());
    w->render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    for (const QString &p : problems(w, text, device.engine()))
        clips << Clip{form, name(w), text, p};
}

} // namespace

QList<Clip> check(QWidget *root, const QString &form)
{
    QList<Clip> clips;
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    for (QWidget *w : qAsConst(widgets)) {
        if (!w->isVisible())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            checkText(w, labelText(label), form, clips);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            auto *tool = qobject_cast<QToolButton *>(w);
            // An icon-only tool button shows its text only when it has no icon.
            if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                continue;
            checkText(w, shownMnemonicText(button->text()), form, clips);
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            checkText(w, shownMnemonicText(group->title()), form, clips);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (combo->isEditable())
                continue;
            const QSignalBlocker blocker(combo);
            const int current = combo->currentIndex();
            for (int i = 0; i < combo->count(); ++i) {
                combo->setCurrentIndex(i);
                checkText(w, combo->itemText(i), form, clips);
            }
            combo->setCurrentIndex(current);
        }
    }
    return clips;
}

} // namespace TextFit
