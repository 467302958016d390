#include "views/formkeyboardt71a.h"

#include "formkeyboardt71a_lists.h"
#include "model/keyboard.h"
#include "views/keyboardviewengine.h"
#include "views/viewprofile.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

QList<QFrame *> FormKeyboardT71A::m_backlitList;

FormKeyboardT71A::FormKeyboardT71A(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormKeyboardT71A),
      m_engine(std::make_unique<KeyboardViewEngine>(ViewProfiles::formKeyboardT71A(), m_backlitList))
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
    m_engine->build(widgets, &Keyboard::CreatePRX742Keys);

    m_timer = new QTimer(this);
    m_animation = new QPropertyAnimation(ui->lbImage);
    m_opacityEffect = new QGraphicsOpacityEffect;
    m_engine->attachPreview(m_timer, m_animation, m_opacityEffect);
    m_engine->setPickSignal([this](bool action, SingleKey *key) { emit sendSelectedKey(action, key); });
}

FormKeyboardT71A::~FormKeyboardT71A()
{
    m_engine.reset();
    delete m_timer;
    delete ui;
}

void FormKeyboardT71A::clearCodeMask()
{
    KeyboardViewEngine::clearCodeMask();
}

void FormKeyboardT71A::clearBacklitColor()
{
    KeyboardViewEngine::clearFrames(m_backlitList);
}

void FormKeyboardT71A::changeKeyboardColor(int index, QString styleSheet)
{
    KeyboardViewEngine::lightFrame(m_backlitList, index, styleSheet);
}

void FormKeyboardT71A::showDialogMacro()
{
    m_engine->pick(sender());
}

void FormKeyboardT71A::receivedEffectOfBacklit(bool action, int effectIndex, QString colorStr)
{
    m_engine->backlitPreview(action, effectIndex, colorStr);
}

void FormKeyboardT71A::receivedEffectOfCoding(int n)
{
    // May return after this view was destroyed inside a wait: touch nothing
    // afterwards.
    m_engine->codingPreview(n);
}

void FormKeyboardT71A::displayBlinkingEffect(QString colour)
{
    m_engine->displayBlinkingEffect(colour);
}

void FormKeyboardT71A::displayBreathingEffect(QString colour)
{
    m_engine->displayBreathingEffect(colour);
}
