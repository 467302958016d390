// picturegen [resources-folder]
// Draws every picture of the resource collection into the given folder
// (default: the resources folder of the source tree this was built from).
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
    const QString target = args.size() > 1 ? args.at(1) : QStringLiteral(ORVANE_RESOURCES_DIR);

    QString error;
    if (!PictureGen::loadFonts(&error) || !PictureGen::writeAll(target, &error)) {
        err << "picturegen: " << error << '\n';
        return 1;
    }
    QTextStream(stdout) << "picturegen: " << PictureGen::pictures().size() << " pictures written to "
                        << target << '\n';
    return 0;
}
