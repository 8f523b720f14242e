// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

// Loads the translations for `language`: Qt's own, so that the standard buttons, labels and
// key names of dialogs and menus speak it, and the system's, so that the reasons of
// failures do. The windows speak Russian, as every text of their own does, whatever the
// user's locale.
void LoadTranslations(const QLocale& language = QLocale(QLocale::Russian, QLocale::Russia));
