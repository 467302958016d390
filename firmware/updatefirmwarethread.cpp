#include "updatefirmwarethread.h"

#include "flashprocedure.h"

#include "device/qzusb.h"
#include "platform/pacer.h"

#include <QFile>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFlashing)

UpdateFirmwareThread::UpdateFirmwareThread(QStringList files, int deviceType, QObject *parent)
    : QThread(parent), m_filePaths(std::move(files)), m_deviceType(deviceType)
{
    qRegisterMetaType<FlashResult>();
}

FlashResult UpdateFirmwareThread::update(QString file)
{
    FlashProcedure procedure(FlashProcedure::Carrier::List, updateDeviceOf(m_deviceType), m_pacer,
                             [this](int p, int size) { emit finished(p, size); });
    if (m_chosenRoles) {
        if (m_firstFile)
            procedure.expectRoles(*m_chosenRoles);
        else
            procedure.followDevice(*m_chosenRoles);
    }
    m_firstFile = false;
    return procedure.run(file);
}

void UpdateFirmwareThread::run()
{
    if (m_filePaths.isEmpty())
        return;
    Pacer *pacer = m_pacer ? m_pacer : Pacer::current();
    const HidHandleType ownRole = ownRoleOf(updateDeviceOf(m_deviceType));
    bool ok = true;
    int next = 0;
    while (ok && next < m_filePaths.size()) {
        const QString path = m_filePaths.at(next++);
        qCDebug(lcFlashing).noquote().nospace() << "count: " << m_filePaths.size() << " filePath: " << path;
        const int attachesBefore = attachCount(ownRole);
        const FlashResult result = update(path);
        if (!QFile::remove(path) && QFile::exists(path))
            qCWarning(lcFlashing).noquote() << "could not delete" << path;
        emit fileDone(path, result);
        ok = result.ok();
        if (ok) {
            pacer->pause(AfterFileMs);
            if (m_chosenRoles)
                awaitReturn(pacer, attachesBefore);
        }
    }
    // Files after a failure are never flashed; they go too.
    for (int i = next; i < m_filePaths.size(); ++i)
        QFile::remove(m_filePaths.at(i));
    emit taskOver(ok);
}

void UpdateFirmwareThread::awaitReturn(Pacer *pacer, int attachesBefore)
{
    const HidHandleType ownRole = ownRoleOf(updateDeviceOf(m_deviceType));
    for (int waited = 0;; waited += ReturnPollMs) {
        {
            const DeviceLinkLock link;
            if (returnedSince(*m_chosenRoles, ownRole, attachesBefore))
                return;
            // Its port taken by another device, or no way to tell: the next
            // look refuses at once, waiting would change nothing.
            const TrailVerdict trail = followSince(*m_chosenRoles, ownRole);
            if (trail == TrailVerdict::Other || trail == TrailVerdict::Untold)
                return;
        }
        if (waited >= ReturnWaitMs) {
            qCDebug(lcFlashing, "the device is not back from its restart");
            return;
        }
        pacer->pause(ReturnPollMs);
    }
}
