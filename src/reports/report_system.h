#pragma once
// TReportSystem: runs a report as its settings say. It shows the setup
// dialog; then it composes the pages once through the report's print
// routine, with the status window telling the page being produced, and
// sends the same pages where the user chose: the preview (from which the
// user can still print or save), the printer through the platform's print
// dialog (job title from the settings), or an HTML or PDF file. Storno in
// the setup dialog or the print dialog produces nothing, and so does
// "Přerušit" in the status window: a file is written whole or not at all.
//
// Files: the setup proposes the default name in the folder of the last
// saved report (or the user's documents folder); a file that exists is
// replaced only after the user agreed; a saved report is announced with
// its path. The printer gets the pages chosen in its dialog (all, a range,
// the preview's current page), in as many copies as chosen, composed for
// the printer's paper and printable area. Questions and messages go
// through the Ui seam, captioned with the application title.
//
// An error of the print routine or of writing a file (chosen in the setup)
// is raised to the caller; one met from the preview's buttons is shown
// there and the preview stays. The dialogs are reached through hooks that
// default to the real windows, so a test can script them.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "reports/report_document.h"
#include "reports/report_settings.h"
#include "reports/report_setup_dialog.h"

class QPrinter;
class QWidget;
class TReportPreview;
class TReportStatusWindow;
class Ui;

class TReportSystem {
 public:
  explicit TReportSystem(Ui& ui, QWidget* owner = nullptr) : ui_(ui), owner_(owner) {}

  void Execute(const TReportSettings& settings);

  // The file the setup dialog offers: the default name (no extension) in
  // the report folder.
  QString ProposedFileName(const TReportSettings& settings) const;

  // The setup dialog: the choice, or nothing for Storno. Asked again when
  // the user would not replace the file chosen.
  std::function<std::optional<TReportChoice>(const TReportSettings&)> Setup;
  // The platform's print dialog on the printer: true to print.
  std::function<bool(QPrinter&)> PrintDialog;
  // Shows the preview modally.
  std::function<void(TReportPreview&)> ShowPreview;
  // The save dialog of the preview: the format and file, or nothing.
  std::function<std::optional<TReportChoice>(const TReportSettings&)> SaveDialog;

  // The status window of the run under way; nullptr outside a run.
  TReportStatusWindow* StatusWindow() const { return window_; }
  // Every status text shown during the last run, in turn.
  QStringList StatusLog;

 private:
  TReportDocument Compose(const TReportSettings& settings, const QString& status, const TReportSheet& sheet = {});
  // Prints on a printer chosen in the print dialog; `currentPage` (an index)
  // is the preview's page, -1 without a preview.
  void Print(const TReportSettings& settings, const TReportDocument& doc, int currentPage);
  void Save(const TReportSettings& settings, const TReportDocument& doc, const TReportChoice& choice);
  // Whether the chosen file may be written: it does not exist, or the user
  // agreed to replace it.
  bool MayWrite(const std::string& file);
  // Status of the page being produced; raises TReportStopped after "Přerušit".
  void Status(const QString& pattern, int page);
  std::optional<TReportChoice> AskSetup(const TReportSettings& settings, const std::optional<TReportChoice>& last);
  std::optional<TReportChoice> AskSaveFile(const TReportSettings& settings, QWidget* parent);

  Ui& ui_;
  QWidget* owner_;
  TReportStatusWindow* window_ = nullptr;
};
