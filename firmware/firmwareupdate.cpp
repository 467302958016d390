/*
 * Runs one FlashProcedure on the worker's thread, with the roles, model and pacer set before
 * start. Each progress report is forwarded as finished(), then the result as done().
 */
#include "firmwareupdate.h"

#include "flashprocedure.h"

FirmwareUpdate::FirmwareUpdate(QString file, int deviceType) : m_file(std::move(file)), m_deviceType(deviceType)
{
    // Lets FlashResult pass through queued connections between threads.
    qRegisterMetaType<FlashResult>();
}

void FirmwareUpdate::process()
{
    FlashProcedure procedure(FlashProcedure::Carrier::Single, updateDeviceOf(m_deviceType), m_pacer,
                             [this](int p, int size) { emit finished(p, size); });
    if (m_expectedRoles)
        procedure.expectRoles(*m_expectedRoles);
    procedure.expectModel(m_modelPid);
    const FlashResult result = procedure.run(m_file);
    emit done(result);
}
