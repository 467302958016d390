// The backlight page: eight backlight slots, each an all-key effect, a set
// of per-key effects or an interactive effect. Its class statics are shared
// with the keyboard views, which read them on every key click and every
// preview.
//
// For now the page is the frame the main window stacks and wires: its
// signal to the keyboard view's backlight preview, its slot for keys picked
// on the picture and its re-translation.
#pragma once

#include <QString>
#include <QWidget>

class SingleKey;

class FormBacklit : public QWidget
{
    Q_OBJECT

public:
    // Needs the key registry (MainWindow::sg_keyboard); its key list may
    // still be empty. The main window creates the page without a parent and
    // stacks it.
    explicit FormBacklit(QWidget *parent = nullptr);

    // Key selection on the keyboard picture is on (custom effects only).
    static bool s_enableSelect;
    // The fill that marks a picked key: a style-sheet text such as
    // "background-color:#FF0000".
    static QString s_backlitColor;

signals:
    // Play backlight effect `effectIndex` in `colorStr` on the keyboard
    // picture (true), or stop the running preview (false). Anyone may emit
    // (false, 0, "") to stop a preview.
    void sendEffect(bool action, int effectIndex, QString colorStr);

public slots:
    // A key was picked (true) or dropped (false) on the keyboard picture for
    // a custom effect. Selection stays off until the page offers custom
    // effects, so nothing reaches this yet.
    void receivedSingleKey(bool action, SingleKey *key);
    // Re-applies the page's captions from the installed translator.
    void reTranslateUI();
};
