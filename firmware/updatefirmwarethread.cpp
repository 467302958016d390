#include "updatefirmwarethread.h"

#include "flashprocedure.h"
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
    FlashProcedure procedure(FlashProcedure::Carrier::List, m_deviceType, m_pacer,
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
    bool ok = true;
    int next = 0;
    while (ok && next < m_filePaths.size()) {
        const QString path = m_filePaths.at(next++);
        qCDebug(lcFlashing).noquote().nospace() << "count: " << m_filePaths.size() << " filePath: " << path;
        const FlashResult result = update(path);
        if (!QFile::remove(path) && QFile::exists(path))
            qCWarning(lcFlashing).noquote() << "could not delete" << path;
        emit fileDone(path, result);
        ok = result.ok();
        if (ok)
            pacer->pause(AfterFileMs);
    }
    // Files after a failure are never flashed; they go too.
    for (int i = next; i < m_filePaths.size(); ++i)
        QFile::remove(m_filePaths.at(i));
    emit taskOver(ok);
}
