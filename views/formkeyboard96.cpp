/*
 * Builds the W71 view: setupUi creates the form's widgets first, then buildView takes them with
 * Keyboard::CreatePRX742Keys, the key factory the GN71Y and T71A views also pass.
 */
#include "views/formkeyboard96.h"

#include "formkeyboard96_lists.h"
#include "model/keyboard.h"

FormKeyboard96::FormKeyboard96(QWidget *parent)
    : MacroKeyboardView(ViewProfiles::formKeyboard96(), m_backlitList, parent),
      ui(std::make_unique<Ui::FormKeyboard96>())
{
    ui->setupUi(this);
    buildView(ViewForms::viewWidgets(*ui), &Keyboard::CreatePRX742Keys);
}

FormKeyboard96::~FormKeyboard96() = default;
