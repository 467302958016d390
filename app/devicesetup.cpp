/*
 * Installs the simulated HID backend named by ORVANE_SIMULATOR, feeds simulated keyboards' key
 * bursts to the grabbing widget, and words the "no keyboard" message from recorded device access
 * problems. installBackendFromEnvironment keeps the "bluetooth" item apart for the adapter factory
 * and passes the other items to createSimulatedBackend. That backend's factory wires each
 * simulated keyboard's burst to deliverKeyBurst, which starts from the event loop and sends one
 * press and release per timer tick through pressKey. noKeyboardText takes the recorded problems
 * and groups them by device kind and by permission.
 */
#include "devicesetup.h"

#include "device/qzusb.h"
#include "diagnostics/adapterdiscovery.h"
#include "model/vidpid.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcDeviceSetup, "orvane.devicesetup")

const QString BluetoothItem = QStringLiteral("bluetooth");
constexpr int KeyPressIntervalMs = 10;

// The key of a HID keyboard usage: letters and digits; others are unknown.
std::pair<int, QString> keyOfUsage(uint8_t usage)
{
    // Usages 0x04 to 0x1D are the letters in order; for example 0x06 gives Qt::Key_A + 2 and the
    // text "c".
    if (usage >= 0x04 && usage <= 0x1D)
        return {Qt::Key_A + (usage - 0x04), QString(QChar('a' + (usage - 0x04)))};
    // Usages 0x1E to 0x26 are the digits 1 to 9; zero follows nine as 0x27, so it gets its own
    // case.
    if (usage >= 0x1E && usage <= 0x26)
        return {Qt::Key_1 + (usage - 0x1E), QString(QChar('1' + (usage - 0x1E)))};
    if (usage == 0x27)
        return {Qt::Key_0, QStringLiteral("0")};
    return {Qt::Key_unknown, QString()};
}

void pressKey(uint8_t usage)
{
    // Presses go only to the widget holding the keyboard grab; with no grab the press is dropped.
    QWidget *target = QWidget::keyboardGrabber();
    if (!target)
        return;
    const auto [key, text] = keyOfUsage(usage);
    // The usage rides along as the native scan code; an unmapped usage is still sent, as
    // Qt::Key_unknown with empty text.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, usage, 0, 0, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, usage, 0, 0, text);
    QCoreApplication::sendEvent(target, &release);
}
} // namespace

namespace DeviceSetup {

HidBackend *createSimulatedBackend(const QString &deviceList, QString *error)
{
    // Deleted here when attaching fails; on success the caller takes the backend.
    auto *backend = new SimulatedBackend;
    // A model of the model table, alone or within a combined item
    // ("Q325" and "Q325A" of "Q325/Q325A").
    const auto pidForModel = [](const QString &name) {
        // A combined key matches each of its parts, so "Q325A" finds "Q325/Q325A"; a name matching
        // no key yields -1.
        for (auto it = VidPid::KeyboardMode.cbegin(); it != VidPid::KeyboardMode.cend(); ++it) {
            if (it.key() == name || it.key().split(QLatin1Char('/')).contains(name))
                return it.value();
        }
        return -1;
    };
    // Devices that answer the whole command set and keep what is written,
    // a poll late as a real device is.
    const auto factory = [](uint16_t pid, const QByteArray &product) {
        std::unique_ptr<SimulatedDevice> device = makeSimulatedDevice(pid, product);
        device->setReplyDelayPolls(SimulatorReplyDelayPolls);
        // Only keyboards get the burst hook; other simulated devices are returned as built.
        if (auto *keyboard = dynamic_cast<SimulatedKeyboard *>(device.get()))
            keyboard->state()->keyBurst = deliverKeyBurst;
        return device;
    };
    if (!backend->attachFromList(deviceList, pidForModel, error, factory)) {
        delete backend;
        return nullptr;
    }
    return backend;
}

bool installBackendFromEnvironment()
{
    const QByteArray deviceList = qgetenv("ORVANE_SIMULATOR");
    if (deviceList.isEmpty())
        return true;

    QStringList devices;
    bool bluetooth = false;
    // Empty items are skipped; "bluetooth" is matched trimmed and case-insensitively, while device
    // items are passed on untrimmed.
    for (const QString &item : QString::fromUtf8(deviceList).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (item.trimmed().compare(BluetoothItem, Qt::CaseInsensitive) == 0)
            bluetooth = true;
        else
            devices << item;
    }

    // With only "bluetooth" given, no backend is installed and the current one stays.
    if (!devices.isEmpty()) {
        QString error;
        HidBackend *backend = createSimulatedBackend(devices.join(QLatin1Char(',')), &error);
        if (!backend) {
            qCWarning(lcDeviceSetup, "ORVANE_SIMULATOR: %s", qPrintable(error));
            return false;
        }
        setHidBackend(backend);
    }
    // The simulated adapter is installed whether or not any device items were given.
    if (bluetooth)
        AdapterDiscovery::setFactory([](QObject *parent) { return new SimulatedAdapterDiscovery(parent); });
    return true;
}

void deliverKeyBurst(const QByteArray &presses)
{
    if (presses.isEmpty())
        return;
    // Called inside an exchange: the presses start from the event loop, after
    // the caller has taken the grab.
    QMetaObject::invokeMethod(
        qApp,
        [presses] {
            // Parented to qApp so it outlives this call; it deletes itself after the last press.
            auto *timer = new QTimer(qApp);
            timer->setInterval(KeyPressIntervalMs);
            // The handler is not mutable, so the index lives in a shared int that persists across
            // ticks.
            auto next = std::make_shared<int>(0);
            QObject::connect(timer, &QTimer::timeout, timer, [timer, presses, next] {
                // presses is known to be non-empty, so the first at() is valid; with three
                // presses, ticks at 10, 20 and 30 ms send them, and the third stops the timer.
                pressKey(uint8_t(presses.at((*next)++)));
                if (*next >= presses.size()) {
                    timer->stop();
                    timer->deleteLater();
                }
            });
            timer->start();
        },
        Qt::QueuedConnection);
}

void installBusyCursor()
{
    setGuiWaitHooks([] { QApplication::setOverrideCursor(Qt::BusyCursor); },
                    [] { QApplication::restoreOverrideCursor(); });
}

QString noKeyboardText(const QString &usual)
{
    // Taking the problems empties the record, so a second call without new problems returns
    // `usual`.
    const QList<DeviceAccessProblem> problems = takeDeviceAccessProblems();
    if (problems.isEmpty())
        return usual;

    // Each device is named as what it is, by its product ID.
    struct Kind
    {
        quint16 productId;   // 0: any other, a keyboard
        const char *denied;
        const char *failed;
    };
    static const Kind kinds[] = {
        {0, QT_TRANSLATE_NOOP("DeviceSetup", "A keyboard is plugged in, but Orvane may not open it (%1: %2)."),
         QT_TRANSLATE_NOOP("DeviceSetup", "A keyboard is plugged in, but Orvane could not open it (%1).")},
        {DONGLE_PID, QT_TRANSLATE_NOOP("DeviceSetup", "A receiver is plugged in, but Orvane may not open it (%1: %2)."),
         QT_TRANSLATE_NOOP("DeviceSetup", "A receiver is plugged in, but Orvane could not open it (%1).")},
        {ISP_PID,
         QT_TRANSLATE_NOOP("DeviceSetup", "A firmware loader (a keyboard or receiver in update mode) is plugged in, but "
                                          "Orvane may not open it (%1: %2)."),
         QT_TRANSLATE_NOOP("DeviceSetup", "A firmware loader (a keyboard or receiver in update mode) is plugged in, but "
                                          "Orvane could not open it (%1).")},
    };
    // Matches on product ID; the keyboard entry has ID 0 and so is reached only as the fallback
    // for every unlisted ID.
    const auto kindOf = [](const DeviceAccessProblem &problem) -> const Kind & {
        for (const Kind &kind : kinds) {
            if (kind.productId != 0 && kind.productId == problem.productId)
                return kind;
        }
        return kinds[0];
    };

    // Only a refused permission is helped by the udev rule; every other
    // failure is told as the system gives it, node by node.
    QStringList parts;
    bool anyDenied = false;
    // Going through kinds rather than problems gives a fixed order: keyboard, receiver, then
    // loader.
    for (const Kind &kind : kinds) {
        QStringList deniedNodes, deniedReasons, failures;
        for (const DeviceAccessProblem &problem : problems) {
            if (&kindOf(problem) != &kind)
                continue;
            if (problem.isPermission()) {
                deniedNodes << problem.node;
                // Reasons are listed once each, while every refused node is named.
                if (!deniedReasons.contains(problem.reason))
                    deniedReasons << problem.reason;
            } else {
                failures << QStringLiteral("%1: %2").arg(problem.node, problem.reason);
            }
        }
        if (!deniedNodes.isEmpty()) {
            parts << QCoreApplication::translate("DeviceSetup", kind.denied)
                         .arg(deniedNodes.join(QStringLiteral(", ")), deniedReasons.join(QStringLiteral(", ")));
        }
        if (!failures.isEmpty())
            parts << QCoreApplication::translate("DeviceSetup", kind.failed).arg(failures.join(QStringLiteral("; ")));
        // A single refused node of any kind is enough to add the udev advice.
        anyDenied = anyDenied || !deniedNodes.isEmpty();
    }
    // Added once, after every kind's lines.
    if (anyDenied) {
        parts << QCoreApplication::translate(
            "DeviceSetup",
            "Install the udev rule 70-orvane.rules that the build writes next to the build tree, "
            "then plug the device in again:\n\n"
            "sudo cp build/70-orvane.rules /etc/udev/rules.d/\n"
            "sudo udevadm control --reload && sudo udevadm trigger\n\n"
            "The rule gives access to the user at the active local seat only.");
    }
    // A receiver or loader that cannot be opened says nothing of a keyboard.
    const bool keyboardSeen = std::any_of(problems.cbegin(), problems.cend(),
                                          [&](const DeviceAccessProblem &p) { return &kindOf(p) == &kinds[0]; });
    // `usual` leads only when no problem belongs to the keyboard kind.
    if (!keyboardSeen)
        parts.prepend(usual);
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace DeviceSetup
