#pragma once
// The effect animations of the resource collection: full-field patterns that
// ignore the key layout (each keyboard view plays them at its own offset
// over its picture), painted frame by frame with QPainter and written as
// looping GIFs by gifwriter.h.
//
// Each animation names its own palette: the painter knows which colours it
// uses, so the GIF gets those exactly, with the blends of antialiased edges
// taken by the nearest entry.

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QVector>

class QPainter;

namespace PictureGen {

struct Animation
{
    QString path;   // relative to the resources folder, e.g. "images/Effect_4.gif"
    QSize size;     // pixels
    int frameCount; // frames of one loop
    int delayMs;    // time each frame is shown
    QVector<QRgb> (*palette)();
    // Paints frame `frame` (0 .. frameCount - 1) onto a transparent image of
    // `size`; the last frame leads back into the first.
    void (*paint)(QPainter &painter, const QSize &size, int frame, int frameCount);
};

// Every animation the generator draws, in a fixed order.
const QVector<Animation> &animations();

// The frames of one loop, as transparent ARGB32 premultiplied images.
QVector<QImage> renderFrames(const Animation &animation);

// The animation's GIF file; empty with the reason in *error on failure.
QByteArray encode(const Animation &animation, QString *error = nullptr);

// Encodes every animation and writes it under resourcesDir, creating folders
// as needed. Returns false with a message in *error on the first failure.
bool writeAllAnimations(const QString &resourcesDir, QString *error = nullptr);

} // namespace PictureGen
