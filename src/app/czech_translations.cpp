/*
 * Loads Qt's qtbase catalogue for Czech (Czech Republic) from Qt's translations directory and
 * installs it; false when there is no application or loading or installing fails.
 */
#include "app/czech_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallCzechTranslations() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  // The translator lives as long as the application.
  auto* translator = new QTranslator(app);
  if (!translator->load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    // The translator is parented to the application, so it is deleted at once here rather than
    // kept unused until exit.
    delete translator;
    return false;
  }
  return true;
}
