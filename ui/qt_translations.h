// SPDX-License-Identifier: MIT
#pragma once
// Qt's own texts (the buttons and labels of the file, font and colour dialogs) in Japanese, as the
// windows around them are.

class QCoreApplication;

namespace rimok {

// Installs Qt's Japanese translation of its own texts into `app`, whatever the system's language.
// Returns false when the translation is not installed (Debian's qt6-translations-l10n, which the
// package only recommends): the dialogs then keep Qt's English texts.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace rimok
