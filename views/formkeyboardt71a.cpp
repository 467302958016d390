/*
 * Builds the T71A view on the plain KeyboardView base with Keyboard::CreatePRX742Keys; the
 * destructor deletes m_timer and resets it to nullptr.
 */
#include "views/formkeyboardt71a.h"

#include "formkeyboardt71a_lists.h"
#include "model/keyboard.h"

#include <QTimer>

FormKeyboardT71A::FormKeyboardT71A(QWidget *parent)
    : KeyboardView(ViewProfiles::formKeyboardT71A(), m_backlitList, parent),
      ui(std::make_unique<Ui::FormKeyboardT71A>())
{
    ui->setupUi(this);
    buildView(ViewForms::viewWidgets(*ui), &Keyboard::CreatePRX742Keys);
}

FormKeyboardT71A::~FormKeyboardT71A()
{
    delete m_timer;
    m_timer = nullptr;
}
