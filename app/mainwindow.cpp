#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/settingsfile.h"
#include "device/qzusb.h"
#include "diagnostics/dialogbluetoothtest.h"
#include "diagnostics/dialogkeyboardinfo.h"
#include "diagnostics/dialogreceiverinfo.h"
#include "diagnostics/dialogrftest.h"
#include "firmware/firmwareimage.h"
#include "firmware/firmwareupdate.h"
#include "firmware/flashprocedure.h"
#include "firmware/flashresult.h"
#include "firmware/updatefirmwarethread.h"
#include "firmware/updatemode.h"
#include "firmware/updateserviceclient.h"
#include "firmware/updateservicesettings.h"
#include "lighting/formbacklit.h"
#include "lighting/formcoding.h"
#include "lighting/leddownload.h"
#include "macro/formmacro.h"
#include "macro/macrorecords.h"
#include "macro/macrotransfer.h"
#include "model/helperutils.h"
#include "model/keyboard.h"
#include "model/vidpid.h"
#include "support/globals.h"
#include "support/language.h"
#include "support/prompts.h"
#include "support/updateguard.h"
#include "views/keyboardview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <utility>
#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcMainWindow, "orvane.mainwindow")

const QString EnglishItem = QStringLiteral("English");
const QString ChineseItem = QStringLiteral("中文");

constexpr int VersionPollInterval = 1000;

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

MainWindow::RfIdGenerator &rfIdGenerator()
{
    static MainWindow::RfIdGenerator generator;
    return generator;
}

const QString UpdateFirmwareTitle = QStringLiteral("Update Firmware");
const QString FirmwareUpdateTitleCn = QStringLiteral("固件更新");
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), m_charKeyMap(MacroRecords::charToKeypadUsage())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Orvane"));

    sg_keyboard = new Keyboard;
    sg_selectedMode = 0;

    ui->cmbLang->hide();

    // Status bar: " FirmwareVer:" at the left, the program version at the
    // right; the firmware label joins the left side on the poll's first
    // reading. None of these texts is translated.
    m_versionLabel = new QLabel(this);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_firmwareLabel = new QLabel(this);
    m_firmwareLabel->setObjectName(QStringLiteral("firmwareLabel"));
    // The keyboard's own text, shown as it stands.
    m_firmwareLabel->setTextFormat(Qt::PlainText);
    m_firmwareLabel->hide();
    m_versionLabel->setText(QStringLiteral("Version 1.0.18c"));
    statusBar()->addWidget(new QLabel(QStringLiteral(" FirmwareVer:"), this), 0);
    statusBar()->addPermanentWidget(m_versionLabel, 0);

    setQss();

    m_formCoding = new FormCoding;
    m_formMacro = new FormMacro;
    m_formBacklit = new FormBacklit;
    ui->stwWindow->addWidget(m_formMacro);
    ui->stwWindow->addWidget(m_formBacklit);
    ui->stwWindow->addWidget(m_formCoding);

    // In Chinese this runs the language switch once; item 0 ("English") is
    // current after setupUi, so in English nothing changes.
    ui->cmbLang->setCurrentText(curLang == Language::Chinese ? ChineseItem : EnglishItem);

    loadKeyboard();
    if (HelperUtils::isJoinKeyboard())
        onRetrieveKeyboard(false);
    on_tbMacro_clicked();

    makeConnections();
}

MainWindow::~MainWindow()
{
    if (m_pollTimer)
        m_pollTimer->stop();
    if (m_firmwareBusy)
        UpdateGuard::setRunning(false);
    delete m_formMacro;
    delete m_formBacklit;
    delete m_formCoding;
    delete m_versionLabel;
    delete m_firmwareLabel;
    // The view goes before the registry: it may still reach the keys while
    // it is taken down. The keys themselves belong to the registry's life.
    delete m_keyboardView.data();
    if (sg_keyboard) {
        qDeleteAll(sg_keyboard->keys);
        sg_keyboard->keys.clear();
        delete sg_keyboard;
        sg_keyboard = nullptr;
    }
    delete ui;
}

void MainWindow::makeConnections()
{
    connect(this, SIGNAL(refreshUI()), m_formBacklit, SLOT(reTranslateUI()));
    connect(this, SIGNAL(refreshUI()), m_formCoding, SLOT(reTranslateUI()));
    connect(ui->actionKeyboardAuto, SIGNAL(triggered(bool)), this, SLOT(on_update()));
    // Through a handler, so that on_update still sees this action as the
    // sender and takes its receiver branch.
    connect(ui->actionDongleAuto, &QAction::triggered, this, [this] { on_update(); });
    connect(ui->actionBacklit, SIGNAL(triggered(bool)), this, SLOT(on_tbBacklit_clicked()));
    connect(ui->actionCoding, SIGNAL(triggered(bool)), this, SLOT(on_tbCoding_clicked()));
    connect(ui->actionMacro, SIGNAL(triggered(bool)), this, SLOT(on_tbMacro_clicked()));
    connect(ui->actionOpen, SIGNAL(triggered(bool)), this, SLOT(on_tbOpen_clicked()));
    connect(ui->actionSave, SIGNAL(triggered(bool)), this, SLOT(on_tbSave_clicked()));
    connect(ui->actionDownload, SIGNAL(triggered(bool)), this, SLOT(on_tbDownload_clicked()));
    connect(ui->actionRetrieve_Keyboard, SIGNAL(triggered(bool)), this, SLOT(onRetrieveKeyboard()));
    connect(ui->actionKeyboard, SIGNAL(triggered(bool)), this, SLOT(onUpdateFirmware()));
    connect(ui->actionDongle, SIGNAL(triggered(bool)), this, SLOT(onUpdateDongle()));
    connect(ui->actionLoad_Factory_Default, SIGNAL(triggered(bool)), this, SLOT(onResetFirmware()));
    connect(this, &MainWindow::fileDownload, this, &MainWindow::onFileDownload);
    connectDiagnostics();
}

void MainWindow::setQss()
{
    QString sheet;
    QFile file(QStringLiteral(":/style.qss"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        sheet = QString::fromLatin1(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
        file.close();
    } else {
        qCDebug(lcMainWindow) << "style sheet not found:" << file.fileName();
    }
    qApp->setStyleSheet(sheet);
}

void MainWindow::updateMacro()
{
    MacroTransfer(*sg_keyboard, this).download();
}

void MainWindow::onRetrieveKeyboard(bool showSuccess)
{
    if (UpdateGuard::refuse(this))
        return;
    MacroTransfer(*sg_keyboard, this).retrieve(showSuccess);
}

void MainWindow::onRetrieveKeyboard()
{
    onRetrieveKeyboard(false);
}

void MainWindow::updateLed()
{
    LedDownload(*sg_keyboard, this).writeAll(LedScripts::Scheme::Backlight);
}

void MainWindow::updateCoding()
{
    LedDownload(*sg_keyboard, this).writeAll(LedScripts::Scheme::Coding);
}

template<class Dialog>
void MainWindow::runDialog()
{
    if (UpdateGuard::refuse(this))
        return;
    const auto dialog = std::make_unique<Dialog>(this);
    dialog->exec();
}

void MainWindow::connectDiagnostics()
{
    connect(ui->actionKeyboard_Information, &QAction::triggered, this, [this] {
        if (UpdateGuard::refuse(this))
            return;
        if (!HelperUtils::isJoinKeyboard()) {
            Prompts::critical(this, QStringLiteral("Download All Error"), tr("No keyboard is plugged!"));
            return;
        }
        if (get_USB_PID() != g_pid) {
            Prompts::critical(this, QStringLiteral("Error"), tr("Keyboard model number does not match!"));
            return;
        }
        runDialog<DialogKeyboardInfo>();
    });
    connect(ui->actionReceiver_Information, &QAction::triggered, this, [this] { runDialog<DialogReceiverInfo>(); });
    connect(ui->actionBluetooth_Test, &QAction::triggered, this, [this] { runDialog<DialogBluetoothTest>(); });
    connect(ui->actionRF_Test, &QAction::triggered, this, [this] { runDialog<DialogRFTest>(); });
}

void MainWindow::on_cmbLang_currentTextChanged(const QString &text)
{
    qCDebug(lcMainWindow).noquote() << "language switch:" << text;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }

    QSettings settings(curPath + Language::SettingFile, QSettings::IniFormat);
    settings.beginGroup(Language::SettingGroup);
    translator = new QTranslator;
    if (text != ChineseItem) {
        translator->load(Language::EnglishCatalogue);
        settings.setValue(Language::SettingKey, Language::English);
    } else {
        translator->load(Language::ChineseCatalogue);
        settings.setValue(Language::SettingKey, Language::Chinese);
    }
    settings.endGroup();
    QCoreApplication::installTranslator(translator);
    Language::installQtCatalogue(text != ChineseItem ? Language::English : Language::Chinese);

    ui->retranslateUi(this);
    emit refreshUI();
    // The setting is written when `settings` closes, here.
}

void MainWindow::on_tbSave_clicked()
{
    QString fileName = Prompts::getSaveFileName(this, QStringLiteral("save"), curPath, filter);
    if (!fileName.isEmpty())
        saveSettingFile(fileName);
}

void MainWindow::on_tbOpen_clicked()
{
    QString fileName = Prompts::getOpenFileName(this, QStringLiteral("open a file"), curPath, filter);
    if (!fileName.isEmpty())
        openSettingFile(fileName);
}

void MainWindow::saveSettingFile(QString &fileName)
{
    SettingsFile::save(*sg_keyboard, fileName, m_settingFlag, this);
}

void MainWindow::openSettingFile(QString &fileName)
{
    // The pages show what the file brought, so that edits and downloads
    // act on the lists the file put in place.
    // The coding page first: it stops a coding preview, whose reset would
    // put out the keys the backlight page lights.
    if (SettingsFile::open(*sg_keyboard, fileName, this)) {
        m_formCoding->reload();
        m_formBacklit->reload();
    }
}

void MainWindow::loadKeyboard()
{
    ui->actionBacklit->setEnabled(false);
    ui->actionCoding->setEnabled(false);

    const QVector<ViewRow> &rows = viewRows();
    const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                  [](const ViewRow &r) { return r.names.contains(g_mode, Qt::CaseSensitive); });
    if (row == rows.cend()) {
        // No view: the window opens without a picture and without a poll.
        qCDebug(lcMainWindow).noquote() << "no keyboard view for model" << g_mode;
        return;
    }

    switch (row->kind) {
    case ViewKind::Interactive:
    case ViewKind::InteractiveMenuOff:
        break;
    case ViewKind::Restricted:
        ui->tbDownload->hide();
        ui->tbMacro->hide();
        ui->tbOpen->hide();
        ui->tbSave->hide();
        for (QAction *action : {ui->actionOpen, ui->actionSave, ui->actionMacro, ui->actionDownload,
                                ui->actionLoad_Factory_Default, ui->actionRetrieve_Keyboard})
            action->setEnabled(false);
        Q_FALLTHROUGH();
    case ViewKind::Picture:
        ui->tbCoding->hide();
        ui->tbBacklit->hide();
        break;
    }

    QWidget *view = row->create(*this);
    m_keyboardView = view;
    m_macroSwitch = row->macroSwitch;
    ui->stwKeyboard->addWidget(view);
    if (row->kind == ViewKind::Restricted)
        view->show();
    else
        ui->stwKeyboard->setCurrentWidget(view);

    if (row->kind == ViewKind::Interactive || row->kind == ViewKind::InteractiveMenuOff) {
        // The interactive view classes are KeyboardViews, wired by checked
        // connections; any other view is wired by signature.
        if (auto *keyboardView = qobject_cast<KeyboardView *>(view)) {
            keyboardView->connectPages(m_formBacklit, m_formCoding);
        } else {
            connect(view, SIGNAL(sendSelectedKey(bool,SingleKey*)), m_formBacklit,
                    SLOT(receivedSingleKey(bool,SingleKey*)));
            connect(m_formBacklit, SIGNAL(sendEffect(bool,int,QString)), view,
                    SLOT(receivedEffectOfBacklit(bool,int,QString)));
            connect(m_formCoding, SIGNAL(playEffect(int)), view, SLOT(receivedEffectOfCoding(int)));
        }
    }
    if (row->kind == ViewKind::Interactive) {
        ui->actionBacklit->setEnabled(true);
        ui->actionCoding->setEnabled(true);
    }

    getVersion(false);
}

void MainWindow::isDisplayMacroFlag(bool flag)
{
    if (!sg_keyboard)
        return;
    for (SingleKey *key : qAsConst(sg_keyboard->keys)) {
        if (key->button)
            key->button->setAutoFillBackground(flag);
    }
}

void MainWindow::switchPage(QWidget *page, QWidget *button, int mode)
{
    ui->stwWindow->setCurrentWidget(page);
    for (QWidget *b : {ui->tbMacro, ui->tbBacklit, ui->tbCoding})
        b->setProperty("itemSelected", b == button ? QStringLiteral("true") : QStringLiteral("false"));
    for (QWidget *b : {ui->tbMacro, ui->tbCoding, ui->tbBacklit})
        b->setStyle(QApplication::style());
    sg_selectedMode = mode;

    if (mode == 1) {
        if (!m_macroSwitch.active)
            return;
        for (ViewStatic clear : qAsConst(m_macroSwitch.clears))
            clear();
        if (m_macroSwitch.fillOn)
            isDisplayMacroFlag(true);
    } else {
        for (ViewStatic clear : qAsConst(lightingSwitchClears()))
            clear();
        isDisplayMacroFlag(false);
    }
    // Stopping the backlight preview ends a running coding preview too (a
    // view's previews supersede one another), without the coding reset,
    // which would put out the LED frames the T views keep across switches.
    emit m_formBacklit->sendEffect(false, 0, QString());
    if (mode == 2)
        m_formBacklit->showPickedKeys();
}

void MainWindow::on_tbMacro_clicked()
{
    switchPage(m_formMacro, ui->tbMacro, 1);
}

void MainWindow::on_tbBacklit_clicked()
{
    switchPage(m_formBacklit, ui->tbBacklit, 2);
}

void MainWindow::on_tbCoding_clicked()
{
    switchPage(m_formCoding, ui->tbCoding, 3);
}

void MainWindow::on_tbDownload_clicked()
{
    // Input waits while a download runs; a second one never starts inside it.
    if (m_downloadRunning) {
        qCDebug(lcMainWindow) << "download refused: one is running";
        return;
    }
    if (UpdateGuard::refuse(this))
        return;
    if (!HelperUtils::isJoinKeyboard()) {
        Prompts::critical(this, QStringLiteral("Download All Error"), tr("No keyboard is plugged!"));
        return;
    }
    if (get_USB_PID() != g_pid) {
        Prompts::critical(this, QStringLiteral("Error"), tr("Keyboard model number does not match!"));
        return;
    }
    // The writers' exchanges let the window paint; meanwhile the window
    // takes no input and does not close.
    m_downloadRunning = true;
    const QPointer<MainWindow> self(this);
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_downloadRunning = false;
    });
    switch (sg_selectedMode) {
    case 1:
        updateMacro();
        break;
    case 2:
        updateLed();
        break;
    case 3:
        updateCoding();
        break;
    default:
        break;
    }
}

void MainWindow::getVersion(bool showError)
{
    m_firmwareLabel->setText(QString());
    m_pollShowError = showError;
    if (!m_pollTimer) {
        m_pollTimer = new QTimer(this);
        m_pollTimer->setObjectName(QStringLiteral("versionPoll"));
        m_pollTimer->setInterval(VersionPollInterval);
        connect(m_pollTimer, &QTimer::timeout, this, &MainWindow::onVersionPollTick);
    }
    m_pollTimer->start();
}

void MainWindow::setVersionPollPaused(bool paused)
{
    m_pollPaused = paused;
}

void MainWindow::onVersionPollTick()
{
    if (!m_firmwareLabel->text().isEmpty() || m_pollPaused)
        return;
    // An exchange is under way (a flashing worker's, or the window's own
    // device work): try again on the next tick rather than wait for it here.
    if (isDeviceLinkBusy())
        return;
    // A keyboard whose read timed out or failed is not polled again until it
    // answers something else or is attached anew: a silent keyboard costs one
    // reply wait, not one a second.
    if (m_silentKeyboard && m_silentKeyboard->attaches == attachCount(HANDLE_KEYBOARD)
        && m_silentKeyboard->replies == replyCount(HANDLE_KEYBOARD))
        return;
    m_silentKeyboard.reset();
    char buffer[FirmwareVersionCapacity] = {};
    const int attaches = attachCount(HANDLE_KEYBOARD);
    const bool keyboardAttached = get_USB_PID() != NO_DEVICE_PID;
    const HidDeviceRef keyboard = myIOHIDDeviceRef;
    const int result = getFirmwareVersion(buffer, FirmwareVersionCapacity);
    // A transport failure of an attached keyboard (no reply, a failed read);
    // with no keyboard at all the read costs nothing and goes on each second.
    if (result < 0 && keyboardAttached && attaches == attachCount(HANDLE_KEYBOARD))
        m_silentKeyboard = SilentKeyboard{attaches, replyCount(HANDLE_KEYBOARD)};

    const QString text = decodeVersionText(buffer, FirmwareVersionCapacity);
    m_firmwareVersion = text;
    // The read went to the keyboard that held the role as it began (no
    // role changes hands during device work).
    m_versionSource = result == 0 ? VersionSource{keyboard, attaches} : VersionSource{};
    qCDebug(lcMainWindow) << "version:" << result;
    m_firmwareLabel->setText(text);
    if (!m_firmwareLabelPlaced) {
        // Right after " FirmwareVer:", the only other normal widget.
        statusBar()->addWidget(m_firmwareLabel, 0);
        m_firmwareLabel->show();
        m_firmwareLabelPlaced = true;
    }

    // One box at a time: ticks go on inside the open box, and a keyboard
    // that is still away would otherwise stack a box a second.
    if (m_pollShowError && result != 0 && !m_pollBoxOpen) {
        m_pollBoxOpen = true;
        const QPointer<MainWindow> self(this);
        Prompts::critical(this, QStringLiteral("Error"), tr("No keyboard is plugged!"));
        if (self)
            m_pollBoxOpen = false;
    }
}

// ---- Firmware actions ----
//
// One firmware update at a time, and nothing else on the devices meanwhile:
// from its start until its thread, worker, dialog and downloaded files are
// gone, the window stays open, the version poll reads nothing and every
// other path to a device is refused (UpdateGuard). One window-modal dialog
// covers the whole update.

void MainWindow::setRfIdGenerator(RfIdGenerator generator)
{
    rfIdGenerator() = std::move(generator);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_firmwareBusy) {
        qCDebug(lcMainWindow) << "close refused: a firmware update is running";
        event->ignore();
        return;
    }
    if (m_downloadRunning) {
        qCDebug(lcMainWindow) << "close refused: a download is running";
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool MainWindow::refuseWhileBusy()
{
    return UpdateGuard::refuse(this);
}

void MainWindow::beginFirmwareWork()
{
    m_firmwareBusy = true;
    UpdateGuard::setRunning(true);
    setVersionPollPaused(true);
}

void MainWindow::endFirmwareWork()
{
    m_firmwareBusy = false;
    UpdateGuard::setRunning(false);
    setVersionPollPaused(false);
}

QString MainWindow::updateModeText(int deviceType) const
{
    return deviceType == 1 ? tr("The receiver is in update mode now. Updating it again with the right firmware file "
                                "recovers it (Keyboard → Update Firmware → Dongle).")
                           : tr("The keyboard is in update mode now. Updating it again with the right firmware file "
                                "recovers it (Keyboard → Update Firmware → Keyboard).");
}

QString MainWindow::unknownLoaderRecoveryText()
{
    // Recovering it means updating it as the device it belongs to, which
    // is refused while that kind of device is connected normally: the
    // advice names the unplugging its update needs.
    const bool keyboard = attachedAsItself(HANDLE_KEYBOARD);
    const bool receiver = attachedAsItself(HANDLE_DONGLE);
    if (keyboard && receiver)
        return tr("To recover the device in update mode instead: if it is a receiver, unplug the receiver connected "
                  "normally and choose Keyboard → Update Firmware → Dongle; if it is a keyboard, unplug the keyboard "
                  "connected normally and choose Keyboard → Update Firmware → Keyboard.");
    if (keyboard)
        return tr("To recover the device in update mode instead: if it is a receiver, choose Keyboard → Update "
                  "Firmware → Dongle; if it is a keyboard, unplug the keyboard connected normally and choose "
                  "Keyboard → Update Firmware → Keyboard.");
    return tr("To recover the device in update mode instead: if it is a keyboard, choose Keyboard → Update Firmware "
              "→ Keyboard; if it is a receiver, unplug the receiver connected normally and choose Keyboard → Update "
              "Firmware → Dongle.");
}

QString MainWindow::otherInUpdateModeText(int deviceType, UpdateMode::Blocker blocker) const
{
    if (blocker == UpdateMode::Blocker::Unknown) {
        // A loader this run knows nothing of, while the device chosen is
        // connected normally: it is another device's.
        return (deviceType == 1
                    ? tr("The receiver cannot be updated while a device in update mode is attached: the receiver is "
                         "connected normally (not in update mode), so the device in update mode is another one, and "
                         "it would take the receiver's firmware. To update the receiver, unplug the device in "
                         "update mode first.")
                    : tr("The keyboard cannot be updated while a device in update mode is attached: the keyboard is "
                         "connected normally (not in update mode), so the device in update mode is another one, and "
                         "it would take the keyboard's firmware. To update the keyboard, unplug the device in "
                         "update mode first."))
               + QStringLiteral("\n\n") + unknownLoaderRecoveryText();
    }
    const QString refusal = deviceType == 1
                                ? tr("The receiver cannot be updated while the keyboard is in update mode.")
                                : tr("The keyboard cannot be updated while the receiver is in update mode.");
    return refusal + QStringLiteral("\n\n") + updateModeText(deviceType == 1 ? 0 : 1);
}

bool MainWindow::refuseWhileOtherInUpdateMode(int deviceType)
{
    const UpdateMode::Blocker blocker = UpdateMode::blockedBy(deviceType);
    if (blocker == UpdateMode::Blocker::None)
        return false;
    Prompts::critical(this, UpdateFirmwareTitle, otherInUpdateModeText(deviceType, blocker));
    return true;
}

QString MainWindow::deviceChangedText(const RoleChange &change) const
{
    const bool left = change.kind == RoleChangeKind::Left;
    if (change.kind == RoleChangeKind::CameAndWent && change.role != HANDLE_ISP) {
        // The device chosen never left, but the link let go of it when the
        // newcomer took its role.
        return change.role == HANDLE_DONGLE
                   ? tr("Another receiver was plugged in and unplugged again after the update was chosen: nothing "
                        "was sent. Unplug the receiver and plug it in again to use it.")
                   : tr("Another keyboard was plugged in and unplugged again after the update was chosen: nothing "
                        "was sent. Unplug the keyboard and plug it in again to use it.");
    }
    switch (change.role) {
    case HANDLE_ISP:
        return change.kind == RoleChangeKind::Came
                   ? tr("A device in update mode was plugged in after the update was chosen: nothing was sent.")
                   : tr("The device in update mode was unplugged or replaced after the update was chosen: nothing "
                        "was sent.");
    case HANDLE_DONGLE:
        return left ? tr("The receiver was unplugged after the update was chosen: nothing was sent.")
                    : tr("A receiver was plugged in after the update was chosen: nothing was sent. Choose the "
                         "update again to update the receiver attached now.");
    case HANDLE_KEYBOARD:
    default:
        return left ? tr("The keyboard was unplugged after the update was chosen: nothing was sent.")
                    : tr("A keyboard was plugged in after the update was chosen: nothing was sent. Choose the "
                         "update again to update the keyboard attached now.");
    }
}

bool MainWindow::pollReadThisKeyboard() const
{
    return m_versionSource.device && m_versionSource.device == myIOHIDDeviceRef
           && m_versionSource.attaches == attachCount(HANDLE_KEYBOARD);
}

bool MainWindow::readKeyboardVersionBefore(QString &version)
{
    if (pollReadThisKeyboard()) {
        version = m_firmwareVersion;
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

bool MainWindow::readDongleVersionBefore(QString &version)
{
    char buffer[FirmwareVersionCapacity] = {};
    const bool read = getFirmwareVersion4Dongle(buffer, FirmwareVersionCapacity) == 0;
    version = decodeVersionText(buffer, FirmwareVersionCapacity);
    if (read)
        UpdateMode::noteVersion(1, version);
    return read;
}

void MainWindow::noteVersionBefore(int deviceType)
{
    if (deviceType == 1) {
        QString version;
        readDongleVersionBefore(version);
    } else if (get_ISP_PID() == NO_DEVICE_PID && pollReadThisKeyboard()) {
        // Only what the keyboard itself reported: with a loader attached, or
        // after devices changed, the poll's text may be another device's.
        UpdateMode::noteVersion(0, m_firmwareVersion);
    }
}

QString MainWindow::flashFailureText(int deviceType, const QString &what, const FlashResult &result, int applied,
                                     int total)
{
    if (result.step == FlashStep::OtherInUpdateMode)
        return otherInUpdateModeText(deviceType, result.blocker);
    if (result.step == FlashStep::DeviceChanged)
        return deviceChangedText(result.change);
    if (result.step == FlashStep::LostTrack)
        return lostTrackText(deviceType, result.trail, applied, total);
    QString aftermath;
    if (applied > 0)
        aftermath = tr("%1 of %2 files were applied before the failure.").arg(applied).arg(total) + QLatin1Char(' ');
    if (result.updateMode)
        aftermath += updateModeText(deviceType);
    else if (applied > 0)
        aftermath += deviceType == 1 ? tr("The receiver runs the firmware they brought.")
                                     : tr("The keyboard runs the firmware they brought.");
    else
        aftermath = deviceType == 1 ? tr("The update was not applied: the receiver keeps its firmware.")
                                    : tr("The update was not applied: the keyboard keeps its firmware.");
    return what + QStringLiteral("\n\n") + aftermath;
}

QString MainWindow::lostTrackText(int deviceType, TrailVerdict trail, int applied, int total) const
{
    const bool receiver = deviceType == 1;
    QString why;
    switch (trail) {
    case TrailVerdict::Gone:
        why = receiver ? tr("The receiver was not back from its restart when file %1 of the update was due (it was "
                            "unplugged, or is still restarting): the update stopped, and nothing more was sent.")
                       : tr("The keyboard was not back from its restart when file %1 of the update was due (it was "
                            "unplugged, or is still restarting): the update stopped, and nothing more was sent.");
        break;
    case TrailVerdict::Untold:
        why = receiver ? tr("After its restart the receiver could not be told apart from other devices (the system "
                            "does not say where it is plugged in): the update stopped before file %1, and nothing "
                            "more was sent.")
                       : tr("After its restart the keyboard could not be told apart from other devices (the system "
                            "does not say where it is plugged in): the update stopped before file %1, and nothing "
                            "more was sent.");
        break;
    case TrailVerdict::Other:
    case TrailVerdict::Followed:
        why = receiver ? tr("Another device was plugged in while the receiver restarted between the files of the "
                            "update: the update stopped before file %1, and nothing more was sent.")
                       : tr("Another device was plugged in while the keyboard restarted between the files of the "
                            "update: the update stopped before file %1, and nothing more was sent.");
        break;
    }
    const QString done = receiver ? tr("%1 of %2 files went into the receiver.").arg(applied).arg(total)
                                  : tr("%1 of %2 files went into the keyboard.").arg(applied).arg(total);
    const QString next = receiver ? tr("Plug in only the receiver to update, then choose the update again.")
                                  : tr("Plug in only the keyboard to update, then choose the update again.");
    return why.arg(applied + 1) + QLatin1Char(' ') + done + QStringLiteral("\n\n") + next;
}

QProgressDialog *MainWindow::openFlashDialog(const QString &label, bool withCancelButton)
{
    auto *dialog = new FlashProgressDialog(label, tr("Cancel"), 0, 100, this);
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

void MainWindow::closeFlashDialog()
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

// ---- Manual update and factory reset ----

// An update goes to the device attached when its menu entry was chosen: the
// roles are noted before the file dialog (in which devices may come and go),
// and the update is refused before its first command when they changed
// hands meanwhile.

void MainWindow::onUpdateFirmware()
{
    if (refuseWhileBusy() || refuseWhileOtherInUpdateMode(0))
        return;
    // A loader counts: the keyboard that displaced it from the keyboard role
    // may have left since, and the update goes through the loader's handle.
    if (!HelperUtils::isJoinKeyboard() && get_ISP_PID() == NO_DEVICE_PID) {
        Prompts::critical(this, UpdateFirmwareTitle, tr("No keyboard is plugged!"));
        return;
    }
    const RoleSnapshot chosen = takeRoleSnapshot();
    const QString path = Prompts::getOpenFileName(this, QStringLiteral("update fireware"), QDir::homePath(),
                                                  QStringLiteral("Fireware File(*.bin)"));
    qCDebug(lcMainWindow) << "fileName:" << path;
    if (path.isEmpty())
        return;
    startManualUpdate(0, path, chosen);
}

void MainWindow::onUpdateDongle()
{
    // No receiver check: a receiver stuck in its loader is flashed through
    // the loader's handle.
    if (refuseWhileBusy() || refuseWhileOtherInUpdateMode(1))
        return;
    const RoleSnapshot chosen = takeRoleSnapshot();
    const QString path = Prompts::getOpenFileName(this, QStringLiteral("update fireware"), QDir::homePath(),
                                                  QStringLiteral("Fireware File(*.bin)"));
    qCDebug(lcMainWindow) << "fileName:" << path;
    if (path.isEmpty())
        return;
    startManualUpdate(1, path, chosen);
}

void MainWindow::startManualUpdate(int deviceType, const QString &path, const RoleSnapshot &chosen)
{
    if (const RoleChange change = roleChangeSince(chosen, FlashProcedure::targetRoles(deviceType))) {
        Prompts::critical(this, UpdateFirmwareTitle, deviceChangedText(change));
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
        Prompts::critical(this, UpdateFirmwareTitle,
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
    connect(dialog, &QDialog::finished, this, &MainWindow::onUpdateDialogFinished);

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

void MainWindow::onKeyboardUpdateFinished(int p, int size)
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

void MainWindow::onDongleUpdateFinished(int p, int size)
{
    qCDebug(lcMainWindow).nospace() << "p:" << p << ",size=" << size << ",value=" << p * FirmwareImage::BlockSize;
    onKeyboardUpdateFinished(p, size);
}

void MainWindow::onUpdateDialogFinished(int result)
{
    Q_UNUSED(result)
    qCDebug(lcMainWindow) << "success";
}

void MainWindow::finishManualUpdate(int deviceType, const FlashResult &result)
{
    m_flashThread = nullptr;
    closeFlashDialog();
    endFirmwareWork();
    if (!result.ok()) {
        // Read again once the device is back (it may have been restarted).
        getVersion(false);
        Prompts::critical(this, UpdateFirmwareTitle,
                          flashFailureText(deviceType, tr("The firmware update failed: %1").arg(result.describe()),
                                           result));
        return;
    }
    qCDebug(lcMainWindow) << "hhhiioo";
    Prompts::information(this, QString(), tr("The firmware update was successful."));
    // A receiver's loader takes the keyboard's place meanwhile: read again
    // either way.
    getVersion(deviceType == 0);
}

void MainWindow::onResetFirmware()
{
    if (refuseWhileBusy())
        return;
    if (!HelperUtils::isJoinKeyboard()) {
        Prompts::critical(this, QStringLiteral("Error"), tr("No keyboard is plugged!"));
        return;
    }
    if (get_USB_PID() != g_pid) {
        Prompts::critical(this, QStringLiteral("Error"), tr("Keyboard model number does not match!"));
        return;
    }
    // The reset goes to the keyboard asked about, or to none: devices may
    // come and go while the question is open.
    const RoleSnapshot asked = takeRoleSnapshot();
    if (Prompts::question(this, QStringLiteral("reset"), tr("Load factory default?"),
                          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QString refusal;
    int result = 0;
    {
        // From the look to the last command, no role changes hands: the
        // keyboard that passed the checks above gets the reset, or none does.
        const DeviceOperation operation;
        if (const RoleChange change = roleChangeSince(asked, {HANDLE_KEYBOARD})) {
            switch (change.kind) {
            case RoleChangeKind::Left:
                refusal = tr("The keyboard was unplugged while the question was open: nothing was sent.");
                break;
            case RoleChangeKind::CameAndWent:
                refusal = tr("Another keyboard was plugged in and unplugged again while the question was open: "
                             "nothing was sent. Unplug the keyboard and plug it in again to use it.");
                break;
            default:
                refusal = get_USB_PID() == g_pid
                              ? tr("Another keyboard was plugged in while the question was open: nothing was sent. "
                                   "Choose Load Factory Default again to reset the keyboard attached now.")
                              : tr("Another keyboard was plugged in while the question was open: nothing was sent. "
                                   "The keyboard attached now is another model, which this window cannot reset.");
                break;
            }
        } else {
            result = Vell_LoadFactoryDefault();
            qCDebug(lcMainWindow) << "result:" << result;
        }
    }
    if (!refusal.isEmpty()) {
        Prompts::critical(this, QStringLiteral("Error"), refusal);
        return;
    }
    // Success stays silent; a refusal or a lost exchange is told.
    if (result != 0)
        Prompts::critical(this, QStringLiteral("Error"), tr("Loading the factory default failed (%1).").arg(result));
}

// ---- Online update ----

void MainWindow::on_update()
{
    const QString action = sender() ? sender()->objectName() : QString();
    if (action != QLatin1String("actionDongleAuto") && action != QLatin1String("actionKeyboardAuto"))
        return;
    const int deviceType = action == QLatin1String("actionDongleAuto") ? 1 : 0;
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
        Prompts::critical(this, UpdateFirmwareTitle, refusal);
        return;
    }

    beginFirmwareWork();
    // One dialog from here to the end: downloads, every file, the last steps.
    openFlashDialog(tr("Firmware updating"), false);
    m_flashDialog->setRange(0, 0);
    if (m_transport)
        m_transport->deleteLater();
    m_transport = new UpdateServiceClient(UpdateServiceSettings::load(), this);
    connect(m_transport, &UpdateServiceClient::versionCountReady, this, &MainWindow::onVersionNumResponse);
    connect(m_transport, &UpdateServiceClient::versionCountFailed, this,
            [this](const QString &why) { abortOnlineUpdate(why); });
    connect(m_transport, &UpdateServiceClient::fileReady, this, &MainWindow::on_response);
    connect(m_transport, &UpdateServiceClient::fileFailed, this,
            [this](const QString &fileName, const QString &why) { abortOnlineUpdate(QStringLiteral("%1: %2").arg(fileName, why)); });
    m_transport->requestVersionCount(m_versionName);
}

QString MainWindow::unknownVersionText(int deviceType) const
{
    return deviceType == 1
               ? tr("A device in update mode is attached whose firmware version this application does not know, so "
                    "the update service cannot be asked. Updating it with its firmware file recovers it (Keyboard → "
                    "Update Firmware → Dongle).")
               : tr("A device in update mode is attached whose firmware version this application does not know, so "
                    "the update service cannot be asked. Updating it with its firmware file recovers it (Keyboard → "
                    "Update Firmware → Keyboard).");
}

QString MainWindow::prepareOnlineUpdate(int deviceType)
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
            return UpdateMode::device() == deviceType ? updateModeText(deviceType) : unknownVersionText(deviceType);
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
    qCDebug(lcMainWindow).noquote() << "online update of" << Qt::hex << m_updatePid << "from" << m_versionName;
    if (!versionRead || UpdateServiceClient::downloadParts(m_versionName).isEmpty())
        return tr("The firmware version could not be read. Please try again in a moment.");
    return {};
}

void MainWindow::abortOnlineUpdate(const QString &why)
{
    qCDebug(lcMainWindow).noquote() << "online update stopped:" << why;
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
    Prompts::critical(this, tr("Firmware Update"),
                      recovery ? why + QStringLiteral("\n\n") + updateModeText(deviceType) : why);
}

void MainWindow::onVersionNumResponse(int count)
{
    m_fileCount = count;
    qCDebug(lcMainWindow) << "m_fileCount:" << m_fileCount;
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
            text += QStringLiteral("\n\n") + updateModeText(deviceType);
        Prompts::information(this, tr("Firmware Update"), text);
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

void MainWindow::requestNextDownload()
{
    // One download after another: the next is asked for once the last one
    // is on the disk.
    if (m_pendingParts.isEmpty() || !m_transport)
        return;
    const QString part = m_pendingParts.takeFirst();
    qCDebug(lcMainWindow).noquote() << "on_update:inner" << part;
    m_transport->requestFile(part);
}

void MainWindow::on_response(const QString &fileName, const QByteArray &content)
{
    qCDebug(lcMainWindow) << "_pid:" << get_USB_PID();
    if (!m_downloadDir)
        return;
    const FirmwareImage image(content);
    if (!image.isAccepted()) {
        abortOnlineUpdate(tr("The downloaded file %1 is not a firmware image: %2").arg(fileName, image.verdictText()));
        return;
    }
    const QString path = m_downloadDir->filePath(QStringLiteral("~temp%1.bin").arg(m_downloadCount + 1));
    qCDebug(lcMainWindow) << "generate file:" << path;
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

void MainWindow::onFileDownload()
{
    if (m_downloadCount != m_fileCount) {
        requestNextDownload();
        return;
    }
    startOnlineFlash();
}

void MainWindow::startOnlineFlash()
{
    for (int j = 1; j <= m_fileCount; ++j)
        qCDebug(lcMainWindow).nospace() << "current_time:" << QDateTime::currentDateTime() << ",index:" << j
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
    connect(thread, &UpdateFirmwareThread::finished, this, &MainWindow::onUpdateThreadProgress);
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

void MainWindow::onUpdateThreadProgress(int p, int size)
{
    if (!m_flashDialog)
        return;
    m_flashDialog->setMaximum(size / FirmwareImage::BlockSize);
    if (m_flashDialog)
        m_flashDialog->setValue(p);
}

void MainWindow::onUpdateTaskOver(bool ok)
{
    // The RF id step and the read-back still belong to the update: the
    // dialog stays and everything else is refused until they are over.
    std::function<void()> tell;
    getVersion(false);
    if (!ok) {
        // The device may still be in its loader: no RF id step, no read-back.
        const QString why = m_onlineFailure.isEmpty() ? tr("The firmware update failed.") : m_onlineFailure;
        tell = [this, why] { Prompts::critical(this, tr("Firmware Update"), why); };
    } else if (m_updatePid == DONGLE_PID) {
        // On the receiver that was updated, or on none: no role changes
        // hands from the look to the last exchange.
        const DeviceOperation operation;
        const TrailVerdict trail = followSince(m_updateRoles, HANDLE_DONGLE);
        if (trail == TrailVerdict::Followed) {
            tell = checkReceiverRfId();
        } else {
            const QString why = trail == TrailVerdict::Gone
                                    ? tr("The firmware update was applied, but the receiver's RF id was not "
                                         "checked: the receiver was not back from its restart.")
                                    : tr("The firmware update was applied, but the receiver's RF id was not "
                                         "checked: another device was plugged in during the update, and the "
                                         "receiver could not be told apart from it.");
            tell = [this, why] { Prompts::critical(this, tr("Firmware Update"), why); };
        }
    } else if (HelperUtils::isJoinKeyboard()) {
        MacroTransfer(*sg_keyboard, this).retrieve(false);
        on_tbMacro_clicked();
    }
    closeFlashDialog();
    endFirmwareWork();
    if (tell)
        tell();
}

std::function<void()> MainWindow::checkReceiverRfId()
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
        return [this] { Prompts::critical(this, FirmwareUpdateTitleCn, QStringLiteral("无线接收器固件验证失败")); };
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
            Prompts::information(this, FirmwareUpdateTitleCn, QStringLiteral("固件更新成功，键盘与无线接收器需要重新配对"));
        };
    return [this] { Prompts::critical(this, FirmwareUpdateTitleCn, QStringLiteral("无线接收器固件ID写入失败")); };
}

bool MainWindow::writeRfID(char *id, int length)
{
    uint8_t payload[5] = {};
    const int n = std::clamp(length, 0, 4);
    if (n > 0)
        memcpy(payload, id, size_t(n));
    payload[n] = 0xFF;
    const int result = sendCommand_Dongle(0xF5, payload, sizeof payload);
    qCDebug(lcMainWindow).nospace() << "writeRfID:" << result << ",len:" << int(sizeof payload);
    return result == 0;
}
