/*
 * Builds the T325A RGB view on the colour-test base with Keyboard::CreateT325ARGBKeys, after
 * setupUi creates the form's widgets.
 */
#include "views/formt325rgb.h"

#include "formt325rgb_lists.h"
#include "model/keyboard.h"

FormT325RGB::FormT325RGB(QWidget *parent)
    : ColourTestKeyboardView(ViewProfiles::formT325RGB(), m_backlitList, parent),
      ui(std::make_unique<Ui::FormT325RGB>())
{
    ui->setupUi(this);
    buildView(ViewForms::viewWidgets(*ui), &Keyboard::CreateT325ARGBKeys);
}

FormT325RGB::~FormT325RGB() = default;
