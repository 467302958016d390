// The interface language: where its setting is kept and which compiled
// catalogue serves each language.
#pragma once

#include <QString>

class QTranslator;

namespace Language {

// The setting file, relative to the folder it lives under (the home folder).
// INI form: group "LanguageSetting", key "Language", value "EN" or "CN".
inline const QString SettingFile = QStringLiteral("/Applications/ini/language.ini");
inline const QString SettingGroup = QStringLiteral("LanguageSetting");
inline const QString SettingKey = QStringLiteral("Language");

inline const QString English = QStringLiteral("EN");
inline const QString Chinese = QStringLiteral("CN");

inline const QString EnglishCatalogue = QStringLiteral(":/Tessaline_EN.qm");
inline const QString ChineseCatalogue = QStringLiteral(":/Tessaline_CN.qm");

// Qt's own catalogue, of the texts Qt's widgets and dialogs show (the
// buttons OK, Cancel, Yes, No, the file and colour dialogs), from Qt's
// translations folder (Debian's qttranslations5-l10n). Qt's texts are
// English, so only Chinese has one.
inline const QString QtCatalogue = QStringLiteral("qtbase");

// Replaces the installed catalogue of Qt's texts (the global qtTranslator)
// by the one of `language` ("CN" or "EN"). Returns whether Chinese was
// found; a missing catalogue leaves Qt's texts in English.
bool installQtCatalogue(const QString &language);

} // namespace Language
