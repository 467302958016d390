// Macro records and LED script programs against the simulated keyboard, each
// report taking 1 ms: the macro download and read-back of a whole model, and
// the download of every backlight and every coding slot at their limits.
//
// Each figure is printed beside the number of reports the operation needs
// (counted here from the frames' sizes) times 1 ms, and ends with the ratio
// of the two beside its bound, MaxRatio. The exit status is 1 when an
// operation failed, took other reports than counted, or its ratio is beyond
// the bound.
#include "codec/framecodec.h"
#include "device/qzusb.h"
#include "lighting/leddownload.h"
#include "macro/macrotransfer.h"
#include "model/constants.h"
#include "model/keyboard.h"
#include "model/vidpid.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"
#include "support/globals.h"
#include "support/prompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QToolButton>
#include <QVector>

#include <cstdio>
#include <memory>

namespace {

constexpr std::chrono::microseconds ReportLatency{1000};
// The simulated reports keep a schedule, so the time is the reports' plus
// the host's own work: 5 % leaves room for that work and shows a regression.
constexpr double MaxRatio = 1.05;

// Reports of one exchange: the command frame's set-reports, the reply's
// first report and its continuations.
int exchangeReports(int payload, int replyData = 0)
{
    const std::vector<uint8_t> frame = FrameCodec::encodeCommandFrame(0, nullptr, uint8_t(payload));
    return FrameCodec::commandReportCount(frame.size()) + 1 + FrameCodec::replyContinuationCount(uint8_t(replyData + 3));
}

// Answers every box with OK and remembers the last one.
class Answer : public Prompts::Responder
{
public:
    Prompts::MessageAnswer answerMessage(const Prompts::MessageRequest &request) override
    {
        last = request;
        return {QMessageBox::Ok, -1};
    }
    QString answerFile(const Prompts::FileRequest &) override { return QString(); }
    bool succeeded() const { return last.icon == QMessageBox::Information; }

    Prompts::MessageRequest last;
};

struct Bench
{
    Bench(uint16_t pid, const QByteArray &model)
    {
        resetDeviceLink();
        auto *backend = new SimulatedBackend;
        setHidBackend(backend);
        Initialize_HID(nullptr);
        keyboard = backend->attach(std::make_unique<SimulatedKeyboard>(pid, model));
        QCoreApplication::processEvents();
        keyboard->setReportLatency(ReportLatency);
        Prompts::setResponder(&answer);
    }
    ~Bench()
    {
        Prompts::setResponder(nullptr);
        resetDeviceLink();
    }

    int reports() const { return keyboard->setReportCount() + keyboard->getReportCount(); }

    SimulatedKeyboard *keyboard;
    Answer answer;
};

bool printFigure(const char *name, qint64 elapsedMs, int reports, int bound)
{
    const double boundMs = bound * (ReportLatency.count() / 1000.0);
    const double ratio = elapsedMs / boundMs;
    std::printf("%-44s %6lld ms (%d reports); %d reports x 1 ms; ratio %.3f, bound %.2f\n", name,
                static_cast<long long>(elapsedMs), reports, bound, ratio, MaxRatio);
    return reports == bound && ratio <= MaxRatio;
}

bool benchMacros()
{
    const int pid = VidPid::KeyboardMode.value(VidPid::T325Emoji);
    Bench bench(uint16_t(pid), VidPid::T325Emoji.toUtf8());
    g_pid = pid;

    // The model's key table without a view: the keys have no buttons.
    Keyboard keyboard;
    keyboard.CreateT325Emoji(QVector<QToolButton *>(108, nullptr).toList());
    const std::unique_ptr<Keyboard, void (*)(Keyboard *)> ownKeys(&keyboard, [](Keyboard *k) {
        qDeleteAll(k->keys);
    });

    // Shortcuts fill the whole 65-byte record.
    QList<SingleKey *> macroKeys;
    for (SingleKey *key : keyboard.keys) {
        if (!key->isMacroKey)
            continue;
        key->mode = Constants::MODE_SHORTCUT;
        key->setModeValue(Constants::MODE_SHORTCUT, macroKeys.size() % 32);
        macroKeys << key;
    }
    const int n = macroKeys.size();
    const int bound = exchangeReports(0) + n * exchangeReports(65) + n * exchangeReports(1, 64);

    const int before = bench.reports();
    QElapsedTimer timer;
    timer.start();
    MacroTransfer(keyboard, nullptr).download();
    if (!bench.answer.succeeded())
        return false;
    for (SingleKey *key : macroKeys)
        key->mode = Constants::MODE_DEFAULT;
    MacroTransfer(keyboard, nullptr).retrieve(false);
    const qint64 elapsed = timer.elapsed();

    for (int i = 0; i < n; ++i) {
        if (macroKeys[i]->mode != Constants::MODE_SHORTCUT || macroKeys[i]->modeValue(Constants::MODE_SHORTCUT) != i % 32)
            return false;
    }
    return printFigure("macros of the T325A Emoji, written and read", elapsed, bench.reports() - before, bound);
}

bool benchScripts(LedScripts::Scheme scheme)
{
    Bench bench(0x0966, "W71");
    Keyboard keyboard;
    constexpr int Slots = Keyboard::SlotCount;
    int bound = 0;
    for (int slot = 0; slot < Slots; ++slot) {
        QList<LedCode> list;
        LedCode step;
        step.type = LedCode::OneKey;
        step.effect = 1;
        step.red = 0xFF;
        step.brightness = 4;
        if (scheme == LedScripts::Scheme::Backlight) {
            LedCode header;
            header.type = LedCode::AllKeys;
            header.effect = LedCode::CustomEffect;
            list << header;
            for (int i = 0; i < 127; ++i) {
                step.scanCode = quint8(4 + i);
                list << step;
            }
            keyboard.backlitLists[std::size_t(slot)] = list;
            // Erase, start, per key an effect and an intensity line, the end.
            bound += 2 * exchangeReports(1) + 127 * (exchangeReports(7) + exchangeReports(3)) + exchangeReports(2);
        } else {
            for (int i = 0; i < 252; ++i) {
                step.scanCode = quint8(4 + i % 100);
                list << step;
            }
            keyboard.codingLists[std::size_t(slot)] = list;
            keyboard.codingRepeat[std::size_t(slot)] = 2;
            // Erase, start, loop variable, steps, decrement, jump, the end.
            bound += 2 * exchangeReports(1) + exchangeReports(5) + 252 * exchangeReports(7) + exchangeReports(5)
                     + exchangeReports(7) + exchangeReports(2);
        }
    }

    const int before = bench.reports();
    QElapsedTimer timer;
    timer.start();
    const bool written = LedDownload(keyboard, nullptr).writeAll(scheme);
    const qint64 elapsed = timer.elapsed();
    if (!written)
        return false;
    for (const auto &script : bench.keyboard->state()->scripts) {
        if (!script.complete)
            return false;
    }
    const bool backlight = scheme == LedScripts::Scheme::Backlight;
    return printFigure(backlight ? "updateLed, 8 custom slots of 127 keys" : "updateCoding, 8 slots of 252 steps, twice",
                       elapsed, bench.reports() - before, bound);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false"));
    bool ok = benchMacros();
    ok = benchScripts(LedScripts::Scheme::Backlight) && ok;
    ok = benchScripts(LedScripts::Scheme::Coding) && ok;
    if (!ok)
        std::printf("a benchmark failed or is beyond its bound\n");
    return ok ? 0 : 1;
}
