// The macro page: the model's macro keys, each opening the key assignment
// dialog. For now the page is the frame the main window stacks.
#pragma once

#include <QWidget>

class FormMacro : public QWidget
{
    Q_OBJECT

public:
    // The main window creates the page without a parent and stacks it.
    explicit FormMacro(QWidget *parent = nullptr);
};
