#include "updatefirmwarethread.h"

#include "flashprocedure.h"
#include "updatemode.h"

#include "device/qzusb.h"
#include "platform/pacer.h"

#include <QFile>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFlashing)

UpdateFirmwareThread::UpdateFirmwareThread(QStringList files, int deviceType, QObject *parent)
    : QThread(parent), m_filePaths(std::move(files)), m_device(updateDeviceOf(deviceType))
{
    qRegisterMetaType<FlashResult>();
}

FlashResult UpdateFirmwareThread::update(QString file)
{
    FlashProcedure procedure(FlashProcedure::Carrier::List, m_device, m_pacer,
                             [this](int p, int size) { emit finished(p, size); });
    if (m_chosenRoles) {
        if (m_firstFile)
            procedure.expectRoles(*m_chosenRoles);
        else
            procedure.followDevice(*m_chosenRoles);
    }
    // The model of the device the list follows, where it is known.
    procedure.expectModel(m_place.ownPid > 0 ? m_place.ownPid : m_modelPid);
    m_firstFile = false;
    return procedure.run(file);
}

void UpdateFirmwareThread::run()
{
    if (m_filePaths.isEmpty())
        return;
    Pacer &pacer = m_pacer ? *m_pacer : *Pacer::current();
    const HidHandleType ownRole = ownRoleOf(m_device);
    // Where the list flashes, and as which device, before its first file
    // (a success forgets what was remembered of it).
    m_place = m_chosenRoles ? UpdateMode::placeOf(m_device, *m_chosenRoles, m_modelPid) : UpdateMode::Place{};
    bool ok = true;
    int next = 0;
    while (next < m_filePaths.size()) {
        const QString path = m_filePaths.at(next++);
        qCDebug(lcFlashing).noquote().nospace() << "count: " << m_filePaths.size() << " filePath: " << path;
        const int attachesBefore = attachCount(ownRole);
        const FlashResult result = update(path);
        if (!QFile::remove(path) && QFile::exists(path))
            qCWarning(lcFlashing).noquote() << "could not delete" << path;
        emit fileDone(path, result);
        ok = result.imageWentIn();
        if (!ok)
            break;
        // A file that went into a loader found attached was followed back
        // from it already: not back then, it is not waited for again.
        bool back = result.ok();
        if (back) {
            pacer.pause(AfterFileMs);
            back = !m_chosenRoles || awaitReturn(pacer, attachesBefore);
        }
        if (m_chosenRoles && !back && next == m_filePaths.size()) {
            // Every file went in, but the device did not come back as
            // itself: it may be in its loader still. The procedure has
            // remembered it so already where it saw it not come back from
            // a loader.
            const DeviceLinkLock link;
            m_notBack = notBackOf(followSince(*m_chosenRoles, ownRole));
            if (result.ok())
                UpdateMode::enter(m_device, UpdateRoute::Online, m_place);
            qCDebug(lcFlashing, "the device is not back from its last restart (%d): update mode", int(*m_notBack));
        }
    }
    // Files after a failure are never flashed; they go too.
    for (int i = next; i < m_filePaths.size(); ++i)
        QFile::remove(m_filePaths.at(i));
    emit taskOver(ok);
}

bool UpdateFirmwareThread::awaitReturn(Pacer &pacer, int attachesBefore)
{
    const HidHandleType ownRole = ownRoleOf(m_device);
    const bool back = FlashProcedure::waitFor(pacer, {0, ReturnPollMs, ReturnWaitMs}, [&] {
        const DeviceLinkLock link;
        if (returnedSince(*m_chosenRoles, ownRole, attachesBefore))
            return FlashProcedure::Look::Back;
        // Its port taken by another device, or no way to tell: the next
        // look refuses at once, waiting would change nothing.
        const TrailVerdict trail = followSince(*m_chosenRoles, ownRole);
        return trail == TrailVerdict::Other || trail == TrailVerdict::Untold ? FlashProcedure::Look::Hopeless
                                                                             : FlashProcedure::Look::NotYet;
    });
    if (!back)
        qCDebug(lcFlashing, "the device is not back from its restart");
    return back;
}
