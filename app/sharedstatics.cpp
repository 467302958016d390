// Class statics that the main window, its pages and the keyboard views share.
// They live in a library of their own, below the views, so that a view links
// without the main window or the pages.
#include "app/mainwindow.h"
#include "lighting/formbacklit.h"
#include "lighting/formcoding.h"

Keyboard *MainWindow::sg_keyboard = nullptr;
int MainWindow::sg_selectedMode = 0;

bool FormBacklit::s_enableSelect = false;
QString FormBacklit::s_backlitColor = QStringLiteral("background-color:#FF0000");

QString FormCoding::m_legend;
int FormCoding::m_defaultScanCode = -1;
