// The interactive keyboard view of the W71 and W71A: the keyboard picture
// with an invisible button over each of its 99 keys and an LED frame under
// each. Building it fills the key registry (MainWindow::sg_keyboard), which
// must exist and be empty.
#pragma once

#include "views/keyboardview.h"

namespace Ui {
class FormKeyboard96;
}

class FormKeyboard96 : public MacroKeyboardView, public KeyboardViewStatics<FormKeyboard96>
{
    Q_OBJECT

public:
    explicit FormKeyboard96(QWidget *parent = nullptr);
    ~FormKeyboard96() override;

private:
    std::unique_ptr<Ui::FormKeyboard96> ui;
};
