#include "firmwareupdateflow.h"

#include "firmwareimage.h"
#include "firmwareupdate.h"
#include "flashprocedure.h"
#include "flashresult.h"
#include "updatefirmwarethread.h"
#include "updateserviceclient.h"
#include "updateservicesettings.h"
#include "updatetexts.h"

#include "device/qzusb.h"
#include "model/helperutils.h"
#include "support/globals.h"
#include "support/prompts.h"
#include "support/updateguard.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {
Q_LOGGING_CATEGORY(lcFirmwareFlow, "orvane.firmware.flow")

// A progress dialog that stays until the flash has ended: Esc, the close
// button and Cancel do nothing before release().
class FlashProgressDialog : public QProgressDialog
{
public:
    using QProgressDialog::QProgressDialog;
    void release() { m_released = true; }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (m_released)
            QProgressDialog::closeEvent(event);
        else
            event->ignore();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && !m_released)
            event->accept();
        else
            QProgressDialog::keyPressEvent(event);
    }
    void reject() override
    {
        if (m_released)
            QProgressDialog::reject();
    }

private:
    bool m_released = false;
};

FirmwareUpdateFlow::RfIdGenerator &rfIdGenerator()
{
    static FirmwareUpdateFlow::RfIdGenerator generator;
    return generator;
}

const QString UpdateFirmwareTitle = QStringLiteral("Update Firmware");
const QString FirmwareUpdateTitleCn = QStringLiteral("固件更新");

// Which devices the link has connected normally now.
ConnectedNormally connectedNow()
{
    return {attachedAsItself(HANDLE_KEYBOARD), attachedAsItself(HANDLE_DONGLE)};
}
} // namespace

// Everything one online update keeps, from its version check to its end.
// Dropped as a whole when the update ends: the service client with it (no
// late answer of this update reaches the next one) and the folder of the
// downloaded files.
struct FirmwareUpdateFlow::OnlineRun
{
    explicit OnlineRun(UpdateDevice updated) : device(updated) {}

    // Disconnected, so that nothing it still answers arrives, and deleted
    // once its own signal has returned.
    struct LaterDelete
    {
        void operator()(QObject *object) const
        {
            object->disconnect();
            object->deleteLater();
        }
    };

    const UpdateDevice device;
    // The roles when the update was chosen: its device.
    RoleSnapshot chosen;
    // The version the service is asked with, and the files it announced.
    QString versionName;
    int fileCount = 0;
    // The client of the update service, made anew for every update so that
    // a changed setting applies; gone once the files are in.
    std::unique_ptr<UpdateServiceClient, LaterDelete> client;
    // The parts of versionName still to download, in order.
    QStringList pendingParts;
    // The private folder of the downloaded files, and the files in it.
    std::unique_ptr<QTemporaryDir> folder;
    QStringList files;
    // The list's outcome: every file went in, the box text of its first
    // failure ("" when none failed), and what the link knew of a device not
    // back from its last restart (UpdateFirmwareThread::notBackAfterLastFile).
    bool listOk = false;
    QString failure;
    std::optional<NotBack> notBack;
};

FirmwareUpdateFlow::FirmwareUpdateFlow(QWidget *window, Host &host) : QObject(window), m_window(window), m_host(host)
{
    connect(this, &FirmwareUpdateFlow::fileDownload, this, &FirmwareUpdateFlow::onFileDownload);
}

FirmwareUpdateFlow::~FirmwareUpdateFlow()
{
    if (m_busy)
        UpdateGuard::setRunning(false);
}

void FirmwareUpdateFlow::setRfIdGenerator(RfIdGenerator generator)
{
    rfIdGenerator() = std::move(generator);
}

bool FirmwareUpdateFlow::refuseWhileBusy()
{
    return UpdateGuard::refuse(m_window);
}

bool FirmwareUpdateFlow::refuseWhileOtherInUpdateMode(UpdateDevice device)
{
    const UpdateMode::Blocker blocker = UpdateMode::blockedBy(device);
    if (blocker == UpdateMode::Blocker::None)
        return false;
    Prompts::critical(m_window, UpdateFirmwareTitle,
                      UpdateTexts::otherInUpdateModeText(device, blocker,
                                                         UpdateMode::routeOf(UpdateMode::deviceOf(blocker)),
                                                         connectedNow()));
    return true;
}

void FirmwareUpdateFlow::beginUpdate(const QString &label, bool withCancelButton)
{
    m_busy = true;
    UpdateGuard::setRunning(true);
    m_host.setVersionPollPaused(true);
    openFlashDialog(label, withCancelButton);
}

void FirmwareUpdateFlow::endUpdate(const Tell &tell)
{
    m_flashThread = nullptr;
    m_online.reset();
    endFollowing();
    closeFlashDialog();
    m_busy = false;
    UpdateGuard::setRunning(false);
    m_host.setVersionPollPaused(false);
    if (tell)
        tell();
}

QString FirmwareUpdateFlow::flashFailureText(UpdateDevice device, UpdateRoute route, const QString &what,
                                             const FlashResult &result, int applied, int total)
{
    // A device in update mode is recovered by the route that left it there:
    // this update's when it did, an earlier one's when it was there before.
    const UpdateRoute recovery = result.updateMode ? UpdateMode::routeOf(device, route) : route;
    return UpdateTexts::flashFailureText(device, recovery, what, result, connectedNow(), applied, total);
}

bool FirmwareUpdateFlow::readKeyboardVersionBefore(QString &version)
{
    if (m_host.pollReadThisKeyboard()) {
        version = m_host.firmwareVersion();
    } else {
        // The poll's text is another device's (a loader's, say, or a
        // keyboard's that has left since): the keyboard is asked.
        char buffer[FirmwareVersionCapacity] = {};
        if (getFirmwareVersion(buffer, FirmwareVersionCapacity) != 0)
            return false;
        version = decodeVersionText(buffer, FirmwareVersionCapacity);
    }
    UpdateMode::noteVersion(UpdateDevice::Keyboard, version);
    return true;
}

bool FirmwareUpdateFlow::readDongleVersionBefore(QString &version)
{
    char buffer[FirmwareVersionCapacity] = {};
    const bool read = getFirmwareVersion4Dongle(buffer, FirmwareVersionCapacity) == 0;
    version = decodeVersionText(buffer, FirmwareVersionCapacity);
    if (read)
        UpdateMode::noteVersion(UpdateDevice::Receiver, version);
    return read;
}

void FirmwareUpdateFlow::noteVersionBefore(UpdateDevice device)
{
    if (device == UpdateDevice::Receiver) {
        QString version;
        readDongleVersionBefore(version);
    } else if (get_ISP_PID() == NO_DEVICE_PID && m_host.pollReadThisKeyboard()) {
        // Only what the keyboard itself reported: with a loader attached, or
        // after devices changed, the poll's text may be another device's.
        UpdateMode::noteVersion(UpdateDevice::Keyboard, m_host.firmwareVersion());
    }
}

QProgressDialog *FirmwareUpdateFlow::openFlashDialog(const QString &label, bool withCancelButton)
{
    auto *dialog = new FlashProgressDialog(label, tr("Cancel"), 0, 100, m_window);
    dialog->setObjectName(QStringLiteral("flashProgress"));
    dialog->setWindowModality(Qt::WindowModal);
    // Up from the start of the update to its end: never hidden at the end
    // of one file, whatever the value.
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    if (withCancelButton) {
        // Shown, as the dialog has always had it, but flashing cannot be
        // stopped halfway: the button stays disabled.
        auto *cancel = new QPushButton(tr("Cancel"), dialog);
        cancel->setEnabled(false);
        dialog->setCancelButton(cancel);
    } else {
        dialog->setCancelButton(nullptr);
    }
    dialog->show();
    m_flashDialog = dialog;
    return dialog;
}

void FirmwareUpdateFlow::closeFlashDialog()
{
    QPointer<QProgressDialog> dialog = m_flashDialog;
    m_flashDialog = nullptr;
    if (!dialog)
        return;
    static_cast<FlashProgressDialog *>(dialog.data())->release();
    // Ended, not closed: closing a progress dialog cancels it, which hides
    // it before it could finish, and finished(int) would never come.
    dialog->done(QDialog::Accepted);
    // Later: this may run inside the dialog's own setValue().
    dialog->deleteLater();
}

// ---- Manual update ----

void FirmwareUpdateFlow::updateKeyboard()
{
    if (refuseWhileBusy() || refuseWhileOtherInUpdateMode(UpdateDevice::Keyboard))
        return;
    // A loader counts: the keyboard that displaced it from the keyboard role
    // may have left since, and the update goes through the loader's handle.
    if (!HelperUtils::isJoinKeyboard() && get_ISP_PID() == NO_DEVICE_PID) {
        Prompts::critical(m_window, UpdateFirmwareTitle, tr("No keyboard is plugged!"));
        return;
    }
    const RoleSnapshot chosen = takeRoleSnapshot();
    const QString path = chooseFirmwareFile();
    if (path.isEmpty())
        return;
    startManualUpdate(UpdateDevice::Keyboard, path, chosen);
}

void FirmwareUpdateFlow::updateDongle()
{
    // No receiver check: a receiver stuck in its loader is flashed through
    // the loader's handle.
    if (refuseWhileBusy() || refuseWhileOtherInUpdateMode(UpdateDevice::Receiver))
        return;
    const RoleSnapshot chosen = takeRoleSnapshot();
    const QString path = chooseFirmwareFile();
    if (path.isEmpty())
        return;
    startManualUpdate(UpdateDevice::Receiver, path, chosen);
}

QString FirmwareUpdateFlow::chooseFirmwareFile()
{
    const QString path = Prompts::getOpenFileName(m_window, QStringLiteral("update fireware"), QDir::homePath(),
                                                  QStringLiteral("Fireware File(*.bin)"));
    qCDebug(lcFirmwareFlow) << "fileName:" << path;
    return path;
}

void FirmwareUpdateFlow::startManualUpdate(UpdateDevice device, const QString &path, const RoleSnapshot &chosen)
{
    if (const RoleChange change = roleChangeSince(chosen, FlashProcedure::targetRoles(device))) {
        Prompts::critical(m_window, UpdateFirmwareTitle, UpdateTexts::deviceChangedText(change));
        return;
    }
    // A pipe or a device would never end, an oversized file is never read:
    // refused before anything starts.
    const FirmwareImage::Verdict verdict = FlashProcedure::checkFile(path);
    if (verdict != FirmwareImage::Verdict::Accepted) {
        FlashResult refused;
        refused.step = FlashStep::Image;
        refused.code = int(verdict);
        // A device in its loader stays there; a loader that is not its own
        // says nothing of it.
        refused.updateMode = UpdateMode::mayBeIn(device);
        Prompts::critical(m_window, UpdateFirmwareTitle,
                          flashFailureText(device, UpdateRoute::Manual,
                                           tr("The firmware update failed: %1").arg(refused.describe()),
                                           refused));
        return;
    }
    {
        // The receiver's version is read from the receiver chosen: no role
        // changes hands until it has been.
        const DeviceOperation operation;
        noteVersionBefore(device);
    }
    beginUpdate(tr("firmware updating"), device == UpdateDevice::Keyboard);
    connect(m_flashDialog, &QDialog::finished, this, &FirmwareUpdateFlow::onUpdateDialogFinished);

    auto *thread = new QThread(this);
    thread->setObjectName(QStringLiteral("flashThread"));
    auto *worker = new FirmwareUpdate(path, deviceTypeOf(device));
    worker->setObjectName(QStringLiteral("flashWorker"));
    // Checked again as the flash begins, with the link held up to its
    // first commands.
    worker->expectRoles(chosen);
    worker->expectModel(g_pid);
    worker->moveToThread(thread);
    m_flashThread = thread;
    auto result = std::make_shared<FlashResult>();
    result->step = FlashStep::Open;   // until the worker says otherwise

    connect(thread, &QThread::started, worker, &FirmwareUpdate::process);
    if (device == UpdateDevice::Keyboard)
        connect(worker, &FirmwareUpdate::finished, thread, [this](int p, int size) { onKeyboardUpdateFinished(p, size); });
    else
        connect(worker, &FirmwareUpdate::finished, thread, [this](int p, int size) { onDongleUpdateFinished(p, size); });
    connect(worker, &FirmwareUpdate::done, thread, [thread, result](const FlashResult &r) {
        *result = r;
        thread->quit();
    });
    // After process() has returned and the thread's loop has ended: every
    // report and the result have been delivered by then.
    connect(thread, &QThread::finished, this, [this, thread, worker, result, device] {
        delete worker;
        thread->deleteLater();
        finishManualUpdate(device, *result);
    });
    // From here to the end of the update, its roles go to its device only.
    beginFollowing(chosen, ownRoleOf(device));
    thread->start(QThread::InheritPriority);
}

void FirmwareUpdateFlow::onKeyboardUpdateFinished(int p, int size)
{
    if (m_flashThread)
        m_flashThread->quit();
    if (!m_flashDialog)
        return;
    // setValue may run the event loop (the dialog is modal): nothing after
    // it relies on the dialog still being there.
    m_flashDialog->setMaximum(size / FirmwareImage::BlockSize);
    if (m_flashDialog)
        m_flashDialog->setValue(p);
}

void FirmwareUpdateFlow::onDongleUpdateFinished(int p, int size)
{
    qCDebug(lcFirmwareFlow).nospace() << "p:" << p << ",size=" << size << ",value=" << p * FirmwareImage::BlockSize;
    onKeyboardUpdateFinished(p, size);
}

void FirmwareUpdateFlow::onUpdateDialogFinished(int result)
{
    Q_UNUSED(result)
    qCDebug(lcFirmwareFlow) << "success";
}

void FirmwareUpdateFlow::finishManualUpdate(UpdateDevice device, const FlashResult &result)
{
    if (!result.ok()) {
        endUpdate([this, device, result] {
            // Read again once the device is back (it may have been restarted).
            m_host.getVersion(false);
            Prompts::critical(m_window, UpdateFirmwareTitle,
                              flashFailureText(device, UpdateRoute::Manual,
                                               tr("The firmware update failed: %1").arg(result.describe()),
                                               result));
        });
        return;
    }
    endUpdate([this, device] {
        qCDebug(lcFirmwareFlow) << "hhhiioo";
        Prompts::information(m_window, QString(), tr("The firmware update was successful."));
        // A receiver's loader takes the keyboard's place meanwhile: read
        // again either way.
        m_host.getVersion(device == UpdateDevice::Keyboard);
    });
}

// ---- Factory reset ----

void FirmwareUpdateFlow::loadFactoryDefault()
{
    if (refuseWhileBusy())
        return;
    if (!HelperUtils::isJoinKeyboard()) {
        Prompts::critical(m_window, QStringLiteral("Error"), tr("No keyboard is plugged!"));
        return;
    }
    if (get_USB_PID() != g_pid) {
        Prompts::critical(m_window, QStringLiteral("Error"), tr("Keyboard model number does not match!"));
        return;
    }
    // The reset goes to the keyboard asked about, or to none: devices may
    // come and go while the question is open.
    const RoleSnapshot asked = takeRoleSnapshot();
    if (Prompts::question(m_window, QStringLiteral("reset"), tr("Load factory default?"),
                          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QString refusal;
    int result = 0;
    {
        // From the look to the last command, no role changes hands: the
        // keyboard that passed the checks above gets the reset, or none does.
        const DeviceOperation operation;
        if (const RoleChange change = roleChangeSince(asked, {HANDLE_KEYBOARD})) {
            refusal = UpdateTexts::resetRefusedText(change, get_USB_PID() == g_pid);
        } else {
            result = Vell_LoadFactoryDefault();
            qCDebug(lcFirmwareFlow) << "result:" << result;
        }
    }
    if (!refusal.isEmpty()) {
        Prompts::critical(m_window, QStringLiteral("Error"), refusal);
        return;
    }
    // Success stays silent; a refusal or a lost exchange is told.
    if (result != 0)
        Prompts::critical(m_window, QStringLiteral("Error"), tr("Loading the factory default failed (%1).").arg(result));
}

// ---- Online update ----

void FirmwareUpdateFlow::updateOnline(UpdateDevice device)
{
    if (refuseWhileBusy() || refuseWhileOtherInUpdateMode(device))
        return;
    auto run = std::make_unique<OnlineRun>(device);
    QString refusal;
    {
        // The update is for the device attached now: its checks and its
        // version read talk to it alone, and its roles are noted for the
        // look before the first flash command.
        const DeviceOperation operation;
        run->chosen = takeRoleSnapshot();
        refusal = prepareOnlineUpdate(*run);
    }
    if (!refusal.isEmpty()) {
        Prompts::critical(m_window, UpdateFirmwareTitle, refusal);
        return;
    }

    m_online = std::move(run);
    // One dialog from here to the end: downloads, every file, the last steps.
    beginUpdate(tr("Firmware updating"), false);
    m_flashDialog->setRange(0, 0);
    m_online->client.reset(new UpdateServiceClient(UpdateServiceSettings::load(), this));
    UpdateServiceClient *client = m_online->client.get();
    connect(client, &UpdateServiceClient::versionCountReady, this, &FirmwareUpdateFlow::onVersionNumResponse);
    connect(client, &UpdateServiceClient::versionCountFailed, this,
            [this](const QString &why) { abortOnlineUpdate(why); });
    connect(client, &UpdateServiceClient::fileReady, this, &FirmwareUpdateFlow::on_response);
    connect(client, &UpdateServiceClient::fileFailed, this, [this](const QString &fileName, const QString &why) {
        abortOnlineUpdate(QStringLiteral("%1: %2").arg(fileName, why));
    });
    client->requestVersionCount(m_online->versionName);
}

QString FirmwareUpdateFlow::prepareOnlineUpdate(OnlineRun &run)
{
    bool versionRead = true;
    if (UpdateMode::mayBeIn(run.device)) {
        // In its loader, which answers with a version of its own: the
        // service is asked with the version the device had before, and
        // without one not at all.
        run.versionName = UpdateMode::versionBefore(run.device);
        // Without that version the service cannot be asked, whatever route
        // left it there: its firmware file is the way back.
        if (UpdateServiceClient::downloadParts(run.versionName).isEmpty())
            return UpdateMode::device() == run.device
                       ? UpdateTexts::updateModeText(run.device, UpdateRoute::Manual)
                       : UpdateTexts::unknownVersionText(run.device);
    } else if (run.device == UpdateDevice::Receiver) {
        if (!HelperUtils::isJoinDongle())
            return tr("No dongle is plugged!");
        versionRead = readDongleVersionBefore(run.versionName);
    } else {
        if (!HelperUtils::isJoinKeyboard())
            return tr("No keyboard is plugged!");
        versionRead = readKeyboardVersionBefore(run.versionName);
    }
    qCDebug(lcFirmwareFlow).noquote() << "online update of the"
                                      << (run.device == UpdateDevice::Receiver ? "receiver" : "keyboard") << "from"
                                      << run.versionName;
    const QStringList parts = UpdateServiceClient::downloadParts(run.versionName);
    if (!versionRead || parts.isEmpty())
        return tr("The firmware version could not be read. Please try again in a moment.");
    // A list restarts its device between the files, and only a device whose
    // USB port is known can be told apart after a restart.
    if (parts.size() > 1 && followSince(run.chosen, ownRoleOf(run.device)) == TrailVerdict::NoPort)
        return UpdateTexts::noPortText(run.device, parts.size());
    return {};
}

void FirmwareUpdateFlow::abortOnlineUpdate(const QString &why)
{
    // Only the run's own client and downloads call this: the run is there.
    Q_ASSERT(m_online);
    qCDebug(lcFirmwareFlow).noquote() << "online update stopped:" << why;
    const UpdateDevice device = m_online->device;
    endUpdate([this, why, device] {
        // Nothing was flashed: a device in its loader before is in it still.
        const bool recovery = UpdateMode::mayBeIn(device);
        Prompts::critical(m_window, tr("Firmware Update"),
                          recovery ? why + QStringLiteral("\n\n")
                                         + UpdateTexts::updateModeText(device, UpdateMode::routeOf(device))
                                   : why);
    });
}

void FirmwareUpdateFlow::onVersionNumResponse(int count)
{
    if (!m_online)
        return;
    OnlineRun &run = *m_online;
    run.fileCount = count;
    qCDebug(lcFirmwareFlow) << "inner m_fileCount:" << run.fileCount;
    qCDebug(lcFirmwareFlow) << "m_fileCount:" << run.fileCount;
    if (run.fileCount <= 0) {
        QString text = tr("It's already the latest version.");
        Tell rfIdOutcome;
        if (run.device == UpdateDevice::Receiver && UpdateMode::rfIdCheckOwed()
            && !UpdateMode::mayBeIn(UpdateDevice::Receiver)) {
            // The RF id check its last update could not make, on the
            // receiver chosen now.
            const DeviceOperation operation;
            if (const RoleChange change = roleChangeSince(run.chosen, {HANDLE_DONGLE})) {
                text += QStringLiteral("\n\n") + UpdateTexts::deviceChangedText(change);
            } else {
                rfIdOutcome = checkReceiverRfId();
                text += QStringLiteral("\n\n") + UpdateTexts::rfIdCheckedNowText();
            }
        }
        // Nothing newer than what the device had: it stays in its loader,
        // and the online update would only say the same again.
        if (UpdateMode::mayBeIn(run.device))
            text += QStringLiteral("\n\n") + UpdateTexts::updateModeText(run.device, UpdateRoute::Manual);
        endUpdate([this, text, rfIdOutcome] {
            Prompts::information(m_window, tr("Firmware Update"), text);
            if (rfIdOutcome)
                rfIdOutcome();
        });
        return;
    }
    run.pendingParts = UpdateServiceClient::downloadParts(run.versionName);
    if (run.fileCount != run.pendingParts.size()) {
        abortOnlineUpdate(tr("The update service announced %1 files for a firmware of %2 parts.")
                              .arg(run.fileCount)
                              .arg(run.pendingParts.size()));
        return;
    }
    run.folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvane-firmware-XXXXXX"));
    if (!run.folder->isValid()) {
        abortOnlineUpdate(tr("No folder for the downloaded firmware could be made."));
        return;
    }
    run.files.clear();
    requestNextDownload();
}

void FirmwareUpdateFlow::requestNextDownload()
{
    // One download after another: the next is asked for once the last one
    // is on the disk.
    if (!m_online || m_online->pendingParts.isEmpty() || !m_online->client)
        return;
    const QString part = m_online->pendingParts.takeFirst();
    qCDebug(lcFirmwareFlow).noquote() << "on_update:inner" << part;
    m_online->client->requestFile(part);
    // Every part has been asked for.
    if (m_online && m_online->pendingParts.isEmpty())
        qCDebug(lcFirmwareFlow) << "on_update:outer";
}

void FirmwareUpdateFlow::on_response(const QString &fileName, const QByteArray &content)
{
    qCDebug(lcFirmwareFlow) << "_pid:" << get_USB_PID();
    if (!m_online || !m_online->folder)
        return;
    OnlineRun &run = *m_online;
    const FirmwareImage image(content);
    if (!image.isAccepted()) {
        abortOnlineUpdate(tr("The downloaded file %1 is not a firmware image: %2").arg(fileName, image.verdictText()));
        return;
    }
    const QString path = run.folder->filePath(QStringLiteral("~temp%1.bin").arg(run.files.size() + 1));
    qCDebug(lcFirmwareFlow) << "generate file:" << path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush()) {
        abortOnlineUpdate(tr("The downloaded file %1 could not be saved: %2").arg(fileName, file.errorString()));
        return;
    }
    file.close();
    run.files << path;
    emit fileDownload();
}

void FirmwareUpdateFlow::onFileDownload()
{
    if (!m_online)
        return;
    if (m_online->files.size() != m_online->fileCount) {
        requestNextDownload();
        return;
    }
    startOnlineFlash();
}

void FirmwareUpdateFlow::startOnlineFlash()
{
    OnlineRun &run = *m_online;
    for (int j = 1; j <= run.fileCount; ++j)
        qCDebug(lcFirmwareFlow).nospace() << "current_time:" << QDateTime::currentDateTime() << ",index:" << j
                                          << ",fileCount:" << run.fileCount;
    run.client.reset();
    auto *thread = new UpdateFirmwareThread(run.files, deviceTypeOf(run.device), this);
    thread->setObjectName(QStringLiteral("flashThread"));
    // Every file goes to the device the update was chosen for, or to none:
    // the first checked against the roles then, the others following the
    // device through its restarts.
    thread->expectRoles(run.chosen);
    thread->expectModel(g_pid);
    m_flashThread = thread;
    connect(thread, &UpdateFirmwareThread::fileDone, this, [this](const QString &file, const FlashResult &result) {
        OnlineRun &list = *m_online;
        if (!result.imageWentIn() && list.failure.isEmpty()) {
            // The files before it went in.
            const int index = list.files.indexOf(file);
            list.failure = flashFailureText(list.device, UpdateRoute::Online,
                                            tr("The firmware update failed with file %1: %2")
                                                .arg(index + 1)
                                                .arg(result.describe()),
                                            result, index, list.files.size());
        }
    });
    connect(thread, &UpdateFirmwareThread::taskOver, this, [this](bool ok) { m_online->listOk = ok; });
    if (!m_flashDialog)
        openFlashDialog(tr("Firmware updating"), false);
    connect(thread, &UpdateFirmwareThread::finished, this, &FirmwareUpdateFlow::onUpdateThreadProgress);
    // After run() has returned: the files are gone and the worker's last
    // exchange is over.
    connect(thread, &QThread::finished, this, [this, thread] {
        thread->deleteLater();
        m_flashThread = nullptr;
        OnlineRun &list = *m_online;
        list.notBack = thread->notBackAfterLastFile();
        list.files.clear();
        list.folder.reset();
        onUpdateTaskOver(list.listOk && list.failure.isEmpty());
    });
    // From the first flash command to the end of the update (the RF id step
    // and the read-back included), its roles go to its device only.
    beginFollowing(run.chosen, ownRoleOf(run.device));
    thread->start(QThread::InheritPriority);
}

void FirmwareUpdateFlow::onUpdateThreadProgress(int p, int size)
{
    if (!m_flashDialog)
        return;
    m_flashDialog->setMaximum(size / FirmwareImage::BlockSize);
    if (m_flashDialog)
        m_flashDialog->setValue(p);
}

void FirmwareUpdateFlow::onUpdateTaskOver(bool ok)
{
    if (!m_online)
        return;
    const OnlineRun &run = *m_online;
    // The RF id step and the read-back still belong to the update: the
    // dialog stays and everything else is refused until they are over.
    Tell tell;
    m_host.getVersion(false);
    if (!ok) {
        // The device may still be in its loader: no RF id step, no read-back.
        const QString why = run.failure.isEmpty() ? tr("The firmware update failed.") : run.failure;
        tell = [this, why] { Prompts::critical(m_window, tr("Firmware Update"), why); };
    } else if (run.device == UpdateDevice::Receiver) {
        // Its own look at the receiver, and its own box when it is not back.
        tell = rfIdStepAfterUpdate(run.chosen);
    } else if (run.notBack) {
        // Not back as itself: nothing to read back, and the box says what
        // went in, what is known of the keyboard and what works.
        const QString why = UpdateTexts::keyboardNotBackText(*run.notBack, run.fileCount);
        tell = [this, why] { Prompts::critical(m_window, tr("Firmware Update"), why); };
    } else if (attachedAsItself(HANDLE_KEYBOARD)) {
        m_host.readBackKeyboard();
    }
    endUpdate(tell);
}

// ---- The receiver's RF id ----

FirmwareUpdateFlow::Tell FirmwareUpdateFlow::rfIdStepAfterUpdate(const RoleSnapshot &chosen)
{
    // On the receiver that was updated, or on none: no role changes hands
    // from the look to the last exchange.
    const DeviceOperation operation;
    TrailVerdict trail = followSince(chosen, HANDLE_DONGLE);
    // Its loader alone is not the receiver back.
    if (trail == TrailVerdict::Followed && !attachedAsItself(HANDLE_DONGLE))
        trail = TrailVerdict::Gone;
    if (trail != TrailVerdict::Followed) {
        // The next online update of the receiver makes it.
        UpdateMode::oweRfIdCheck(true);
        // Not back after its last file, and its loader may hold it: the run
        // remembers it in update mode, and so does the box.
        const bool inUpdateMode =
            UpdateMode::device() == UpdateDevice::Receiver && UpdateMode::mayBeIn(UpdateDevice::Receiver);
        const QString why = inUpdateMode ? UpdateTexts::receiverInUpdateModeAfterListText()
                                         : UpdateTexts::rfIdNotCheckedText(trail);
        return [this, why] { Prompts::critical(m_window, tr("Firmware Update"), why); };
    }
    return checkReceiverRfId();
}

FirmwareUpdateFlow::Tell FirmwareUpdateFlow::checkReceiverRfId()
{
    char id[DongleIdCapacity] = {};
    Vell_GetDongleID(id, DongleIdCapacity);
    if (HelperUtils::rfCheckValid(id)) {
        UpdateMode::oweRfIdCheck(false);
        return {};
    }
    if (rfIdGenerator())
        rfIdGenerator()(id);
    else
        HelperUtils::genRFID(id);
    if (!HelperUtils::rfCheckValid(id))
        return [this] { Prompts::critical(m_window, FirmwareUpdateTitleCn, QStringLiteral("无线接收器固件验证失败")); };
    bool written = writeRfID(id, DongleIdCapacity);
    if (written) {
        // The write has no reply: read the id back once. Only an answer that
        // differs tells of a failed write.
        char back[DongleIdCapacity] = {};
        if (Vell_GetDongleID(back, DongleIdCapacity) == 0 && memcmp(back, id, DongleIdCapacity) != 0)
            written = false;
    }
    if (!written)
        return [this] { Prompts::critical(m_window, FirmwareUpdateTitleCn, QStringLiteral("无线接收器固件ID写入失败")); };
    UpdateMode::oweRfIdCheck(false);
    return [this] {
        Prompts::information(m_window, FirmwareUpdateTitleCn, QStringLiteral("固件更新成功，键盘与无线接收器需要重新配对"));
    };
}

bool FirmwareUpdateFlow::writeRfID(char *id, int length)
{
    uint8_t payload[5] = {};
    const int n = std::clamp(length, 0, 4);
    if (n > 0)
        memcpy(payload, id, size_t(n));
    payload[n] = 0xFF;
    const int result = sendCommand_Dongle(0xF5, payload, sizeof payload);
    qCDebug(lcFirmwareFlow).nospace() << "writeRfID:" << result << ",len:" << int(sizeof payload);
    return result == 0;
}
