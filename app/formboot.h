// The start window: the list of keyboard models with the attached model
// preselected, "Open" to configure the chosen model in the main window and
// "KeyboardInfo" for the attached keyboard's information dialog.
#pragma once

#include <QWidget>

namespace Ui {
class FormBoot;
}

class FormBoot : public QWidget
{
    Q_OBJECT

public:
    // Item data of the list's first item, which stands for "no model chosen".
    static constexpr int NoModel = 0xFFFF;

    explicit FormBoot(QWidget *parent = nullptr);
    ~FormBoot() override;

    // Whether the user has chosen an item: another item than the
    // placeholder is current.
    bool isModelChosen() const;
    // Preselects the item whose text is exactly g_mode, as the window does
    // when it is built (for a keyboard announced after that).
    void preselectAttachedModel();

private:
    // Sets the window's style sheet and fills the model list.
    void iniData();
    void onOpenClicked();
    void onKeyboardInfoClicked();

    Ui::FormBoot *ui;
};
