// The "Multimedia" and "Shortcut" pages of the key assignment dialog: a list
// of names from ":/MacroInstruct.ini" in the interface language; the current
// row is the value the dialog stores. The shortcut page also shows a help
// picture for the shortcuts that need a setting on the computer (rows 25 to
// 31). Both share one list behaviour (MacroListPicker).
#pragma once

#include <QWidget>

class QListWidget;

namespace Ui {
class FormMacroMultimedia;
class FormMacroShortcut;
}

namespace MacroListPicker {
// Fills `list` with the rows of group `<base>_cn` (interface in Chinese) or
// `<base>_en`, in ascending key order.
void fill(QListWidget *list, const char *base);
// Makes `row` current; a row outside the list leaves none current.
void select(QListWidget *list, int row);
} // namespace MacroListPicker

class FormMacroMultimedia : public QWidget
{
    Q_OBJECT

public:
    explicit FormMacroMultimedia(QWidget *parent = nullptr);
    ~FormMacroMultimedia() override;

    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int row);

public slots:
    void on_listWidget_currentRowChanged(int currentRow);

private:
    Ui::FormMacroMultimedia *ui;
    int m_selectedIndex = -1;
};

class FormMacroShortcut : public QWidget
{
    Q_OBJECT

public:
    explicit FormMacroShortcut(QWidget *parent = nullptr);
    ~FormMacroShortcut() override;

    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int row);
    // Shows the help area with the row's picture for rows 25..31; hides it
    // for every other row.
    void displayQRCode(int row);

public slots:
    void on_listWidget_currentRowChanged(int currentRow);

private:
    Ui::FormMacroShortcut *ui;
    int m_selectedIndex = -1;
};
