/*
 * Reads the update service's endpoint and namespace from the INI file and checks them before use.
 * load fills a settings value and falls back to the defaults for any missing key; isValid then
 * says whether the endpoint and namespace can be used, with a translated reason when they cannot.
 */
#include "updateservicesettings.h"

#include "support/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

const QString UpdateServiceSettings::Group = QStringLiteral("UpdateService");
const QString UpdateServiceSettings::EndpointKey = QStringLiteral("Endpoint");
const QString UpdateServiceSettings::NamespaceKey = QStringLiteral("Namespace");
const QString UpdateServiceSettings::DefaultEndpoint = QStringLiteral("http://127.0.0.1:8891/VersionFile.asmx");
const QString UpdateServiceSettings::DefaultNamespace = QStringLiteral("http://tempuri.org/");

QString UpdateServiceSettings::settingFile()
{
    return QDir::homePath() + Language::SettingFile;
}

UpdateServiceSettings UpdateServiceSettings::load(const QString &iniPath)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(Group);
    UpdateServiceSettings settings;
    // StrictMode makes a malformed address give an invalid QUrl rather than a repaired one, and
    // isValid reports it. A key that is present but empty gives an empty URL, which is invalid
    // too.
    settings.endpoint = QUrl(ini.value(EndpointKey, DefaultEndpoint).toString().trimmed(), QUrl::StrictMode);
    settings.serviceNamespace = ini.value(NamespaceKey, DefaultNamespace).toString().trimmed();
    return settings;
}

bool UpdateServiceSettings::isValid(QString *why) const
{
    // The endpoint is checked first, so its reason wins when both are wrong. reason stays empty
    // when all holds, and why is then set to the empty text.
    QString reason;
    const QString scheme = endpoint.scheme().toLower();
    if (!endpoint.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || endpoint.host().isEmpty())
        reason = QCoreApplication::translate("UpdateServiceSettings",
                                             "The update service address \"%1\" is not an http or https URL.")
                     .arg(endpoint.toString());
    else if (serviceNamespace.isEmpty())
        reason = QCoreApplication::translate("UpdateServiceSettings", "The update service namespace is empty.");
    if (why)
        *why = reason;
    return reason.isEmpty();
}
