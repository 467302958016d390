#include "views/formt325rgb.h"

#include "formt325rgb_lists.h"
#include "model/keyboard.h"
#include "views/keyboardviewengine.h"
#include "views/viewprofile.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

QList<QFrame *> FormT325RGB::m_backlitList;

FormT325RGB::FormT325RGB(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormT325RGB),
      m_engine(std::make_unique<KeyboardViewEngine>(ViewProfiles::formT325RGB(), m_backlitList))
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
    m_engine->build(widgets, &Keyboard::CreateT325ARGBKeys);

    m_timer = new QTimer(this);
    m_animation = new QPropertyAnimation(ui->lbImage);
    m_opacityEffect = new QGraphicsOpacityEffect;
    m_engine->attachPreview(m_timer, m_animation, m_opacityEffect);
    m_engine->setPickSignal([this](bool action, SingleKey *key) { emit sendSelectedKey(action, key); });
}

FormT325RGB::~FormT325RGB()
{
    m_engine.reset();
    delete m_timer;
    delete ui;
}

void FormT325RGB::clearCodeMask()
{
    KeyboardViewEngine::clearCodeMask();
}

void FormT325RGB::clearBacklitColor()
{
    KeyboardViewEngine::clearFrames(m_backlitList);
}

void FormT325RGB::changeKeyboardColor(int index, QString styleSheet)
{
    KeyboardViewEngine::lightFrame(m_backlitList, index, styleSheet);
}

void FormT325RGB::showDialogMacro()
{
    m_engine->pick(sender());
}

void FormT325RGB::updateMacroStatus(QString caption, bool marked)
{
    m_engine->updateMacroStatus(caption, marked);
}

void FormT325RGB::testColorChange()
{
    // May return after this view was destroyed inside a wait.
    m_engine->testColorChange();
}

void FormT325RGB::receivedEffectOfBacklit(bool action, int effectIndex, QString colorStr)
{
    m_engine->backlitPreview(action, effectIndex, colorStr);
}

void FormT325RGB::receivedEffectOfCoding(int n)
{
    // May return after this view was destroyed inside a wait: touch nothing
    // afterwards.
    m_engine->codingPreview(n);
}

void FormT325RGB::displayBlinkingEffect(QString colour)
{
    m_engine->displayBlinkingEffect(colour);
}

void FormT325RGB::displayBreathingEffect(QString colour)
{
    m_engine->displayBreathingEffect(colour);
}
