// Qt's own texts in Czech: the standard buttons of the report question and
// of the dialogs, once the distribution's Qt translations are installed.

#include "app/czech_translations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace {

TEST(CzechTranslations, StandardButtonsSpeakCzech) {
  const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_cs.qm";
  if (!QFileInfo::exists(catalogue)) GTEST_SKIP() << "qt6-translations-l10n is not installed";
  ASSERT_TRUE(InstallCzechTranslations());

  QMessageBox question(QMessageBox::Question, "Tamorix", "Bylo provedeno natažení stavů skladů ???",
                       QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(question.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
  EXPECT_EQ(question.button(QMessageBox::Cancel)->text(), QStringLiteral("Zrušit"));
  QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Yes | QDialogButtonBox::No);
  EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Uložit"));
  EXPECT_EQ(box.button(QDialogButtonBox::No)->text(), QStringLiteral("&Ne"));

  // The other tests of this run see Qt's own texts again.
  for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) delete t;
  QMessageBox english(QMessageBox::Question, "Tamorix", "?", QMessageBox::Cancel);
  EXPECT_EQ(english.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
}

}  // namespace
