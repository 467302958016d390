// A label that reports a left mouse press as clicked() and shows red on
// yellow while the mouse is over it.
#pragma once

#include <QLabel>

class MyLabel : public QLabel
{
    Q_OBJECT

public:
    explicit MyLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Replace the label's style sheet (whatever it was before).
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
