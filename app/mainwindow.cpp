#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/globals.h"
#include "app/language.h"
#include "app/prompts.h"
#include "app/settingsfile.h"
#include "device/qzusb.h"
#include "diagnostics/dialogbluetoothtest.h"
#include "diagnostics/dialogkeyboardinfo.h"
#include "diagnostics/dialogreceiverinfo.h"
#include "diagnostics/dialogrftest.h"
#include "model/helperutils.h"
#include "lighting/leddownload.h"
#include "macro/macrotransfer.h"
#include "model/keyboard.h"
#include "model/vidpid.h"
#include "views/formkeyboard96.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QTranslator>

#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcMainWindow, "orvane.mainwindow")

const QString EnglishItem = QStringLiteral("English");
const QString ChineseItem = QStringLiteral("中文");
} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Orvane"));
    ui->cmbLang->hide();

    sg_keyboard = new Keyboard;
    sg_selectedMode = 0;

    setQss();
    loadKeyboard();
    connectDiagnostics();

    // In Chinese this runs the language switch once; item 0 ("English") is
    // current after setupUi, so in English nothing changes.
    ui->cmbLang->setCurrentText(curLang == Language::Chinese ? ChineseItem : EnglishItem);
}

MainWindow::~MainWindow()
{
    // The run ends: the view goes first, with the key buttons, then the
    // keys that its constructor put into the registry.
    delete m_keyboardView;
    m_keyboardView = nullptr;
    if (sg_keyboard)
        qDeleteAll(sg_keyboard->keys);
    delete sg_keyboard;
    sg_keyboard = nullptr;
    delete ui;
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

void MainWindow::loadKeyboard()
{
    if (g_mode == VidPid::W71 || g_mode == VidPid::W71A)
        m_keyboardView = new FormKeyboard96(this);
    if (!m_keyboardView)
        return;
    ui->stwKeyboard->addWidget(m_keyboardView);
    ui->stwKeyboard->setCurrentWidget(m_keyboardView);
}

template<class Dialog>
void MainWindow::runDialog()
{
    const auto dialog = std::make_unique<Dialog>(this);
    dialog->exec();
}

void MainWindow::connectDiagnostics()
{
    connect(ui->actionKeyboard_Information, &QAction::triggered, this, [this] {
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

void MainWindow::updateMacro()
{
    MacroTransfer(*sg_keyboard, this).download();
}

void MainWindow::onRetrieveKeyboard(bool showSuccess)
{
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
    SettingsFile::open(*sg_keyboard, fileName, this);
}
