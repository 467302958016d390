// The pictures of the resource collection: each one the windows name is
// there at the size of the widget that shows it, and every picture in the
// collection is exactly what the project's generator draws.
#include "pictures.h"

#include <QtTest>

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
