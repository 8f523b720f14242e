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

// The kinds of file that Qt's file dialog names in its list, which this version of Qt's
// Russian texts lacks.
[[maybe_unused]] constexpr const char* FileKinds[][2] = {
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Folder", "All other platforms"),
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "File Folder", "Match Windows Explorer"),
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Shortcut", "All other platforms"),
    {QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "Drive"), ""},
    {QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "File"), ""},
    {QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "Unknown"), ""},
};

} // namespace

void LoadTranslations(const QLocale& language) {
    Install(language, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    Install(language, QStringLiteral("velmora"), QStringLiteral(":/i18n"));
}
