/*
 * Emits clicked() on a left press and still passes the press on to QLabel. Entering and leaving
 * the label each replace its whole style sheet.
 */
#include "mylabel.h"

#include <QMouseEvent>

MyLabel::MyLabel(QWidget *parent) : QLabel(parent) {}

void MyLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(event);
}

void MyLabel::enterEvent(QEvent *)
{
    setStyleSheet(QStringLiteral("color:red;background-color:yellow"));
}

void MyLabel::leaveEvent(QEvent *)
{
    setStyleSheet(QStringLiteral("color:blank;background-color:"));
}
