// The interactive keyboard view of the GN71Y: the W71's 99 keys on a picture
// of its own, an invisible button over each key and an LED frame under each.
// The Fn key is disabled. Building it fills the key registry
// (MainWindow::sg_keyboard), which must exist and be empty.
#pragma once

#include "views/keyboardview.h"

namespace Ui {
class FormKeyboardGN71Y;
}

class FormKeyboardGN71Y : public ColourTestKeyboardView, public KeyboardViewStatics<FormKeyboardGN71Y>
{
    Q_OBJECT

public:
    explicit FormKeyboardGN71Y(QWidget *parent = nullptr);
    ~FormKeyboardGN71Y() override;

private:
    std::unique_ptr<Ui::FormKeyboardGN71Y> ui;
};
