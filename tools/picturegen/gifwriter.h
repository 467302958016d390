#pragma once
// Writes an animation as an animated GIF (GIF89a) with giflib.
//
// Every frame covers the whole logical screen and is mapped onto one global
// palette that the caller chooses. One further palette entry, right after
// the caller's colours, is the transparent colour: a pixel whose alpha is
// below 128 becomes transparent, every other pixel takes the palette colour
// nearest to its (unpremultiplied) colour. Each frame is disposed by
// restoring the background, so no frame shows through the next one, and the
// animation loops for ever (NETSCAPE2.0 loop count 0).
//
// The output depends on nothing but the frames, the palette and the delay:
// the same input gives the same bytes.

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace PictureGen {

// The largest number of colours a caller may give: a GIF palette holds 256
// entries and one of them is the transparent colour.
constexpr int kGifMaxColours = 255;

// Maps pixels onto a palette; the transparent entry is palette.size().
class GifQuantiser
{
public:
    // `palette`: 1 to kGifMaxColours colours.
    explicit GifQuantiser(const QVector<QRgb> &palette);
    int transparentIndex() const { return m_palette.size(); }
    // `pixel` is unpremultiplied ARGB.
    int indexOf(QRgb pixel);

private:
    int nearest(QRgb pixel) const;

    QVector<QRgb> m_palette;
    // Colours looked up lately, by a hash of the colour: the 24-bit colour
    // (or kEmpty) and its palette index. A clash only costs a new search.
    static constexpr quint32 kEmpty = 0xFFFFFFFFu;
    std::vector<quint32> m_colours;
    std::vector<quint8> m_indexes;
};

// Streams frames into a GIF in memory:
//   GifWriter w; w.begin(size, palette, 90); w.addFrame(f)...; w.finish();
// A failed call leaves the writer failed; error() tells why.
class GifWriter
{
public:
    GifWriter();
    ~GifWriter();
    GifWriter(const GifWriter &) = delete;
    GifWriter &operator=(const GifWriter &) = delete;

    // `palette`: 1 to kGifMaxColours opaque colours (alpha ignored);
    // `delayMs`: how long each frame shows, a multiple of 10 from 10 to
    // 655350 (GIF delays count hundredths of a second).
    bool begin(const QSize &size, const QVector<QRgb> &palette, int delayMs);
    // A frame of the size given to begin(), in any format.
    bool addFrame(const QImage &frame);
    // Ends the file; returns its bytes (empty on failure or without frames).
    QByteArray finish();

    QString error() const { return m_error; }

private:
    bool fail(const QString &message);
    bool check(int giflibResult);

    struct Gif;
    std::unique_ptr<Gif> m_gif;
    QByteArray m_bytes;
    QSize m_size;
    int m_delayMs = 0;
    int m_frames = 0;
    std::unique_ptr<GifQuantiser> m_quantiser;
    QString m_error;
};

// All frames at once. Returns the file's bytes, or an empty array with the
// reason in *error.
QByteArray encodeGif(const QVector<QImage> &frames, const QVector<QRgb> &palette, int delayMs,
                     QString *error = nullptr);

} // namespace PictureGen
