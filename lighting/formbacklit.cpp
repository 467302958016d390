#include "lighting/formbacklit.h"

FormBacklit::FormBacklit(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormBacklit"));
    resize(721, 291);
}

void FormBacklit::receivedSingleKey(bool action, SingleKey *key)
{
    Q_UNUSED(action)
    Q_UNUSED(key)
}

void FormBacklit::reTranslateUI()
{
}
