#include "views/formkeyboardgn71y.h"

#include "formkeyboardgn71y_lists.h"
#include "model/keyboard.h"
#include "views/keyboardviewengine.h"
#include "views/viewprofile.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

QList<QFrame *> FormKeyboardGN71Y::m_backlitList;

FormKeyboardGN71Y::FormKeyboardGN71Y(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormKeyboardGN71Y),
      m_engine(std::make_unique<KeyboardViewEngine>(ViewProfiles::formKeyboardGN71Y(), m_backlitList))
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

FormKeyboardGN71Y::~FormKeyboardGN71Y()
{
    m_engine.reset();
    delete ui;
}

void FormKeyboardGN71Y::clearCodeMask()
{
    KeyboardViewEngine::clearCodeMask();
}

void FormKeyboardGN71Y::clearBacklitColor()
{
    KeyboardViewEngine::clearFrames(m_backlitList);
}

void FormKeyboardGN71Y::changeKeyboardColor(int index, QString styleSheet)
{
    KeyboardViewEngine::lightFrame(m_backlitList, index, styleSheet);
}

void FormKeyboardGN71Y::showDialogMacro()
{
    m_engine->pick(sender());
}

void FormKeyboardGN71Y::updateMacroStatus(QString caption, bool marked)
{
    m_engine->updateMacroStatus(caption, marked);
}

void FormKeyboardGN71Y::receivedEffectOfBacklit(bool action, int effectIndex, QString colorStr)
{
    m_engine->backlitPreview(action, effectIndex, colorStr);
}

void FormKeyboardGN71Y::receivedEffectOfCoding(int n)
{
    // May return after this view was destroyed inside a wait: touch nothing
    // afterwards.
    m_engine->codingPreview(n);
}

void FormKeyboardGN71Y::displayBlinkingEffect(QString colour)
{
    m_engine->displayBlinkingEffect(colour);
}

void FormKeyboardGN71Y::displayBreathingEffect(QString colour)
{
    m_engine->displayBreathingEffect(colour);
}

void FormKeyboardGN71Y::testColorChange()
{
    // May return after this view was destroyed inside a wait.
    m_engine->testColorChange();
}
