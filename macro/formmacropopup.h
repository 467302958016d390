// The small frameless window that shows one key's current assignment while
// the mouse is over its button on the macro page: the key's name, the mode
// and, by mode, the macro's steps, the multimedia or shortcut name or the
// emoji. It reads the key registry at every fill and changes nothing.
#pragma once

#include <QWidget>

class QListWidgetItem;

namespace Ui {
class FormMacroPopup;
}

class FormMacroPopup : public QWidget
{
    Q_OBJECT

public:
    explicit FormMacroPopup(QWidget *parent = nullptr);
    ~FormMacroPopup() override;

    // Fills the popup for the first key of the registry named `keyName`. An
    // unknown name shows the name and keeps the previous function line.
    void setKeyName(QString keyName);

protected:
    // Draws the style sheet's background and cuts the window to a rounded
    // rectangle (rebuilt on every paint, so it follows the size).
    void paintEvent(QPaintEvent *event) override;

private:
    // Room the list's frame and the item's margins take of its width.
    static constexpr int WrapMargin = 12;

    // Adds a line to the list that wraps at its width, as high as the
    // wrapped text.
    QListWidgetItem *addWrapped(const QString &text, const QFont &font);

    Ui::FormMacroPopup *ui;
};
