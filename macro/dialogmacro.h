// The key assignment dialog: gives one programmable key its Default, Macro,
// Multimedia, Shortcut, Disabled or Emoji assignment. Two forms share one
// behaviour (MacroAssignDialog): DialogMacro keeps its Emoji button hidden,
// DialogMacroEmoji shows it; the only other difference is whether the title
// of its message boxes passes through translation.
//
// Use: create without parent, sendData(key label), exec, delete. On OK the
// dialog writes the assignment into the key of MainWindow::sg_keyboard.
#pragma once

#include <QDialog>

#include <array>

class FormMacroEmoji;
class FormMacroMacro;
class FormMacroMultimedia;
class FormMacroShortcut;
class QLabel;
class QStackedWidget;
class QToolButton;
class SingleKey;

namespace Ui {
class DialogMacro;
class DialogMacroEmoji;
}

class MacroAssignDialog : public QDialog
{
    Q_OBJECT

public:
    ~MacroAssignDialog() override;

    // Shows the key `keyName` and its current assignment.
    void sendData(QString keyName);
    void loadMacroNav();

    int currentMode() const { return m_currentMode; }
    FormMacroMacro *macroForm() const { return m_macroForm; }
    FormMacroMultimedia *multimediaForm() const { return m_multimediaForm; }
    FormMacroShortcut *shortcutForm() const { return m_shortcutForm; }
    FormMacroEmoji *emojiForm() const { return m_emojiForm; }

public slots:
    // Escape: the same as Cancel.
    void reject() override;

protected:
    // The widgets of the derived form that the behaviour works on.
    struct Widgets
    {
        QLabel *lbKey;
        QStackedWidget *stwMacro;
        std::array<QToolButton *, 6> modeButtons;   // indexed by mode
    };
    MacroAssignDialog(QWidget *parent, bool translateTitle);
    void init(const Widgets &widgets);

protected slots:
    void navMacroLabel();
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

protected:
    QString m_keyName;
    std::array<QToolButton *, 6> m_modeButtons{};
    int m_currentMode = -1;
    FormMacroMacro *m_macroForm = nullptr;
    FormMacroMultimedia *m_multimediaForm = nullptr;
    FormMacroShortcut *m_shortcutForm = nullptr;
    FormMacroEmoji *m_emojiForm = nullptr;

private:
    QString text(const char *source) const;   // translated in the class's context
    void fail(const QString &message);
    SingleKey *key() const;
    void clearHighlight();
    void highlight(int mode);
    QWidget *pageOf(int mode) const;
    void showModePage(int mode);
    bool recorderBusy() const;

    bool m_translateTitle;
    QLabel *m_lbKey = nullptr;
    QStackedWidget *m_stack = nullptr;
    bool m_preloaded[6] = {};
};

class DialogMacro : public MacroAssignDialog
{
    Q_OBJECT

public:
    explicit DialogMacro(QWidget *parent = nullptr);
    ~DialogMacro() override;

private:
    Ui::DialogMacro *ui;
};

class DialogMacroEmoji : public MacroAssignDialog
{
    Q_OBJECT

public:
    explicit DialogMacroEmoji(QWidget *parent = nullptr);
    ~DialogMacroEmoji() override;

private:
    Ui::DialogMacroEmoji *ui;
};
