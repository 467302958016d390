// The interactive keyboard view of the T71A: 99 keys (the GN71Y's buttons
// over LED frames of its own) on the T71A picture. The Fn key is disabled.
// Building it fills the key registry (MainWindow::sg_keyboard), which must
// exist and be empty.
#pragma once

#include "views/keyboardview.h"

namespace Ui {
class FormKeyboardT71A;
}

class FormKeyboardT71A : public KeyboardView, public KeyboardViewStatics<FormKeyboardT71A>
{
    Q_OBJECT

public:
    explicit FormKeyboardT71A(QWidget *parent = nullptr);
    // Deletes the blink timer first, then the form.
    ~FormKeyboardT71A() override;

private:
    std::unique_ptr<Ui::FormKeyboardT71A> ui;
};
