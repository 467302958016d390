// updateservice: runs the stand-in firmware-update service on 127.0.0.1, or
// writes one of its firmware images to a file.
#include "standinupdateservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("updateservice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stand-in firmware-update service on 127.0.0.1. It answers the number of non-empty parts of a "
        "version text and serves, per file name, a firmware image the simulated devices accept."));
    parser.addHelpOption();
    // The default is StandInUpdateService::DefaultPort as text, so the port value is parsed below
    // whether or not the option is given.
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (default 8891; 0: any free port)."),
                                        QStringLiteral("N"), QString::number(StandInUpdateService::DefaultPort));
    const QCommandLineOption latestOption(QStringLiteral("latest"),
                                          QStringLiteral("Answer that the firmware is the latest (0 new files)."));
    const QCommandLineOption writeOption(QStringLiteral("write-image"),
                                         QStringLiteral("Write a keyboard image (the one served as NAME, default "
                                                        "LB1.00.bin) to FILE and exit."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption nameOption(QStringLiteral("name"),
                                        QStringLiteral("File name whose image --write-image writes (LX… names: "
                                                       "a receiver image)."),
                                        QStringLiteral("NAME"), QStringLiteral("LB1.00.bin"));
    const QCommandLineOption namespaceOption(QStringLiteral("namespace"),
                                             QStringLiteral("Service namespace URI (default http://tempuri.org/)."),
                                             QStringLiteral("URI"), QStringLiteral("http://tempuri.org/"));
    parser.addOptions({portOption, latestOption, writeOption, nameOption, namespaceOption});
    parser.process(app);

    // --write-image takes precedence: the image is written and the program exits without starting
    // the service, ignoring --port, --latest and --namespace.
    if (parser.isSet(writeOption)) {
        QFile file(parser.value(writeOption));
        const QByteArray image = StandInUpdateService::imageFor(parser.value(nameOption));
        // Writing fails on an open error, a short write or a failed flush, and the message uses
        // the file's error string.
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.flush()) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
            return 1;
        }
        return 0;
    }

    bool ok = false;
    // toUInt rejects text that is not an unsigned number. The range check rejects values above
    // 65535 before the cast to quint16 below, which would otherwise wrap them. A bad port exits
    // with 2; runtime failures exit with 1.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "--port: not a port number: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    StandInUpdateService service(parser.value(namespaceOption));
    service.setLatest(parser.isSet(latestOption));
    // The service binds to the loopback address only; with port 0 the system picks the port.
    if (!service.start(quint16(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u: %s\n", port, qPrintable(service.errorString()));
        return 1;
    }
    // endpointUrl reports the port actually bound, so with --port 0 this line is how the chosen
    // port is learned. stdout is flushed because output to a pipe is otherwise buffered, and a
    // reader would wait for it.
    std::printf("listening on %s\n", qPrintable(service.endpointUrl()));
    std::fflush(stdout);
    // Serves requests until the event loop quits.
    return app.exec();
}
