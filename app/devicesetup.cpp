#include "devicesetup.h"

#include "device/qzusb.h"
#include "model/vidpid.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcDeviceSetup, "orvane.devicesetup")
}

namespace DeviceSetup {

HidBackend *createSimulatedBackend(const QString &spec, QString *error)
{
    auto *backend = new SimulatedBackend;
    const auto pidForModel = [](const QString &name) { return VidPid::KeyboardMode.value(name, -1); };
    // Devices that answer the whole command set and keep what is written,
    // a poll late as a real device is.
    const auto factory = [](uint16_t pid, const QByteArray &product) {
        std::unique_ptr<SimulatedDevice> device = makeSimulatedDevice(pid, product);
        device->setReplyDelayPolls(SimulatorReplyDelayPolls);
        return device;
    };
    if (!backend->attachFromSpec(spec, pidForModel, error, factory)) {
        delete backend;
        return nullptr;
    }
    return backend;
}

bool installBackendFromEnvironment()
{
    const QByteArray spec = qgetenv("ORVANE_SIMULATOR");
    if (spec.isEmpty())
        return true;
    QString error;
    HidBackend *backend = createSimulatedBackend(QString::fromUtf8(spec), &error);
    if (!backend) {
        qCWarning(lcDeviceSetup, "ORVANE_SIMULATOR: %s", qPrintable(error));
        return false;
    }
    setHidBackend(backend);
    return true;
}

QString noKeyboardText(const QString &usual)
{
    const std::optional<DeviceAccessProblem> problem = takeDeviceAccessProblem();
    if (!problem)
        return usual;
    return QCoreApplication::translate(
               "DeviceSetup",
               "A keyboard is plugged in, but Orvane may not open it (%1: %2).\n\n"
               "Install the udev rule 70-orvane.rules that the build writes next to the build tree, "
               "then plug the keyboard in again:\n\n"
               "sudo cp build/70-orvane.rules /etc/udev/rules.d/\n"
               "sudo udevadm control --reload && sudo udevadm trigger\n\n"
               "The rule gives access to the user at the active local seat only.")
        .arg(problem->node, problem->reason);
}

} // namespace DeviceSetup
