#include "views/formkeyboardgn59u.h"

#include "formkeyboardgn59u_lists.h"
#include "model/keyboard.h"
#include "views/keyboardviewengine.h"
#include "views/viewprofile.h"

#include <QGraphicsOpacityEffect>
#include <QMovie>
#include <QPropertyAnimation>
#include <QTimer>

QList<QFrame *> FormKeyboardGN59u::m_backlitList;

FormKeyboardGN59u::FormKeyboardGN59u(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormKeyboardGN59u),
      m_engine(std::make_unique<KeyboardViewEngine>(ViewProfiles::formKeyboardGN59u(), m_backlitList))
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
    m_engine->build(widgets, &Keyboard::CreateGN59uKeys);

    m_timer = new QTimer(this);
    m_animation = new QPropertyAnimation(ui->lbImage);
    m_opacityEffect = new QGraphicsOpacityEffect;
    m_engine->attachPreview(m_timer, m_animation, m_opacityEffect, &m_movie);
    m_engine->setPickSignal([this](bool action, SingleKey *key) { emit sendSelectedKey(action, key); });
    m_movie = new QMovie(this);
}

FormKeyboardGN59u::~FormKeyboardGN59u()
{
    m_engine.reset();
    delete ui;
}

void FormKeyboardGN59u::clearCodeMask()
{
    KeyboardViewEngine::clearCodeMask();
}

void FormKeyboardGN59u::clearBacklitColor()
{
    KeyboardViewEngine::clearFrames(m_backlitList);
}

void FormKeyboardGN59u::changeKeyboardColor(int index, QString styleSheet)
{
    KeyboardViewEngine::lightFrame(m_backlitList, index, styleSheet);
}

void FormKeyboardGN59u::showDialogMacro()
{
    m_engine->pick(sender());
}

void FormKeyboardGN59u::updateMacroStatus(QString caption, bool marked)
{
    m_engine->updateMacroStatus(caption, marked);
}

void FormKeyboardGN59u::receivedEffectOfBacklit(bool action, int effectIndex, QString colorStr)
{
    m_engine->backlitPreview(action, effectIndex, colorStr);
}

void FormKeyboardGN59u::receivedEffectOfCoding(int n)
{
    // May return after this view was destroyed inside a wait: touch nothing
    // afterwards.
    m_engine->codingPreview(n);
}

void FormKeyboardGN59u::displayBlinkingEffect(QString colour)
{
    m_engine->displayBlinkingEffect(colour);
}

void FormKeyboardGN59u::displayBreathingEffect(QString colour)
{
    m_engine->displayBreathingEffect(colour);
}

void FormKeyboardGN59u::testColorChange()
{
    // May return after this view was destroyed inside a wait.
    m_engine->testColorChange();
}
