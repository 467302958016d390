// The macro page: a picture of the chosen model's macro keys with a
// transparent button over each. A click opens the key assignment dialog for
// the key named by the button's caption; hovering shows the key's current
// assignment in a popup.
//
// What differs between models is data: the page set-up (pictures, captions,
// groups), the connected buttons and the dialog class, each a table in
// formmacro.cpp.
#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class FormMacroPopup;
class MyToolButton;
class QDialog;

namespace Ui {
class FormMacro;
}

class FormMacro : public QWidget
{
    Q_OBJECT

public:
    // The main window creates the page without a parent and stacks it.
    explicit FormMacro(QWidget *parent = nullptr);
    ~FormMacro() override;

    // Runs a key assignment dialog to its end. The default runs it modally
    // (exec); tests put in a runner of their own so that nothing blocks. The
    // page deletes the dialog after the runner returns. An empty function
    // restores the default.
    using DialogRunner = std::function<void(QDialog &dialog)>;
    static void setDialogRunner(DialogRunner runner);

    // The buttons wired to the dialog and the popup, in table order.
    QList<MyToolButton *> connectedButtons() const { return m_connected; }
    FormMacroPopup *popup() const { return m_popup; }

public slots:
    void openMacroDialog();
    void showMacroPopup();
    void hideMacroPopup();

private:
    void setUpForModel();
    void connectButtons();

    Ui::FormMacro *ui;
    FormMacroPopup *m_popup = nullptr;
    QList<MyToolButton *> m_connected;
};
