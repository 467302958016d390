// The worker of a manual update: flashes one file chosen by the user. Moved
// to a QThread of its own; process() runs once, from the thread's started().
#pragma once

#include "flashresult.h"

#include "device/roles.h"

#include <QObject>
#include <QString>

#include <optional>

class Pacer;

class FirmwareUpdate : public QObject
{
    Q_OBJECT
public:
    // deviceType: 0 keyboard, 1 receiver.
    FirmwareUpdate(QString file, int deviceType);

    // The clock of the procedure's pauses (default Pacer::current()). Set
    // before the thread starts.
    void setPacer(Pacer *pacer) { m_pacer = pacer; }
    // The roles when the update was chosen: the file goes to the device that
    // held them, or to none (FlashProcedure::expectRoles). Set before the
    // thread starts.
    void expectRoles(const RoleSnapshot &roles) { m_expectedRoles = roles; }
    // The keyboard model the window was opened for (FlashProcedure::expectModel).
    // Set before the thread starts.
    void expectModel(int productId) { m_modelPid = productId; }
    QString file() const { return m_file; }
    int deviceType() const { return m_deviceType; }

public slots:
    void process();

signals:
    // Progress: p blocks of 64 bytes written of a file of `size` bytes (see
    // FlashProcedure for when reports come).
    void finished(int p, int size);
    // The terminal result, once per process(), after the last report.
    void done(FlashResult result);

private:
    const QString m_file;
    const int m_deviceType;
    Pacer *m_pacer = nullptr;
    std::optional<RoleSnapshot> m_expectedRoles;
    int m_modelPid = 0;
};
