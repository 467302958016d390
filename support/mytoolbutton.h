// A tool button that reports the mouse entering and leaving it as
// showPopup() and hidePopup(), in place of its own hover handling.
#pragma once

#include <QToolButton>

class MyToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit MyToolButton(QWidget *parent = nullptr);

signals:
    void showPopup();
    void hidePopup();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
