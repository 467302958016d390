// Keyboard view benchmark: what the previews cost while they run. Prints
// each figure beside its bound; run by hand, ideally on a release build
// (cmake -DCMAKE_BUILD_TYPE=Release), under Xvfb or offscreen.
//   coding wait   CPU time of a play that lit keys and waits 3000 ms
//   blink         period of the overlay's toggles
//   breathing     period of the fade loop
//   animations    each animation's loop time against its frame delays, and
//                 the memory of playing all of them twice
//   files         the animation files' sizes
#include "app/mainwindow.h"
#include "model/keyboard.h"
#include "views/formkeyboard96.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Resource paths shared by animations() and files(); playOnce reads each effect number from the
// name after "Effect_".
const char *const Animations[] = {
    ":/images/Effect_4.gif",  ":/images/Effect_5.gif",  ":/images/Effect_6.gif",  ":/images/Effect_10.gif",
    ":/images/Effect_11.gif", ":/images/Effect_12.gif", ":/images/Effect_13.gif", ":/images/Effect_14.gif",
    ":/images/laser.gif",     ":/images/explosion.gif",
};

// Process CPU time over all threads, in seconds; a difference divided by wall seconds gives the
// share of one core.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Resident set now, in MB.
double residentMb()
{
    // The second field of /proc/self/statm is the resident page count, scaled by the page size; -1
    // when the file can't be read or has fewer fields.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : -1;
}

// On Linux ru_maxrss is in kilobytes and is the peak over the whole process, including the earlier
// benchmarks.
double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Runs a nested event loop for ms, so timers, paints and queued work keep running while the
// benchmark waits.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

const char *verdict(bool ok)
{
    return ok ? "ok" : "OVER";
}

LedCode oneKey(quint8 usage, quint8 effect)
{
    LedCode c;
    c.type = LedCode::OneKey;
    c.scanCode = usage;
    c.effect = effect;
    c.red = 255;
    return c;
}

class Bench : public QObject
{
    Q_OBJECT
public:
    // The connections use string signatures, so the view's slots must match them exactly or the
    // emits reach nothing; settle lets the view show and lay out before anything is measured.
    Bench()
    {
        m_view = new FormKeyboard96;
        m_view->resize(1110, 422);
        m_view->show();
        connect(this, SIGNAL(sendEffect(bool,int,QString)), m_view, SLOT(receivedEffectOfBacklit(bool,int,QString)));
        connect(this, SIGNAL(playEffect(int)), m_view, SLOT(receivedEffectOfCoding(int)));
        settle(200);
    }
    // The view has no parent, so Bench owns and deletes it.
    ~Bench() override { delete m_view; }

    void codingWait()
    {
        LedCode wait;
        wait.type = LedCode::Wait;
        wait.waitMs = 3000;
        MainWindow::sg_keyboard->codingLists[0] = {oneKey(4, 3), oneKey(5, 3), oneKey(6, 4), wait};
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        // Same-thread emit runs the slot directly, so both clocks cover only the play; 0.015 s of
        // CPU over 3 s of wall time gives 0.5 %.
        emit playEffect(0);
        const double cpu = cpuSeconds() - cpu0;
        const double share = 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
        std::printf("coding wait: cpu %.2f %% of one core (bound 1 %%) %s\n", share, verdict(share <= 1.0));
    }

    void blink()
    {
        emit sendEffect(true, 2, QStringLiteral("#FF0000"));
        // Takes the view's first direct QTimer child as the overlay's toggle timer.
        QTimer *timer = m_view->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        std::vector<qint64> ticks;
        QElapsedTimer clock;
        clock.start();
        // The lambda captures locals by reference, so it is disconnected before they go out of
        // scope.
        const auto c = connect(timer, &QTimer::timeout, this, [&] { ticks.push_back(clock.nsecsElapsed()); });
        // 8500 ms at the expected 1000 ms period gives about 8 ticks, enough for report's minimum
        // of 3.
        settle(8500);
        disconnect(c);
        emit sendEffect(false, 0, QString());
        report("blink", ticks, 1000.0, 2.0);
    }

    void breathing()
    {
        emit sendEffect(true, 3, QStringLiteral("#FF0000"));
        // The fade runs on the lbImage label's opacity effect; a rise of more than 0.5 between two
        // changes counts as a restart of the loop.
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_view->findChild<QLabel *>(QStringLiteral("lbImage"))
                                                                  ->graphicsEffect());
        std::vector<qint64> restarts;
        QElapsedTimer clock;
        clock.start();
        qreal last = effect->opacity();
        const auto c = connect(effect, &QGraphicsOpacityEffect::opacityChanged, this, [&](qreal opacity) {
            if (opacity > last + 0.5)
                restarts.push_back(clock.nsecsElapsed());
            last = opacity;
        });
        settle(9500);
        disconnect(c);
        emit sendEffect(false, 0, QString());
        report("breathing", restarts, 1500.0, 3.0);
    }

    void animations()
    {
        // The first round loads every animation, so the growth over the second round shows memory
        // that playing again does not give back.
        const double before = residentMb();
        double afterFirst = before;
        for (int round = 1; round <= 2; ++round) {
            for (const char *path : Animations)
                playOnce(path, round == 1);
            if (round == 1)
                afterFirst = residentMb();
        }
        const double afterSecond = residentMb();
        const double peak = peakMb();
        std::printf("animations: peak RSS %.1f MB (bound 80 MB) %s; second round %+.1f MB (bound 1 MB) %s\n", peak,
                    verdict(peak <= 80), afterSecond - afterFirst, verdict(afterSecond - afterFirst <= 1));
    }

    void files()
    {
        qint64 total = 0;
        for (const char *path : Animations)
            total += QFile(QLatin1String(path)).size();
        const double mb = double(total) / (1024.0 * 1024.0);
        std::printf("files: this set %.2f MB (bound 4 MB) %s\n", mb, verdict(mb <= 4.0));
    }

signals:
    void sendEffect(bool action, int effectIndex, QString colorStr);
    void playEffect(int index);

private:
    // Average period of the events, held to the bound, and the worst
    // deviation of a single period (which includes the event loop's jitter).
    static void report(const char *what, const std::vector<qint64> &times, double expectedMs, double percent)
    {
        // Fewer than 3 events give fewer than two periods, too few for a mean beside a worst case.
        if (times.size() < 3) {
            std::printf("%s: too few events (%zu)\n", what, times.size());
            return;
        }
        double worst = 0;
        for (std::size_t i = 1; i < times.size(); ++i) {
            const double period = double(times[i] - times[i - 1]) / 1e6;
            worst = std::max(worst, std::fabs(period - expectedMs));
        }
        // Ticks at 0, 1010 and 2000 ms give a mean of 1000 ms and a worst deviation of 10 ms; at 2
        // % of 1000 ms the bound is 20 ms.
        const double mean = double(times.back() - times.front()) / 1e6 / double(times.size() - 1);
        const double bound = expectedMs * percent / 100.0;
        std::printf("%s: period %.1f ms (bound %.0f ms +- %.0f %%) %s; single periods up to %.1f ms off\n", what,
                    mean, expectedMs, percent, verdict(std::fabs(mean - expectedMs) <= bound), worst);
    }

    // Plays one animation on the overlay through the preview (a coding play
    // for laser and explosion) for a whole loop and compares the loop time
    // with the sum of its frame delays.
    void playOnce(const char *path, bool print)
    {
        const QString file = QLatin1String(path);
        if (!QFile::exists(file)) {
            if (print)
                std::printf("animation %s: missing\n", path);
            return;
        }
        qint64 delays = 0;
        int frames = 0;
        QImageReader reader(file);
        // Reads every frame to sum its delay, with negative delays counted as 0.
        while (reader.canRead()) {
            reader.read();
            delays += qMax(0, reader.nextImageDelay());
            ++frames;
        }
        const QString name = file.section(QLatin1Char('/'), -1);
        // Laser and explosion play as a one-key coding step in slot 1, with effect 5 or 6.
        if (name == QLatin1String("laser.gif") || name == QLatin1String("explosion.gif")) {
            MainWindow::sg_keyboard->codingLists[1] = {oneKey(4, name == QLatin1String("laser.gif") ? 5 : 6)};
            emit playEffect(1);
        } else {
            // "Effect_12.gif" has 13 characters, so mid(7, 2) gives 12; "Effect_4.gif" gives
            // mid(7, 1), which is 4.
            emit sendEffect(true, name.mid(7, name.size() - 11).toInt(), QStringLiteral("#0000FF"));
        }
        QMovie *movie = m_view->findChild<QLabel *>(QStringLiteral("lbImage"))->movie();
        // A null movie means the preview did not put an animation on the label.
        if (!movie) {
            std::printf("animation %s: not played\n", path);
            return;
        }
        QElapsedTimer clock;
        qint64 firstZero = -1;
        qint64 loop = -1;
        QEventLoop wait;
        clock.start();
        // The loop time runs from the first frame 0 to the next one; that second frame 0 also ends
        // the wait.
        const auto c = connect(movie, &QMovie::frameChanged, this, [&](int frame) {
            if (frame != 0)
                return;
            if (firstZero < 0) {
                firstZero = clock.elapsed();
            } else {
                loop = clock.elapsed() - firstZero;
                wait.quit();
            }
        });
        // When frame 0 never comes back, this timeout ends the wait with loop still -1, and the
        // verdict fails.
        QTimer::singleShot(int(3 * delays + 1000), &wait, &QEventLoop::quit);
        wait.exec();
        disconnect(c);
        emit sendEffect(false, 0, QString());
        if (print) {
            // A loop of 2100 ms against 2000 ms of delays is 5 % off; with no delays the figure is
            // 0.
            const double off = delays > 0 ? 100.0 * std::fabs(double(loop - delays)) / double(delays) : 0;
            std::printf("animation %s: %d frames, loop %lld ms against %lld ms of delays (%.1f %% off, bound 10 %%) %s\n",
                        path, frames, static_cast<long long>(loop), static_cast<long long>(delays), off,
                        verdict(loop >= 0 && off <= 10.0));
        }
    }

    FormKeyboard96 *m_view;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFile sheet(QStringLiteral(":/style.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    // The view is built against this global keyboard, so it must exist before Bench is
    // constructed.
    MainWindow::sg_keyboard = new Keyboard;
    {
        Bench bench;
        bench.codingWait();
        bench.blink();
        bench.breathing();
        bench.animations();
        bench.files();
    }
    // The inner scope has destroyed the view before the registry's keys are freed and the keyboard
    // deleted.
    qDeleteAll(MainWindow::sg_keyboard->keys);
    delete MainWindow::sg_keyboard;
    MainWindow::sg_keyboard = nullptr;
    return 0;
}

#include "bench_views.moc"
