// The interactive keyboard view of the T325A Emoji Pro: the T325A Emoji's
// 108 keys on a picture of its own. The Fn key is disabled.
// Building it fills the key registry (MainWindow::sg_keyboard), which must
// exist and be empty.
#pragma once

#include "views/keyboardview.h"

namespace Ui {
class FormT325EmojiA;
}

class FormT325EmojiA : public KeyboardView, public KeyboardViewStatics<FormT325EmojiA>
{
    Q_OBJECT

public:
    explicit FormT325EmojiA(QWidget *parent = nullptr);
    // Deletes the blink timer first, then the form.
    ~FormT325EmojiA() override;

private:
    std::unique_ptr<Ui::FormT325EmojiA> ui;
};
