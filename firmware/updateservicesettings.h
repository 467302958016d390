// Where the firmware-update web service is: its endpoint URL and the
// namespace URI of its methods. Kept in the language setting's INI file
// (~/Applications/ini/language.ini), group "UpdateService":
//
//   [UpdateService]
//   Endpoint=http://127.0.0.1:8891/VersionFile.asmx
//   Namespace=http://tempuri.org/
//
// A missing key means its default.
#pragma once

#include <QString>
#include <QUrl>

struct UpdateServiceSettings
{
    static const QString Group;
    static const QString EndpointKey;
    static const QString NamespaceKey;
    static const QString DefaultEndpoint;
    static const QString DefaultNamespace;

    QUrl endpoint = QUrl(DefaultEndpoint);
    QString serviceNamespace = DefaultNamespace;

    // Reads the settings from `iniPath` (default: the language setting file
    // under the home folder).
    static UpdateServiceSettings load(const QString &iniPath = settingFile());
    static QString settingFile();

    // An http or https URL with a host, and a namespace: otherwise false,
    // with the reason in `why`.
    bool isValid(QString *why = nullptr) const;
};
