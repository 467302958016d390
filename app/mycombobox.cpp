/*
 * Emits clicked() on a left mouse press before the combo box handles that press.
 */
#include "mycombobox.h"

#include <QMouseEvent>

MyComboBox::MyComboBox(QWidget *parent) : QComboBox(parent) {}

void MyComboBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    // Every press still reaches QComboBox, so its list opens as usual.
    QComboBox::mousePressEvent(event);
}
