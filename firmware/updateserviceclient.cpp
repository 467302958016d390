#include "updateserviceclient.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>

Q_LOGGING_CATEGORY(lcUpdateService, "orvane.updateservice")

namespace {
const QString VersionMethod = QStringLiteral("GetNewVersionNum");
const QString VersionArgument = QStringLiteral("VersionName");
const QString FileMethod = QStringLiteral("DownMonitoringNewFile");
const QString FileArgument = QStringLiteral("FileVersionName");
const QString EnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// What a reply body holds: the result element's text, or a fault.
struct ParsedReply
{
    bool complete = false;   // well-formed to its end
    bool hasResult = false;
    QString result;
    bool isFault = false;
    QString fault;
};

ParsedReply parseReply(const QByteArray &body, const QString &resultName)
{
    ParsedReply parsed;
    QXmlStreamReader xml(body);
    QString faultCode;
    QString faultString;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("Fault") && xml.namespaceUri() == EnvelopeNamespace) {
            parsed.isFault = true;
        } else if (parsed.isFault && (name == QLatin1String("faultcode") || name == QLatin1String("Value"))) {
            faultCode = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (parsed.isFault && (name == QLatin1String("faultstring") || name == QLatin1String("Text"))) {
            faultString = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (!parsed.isFault && !parsed.hasResult && name == resultName) {
            parsed.result = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            parsed.hasResult = xml.error() == QXmlStreamReader::NoError;
        }
    }
    parsed.complete = !xml.hasError();
    if (parsed.isFault)
        parsed.fault = faultCode.isEmpty() ? faultString : QStringLiteral("%1: %2").arg(faultCode, faultString);
    return parsed;
}

} // namespace

UpdateServiceClient::UpdateServiceClient(const UpdateServiceSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_network(new QNetworkAccessManager(this))
{
    m_valid = m_settings.isValid(&m_invalidReason);
}

UpdateServiceClient::~UpdateServiceClient() = default;

void UpdateServiceClient::setTimeout(int ms)
{
    m_timeoutMs = ms;
}

QStringList UpdateServiceClient::downloadParts(const QString &versionName)
{
    return versionName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString UpdateServiceClient::fileNameForPart(const QString &part)
{
    return QStringLiteral("L%1.bin").arg(part.mid(1));
}

QString UpdateServiceClient::shortFaultText(const QString &text)
{
    QStringList lines;
    bool cut = false;
    const QStringList all = text.split(QLatin1Char('\n'));
    for (const QString &raw : all) {
        QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (lines.size() == FaultLines) {
            cut = true;
            break;
        }
        if (line.size() > FaultLineChars) {
            line = line.left(FaultLineChars) + QStringLiteral("…");
            cut = true;
        }
        lines << line;
    }
    QString shortText = lines.join(QLatin1Char('\n'));
    if (cut && !shortText.endsWith(QStringLiteral("…")))
        shortText += QStringLiteral(" …");
    return shortText;
}

QByteArray UpdateServiceClient::envelope(const QString &method, const QString &argument, const QString &value) const
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeNamespace(EnvelopeNamespace, QStringLiteral("soap"));
    xml.writeStartElement(EnvelopeNamespace, QStringLiteral("Envelope"));
    xml.writeStartElement(EnvelopeNamespace, QStringLiteral("Body"));
    // The method in the service namespace (a prefix of its own), the
    // argument in no namespace at all.
    xml.writeNamespace(m_settings.serviceNamespace, QStringLiteral("n1"));
    xml.writeStartElement(m_settings.serviceNamespace, method);
    xml.writeTextElement(argument, value);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

void UpdateServiceClient::call(const QString &method, const QString &argument, const QString &value,
                               std::function<void(const QString &)> onResult,
                               std::function<void(const QString &)> onFailure)
{
    if (!m_valid) {
        // Reported from the event loop, like every other outcome.
        QMetaObject::invokeMethod(this, [onFailure, why = m_invalidReason] { onFailure(why); }, Qt::QueuedConnection);
        return;
    }
    qCDebug(lcUpdateService).noquote() << "call" << method << argument << "=" << value;
    QNetworkRequest request(m_settings.endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml;charset=utf-8"));
    request.setRawHeader("SOAPAction", '"' + (m_settings.serviceNamespace + method).toUtf8() + '"');
    QNetworkReply *reply = m_network->post(request, envelope(method, argument, value));

    // Why the reply was given up, if it was.
    auto givenUp = std::make_shared<QString>();
    auto giveUp = [reply, givenUp](const QString &why) {
        if (!givenUp->isEmpty())
            return;
        *givenUp = why;
        reply->abort();
    };
    auto checkSize = [giveUp](qint64 bytes) {
        if (bytes > MaxReplyBytes) {
            qCDebug(lcUpdateService) << "reply given up at" << bytes << "bytes";
            giveUp(tr("The update service sent a reply larger than any firmware file."));
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, checkSize] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            checkSize(length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [checkSize](qint64 received, qint64) { checkSize(received); });
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply,
            [giveUp] { giveUp(tr("The update service failed: %1").arg(tr("no answer in time"))); });
    timer->start(m_timeoutMs);

    const QString resultName = method + QStringLiteral("Result");
    connect(reply, &QNetworkReply::finished, this, [reply, givenUp, resultName, onResult, onFailure] {
        reply->deleteLater();
        if (!givenUp->isEmpty()) {
            onFailure(*givenUp);
            return;
        }
        const QByteArray body = reply->readAll();
        const ParsedReply parsed = parseReply(body, resultName);
        if (parsed.isFault) {
            qCDebug(lcUpdateService).noquote() << "fault:" << parsed.fault;
            onFailure(tr("The update service failed: %1").arg(shortFaultText(parsed.fault)));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            qCDebug(lcUpdateService).noquote() << "network error:" << reply->errorString();
            onFailure(tr("The update service failed: %1").arg(shortFaultText(reply->errorString())));
            return;
        }
        if (!parsed.complete && !body.trimmed().isEmpty()) {
            onFailure(tr("The update service sent an unreadable reply."));
            return;
        }
        if (!parsed.hasResult) {
            onFailure(tr("The update service sent no %1.").arg(resultName));
            return;
        }
        onResult(parsed.result);
    });
}

void UpdateServiceClient::requestVersionCount(const QString &versionName)
{
    call(VersionMethod, VersionArgument, versionName,
         [this](const QString &text) {
             static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]{1,9}$"));
             const QString trimmed = text.trimmed();
             if (!decimal.match(trimmed).hasMatch()) {
                 emit versionCountFailed(tr("The update service sent an unreadable file count."));
                 return;
             }
             emit versionCountReady(trimmed.toInt());
         },
         [this](const QString &why) { emit versionCountFailed(why); });
}

void UpdateServiceClient::requestFile(const QString &part)
{
    const QString fileName = fileNameForPart(part);
    call(FileMethod, FileArgument, fileName,
         [this, fileName](const QString &text) {
             const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
                 text.trimmed().toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
             if (!decoded || text.trimmed().isEmpty()) {
                 emit fileFailed(fileName, tr("The update service sent a damaged file."));
                 return;
             }
             emit fileReady(fileName, decoded.decoded);
         },
         [this, fileName](const QString &why) { emit fileFailed(fileName, why); });
}
