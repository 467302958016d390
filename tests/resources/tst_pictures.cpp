// The pictures of the resource collection: each one the windows name is
// there at the size of the widget that shows it, with the transparency the
// windows rely on, and the collection holds exactly the pictures the
// project's generator draws.
#include "pictures.h"

#include <QDomDocument>
#include <QImageReader>
#include <QPainter>
#include <QtTest>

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
