/*
 * Defines the shell's globals; curPath is read once, when the program is loaded.
 */
#include "globals.h"

#include <QDir>

int g_pid = -1;
QString g_mode;
QString curLang;
QTranslator *translator = nullptr;
QTranslator *qtTranslator = nullptr;
QString curPath = QDir::homePath();
QString filter = QStringLiteral("Setting File(*.dk);;All Files(*.*)");
