// The interface language: where its setting is kept and which compiled
// catalogue serves each language.
#pragma once

#include <QString>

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

} // namespace Language
