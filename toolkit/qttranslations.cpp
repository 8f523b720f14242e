// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own translations and the system's, for the user's language.
#include "qttranslations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

void Install(const QLocale& language, const QString& name, const QString& folder) {
    auto* translator = new QTranslator(qApp);
    if (translator->load(language, name, QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// The names of the keys the menus show that Qt's translations would change, kept with the
// system's own, so that they speak Russian where Qt's translations are not installed.
[[maybe_unused]] constexpr const char* KeyNames[] = {
    QT_TRANSLATE_NOOP("QShortcut", "Up"),
    QT_TRANSLATE_NOOP("QShortcut", "Down"),
    QT_TRANSLATE_NOOP("QShortcut", "Space"),
};

} // namespace

void LoadTranslations(const QLocale& language) {
    Install(language, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    Install(language, QStringLiteral("velmora"), QStringLiteral(":/i18n"));
}
