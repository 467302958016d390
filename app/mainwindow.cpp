#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/settingsfile.h"
#include "device/qzusb.h"
#include "diagnostics/dialogbluetoothtest.h"
#include "diagnostics/dialogkeyboardinfo.h"
#include "diagnostics/dialogreceiverinfo.h"
#include "diagnostics/dialogrftest.h"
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
#include <QScopeGuard>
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
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), m_charKeyMap(MacroRecords::charToKeypadUsage())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Orvane"));

    sg_keyboard = new Keyboard;
    sg_selectedMode = 0;
    m_firmwareFlow = new FirmwareUpdateFlow(this, *this);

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
            Prompts::critical(this, QStringLiteral("Error"), tr("No keyboard is plugged!"));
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

bool MainWindow::pollReadThisKeyboard() const
{
    return m_versionSource.device && m_versionSource.device == myIOHIDDeviceRef
           && m_versionSource.attaches == attachCount(HANDLE_KEYBOARD);
}

void MainWindow::readBackKeyboard()
{
    MacroTransfer(*sg_keyboard, this).retrieve(false);
    on_tbMacro_clicked();
}

// ---- Firmware actions ----
//
// The firmware flow runs them; the window keeps its menus' slots and stays
// open while an update runs.

bool MainWindow::isFirmwareBusy() const
{
    return m_firmwareFlow->isBusy();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (isFirmwareBusy()) {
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

void MainWindow::onUpdateFirmware()
{
    m_firmwareFlow->updateKeyboard();
}

void MainWindow::onUpdateDongle()
{
    m_firmwareFlow->updateDongle();
}

void MainWindow::on_update()
{
    const QString action = sender() ? sender()->objectName() : QString();
    if (action != QLatin1String("actionDongleAuto") && action != QLatin1String("actionKeyboardAuto"))
        return;
    m_firmwareFlow->updateOnline(action == QLatin1String("actionDongleAuto") ? UpdateDevice::Receiver
                                                                           : UpdateDevice::Keyboard);
}

void MainWindow::onResetFirmware()
{
    m_firmwareFlow->loadFactoryDefault();
}
