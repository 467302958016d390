// The modal "Dongle Information" dialog: the RF receiver's RF address and
// firmware version, read once while the dialog is built. Needs no check by
// the caller: a query that fails shows "NA".
#pragma once

#include <QDialog>

namespace Ui {
class DialogReceiverInfo;
}

class DialogReceiverInfo : public QDialog
{
    Q_OBJECT

public:
    explicit DialogReceiverInfo(QWidget *parent = nullptr);
    ~DialogReceiverInfo() override;

private:
    // The RF id as upper-case hexadecimal bytes without leading zeros,
    // joined by "-" (0A 1B 03 C4: "A-1B-3-C4").
    void getRfInfo();
    // The receiver's firmware version text.
    void getRfVer();

    Ui::DialogReceiverInfo *ui;
};
