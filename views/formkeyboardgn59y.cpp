/*
 * Builds the GN59Y view: the constructor runs setupUi and then init, which hands the form's
 * widgets and Keyboard::CreateGN59yKeys to buildView, so setupUi must come first to create those
 * widgets.
 */
#include "views/formkeyboardgn59y.h"

#include "formkeyboardgn59y_lists.h"
#include "model/keyboard.h"

FormKeyboardGN59Y::FormKeyboardGN59Y(QWidget *parent)
    : ColourTestKeyboardView(ViewProfiles::formKeyboardGN59Y(), m_backlitList, parent),
      ui(std::make_unique<Ui::FormKeyboardGN59Y>())
{
    ui->setupUi(this);
    init();
}

void FormKeyboardGN59Y::init()
{
    // Also puts the backdrop at the picture's place, beneath everything.
    buildView(ViewForms::viewWidgets(*ui), &Keyboard::CreateGN59yKeys);
}

FormKeyboardGN59Y::~FormKeyboardGN59Y() = default;
