// Qt's own Swedish translations, so that the standard buttons and dialogs of Qt speak the
// program's language ("Ja", "Nej", "Avbryt") whatever the user's locale.
#pragma once

class QCoreApplication;

namespace olbrax::platform {

// Installs every Swedish catalogue of Qt that is there (Debian's qt6-translations-l10n) into
// `app`, and the program's own Swedish for the texts of the file and font dialogs that they
// lack; false when no catalogue is installed (Qt's other texts then stay English).
bool InstallSwedishQtTranslations(QCoreApplication& app);

}  // namespace olbrax::platform
