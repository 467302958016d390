/*
 * Builds the T325A Emoji Pro view on the plain KeyboardView base with
 * Keyboard::CreateT325EmojiPro; the destructor deletes m_timer and resets it to nullptr.
 */
#include "views/formt325emojia.h"

#include "formt325emojia_lists.h"
#include "model/keyboard.h"

#include <QTimer>

FormT325EmojiA::FormT325EmojiA(QWidget *parent)
    : KeyboardView(ViewProfiles::formT325EmojiA(), m_backlitList, parent),
      ui(std::make_unique<Ui::FormT325EmojiA>())
{
    ui->setupUi(this);
    buildView(ViewForms::viewWidgets(*ui), &Keyboard::CreateT325EmojiPro);
}

FormT325EmojiA::~FormT325EmojiA()
{
    delete m_timer;
    m_timer = nullptr;
}
