// The coding page: eight slots of timed LED scripts (S D F G H J K L), each
// a list of steps (one key with an individual-key effect, all keys with an
// all-key effect, or a wait) and a repeat count. The page edits the coding
// lists of the key registry in place. Its class statics are shared with the
// keyboard views, which write the picked key's caption and usage into them.
#pragma once

#include <QString>
#include <QWidget>

class LedCode;
class QMenu;
class QPoint;
class QToolButton;

namespace Ui {
class FormCoding;
}

class FormCoding : public QWidget
{
    Q_OBJECT

public:
    // The main window creates the page without a parent and stacks it.
    explicit FormCoding(QWidget *parent = nullptr);
    ~FormCoding() override;

    // Caption of the key picked for the next one-key step.
    static QString &m_legend;
    // HID usage of that key; -1 while none is picked.
    static int &m_defaultScanCode;

    // Shows the current slot from the registry again (after the lists were
    // replaced, e.g. by opening a settings file).
    void reload();

    // Redraws the step list and the repeat field from the current slot.
    void showCodingList();
    // Fill the effect list with the all-key or the individual-key effects.
    void loadAllKeyEffect();
    void loadSingleKeyEffect();
    // The name of effect `value` among the all-key (type 1) or individual-key
    // (type 0) effects of the interface language; empty when none.
    QString getEffectByValue(unsigned char type, int value);

signals:
    // Play coding slot `index` (0..7) on the keyboard picture once; -1 stops
    // a running play. Anyone may emit -1 to end a preview.
    void playEffect(int index);

public slots:
    // Re-applies the page's captions from the installed translator; the
    // repeat count and the colour stay.
    void reTranslateUI();

private slots:
    void on_rbSingleKey_clicked();
    void on_rbAllKeys_clicked();
    void on_rbWait_clicked();
    void on_cmbEffect_currentIndexChanged(int index);
    void on_cmbColor_clicked();
    void on_btnAdd_clicked();
    void on_leRepeat_textChanged(QString text);
    void on_lwCoding_customContextMenuRequested(QPoint pos);

    void navCodingPage();
    void action_delete();
    void action_deleteAll();
    void previewCoding();
    void downloadData();

private:
    QList<LedCode> &currentList();
    // The step list's text of a step.
    QString stepText(const LedCode &step, const QString &effectName) const;

    Ui::FormCoding *ui;
    int currentSlot = 0;
    QToolButton *slotButtons[8] = {};
    QMenu *contextMenu = nullptr;
};
