// SPDX-License-Identifier: MIT
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace rimok {

bool InstallQtTranslations(QCoreApplication& app) {
    // The application owns the translator, so it lives exactly as long as the texts it translates.
    auto* translator = new QTranslator(&app);
    // qtbase_ja holds the dialogs' texts; Qt's catalogue "qt_ja" would pull in every other module too.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace rimok
