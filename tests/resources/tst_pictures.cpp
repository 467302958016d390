// The pictures of the resource collection: each one the windows name is
// there at the size of the widget that shows it, and every picture in the
// collection is exactly what the project's generator draws.
#include "animations.h"
#include "keyboardpictures.h"
#include "pictures.h"

#include <QtGui>
#include <QtTest>

#include "views/geometry/w71geometry.h"

namespace {

// The effect animations as the generator writes them.
QByteArray animationFile(const QString &name)
{
    for (const PictureGen::Animation &animation : PictureGen::animations()) {
        if (animation.path == QStringLiteral("images/") + name)
            return PictureGen::encode(animation);
    }
    return {};
}

// The keyboard pictures of the W71 view as the generator draws them.
QImage keyboardPicture(bool front)
{
    QImage image(QSize(1080, 397), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (front)
        PictureGen::paintKeyboardFront(p, image.size(), ViewGeometry::W71Form);
    else
        PictureGen::paintKeyboardBack(p, image.size(), ViewGeometry::W71Form);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QPoint centre(const ViewGeometry::Rect &r)
{
    return QPoint(r.centreX2() / 2, r.centreY2() / 2);
}

struct Played
{
    bool valid = false;
    int loopCount = 0;
    QVector<QImage> frames; // in play order, ARGB32
    QVector<int> delays;
};

// Opens the file as the views do (QMovie) and reads its frames in order.
Played play(const QByteArray &bytes)
{
    Played played;
    QBuffer movieBuffer;
    movieBuffer.setData(bytes);
    QMovie movie(&movieBuffer);
    played.valid = movie.isValid();
    played.loopCount = movie.loopCount();

    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "gif");
    QImage frame;
    while (reader.read(&frame)) {
        played.frames << frame.convertToFormat(QImage::Format_ARGB32);
        played.delays << reader.nextImageDelay();
    }
    if (played.frames.size() != movie.frameCount())
        played.valid = false;
    return played;
}

// Share of the frame's pixels with alpha 0 and with alpha 255.
void alphaShares(const QImage &frame, qreal *clear, qreal *opaque)
{
    qint64 zero = 0, full = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const int a = qAlpha(row[x]);
            zero += a == 0;
            full += a == 255;
        }
    }
    const qreal all = qreal(frame.width()) * frame.height();
    *clear = zero / all;
    *opaque = full / all;
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(PictureGen::loadFonts(&error), qPrintable(error));
    }

    void namedPictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        // Start window frame, logo widget, tool-button icon size, and the
        // content box of the recorder's 112 x 34 button inside its 2px border.
        QTest::newRow("welcome") << ":/images/welcome_zh.png" << QSize(1200, 750);
        QTest::newRow("logo") << ":/images/icons/logo_zh.png" << QSize(80, 71);
        QTest::newRow("open") << ":/images/icons/open.png" << QSize(64, 64);
        QTest::newRow("save") << ":/images/icons/save.png" << QSize(64, 64);
        QTest::newRow("download") << ":/images/icons/download.png" << QSize(64, 64);
        QTest::newRow("macro") << ":/images/icons/macro.png" << QSize(64, 64);
        QTest::newRow("backlit") << ":/images/icons/backlit.png" << QSize(64, 64);
        QTest::newRow("coding") << ":/images/icons/coding.png" << QSize(64, 64);
        QTest::newRow("record") << ":/images/icons/record.png" << QSize(30, 30);
        QTest::newRow("stop") << ":/images/icons/stop.png" << QSize(30, 30);
    }
    void namedPictures()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
        QVERIFY(image.hasAlphaChannel());
        // Transparent corners: the pictures lie on the window's own colour.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
    }

    // The start window's sheet also gives its "Model:" label (51 x 31) the
    // welcome picture as background, from the picture's top-left corner.
    void welcomeCornerUnderLabelIsClear()
    {
        const QImage image(QStringLiteral(":/images/welcome_zh.png"));
        for (int y = 0; y < 31; ++y) {
            for (int x = 0; x < 51; ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        }
    }

    // The effect animations the views play: full-field loops at the size of
    // the keyboard pictures. Those of effects 13 and 14 are dark with
    // transparent gaps for the colour layer beneath them; the others cover
    // everything.
    void effectAnimations_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("colourLayer");
        for (int effect : {4, 5, 6, 10, 11, 12})
            QTest::newRow(qPrintable(QStringLiteral("Effect_%1").arg(effect)))
                << QStringLiteral("Effect_%1.gif").arg(effect) << false;
        QTest::newRow("Effect_13") << "Effect_13.gif" << true;
        QTest::newRow("Effect_14") << "Effect_14.gif" << true;
        QTest::newRow("laser") << "laser.gif" << false;
        QTest::newRow("explosion") << "explosion.gif" << false;
    }
    void effectAnimations()
    {
        QFETCH(QString, name);
        QFETCH(bool, colourLayer);
        const Played played = play(animationFile(name));
        QVERIFY(played.valid);
        QCOMPARE(played.loopCount, -1);
        QVERIFY2(played.frames.size() >= 12 && played.frames.size() <= 24,
                 qPrintable(QString::number(played.frames.size())));
        for (int i = 0; i < played.frames.size(); ++i) {
            const QImage &frame = played.frames.at(i);
            QCOMPARE(frame.size(), QSize(1080, 397));
            QVERIFY2(played.delays.at(i) >= 80 && played.delays.at(i) <= 100,
                     qPrintable(QString::number(played.delays.at(i))));
            // It moves: no frame repeats the one before it.
            QVERIFY(frame != played.frames.at((i + played.frames.size() - 1) % played.frames.size()));

            qreal clear = 0, opaque = 0;
            alphaShares(frame, &clear, &opaque);
            if (colourLayer) {
                // Enough of each that the colour shows and the pattern too.
                QVERIFY2(clear > 0.02 && clear < 0.7, qPrintable(QString::number(clear)));
                QCOMPARE(clear + opaque, 1.0);
            } else {
                QCOMPARE(opaque, 1.0);
            }
        }
    }

    // The W71 view shows its front picture over the LED frames and the
    // effect overlay: lit frames and animations must show through it, in the
    // middle of every key above all. Its back picture is the whole keyboard.
    void w71FrontPictureLetsTheLightThrough()
    {
        const ViewGeometry::FormGeometry &form = ViewGeometry::W71Form;
        const QImage front = keyboardPicture(true);
        QCOMPARE(front.size(), QSize(1080, 397));
        qreal clear = 0, opaque = 0;
        alphaShares(front, &clear, &opaque);
        QVERIFY2(clear >= 0.9, qPrintable(QString::number(clear)));
        QVERIFY2(clear < 0.99, "hardly anything drawn");
        for (std::size_t i = 0; i < form.keyCount; ++i) {
            const ViewGeometry::Rect frame =
                ViewGeometry::inPicture(form, ViewGeometry::frameInKeyContainer(form, form.keys[i]));
            QVERIFY2(qAlpha(front.pixel(centre(frame))) == 0, form.keys[i].frame);
        }
    }
    void w71BackPictureCoversEveryKey()
    {
        const ViewGeometry::FormGeometry &form = ViewGeometry::W71Form;
        const QImage back = keyboardPicture(false);
        QCOMPARE(back.size(), QSize(1080, 397));
        for (std::size_t i = 0; i < form.keyCount; ++i) {
            const QPoint c = centre(ViewGeometry::inPicture(form, form.keys[i].buttonRect));
            QVERIFY2(qAlpha(back.pixel(c)) == 255, form.keys[i].button);
        }
    }

    // The effects the preview shows without a picture have none: the views
    // rely on an empty movie for them.
    void noAnimationForPictureLessEffects()
    {
        for (const PictureGen::Animation &animation : PictureGen::animations()) {
            for (int effect : {0, 1, 2, 3, 7, 8, 9, 15})
                QVERIFY(animation.path != QStringLiteral("images/Effect_%1.gif").arg(effect));
        }
    }

    // Every generated picture is in the collection and identical to a fresh
    // drawing, and the collection holds no picture the generator does not
    // draw.
    void collectionMatchesGenerator()
    {
        QStringList generated;
        for (const PictureGen::Picture &picture : PictureGen::pictures()) {
            const QString path = QStringLiteral(":/") + picture.path;
            generated << path;
            const QImage stored = QImage(path).convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(!stored.isNull(), qPrintable(path));
            const QImage drawn = PictureGen::render(picture).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(drawn.size(), picture.size);
            QVERIFY2(stored == drawn, qPrintable(path + QStringLiteral(" differs from the generator's drawing")));
        }

        QStringList stored;
        QDirIterator it(QStringLiteral(":/images"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            stored << it.next();
        generated.sort();
        stored.sort();
        QCOMPARE(stored, generated);
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
