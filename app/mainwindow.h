// The main window of a run: created by the start window's Open for the
// chosen model and never deleted.
#pragma once

#include <QMainWindow>

class Keyboard;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Applies ":/style.qss" to the whole application; without the resource
    // the application style sheet becomes empty.
    static void setQss();

    // The one key registry of the run: created empty by the constructor,
    // deleted and nulled by the destructor.
    static Keyboard *sg_keyboard;
    // The page on show: 0 until the first page switch, then 1 macro,
    // 2 backlight, 3 coding.
    static int sg_selectedMode;

    // Writes the registry to a settings file / reads one into it (boxes on
    // failure, parented to the window). The name is used as given.
    void saveSettingFile(QString &fileName);
    void openSettingFile(QString &fileName);

    // "Download All" by page, once a keyboard of the chosen model is known to
    // be attached: the macro records, every non-empty backlight slot, every
    // non-empty coding slot. Each ends with one message box.
    void updateMacro();
    void updateLed();
    void updateCoding();

public slots:
    // Reads the macro slots back into the key registry; with `showSuccess`
    // a successful read ends with a box. Without an argument: no box.
    void onRetrieveKeyboard(bool showSuccess);
    void onRetrieveKeyboard();

signals:
    // The catalogue has been swapped: pages re-apply their captions.
    void refreshUI();

private slots:
    // The language switch of the hidden combo `cmbLang`: installs the
    // catalogue of the chosen language ("中文": Chinese, any other text:
    // English) and writes the choice to the language setting under curPath.
    void on_cmbLang_currentTextChanged(const QString &text);

    // Ask for a settings file in curPath ("save" / "open a file", filter
    // `filter`) and save or open it; Cancel does nothing.
    void on_tbSave_clicked();
    void on_tbOpen_clicked();

private:
    // Builds the keyboard view of the chosen model (g_mode) into the stack
    // `stwKeyboard`; the view fills the key registry.
    void loadKeyboard();

    // The Diagnostic menu: each action runs its dialog modally with the
    // window as parent and deletes it; Keyboard Information first checks
    // that the chosen model's keyboard is attached.
    void connectDiagnostics();
    template<class Dialog>
    void runDialog();

    Ui::MainWindow *ui;
    QWidget *m_keyboardView = nullptr; // the view in `stwKeyboard`, if the model has one
    // Copied into the header of every settings file saved.
    quint8 m_settingFlag = 1;
};
