// The "Macro" page of the key assignment dialog: records the key presses and
// releases typed while Record is on as macro steps (HID usage and key name),
// shows one row per step, deletes a step with its partner or all steps, and
// inserts presses and releases of the navigation keys that a keyboard may
// lack. Delay steps, which only come from a loaded key, get a row of their
// own ("0.5 sec") and are deleted alone.
#pragma once

#include "model/hidconversion.h"
#include "model/keycode.h"

#include <QList>
#include <QWidget>

class QMenu;

namespace Ui {
class FormMacroMacro;
}

class FormMacroMacro : public QWidget
{
    Q_OBJECT

public:
    explicit FormMacroMacro(QWidget *parent = nullptr);
    // Gives the keyboard back if it still holds it.
    ~FormMacroMacro() override;

    QList<KeyCode> keyCodeList() const { return m_keyCodeList; }
    void setKeyCodeList(const QList<KeyCode> &list);
    // The list shows at least one row (one row per step).
    bool haveData() const;
    bool recordStatus() const { return m_recordStatus; }

    // Appends a press and a release of the key with this macOS virtual key
    // code; only while recording.
    void insertMissKeyData(int virtualKey);

public slots:
    void on_tbRecord_clicked(bool checked);
    void on_lwMacro_customContextMenuRequested(QPoint pos);
    void actionDelete();
    void actionDeleteAll();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // No focus moves while recording: Tab and Shift+Tab are keys to record.
    bool focusNextPrevChild(bool next) override;

private:
    void recordKey(QKeyEvent *event, quint8 type);
    void appendStep(quint8 type, int usage);
    void rebuildRows();

    Ui::FormMacroMacro *ui;
    QList<KeyCode> m_keyCodeList;
    bool m_recordStatus = false;
    HidConversion m_hidConversion;
    QMenu *m_menu = nullptr;
};
