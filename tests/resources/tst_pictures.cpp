// The pictures of the resource collection: each one the windows name is
// there at the size of the widget that shows it, with the transparency the
// windows rely on, and the collection holds exactly the pictures the
// project's generator draws: the stills, the keyboard pictures of the views
// and the effect animations they play.
#include "backlitkeyboard.h"
#include "pictures.h"

#include <QDomDocument>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QtTest>

#include <cmath>

#include "macro/macropagegeometry.h"
#include "views/geometry/caseshape.h"
#include "views/geometry/gn374ugeometry.h"
#include "views/geometry/gn59ugeometry.h"
#include "views/geometry/gn59ygeometry.h"
#include "views/geometry/gn71ygeometry.h"
#include "views/geometry/keyboard68geometry.h"
#include "views/geometry/t325geometry.h"
#include "views/geometry/t71ageometry.h"
#include "views/geometry/w71geometry.h"

namespace {

QPoint centre(const ViewGeometry::Rect &r)
{
    return QPoint(r.centreX2() / 2, r.centreY2() / 2);
}

struct Played
{
    bool valid = false;
    int loopCount = 0;
    int frameCount = 0;
    QVector<QImage> frames; // in play order, ARGB32
    QVector<int> delays;    // as the file gives them
};

// Opens the file as the views do (QMovie) and reads its frames in order.
Played play(const QString &path)
{
    Played played;
    QMovie movie(path);
    played.valid = movie.isValid();
    played.loopCount = movie.loopCount();
    played.frameCount = movie.frameCount();

    QImageReader reader(path);
    QImage frame;
    while (reader.read(&frame)) {
        played.frames << frame.convertToFormat(QImage::Format_ARGB32);
        played.delays << reader.nextImageDelay();
    }
    return played;
}

// WCAG's relative luminance of an opaque colour, and the contrast ratio of
// two luminances (1 to 21).
qreal luminance(QRgb c)
{
    const auto linear = [](int v) {
        const qreal s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

qreal contrast(qreal la, qreal lb)
{
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Share of the image's pixels with alpha 0 and with alpha 255.
void alphaShares(const QImage &image, qreal *clear, qreal *opaque)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    qint64 zero = 0, full = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(row[x]);
            zero += a == 0;
            full += a == 255;
        }
    }
    const qreal all = qreal(argb.width()) * argb.height();
    *clear = zero / all;
    *opaque = full / all;
}

} // namespace

Q_DECLARE_METATYPE(const ViewGeometry::FormGeometry *)

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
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
        // Keyboard information: battery labels, and the operating-system
        // badges drawn for the large label and scaled into the small ones.
        QTest::newRow("33 percent") << ":/images/icons/33_percent.png" << QSize(40, 23);
        QTest::newRow("66 percent") << ":/images/icons/66_percent.png" << QSize(40, 23);
        QTest::newRow("99 percent") << ":/images/icons/99_percent.png" << QSize(40, 23);
        QTest::newRow("fully charged") << ":/images/icons/fully_charged.png" << QSize(40, 23);
        QTest::newRow("Windows badge") << ":/images/icons/win_logo.png" << QSize(130, 60);
        QTest::newRow("Mac badge") << ":/images/icons/mac_logo.png" << QSize(130, 60);
        // The two picture labels of the W71 view.
        // The lighting pages: slot letters, row icons and the two scales,
        // each at its label's size.
        QTest::newRow("slot letters") << ":/images/icons/backlit_s-l.png" << QSize(421, 55);
        QTest::newRow("effects icon") << ":/images/icons/Effects_b.png" << QSize(31, 30);
        QTest::newRow("brightness icon") << ":/images/icons/brightness_b.png" << QSize(22, 22);
        QTest::newRow("speed icon") << ":/images/icons/Speed_b.png" << QSize(22, 22);
        QTest::newRow("colours icon") << ":/images/icons/Colors.png" << QSize(22, 22);
        QTest::newRow("speed bar") << ":/images/icons/SpeedBar.png" << QSize(91, 13);
        QTest::newRow("brightness bar") << ":/images/icons/BrightnessBar.png" << QSize(240, 6);
        QTest::newRow("W71 back") << ":/images/W71Y-US.png" << QSize(1080, 397);
        QTest::newRow("W71 front") << ":/images/W71Y-US-Effect.png" << QSize(1080, 397);
        // The GN views' pictures.
        QTest::newRow("GN374u") << ":/images/GN374u.png" << QSize(888, 390);
        QTest::newRow("GN59u") << ":/images/GN59u.png" << QSize(801, 393);
        QTest::newRow("GN59Y front") << ":/images/GN59Y.png" << QSize(876, 397);
        QTest::newRow("GN59Y backdrop") << ":/images/GN59YBack.png" << QSize(876, 397);
        QTest::newRow("GN71Y") << ":/images/GN71Y.png" << QSize(1100, 422);
        // The picture-only views: each picture at its own size, which the
        // label stretches (K42, Q53A and T35 differ from their labels).
        QTest::newRow("V35") << ":/images/V35.png" << QSize(1061, 397);
        QTest::newRow("V71") << ":/images/V71.png" << QSize(1080, 397);
        QTest::newRow("V325") << ":/images/V325.png" << QSize(1080, 354);
        QTest::newRow("Q325") << ":/images/Q325.png" << QSize(1080, 338);
        QTest::newRow("Q325A") << ":/images/Q325A.png" << QSize(1080, 353);
        QTest::newRow("K71") << ":/images/K71.png" << QSize(935, 353);
        QTest::newRow("K42") << ":/images/K42.png" << QSize(726, 352);
        QTest::newRow("Q53A") << ":/images/Q53A.png" << QSize(867, 353);
        QTest::newRow("T325A") << ":/images/T325A.png" << QSize(1080, 353);
        QTest::newRow("T325") << ":/images/T325.png" << QSize(1080, 353);
        QTest::newRow("T35") << ":/images/T35.png" << QSize(1022, 420);
        QTest::newRow("T71") << ":/images/T71.png" << QSize(1080, 397);
        QTest::newRow("Q53J") << ":/images/Q53J.png" << QSize(867, 353);
        QTest::newRow("Q31") << ":/images/Q31.png" << QSize(1080, 356);
        QTest::newRow("T325u") << ":/images/T325u.png" << QSize(1080, 353);
        // The 68-key view's picture, drawn from the label's top-left corner.
        QTest::newRow("68 keys") << ":/images/keyboard.png" << QSize(992, 322);
        // The macro page: letter strips in its 535 x 55 picture label (GN59Y
        // fixes the label at 48), caps in the 44 x 44 labels and buttons of
        // the M keys (GN59u narrows three to 38), the groups' own pictures.
        const auto rows = [](const QStringList &names, const QString &pattern, const QSize &size) {
            for (const QString &name : names)
                QTest::newRow(qPrintable(name)) << pattern.arg(name) << size;
        };
        const QString icons = QStringLiteral(":/images/icons/%1.png");
        rows({"macro_q-p", "V35_macro_q-p", "V71_macro_q-p", "V325_macro_q-p", "T325A_q-p", "T35_macro_QWERTY",
              "T71_macro_QWERTY", "Q31_macro_QWERTY", "GN59u_macro_q-p"}, icons, QSize(535, 55));
        rows({"GN59y_macro_q-p"}, icons, QSize(535, 48));
        QStringList caps{"Q325A-M", "GN59u_M4", "GN59u_M5", "GN59u_M6", "GN59u_M7", "GN59u_M8"};
        for (int i = 1; i <= 4; ++i) {
            for (const char *model : {"V35", "V71", "V325", "Q325", "T325u"})
                caps << QStringLiteral("%1-M%2").arg(QLatin1String(model)).arg(i);
        }
        for (const char *k : {"Q", "W", "E", "R"})
            caps << QStringLiteral("Q53A-%1").arg(QLatin1String(k)) << QStringLiteral("Q53J-%1").arg(QLatin1String(k));
        for (int i = 1; i <= 3; ++i)
            caps << QStringLiteral("GN59y_m%1").arg(i);
        rows(caps, icons, QSize(44, 44));
        rows({"GN59u_M1", "GN59u_M2", "GN59u_M3"}, icons, QSize(38, 44));
        rows({"gn374u_macro"}, icons, QSize(535, 107));
        QTest::newRow("T325 emoji keys") << ":/images/t325argb/T325A-RGB-EMOJI_.png" << QSize(551, 139);
        QTest::newRow("T325 emoji pro keys") << ":/images/t325argb/T325A-Emoji-Pro-macros.png" << QSize(498, 150);
        // Rows of the recorder and the popup; the dialog's 50 x 50 mode icons.
        rows({"up", "down"}, icons, QSize(32, 32));
        rows({"Single", "macro2", "Multimedia", "Shortcut", "Disabled", "emoji"}, icons, QSize(50, 50));
        // The 100 x 100 help pictures of the shortcut and emoji pages.
        rows({"Search", "Dictation", "DoNotDisturb", "Calculator", "Calendar", "WebBrowser", "Siri", "quorvex_mac"},
             QStringLiteral(":/images/%1.png"), QSize(100, 100));
        // The T views' pictures.
        QTest::newRow("T71A") << ":/images/T71A.png" << QSize(1100, 422);
        QTest::newRow("T325A Emoji") << ":/images/T325A_emoji.png" << QSize(1080, 354);
        QTest::newRow("T325A Emoji Pro") << ":/images/T325A_emoji_pro.png" << QSize(1080, 353);
        QTest::newRow("T325A RGB") << ":/images/T325ARGB.png" << QSize(1080, 353);
    }
    void namedPictures()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
        // Every one lies on a window's or button's own colour.
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() - 1, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(0, image.height() - 1)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
        // ... and is not empty.
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y) {
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) == 255;
        }
        QVERIFY2(drawn, "no opaque pixel");
    }

    // The start window's sheet also gives its "Model:" label (51 x 31) the
    // welcome picture as background, from the picture's top-left corner.
    void welcomeCornerUnderLabelIsClear()
    {
        const QImage image(QStringLiteral(":/images/welcome_zh.png"));
        QVERIFY(!image.isNull());
        for (int y = 0; y < 31; ++y) {
            for (int x = 0; x < 51; ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        }
    }

    // The W71 view shows its front picture over the LED frames and the
    // effect overlay: it is clear at the middle of every frame. Its back
    // picture is the whole keyboard.
    void w71FrontPictureLetsTheLightThrough()
    {
        const ViewGeometry::FormGeometry &form = ViewGeometry::W71Form;
        const QImage front = QImage(QStringLiteral(":/images/W71Y-US-Effect.png")).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!front.isNull());
        for (std::size_t i = 0; i < form.keyCount; ++i) {
            const ViewGeometry::Rect frame =
                ViewGeometry::inPicture(form, ViewGeometry::frameInKeyContainer(form, form.keys[i]));
            QVERIFY2(qAlpha(front.pixel(centre(frame))) == 0, form.keys[i].frame);
        }
    }
    void w71BackPictureCoversEveryKey()
    {
        const ViewGeometry::FormGeometry &form = ViewGeometry::W71Form;
        const QImage back = QImage(QStringLiteral(":/images/W71Y-US.png")).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!back.isNull());
        for (std::size_t i = 0; i < form.keyCount; ++i) {
            const QPoint c = centre(ViewGeometry::inPicture(form, form.keys[i].buttonRect));
            QVERIFY2(qAlpha(back.pixel(c)) == 255, form.keys[i].button);
        }
    }

    // The front picture of every interactive view lies over its LED frames
    // and the preview overlay, and every one is the same keyboard: a case
    // with caps whose windows let the light of their frames through.
    void frontPictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<const ViewGeometry::FormGeometry *>("form");
        for (const PictureGen::InteractivePicture &picture : PictureGen::interactivePictures())
            QTest::newRow(picture.form->className) << QString::fromLatin1(picture.front) << picture.form;
    }
    // The middle of every frame on the picture (half its width and height)
    // is at least half see-through, so that a pick or a preview lights the
    // key.
    void frontPictures()
    {
        QFETCH(QString, path);
        QFETCH(const ViewGeometry::FormGeometry *, form);
        const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!picture.isNull());
        const qreal scaleY = qreal(picture.height()) / form->pictureRect.height; // the label stretches it
        int keys = 0;
        for (std::size_t i = 0; i < form->keyCount; ++i) {
            const ViewGeometry::KeyRow &key = form->keys[i];
            if (!ViewGeometry::keyOnPicture(*form, key))
                continue;
            ++keys;
            const ViewGeometry::Rect frame = ViewGeometry::inPicture(*form, ViewGeometry::frameInKeyContainer(*form, key));
            qint64 seeThrough = 0, pixels = 0;
            for (int y = frame.y + frame.height / 4; y < frame.bottom() - frame.height / 4; ++y) {
                for (int x = frame.x + frame.width / 4; x < frame.right() - frame.width / 4; ++x) {
                    seeThrough += 255 - qAlpha(picture.pixel(x, qMin(picture.height() - 1, int(y * scaleY))));
                    ++pixels;
                }
            }
            QVERIFY2(pixels > 0 && seeThrough >= pixels * 255 / 2, key.frame);
        }
        QVERIFY(keys > 0);
    }
    // Nothing is drawn outside the keyboard's case, so the page shows there;
    // inside it the body is opaque but for the key windows and the narrow
    // gaps round the caps.
    void frontPicturesEndAtTheCase_data() { frontPictures_data(); }
    void frontPicturesEndAtTheCase()
    {
        QFETCH(QString, path);
        QFETCH(const ViewGeometry::FormGeometry *, form);
        const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!picture.isNull());
        const qreal scaleY = qreal(picture.height()) / form->pictureRect.height;
        const ViewGeometry::CaseShape shape = ViewGeometry::caseShape(*form);
        const QRectF body(shape.rect.x, shape.rect.y, shape.rect.width, shape.rect.height);
        QPainterPath outline;
        outline.addRoundedRect(body.adjusted(-1, -1, 1, 1), shape.radius + 1, shape.radius + 1);
        QPainterPath inner;
        inner.addRoundedRect(body.adjusted(2, 2, -6, -6), shape.radius - 2, shape.radius - 2);
        const PictureGen::KeycapStyle &caps = PictureGen::capsOf(*form);
        QVector<QRectF> near; // caps with their gaps
        for (std::size_t i = 0; i < form->keyCount; ++i) {
            if (ViewGeometry::keyOnPicture(*form, form->keys[i]))
                near << PictureGen::capRect(*form, form->keys[i], caps).adjusted(-4, -4, 4, 4);
        }
        int outside = 0, holes = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QPointF at(x + 0.5, (y + 0.5) / scaleY);
                const int alpha = qAlpha(picture.pixel(x, y));
                if (!outline.contains(at))
                    outside += alpha != 0;
                else if (alpha != 255 && inner.contains(at)
                         && std::none_of(near.cbegin(), near.cend(), [&](const QRectF &r) { return r.contains(at); }))
                    ++holes;
            }
        }
        QCOMPARE(outside, 0);
        QCOMPARE(holes, 0);
    }
    // Every legend is readable and lies in its key's window, inside the
    // cap, drawn (nearly) opaque.
    void legendsLieInsideTheirCaps_data() { frontPictures_data(); }
    void legendsLieInsideTheirCaps()
    {
        QFETCH(QString, path);
        QFETCH(const ViewGeometry::FormGeometry *, form);
        const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!picture.isNull());
        const qreal scaleY = qreal(picture.height()) / form->pictureRect.height;
        const PictureGen::KeycapStyle &caps = PictureGen::capsOf(*form);
        for (std::size_t i = 0; i < form->keyCount; ++i) {
            const ViewGeometry::KeyRow &key = form->keys[i];
            if (!*key.legend || !ViewGeometry::keyOnPicture(*form, key))
                continue;
            qreal size = 0;
            const QRectF ink = PictureGen::keyLegend(*form, key, caps, &size).boundingRect();
            QVERIFY2(size >= 9, key.button);
            QVERIFY2(PictureGen::keyWindow(*form, key, caps).contains(ink), key.button);
            QVERIFY2(PictureGen::capRect(*form, key, caps).contains(ink), key.button);
            int drawn = 0;
            for (int y = int(ink.top() * scaleY); y < int(std::ceil(ink.bottom() * scaleY)); ++y) {
                for (int x = int(ink.left()); x < int(std::ceil(ink.right())); ++x)
                    drawn += qAlpha(picture.pixel(x, y)) >= 160;
            }
            QVERIFY2(drawn >= 2, key.button);
        }
    }

    // A legend stays readable on every colour its key shows: the dark face
    // of an unlit key and every light the backlight page offers, white and
    // pale custom colours included. Over the lit face, the legend's ink and
    // the two pixels round it contrast plainly (WCAG's 4.5 : 1, between the
    // median luminances): a light legend shows against a dark face, and
    // against any pale one by a dark outline of its own.
    void legendsReadableOnEveryLight_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<const ViewGeometry::FormGeometry *>("form");
        QTest::addColumn<QColor>("face");
        const QVector<QPair<QString, QColor>> faces{
            {"unlit", PictureGen::unlitFace()}, {"white", QColor("#FFFFFF")},   {"yellow", QColor("#FFFF00")},
            {"cyan", QColor("#00FFFF")},        {"green", QColor("#00FF00")},   {"magenta", QColor("#FF00FF")},
            {"red", QColor("#FF0000")},         {"blue", QColor("#0000FF")},    {"pale peach", QColor("#FFE4C4")},
            {"pale blue", QColor("#C8DCFF")},   {"grey", QColor("#808080")},
        };
        for (const PictureGen::InteractivePicture &picture : PictureGen::interactivePictures()) {
            for (const auto &face : faces) {
                const QString row = QStringLiteral("%1 %2").arg(QLatin1String(picture.form->className), face.first);
                QTest::newRow(qPrintable(row)) << QString::fromLatin1(picture.front) << picture.form << face.second;
            }
        }
    }
    void legendsReadableOnEveryLight()
    {
        QFETCH(QString, path);
        QFETCH(const ViewGeometry::FormGeometry *, form);
        QFETCH(QColor, face);
        const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!picture.isNull());
        const qreal scaleY = qreal(picture.height()) / form->pictureRect.height;
        // The picture over its lit frames.
        QImage lit(picture.size(), QImage::Format_RGB32);
        lit.fill(face);
        QPainter(&lit).drawImage(0, 0, picture);

        const PictureGen::KeycapStyle &caps = PictureGen::capsOf(*form);
        const QTransform toPicture = QTransform::fromScale(1, scaleY);
        QStringList faint;
        for (std::size_t i = 0; i < form->keyCount; ++i) {
            const ViewGeometry::KeyRow &key = form->keys[i];
            if (!*key.legend || !ViewGeometry::keyOnPicture(*form, key))
                continue;
            const QPainterPath legend = toPicture.map(PictureGen::keyLegend(*form, key, caps));
            // The legend's ink, and the legend with its ring, over the
            // legend's box.
            const QRect box = legend.boundingRect().toAlignedRect().adjusted(-3, -3, 3, 3) & picture.rect();
            QImage ink(box.size(), QImage::Format_Grayscale8), ringed(box.size(), QImage::Format_Grayscale8);
            for (QImage *mask : {&ink, &ringed}) {
                mask->fill(0);
                QPainter p(mask);
                p.setRenderHint(QPainter::Antialiasing);
                p.translate(-box.topLeft());
                p.fillPath(legend, Qt::white);
                if (mask == &ringed)
                    p.strokePath(legend, QPen(Qt::white, 4));
            }
            QVector<qreal> inked, round;
            for (int y = 0; y < box.height(); ++y) {
                for (int x = 0; x < box.width(); ++x) {
                    const qreal l = luminance(lit.pixel(box.topLeft() + QPoint(x, y)));
                    if (qGray(ink.pixel(x, y)) >= 128)
                        inked << l;
                    else if (qGray(ink.pixel(x, y)) == 0 && qGray(ringed.pixel(x, y)) >= 128)
                        round << l;
                }
            }
            QVERIFY2(inked.size() > 0 && round.size() > 0, key.button);
            const auto median = [](QVector<qreal> &v) {
                std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
                return v.at(v.size() / 2);
            };
            const qreal ratio = contrast(median(inked), median(round));
            if (ratio < 4.5)
                faint << QStringLiteral("%1 (%2 : 1)").arg(QLatin1String(key.button)).arg(ratio, 0, 'f', 1);
        }
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral(", "))));
    }

    // The macro page's strips: the legends of a row of keys stand on one
    // line, though the page places some of their buttons a pixel or two off
    // their neighbours. A legend's top is its first row of nearly full
    // legend colour inside its button.
    void macroStripLegendsShareTheirRow_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("first"); // buttons before it carry no legend of their own
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<bool>("letters");
        const QPoint letters(MacroPageGeometry::LetterGroup.x - MacroPageGeometry::PictureLabel.x,
                             MacroPageGeometry::LetterGroup.y - MacroPageGeometry::PictureLabel.y);
        QTest::newRow("letters") << ":/images/icons/macro_q-p.png" << 0 << letters << true;
        QTest::newRow("GN59u letters") << ":/images/icons/GN59u_macro_q-p.png" << 0 << letters << true;
        // M1 to M8 are pale caps: those buttons show their own captions.
        QTest::newRow("GN374u") << ":/images/icons/gn374u_macro.png" << 8 << QPoint(0, 0) << false;
    }
    void macroStripLegendsShareTheirRow()
    {
        QFETCH(QString, picture);
        QFETCH(int, first);
        QFETCH(QPoint, offset);
        QFETCH(bool, letters);
        const QImage image = QImage(picture).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!image.isNull());
        QVector<const MacroPageGeometry::Button *> buttons;
        if (letters) {
            for (const auto &b : MacroPageGeometry::kQToP)
                buttons << &b;
        } else {
            for (const auto &b : MacroPageGeometry::kGN374u)
                buttons << &b;
        }
        buttons = buttons.mid(first);

        QMap<int, QVector<QPair<QString, int>>> rows; // row's first button top: caption, legend top
        for (const MacroPageGeometry::Button *b : qAsConst(buttons)) {
            const QRect r = QRect(b->rect.x, b->rect.y, b->rect.width, b->rect.height).translated(offset);
            int top = -1;
            for (int y = qMax(0, r.top()); y <= qMin(image.height() - 1, r.bottom()) && top < 0; ++y) {
                for (int x = r.left() + 3; x <= r.right() - 3; ++x) {
                    if (qGray(image.pixel(x, y)) > 200) {
                        top = y;
                        break;
                    }
                }
            }
            QVERIFY2(top >= 0, b->caption);
            int row = b->rect.y;
            for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
                if (qAbs(it.key() - b->rect.y) <= 6)
                    row = it.key();
            }
            rows[row] << qMakePair(QString::fromUtf8(b->caption), top);
        }
        for (const auto &row : qAsConst(rows)) {
            int low = row.first().second, high = low;
            QStringList tops;
            for (const auto &key : row) {
                low = qMin(low, key.second);
                high = qMax(high, key.second);
                tops << QStringLiteral("%1 %2").arg(key.first).arg(key.second);
            }
            QVERIFY2(high - low <= 1, qPrintable(tops.join(QStringLiteral(", "))));
        }
    }

    // The 68-key view shows its picture from the label's corner, one pixel
    // right of the buttons' origin: under every button's top-left corner
    // there is a cap face, and left of every button the caps' gap.
    void keyboard68CapsLieUnderTheButtons()
    {
        const QImage picture = QImage(QStringLiteral(":/images/keyboard.png")).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!picture.isNull());
        const QPoint origin(ViewGeometry::Label68.x, ViewGeometry::Label68.y);
        const QRgb face = picture.pixel(QPoint(23 + 6, 13 + 6) - origin); // btnEsc
        for (const ViewGeometry::Key68 &k : ViewGeometry::Keys68) {
            const QPoint inside = QPoint(k.rect.x + 6, k.rect.y + 6) - origin;
            QVERIFY2(picture.pixel(inside) == face, k.button);
            const QPoint left = QPoint(k.rect.x - 3, k.rect.y + k.rect.height / 2) - origin;
            QVERIFY2(picture.pixel(left) != face, k.button);
        }
    }

    // The effect animations the views play: endless full-field loops at the
    // size of the keyboard pictures. Those of effects 13 and 14 are dark with
    // transparent gaps for the colour layer beneath them; the others cover
    // everything.
    void effectAnimations_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("colourLayer");
        for (int effect : {4, 5, 6, 10, 11, 12})
            QTest::newRow(qPrintable(QStringLiteral("Effect_%1").arg(effect)))
                << QStringLiteral(":/images/Effect_%1.gif").arg(effect) << false;
        QTest::newRow("Effect_13") << ":/images/Effect_13.gif" << true;
        QTest::newRow("Effect_14") << ":/images/Effect_14.gif" << true;
        QTest::newRow("laser") << ":/images/laser.gif" << false;
        QTest::newRow("explosion") << ":/images/explosion.gif" << false;
    }
    void effectAnimations()
    {
        QFETCH(QString, path);
        QFETCH(bool, colourLayer);
        const Played played = play(path);
        QVERIFY(played.valid);
        QCOMPARE(played.loopCount, -1);
        QCOMPARE(played.frames.size(), played.frameCount);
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
                // Enough of each that the colour shows and the pattern too,
                // and nothing half transparent.
                QVERIFY2(clear > 0.02 && clear < 0.7, qPrintable(QString::number(clear)));
                QCOMPARE(clear + opaque, 1.0);
            } else {
                QCOMPARE(opaque, 1.0);
            }
        }
    }

    void gn59yBackdropCoversEveryKey()
    {
        const ViewGeometry::FormGeometry &form = ViewGeometry::GN59YForm;
        const QImage back = QImage(QStringLiteral(":/images/GN59YBack.png")).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!back.isNull());
        for (std::size_t i = 0; i < form.keyCount; ++i) {
            const ViewGeometry::Rect button = ViewGeometry::inPicture(form, form.keys[i].buttonRect);
            QVERIFY2(qAlpha(back.pixel(centre(button))) == 255, form.keys[i].button);
            QVERIFY2(qAlpha(back.pixel(button.x + 2, button.y + 2)) == 255, form.keys[i].button);
            QVERIFY2(qAlpha(back.pixel(button.right() - 3, button.bottom() - 3)) == 255, form.keys[i].button);
        }
    }

    // M1 to M3 of the GN59u, beside its picture: the picture over their
    // frames is clear in the middle of each, the one beneath is opaque
    // there, and both keep the area round the frames opaque (the caps).
    void gn59uSideKeys()
    {
        const ViewGeometry::FormGeometry &form = ViewGeometry::GN59uSideForm;
        const QImage front = QImage(QString::fromLatin1(form.frontPicture)).convertToFormat(QImage::Format_ARGB32);
        const QImage back = QImage(QString::fromLatin1(form.backPicture)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!front.isNull() && !back.isNull());
        QCOMPARE(front.size(), QSize(form.pictureRect.width, form.pictureRect.height));
        QCOMPARE(back.size(), front.size());
        for (std::size_t i = 0; i < form.keyCount; ++i) {
            const ViewGeometry::Rect frame =
                ViewGeometry::inPicture(form, ViewGeometry::frameInKeyContainer(form, form.keys[i]));
            QVERIFY2(qAlpha(front.pixel(centre(frame))) == 0, form.keys[i].button);
            QVERIFY2(qAlpha(back.pixel(centre(frame))) == 255, form.keys[i].button);
            QVERIFY2(qAlpha(front.pixel(frame.x, frame.y)) == 255, form.keys[i].button);
            QVERIFY2(qAlpha(front.pixel(frame.right() - 1, frame.bottom() - 1)) == 255, form.keys[i].button);
        }
    }

    // The model animations of the GN374u and GN59Y: endless loops at the
    // rectangles the previews play them in. Where a preview lays its colour
    // layer beneath, lit keys are transparent; the others carry their own
    // colours and cover everything.
    void modelAnimations_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("colourLayer");
        const QSize gn374u(888, 390);
        const QSize gn59y(850, 360);
        QTest::newRow("gn374u 6") << ":/images/gn374u/Effect_6.gif" << gn374u << false;
        QTest::newRow("gn374u 10") << ":/images/gn374u/Effect_10.gif" << gn374u << false;
        QTest::newRow("gn374u 13") << ":/images/gn374u/Effect_13.gif" << gn374u << true;
        QTest::newRow("gn374u 14") << ":/images/gn374u/Effect_14.gif" << gn374u << true;
        QTest::newRow("gn374u laser") << ":/images/gn374u/laser.gif" << gn374u << true;
        QTest::newRow("gn374u explosion") << ":/images/gn374u/explosion.gif" << gn374u << true;
        QTest::newRow("gn59y 6") << ":/images/gn59y/Effect_6.gif" << gn59y << false;
        QTest::newRow("gn59y 10") << ":/images/gn59y/Effect_10.gif" << gn59y << false;
        QTest::newRow("gn59y 13") << ":/images/gn59y/Effect_13.gif" << gn59y << true;
        QTest::newRow("gn59y 14") << ":/images/gn59y/Effect_14.gif" << gn59y << true;
        QTest::newRow("gn59y laser") << ":/images/gn59y/laser.gif" << gn59y << false;
        QTest::newRow("gn59y explosion") << ":/images/gn59y/explosion.gif" << gn59y << false;
        QTest::newRow("t325argb laser") << ":/images/t325argb/laser.gif" << QSize(1080, 353) << false;
    }
    void modelAnimations()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(bool, colourLayer);
        const Played played = play(path);
        QVERIFY(played.valid);
        QCOMPARE(played.loopCount, -1);
        QCOMPARE(played.frames.size(), played.frameCount);
        QVERIFY2(played.frames.size() >= 12 && played.frames.size() <= 24,
                 qPrintable(QString::number(played.frames.size())));
        for (int i = 0; i < played.frames.size(); ++i) {
            const QImage &frame = played.frames.at(i);
            QCOMPARE(frame.size(), size);
            QVERIFY2(played.delays.at(i) >= 80 && played.delays.at(i) <= 100,
                     qPrintable(QString::number(played.delays.at(i))));
            QVERIFY(frame != played.frames.at((i + played.frames.size() - 1) % played.frames.size()));
            qreal clear = 0, opaque = 0;
            alphaShares(frame, &clear, &opaque);
            if (colourLayer) {
                QVERIFY2(clear > 0.01 && clear < 0.7, qPrintable(QString("frame %1: %2").arg(i).arg(clear)));
                QCOMPARE(clear + opaque, 1.0);
            } else {
                QCOMPARE(opaque, 1.0);
            }
        }
    }

    // The GN374u's model animations are seen only where its picture is
    // clear, so the lit keys must reach there. Both play at the picture's
    // own place.
    void gn374uEffectsShowBetweenTheCaps_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("colourLayer");
        QTest::newRow("6") << ":/images/gn374u/Effect_6.gif" << false;
        QTest::newRow("10") << ":/images/gn374u/Effect_10.gif" << false;
        QTest::newRow("13") << ":/images/gn374u/Effect_13.gif" << true;
        QTest::newRow("14") << ":/images/gn374u/Effect_14.gif" << true;
        QTest::newRow("laser") << ":/images/gn374u/laser.gif" << true;
        QTest::newRow("explosion") << ":/images/gn374u/explosion.gif" << true;
    }
    void gn374uEffectsShowBetweenTheCaps()
    {
        QFETCH(QString, path);
        QFETCH(bool, colourLayer);
        const QImage picture = QImage(QStringLiteral(":/images/GN374u.png")).convertToFormat(QImage::Format_ARGB32);
        const Played played = play(path);
        QVERIFY(played.valid && !played.frames.isEmpty());
        const QRgb night = played.frames.first().pixel(0, 0);
        qint64 seen = 0;
        for (const QImage &frame : played.frames) {
            QCOMPARE(frame.size(), picture.size());
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x) {
                    if (qAlpha(picture.pixel(x, y)) != 0)
                        continue;
                    const QRgb p = frame.pixel(x, y);
                    seen += colourLayer ? qAlpha(p) == 0 : p != night;
                }
            }
        }
        QVERIFY2(seen > 2000 * played.frames.size(), qPrintable(QString::number(seen)));
    }

    // Each model folder holds exactly the six pictures the previews name.
    void modelFoldersHoldSixPictures_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("gn374u") << ":/images/gn374u";
        QTest::newRow("gn59y") << ":/images/gn59y";
    }
    void modelFoldersHoldSixPictures()
    {
        QFETCH(QString, folder);
        QStringList files = QDir(folder).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files, (QStringList{"Effect_10.gif", "Effect_13.gif", "Effect_14.gif", "Effect_6.gif",
                                     "explosion.gif", "laser.gif"}));
    }

    // Along a row of keys of the emoji pictures the gaps between the caps
    // are clear (Emoji) or faintly translucent (Pro), and the Emoji's top
    // row is clear.
    void t325EmojiPictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<const ViewGeometry::FormGeometry *>("form");
        QTest::addColumn<int>("leastGapAlpha");
        QTest::addColumn<int>("mostGapAlpha");
        QTest::newRow("Emoji") << ":/images/T325A_emoji.png" << &ViewGeometry::T325EmojiForm << 0 << 0;
        QTest::newRow("Emoji Pro") << ":/images/T325A_emoji_pro.png" << &ViewGeometry::T325EmojiAForm << 200 << 250;
    }
    void t325EmojiPictures()
    {
        QFETCH(QString, path);
        QFETCH(const ViewGeometry::FormGeometry *, form);
        QFETCH(int, leastGapAlpha);
        QFETCH(int, mostGapAlpha);
        const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!picture.isNull());
        // The labels show it at 1080 x 353.
        const qreal scaleY = picture.height() / 353.0;
        // Along the Q row from Tab to P: a gap between each two keys.
        const ViewGeometry::KeyRow &tab = form->keys[41];
        const ViewGeometry::KeyRow &p = form->keys[51];
        QCOMPARE(QByteArray(tab.button), QByteArray("btnTab"));
        QCOMPARE(QByteArray(p.button), QByteArray("btnP"));
        const int y = int(centre(ViewGeometry::inPicture(*form, form->keys[42].buttonRect)).y() * scaleY);
        // The key windows are clear as well: along the row they do not count.
        QVector<QRectF> windows;
        for (std::size_t i = 0; i < form->keyCount; ++i)
            windows << PictureGen::keyWindow(*form, form->keys[i], PictureGen::capsOf(*form)).adjusted(-1, -1, 1, 1);
        const auto inGapAt = [&](int x) {
            const QPointF at(x + 0.5, (y + 0.5) / scaleY);
            return qAlpha(picture.pixel(x, y)) != 255
                && std::none_of(windows.cbegin(), windows.cend(), [&](const QRectF &w) { return w.contains(at); });
        };
        QVector<int> gaps; // the least alpha of each run of pixels that are not opaque
        for (int x = ViewGeometry::inPicture(*form, tab.buttonRect).x; x < ViewGeometry::inPicture(*form, p.buttonRect).right(); ++x) {
            const int a = qAlpha(picture.pixel(x, y));
            const bool inGap = inGapAt(x);
            const bool wasInGap = x > 0 && inGapAt(x - 1);
            if (inGap && !wasInGap)
                gaps << a;
            else if (inGap)
                gaps.last() = qMin(gaps.last(), a);
        }
        QCOMPARE(gaps.size(), 10);
        for (int least : gaps)
            QVERIFY2(least >= leastGapAlpha && least <= mostGapAlpha, qPrintable(QString::number(least)));
        if (leastGapAlpha == 0) {
            for (int x = 0; x < picture.width(); ++x)
                QCOMPARE(qAlpha(picture.pixel(x, 0)), 0);
        }
    }

    // The T325A folder holds the laser the 108-key views play, and no other
    // animation.
    void t325ArgbFolderHoldsTheLaser()
    {
        QCOMPARE(QDir(QStringLiteral(":/images/t325argb")).entryList({QStringLiteral("*.gif")}, QDir::Files),
                 QStringList{"laser.gif"});
    }

    // The effects the preview shows without a picture have none: the views
    // rely on an empty movie for them.
    void noAnimationForPictureLessEffects()
    {
        for (int effect : {0, 1, 2, 3, 7, 8, 9, 15})
            QVERIFY2(!QFile::exists(QStringLiteral(":/images/Effect_%1.gif").arg(effect)), qPrintable(QString::number(effect)));
    }

    // The collection holds every picture the generator draws, at the size it
    // draws it, and nothing else under :/images.
    void collectionMatchesGenerator()
    {
        QStringList generated;
        for (const PictureGen::Picture &picture : PictureGen::pictures()) {
            const QString path = QStringLiteral(":/") + picture.path;
            generated << path;
            QImageReader reader(path);
            QVERIFY2(reader.canRead(), qPrintable(path));
            QCOMPARE(reader.size(), picture.size);
            if (picture.frames > 1)
                QCOMPARE(reader.imageCount(), picture.frames);
        }

        QStringList stored;
        QDirIterator it(QStringLiteral(":/images"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            stored << it.next();
        generated.sort();
        stored.sort();
        QCOMPARE(stored, generated);
    }

    // The collection file the build compiles lists the generator's paths
    // under the root, with characters that XML reserves escaped.
    void collectionFileListsEveryPath()
    {
        const auto paint = [](QPainter &, const QSize &, int) {};
        const QVector<PictureGen::Picture> list{
            {QStringLiteral("images/a.png"), QSize(1, 1), paint},
            {QStringLiteral("images/b&c.gif"), QSize(1, 1), paint, 4, 100},
        };
        QDomDocument doc;
        QString error;
        QVERIFY2(doc.setContent(PictureGen::collectionFile(list), &error), qPrintable(error));
        const QDomElement resource = doc.documentElement().firstChildElement(QStringLiteral("qresource"));
        QCOMPARE(resource.attribute(QStringLiteral("prefix")), QStringLiteral("/"));
        QStringList files;
        for (QDomElement e = resource.firstChildElement(QStringLiteral("file")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("file")))
            files << e.text();
        QCOMPARE(files, QStringList({QStringLiteral("images/a.png"), QStringLiteral("images/b&c.gif")}));
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
