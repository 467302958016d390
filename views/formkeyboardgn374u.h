// The interactive keyboard view of the GN374u: the keyboard picture with an
// invisible button over each of its 102 keys (twenty of them macro keys) and
// an LED frame under each. Building it fills the key registry
// (MainWindow::sg_keyboard), which must exist and be empty.
#pragma once

#include "views/keyboardview.h"

namespace Ui {
class FormKeyboardGN374u;
}

class FormKeyboardGN374u : public ColourTestKeyboardView, public KeyboardViewStatics<FormKeyboardGN374u>
{
    Q_OBJECT

public:
    explicit FormKeyboardGN374u(QWidget *parent = nullptr);
    ~FormKeyboardGN374u() override;

private:
    std::unique_ptr<Ui::FormKeyboardGN374u> ui;
};
