// The class statics that the main window, its pages and the keyboard views
// share, as references to the shared state (state/sharedstate.h). They live
// in a library of their own, below the views, so that a view links without
// the main window or the pages.
#include "app/mainwindow.h"
#include "lighting/formbacklit.h"
#include "lighting/formcoding.h"
#include "state/sharedstate.h"

Keyboard *&MainWindow::sg_keyboard = SharedState::keyboard;
int &MainWindow::sg_selectedMode = SharedState::selectedMode;

bool &FormBacklit::s_enableSelect = SharedState::backlitSelect;
QString &FormBacklit::s_backlitColor = SharedState::backlitColor;

QString &FormCoding::m_legend = SharedState::codingLegend;
int &FormCoding::m_defaultScanCode = SharedState::codingScanCode;
