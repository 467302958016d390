// The client side of the firmware-update web service (SOAP 1.1 over HTTP):
//
//   GetNewVersionNum(VersionName)           -> GetNewVersionNumResult: number of new files
//   DownMonitoringNewFile(FileVersionName)  -> DownMonitoringNewFileResult: the file, Base64
//
// Each method element is in the service namespace, its one argument
// unqualified; SOAPAction is the namespace followed by the method name. Calls
// are asynchronous; each ends in exactly one of its two signals. Replies are
// checked strictly: a count must be a decimal number, a file valid Base64.
//
// Replies are bounded (BoundedHttpPost): a call ends within its timeout
// whatever the service sends; a reply larger than the largest valid image in
// Base64 (plus room for the envelope), a compressed one, or one whose header
// is out of bounds is given up while it arrives and reported as a failure.
// The body's markup is bounded too before it is read (no document type or
// entity declarations, a few levels, elements and attributes), and it is
// read in one pass without recursion. A fault's text is reported cut to a
// few lines (the whole text goes to the log); the texts of a failure come
// from outside and are meant to be shown as plain text. The debug log shows
// the count's reply as it came (cut to a few thousand characters), and a
// file's reply without its result element ("nodeList is empty").
#pragma once

#include "updateservicesettings.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>

class UpdateServiceClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 30000;
    // The largest reply taken: a 16 MiB image in Base64, and 1 MiB for the
    // envelope (and the line breaks some services put into Base64).
    static constexpr qint64 MaxReplyBytes = 4 * ((qint64(16) * 1024 * 1024 + 2) / 3) + 1024 * 1024;
    // What of a fault's text a failure carries.
    static constexpr int FaultLines = 3;
    static constexpr int FaultLineChars = 160;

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
    // A service's fault text cut for a message box: at most FaultLines
    // non-empty lines of at most FaultLineChars characters, "…" where cut.
    static QString shortFaultText(const QString &text);

signals:
    void versionCountReady(int count);
    void versionCountFailed(const QString &why);
    void fileReady(const QString &fileName, const QByteArray &content);
    void fileFailed(const QString &fileName, const QString &why);

private:
    void call(const QString &method, const QString &argument, const QString &value,
              std::function<void(const QString &result)> onResult, std::function<void(const QString &why)> onFailure);
    // The request: a SOAP 1.1 envelope whose body holds the method element.
    QByteArray envelope(const QString &method, const QString &argument, const QString &value) const;

    UpdateServiceSettings m_settings;
    QString m_invalidReason;
    bool m_valid = false;
    int m_timeoutMs = DefaultTimeoutMs;
};
