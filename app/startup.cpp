#include "startup.h"

#include "app/devicesetup.h"
#include "app/formboot.h"
#include "app/globals.h"
#include "app/language.h"
#include "device/qzusb.h"
#include "model/helperutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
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

    HelperUtils::wait(deviceWaitMs);
    step(QStringLiteral("device wait"));

    g_pid = get_USB_PID();
    const char *product = get_USB_Model();
    g_mode = product ? QString::fromUtf8(product) : QString();
    step(QStringLiteral("keyboard 0x%1 %2").arg(g_pid, 4, 16, QLatin1Char('0')).arg(g_mode).trimmed());

    auto boot = std::make_unique<FormBoot>(nullptr);
    boot->show();
    step(QStringLiteral("start window"));
    return boot;
}

} // namespace Startup
