#include "views/formt325emoji.h"

#include "formt325emoji_lists.h"
#include "model/keyboard.h"
#include "views/keyboardviewengine.h"
#include "views/viewprofile.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

QList<QFrame *> FormT325Emoji::m_backlitList;

FormT325Emoji::FormT325Emoji(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormT325Emoji),
      m_engine(std::make_unique<KeyboardViewEngine>(ViewProfiles::formT325Emoji(), m_backlitList))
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
    m_engine->build(widgets, &Keyboard::CreateT325Emoji);

    m_timer = new QTimer(this);
    m_animation = new QPropertyAnimation(ui->lbImage);
    m_opacityEffect = new QGraphicsOpacityEffect;
    m_engine->attachPreview(m_timer, m_animation, m_opacityEffect);
    m_engine->setPickSignal([this](bool action, SingleKey *key) { emit sendSelectedKey(action, key); });
}

FormT325Emoji::~FormT325Emoji()
{
    m_engine.reset();
    delete m_timer;
    delete ui;
}

void FormT325Emoji::clearCodeMask()
{
    KeyboardViewEngine::clearCodeMask();
}

void FormT325Emoji::clearBacklitColor()
{
    KeyboardViewEngine::clearFrames(m_backlitList);
}

void FormT325Emoji::changeKeyboardColor(int index, QString styleSheet)
{
    KeyboardViewEngine::lightFrame(m_backlitList, index, styleSheet);
}

void FormT325Emoji::showDialogMacro()
{
    m_engine->pick(sender());
}

void FormT325Emoji::receivedEffectOfBacklit(bool action, int effectIndex, QString colorStr)
{
    m_engine->backlitPreview(action, effectIndex, colorStr);
}

void FormT325Emoji::receivedEffectOfCoding(int n)
{
    // May return after this view was destroyed inside a wait: touch nothing
    // afterwards.
    m_engine->codingPreview(n);
}

void FormT325Emoji::displayBlinkingEffect(QString colour)
{
    m_engine->displayBlinkingEffect(colour);
}

void FormT325Emoji::displayBreathingEffect(QString colour)
{
    m_engine->displayBreathingEffect(colour);
}
