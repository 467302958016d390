// The interactive keyboard view of the T325A RGB: 108 keys on a picture
// whose legends let the LED frames beneath show through. The Fn key is
// disabled and wired to the colour test, which therefore nothing starts.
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
class QPropertyAnimation;
class QTimer;
class SingleKey;
class Ui_FormT325RGB;
namespace Ui {
class FormT325RGB;
}

class FormT325RGB : public QWidget
{
    Q_OBJECT

public:
    explicit FormT325RGB(QWidget *parent = nullptr);
    // Ends a coding preview waiting on this view and takes its frames out
    // of m_backlitList.
    ~FormT325RGB() override;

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
    // The coding preview of slot n (0..7); -1 resets the picture. A stop, a
    // newer preview or a page switch ends it.
    void receivedEffectOfCoding(int n);
    // Five colours on the effect overlay, one second each.
    void testColorChange();

public:
    void displayBlinkingEffect(QString colour);
    void displayBreathingEffect(QString colour);

private:
    Ui::FormT325RGB *ui;
    QTimer *m_timer;
    QPropertyAnimation *m_animation;
    QGraphicsOpacityEffect *m_opacityEffect;
    std::unique_ptr<KeyboardViewEngine> m_engine;
};
