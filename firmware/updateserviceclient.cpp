#include "updateserviceclient.h"

#include "boundedhttppost.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstring>

Q_LOGGING_CATEGORY(lcUpdateService, "orvane.updateservice")

namespace {
const QString VersionMethod = QStringLiteral("GetNewVersionNum");
const QString VersionArgument = QStringLiteral("VersionName");
const QString FileMethod = QStringLiteral("DownMonitoringNewFile");
const QString FileArgument = QStringLiteral("FileVersionName");
const QString EnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Bounds on a reply's markup, far above what a service sends (an envelope
// of a few elements) and low enough that reading any reply within them takes
// little time: the XML reader compares each attribute with the others of its
// element, so the attributes of one element are bounded by its tag's length.
constexpr int MaxDepth = 32;
constexpr int MaxElements = 1024;
constexpr int MaxAttributes = 1024;
constexpr int MaxTagBytes = 8 * 1024;

// Checks the markup of a reply (as UTF-8) before the XML reader sees it: no
// document type or other declaration (so no entity can be declared, let
// alone expanded), no tag longer than MaxTagBytes, and at most MaxElements
// elements, MaxDepth levels and MaxAttributes attributes. Returns why a
// reply is refused, or an empty string. What is not well-formed is left to
// the reader.
QString refusedMarkup(const QByteArray &body)
{
    const char *const bytes = body.constData();
    const int size = body.size();
    auto at = [&](int i, const char *text) {
        const int length = int(qstrlen(text));
        return i + length <= size && memcmp(bytes + i, text, size_t(length)) == 0;
    };
    // Past the end of a comment, CDATA section or processing instruction.
    auto skipTo = [&](int from, const char *end) {
        const int found = body.indexOf(end, from);
        return found < 0 ? size : found + int(qstrlen(end));
    };
    int depth = 0;
    int elements = 0;
    int attributes = 0;
    for (int i = body.indexOf('<'); i >= 0 && i < size; i = body.indexOf('<', i)) {
        if (at(i, "<!--")) {
            i = skipTo(i + 4, "-->");
            continue;
        }
        if (at(i, "<![CDATA[")) {
            i = skipTo(i + 9, "]]>");
            continue;
        }
        if (at(i, "<?")) {
            i = skipTo(i + 2, "?>");
            continue;
        }
        if (at(i, "<!"))
            return QStringLiteral("a document type or declaration");
        // A tag: up to its '>' outside the quotes of its attribute values.
        char quote = 0;
        int equals = 0;
        int j = i + 1;
        for (; j < size && j - i <= MaxTagBytes; ++j) {
            const char c = bytes[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                ++equals;
            } else if (c == '>') {
                break;
            }
        }
        if (j - i > MaxTagBytes)
            return QStringLiteral("a tag longer than %1 bytes").arg(MaxTagBytes);
        if (j >= size)
            break;
        if (bytes[i + 1] == '/') {
            --depth;
        } else {
            attributes += equals;
            if (++elements > MaxElements)
                return QStringLiteral("more than %1 elements").arg(MaxElements);
            if (attributes > MaxAttributes)
                return QStringLiteral("more than %1 attributes").arg(MaxAttributes);
            if (bytes[j - 1] != '/' && ++depth > MaxDepth)
                return QStringLiteral("elements nested deeper than %1").arg(MaxDepth);
        }
        i = j + 1;
    }
    return QString();
}

// A reply as the log shows it: as UTF-8, cut to LoggedReplyChars.
constexpr int LoggedReplyChars = 4096;
QString loggedReply(const QByteArray &body)
{
    const QString text = QString::fromUtf8(body.left(LoggedReplyChars * 4));
    return text.size() > LoggedReplyChars ? text.left(LoggedReplyChars) + QStringLiteral("…") : text;
}

// What a reply body holds: the result element's text, or a fault.
struct ParsedReply
{
    bool complete = false;   // well-formed to its end
    bool hasResult = false;
    QString result;
    bool isFault = false;
    QString fault;
};

// Reads a reply whose markup refusedMarkup() has let through, in one pass
// and without recursion: the text of an element that is read is the text of
// all its descendants.
ParsedReply parseReply(const QByteArray &body, const QString &resultName)
{
    ParsedReply parsed;
    // Read as UTF-8, the service's charset, whatever the reply declares: the
    // reader then sees the very markup that refusedMarkup() checked (another
    // encoding could hide it from a check of the bytes), and a reply in
    // another encoding is unreadable.
    QXmlStreamReader xml(QString::fromUtf8(body));
    QString faultCode;
    QString faultString;
    int depth = 0;
    QString *collecting = nullptr;   // the text being read, while inside its element
    int collectingDepth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            if (collecting)
                break;
            const QStringRef name = xml.name();
            if (name == QLatin1String("Fault") && xml.namespaceUri() == EnvelopeNamespace)
                parsed.isFault = true;
            else if (parsed.isFault && (name == QLatin1String("faultcode") || name == QLatin1String("Value")))
                collecting = &faultCode;
            else if (parsed.isFault && (name == QLatin1String("faultstring") || name == QLatin1String("Text")))
                collecting = &faultString;
            else if (!parsed.isFault && !parsed.hasResult && name == resultName)
                collecting = &parsed.result;
            if (collecting) {
                collecting->clear();
                collectingDepth = depth;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (collecting)
                collecting->append(xml.text());
            break;
        case QXmlStreamReader::EndElement:
            if (collecting && depth == collectingDepth) {
                if (collecting == &parsed.result)
                    parsed.hasResult = true;
                collecting = nullptr;
            }
            --depth;
            break;
        default:
            break;
        }
    }
    parsed.complete = !xml.hasError();
    if (parsed.isFault) {
        faultCode = faultCode.trimmed();
        faultString = faultString.trimmed();
        parsed.fault = faultCode.isEmpty() ? faultString : QStringLiteral("%1: %2").arg(faultCode, faultString);
    }
    return parsed;
}

} // namespace

UpdateServiceClient::UpdateServiceClient(const UpdateServiceSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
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
    const BoundedHttpPost::Headers headers = {
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/xml;charset=utf-8")},
        {QByteArrayLiteral("SOAPAction"), '"' + (m_settings.serviceNamespace + method).toUtf8() + '"'},
    };
    auto *post = new BoundedHttpPost(m_settings.endpoint, headers, envelope(method, argument, value),
                                     {MaxReplyBytes, m_timeoutMs}, this);

    connect(post, &BoundedHttpPost::failed, this,
            [post, onFailure](BoundedHttpPost::Failure failure, const QString &detail) {
                post->deleteLater();
                switch (failure) {
                case BoundedHttpPost::Failure::Network:
                    onFailure(tr("The update service failed: %1").arg(shortFaultText(detail)));
                    return;
                case BoundedHttpPost::Failure::Timeout:
                    onFailure(tr("The update service failed: %1").arg(tr("no answer in time")));
                    return;
                case BoundedHttpPost::Failure::Malformed:
                    onFailure(tr("The update service sent an unreadable reply."));
                    return;
                case BoundedHttpPost::Failure::Encoded:
                    onFailure(tr("The update service sent a compressed reply, which is not taken."));
                    return;
                case BoundedHttpPost::Failure::TooLarge:
                    onFailure(tr("The update service sent a reply larger than any firmware file."));
                    return;
                }
            });
    const QString resultName = method + QStringLiteral("Result");
    connect(post, &BoundedHttpPost::replied, this,
            [post, method, resultName, onResult, onFailure](int status, const QString &reason, const QByteArray &body) {
                post->deleteLater();
                // Only the count's reply goes to the log (a file's reply is
                // the whole file in Base64).
                if (method == VersionMethod)
                    qCDebug(lcUpdateService).noquote() << "strxml:" << loggedReply(body);
                const QString refused = refusedMarkup(body);
                if (!refused.isEmpty()) {
                    qCDebug(lcUpdateService).noquote() << "reply refused:" << refused;
                    onFailure(tr("The update service sent an unreadable reply."));
                    return;
                }
                const ParsedReply parsed = parseReply(body, resultName);
                if (parsed.isFault) {
                    qCDebug(lcUpdateService).noquote() << "fault:" << parsed.fault;
                    onFailure(tr("The update service failed: %1").arg(shortFaultText(parsed.fault)));
                    return;
                }
                if (status < 200 || status > 299) {
                    const QString answer = QStringLiteral("%1 %2").arg(status).arg(reason);
                    qCDebug(lcUpdateService).noquote() << "HTTP status:" << answer;
                    onFailure(tr("The update service failed: %1")
                                  .arg(shortFaultText(tr("the service answered %1").arg(answer))));
                    return;
                }
                if (!parsed.complete && !body.trimmed().isEmpty()) {
                    onFailure(tr("The update service sent an unreadable reply."));
                    return;
                }
                if (!parsed.hasResult) {
                    if (method == FileMethod)
                        qCDebug(lcUpdateService) << "nodeList is empty";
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
