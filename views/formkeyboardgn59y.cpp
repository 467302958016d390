#include "views/formkeyboardgn59y.h"

#include "formkeyboardgn59y_lists.h"
#include "model/keyboard.h"
#include "views/keyboardviewengine.h"
#include "views/viewprofile.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

QList<QFrame *> FormKeyboardGN59Y::m_backlitList;

FormKeyboardGN59Y::FormKeyboardGN59Y(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormKeyboardGN59Y),
      m_engine(std::make_unique<KeyboardViewEngine>(ViewProfiles::formKeyboardGN59Y(), m_backlitList))
{
    ui->setupUi(this);
    init();
}

void FormKeyboardGN59Y::init()
{
    KeyboardViewEngine::Widgets widgets;
    widgets.view = this;
    widgets.keyContainer = ui->widgetKeyboard;
    widgets.backPicture = ui->lbKeyboard;
    widgets.lbImage = ui->lbImage;
    widgets.lbMask = ui->lbMask;
    widgets.lbBack = ui->lbBack;
    widgets.buttons = ViewForms::keyButtons(*ui);
    widgets.frames = ViewForms::ledFrames(*ui);
    // Also puts the backdrop at the picture's place, beneath everything.
    m_engine->build(widgets, &Keyboard::CreateGN59yKeys);

    m_timer = new QTimer(this);
    m_animation = new QPropertyAnimation(ui->lbImage);
    m_opacityEffect = new QGraphicsOpacityEffect;
    m_engine->attachPreview(m_timer, m_animation, m_opacityEffect);
    m_engine->setPickSignal([this](bool action, SingleKey *key) { emit sendSelectedKey(action, key); });
}

FormKeyboardGN59Y::~FormKeyboardGN59Y()
{
    m_engine.reset();
    delete ui;
}

void FormKeyboardGN59Y::clearCodeMask()
{
    KeyboardViewEngine::clearCodeMask();
}

void FormKeyboardGN59Y::clearBacklitColor()
{
    KeyboardViewEngine::clearFrames(m_backlitList);
}

void FormKeyboardGN59Y::changeKeyboardColor(int index, QString styleSheet)
{
    KeyboardViewEngine::lightFrame(m_backlitList, index, styleSheet);
}

void FormKeyboardGN59Y::showDialogMacro()
{
    m_engine->pick(sender());
}

void FormKeyboardGN59Y::updateMacroStatus(QString caption, bool marked)
{
    m_engine->updateMacroStatus(caption, marked);
}

void FormKeyboardGN59Y::receivedEffectOfBacklit(bool action, int effectIndex, QString colorStr)
{
    m_engine->backlitPreview(action, effectIndex, colorStr);
}

void FormKeyboardGN59Y::receivedEffectOfCoding(int n)
{
    // May return after this view was destroyed inside a wait: touch nothing
    // afterwards.
    m_engine->codingPreview(n);
}

void FormKeyboardGN59Y::displayBlinkingEffect(QString colour)
{
    m_engine->displayBlinkingEffect(colour);
}

void FormKeyboardGN59Y::displayBreathingEffect(QString colour)
{
    m_engine->displayBreathingEffect(colour);
}

void FormKeyboardGN59Y::testColorChange()
{
    // May return after this view was destroyed inside a wait.
    m_engine->testColorChange();
}
