#pragma once
// Qt's own texts in Czech: the standard buttons of message boxes and button
// boxes ("Zrušit", "Ano", "Ne", "Uložit"), the file dialog and the print
// dialog. The program's users are Czech whatever the desktop's language, so
// the Czech catalogue is loaded always, from the distribution's Qt
// translations (package qt6-translations-l10n).

// Installs Qt's Czech catalogue into the running application; false when it
// is not installed (Qt's texts then stay English).
bool InstallCzechTranslations();
