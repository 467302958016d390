/*
 * Builds the GN374u view on the colour-test base: setupUi creates the form's widgets, then
 * buildView receives them with Keyboard::CreateGN374uKeys.
 */
#include "views/formkeyboardgn374u.h"

#include "formkeyboardgn374u_lists.h"
#include "model/keyboard.h"

FormKeyboardGN374u::FormKeyboardGN374u(QWidget *parent)
    : ColourTestKeyboardView(ViewProfiles::formKeyboardGN374u(), m_backlitList, parent),
      ui(std::make_unique<Ui::FormKeyboardGN374u>())
{
    ui->setupUi(this);
    buildView(ViewForms::viewWidgets(*ui), &Keyboard::CreateGN374uKeys);
}

FormKeyboardGN374u::~FormKeyboardGN374u() = default;
