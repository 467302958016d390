/*
 * Shows the RF receiver's address and firmware version in two labels. Both are read in the
 * constructor while one DeviceOperation is held, and a failed read shows NA in its label.
 */
#include "dialogreceiverinfo.h"
#include "ui_dialogreceiverinfo.h"

#include "device/qzusb.h"

#include <QStringList>

DialogReceiverInfo::DialogReceiverInfo(QWidget *parent) : QDialog(parent), ui(new Ui::DialogReceiverInfo)
{
    ui->setupUi(this);
    // Both readings come from one receiver.
    DeviceOperation operation;
    getRfInfo();
    getRfVer();
}

DialogReceiverInfo::~DialogReceiverInfo()
{
    delete ui;
}

void DialogReceiverInfo::getRfInfo()
{
    char id[DongleIdCapacity] = {};
    if (Vell_GetDongleID(id, sizeof id) != 0) {
        ui->lbRfAddress->setText(tr("NA"));
        return;
    }
    QStringList bytes;
    // The loop covers all DongleIdCapacity bytes of the buffer.
    for (char byte : id)
        bytes << QString::number(uint8_t(byte), 16).toUpper();
    ui->lbRfAddress->setText(bytes.join(QLatin1Char('-')));
}

void DialogReceiverInfo::getRfVer()
{
    char version[DongleVersionCapacity] = {};
    if (getFirmwareVersion4Dongle(version, sizeof version) != 0) {
        ui->lbDongleVer->setText(tr("NA"));
        return;
    }
    ui->lbDongleVer->setText(decodeVersionText(version, sizeof version));
}
