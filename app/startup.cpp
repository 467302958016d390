#include "startup.h"

#include "app/devicesetup.h"
#include "app/formboot.h"
#include "device/qzusb.h"
#include "platform/hidbackend.h"
#include "platform/pacer.h"
#include "support/globals.h"
#include "support/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QPointer>
#include <QSettings>
#include <QSysInfo>
#include <QTranslator>

namespace {
Q_LOGGING_CATEGORY(lcStartup, "orvane.startup")
}

QString readSetting()
{
    const QString path = QDir::homePath() + Language::SettingFile;
    qCDebug(lcStartup).noquote() << "language setting:" << path;

    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.beginGroup(Language::SettingGroup);
    const QString value = settings.value(Language::SettingKey).toString();
    settings.endGroup();
    return value == Language::English ? Language::English : Language::Chinese;
}

void getSysInfo()
{
    qCDebug(lcStartup).noquote() << "productVersion:" << QSysInfo::productVersion();
}

namespace {

enum class WaitEnd { Announced, TimeLimit, NoLink };

// Lets events run until `backend` has announced the devices present at its
// start, at most `limitMs` on the pacer's clock. The device link takes each
// attach as it is emitted (no exchange holds the link back this early), so
// the roles are set once the announcement is complete.
WaitEnd waitForPresentDevices(HidBackend *backend, int limitMs)
{
    QPointer<HidBackend> watched(backend);
    if (!watched)
        return WaitEnd::NoLink;
    if (!watched->presentDevicesKnown() && limitMs > 0) {
        QEventLoop loop;
        QObject::connect(watched, &HidBackend::presentDevicesAnnounced, &loop, &QEventLoop::quit);
        QObject::connect(watched, &QObject::destroyed, &loop, &QEventLoop::quit);
        Pacer::current()->schedule(limitMs, &loop, [&loop] { loop.quit(); });
        loop.exec();
    }
    return watched && watched->presentDevicesKnown() ? WaitEnd::Announced : WaitEnd::TimeLimit;
}

void takeAttachedKeyboard()
{
    g_pid = get_USB_PID();
    const char *product = get_USB_Model();
    g_mode = product ? QString::fromUtf8(product) : QString();
}

// A keyboard that comes up only after the devices present at start were
// announced (one still being set up by the system, say) is taken as the
// start-up wait would have taken it, as long as it arrives within that
// wait's limit and the user has chosen no model in the start window yet.
void followLateKeyboard(FormBoot *boot, HidBackend *backend, qint64 deadline)
{
    QObject::connect(backend, &HidBackend::deviceAttached, boot, [boot, deadline] {
        if (Pacer::current()->now() >= deadline || g_pid != NO_DEVICE_PID || !boot->isVisible()
            || boot->isModelChosen() || get_USB_PID() == NO_DEVICE_PID)
            return;
        takeAttachedKeyboard();
        qCDebug(lcStartup).noquote() << "start-up: keyboard announced late" << QString::number(g_pid, 16) << g_mode;
        boot->preselectAttachedModel();
    });
}

} // namespace

namespace Startup {

std::unique_ptr<FormBoot> run(int deviceWaitMs, QStringList *steps)
{
    const auto step = [steps](const QString &line) {
        qCDebug(lcStartup).noquote() << "start-up:" << line;
        if (steps)
            steps->append(line);
    };

    // The device link. A link that cannot start is not reported here: the
    // device actions report the missing keyboard later.
    DeviceSetup::installBackendFromEnvironment();
    DeviceSetup::installBusyCursor();
    const int linkResult = Initialize_HID(nullptr);
    step(QStringLiteral("device link %1").arg(linkResult));

    translator = new QTranslator;
    step(QStringLiteral("translator"));

    curLang = readSetting();
    step(QStringLiteral("language %1").arg(curLang));

    getSysInfo();
    step(QStringLiteral("system info"));

    // A catalogue that cannot be loaded leaves the translator empty: the
    // source texts show.
    const QString catalogue = curLang == Language::Chinese ? Language::ChineseCatalogue : Language::EnglishCatalogue;
    const bool loaded = translator->load(catalogue);
    QCoreApplication::installTranslator(translator);
    step(QStringLiteral("catalogue %1 %2").arg(catalogue, loaded ? QStringLiteral("loaded") : QStringLiteral("empty")));
    // Qt's own buttons and dialogs speak the interface's language too.
    const bool qtLoaded = Language::installQtCatalogue(curLang);
    step(QStringLiteral("Qt catalogue %1").arg(qtLoaded ? QStringLiteral("loaded") : QStringLiteral("none")));

    // The devices already plugged in are announced through the event loop.
    // Once the link has them all there is nothing left to wait for.
    const qint64 waitStart = Pacer::current()->now();
    HidBackend *backend = linkResult == 0 ? hidBackend() : nullptr;
    const WaitEnd end = waitForPresentDevices(backend, deviceWaitMs);
    step(end == WaitEnd::Announced   ? QStringLiteral("device wait: devices announced")
         : end == WaitEnd::TimeLimit ? QStringLiteral("device wait: time limit")
                                     : QStringLiteral("device wait: no device link"));

    takeAttachedKeyboard();
    step(QStringLiteral("keyboard 0x%1 %2").arg(g_pid, 4, 16, QLatin1Char('0')).arg(g_mode).trimmed());

    auto boot = std::make_unique<FormBoot>(nullptr);
    boot->show();
    step(QStringLiteral("start window"));
    if (backend && g_pid == NO_DEVICE_PID)
        followLateKeyboard(boot.get(), backend, waitStart + deviceWaitMs);
    return boot;
}

} // namespace Startup
