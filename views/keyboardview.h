// The base of the interactive keyboard views: the signal and the slots the
// main window and the lighting pages connect to, the preview members and the
// one machinery (KeyboardViewEngine) that does the work for every class.
// A view class adds its form and its profile; the class statics come from
// KeyboardViewStatics, one set per class.
#pragma once

#include "views/keyboardviewengine.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QFrame;
class QGraphicsOpacityEffect;
class QMovie;
class QPropertyAnimation;
class QTimer;
class SingleKey;

class KeyboardView : public QWidget
{
    Q_OBJECT

public:
    // Ends a coding preview waiting on this view and takes its frames out
    // of the class's frame list.
    ~KeyboardView() override;

    // The three connections to the lighting pages, checked when compiled:
    // picks go to the backlight page, its effects and the coding page's
    // scripts come back as previews.
    template <class Backlit, class Coding>
    void connectPages(Backlit *backlit, Coding *coding)
    {
        connect(this, &KeyboardView::sendSelectedKey, backlit, &Backlit::receivedSingleKey);
        connect(backlit, &Backlit::sendEffect, this, &KeyboardView::receivedEffectOfBacklit);
        connect(coding, &Coding::playEffect, this, &KeyboardView::receivedEffectOfCoding);
    }

    void displayBlinkingEffect(QString colour);
    void displayBreathingEffect(QString colour);

signals:
    // A key was picked (true) or dropped (false) for a custom backlight effect.
    void sendSelectedKey(bool action, SingleKey *key);

private slots:
    // A key button was clicked: picks the key on the coding page, or on the
    // backlight page while a custom effect is edited.
    void showDialogMacro();
    // The backlight preview: action false stops and empties it.
    void receivedEffectOfBacklit(bool action, int effectIndex, QString colorStr);
    // The coding preview of slot n (0..7); -1 resets the picture. A stop, a
    // newer preview or a page switch ends it; may return after this view
    // was destroyed inside a wait.
    void receivedEffectOfCoding(int n);

protected:
    // `classFrames` is the view class's static frame list.
    KeyboardView(const ViewProfiles::Profile &profile, QList<QFrame *> &classFrames, QWidget *parent);

    // Construction after the form is set up: wires the key buttons, fills
    // the key registry with `builder`, puts the layers in place and creates
    // the preview members. `keptMovie` is the movie member of a kept-movie
    // class (its profile says so), else null.
    void buildView(KeyboardViewEngine::Widgets widgets, KeyboardViewEngine::Builder builder,
                   QMovie **keptMovie = nullptr);
    KeyboardViewEngine &engine() { return *m_engine; }

    QTimer *m_timer = nullptr;
    QPropertyAnimation *m_animation = nullptr;
    QGraphicsOpacityEffect *m_opacityEffect = nullptr;

private:
    std::unique_ptr<KeyboardViewEngine> m_engine;
};

// A view whose keys can be tinted for the macro page.
class MacroKeyboardView : public KeyboardView
{
    Q_OBJECT

protected:
    MacroKeyboardView(const ViewProfiles::Profile &profile, QList<QFrame *> &classFrames, QWidget *parent)
        : KeyboardView(profile, classFrames, parent)
    {
    }

private slots:
    // Tints the first button captioned `caption` (true) or stops filling
    // its background (false).
    void updateMacroStatus(QString caption, bool marked);
};

// A view with the colour test as well.
class ColourTestKeyboardView : public MacroKeyboardView
{
    Q_OBJECT

protected:
    ColourTestKeyboardView(const ViewProfiles::Profile &profile, QList<QFrame *> &classFrames, QWidget *parent)
        : MacroKeyboardView(profile, classFrames, parent)
    {
    }

private slots:
    // Five colours on the effect overlay, one second each. May return after
    // this view was destroyed inside a wait.
    void testColorChange();
};

// The statics of one view class, over the class's own frame list.
template <class View>
class KeyboardViewStatics
{
public:
    // Un-marks the button of every key of the registry.
    static void clearCodeMask() { KeyboardViewEngine::clearCodeMask(); }
    // Puts out every LED frame of this class's view.
    static void clearBacklitColor() { KeyboardViewEngine::clearFrames(m_backlitList); }
    // Lights LED frame `index` with a whole style sheet; an index outside
    // the list is ignored.
    static void changeKeyboardColor(int index, QString styleSheet)
    {
        KeyboardViewEngine::lightFrame(m_backlitList, index, styleSheet);
    }

    // The LED frames of this class's view in key order; empty while no view
    // of the class exists.
    static inline QList<QFrame *> m_backlitList;
};
