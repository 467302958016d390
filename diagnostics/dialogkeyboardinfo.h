// The modal "Keyboard Information" dialog of the attached keyboard. Callers
// check that a keyboard is attached, run it with exec() and delete it.
#pragma once

#include <QDialog>

class DialogKeyboardInfo : public QDialog
{
    Q_OBJECT

public:
    explicit DialogKeyboardInfo(QWidget *parent = nullptr);
    ~DialogKeyboardInfo() override;
};
