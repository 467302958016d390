#include "devicesetup.h"

#include "device/qzusb.h"
#include "model/vidpid.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcDeviceSetup, "orvane.devicesetup")
}

namespace DeviceSetup {

HidBackend *createSimulatedBackend(const QString &spec, QString *error)
{
    auto *backend = new SimulatedBackend;
    const auto pidForModel = [](const QString &name) { return VidPid::KeyboardMode.value(name, -1); };
    // Devices that answer the whole command set and keep what is written.
    if (!backend->attachFromSpec(spec, pidForModel, error, makeSimulatedDevice)) {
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

} // namespace DeviceSetup
