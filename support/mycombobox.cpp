#include "mycombobox.h"

#include <QMetaMethod>
#include <QMouseEvent>

MyComboBox::MyComboBox(QWidget *parent) : QComboBox(parent) {}

void MyComboBox::mousePressEvent(QMouseEvent *event)
{
    // The receiver of clicked() owns a left press (the pages open a colour
    // dialog on it): opening the list as well would leave it open behind the
    // dialog, where it swallows the next click.
    if (event->button() == Qt::LeftButton && isSignalConnected(QMetaMethod::fromSignal(&MyComboBox::clicked))) {
        emit clicked();
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}
