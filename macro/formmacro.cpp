#include "macro/formmacro.h"

FormMacro::FormMacro(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormMacro"));
    resize(721, 291);
}
