/*
 * Builds the GN71Y view on the colour-test base with the W71's key factory,
 * Keyboard::CreatePRX742Keys, once setupUi has created the form's widgets.
 */
#include "views/formkeyboardgn71y.h"

#include "formkeyboardgn71y_lists.h"
#include "model/keyboard.h"

FormKeyboardGN71Y::FormKeyboardGN71Y(QWidget *parent)
    : ColourTestKeyboardView(ViewProfiles::formKeyboardGN71Y(), m_backlitList, parent),
      ui(std::make_unique<Ui::FormKeyboardGN71Y>())
{
    ui->setupUi(this);
    buildView(ViewForms::viewWidgets(*ui), &Keyboard::CreatePRX742Keys);
}

FormKeyboardGN71Y::~FormKeyboardGN71Y() = default;
