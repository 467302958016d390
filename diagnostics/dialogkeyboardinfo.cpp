#include "dialogkeyboardinfo.h"

DialogKeyboardInfo::DialogKeyboardInfo(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(tr("Keyboard Information"));
    setModal(true);
}

DialogKeyboardInfo::~DialogKeyboardInfo() = default;
