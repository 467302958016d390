#pragma once
// The project's picture generator: every picture of the resource collection
// is painted here with QPainter, one function per picture, at the size of
// the widget that shows it. Rendering is deterministic: text is drawn as
// unhinted outlines of fonts loaded from fixed files, and nothing depends on
// time, locale or the screen.

#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

class QPainter;

namespace PictureGen {

struct Picture
{
    QString path;  // relative to the resources folder, e.g. "images/icons/open.png"
    QSize size;    // pixels
    void (*paint)(QPainter &painter, const QSize &size);
};

// Every picture the generator draws, in a fixed order.
const QVector<Picture> &pictures();

// Loads the fonts the pictures use (Liberation Sans, Noto Sans CJK SC)
// from their Debian font files. Needs a QGuiApplication. Returns false, with
// the missing file in *error, when a font file is not installed.
bool loadFonts(QString *error = nullptr);

// Paints one picture onto a transparent ARGB32 premultiplied image.
QImage render(const Picture &picture);

// Renders every picture and writes it as PNG under resourcesDir, creating
// folders as needed. Returns false with a message in *error on the first
// failure.
bool writeAll(const QString &resourcesDir, QString *error = nullptr);

} // namespace PictureGen
