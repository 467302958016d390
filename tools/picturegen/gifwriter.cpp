/*
 * Encodes a list of images into an animated GIF held in memory, through giflib. GifQuantiser turns
 * each pixel into a palette index and keeps recent lookups in a table indexed by a hash of the
 * colour. GifWriter must be called in order: begin, then addFrame once per frame, then finish.
 * Every failure goes through fail(), which keeps the first message and drops the giflib handle, so
 * any later call fails at once. encodeGif runs that whole sequence for a vector of frames.
 */
#include "gifwriter.h"

#include <gif_lib.h>

#include <limits>
#include <vector>

namespace PictureGen {

namespace {
// The cache has 1 << 16 = 65536 slots, chosen by the top 16 bits of a 32-bit hash.
constexpr int kCacheBits = 16;
}

// Every slot starts as kEmpty, which lies above any 24-bit colour, so no colour can match a slot
// before that slot has been filled.
GifQuantiser::GifQuantiser(const QVector<QRgb> &palette)
    : m_palette(palette), m_colours(size_t(1) << kCacheBits, kEmpty), m_indexes(size_t(1) << kCacheBits, 0)
{
}

int GifQuantiser::indexOf(QRgb pixel)
{
    // Any pixel with alpha below 128 becomes transparent, whatever its colour.
    if (qAlpha(pixel) < 128)
        return transparentIndex();
    const quint32 rgb = pixel & 0xFFFFFFu;
    // A multiplicative hash: the 32-bit product wraps, and the shift keeps its top 16 bits. For
    // rgb = 1 the product is 2654435761, and shifting right by 16 gives slot 40503.
    const size_t slot = (rgb * 2654435761u) >> (32 - kCacheBits);
    // A miss and a clash both overwrite the slot; a clash only costs a fresh search.
    if (m_colours[slot] != rgb) {
        m_colours[slot] = rgb;
        // The index fits in a byte because nearest() returns at most 254.
        m_indexes[slot] = quint8(nearest(pixel));
    }
    return m_indexes[slot];
}

int GifQuantiser::nearest(QRgb pixel) const
{
    // Weighted distance: the eye tells greens apart best, blues least. Ties
    // go to the lower index.
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    int best = 0;
    // Starting from the largest value lets the first entry always win. The strict < below keeps
    // the lower index on a tie.
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < m_palette.size(); ++i) {
        const QRgb c = m_palette.at(i);
        const qint64 dr = r - qRed(c), dg = g - qGreen(c), db = b - qBlue(c);
        // Compared with black, (10,0,0) scores 3*100 = 300 and (0,0,10) scores 2*100 = 200.
        const qint64 d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Owns the giflib handle, so resetting m_gif also closes a file that is still open.
struct GifWriter::Gif
{
    GifFileType *file = nullptr;
    ~Gif()
    {
        if (file)
            EGifCloseFile(file, nullptr);
    }
};

namespace {

// giflib's output callback appends the bytes to the QByteArray handed to EGifOpen. Returning the
// full length reports that everything was written.
int appendToArray(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

QString giflibError(int code)
{
    const char *text = GifErrorString(code);
    // Falls back to a fixed text when GifErrorString gives null.
    return QStringLiteral("giflib: %1").arg(QString::fromLatin1(text ? text : "unknown error"));
}

} // namespace

GifWriter::GifWriter() = default;
GifWriter::~GifWriter() = default;

bool GifWriter::fail(const QString &message)
{
    // Only the first message is kept, so the 'not started' failures that follow the reset cannot
    // hide the real cause.
    if (m_error.isEmpty())
        m_error = message;
    m_gif.reset();
    return false;
}

bool GifWriter::check(int giflibResult)
{
    // With no open handle, the code passed on is 0.
    return giflibResult == GIF_OK || fail(giflibError(m_gif && m_gif->file ? m_gif->file->Error : 0));
}

bool GifWriter::begin(const QSize &size, const QVector<QRgb> &palette, int delayMs)
{
    // Clears all state, so one writer can be started again.
    m_bytes.clear();
    m_error.clear();
    m_frames = 0;
    m_gif.reset();
    // The GIF screen width and height are 16-bit fields.
    if (size.isEmpty() || size.width() > 0xFFFF || size.height() > 0xFFFF)
        return fail(QStringLiteral("a frame of %1 x %2 pixels cannot be written").arg(size.width()).arg(size.height()));
    if (palette.isEmpty() || palette.size() > kGifMaxColours)
        return fail(QStringLiteral("a palette of %1 colours cannot be written (1 to %2)")
                        .arg(palette.size())
                        .arg(kGifMaxColours));
    // Delays are stored in hundredths of a second, so 655350 ms is the largest, 65535.
    if (delayMs < 10 || delayMs > 655350 || delayMs % 10 != 0)
        return fail(QStringLiteral("a delay of %1 ms cannot be written (10 to 655350, in steps of 10)").arg(delayMs));
    m_size = size;
    m_delayMs = delayMs;
    m_quantiser = std::make_unique<GifQuantiser>(palette);

    // The colour table: the caller's colours, the transparent entry, and
    // black up to the next power of two.
    const int transparent = palette.size();
    // The smallest bits with 2^bits >= colours + 1. For 2 colours: 4 entries, entry 2 transparent,
    // entry 3 black padding. For 255 colours: bits = 8, 256 entries.
    int bits = 1;
    while ((1 << bits) < palette.size() + 1)
        ++bits;
    std::vector<GifColorType> colours(size_t(1) << bits, GifColorType{0, 0, 0});
    for (int i = 0; i < palette.size(); ++i) {
        const QRgb c = palette.at(i);
        colours[size_t(i)] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }

    int code = 0;
    m_gif = std::make_unique<Gif>();
    m_gif->file = EGifOpen(&m_bytes, appendToArray, &code);
    if (!m_gif->file)
        return fail(giflibError(code));
    // Selects GIF89a, which the graphics-control and looping extensions need.
    EGifSetGifVersion(m_gif->file, true);

    ColorMapObject *map = GifMakeMapObject(int(colours.size()), colours.data());
    if (!map)
        return fail(QStringLiteral("giflib: cannot make the colour table"));
    // The screen's background is the transparent entry: that is what each
    // frame's area is restored to after it was shown.
    const int screen = EGifPutScreenDesc(m_gif->file, size.width(), size.height(), bits, transparent, map);
    GifFreeMapObject(map);
    if (!check(screen))
        return false;

    // Loop for ever: NETSCAPE2.0 sub-block 1, loop count 0 (little-endian).
    static const char netscape[] = "NETSCAPE2.0";
    const GifByteType loop[3] = {1, 0, 0};
    // The && chain stops at the first failed step, and that step's error is the one kept.
    return check(EGifPutExtensionLeader(m_gif->file, APPLICATION_EXT_FUNC_CODE))
        && check(EGifPutExtensionBlock(m_gif->file, 11, netscape))
        && check(EGifPutExtensionBlock(m_gif->file, 3, loop))
        && check(EGifPutExtensionTrailer(m_gif->file));
}

bool GifWriter::addFrame(const QImage &frame)
{
    if (!m_gif)
        return fail(QStringLiteral("the writer was not started"));
    if (frame.size() != m_size)
        return fail(QStringLiteral("a frame of %1 x %2 pixels in an animation of %3 x %4")
                        .arg(frame.width())
                        .arg(frame.height())
                        .arg(m_size.width())
                        .arg(m_size.height()));

    GraphicsControlBlock control;
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.UserInputFlag = false;
    // For example, 90 ms becomes 9 hundredths.
    control.DelayTime = m_delayMs / 10;
    control.TransparentColor = m_quantiser->transparentIndex();
    GifByteType controlBytes[4];
    const size_t controlLength = EGifGCBToExtension(&control, controlBytes);
    // Each frame covers the whole screen, is not interlaced and has no local colour table.
    if (!check(EGifPutExtension(m_gif->file, GRAPHICS_EXT_FUNC_CODE, int(controlLength), controlBytes))
        || !check(EGifPutImageDesc(m_gif->file, 0, 0, m_size.width(), m_size.height(), false, nullptr)))
        return false;

    // Premultiplied pixels are taken as they are where they are opaque or
    // clear (nearly all of them) and unpremultiplied only in between.
    const bool premultiplied = frame.format() == QImage::Format_ARGB32_Premultiplied;
    // Any other format is converted to ARGB32 so that each scanline can be read as QRgb.
    const QImage pixels = premultiplied || frame.format() == QImage::Format_ARGB32
                              ? frame
                              : frame.convertToFormat(QImage::Format_ARGB32);
    const int width = m_size.width();
    const int height = m_size.height();
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    GifPixelType *out = line.data();
    for (int y = 0; y < height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        // The first pixel with its low bit flipped can never equal it, so the first pixel is
        // always looked up. Runs of equal pixels reuse the previous index.
        QRgb last = row[0] ^ 1u; // differs from the first pixel
        GifPixelType index = 0;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = row[x];
            if (pixel != last) {
                last = pixel;
                const int alpha = qAlpha(pixel);
                // Alpha 0 turns transparent in any case and alpha 255 is unchanged, so only pixels
                // in between are unpremultiplied.
                index = GifPixelType(m_quantiser->indexOf(premultiplied && alpha > 0 && alpha < 255
                                                              ? qUnpremultiply(pixel)
                                                              : pixel));
            }
            out[x] = index;
        }
        if (!check(EGifPutLine(m_gif->file, out, width)))
            return false;
    }
    ++m_frames;
    return true;
}

QByteArray GifWriter::finish()
{
    if (!m_gif)
        return {};
    // With no frames, the file is dropped without writing its trailer.
    if (m_frames == 0) {
        fail(QStringLiteral("an animation needs at least one frame"));
        return {};
    }
    int code = 0;
    const int result = EGifCloseFile(m_gif->file, &code);
    // The handle is set to null so that Gif's destructor does not close it again.
    m_gif->file = nullptr;
    m_gif.reset();
    if (result != GIF_OK) {
        fail(giflibError(code));
        return {};
    }
    return m_bytes;
}

QByteArray encodeGif(const QVector<QImage> &frames, const QVector<QRgb> &palette, int delayMs, QString *error)
{
    GifWriter writer;
    QByteArray bytes;
    // No frames give an empty QSize, so begin fails. The message below then replaces begin's size
    // message.
    if (writer.begin(frames.isEmpty() ? QSize() : frames.first().size(), palette, delayMs)) {
        bool ok = true;
        for (const QImage &frame : frames)
            ok = ok && writer.addFrame(frame);
        if (ok)
            bytes = writer.finish();
    }
    // *error is set only when no bytes were produced.
    if (bytes.isEmpty() && error)
        *error = frames.isEmpty() ? QStringLiteral("an animation needs at least one frame") : writer.error();
    return bytes;
}

} // namespace PictureGen
