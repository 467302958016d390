// The interactive keyboard view of the T325A Emoji: 108 keys on its
// picture. The Fn key is disabled.
// Building it fills the key registry (MainWindow::sg_keyboard), which must
// exist and be empty.
#pragma once

#include "views/keyboardview.h"

namespace Ui {
class FormT325Emoji;
}

class FormT325Emoji : public KeyboardView, public KeyboardViewStatics<FormT325Emoji>
{
    Q_OBJECT

public:
    explicit FormT325Emoji(QWidget *parent = nullptr);
    // Deletes the blink timer first, then the form.
    ~FormT325Emoji() override;

private:
    std::unique_ptr<Ui::FormT325Emoji> ui;
};
