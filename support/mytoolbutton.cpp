/*
 * Mouse tracking is switched on at construction, and each enter or leave only emits its signal.
 */
#include "mytoolbutton.h"

MyToolButton::MyToolButton(QWidget *parent) : QToolButton(parent)
{
    setAttribute(Qt::WA_MouseTracking);
}

void MyToolButton::enterEvent(QEvent *)
{
    emit showPopup();
}

void MyToolButton::leaveEvent(QEvent *)
{
    emit hidePopup();
}
