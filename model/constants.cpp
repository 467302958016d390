/*
 * Defines the two caption strings that Constants declares.
 */
#include "constants.h"

const QString Constants::CodingListWait = QStringLiteral("<Wait>");
const QString Constants::CodingListAllKeys = QStringLiteral("<All Keys>");
