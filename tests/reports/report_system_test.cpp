// The report system's windows on a small report: the setup dialog's
// choices, the status texts while pages are produced, the preview with its
// navigation and its print and save, the printer (a PDF printer here)
// carrying the same pages as the PDF file with the pages, copies and paper
// chosen in its dialog, the question before a file is replaced, the folder
// files go to, and "Přerušit" leaving no file behind.

#include "reports/report_system.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageRanges>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <regex>

#include "reports/report_composer.h"
#include "reports/report_files.h"
#include "reports/report_preview.h"
#include "reports/report_setup_dialog.h"
#include "reports/report_status_window.h"
#include "support/recording_ui.h"
#include "support/run_command.h"
#include "support/split.h"
#include "support/temp_dir.h"

namespace {

// `pages` pages of numbered lines.
TReportSettings Settings(int pages = 3) {
  TReportSettings s;
  s.SetupTitle = "Nastavení tisku sestavy";
  s.StatusTitle = "Stav přípravy tisku";
  s.PreviewTitle = "Náhled před tiskem";
  s.StatusPrinting = "Tisknu stranu %p";
  s.StatusFile = "Generuji stranu %p";
  s.DefaultFileName = "Sestava";
  s.JobTitle = "Dodavky od dodavatele";
  s.OnPrint = [pages](TReport& r) {
    r.SetFont("ArialCE", 9);
    r.SetTab(1.0, TTabAlign::Left, 2.0);
    r.SetTab(-1, TTabAlign::Right, 3.0);
    for (int page = 1; page <= pages; ++page) {
      if (page > 1) r.NewPage();
      r.Home();
      r.Println("\tStránka\t" + std::to_string(page));
    }
  };
  return s;
}

std::string PdfText(const std::string& path) { return RunCommand("pdftotext -layout " + path + " -").out; }

// The number on each page of a PDF of Settings(), in turn.
std::vector<int> PdfPageNumbers(const std::string& path) {
  std::vector<int> numbers;
  const std::string text = PdfText(path);
  const std::regex number(R"(Stránka\s+(\d+))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
    numbers.push_back(std::stoi((*it)[1]));
  return numbers;
}

int PdfPageCount(const std::string& path) {
  std::smatch m;
  const std::string info = RunCommand("pdfinfo " + path).out;
  return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ReportSetupDialogTest, OffersPreviewPrinterAndTheTwoFileFormatsWithTheDefaultName) {
  TReportSetupDialog dialog(QStringLiteral("Nastavení tisku sestavy"), QStringLiteral("Sestava"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nastavení tisku sestavy"));
  EXPECT_EQ(dialog.HtmlButton->text(), QStringLiteral("Stánky WWW (HTML)"));
  EXPECT_EQ(dialog.PdfButton->text(), QStringLiteral("Adobe Acrobat (PDF)"));
  EXPECT_EQ(ReportFileFilter(TReportDestination::Html), QStringLiteral("Stánky WWW (HTML) (*.html *.htm)"));
  EXPECT_EQ(dialog.Choice().destination, TReportDestination::Preview);
  EXPECT_FALSE(dialog.FileEdit->isEnabled());

  struct Case {
    QRadioButton* button;
    QString typed;
    TReportDestination destination;
    std::string file;
  };
  const Case cases[] = {
      {dialog.HtmlButton, "Sestava", TReportDestination::Html, "Sestava.html"},
      {dialog.HtmlButton, "stav.htm", TReportDestination::Html, "stav.htm"},
      {dialog.PdfButton, "Sestava", TReportDestination::Pdf, "Sestava.pdf"},
      {dialog.PrinterButton, "Sestava", TReportDestination::Printer, ""},
  };
  for (const Case& c : cases) {
    c.button->setChecked(true);
    dialog.FileEdit->setText(c.typed);
    EXPECT_EQ(dialog.Choice().destination, c.destination);
    EXPECT_EQ(dialog.Choice().fileName, c.file);
  }
  dialog.PdfButton->setChecked(true);
  dialog.FileEdit->clear();
  EXPECT_FALSE(dialog.OkButton->isEnabled()) << "a file needs a name";
  dialog.FileEdit->setText("   ");
  EXPECT_FALSE(dialog.OkButton->isEnabled()) << "blanks are no name";
}

class ReportSystemTest : public ::testing::Test {
 protected:
  // The setup chooses `choice` (once; Storno when asked again).
  void Choose(TReportDestination destination, const std::string& file = {}) {
    auto once = std::make_shared<bool>(false);
    system_.Setup = [=](const TReportSettings&) {
      if (std::exchange(*once, true)) return std::optional<TReportChoice>();
      return std::optional<TReportChoice>({destination, file});
    };
  }
  // The print dialog prints to a PDF file, set up by `setUp`.
  void PrintTo(const std::string& pdf, const std::function<void(QPrinter&)>& setUp = {}) {
    system_.PrintDialog = [=](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf));
      if (setUp) setUp(printer);
      return true;
    };
  }
  TempDir dir_;
  RecordingUi ui_;
  TReportSystem system_{ui_};
  TReportSettings settings_ = Settings();
};

TEST_F(ReportSystemTest, StornoInTheSetupProducesNothing) {
  bool printed = false;
  settings_.OnPrint = [&](TReport&) { printed = true; };
  system_.Setup = [](const TReportSettings&) { return std::optional<TReportChoice>(); };
  system_.Execute(settings_);
  EXPECT_FALSE(printed);
  EXPECT_TRUE(system_.StatusLog.isEmpty());
}

TEST_F(ReportSystemTest, FilesAndThePrinterGetTheSamePagesWithTheirStatusTexts) {
  const std::string pdf = dir_.File("Sestava.pdf"), html = dir_.File("Sestava.html"), printed = dir_.File("tisk.pdf");
  system_.Setup = [&](const TReportSettings&) { return std::optional<TReportChoice>({TReportDestination::Pdf, pdf}); };
  system_.Execute(settings_);
  EXPECT_EQ(system_.StatusLog, (QStringList{"Generuji stranu 1", "Generuji stranu 2", "Generuji stranu 3",
                                            "Generuji stranu 1", "Generuji stranu 2", "Generuji stranu 3"}));
  EXPECT_EQ(ui_.messages, (std::vector<RecordedMessage>{{RecordedMessage::Message, "Sestava uložena do " + pdf}}));

  system_.Setup = [&](const TReportSettings&) {
    return std::optional<TReportChoice>({TReportDestination::Html, html});
  };
  system_.Execute(settings_);
  EXPECT_TRUE(std::filesystem::exists(html));

  QString dialogDocName;
  system_.PrintDialog = [&](QPrinter& printer) {
    dialogDocName = printer.docName();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(printed));
    return true;
  };
  system_.Setup = [](const TReportSettings&) {
    return std::optional<TReportChoice>({TReportDestination::Printer, {}});
  };
  system_.Execute(settings_);
  EXPECT_EQ(dialogDocName, QStringLiteral("Dodavky od dodavatele"));
  EXPECT_EQ(system_.StatusLog.last(), QStringLiteral("Tisknu stranu 3"));
  EXPECT_EQ(system_.StatusLog.first(), QStringLiteral("Tisknu stranu 1"));
  std::string text = PdfText(printed);
  EXPECT_EQ(text, PdfText(pdf));
  EXPECT_NE(text.find("Stránka"), std::string::npos);
  EXPECT_NE(RunCommand("pdfinfo " + printed).out.find("Dodavky od dodavatele"), std::string::npos);

  // Storno in the print dialog prints nothing.
  std::filesystem::remove(printed);
  system_.PrintDialog = [](QPrinter&) { return false; };
  system_.Execute(settings_);
  EXPECT_FALSE(std::filesystem::exists(printed));
}

// A file name the setup was given that cannot be written: the run ends with
// the Czech message, and nothing is left under that name.
TEST_F(ReportSystemTest, AFileThatCannotBeWrittenIsReported) {
  std::filesystem::create_directory(dir_.File("adresar.pdf"));
  struct Case {
    TReportDestination format;
    std::string file;
  };
  const Case cases[] = {
      {TReportDestination::Pdf, dir_.File("nikde/Sestava.pdf")},
      {TReportDestination::Html, dir_.File("nikde/Sestava.html")},
      {TReportDestination::Pdf, dir_.File("adresar.pdf")},
      {TReportDestination::Html, dir_.File(std::string(300, 'x') + ".html")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    system_.Setup = [&](const TReportSettings&) { return std::optional<TReportChoice>({c.format, c.file}); };
    try {
      system_.Execute(settings_);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), "Soubor " + c.file + " nelze vytvořit");
    }
    std::error_code tooLong;
    EXPECT_FALSE(std::filesystem::is_regular_file(c.file, tooLong));
  }
}

// What the print dialog chose reaches the printer: the range, the
// preview's current page, the copies (here, a print to file, made by the
// program: whole sets when collated, each page in turn otherwise).
TEST_F(ReportSystemTest, ThePrinterGetsThePagesAndCopiesChosenInItsDialog) {
  settings_ = Settings(4);
  const std::string pdf = dir_.File("tisk.pdf");
  struct Case {
    std::string name;
    std::function<void(QPrinter&)> choose;
    std::vector<int> pages;
  };
  auto range = [](int from, int to) {
    return [=](QPrinter& p) {
      p.setPrintRange(QPrinter::PageRange);
      p.setPageRanges(QPageRanges::fromString(QStringLiteral("%1-%2").arg(from).arg(to)));
    };
  };
  const Case cases[] = {
      {"all", {}, {1, 2, 3, 4}},
      {"pages 2-3", range(2, 3), {2, 3}},
      {"pages 1 and 4",
       [](QPrinter& p) {
         p.setPrintRange(QPrinter::PageRange);
         p.setPageRanges(QPageRanges::fromString(QStringLiteral("1,4")));
       },
       {1, 4}},
      {"2 copies of 2-3, collated",
       [&](QPrinter& p) {
         range(2, 3)(p);
         p.setCopyCount(2);
         p.setCollateCopies(true);
       },
       {2, 3, 2, 3}},
      {"2 copies of 2-3, page by page",
       [&](QPrinter& p) {
         range(2, 3)(p);
         p.setCopyCount(2);
         p.setCollateCopies(false);
       },
       {2, 2, 3, 3}},
      {"3 copies of all", [](QPrinter& p) { p.setCopyCount(3); }, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(pdf);
    Choose(TReportDestination::Printer);
    PrintTo(pdf, c.choose);
    system_.Execute(settings_);
    EXPECT_EQ(PdfPageCount(pdf), static_cast<int>(c.pages.size()));
    EXPECT_EQ(PdfPageNumbers(pdf), c.pages);
  }

  // The current page is the preview's.
  std::filesystem::remove(pdf);
  Choose(TReportDestination::Preview);
  PrintTo(pdf, [](QPrinter& p) { p.setPrintRange(QPrinter::CurrentPage); });
  system_.ShowPreview = [](TReportPreview& preview) {
    preview.ShowPage(2);
    preview.PrintButton->click();
  };
  system_.Execute(settings_);
  EXPECT_EQ(PdfPageCount(pdf), 1);
  EXPECT_EQ(PdfPageNumbers(pdf), std::vector<int>{3});
}

// The pages are laid out for the printer's paper: on Letter, shorter than
// A4, every line stays on its sheet above the bottom margin, none is lost,
// and the sheet is Letter.
TEST_F(ReportSystemTest, ThePrinterPaperDecidesWhereAPageEnds) {
  settings_.OnPrint = [](TReport& r) {
    r.SetFont("ArialCE", 9);
    r.SetTab(1.0, TTabAlign::Left, 3.0);
    r.Home();
    for (int n = 1; n <= 150; ++n) {
      r.Println("\tŘádek " + std::to_string(n));
      if (r.LinesLeft() < 1) {
        r.NewPage();
        r.Home();
      }
    }
  };
  struct Case {
    QPageSize::PageSizeId paper;
    std::string sizeText;
    double heightPoints;
  };
  for (const Case& c :
       {Case{QPageSize::Letter, "612 x 792 pts (letter)", 792}, Case{QPageSize::A4, "595 x 842 pts (A4)", 841.89}}) {
    SCOPED_TRACE(c.sizeText);
    const std::string pdf = dir_.File("tisk.pdf");
    Choose(TReportDestination::Printer);
    PrintTo(pdf, [&](QPrinter& p) { p.setPageSize(QPageSize(c.paper)); });
    system_.Execute(settings_);
    EXPECT_NE(RunCommand("pdfinfo " + pdf).out.find(c.sizeText), std::string::npos) << RunCommand("pdfinfo " + pdf).out;
    int rows = 0;
    double lowest = 0;
    for (const std::string& row : Split(RunCommand("pdftotext -tsv " + pdf + " -").out, '\n')) {
      std::vector<std::string> f = Split(row, '\t');
      if (f.size() < 12 || f[0] != "5") continue;
      rows += f[11] == "Řádek" ? 1 : 0;
      lowest = std::max(lowest, std::stod(f[7]) + std::stod(f[9]));
    }
    EXPECT_EQ(rows, 150);
    EXPECT_LE(lowest, c.heightPoints - 1.0 / 2.54 * 72);
  }
}

// A file that exists is replaced only after the question; "Cancel" leads
// back to the choice of the file (the setup, or the preview's save dialog),
// and the file stays as it was.
TEST_F(ReportSystemTest, AnExistingFileIsReplacedOnlyAfterTheQuestion) {
  const std::string pdf = dir_.File("Sestava.pdf");
  const std::string question = "Soubor " + pdf + " již existuje. Přepsat?";
  struct Case {
    bool fromPreview;
    bool replace;
  };
  for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.fromPreview ? "preview" : "setup") + (c.replace ? ", replace" : ", keep"));
    std::ofstream(pdf) << "stará sestava";
    ui_.Clear();
    ui_.confirmAnswers = {c.replace};
    int asked = 0;
    auto chooseOnce = [&](const TReportSettings&) {
      return ++asked == 1 ? std::optional<TReportChoice>({TReportDestination::Pdf, pdf}) : std::nullopt;
    };
    if (c.fromPreview) {
      Choose(TReportDestination::Preview);
      system_.SaveDialog = chooseOnce;
      system_.ShowPreview = [](TReportPreview& preview) { preview.SaveButton->click(); };
    } else {
      system_.Setup = chooseOnce;
    }
    system_.Execute(settings_);
    EXPECT_EQ(asked, c.replace ? 1 : 2);
    std::vector<RecordedMessage> expected{{RecordedMessage::Confirm, question}};
    if (c.replace) expected.push_back({RecordedMessage::Message, "Sestava uložena do " + pdf});
    EXPECT_EQ(ui_.messages, expected);
    EXPECT_EQ(FileText(pdf) == "stará sestava", !c.replace);
  }
}

// "Přerušit" in the status window, while the pages are composed or while
// they are written: the run ends quietly, a file chosen keeps what it held
// before (or is not there at all), no other file is left beside it, and
// a print to file leaves no file.
TEST_F(ReportSystemTest, StopInTheStatusWindowLeavesNoHalfWrittenFile) {
  settings_ = Settings(4);
  struct Case {
    std::string name;
    TReportDestination destination;
    std::string file;
    bool whileComposing;  // else while writing
    bool existed;
  };
  const Case cases[] = {
      {"PDF, composing", TReportDestination::Pdf, "Sestava.pdf", true, false},
      {"PDF, writing", TReportDestination::Pdf, "Sestava.pdf", false, false},
      {"PDF over a file, writing", TReportDestination::Pdf, "Sestava.pdf", false, true},
      {"HTML over a file, writing", TReportDestination::Html, "Sestava.html", false, true},
      {"printer to file, printing", TReportDestination::Printer, "tisk.pdf", false, false},
      {"preview, composing", TReportDestination::Preview, "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = c.file.empty() ? "" : dir.File(c.file);
    if (c.existed) std::ofstream(file) << "stará sestava";
    ui_.Clear();
    ui_.defaultConfirm = true;
    Choose(c.destination, c.destination == TReportDestination::Printer ? "" : file);
    PrintTo(file);
    bool previewShown = false;
    system_.ShowPreview = [&](TReportPreview&) { previewShown = true; };
    // "Přerušit" is pressed while page 2 is composed, or right after the
    // last page was composed; the press is taken with the next page's status.
    const TReportSettings base = Settings(4);
    settings_.OnPrint = [&](TReport& r) {
      auto press = [&] {
        QTimer::singleShot(0, [this] {
          ASSERT_NE(system_.StatusWindow(), nullptr);
          EXPECT_EQ(system_.StatusWindow()->StopButton->text(), QStringLiteral("Přerušit"));
          system_.StatusWindow()->StopButton->click();
        });
      };
      r.OnNewPage = [&, press, previous = r.OnNewPage](int page) {
        if (previous) previous(page);
        if (c.whileComposing && page == 2) press();
      };
      base.OnPrint(r);
      if (!c.whileComposing) press();
    };
    system_.Execute(settings_);
    const QStringList& log = system_.StatusLog;
    EXPECT_FALSE(previewShown);
    EXPECT_EQ(log.size(), c.whileComposing ? 3 : 5) << log.join(", ").toStdString();
    EXPECT_EQ(ui_.messages.size(), c.existed ? 1u : 0u) << "only the question, no \"uložena\"";
    if (c.existed) {
      EXPECT_EQ(FileText(file), "stará sestava");
    }
    size_t left = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path())) left += entry.path() == file ? 0 : 1;
    EXPECT_EQ(left, 0u);
    if (!c.existed && !file.empty()) {
      EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_EQ(system_.StatusWindow(), nullptr);
  }
}

// Files go to the user's folders: before any report to the documents
// folder (or home), then to the folder the last report was saved in, while
// it is there; a name without a folder goes there too.
TEST_F(ReportSystemTest, FilesGoToTheFolderOfTheLastReport) {
  const QString first = system_.ProposedFileName(settings_);
  EXPECT_TRUE(QFileInfo(first).isAbsolute());
  EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Sestava"));
  EXPECT_TRUE(QFileInfo(QFileInfo(first).path()).isDir());
  EXPECT_NE(QFileInfo(first).path(), QDir::currentPath());

  std::filesystem::create_directory(dir_.File("sestavy"));
  Choose(TReportDestination::Pdf, dir_.File("sestavy/stav.pdf"));
  system_.Execute(settings_);
  EXPECT_EQ(system_.ProposedFileName(settings_).toStdString(), dir_.File("sestavy/Sestava"));

  Choose(TReportDestination::Html, "jen-jmeno.html");
  system_.Execute(settings_);
  EXPECT_TRUE(std::filesystem::exists(dir_.File("sestavy/jen-jmeno.html")));
  EXPECT_EQ(ui_.messages.back().text, "Sestava uložena do " + dir_.File("sestavy/jen-jmeno.html"));

  std::filesystem::remove_all(dir_.File("sestavy"));
  EXPECT_EQ(system_.ProposedFileName(settings_), first);
}

TEST_F(ReportSystemTest, ThePreviewPagesThroughAndCanStillSave) {
  const std::string saved = dir_.File("z-nahledu.html");
  system_.Setup = [](const TReportSettings&) {
    return std::optional<TReportChoice>({TReportDestination::Preview, {}});
  };
  system_.SaveDialog = [&](const TReportSettings&) {
    return std::optional<TReportChoice>({TReportDestination::Html, saved});
  };
  int shown = 0;
  system_.ShowPreview = [&](TReportPreview& preview) {
    ++shown;
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Náhled před tiskem"));
    EXPECT_EQ(preview.PageCount(), 3);
    EXPECT_EQ(preview.PageBox->text(), QStringLiteral("Strana 1 z 3"));
    EXPECT_FALSE(preview.PriorButton->isEnabled());
    preview.NextButton->click();
    preview.NextButton->click();
    EXPECT_EQ(preview.PageIndex(), 2);
    EXPECT_FALSE(preview.NextButton->isEnabled());
    preview.FirstButton->click();
    EXPECT_EQ(preview.PageIndex(), 0);
    // At 100 %, an A4 page is 21 cm wide on the screen.
    QImage page = preview.PageImage(0);
    EXPECT_NEAR(page.width() / (page.dotsPerMeterX() / 100.0), 21.0, 0.05);
    // The text is painted: dark pixels where the first line stands, none at the bottom.
    auto darkPixels = [&](int fromRow, int toRow) {
      int n = 0;
      for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < page.width(); ++x) n += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
      return n;
    };
    EXPECT_GT(darkPixels(0, page.height() / 10), 20);
    EXPECT_EQ(darkPixels(page.height() / 2, page.height()), 0);
    preview.SaveButton->click();
  };
  system_.Execute(settings_);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(system_.StatusLog.first(), QStringLiteral("Tisknu stranu 1"));
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_NE(RunCommand("cat " + saved).out.find("<td>Stránka</td>"), std::string::npos);
}

}  // namespace
