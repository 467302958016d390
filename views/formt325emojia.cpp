#include "views/formt325emojia.h"

#include "formt325emojia_lists.h"
#include "model/keyboard.h"
#include "views/keyboardviewengine.h"
#include "views/viewprofile.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

QList<QFrame *> FormT325EmojiA::m_backlitList;

FormT325EmojiA::FormT325EmojiA(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormT325EmojiA),
      m_engine(std::make_unique<KeyboardViewEngine>(ViewProfiles::formT325EmojiA(), m_backlitList))
{
    ui->setupUi(this);

    KeyboardViewEngine::Widgets widgets;
    widgets.view = this;
    widgets.keyContainer = ui->widgetKeyboard;
    widgets.backPicture = ui->lbKeyboard;
    widgets.lbImage = ui->lbImage;
    widgets.lbMask = ui->lbMask;
    widgets.buttons = ViewForms::keyButtons(*ui);
    widgets.frames = ViewForms::ledFrames(*ui);
    m_engine->build(widgets, &Keyboard::CreateT325EmojiPro);

    m_timer = new QTimer(this);
    m_animation = new QPropertyAnimation(ui->lbImage);
    m_opacityEffect = new QGraphicsOpacityEffect;
    m_engine->attachPreview(m_timer, m_animation, m_opacityEffect);
    m_engine->setPickSignal([this](bool action, SingleKey *key) { emit sendSelectedKey(action, key); });
}

FormT325EmojiA::~FormT325EmojiA()
{
    m_engine.reset();
    delete m_timer;
    delete ui;
}

void FormT325EmojiA::clearCodeMask()
{
    KeyboardViewEngine::clearCodeMask();
}

void FormT325EmojiA::clearBacklitColor()
{
    KeyboardViewEngine::clearFrames(m_backlitList);
}

void FormT325EmojiA::changeKeyboardColor(int index, QString styleSheet)
{
    KeyboardViewEngine::lightFrame(m_backlitList, index, styleSheet);
}

void FormT325EmojiA::showDialogMacro()
{
    m_engine->pick(sender());
}

void FormT325EmojiA::receivedEffectOfBacklit(bool action, int effectIndex, QString colorStr)
{
    m_engine->backlitPreview(action, effectIndex, colorStr);
}

void FormT325EmojiA::receivedEffectOfCoding(int n)
{
    // May return after this view was destroyed inside a wait: touch nothing
    // afterwards.
    m_engine->codingPreview(n);
}

void FormT325EmojiA::displayBlinkingEffect(QString colour)
{
    m_engine->displayBlinkingEffect(colour);
}

void FormT325EmojiA::displayBreathingEffect(QString colour)
{
    m_engine->displayBreathingEffect(colour);
}
