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

void FirmwareUpdateFlow::beginFirmwareWork()
{
    m_busy = true;
    UpdateGuard::setRunning(true);
    m_host.setVersionPollPaused(true);
}

void FirmwareUpdateFlow::endFirmwareWork()
{
    m_busy = false;
    UpdateGuard::setRunning(false);
    m_host.setVersionPollPaused(false);
}

QString FirmwareUpdateFlow::flashFailureText(int deviceType, const QString &what, const FlashResult &result,
                                             int applied, int total)
{
    return UpdateTexts::flashFailureText(deviceType, what, result, connectedNow(), applied, total);
}

bool FirmwareUpdateFlow::refuseWhileOtherInUpdateMode(int deviceType)
{
    const UpdateMode::Blocker blocker = UpdateMode::blockedBy(deviceType);
    if (blocker == UpdateMode::Blocker::None)
        return false;
    Prompts::critical(m_window, UpdateFirmwareTitle,
                      UpdateTexts::otherInUpdateModeText(deviceType, blocker, connectedNow()));
    return true;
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
    UpdateMode::noteVersion(0, version);
    return true;
}

bool FirmwareUpdateFlow::readDongleVersionBefore(QString &version)
{
    char buffer[FirmwareVersionCapacity] = {};
    const bool read = getFirmwareVersion4Dongle(buffer, FirmwareVersionCapacity) == 0;
    version = decodeVersionText(buffer, FirmwareVersionCapacity);
    if (read)
        UpdateMode::noteVersion(1, version);
    return read;
}

void FirmwareUpdateFlow::noteVersionBefore(int deviceType)
{
    if (deviceType == 1) {
        QString version;
        readDongleVersionBefore(version);
    } else if (get_ISP_PID() == NO_DEVICE_PID && m_host.pollReadThisKeyboard()) {
        // Only what the keyboard itself reported: with a loader attached, or
        // after devices changed, the poll's text may be another device's.
        UpdateMode::noteVersion(0, m_host.firmwareVersion());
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
    dialog->close();
    // Later: this may run inside the dialog's own setValue().
    dialog->deleteLater();
}

// ---- Manual update ----

void FirmwareUpdateFlow::updateKeyboard()
{
    if (refuseWhileBusy() || refuseWhileOtherInUpdateMode(0))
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
    startManualUpdate(0, path, chosen);
}

void FirmwareUpdateFlow::updateDongle()
{
    // No receiver check: a receiver stuck in its loader is flashed through
    // the loader's handle.
    if (refuseWhileBusy() || refuseWhileOtherInUpdateMode(1))
        return;
    const RoleSnapshot chosen = takeRoleSnapshot();
    const QString path = chooseFirmwareFile();
    if (path.isEmpty())
        return;
    startManualUpdate(1, path, chosen);
}

QString FirmwareUpdateFlow::chooseFirmwareFile()
{
    const QString path = Prompts::getOpenFileName(m_window, QStringLiteral("update fireware"), QDir::homePath(),
                                                  QStringLiteral("Fireware File(*.bin)"));
    qCDebug(lcFirmwareFlow) << "fileName:" << path;
    return path;
}

void FirmwareUpdateFlow::startManualUpdate(int deviceType, const QString &path, const RoleSnapshot &chosen)
{
    if (const RoleChange change = roleChangeSince(chosen, FlashProcedure::targetRoles(deviceType))) {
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
        refused.updateMode = UpdateMode::mayBeIn(deviceType);
        Prompts::critical(m_window, UpdateFirmwareTitle,
                          flashFailureText(deviceType, tr("The firmware update failed: %1").arg(refused.describe()),
                                           refused));
        return;
    }
    {
        // The receiver's version is read from the receiver chosen: no role
        // changes hands until it has been.
        const DeviceOperation operation;
        noteVersionBefore(deviceType);
    }
    beginFirmwareWork();
    QProgressDialog *dialog = openFlashDialog(tr("firmware updating"), deviceType == 0);
    connect(dialog, &QDialog::finished, this, &FirmwareUpdateFlow::onUpdateDialogFinished);

    auto *thread = new QThread(this);
    thread->setObjectName(QStringLiteral("flashThread"));
    auto *worker = new FirmwareUpdate(path, deviceType);
    worker->setObjectName(QStringLiteral("flashWorker"));
    // Checked again as the flash begins, with the link held up to its
    // first commands.
    worker->expectRoles(chosen);
    worker->moveToThread(thread);
    m_flashThread = thread;
    auto result = std::make_shared<FlashResult>();
    result->step = FlashStep::Open;   // until the worker says otherwise

    connect(thread, &QThread::started, worker, &FirmwareUpdate::process);
    if (deviceType == 0)
        connect(worker, &FirmwareUpdate::finished, thread, [this](int p, int size) { onKeyboardUpdateFinished(p, size); });
    else
        connect(worker, &FirmwareUpdate::finished, thread, [this](int p, int size) { onDongleUpdateFinished(p, size); });
    connect(worker, &FirmwareUpdate::done, thread, [thread, result](const FlashResult &r) {
        *result = r;
        thread->quit();
    });
    // After process() has returned and the thread's loop has ended: every
    // report and the result have been delivered by then.
    connect(thread, &QThread::finished, this, [this, thread, worker, result, deviceType] {
        delete worker;
        thread->deleteLater();
        finishManualUpdate(deviceType, *result);
    });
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

void FirmwareUpdateFlow::finishManualUpdate(int deviceType, const FlashResult &result)
{
    m_flashThread = nullptr;
    closeFlashDialog();
    endFirmwareWork();
    if (!result.ok()) {
        // Read again once the device is back (it may have been restarted).
        m_host.getVersion(false);
        Prompts::critical(m_window, UpdateFirmwareTitle,
                          flashFailureText(deviceType, tr("The firmware update failed: %1").arg(result.describe()),
                                           result));
        return;
    }
    qCDebug(lcFirmwareFlow) << "hhhiioo";
    Prompts::information(m_window, QString(), tr("The firmware update was successful."));
    // A receiver's loader takes the keyboard's place meanwhile: read again
    // either way.
    m_host.getVersion(deviceType == 0);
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

void FirmwareUpdateFlow::updateOnline(int deviceType)
{
    if (refuseWhileBusy() || refuseWhileOtherInUpdateMode(deviceType))
        return;
    QString refusal;
    {
        // The update is for the device attached now: its checks and its
        // version read talk to it alone, and its roles are noted for the
        // look before the first flash command.
        const DeviceOperation operation;
        m_updateRoles = takeRoleSnapshot();
        refusal = prepareOnlineUpdate(deviceType);
    }
    if (!refusal.isEmpty()) {
        Prompts::critical(m_window, UpdateFirmwareTitle, refusal);
        return;
    }

    beginFirmwareWork();
    // One dialog from here to the end: downloads, every file, the last steps.
    openFlashDialog(tr("Firmware updating"), false);
    m_flashDialog->setRange(0, 0);
    if (m_transport)
        m_transport->deleteLater();
    m_transport = new UpdateServiceClient(UpdateServiceSettings::load(), this);
    connect(m_transport, &UpdateServiceClient::versionCountReady, this, &FirmwareUpdateFlow::onVersionNumResponse);
    connect(m_transport, &UpdateServiceClient::versionCountFailed, this,
            [this](const QString &why) { abortOnlineUpdate(why); });
    connect(m_transport, &UpdateServiceClient::fileReady, this, &FirmwareUpdateFlow::on_response);
    connect(m_transport, &UpdateServiceClient::fileFailed, this, [this](const QString &fileName, const QString &why) {
        abortOnlineUpdate(QStringLiteral("%1: %2").arg(fileName, why));
    });
    m_transport->requestVersionCount(m_versionName);
}

QString FirmwareUpdateFlow::prepareOnlineUpdate(int deviceType)
{
    m_fileCount = 0;
    m_downloadCount = 0;
    bool versionRead = true;
    if (UpdateMode::mayBeIn(deviceType)) {
        // In its loader, which answers with a version of its own: the
        // service is asked with the version the device had before, and
        // without one not at all.
        m_updatePid = deviceType == 1 ? DONGLE_PID : g_pid;
        m_versionName = UpdateMode::versionBefore(deviceType);
        if (UpdateServiceClient::downloadParts(m_versionName).isEmpty())
            return UpdateMode::device() == deviceType ? UpdateTexts::updateModeText(deviceType)
                                                      : UpdateTexts::unknownVersionText(deviceType);
    } else if (deviceType == 1) {
        if (!HelperUtils::isJoinDongle())
            return tr("No dongle is plugged!");
        versionRead = readDongleVersionBefore(m_versionName);
        m_updatePid = DONGLE_PID;
    } else {
        if (!HelperUtils::isJoinKeyboard())
            return tr("No keyboard is plugged!");
        m_updatePid = g_pid;
        versionRead = readKeyboardVersionBefore(m_versionName);
    }
    qCDebug(lcFirmwareFlow).noquote() << "online update of" << Qt::hex << m_updatePid << "from" << m_versionName;
    if (!versionRead || UpdateServiceClient::downloadParts(m_versionName).isEmpty())
        return tr("The firmware version could not be read. Please try again in a moment.");
    return {};
}

void FirmwareUpdateFlow::abortOnlineUpdate(const QString &why)
{
    qCDebug(lcFirmwareFlow).noquote() << "online update stopped:" << why;
    m_pendingParts.clear();
    m_downloadedFiles.clear();
    m_downloadDir.reset();
    if (m_transport) {
        // No late answer of this update may reach the next one.
        m_transport->disconnect(this);
        m_transport->deleteLater();
        m_transport = nullptr;
    }
    closeFlashDialog();
    endFirmwareWork();
    // Nothing was flashed: a device in its loader before is in it still.
    const int deviceType = m_updatePid == DONGLE_PID ? 1 : 0;
    const bool recovery = UpdateMode::mayBeIn(deviceType);
    Prompts::critical(m_window, tr("Firmware Update"),
                      recovery ? why + QStringLiteral("\n\n") + UpdateTexts::updateModeText(deviceType) : why);
}

void FirmwareUpdateFlow::onVersionNumResponse(int count)
{
    m_fileCount = count;
    qCDebug(lcFirmwareFlow) << "m_fileCount:" << m_fileCount;
    if (m_fileCount <= 0) {
        if (m_transport) {
            m_transport->deleteLater();
            m_transport = nullptr;
        }
        closeFlashDialog();
        endFirmwareWork();
        // Nothing newer than what the device had: it stays in its loader.
        const int deviceType = m_updatePid == DONGLE_PID ? 1 : 0;
        QString text = tr("It's already the latest version.");
        if (UpdateMode::mayBeIn(deviceType))
            text += QStringLiteral("\n\n") + UpdateTexts::updateModeText(deviceType);
        Prompts::information(m_window, tr("Firmware Update"), text);
        return;
    }
    m_pendingParts = UpdateServiceClient::downloadParts(m_versionName);
    if (m_fileCount != m_pendingParts.size()) {
        abortOnlineUpdate(tr("The update service announced %1 files for a firmware of %2 parts.")
                              .arg(m_fileCount)
                              .arg(m_pendingParts.size()));
        return;
    }
    m_downloadDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvane-firmware-XXXXXX"));
    if (!m_downloadDir->isValid()) {
        abortOnlineUpdate(tr("No folder for the downloaded firmware could be made."));
        return;
    }
    m_downloadedFiles.clear();
    requestNextDownload();
}

void FirmwareUpdateFlow::requestNextDownload()
{
    // One download after another: the next is asked for once the last one
    // is on the disk.
    if (m_pendingParts.isEmpty() || !m_transport)
        return;
    const QString part = m_pendingParts.takeFirst();
    qCDebug(lcFirmwareFlow).noquote() << "on_update:inner" << part;
    m_transport->requestFile(part);
}

void FirmwareUpdateFlow::on_response(const QString &fileName, const QByteArray &content)
{
    qCDebug(lcFirmwareFlow) << "_pid:" << get_USB_PID();
    if (!m_downloadDir)
        return;
    const FirmwareImage image(content);
    if (!image.isAccepted()) {
        abortOnlineUpdate(tr("The downloaded file %1 is not a firmware image: %2").arg(fileName, image.verdictText()));
        return;
    }
    const QString path = m_downloadDir->filePath(QStringLiteral("~temp%1.bin").arg(m_downloadCount + 1));
    qCDebug(lcFirmwareFlow) << "generate file:" << path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush()) {
        abortOnlineUpdate(tr("The downloaded file %1 could not be saved: %2").arg(fileName, file.errorString()));
        return;
    }
    file.close();
    ++m_downloadCount;
    m_downloadedFiles << path;
    emit fileDownload();
}

void FirmwareUpdateFlow::onFileDownload()
{
    if (m_downloadCount != m_fileCount) {
        requestNextDownload();
        return;
    }
    startOnlineFlash();
}

void FirmwareUpdateFlow::startOnlineFlash()
{
    for (int j = 1; j <= m_fileCount; ++j)
        qCDebug(lcFirmwareFlow).nospace() << "current_time:" << QDateTime::currentDateTime() << ",index:" << j
                                          << ",fileCount:" << m_fileCount;
    const int deviceType = m_updatePid == DONGLE_PID ? 1 : 0;
    if (m_transport) {
        m_transport->deleteLater();
        m_transport = nullptr;
    }
    auto *thread = new UpdateFirmwareThread(m_downloadedFiles, deviceType, this);
    thread->setObjectName(QStringLiteral("flashThread"));
    // Every file goes to the device the update was chosen for, or to none:
    // the first checked against the roles then, the others following the
    // device through its restarts.
    thread->expectRoles(m_updateRoles);
    m_flashThread = thread;
    m_onlineFailure.clear();
    auto ok = std::make_shared<bool>(false);
    connect(thread, &UpdateFirmwareThread::fileDone, this,
            [this, deviceType](const QString &file, const FlashResult &result) {
                if (!result.ok() && m_onlineFailure.isEmpty()) {
                    // The files before it went in.
                    const int index = m_downloadedFiles.indexOf(file);
                    m_onlineFailure = flashFailureText(deviceType,
                                                       tr("The firmware update failed with file %1: %2")
                                                           .arg(index + 1)
                                                           .arg(result.describe()),
                                                       result, index, m_downloadedFiles.size());
                }
            });
    connect(thread, &UpdateFirmwareThread::taskOver, this, [ok](bool value) { *ok = value; });
    if (!m_flashDialog)
        openFlashDialog(tr("Firmware updating"), false);
    connect(thread, &UpdateFirmwareThread::finished, this, &FirmwareUpdateFlow::onUpdateThreadProgress);
    // After run() has returned: the files are gone and the worker's last
    // exchange is over.
    connect(thread, &QThread::finished, this, [this, thread, ok] {
        thread->deleteLater();
        m_flashThread = nullptr;
        m_downloadedFiles.clear();
        m_downloadDir.reset();
        onUpdateTaskOver(*ok && m_onlineFailure.isEmpty());
    });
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
    // The RF id step and the read-back still belong to the update: the
    // dialog stays and everything else is refused until they are over.
    std::function<void()> tell;
    m_host.getVersion(false);
    if (!ok) {
        // The device may still be in its loader: no RF id step, no read-back.
        const QString why = m_onlineFailure.isEmpty() ? tr("The firmware update failed.") : m_onlineFailure;
        tell = [this, why] { Prompts::critical(m_window, tr("Firmware Update"), why); };
    } else if (m_updatePid == DONGLE_PID) {
        // On the receiver that was updated, or on none: no role changes
        // hands from the look to the last exchange.
        const DeviceOperation operation;
        const TrailVerdict trail = followSince(m_updateRoles, HANDLE_DONGLE);
        if (trail == TrailVerdict::Followed) {
            tell = checkReceiverRfId();
        } else {
            const QString why = UpdateTexts::rfIdNotCheckedText(trail);
            tell = [this, why] { Prompts::critical(m_window, tr("Firmware Update"), why); };
        }
    } else if (HelperUtils::isJoinKeyboard()) {
        m_host.readBackKeyboard();
    }
    closeFlashDialog();
    endFirmwareWork();
    if (tell)
        tell();
}

// ---- The receiver's RF id ----

std::function<void()> FirmwareUpdateFlow::checkReceiverRfId()
{
    char id[DongleIdCapacity] = {};
    Vell_GetDongleID(id, DongleIdCapacity);
    if (HelperUtils::rfCheckValid(id))
        return {};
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
    if (written)
        return [this] {
            Prompts::information(m_window, FirmwareUpdateTitleCn, QStringLiteral("固件更新成功，键盘与无线接收器需要重新配对"));
        };
    return [this] { Prompts::critical(m_window, FirmwareUpdateTitleCn, QStringLiteral("无线接收器固件ID写入失败")); };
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
