// Process-wide state of the application shell. Plain globals, used on the
// GUI thread only.
#pragma once

#include <QString>

class QTranslator;

// USB product ID of the model being configured: -1 until start-up has looked
// for a keyboard, 0xFFFF when none was attached, else the chosen model's ID.
extern int g_pid;
// Name of the model being configured (a model name of VidPid). At start the
// attached keyboard's product string, empty when none.
extern QString g_mode;
// Interface language chosen at start, "CN" or "EN"; fixed for the run.
extern QString curLang;
// The one installed translation catalogue (no parent), null before start-up.
extern QTranslator *translator;
// The installed catalogue of Qt's own texts (no parent), beside
// `translator`; null while none is installed (see Language::installQtCatalogue).
extern QTranslator *qtTranslator;
// The user's home folder, taken when the program is loaded: starting folder
// of the settings-file dialogs and base folder of the language file that the
// language switch writes.
extern QString curPath;
// Name filter of the settings-file dialogs.
extern QString filter;
