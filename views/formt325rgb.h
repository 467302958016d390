// The interactive keyboard view of the T325A RGB: 108 keys on a picture
// whose legends let the LED frames beneath show through. The Fn key is
// disabled and wired to the colour test, which therefore nothing starts.
// Building it fills the key registry (MainWindow::sg_keyboard), which must
// exist and be empty.
#pragma once

#include "views/keyboardview.h"

namespace Ui {
class FormT325RGB;
}

class FormT325RGB : public ColourTestKeyboardView, public KeyboardViewStatics<FormT325RGB>
{
    Q_OBJECT

public:
    explicit FormT325RGB(QWidget *parent = nullptr);
    ~FormT325RGB() override;

private:
    std::unique_ptr<Ui::FormT325RGB> ui;
};
