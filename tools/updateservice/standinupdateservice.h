// A stand-in for the firmware-update web service, on KDSoapServer, listening
// on 127.0.0.1 only. For tests and for running the application without the
// real service (tools/updateservice).
//
// GetNewVersionNum answers the number of non-empty '/'-parts of the version
// text (0 in "latest" mode); DownMonitoringNewFile answers, per file name, a
// valid application image that the simulated devices accept: 64 KiB (the
// simulated keyboards' flash), or 32 KiB for names that start with "LX" (the
// simulated receiver's version text is "RX…"). Requests are checked against
// the service's wire form (path, namespace, SOAPAction, argument) and
// answered with a fault when they differ; every request is recorded.
#pragma once

#include <KDSoapServer/KDSoapServer.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

class StandInUpdateService : public KDSoapServer
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 8891;
    static const QString Path;

    struct Request
    {
        QString path;
        QByteArray soapAction;
        QString method;
        QString methodNamespace;
        QString argumentName;
        QString argumentNamespace;
        QString value;
    };

    // What the service does wrong, on request.
    enum class Fault {
        None,
        Fault,         // every call answers a SOAP fault
        BadCount,      // the count is not a number
        BadBase64,     // the file is not valid Base64
        NoResult,      // the reply lacks its result element
        NoAnswer,      // the call is never answered
    };

    explicit StandInUpdateService(const QString &serviceNamespace = QStringLiteral("http://tempuri.org/"),
                                  QObject *parent = nullptr);

    // Listens on 127.0.0.1:port (0: any free port).
    bool start(quint16 port);
    quint16 port() const;
    QString endpointUrl() const;
    QString serviceNamespace() const { return m_namespace; }

    void setLatest(bool latest) { m_latest = latest; }
    // Overrides the answered file count (nullopt-like: -1 restores the part count).
    void setCount(int count) { m_count = count; }
    void setFault(Fault fault) { m_fault = fault; }

    // The image served for a file name.
    static QByteArray imageFor(const QString &fileName);

    QList<Request> requests() const { return m_requests; }

protected:
    QObject *createServerObject() override;

private:
    friend class StandInServerObject;
    QString m_namespace;
    bool m_latest = false;
    int m_count = -1;
    Fault m_fault = Fault::None;
    QList<Request> m_requests;
};
