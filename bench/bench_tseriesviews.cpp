// T-series keyboard view benchmark, per model (T71A, T325A Emoji, Emoji Pro,
// RGB). Prints each figure beside its bound; run by hand on a release build
// (cmake -DCMAKE_BUILD_TYPE=Release), offscreen or under Xvfb:
//   build        view built, key registry filled and the first frame painted
//                (after one warm-up build of the same class)
//   click        one coding-page click, which re-polishes every key button
//   coding play  CPU time over wall time of a 2 s coding preview of colour
//                and wait steps
#include "app/mainwindow.h"
#include "model/keyboard.h"
#include "views/formkeyboardt71a.h"
#include "views/formt325emoji.h"
#include "views/formt325emojia.h"
#include "views/formt325rgb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QToolButton>

#include <time.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

const char *verdict(bool ok)
{
    return ok ? "ok" : "OVER";
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void emptyRegistry()
{
    qDeleteAll(MainWindow::sg_keyboard->keys);
    MainWindow::sg_keyboard->keys.clear();
}

LedCode step(quint8 type, quint8 usage, quint8 effect, int waitMs = 0)
{
    LedCode c;
    c.type = type;
    c.scanCode = usage;
    c.effect = effect;
    c.red = 255;
    c.blue = 80;
    c.waitMs = waitMs;
    return c;
}

struct Model
{
    const char *name;
    std::function<QWidget *()> make;
};

// Builds the view, fills the registry and paints one frame; milliseconds.
double buildAndPaint(const Model &model, std::unique_ptr<QWidget> &view)
{
    view.reset();
    emptyRegistry();
    QElapsedTimer clock;
    clock.start();
    view.reset(model.make());
    view->resize(1100, 430);
    view->grab();
    return double(clock.nsecsElapsed()) / 1e6;
}

class Player : public QObject
{
    Q_OBJECT
public:
    explicit Player(QWidget *view)
    {
        connect(this, SIGNAL(playEffect(int)), view, SLOT(receivedEffectOfCoding(int)));
    }
    void play(int slot) { emit playEffect(slot); }

signals:
    void playEffect(int slot);
};

void benchModel(const Model &model)
{
    std::unique_ptr<QWidget> view;
    buildAndPaint(model, view); // warm-up
    const double buildMs = buildAndPaint(model, view);
    std::printf("%s build: %.1f ms (bound 30 ms) %s\n", model.name, buildMs, verdict(buildMs <= 30));

    view->show();
    settle(100);
    MainWindow::sg_selectedMode = 3;
    QToolButton *q = view->findChild<QToolButton *>(QStringLiteral("btnQ"));
    q->click(); // warm-up
    QElapsedTimer clock;
    clock.start();
    view->findChild<QToolButton *>(QStringLiteral("btnW"))->click();
    const double clickMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("%s click: %.2f ms (bound 10 ms) %s\n", model.name, clickMs, verdict(clickMs <= 10));

    const quint8 one = LedCode::OneKey, all = LedCode::AllKeys, wait = LedCode::Wait;
    MainWindow::sg_keyboard->codingLists[0] = {
        step(one, 4, 3),  step(one, 20, 4),     step(all, 0, 1), step(wait, 0, 0, 700),
        step(one, 26, 3), step(wait, 0, 0, 700), step(all, 0, 1), step(wait, 0, 0, 600),
    };
    Player player(view.get());
    const double cpu0 = cpuSeconds();
    clock.restart();
    player.play(0);
    const double share = 100.0 * (cpuSeconds() - cpu0) / (double(clock.elapsed()) / 1000.0);
    std::printf("%s coding play: cpu %.2f %% of one core (bound 5 %%) %s\n", model.name, share,
                verdict(share <= 5.0));
    view.reset();
    emptyRegistry();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFile sheet(QStringLiteral(":/style.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromLatin1(sheet.readAll()));
    MainWindow::sg_keyboard = new Keyboard;
    const Model models[] = {
        {"T71A", [] { return new FormKeyboardT71A; }},
        {"T325A Emoji", [] { return new FormT325Emoji; }},
        {"T325A Emoji Pro", [] { return new FormT325EmojiA; }},
        {"T325A RGB", [] { return new FormT325RGB; }},
    };
    for (const Model &model : models)
        benchModel(model);
    delete MainWindow::sg_keyboard;
    MainWindow::sg_keyboard = nullptr;
    return 0;
}

#include "bench_tseriesviews.moc"
