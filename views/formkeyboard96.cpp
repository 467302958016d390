#include "views/formkeyboard96.h"

#include "formkeyboard96_lists.h"
#include "model/keyboard.h"
#include "views/keyboardviewengine.h"
#include "views/viewprofile.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

QList<QFrame *> FormKeyboard96::m_backlitList;

FormKeyboard96::FormKeyboard96(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormKeyboard96),
      m_engine(std::make_unique<KeyboardViewEngine>(ViewProfiles::formKeyboard96(), m_backlitList))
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

FormKeyboard96::~FormKeyboard96()
{
    m_engine.reset();
    delete ui;
}

void FormKeyboard96::clearCodeMask()
{
    KeyboardViewEngine::clearCodeMask();
}

void FormKeyboard96::clearBacklitColor()
{
    KeyboardViewEngine::clearFrames(m_backlitList);
}

void FormKeyboard96::changeKeyboardColor(int index, QString styleSheet)
{
    KeyboardViewEngine::lightFrame(m_backlitList, index, styleSheet);
}

void FormKeyboard96::showDialogMacro()
{
    m_engine->pick(sender());
}

void FormKeyboard96::updateMacroStatus(QString caption, bool marked)
{
    m_engine->updateMacroStatus(caption, marked);
}

void FormKeyboard96::receivedEffectOfBacklit(bool action, int effectIndex, QString colorStr)
{
    m_engine->backlitPreview(action, effectIndex, colorStr);
}

void FormKeyboard96::receivedEffectOfCoding(int n)
{
    // May return after this view was destroyed inside a wait: touch nothing
    // afterwards.
    m_engine->codingPreview(n);
}

void FormKeyboard96::displayBlinkingEffect(QString colour)
{
    m_engine->displayBlinkingEffect(colour);
}

void FormKeyboard96::displayBreathingEffect(QString colour)
{
    m_engine->displayBreathingEffect(colour);
}
