/*
 * Builds the T325A Emoji view on the plain KeyboardView base with Keyboard::CreateT325Emoji; the
 * destructor deletes m_timer and resets it to nullptr.
 */
#include "views/formt325emoji.h"

#include "formt325emoji_lists.h"
#include "model/keyboard.h"

#include <QTimer>

FormT325Emoji::FormT325Emoji(QWidget *parent)
    : KeyboardView(ViewProfiles::formT325Emoji(), m_backlitList, parent),
      ui(std::make_unique<Ui::FormT325Emoji>())
{
    ui->setupUi(this);
    buildView(ViewForms::viewWidgets(*ui), &Keyboard::CreateT325Emoji);
}

FormT325Emoji::~FormT325Emoji()
{
    delete m_timer;
    m_timer = nullptr;
}
