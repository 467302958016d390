/*
 * Gives the shared state its starting values: no registry, no page, no key picked.
 */
#include "state/sharedstate.h"

namespace SharedState {

Keyboard *keyboard = nullptr;
int selectedMode = 0;

bool backlitSelect = false;
QString backlitColor = QStringLiteral("background-color:#FF0000");

QString codingLegend;
int codingScanCode = -1;

} // namespace SharedState
