// Effect animation benchmark: the animations of the resource collection as
// the keyboard views play them (a QMovie on a label, unscaled). Prints, each
// beside its bound:
// - the size of all animation files, and of the generic set (":/images/*.gif");
// - per animation, one loop's played time against the sum of its frame delays;
// - peak resident memory after playing every animation once, and how much
//   a second round adds.
//
// bench_animations [folder]  reads the .gif files of <folder> (recursively)
// instead of the collection's ":/images".
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QTimer>

#include <cstdio>

namespace {

// Peak resident set size of this process in MB (Linux: VmHWM).
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

struct Loop
{
    int frames = 0;
    qint64 delaysMs = 0; // sum of the file's frame delays
    qint64 playedMs = 0; // from the first frame shown to the first frame shown again
};

// Plays one loop of `file` on `label` and times it.
Loop playOnce(const QString &file, QLabel *label)
{
    Loop loop;
    QImageReader reader(file);
    QImage frame;
    while (reader.read(&frame)) {
        ++loop.frames;
        loop.delaysMs += reader.nextImageDelay();
    }

    auto *movie = new QMovie(file);
    label->setMovie(movie);
    QEventLoop wait;
    QElapsedTimer timer;
    int shown = 0;
    QObject::connect(movie, &QMovie::frameChanged, &wait, [&](int number) {
        if (shown++ == 0) {
            timer.start();
            return;
        }
        if (number == 0) {
            loop.playedMs = timer.elapsed();
            wait.quit();
        }
    });
    QTimer::singleShot(int(loop.delaysMs) * 3 + 2000, &wait, &QEventLoop::quit);
    movie->start();
    wait.exec();
    movie->stop();
    label->clear();
    delete movie;
    return loop;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(":/images");

    QStringList files;
    qint64 allBytes = 0, genericBytes = 0;
    QDirIterator it(root, {QStringLiteral("*.gif")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        files << file;
        const qint64 size = QFileInfo(file).size();
        allBytes += size;
        if (QFileInfo(file).absolutePath() == QFileInfo(root).absoluteFilePath())
            genericBytes += size;
    }
    files.sort();
    if (files.isEmpty()) {
        std::printf("no animation under %s\n", qPrintable(root));
        return 1;
    }
    std::printf("animation files: %.2f MB (bound 7.5 MB), generic set %.2f MB (bound 4 MB), %lld files\n",
                allBytes / 1048576.0, genericBytes / 1048576.0, static_cast<long long>(files.size()));

#if defined(__SANITIZE_ADDRESS__)
    std::printf("(AddressSanitizer build: the memory figures include its shadow memory and quarantine;"
                " build without ORVANE_SANITIZE for the bounds)\n");
#endif

    QLabel label;
    label.resize(1080, 397);
    label.show();

    bool timingOk = true;
    double afterFirstRound = 0;
    for (int round = 1; round <= 2; ++round) {
        for (const QString &file : files) {
            const Loop loop = playOnce(file, &label);
            if (round == 1) {
                const double off = loop.delaysMs ? 100.0 * (loop.playedMs - loop.delaysMs) / loop.delaysMs : 0;
                const bool ok = loop.playedMs > 0 && qAbs(off) <= 10;
                timingOk = timingOk && ok;
                std::printf("%-28s %2d frames: played %5lld ms for %5lld ms of delays (%+.1f %%, bound 10 %%)%s\n",
                            qPrintable(QFileInfo(file).fileName()), loop.frames,
                            static_cast<long long>(loop.playedMs), static_cast<long long>(loop.delaysMs), off,
                            ok ? "" : "  OUT OF BOUND");
            }
        }
        const double peak = peakRssMb();
        if (round == 1) {
            afterFirstRound = peak;
            std::printf("peak RSS after one round: %.1f MB (bound 80 MB)\n", peak);
        } else {
            std::printf("peak RSS after two rounds: %.1f MB, +%.1f MB (bound 1 MB)\n", peak, peak - afterFirstRound);
        }
    }
    return timingOk ? 0 : 1;
}
