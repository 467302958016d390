// Moves the macro assignments of the key registry to the keyboard and back:
// the work behind MainWindow::updateMacro and MainWindow::onRetrieveKeyboard.
// Runs on the GUI thread; every outcome is told in a message box whose parent
// is the widget given.
#pragma once

class Keyboard;
class QWidget;

class MacroTransfer
{
public:
    MacroTransfer(Keyboard &keyboard, QWidget *parent);

    // Checks every assigned key's record, erases the keyboard's macros and
    // writes one record per assigned macro-capable key, in key order. A key
    // whose assignment cannot be stored stops it before anything is sent,
    // except a key whose emoji cannot be told: that key alone is left out
    // (its slot erased), and the closing box names it instead of success.
    // The caller has made sure a keyboard of the chosen model is attached.
    void download();

    // Reads every macro slot and gives the keys their assignments back. The
    // registry changes only once every page has been read.
    void retrieve(bool showSuccess);

private:
    Keyboard &m_keyboard;
    QWidget *m_parent;
};
