// A combo box that reports a left mouse press as clicked(), before its list
// opens.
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
