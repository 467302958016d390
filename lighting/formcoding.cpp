#include "lighting/formcoding.h"

FormCoding::FormCoding(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormCoding"));
    resize(721, 291);
}

void FormCoding::reTranslateUI()
{
}
