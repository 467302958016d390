// Start-up as the user gets it, measured on whole processes with the
// simulated W71 (ORVANE_SIMULATOR=W71), median of several runs:
//
//   exec to start window            from starting the orvane executable until
//                                   its start window is shown (its start-up
//                                   log says so). Bound: 150 ms.
//   exec to main window after Open  from starting a process that runs the
//                                   same start-up as orvane's main (this
//                                   program with --child) until the main
//                                   window is shown after Open is clicked in
//                                   the start window. Bound: the start
//                                   window's plus bench_mainwindow's bound of
//                                   Open, 1000 ms.
//
// Each line: "<what>: <n> ms, bound <n> ms". The exit status is 1 when a run
// failed or a figure is beyond its bound. Without a display the processes
// run on the offscreen platform.
#include "app/formboot.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "support/promptscript.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int Runs = 5;
constexpr qint64 StartWindowBoundMs = 150;
constexpr qint64 OpenBoundMs = 1000;
constexpr int RunTimeoutMs = 30000;

const QByteArray StartWindowLine = "start-up: start window";
const QByteArray MainWindowLine = "main window shown";
const QString ChildOption = QStringLiteral("--child");

// The process: what orvane's main does, then Open in the start window; says
// on standard output when the main window is shown, and ends.
int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PromptScript::installFromEnvironment();
    const std::unique_ptr<FormBoot> boot = Startup::run();
    QTimer::singleShot(0, boot.get(), [&boot] {
        boot->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<MainWindow *>(widget) && widget->isVisible()) {
                std::printf("%s\n", MainWindowLine.constData());
                std::fflush(stdout);
            }
        }
        QCoreApplication::exit(0);
    });
    return app.exec();
}

// Starts `program` and returns the milliseconds from the start until `line`
// appears in its output (standard output and error merged); nullopt when it
// never does. The process is ended then.
std::optional<qint64> timeToLine(const QString &program, const QStringList &arguments,
                                 const QProcessEnvironment &environment, const QByteArray &line)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    std::optional<qint64> elapsed;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    while (!elapsed && timer.elapsed() < RunTimeoutMs && process.waitForReadyRead(RunTimeoutMs)) {
        output += process.readAll();
        if (output.contains(line))
            elapsed = timer.elapsed();
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    if (!elapsed)
        std::printf("no \"%s\" from %s:\n%s\n", line.constData(), qPrintable(program), output.right(2000).constData());
    return elapsed;
}

// The median of `Runs` runs; nullopt when a run failed.
std::optional<qint64> median(const std::function<std::optional<qint64>()> &run)
{
    QList<qint64> times;
    for (int i = 0; i < Runs; ++i) {
        const std::optional<qint64> ms = run();
        if (!ms)
            return std::nullopt;
        times << *ms;
    }
    std::sort(times.begin(), times.end());
    return times.at(Runs / 2);
}

bool line(const char *what, const std::optional<qint64> &ms, qint64 boundMs)
{
    if (!ms) {
        std::printf("%s: failed, bound %lld ms\n", what, static_cast<long long>(boundMs));
        return false;
    }
    std::printf("%s: %lld ms, bound %lld ms\n", what, static_cast<long long>(*ms), static_cast<long long>(boundMs));
    return *ms <= boundMs;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == ChildOption)
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    // A home of its own: the language setting (English, so that the main
    // window does not write it back) and nothing else of the user's.
    QTemporaryDir home;
    QDir().mkpath(home.path() + QStringLiteral("/Applications/ini"));
    QFile setting(home.path() + QStringLiteral("/Applications/ini/language.ini"));
    if (!setting.open(QIODevice::WriteOnly) || setting.write("[LanguageSetting]\nLanguage=EN\n") < 0)
        return 1;
    setting.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("ORVANE_SIMULATOR"), QStringLiteral("W71"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("orvane.*.debug=false\norvane.startup.debug=true"));
    environment.remove(QStringLiteral("ORVANE_PROMPTS"));
    environment.remove(QStringLiteral("ORVANE_SIMULATOR_LOG"));
    // The processes are ended from here (or end without deleting the main
    // window, as the application does): no leak report at their end.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    if (environment.value(QStringLiteral("DISPLAY")).isEmpty() && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const QString orvane = QStringLiteral(ORVANE_EXECUTABLE);
    const QString self = QCoreApplication::applicationFilePath();
    bool ok = line("exec to start window", median([&] {
                       return timeToLine(orvane, {}, environment, StartWindowLine);
                   }),
                   StartWindowBoundMs);
    ok = line("exec to main window after Open", median([&] {
             return timeToLine(self, {ChildOption}, environment, MainWindowLine);
         }),
              StartWindowBoundMs + OpenBoundMs)
         && ok;
    return ok ? 0 : 1;
}
