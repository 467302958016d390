// The interactive keyboard view of the GN59Y: the keyboard picture with an
// invisible button over each of its 82 keys and an LED frame under each, over
// a backdrop of the unlit keyboard. Building it fills the key registry
// (MainWindow::sg_keyboard), which must exist and be empty.
#pragma once

#include "views/keyboardview.h"

namespace Ui {
class FormKeyboardGN59Y;
}

class FormKeyboardGN59Y : public ColourTestKeyboardView, public KeyboardViewStatics<FormKeyboardGN59Y>
{
    Q_OBJECT

public:
    explicit FormKeyboardGN59Y(QWidget *parent = nullptr);
    ~FormKeyboardGN59Y() override;

    // Builds the key lists, fills the key registry, sets the layers in place
    // and creates the preview members; called once, by the constructor.
    void init();

private:
    std::unique_ptr<Ui::FormKeyboardGN59Y> ui;
};
