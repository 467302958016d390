/*
 * Serves two SOAP methods over HTTP on the loopback address through KDSoapServer, and builds
 * firmware images keyed by file name. createServerObject hands the server a StandInServerObject
 * bound to the service. That object records each request in the service's m_requests and checks it
 * in turn for path, method, namespace, SOAPAction and argument. It then answers according to the
 * service's m_fault, m_latest and m_count: a version query gets a number, a file query gets the
 * Base64 of imageFor() for the requested name. imageFor depends only on the name, so the same name
 * always yields the same bytes.
 */
#include "standinupdateservice.h"

#include "firmware/firmwareimage.h"

#include <KDSoapClient/KDSoapMessage.h>
#include <KDSoapServer/KDSoapServerObjectInterface.h>

#include <QCryptographicHash>
#include <QHostAddress>

const QString StandInUpdateService::Path = QStringLiteral("/VersionFile.asmx");

namespace {
// The method and argument names of the two requests. The response elements are these method names
// with Response and Result appended.
const QString VersionMethod = QStringLiteral("GetNewVersionNum");
const QString VersionArgument = QStringLiteral("VersionName");
const QString FileMethod = QStringLiteral("DownMonitoringNewFile");
const QString FileArgument = QStringLiteral("FileVersionName");
} // namespace

class StandInServerObject : public QObject, public KDSoapServerObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(KDSoapServerObjectInterface)
public:
    explicit StandInServerObject(StandInUpdateService *service) : m_service(service) {}

    void processRequestWithPath(const KDSoapMessage &request, KDSoapMessage &response, const QByteArray &soapAction,
                                const QString &path) override
    {
        StandInUpdateService::Request recorded;
        recorded.path = path;
        recorded.soapAction = soapAction;
        recorded.method = request.name();
        recorded.methodNamespace = request.namespaceUri();
        // Only the first argument is recorded, but the full count is passed on, so extra arguments
        // still fail the check in answer().
        const KDSoapValueList &arguments = request.childValues();
        if (!arguments.isEmpty()) {
            recorded.argumentName = arguments.first().name();
            recorded.argumentNamespace = arguments.first().namespaceUri();
            recorded.value = arguments.first().value().toString();
        }
        m_service->m_requests.append(recorded);
        answer(recorded, arguments.size(), response);
    }

    void processRequest(const KDSoapMessage &request, KDSoapMessage &response, const QByteArray &soapAction) override
    {
        // Requests that arrive without a path are treated as sent to Path, so they pass the path
        // check.
        processRequestWithPath(request, response, soapAction, StandInUpdateService::Path);
    }

private:
    void answer(const StandInUpdateService::Request &request, int argumentCount, KDSoapMessage &response)
    {
        const QString ns = m_service->m_namespace;
        const bool version = request.method == VersionMethod;
        const QString argument = version ? VersionArgument : FileArgument;
        // The checks run in this order and the first failing one sets the problem. The Fault mode
        // is tested last, so a malformed request reports its own problem even when the service is
        // set to fail.
        QString problem;
        if (request.path != StandInUpdateService::Path)
            problem = QStringLiteral("unknown path %1").arg(request.path);
        else if (!version && request.method != FileMethod)
            problem = QStringLiteral("unknown method %1").arg(request.method);
        else if (request.methodNamespace != ns)
            problem = QStringLiteral("method not in the namespace %1").arg(ns);
        else if (request.soapAction != (ns + request.method).toUtf8())
            problem = QStringLiteral("SOAPAction is not %1%2").arg(ns, request.method);
        else if (argumentCount != 1 || request.argumentName != argument || !request.argumentNamespace.isEmpty())
            problem = QStringLiteral("expected one unqualified argument %1").arg(argument);
        else if (m_service->m_fault == StandInUpdateService::Fault::Fault)
            problem = QStringLiteral("the service is failing on request");
        if (!problem.isEmpty()) {
            setFault(QStringLiteral("soap:Client"), problem);
            return;
        }
        // A delayed response that is never completed leaves the client's call open with no reply.
        if (m_service->m_fault == StandInUpdateService::Fault::NoAnswer) {
            prepareDelayedResponse();   // and never send it
            return;
        }

        QString result;
        if (version) {
            // Counts the non-empty segments between slashes, so "a/b//c/" gives 3. --latest
            // overrides the count with 0; otherwise a non-negative m_count overrides it.
            const int parts = request.value.split(QLatin1Char('/'), Qt::SkipEmptyParts).size();
            result = QString::number(m_service->m_latest ? 0 : m_service->m_count >= 0 ? m_service->m_count : parts);
            // BadCount replaces the number with text that does not parse as one.
            if (m_service->m_fault == StandInUpdateService::Fault::BadCount)
                result = QStringLiteral("three");
        } else {
            result = QString::fromLatin1(StandInUpdateService::imageFor(request.value).toBase64());
            // BadBase64 inserts "*%", which lies outside the Base64 alphabet, into the middle of
            // the text.
            if (m_service->m_fault == StandInUpdateService::Fault::BadBase64)
                result.insert(result.size() / 2, QStringLiteral("*%"));
        }
        setResponseNamespace(ns);
        KDSoapValueList children;
        // With NoResult, the Response element is sent without its Result child.
        if (m_service->m_fault != StandInUpdateService::Fault::NoResult)
            children.append(KDSoapValue(request.method + QStringLiteral("Result"), result));
        response = KDSoapValue(request.method + QStringLiteral("Response"), children);
    }

    StandInUpdateService *m_service;
};

StandInUpdateService::StandInUpdateService(const QString &serviceNamespace, QObject *parent)
    : KDSoapServer(parent), m_namespace(serviceNamespace)
{
    // Requests are accepted on Path; answer() rejects any other path.
    setPath(Path);
    setLogLevel(KDSoapServer::LogNothing);
}

bool StandInUpdateService::start(quint16 port)
{
    // Binds only to 127.0.0.1. Port 0 lets the system choose, and port() then reports the chosen
    // port.
    return listen(QHostAddress(QHostAddress::LocalHost), port);
}

quint16 StandInUpdateService::port() const
{
    return serverPort();
}

QString StandInUpdateService::endpointUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(Path);
}

QObject *StandInUpdateService::createServerObject()
{
    return new StandInServerObject(this);
}

QByteArray StandInUpdateService::imageFor(const QString &fileName)
{
    // Names starting with LX get 32 KiB (32768 bytes); all other names get 64 KiB.
    const int size = fileName.startsWith(QLatin1String("LX")) ? 32 * 1024 : 64 * 1024;
    // The seed comes from the first four bytes of the name's SHA-1 digest, read big-endian; each
    // byte is cast to unsigned so none sign-extends. The profile comes from the bytes after those
    // four, so equal names give equal images.
    const QByteArray digest = QCryptographicHash::hash(fileName.toUtf8(), QCryptographicHash::Sha1);
    const quint32 seed = (quint32(uint8_t(digest[0])) << 24) | (quint32(uint8_t(digest[1])) << 16)
                         | (quint32(uint8_t(digest[2])) << 8) | quint32(uint8_t(digest[3]));
    return FirmwareImage::build(size, FirmwareImage::Kind::Application, digest.mid(4, FirmwareImage::ProfileSize),
                                seed);
}

#include "standinupdateservice.moc"
