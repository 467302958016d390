// The modal "Keyboard Information" dialog of the attached keyboard: one fixed
// table of what the keyboard reports about itself, read once while the
// dialog is built. Callers check that a keyboard is attached, run it with
// exec() and delete it.
#pragma once

#include <QDialog>

namespace Ui {
class DialogKeyboardInfo;
}

class DialogKeyboardInfo : public QDialog
{
    Q_OBJECT

public:
    explicit DialogKeyboardInfo(QWidget *parent = nullptr);
    ~DialogKeyboardInfo() override;

private:
    // The fixed look of the table: headers, sizes, spans, fonts, label cells.
    void setTableFormat();
    // Reads the information block and the firmware version and fills the
    // value cells; with a failed information read only the labels remain.
    void loadKeyboardInfo();

    Ui::DialogKeyboardInfo *ui;
};
