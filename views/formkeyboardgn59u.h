// The interactive keyboard view of the GN59u: the keyboard picture with an
// invisible button over each of its 87 keys and an LED frame under each; the
// side macro keys M1 to M3 lie right of the picture. The Fn key is disabled.
// Building it fills the key registry (MainWindow::sg_keyboard), which must
// exist and be empty.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class KeyboardViewEngine;
class QFrame;
class QGraphicsOpacityEffect;
class QMovie;
class QPropertyAnimation;
class QTimer;
class SingleKey;
class Ui_FormKeyboardGN59u;
namespace Ui {
class FormKeyboardGN59u;
}

class FormKeyboardGN59u : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardGN59u(QWidget *parent = nullptr);
    ~FormKeyboardGN59u() override;

    // Un-marks the button of every key of the registry.
    static void clearCodeMask();
    // Puts out every LED frame of this class's view.
    static void clearBacklitColor();
    // Lights LED frame `index` with a whole style sheet; an index outside
    // the list is ignored.
    static void changeKeyboardColor(int index, QString styleSheet);

    // The LED frames of this class's view in key order; empty while no view
    // of the class exists.
    static QList<QFrame *> m_backlitList;

signals:
    // A key was picked (true) or dropped (false) for a custom backlight effect.
    void sendSelectedKey(bool action, SingleKey *key);

private slots:
    // A key button was clicked: picks the key on the coding page, or on the
    // backlight page while a custom effect is edited.
    void showDialogMacro();
    // Tints the first button captioned `caption` (true) or stops filling
    // its background (false).
    void updateMacroStatus(QString caption, bool marked);
    // The backlight preview: action false stops and empties it.
    void receivedEffectOfBacklit(bool action, int effectIndex, QString colorStr);
    // The coding preview of slot n (0..7); -1 resets the picture.
    void receivedEffectOfCoding(int n);
    // Five colours on the effect overlay, one second each.
    void testColorChange();

public:
    void displayBlinkingEffect(QString colour);
    void displayBreathingEffect(QString colour);

private:
    Ui::FormKeyboardGN59u *ui;
    QTimer *m_timer;
    QPropertyAnimation *m_animation;
    QGraphicsOpacityEffect *m_opacityEffect;
    // The one movie of this view's animated previews, created last.
    QMovie *m_movie = nullptr;
    std::unique_ptr<KeyboardViewEngine> m_engine;
};
