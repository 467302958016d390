/*
 * Swaps Qt's own catalogue: the installed one is removed and deleted first, and a new one is
 * installed only for Chinese, and only if its file loads.
 */
#include "language.h"

#include "globals.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Language {

bool installQtCatalogue(const QString &language)
{
    if (qtTranslator) {
        QCoreApplication::removeTranslator(qtTranslator);
        delete qtTranslator;
        qtTranslator = nullptr;
    }
    // English needs no catalogue, since Qt's texts are already English.
    if (language != Chinese)
        return false;
    auto *catalogue = new QTranslator;
    // Looks in Qt's translations folder for the Chinese (China) form of the qtbase file.
    if (!catalogue->load(QLocale(QLocale::Chinese, QLocale::China), QtCatalogue, QStringLiteral("_"),
                         QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        delete catalogue;
        return false;
    }
    qtTranslator = catalogue;
    QCoreApplication::installTranslator(qtTranslator);
    return true;
}

} // namespace Language
