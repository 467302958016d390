#include "views/formkeyboardgn59u.h"

#include "formkeyboardgn59u_lists.h"
#include "model/keyboard.h"

#include <QMovie>

FormKeyboardGN59u::FormKeyboardGN59u(QWidget *parent)
    : ColourTestKeyboardView(ViewProfiles::formKeyboardGN59u(), m_backlitList, parent),
      ui(std::make_unique<Ui::FormKeyboardGN59u>())
{
    ui->setupUi(this);
    buildView(ViewForms::viewWidgets(*ui), &Keyboard::CreateGN59uKeys, &m_movie);
    m_movie = new QMovie(this);
}

FormKeyboardGN59u::~FormKeyboardGN59u() = default;
