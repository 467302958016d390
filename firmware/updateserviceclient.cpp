#include "updateserviceclient.h"

#include <KDSoapClient/KDSoapClientInterface.h>
#include <KDSoapClient/KDSoapMessage.h>
#include <KDSoapClient/KDSoapPendingCallWatcher.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcUpdateService, "orvane.updateservice")

namespace {
const QString VersionMethod = QStringLiteral("GetNewVersionNum");
const QString VersionArgument = QStringLiteral("VersionName");
const QString FileMethod = QStringLiteral("DownMonitoringNewFile");
const QString FileArgument = QStringLiteral("FileVersionName");
} // namespace

UpdateServiceClient::UpdateServiceClient(const UpdateServiceSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    if (!m_settings.isValid(&m_invalidReason))
        return;
    m_interface = std::make_unique<KDSoapClientInterface>(m_settings.endpoint.toString(), m_settings.serviceNamespace);
    m_interface->setSoapVersion(KDSoapClientInterface::SOAP1_1);
    m_interface->setTimeout(DefaultTimeoutMs);
}

UpdateServiceClient::~UpdateServiceClient() = default;

void UpdateServiceClient::setTimeout(int ms)
{
    if (m_interface)
        m_interface->setTimeout(ms);
}

QStringList UpdateServiceClient::downloadParts(const QString &versionName)
{
    return versionName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString UpdateServiceClient::fileNameForPart(const QString &part)
{
    return QStringLiteral("L%1.bin").arg(part.mid(1));
}

void UpdateServiceClient::call(const QString &method, const QString &argument, const QString &value,
                               std::function<void(const QString &)> onResult,
                               std::function<void(const QString &)> onFailure)
{
    if (!m_interface) {
        // Reported from the event loop, like every other outcome.
        QMetaObject::invokeMethod(this, [onFailure, why = m_invalidReason] { onFailure(why); }, Qt::QueuedConnection);
        return;
    }
    KDSoapMessage message;
    message.addArgument(argument, value);
    qCDebug(lcUpdateService).noquote() << "call" << method << argument << "=" << value;
    auto *watcher = new KDSoapPendingCallWatcher(
        m_interface->asyncCall(method, message, m_settings.serviceNamespace + method), this);
    const QString resultName = method + QStringLiteral("Result");
    connect(watcher, &KDSoapPendingCallWatcher::finished, this,
            [watcher, resultName, onResult, onFailure](KDSoapPendingCallWatcher *) {
                watcher->deleteLater();
                const KDSoapMessage reply = watcher->returnMessage();
                if (reply.isFault()) {
                    qCDebug(lcUpdateService).noquote() << "fault:" << reply.faultAsString();
                    onFailure(tr("The update service failed: %1").arg(reply.faultAsString()));
                    return;
                }
                const KDSoapValue result = reply.childValues().child(resultName);
                if (result.isNull()) {
                    onFailure(tr("The update service sent no %1.").arg(resultName));
                    return;
                }
                onResult(result.value().toString());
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
