// The generator's GIF writer: what Qt's reader (QMovie, as the views play
// the animations) gets back, and the file's structure as giflib decodes it.
#include "gifwriter.h"

#include <gif_lib.h>

#include <QtGui>
#include <QtTest>

Q_DECLARE_METATYPE(QVector<QImage>)

using PictureGen::encodeGif;
using PictureGen::GifQuantiser;
using PictureGen::GifWriter;

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

QImage filled(const QSize &size, QRgb argb)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(argb);
    return image;
}

QVector<QImage> readAll(const QByteArray &bytes, int *loopCount = nullptr, QVector<int> *delays = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QVector<QImage> frames;
    QImage frame;
    while (reader.read(&frame)) {
        frames << frame.convertToFormat(QImage::Format_ARGB32);
        if (delays)
            *delays << reader.nextImageDelay();
    }
    if (loopCount)
        *loopCount = reader.loopCount();
    return frames;
}

// The file as giflib's decoder sees it; closed by the deleter.
struct Decoded
{
    QByteArray bytes;
    int position = 0;
    GifFileType *gif = nullptr;
    int error = 0;

    explicit Decoded(const QByteArray &data) : bytes(data)
    {
        gif = DGifOpen(this, &Decoded::read, &error);
        if (gif && DGifSlurp(gif) != GIF_OK) {
            error = gif->Error;
            DGifCloseFile(gif, nullptr);
            gif = nullptr;
        }
    }
    ~Decoded()
    {
        if (gif)
            DGifCloseFile(gif, nullptr);
    }
    static int read(GifFileType *file, GifByteType *out, int length)
    {
        auto *self = static_cast<Decoded *>(file->UserData);
        const int n = qMin(length, int(self->bytes.size()) - self->position);
        memcpy(out, self->bytes.constData() + self->position, size_t(n));
        self->position += n;
        return n;
    }
};

} // namespace

class TestGifWriter : public QObject
{
    Q_OBJECT

private slots:
    // Frames come back in order, pixel for pixel, with the palette's exact
    // colours and the transparent pixels transparent; the animation loops
    // for ever and every frame keeps its delay.
    void framesComeBackAsWritten()
    {
        const QSize size(9, 5);
        QImage first = filled(size, kRed);
        first.setPixel(0, 0, qRgba(0, 0, 0, 0));
        QImage second = filled(size, kGreen);
        for (int x = 0; x < size.width(); ++x)
            second.setPixel(x, 2, kBlue);
        QImage third = filled(size, qRgba(0, 0, 0, 0));
        third.setPixel(4, 4, kGreen);

        const QByteArray bytes = encodeGif({first, second, third}, {kRed, kGreen, kBlue}, 90);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(bytes.startsWith("GIF89a"));

        int loops = 0;
        QVector<int> delays;
        const QVector<QImage> frames = readAll(bytes, &loops, &delays);
        QCOMPARE(frames.size(), 3);
        QCOMPARE(loops, -1);
        QCOMPARE(delays, QVector<int>({90, 90, 90}));
        const QVector<QImage> expected{first, second, third};
        for (int i = 0; i < frames.size(); ++i) {
            QCOMPARE(frames.at(i).size(), size);
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb want = expected.at(i).pixel(x, y);
                    const QRgb got = frames.at(i).pixel(x, y);
                    if (qAlpha(want) == 0)
                        QCOMPARE(qAlpha(got), 0);
                    else
                        QCOMPARE(got, want);
                }
            }
        }

        QMovie movie;
        QBuffer buffer;
        buffer.setData(bytes);
        movie.setDevice(&buffer);
        QVERIFY(movie.isValid());
        QCOMPARE(movie.loopCount(), -1);
        QCOMPARE(movie.frameCount(), 3);
    }

    // A frame is removed before the next one is shown: what the next one
    // leaves transparent is transparent, not the previous frame.
    void nothingShowsThroughTheNextFrame()
    {
        const QSize size(6, 4);
        QImage holes = filled(size, kBlue);
        holes.setPixel(2, 1, qRgba(0, 0, 0, 0));
        holes.setPixel(5, 3, qRgba(0, 0, 0, 0));
        const QVector<QImage> frames =
            readAll(encodeGif({filled(size, kRed), holes, filled(size, qRgba(0, 0, 0, 0))}, {kRed, kBlue}, 100));
        QCOMPARE(frames.size(), 3);
        QCOMPARE(qAlpha(frames.at(1).pixel(2, 1)), 0);
        QCOMPARE(qAlpha(frames.at(1).pixel(5, 3)), 0);
        QCOMPARE(frames.at(1).pixel(0, 0), kBlue);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                QCOMPARE(qAlpha(frames.at(2).pixel(x, y)), 0);
        }
    }

    // The file's structure: one global palette holding the caller's colours
    // and one transparent entry after them, the NETSCAPE2.0 loop block with
    // count 0, and on every frame "restore to background", the delay in
    // hundredths and the transparent entry.
    void structure_data()
    {
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("tableSize");
        QTest::newRow("one colour") << 1 << 80 << 2;
        QTest::newRow("three colours") << 3 << 90 << 4;
        QTest::newRow("power of two needs the next size") << 16 << 100 << 32;
        QTest::newRow("largest palette") << 255 << 100 << 256;
    }
    void structure()
    {
        QFETCH(int, colours);
        QFETCH(int, delayMs);
        QFETCH(int, tableSize);
        QVector<QRgb> palette;
        for (int i = 0; i < colours; ++i)
            palette << qRgb(i, 255 - i, (i * 7) % 256);
        const QSize size(colours, 3);
        QImage frame(size, QImage::Format_ARGB32);
        for (int x = 0; x < colours; ++x) {
            for (int y = 0; y < size.height(); ++y)
                frame.setPixel(x, y, palette.at(x));
        }
        const QByteArray bytes = encodeGif({frame, frame}, palette, delayMs);
        QVERIFY(!bytes.isEmpty());

        Decoded decoded(bytes);
        QVERIFY2(decoded.gif, GifErrorString(decoded.error));
        GifFileType *gif = decoded.gif;
        QCOMPARE(int(gif->SWidth), size.width());
        QCOMPARE(int(gif->SHeight), size.height());
        QVERIFY(gif->SColorMap);
        QCOMPARE(gif->SColorMap->ColorCount, tableSize);
        for (int i = 0; i < colours; ++i) {
            const GifColorType c = gif->SColorMap->Colors[i];
            QCOMPARE(qRgb(c.Red, c.Green, c.Blue), palette.at(i));
        }
        QCOMPARE(gif->ImageCount, 2);

        // The loop block comes before the first frame.
        const SavedImage &first = gif->SavedImages[0];
        bool loopForever = false;
        for (int b = 0; b + 1 < first.ExtensionBlockCount; ++b) {
            const ExtensionBlock &app = first.ExtensionBlocks[b];
            const ExtensionBlock &data = first.ExtensionBlocks[b + 1];
            if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11
                && memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0) {
                QCOMPARE(data.ByteCount, 3);
                QCOMPARE(int(data.Bytes[0]), 1);
                loopForever = data.Bytes[1] == 0 && data.Bytes[2] == 0;
            }
        }
        QVERIFY(loopForever);

        for (int i = 0; i < gif->ImageCount; ++i) {
            GraphicsControlBlock control;
            QCOMPARE(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
            QCOMPARE(control.DisposalMode, DISPOSE_BACKGROUND);
            QCOMPARE(control.DelayTime, delayMs / 10);
            QCOMPARE(control.TransparentColor, colours);
            const GifImageDesc &desc = gif->SavedImages[i].ImageDesc;
            QCOMPARE(QRect(desc.Left, desc.Top, desc.Width, desc.Height), QRect(QPoint(0, 0), size));
            QVERIFY(!desc.ColorMap);
            // Each column carries its own colour's index.
            for (int x = 0; x < colours; ++x)
                QCOMPARE(int(gif->SavedImages[i].RasterBits[x]), x);
        }
    }

    // Pixels that are not palette colours: the nearest colour, transparent
    // below half alpha, and a premultiplied pixel taken by its true colour.
    void pixelsTakeTheNearestEntry_data()
    {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<bool>("premultiplied");
        QTest::addColumn<int>("index");
        // Palette: red 0, green 1, blue 2, dark grey 3; transparent is 4.
        QTest::newRow("exact") << kBlue << false << 2;
        QTest::newRow("near red") << qRgb(230, 30, 20) << false << 0;
        QTest::newRow("dark") << qRgb(40, 35, 50) << false << 3;
        QTest::newRow("alpha 127") << qRgba(255, 0, 0, 127) << false << 4;
        QTest::newRow("alpha 128") << qRgba(255, 0, 0, 128) << false << 0;
        QTest::newRow("clear") << qRgba(0, 0, 0, 0) << false << 4;
        // Premultiplied green at alpha 200 is stored as (0, 200, 0); its
        // colour is full green, not the grey that the stored value is near.
        QTest::newRow("premultiplied") << qRgba(0, 200, 0, 200) << true << 1;
    }
    void pixelsTakeTheNearestEntry()
    {
        QFETCH(QRgb, pixel);
        QFETCH(bool, premultiplied);
        QFETCH(int, index);
        const QVector<QRgb> palette{kRed, kGreen, kBlue, qRgb(40, 40, 40)};

        QImage frame(2, 1, premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
        reinterpret_cast<QRgb *>(frame.scanLine(0))[0] = pixel;
        reinterpret_cast<QRgb *>(frame.scanLine(0))[1] = kRed;
        Decoded decoded(encodeGif({frame}, palette, 100));
        QVERIFY(decoded.gif);
        QCOMPARE(int(decoded.gif->SavedImages[0].RasterBits[0]), index);
        QCOMPARE(int(decoded.gif->SavedImages[0].RasterBits[1]), 0);

        if (!premultiplied) {
            GifQuantiser quantiser(palette);
            QCOMPARE(quantiser.indexOf(pixel), index);
        }
    }

    // A frame of 65536 different colours: every pixel is written with the
    // entry it gets when looked up alone, however many colours came before.
    void manyColoursKeepTheirEntries()
    {
        QImage frame(256, 256, QImage::Format_ARGB32);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x)
                frame.setPixel(x, y, qRgb(x, y, (x * 7 + y * 13) & 0xFF));
        }
        QVector<QRgb> palette;
        for (int i = 0; i < 27; ++i)
            palette << qRgb((i % 3) * 127, (i / 3 % 3) * 127, (i / 9) * 127);
        Decoded decoded(encodeGif({frame}, palette, 100));
        QVERIFY(decoded.gif);
        const GifByteType *bits = decoded.gif->SavedImages[0].RasterBits;
        for (int i = 0; i < 256 * 256; i += 37) {
            GifQuantiser alone(palette);
            QCOMPARE(int(bits[i]), alone.indexOf(frame.pixel(i % 256, i / 256)));
        }
    }

    // The same input gives the same bytes, and another frame other bytes.
    void sameInputSameBytes()
    {
        QImage frame(64, 32, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        {
            QPainter p(&frame);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(kGreen));
            p.drawEllipse(QPointF(30, 16), 12, 9);
        }
        const QVector<QRgb> palette{kRed, kGreen, kBlue, qRgb(0, 128, 0)};
        const QByteArray once = encodeGif({frame, frame}, palette, 90);
        QVERIFY(!once.isEmpty());
        QCOMPARE(encodeGif({frame, frame}, palette, 90), once);
        frame.setPixel(0, 0, kRed);
        QVERIFY(encodeGif({frame, frame}, palette, 90) != once);
    }

    // What cannot be written as asked is refused with a reason, never
    // written in some other way.
    void refusesWhatItCannotWrite_data()
    {
        QTest::addColumn<QVector<QImage>>("frames");
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("delayMs");
        const QImage frame = filled(QSize(4, 4), kRed);
        QTest::newRow("no frame") << QVector<QImage>() << 2 << 90;
        QTest::newRow("frames of two sizes") << QVector<QImage>{frame, filled(QSize(4, 5), kRed)} << 2 << 90;
        QTest::newRow("empty frame") << QVector<QImage>{QImage()} << 2 << 90;
        QTest::newRow("no colour") << QVector<QImage>{frame} << 0 << 90;
        QTest::newRow("256 colours leave no transparent entry") << QVector<QImage>{frame} << 256 << 90;
        QTest::newRow("delay between hundredths") << QVector<QImage>{frame} << 2 << 85;
        QTest::newRow("no delay") << QVector<QImage>{frame} << 2 << 0;
        QTest::newRow("negative delay") << QVector<QImage>{frame} << 2 << -10;
        QTest::newRow("delay beyond 16 bits") << QVector<QImage>{frame} << 2 << 655360;
    }
    void refusesWhatItCannotWrite()
    {
        QFETCH(QVector<QImage>, frames);
        QFETCH(int, colours);
        QFETCH(int, delayMs);
        QVector<QRgb> palette;
        for (int i = 0; i < colours; ++i)
            palette << qRgb(i, i, i);
        QString error;
        QVERIFY(encodeGif(frames, palette, delayMs, &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    // The streaming writer: a frame before begin() or after a refusal fails,
    // finish() without frames gives nothing.
    void writerStates()
    {
        GifWriter writer;
        QVERIFY(!writer.addFrame(filled(QSize(2, 2), kRed)));
        QVERIFY(!writer.error().isEmpty());

        QVERIFY(writer.begin(QSize(2, 2), {kRed}, 90));
        QVERIFY(writer.error().isEmpty());
        QVERIFY(writer.finish().isEmpty());

        QVERIFY(writer.begin(QSize(2, 2), {kRed}, 90));
        QVERIFY(!writer.addFrame(filled(QSize(3, 2), kRed)));
        QVERIFY(!writer.addFrame(filled(QSize(2, 2), kRed)));
        QVERIFY(writer.finish().isEmpty());

        // A refused writer starts again cleanly.
        QVERIFY(writer.begin(QSize(2, 2), {kRed}, 90));
        QVERIFY(writer.addFrame(filled(QSize(2, 2), kRed)));
        QCOMPARE(readAll(writer.finish()).size(), 1);
    }
};


QTEST_MAIN(TestGifWriter)
#include "tst_gifwriter.moc"
