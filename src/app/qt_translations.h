#pragma once

// Qt's own texts in the program's language: the buttons of the standard dialogs, the print
// dialog, the print preview's tools. The Brazilian Portuguese catalogue of Qt is loaded from
// Qt's translations folder (Debian package qt6-translations-l10n).

class QCoreApplication;

namespace app {

// Installs the catalogue on the application; false when it is not found (Qt's texts stay in
// English then, and nothing else changes).
bool loadQtTranslations(QCoreApplication& application);

// Before the application is made: a session whose time locale is C or POSIX writes Qt's dates
// the Brazilian way (dd/mm/aaaa, month names in Portuguese).
void preferBrazilianDates();

}  // namespace app
