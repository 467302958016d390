// picturegen <folder>
// Draws every picture of the resource collection into <folder> and writes
// the collection file that lists them (pictures.qrc) next to them. The build
// runs it into the build tree; run it by hand to look at the pictures.
#include "pictures.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        err << "usage: picturegen <folder>\n";
        return 2;
    }
    const QString target = args.at(1);

    QString error;
    if (!PictureGen::loadFonts(&error) || !PictureGen::writeAll(target, &error)) {
        err << "picturegen: " << error << '\n';
        return 1;
    }
    QTextStream(stdout) << "picturegen: " << PictureGen::pictures().size() << " pictures written to "
                        << target << '\n';
    return 0;
}
