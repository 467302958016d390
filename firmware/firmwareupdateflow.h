// The firmware actions of the Keyboard menu, from the menu entry to the last
// box: the manual update of the keyboard or the receiver from a ".bin" file,
// the online update through the update service, and the factory reset.
//
// One firmware update at a time, and nothing else on the devices meanwhile:
// from its start until its thread, worker, dialog and downloaded files are
// gone, the window stays open, the version poll reads nothing and every
// other path to a device is refused (UpdateGuard). One window-modal dialog
// covers the whole update.
//
// An update goes to the device attached when its menu entry was chosen: the
// roles are noted before the file dialog (in which devices may come and go),
// and the update is refused before its first command when they changed
// hands meanwhile. From its first flash command to its end, the link follows
// that device (beginFollowing): a device plugged in meanwhile elsewhere
// than at its port is left aside, and attaches when the update has ended.
// Every update ends in endUpdate(). The texts of its boxes are UpdateTexts'.
#pragma once

#include "updatedevice.h"
#include "updatemode.h"

#include "device/roles.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QThread;
class QWidget;
struct FlashResult;

class FirmwareUpdateFlow : public QObject
{
    Q_OBJECT

public:
    // What the flow takes from the window it serves: its firmware-version
    // poll and the read-back after an online keyboard update.
    class Host
    {
    public:
        // Empties the firmware label and (re)starts the version poll; with
        // `showError` a failed read is told in a box.
        virtual void getVersion(bool showError) = 0;
        // While paused the poll reads nothing.
        virtual void setVersionPollPaused(bool paused) = 0;
        // Whether the poll's last text is of the keyboard attached now: read
        // from the device holding the keyboard role, attached no time since.
        virtual bool pollReadThisKeyboard() const = 0;
        // The keyboard's firmware version text as the poll last read it.
        virtual QString firmwareVersion() const = 0;
        // After an online keyboard update that went in: reads the macros
        // back into the key registry (no box on success) and shows the macro
        // page.
        virtual void readBackKeyboard() = 0;

    protected:
        ~Host() = default;
    };

    // `window` parents the boxes, the file dialog and the progress dialog,
    // and owns the flow.
    FirmwareUpdateFlow(QWidget *window, Host &host);
    ~FirmwareUpdateFlow() override;

    // Keyboard → Update Firmware → Keyboard / Dongle: a firmware file chosen
    // by the user, flashed into the keyboard or the receiver.
    void updateKeyboard();
    void updateDongle();
    // Auto Update Firmware → Keyboard / Dongle: the update service asked for
    // the device's new files, which are flashed one after another.
    void updateOnline(UpdateDevice device);
    // Load Factory Default: asked, then sent to the keyboard asked about.
    void loadFactoryDefault();

    // True from the start of a firmware update (manual: the file chosen;
    // online: the version check sent) until it has ended and its thread,
    // worker, dialog and downloaded files are gone.
    bool isBusy() const { return m_busy; }

    // The receiver RF id generator of the online receiver update (default
    // HelperUtils::genRFID); an empty function restores the default.
    using RfIdGenerator = std::function<void(char *id)>;
    static void setRfIdGenerator(RfIdGenerator generator);

    // Sends the receiver an RF id (command 0xF5 with the first `length`
    // bytes of `id`, 0..4, then 0xFF, zero-padded to 5 bytes); true when
    // every report went out. No reply is read.
    bool writeRfID(char *id, int length);

signals:
    // A firmware file of the online update has been written.
    void fileDownload();

private slots:
    // Manual update: progress of the keyboard's and the receiver's flash,
    // and the progress dialog's end.
    void onKeyboardUpdateFinished(int p, int size);
    void onDongleUpdateFinished(int p, int size);
    void onUpdateDialogFinished(int result);

    // Online update: the service's answers, the files written, the list's
    // progress and its end.
    void onVersionNumResponse(int count);
    void on_response(const QString &fileName, const QByteArray &content);
    void onFileDownload();
    void onUpdateThreadProgress(int p, int size);
    void onUpdateTaskOver(bool ok);

private:
    // The boxes that tell how an update ended, shown once it is over.
    using Tell = std::function<void()>;
    // Everything one online update keeps, from its version check to its end.
    struct OnlineRun;

    // Refuses (with the "update is running" box) while an update runs.
    bool refuseWhileBusy();
    // Refuses (with a box naming the device in update mode and how to
    // recover it) an update of `device` while the other device's loader,
    // left in update mode, is attached.
    bool refuseWhileOtherInUpdateMode(UpdateDevice device);
    // An update begins: busy, the version poll paused, the progress dialog up.
    void beginUpdate(const QString &label, bool withCancelButton);
    // Every update ends here, whatever its outcome: its device is no longer
    // followed (the devices left aside attach now), the dialog closes, the
    // service client and the downloaded files go, the version poll and the
    // other paths to the devices are free again; then `tell` shows the
    // outcome.
    void endUpdate(const Tell &tell);

    // The firmware file of a manual update, asked for in the file dialog;
    // empty on Cancel.
    QString chooseFirmwareFile();
    // Manual update of `device` from a file, for the device that held
    // `chosen` (the roles when the update was chosen).
    void startManualUpdate(UpdateDevice device, const QString &path, const RoleSnapshot &chosen);
    void finishManualUpdate(UpdateDevice device, const FlashResult &result);
    // The window-modal progress dialog of a flash; it cannot be dismissed
    // until closeFlashDialog().
    QProgressDialog *openFlashDialog(const QString &label, bool withCancelButton);
    void closeFlashDialog();

    // Online update: the checks and the version before its first request,
    // for the device attached now; the refusal's box text, empty when it
    // goes on.
    QString prepareOnlineUpdate(OnlineRun &run);
    // A failure before flashing ends it with a box (which adds that the
    // device is in update mode when it may be).
    void abortOnlineUpdate(const QString &why);
    void requestNextDownload();
    void startOnlineFlash();
    // After an online receiver update that went in: the RF id step on the
    // receiver updated, or a box that says why it was not made.
    Tell rfIdStepAfterUpdate(const RoleSnapshot &chosen);
    // The receiver's RF id: checked, and rewritten when unusable. Gives the
    // box that tells the outcome (none when the id was fine).
    Tell checkReceiverRfId();

    // UpdateTexts::flashFailureText with the devices connected normally now.
    static QString flashFailureText(UpdateDevice device, UpdateRoute route, const QString &what,
                                    const FlashResult &result, int applied = 0, int total = 0);
    // Notes the version `device` reports as itself as an update of it
    // begins (the receiver is asked), for an online update that recovers it.
    void noteVersionBefore(UpdateDevice device);
    // Reads the receiver's version into `version` and notes it so; false
    // when the receiver does not answer.
    bool readDongleVersionBefore(QString &version);
    // The keyboard's version into `version`, noted so: the poll's text when
    // the poll read it from this keyboard, else read now; false when the
    // keyboard does not answer.
    bool readKeyboardVersionBefore(QString &version);

    QWidget *const m_window;
    Host &m_host;

    bool m_busy = false;
    std::unique_ptr<OnlineRun> m_online;
    QPointer<QProgressDialog> m_flashDialog;
    QPointer<QThread> m_flashThread;
};
