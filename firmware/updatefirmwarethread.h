// The carrier of an online update: flashes a list of downloaded files one
// after another, each with the flashing procedure, on its own thread.
//
// The first file that fails ends the list: taskOver(false), after the
// failure's fileDone(). A list whose every file went in ends with
// taskOver(true). Every file of the list is deleted from the disk by the time
// taskOver comes, flashed or not (they are the download's temporaries). An
// empty list does nothing and emits nothing.
//
// finished(int, int) hides QThread::finished(): connect &QThread::finished
// for clean-up after run() has returned.
#pragma once

#include "flashresult.h"

#include "device/roles.h"

#include <QStringList>
#include <QThread>

#include <optional>

class Pacer;

class UpdateFirmwareThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int AfterFileMs = 3000;

    // deviceType: 0 keyboard, 1 receiver.
    UpdateFirmwareThread(QStringList files, int deviceType, QObject *parent);

    // The clock of the pauses (default Pacer::current()). Set before start().
    void setPacer(Pacer *pacer) { m_pacer = pacer; }
    // The roles when the update was chosen: the first file goes to the
    // device that held them, or none does (FlashProcedure::expectRoles).
    // The files after it follow that device through its restarts, and go to
    // it or to none (FlashProcedure::followDevice). Set before start().
    void expectRoles(const RoleSnapshot &roles) { m_chosenRoles = roles; }

    // The procedure for one file of the list.
    FlashResult update(QString file);

signals:
    // Progress of the file being flashed, as FirmwareUpdate::finished.
    void finished(int p, int size);
    // The terminal result of one file.
    void fileDone(QString file, FlashResult result);
    void taskOver(bool ok);

protected:
    void run() override;

private:
    QStringList m_filePaths;
    int32_t m_deviceType;
    Pacer *m_pacer = nullptr;
    std::optional<RoleSnapshot> m_chosenRoles;
    bool m_firstFile = true;
};
