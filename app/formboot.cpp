#include "formboot.h"
#include "ui_formboot.h"

#include "app/devicesetup.h"
#include "app/mainwindow.h"
#include "device/qzusb.h"
#include "diagnostics/dialogkeyboardinfo.h"
#include "model/helperutils.h"
#include "model/vidpid.h"
#include "support/globals.h"
#include "support/prompts.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcBoot, "orvane.boot")

// Several models may share one item of the list, as "Q325/Q325A" does.
const QChar ItemNameSeparator = QLatin1Char('/');

// `name` is a model of the model table, alone or within a combined entry.
bool isTableModel(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (auto it = VidPid::KeyboardMode.cbegin(); it != VidPid::KeyboardMode.cend(); ++it) {
        if (it.key() == name || it.key().split(ItemNameSeparator).contains(name))
            return true;
    }
    return false;
}
// `name` selects a keyboard view of the main window's dispatch, as models
// without an item of their own ("Q53J", "W71A") do.
bool hasView(const QString &name)
{
    const QVector<MainWindow::ViewRow> &rows = MainWindow::viewRows();
    return !name.isEmpty() && std::any_of(rows.cbegin(), rows.cend(), [&name](const MainWindow::ViewRow &row) {
        return row.names.contains(name, Qt::CaseSensitive);
    });
}
} // namespace

FormBoot::FormBoot(QWidget *parent) : QWidget(parent), ui(new Ui::FormBoot)
{
    ui->setupUi(this);
    iniData();

    qCDebug(lcBoot).noquote().nospace() << "pid" << g_pid << ",mode:" << g_mode;
    preselectAttachedModel();

    connect(ui->btnOk, &QPushButton::clicked, this, &FormBoot::onOpenClicked);
    connect(ui->btnKeyboardInfo, &QPushButton::clicked, this, &FormBoot::onKeyboardInfoClicked);
}

FormBoot::~FormBoot()
{
    delete ui;
}

bool FormBoot::isModelChosen() const
{
    return ui->cmbModel->currentIndex() > 0;
}

void FormBoot::preselectAttachedModel()
{
    // Only an item whose text is exactly the attached model's name is
    // preselected; otherwise the current item stays.
    ui->cmbModel->setCurrentText(g_mode);
}

void FormBoot::iniData()
{
    setStyleSheet(QStringLiteral(
        "*{}QFrame{border:sold 10px rgba(0,0,0);background-image:url(:/images/welcome_zh.png);}"));

    ui->cmbModel->addItem(tr("Select a keyboard"), NoModel);
    for (auto it = VidPid::KeyboardMode.cbegin(); it != VidPid::KeyboardMode.cend(); ++it)
        ui->cmbModel->addItem(it.key(), it.value());
}

void FormBoot::onOpenClicked()
{
    // A keyboard counts as present when it answers a command.
    char version[30] = {};
    if (getFirmwareVersion(version, int(sizeof version)) != 0) {
        Prompts::MessageRequest request;
        request.icon = QMessageBox::Question;
        request.text = DeviceSetup::noKeyboardText(tr("No keyboard is plugged!"));
        request.buttons = QMessageBox::NoButton;
        request.customButtons = QStringList{tr("Proceed"), tr("Quit")};
        request.customRoles = {QMessageBox::YesRole, QMessageBox::NoRole};
        if (Prompts::message(this, request).customIndex != 0) {
            QCoreApplication::quit();
            return;
        }
    }

    qCDebug(lcBoot) << "currentData:" << ui->cmbModel->currentData();
    const int chosenPid = ui->cmbModel->currentData().toInt();
    if (chosenPid == NoModel) {
        Prompts::critical(this, tr("Error"), tr("Select a keyboard model!"));
        return;
    }

    const QString chosenName = ui->cmbModel->currentText();
    if (chosenPid != g_pid) {
        g_pid = chosenPid;
        g_mode = chosenName;
    } else if (!isTableModel(g_mode) && !hasView(g_mode)) {
        // Same product ID: the attached keyboard's own name tells the models
        // of that ID apart, but only when it is a model name at all: one of
        // the model table or one the model dispatch has a view for.
        g_mode = chosenName;
    }

    // The main window lives until the program ends.
    auto *mainWindow = new MainWindow(nullptr);
    close();
    mainWindow->show();
}

void FormBoot::onKeyboardInfoClicked()
{
    if (HelperUtils::isJoinKeyboard()) {
        const auto dialog = std::make_unique<DialogKeyboardInfo>(nullptr);
        dialog->exec();
    } else {
        Prompts::critical(this, QStringLiteral("Error"), DeviceSetup::noKeyboardText(tr("No keyboard is plugged!")));
    }
}
