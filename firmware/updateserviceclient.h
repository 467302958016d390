// The client side of the firmware-update web service (SOAP 1.1 over HTTP):
//
//   GetNewVersionNum(VersionName)           -> GetNewVersionNumResult: number of new files
//   DownMonitoringNewFile(FileVersionName)  -> DownMonitoringNewFileResult: the file, Base64
//
// Each method element is in the service namespace, its one argument
// unqualified; SOAPAction is the namespace followed by the method name. Calls
// are asynchronous; each ends in exactly one of its two signals. Replies are
// checked strictly: a count must be a decimal number, a file valid Base64.
#pragma once

#include "updateservicesettings.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <memory>

class KDSoapClientInterface;
class KDSoapPendingCallWatcher;

class UpdateServiceClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 30000;

    explicit UpdateServiceClient(const UpdateServiceSettings &settings, QObject *parent = nullptr);
    ~UpdateServiceClient() override;

    // Per call; applies to calls made afterwards.
    void setTimeout(int ms);

    // GetNewVersionNum with the device's version text.
    void requestVersionCount(const QString &versionName);
    // DownMonitoringNewFile for one part of the version text ("KB1.02" asks
    // for "LB1.02.bin").
    void requestFile(const QString &part);

    // The non-empty '/'-parts of a version text, in order.
    static QStringList downloadParts(const QString &versionName);
    // "L" followed by the part without its first character.
    static QString fileNameForPart(const QString &part);

signals:
    void versionCountReady(int count);
    void versionCountFailed(const QString &why);
    void fileReady(const QString &fileName, const QByteArray &content);
    void fileFailed(const QString &fileName, const QString &why);

private:
    void call(const QString &method, const QString &argument, const QString &value,
              std::function<void(const QString &result)> onResult, std::function<void(const QString &why)> onFailure);

    UpdateServiceSettings m_settings;
    std::unique_ptr<KDSoapClientInterface> m_interface;
    QString m_invalidReason;
};
