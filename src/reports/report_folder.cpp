/*
 * Proposes the folder for saving a report file and remembers the last one used. ReportFolder reads
 * the key that RememberReportFolder writes into the program's QSettings.
 */
#include "reports/report_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString kFolderKey = QStringLiteral("Sestava/Slozka");

// The program's own settings (~/.config/Tamorix/Tamorix.conf on Linux).
QSettings ProgramSettings() { return QSettings(QStringLiteral("Tamorix"), QStringLiteral("Tamorix")); }
}  // namespace

QString ReportFolder() {
  const QString last = ProgramSettings().value(kFolderKey).toString();
  // A remembered folder that has since been removed or is no longer a directory falls through to
  // the documents folder, then to home.
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

void RememberReportFolder(const QString& savedFile) {
  QSettings settings = ProgramSettings();
  settings.setValue(kFolderKey, QFileInfo(savedFile).absolutePath());
}
