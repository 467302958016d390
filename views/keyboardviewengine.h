// The one machinery of the interactive keyboard views. Every view class
// derives from KeyboardView (views/keyboardview.h), which owns an engine made
// for it with the class's profile; construction, picking, the frame statics
// and both previews live here once.
#pragma once

#include "views/viewprofile.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class Keyboard;
class KeyboardView;
class LedCode;
class SingleKey;
class QEventLoop;
class QFrame;
class QGraphicsOpacityEffect;
class QLabel;
class QMovie;
class QPropertyAnimation;
class QTimer;
class QToolButton;
class QWidget;

class KeyboardViewEngine
{
public:
    // The widgets of a built form that the machinery drives.
    struct Widgets
    {
        KeyboardView *view = nullptr;
        QWidget *keyContainer = nullptr; // widgetKeyboard
        QLabel *backPicture = nullptr;   // lbKeyboard, hidden once built
        QLabel *lbImage = nullptr;
        QLabel *lbMask = nullptr;
        QLabel *lbBack = nullptr;        // backdrop, where the form has one
        QList<QToolButton *> buttons;    // key order
        QList<QFrame *> frames;          // key order
    };
    using Builder = void (Keyboard::*)(QList<QToolButton *>);

    // `classFrames` is the view class's static frame list.
    KeyboardViewEngine(const ViewProfiles::Profile &profile, QList<QFrame *> &classFrames);
    // Ends a running coding play (its wait returns and the play touches
    // nothing afterwards), removes this view's frames from the class list
    // and releases an opacity effect that was never installed.
    ~KeyboardViewEngine();

    KeyboardViewEngine(const KeyboardViewEngine &) = delete;
    KeyboardViewEngine &operator=(const KeyboardViewEngine &) = delete;

    // Construction after the form is set up: connects every button's
    // clicked() to the view's showDialogMacro(), fills the key registry with
    // `builder`, appends the frames to the class list, hides the back
    // picture, moves the key container to the view's origin and lets each
    // key button reach over its key's cap (the profile's `keyCaps`).
    void build(const Widgets &widgets, Builder builder);
    // The preview members, created by the view after build(); `keptMovie`
    // is the view's movie member for kept-movie classes (the profile's
    // `movie`), else null.
    void attachPreview(QTimer *timer, QPropertyAnimation *animation, QGraphicsOpacityEffect *opacityEffect,
                       QMovie **keptMovie = nullptr);

    // A key button was clicked (`sender` the button).
    void pick(QObject *sender);
    void updateMacroStatus(const QString &caption, bool marked);

    void backlitPreview(bool action, int effectIndex, const QString &colour);
    void displayBlinkingEffect(const QString &colour);
    void displayBreathingEffect(const QString &colour);
    // Plays coding slot n (0..7) of the key registry; -1 or any other
    // number resets the picture only. May return after the view is gone.
    void codingPreview(int n);
    // Five colours on the overlay, one second each. May return after the
    // view is gone.
    void testColorChange();

    // The frame statics, shared by every class over its own list.
    static void clearCodeMask();
    static void clearFrames(const QList<QFrame *> &frames);
    // Lights frame `index`; an index outside the list is ignored.
    static void lightFrame(const QList<QFrame *> &frames, int index, const QString &styleSheet);

    // The one-key rainbow of the coding preview.
    static const QString &rainbowStyle();
    // The face of an unlit key: what the view shows inside the keyboard's
    // case beneath its frames and overlays.
    static QColor unlitKeyColour();

private:
    struct Session;

    void supersede();
    void stopAnimations();
    void clearImage();
    void clearMask();
    void releaseMovie();
    void playPicture(const ViewProfiles::PictureRule &rule, int effect, const QString &colour, bool coding);
    void blinkTick();
    void codingReset();
    void codingBlank();
    void allKeysStep(const LedCode &step);
    void oneKeyStep(const LedCode &step);
    // Waits `ms` milliseconds delivering every event; false when the wait
    // was cut short: the view destroyed, the application quitting, or, for
    // a play's wait, a newer preview.
    static bool wait(const std::shared_ptr<Session> &session, int ms, bool play);

    const ViewProfiles::Profile &m_profile;
    QList<QFrame *> &m_classFrames;
    Widgets m_widgets;
    QList<QToolButton *> m_unpickable;
    QTimer *m_timer = nullptr;
    QPropertyAnimation *m_animation = nullptr;
    QGraphicsOpacityEffect *m_opacityEffect = nullptr;
    bool m_opacityInstalled = false;
    QMovie **m_keptMovie = nullptr;
    QMovie *m_ownKeptMovie = nullptr; // the kept movie of a view without a movie member
    QPointer<QMovie> m_movie; // the movie on the overlay, owned by the view
    QString m_blinkColour;
    std::shared_ptr<Session> m_session;
};
