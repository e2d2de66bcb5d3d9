#include "reports/report_system.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "data/ui.h"
#include "reports/report_composer.h"
#include "reports/report_files.h"
#include "reports/report_folder.h"
#include "reports/report_painter.h"
#include "reports/report_preview.h"
#include "reports/report_status_window.h"

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Raised from the status of a page once "Přerušit" was pressed; the output
// under way is dropped where it stands.
struct TReportStopped {};

// The printer's paper and printable area: lines go down to the printer's
// bottom margin, or the report's own where that is wider. Positions stay
// measured from the paper's edge.
TReportSheet PrinterSheet(const QPrinter& printer) {
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  const QRectF paper = layout.fullRect();
  const QMarginsF least = layout.minimumMargins();
  TReportSheet sheet;
  const TReportMargins own = sheet.margins;
  sheet.width = paper.width() / 10;
  sheet.height = paper.height() / 10;
  sheet.margins = {std::max(own.left, least.left() / 10), std::max(own.top, least.top() / 10),
                   std::max(own.right, least.right() / 10), std::max(own.bottom, least.bottom() / 10)};
  return sheet;
}

bool SameSheet(const TReportSheet& a, const TReportSheet& b) {
  auto same = [](double x, double y) { return std::abs(x - y) < 0.005; };
  return same(a.width, b.width) && same(a.height, b.height) && same(a.margins.left, b.margins.left) &&
         same(a.margins.top, b.margins.top) && same(a.margins.right, b.margins.right) &&
         same(a.margins.bottom, b.margins.bottom);
}

// The pages (indices) the printer gets, in turn: the range chosen in the
// print dialog, then the copies when the printer does not make them itself
// (a print to file; the system's print queue makes them), whole sets one
// after another when collated, each page so many times otherwise.
std::vector<int> PrintedPages(const QPrinter& printer, int pageCount, int currentPage) {
  std::vector<int> chosen;
  const QPageRanges ranges = printer.pageRanges();
  for (int i = 0; i < pageCount; ++i) {
    switch (printer.printRange()) {
      case QPrinter::PageRange:
        if (ranges.isEmpty() || ranges.contains(i + 1)) chosen.push_back(i);
        break;
      case QPrinter::CurrentPage:
        if (i == std::clamp(currentPage, 0, pageCount - 1)) chosen.push_back(i);
        break;
      default: chosen.push_back(i);
    }
  }
  const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
  std::vector<int> order;
  if (printer.collateCopies()) {
    for (int c = 0; c < copies; ++c) order.insert(order.end(), chosen.begin(), chosen.end());
  } else {
    for (int page : chosen) order.insert(order.end(), static_cast<size_t>(copies), page);
  }
  return order;
}
}  // namespace

QString TReportSystem::ProposedFileName(const TReportSettings& settings) const {
  return QDir(ReportFolder()).filePath(Q(settings.DefaultFileName));
}

void TReportSystem::Status(const QString& pattern, int page) {
  StatusLog << QString::fromStdString(StatusText(pattern.toStdString(), page));
  if (!window_) return;
  window_->ShowPage(pattern, page);
  if (window_->StopRequested()) throw TReportStopped{};
}

TReportDocument TReportSystem::Compose(const TReportSettings& settings, const QString& status,
                                       const TReportSheet& sheet) {
  return ComposeReport(
      settings.JobTitle, settings.OnPrint, [&](int page) { Status(status, page); }, sheet);
}

bool TReportSystem::MayWrite(const std::string& file) {
  if (!QFileInfo::exists(Q(file))) return true;
  return ui_.Confirm("Soubor " + file + " již existuje. Přepsat?");
}

void TReportSystem::Print(const TReportSettings& settings, const TReportDocument& doc, int currentPage) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(Q(settings.JobTitle));
  printer.setCreator(QStringLiteral("Tamorix"));
  const int pageCount = static_cast<int>(doc.pages.size());
  if (window_) window_->hide();
  bool go = PrintDialog ? PrintDialog(printer) : [&] {
    // The range offered runs over all pages; chosen, it is honoured.
    printer.setFromTo(1, std::max(1, pageCount));
    QPrintDialog dialog(&printer, owner_);
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, currentPage >= 0);
    return dialog.exec() == QDialog::Accepted;
  }();
  if (!go) return;

  if (window_) window_->Restart();
  const QString status = Q(settings.StatusPrinting);
  try {
    // Pages composed for another sheet would run off the printer's paper.
    const TReportSheet sheet = PrinterSheet(printer);
    TReportDocument recomposed;
    const TReportDocument* pages = &doc;
    if (!SameSheet(sheet, doc.sheet)) {
      recomposed = Compose(settings, status, sheet);
      pages = &recomposed;
    }
    const std::vector<int> order = PrintedPages(printer, static_cast<int>(pages->pages.size()), currentPage);
    if (order.empty()) return;
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
      throw std::runtime_error("Sestavu nelze vytisknout na tiskárně " + printer.printerName().toStdString());
    try {
      PaintReportPages(painter, printer, *pages, order, [&](int page) { Status(status, page); });
    } catch (...) {
      // What the printer can still take back is dropped; a print to a file
      // leaves no file behind.
      const QString file = printer.outputFileName();
      printer.abort();
      painter.end();
      if (!file.isEmpty()) QFile::remove(file);
      throw;
    }
    painter.end();
  } catch (const TReportStopped&) {
  }
}

void TReportSystem::Save(const TReportSettings& settings, const TReportDocument& doc, const TReportChoice& choice) {
  if (window_) window_->Restart();
  const QString pattern = Q(settings.StatusFile);
  auto onPage = [&](int page) { Status(pattern, page); };
  try {
    if (choice.destination == TReportDestination::Html) WriteReportHtml(doc, choice.fileName, onPage);
    else WriteReportPdf(doc, choice.fileName, onPage);
  } catch (const TReportStopped&) {
    return;
  }
  RememberReportFolder(Q(choice.fileName));
  if (window_) window_->hide();
  ui_.Message("Sestava uložena do " + choice.fileName);
}

std::optional<TReportChoice> TReportSystem::AskSetup(const TReportSettings& settings,
                                                     const std::optional<TReportChoice>& last) {
  if (Setup) return Setup(settings);
  TReportSetupDialog dialog(Q(settings.SetupTitle), ProposedFileName(settings), owner_);
  if (last) dialog.SetChoice(*last);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

std::optional<TReportChoice> TReportSystem::AskSaveFile(const TReportSettings& settings, QWidget* parent) {
  if (SaveDialog) return SaveDialog(settings);
  QString selected;
  const QString filters = ReportFileFilter(TReportDestination::Pdf) + ";;" + ReportFileFilter(TReportDestination::Html);
  // The question before a file is replaced is the program's own.
  const QString name = QFileDialog::getSaveFileName(parent, Q(settings.PreviewTitle), ProposedFileName(settings),
                                                    filters, &selected, QFileDialog::DontConfirmOverwrite);
  if (name.isEmpty()) return std::nullopt;
  const TReportDestination format =
      selected.contains(QStringLiteral("HTML")) ? TReportDestination::Html : TReportDestination::Pdf;
  return TReportChoice{format, ReportFileName(name.toStdString(), format)};
}

void TReportSystem::Execute(const TReportSettings& settings) {
  StatusLog.clear();
  std::optional<TReportChoice> choice;
  for (;;) {
    choice = AskSetup(settings, choice);
    if (!choice) return;
    const bool toFile =
        choice->destination == TReportDestination::Html || choice->destination == TReportDestination::Pdf;
    if (!toFile) break;
    // A name without a folder lands in the report folder, not in the
    // program's working directory.
    if (QFileInfo(Q(choice->fileName)).isRelative())
      choice->fileName = QDir(ReportFolder()).filePath(Q(choice->fileName)).toStdString();
    if (MayWrite(choice->fileName)) break;
  }

  // One status window for the run; it goes when the pages are out.
  auto window = std::make_unique<TReportStatusWindow>(Q(settings.StatusTitle), owner_);
  window_ = window.get();
  struct Reset {
    TReportStatusWindow*& window;
    ~Reset() { window = nullptr; }
  } reset{window_};

  const bool toFile = choice->destination == TReportDestination::Html || choice->destination == TReportDestination::Pdf;
  TReportDocument doc;
  try {
    doc = Compose(settings, Q(toFile ? settings.StatusFile : settings.StatusPrinting));
  } catch (const TReportStopped&) {
    return;
  }

  switch (choice->destination) {
    case TReportDestination::Html:
    case TReportDestination::Pdf: Save(settings, doc, *choice); break;
    case TReportDestination::Printer: Print(settings, doc, -1); break;
    case TReportDestination::Preview: {
      window->hide();
      TReportPreview preview(Q(settings.PreviewTitle), doc, settings.PreviewZoom, owner_);
      // From the preview's buttons an error cannot travel up: it is shown
      // here, and the preview stays.
      auto guarded = [&](const std::function<void()>& action) {
        try {
          action();
        } catch (const std::exception& e) {
          ui_.Error(e.what());
        }
        window->hide();
      };
      preview.OnPrint = [&] { guarded([&] { Print(settings, doc, preview.PageIndex()); }); };
      preview.OnSave = [&] {
        guarded([&] {
          std::optional<TReportChoice> file;
          do file = AskSaveFile(settings, &preview);
          while (file && !MayWrite(file->fileName));
          if (file) Save(settings, doc, *file);
        });
      };
      if (ShowPreview) ShowPreview(preview);
      else preview.exec();
      break;
    }
  }
}
