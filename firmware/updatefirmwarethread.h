// The carrier of an online update: flashes a list of downloaded files one
// after another, each with the flashing procedure, on its own thread.
//
// The first file that fails ends the list: taskOver(false), after the
// failure's fileDone(). A list whose every file went in ends with
// taskOver(true) (a file that went into a loader found attached, whose
// device did not come back from it, went in: FlashResult::imageWentIn).
// Every file of the list is deleted from the disk by the time taskOver
// comes, flashed or not (they are the download's temporaries). An empty
// list does nothing and emits nothing.
//
// After each file that went in (but one whose device the procedure saw not
// come back from its loader), the list pauses AfterFileMs. Given the
// device it is for (expectRoles), it then waits for that device to be back
// from the restart that ended the file, at most ReturnWaitMs: the next file
// (or, after the last, whatever the update does next with the device) finds
// it there. A device back at its port ends the wait at once; another device
// at its port ends it too (the next file is refused). A device that is not
// back after the last file is remembered in update mode (its loader may
// still hold it), and notBackAfterLastFile() says what the link knows of it.
//
// A file that goes into a loader found attached succeeds only when a
// keyboard of the model the list began with comes back from it: the
// product ID of the keyboard attached when the update was chosen (or the
// one remembered of it in update mode), and the window's model only where
// neither is known.
//
// finished(int, int) hides QThread::finished(): connect &QThread::finished
// for clean-up after run() has returned.
#pragma once

#include "flashresult.h"
#include "updatedevice.h"
#include "updatemode.h"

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
    // The wait for the device after the pause: as long as the flashing
    // procedure's wait for the loader, looked at every ReturnPollMs.
    static constexpr int ReturnWaitMs = 21500;
    static constexpr int ReturnPollMs = 100;

    // deviceType: 0 keyboard, 1 receiver.
    UpdateFirmwareThread(QStringList files, int deviceType, QObject *parent);

    // The clock of the pauses (default Pacer::current()). Set before start().
    void setPacer(Pacer *pacer) { m_pacer = pacer; }
    // The roles when the update was chosen: the first file goes to the
    // device that held them, or none does (FlashProcedure::expectRoles).
    // The files after it follow that device through its restarts, and go to
    // it or to none (FlashProcedure::followDevice). Set before start().
    void expectRoles(const RoleSnapshot &roles) { m_chosenRoles = roles; }
    // The keyboard model the window was opened for: what a file expects back
    // from a loader where the model of the device the list began with is
    // not known (FlashProcedure::expectModel). Set before start().
    void expectModel(int productId) { m_modelPid = productId; }

    // The procedure for one file of the list.
    FlashResult update(QString file);

    // After a list whose every file went in: nullopt when its device was
    // back as itself from its last restart (or was not waited for);
    // otherwise what the link knew of it when the wait ended. Read after
    // run() has returned.
    std::optional<NotBack> notBackAfterLastFile() const { return m_notBack; }

signals:
    // Progress of the file being flashed, as FirmwareUpdate::finished.
    void finished(int p, int size);
    // The terminal result of one file.
    void fileDone(QString file, FlashResult result);
    void taskOver(bool ok);

protected:
    void run() override;

private:
    // After a file that went in and the pause: waits until the device
    // chosen is back as itself since attach number `attachesBefore` of its
    // role; true when it is.
    bool awaitReturn(Pacer &pacer, int attachesBefore);

    QStringList m_filePaths;
    const UpdateDevice m_device;
    Pacer *m_pacer = nullptr;
    std::optional<RoleSnapshot> m_chosenRoles;
    int m_modelPid = 0;
    // Where the list flashes, and as which device, as its first file begins.
    UpdateMode::Place m_place;
    bool m_firstFile = true;
    std::optional<NotBack> m_notBack;
};
