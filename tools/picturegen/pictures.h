#pragma once
// The project's picture generator: every picture and animation of the
// resource collection is painted here with QPainter, one function per
// picture, at the size of the widget that shows it. The build runs the
// generator (tools/picturegen) and compiles what it writes into the
// collection; nothing it draws is kept in the source tree.
//
// Adding a picture is one entry in pictures(): the build writes the file and
// lists it in the generated collection file, and the tests find it there.
//
// Rendering is deterministic on one machine: text is drawn as unhinted
// outlines of fonts loaded from fixed files, and nothing depends on time,
// locale or the screen. It is not the same byte for byte on every machine
// (the raster engine rounds differently per processor), so nothing may
// compare a drawing with a stored file.

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QVector>

class QPainter;

namespace PictureGen {

// Paints one frame of a picture onto a transparent image of `size` pixels.
// Still pictures have a single frame (0) and ignore the argument.
using PaintFunction = void (*)(QPainter &painter, const QSize &size, int frame);

struct Picture
{
    QString path;       // relative to the collection's root, e.g. "images/icons/open.png";
                        // its suffix selects the file format
    QSize size;         // pixels
    PaintFunction paint;
    int frames = 1;     // more than one for an animation
    int frameDelayMs = 0; // time each frame of an animation is shown
    // The colours of an animation's palette (a GIF holds one palette: at
    // most 255 colours and the transparent one); the painter knows them.
    // Antialiased blends take the nearest entry. Null for a still picture.
    QVector<QRgb> (*palette)() = nullptr;
};

// Every picture the generator draws, in a fixed order. The build step, the
// generated collection file and the tests all read this one list.
const QVector<Picture> &pictures();

// File name of the collection file that writeAll() writes next to the
// pictures; it lists every path of pictures() under the prefix "/".
QString collectionFileName();

// Loads the fonts the pictures use (Liberation Sans, Noto Sans CJK SC)
// from their Debian font files. Needs a QGuiApplication. Returns false, with
// the missing file in *error, when a font file is not installed.
bool loadFonts(QString *error = nullptr);

// Paints one frame of a picture onto a transparent ARGB32 premultiplied
// image of the picture's size.
QImage render(const Picture &picture, int frame = 0);

// The collection file (Qt resource collection) that lists `list`.
QByteArray collectionFile(const QVector<Picture> &list);

// Renders every picture into its file under `folder`, creating folders as
// needed, and then writes the collection file there. Returns false with a
// message in *error on the first failure.
bool writeAll(const QString &folder, QString *error = nullptr);

} // namespace PictureGen
