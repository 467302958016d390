/*
 * Every slot is handed to a KeyboardViewEngine owned by the view, so the widget keeps only the Qt
 * connections and the preview members. The constructor registers the class's frame list and static
 * handlers with ViewClasses. buildView must follow form set-up: it builds the engine over the
 * form's widgets, then creates the timer, animation and opacity effect and attaches them.
 */
#include "views/keyboardview.h"

#include "state/viewclasses.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

KeyboardView::KeyboardView(const ViewProfiles::Profile &profile, QList<QFrame *> &classFrames, QWidget *parent)
    : QWidget(parent), m_engine(std::make_unique<KeyboardViewEngine>(profile, classFrames))
{
    // The lighting pages reach the class's frames through the class list.
    ViewClasses::add({&classFrames, &KeyboardViewEngine::clearCodeMask, &KeyboardViewEngine::clearFrames,
                      &KeyboardViewEngine::lightFrame});
}

KeyboardView::~KeyboardView()
{
    // Ends any wait of a running coding play and takes this view's frames out of the class list.
    m_engine.reset();
}

void KeyboardView::buildView(KeyboardViewEngine::Widgets widgets, KeyboardViewEngine::Builder builder,
                             QMovie **keptMovie)
{
    // The engine connects button clicks to this view and emits sendSelectedKey through it, so it
    // is set before build.
    widgets.view = this;
    m_engine->build(widgets, builder);

    m_timer = new QTimer(this);
    m_animation = new QPropertyAnimation(widgets.lbImage);
    // No parent: the engine deletes it unless the breathing preview has installed it on lbImage.
    m_opacityEffect = new QGraphicsOpacityEffect;
    m_engine->attachPreview(m_timer, m_animation, m_opacityEffect, keptMovie);
}

void KeyboardView::showDialogMacro()
{
    // The engine ignores a sender that is not a key button or is unpickable.
    m_engine->pick(sender());
}

void KeyboardView::receivedEffectOfBacklit(bool action, int effectIndex, QString colorStr)
{
    m_engine->backlitPreview(action, effectIndex, colorStr);
}

void KeyboardView::receivedEffectOfCoding(int n)
{
    // May return after this view was destroyed inside a wait: touch nothing
    // afterwards.
    m_engine->codingPreview(n);
}

void KeyboardView::displayBlinkingEffect(QString colour)
{
    m_engine->displayBlinkingEffect(colour);
}

void KeyboardView::displayBreathingEffect(QString colour)
{
    m_engine->displayBreathingEffect(colour);
}

void MacroKeyboardView::updateMacroStatus(QString caption, bool marked)
{
    engine().updateMacroStatus(caption, marked);
}

void ColourTestKeyboardView::testColorChange()
{
    // May return after this view was destroyed inside a wait.
    engine().testColorChange();
}
