// The coding page: eight slots of timed LED scripts with a repeat count.
// Its class statics are shared with the keyboard views, which write the
// picked key's caption and usage into them.
//
// For now the page is the frame the main window stacks and wires: its
// signal to the keyboard view's coding preview and its re-translation.
#pragma once

#include <QString>
#include <QWidget>

class FormCoding : public QWidget
{
    Q_OBJECT

public:
    // The main window creates the page without a parent and stacks it.
    explicit FormCoding(QWidget *parent = nullptr);

    // Caption of the key picked for the next one-key step.
    static QString m_legend;
    // HID usage of that key; -1 while none is picked.
    static int m_defaultScanCode;

signals:
    // Play coding slot `index` (0..7) on the keyboard picture once; -1 stops
    // a running play. Anyone may emit -1 to end a preview.
    void playEffect(int index);

public slots:
    // Re-applies the page's captions from the installed translator.
    void reTranslateUI();
};
