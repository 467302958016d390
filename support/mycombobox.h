// A combo box that reports a left mouse press as clicked(). While anything
// receives clicked(), a left press does only that: the list does not open.
// Without a receiver it is a plain combo box.
#pragma once

#include <QComboBox>

class MyComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit MyComboBox(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
