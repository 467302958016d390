// The interactive keyboard view of the GN59u: the keyboard picture with an
// invisible button over each of its 87 keys and an LED frame under each; the
// side macro keys M1 to M3 lie right of the picture. The Fn key is disabled.
// Building it fills the key registry (MainWindow::sg_keyboard), which must
// exist and be empty.
#pragma once

#include "views/keyboardview.h"

class QMovie;
namespace Ui {
class FormKeyboardGN59u;
}

class FormKeyboardGN59u : public ColourTestKeyboardView, public KeyboardViewStatics<FormKeyboardGN59u>
{
    Q_OBJECT

public:
    explicit FormKeyboardGN59u(QWidget *parent = nullptr);
    ~FormKeyboardGN59u() override;

private:
    std::unique_ptr<Ui::FormKeyboardGN59u> ui;
    // The one movie of this view's animated previews, created last.
    QMovie *m_movie = nullptr;
};
