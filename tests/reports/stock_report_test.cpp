// The stock report on small master tables, written to PDF and HTML and read
// back as text (pdftotext): which cards are printed and how, the totals,
// page breaks with the continuation line and the header on the next page,
// and the empty selection.

#include "reports/stock_report.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <map>
#include <regex>

#include "operations/operations_fixture.h"
#include "operations/stock_report_command.h"
#include "reports/report_composer.h"
#include "reports/report_files.h"
#include "reports/report_fonts.h"
#include "support/run_command.h"
#include "support/split.h"
#include "xbase/date.h"

namespace {

// The non-empty lines of a text, blanks at both ends removed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string& l : Split(text, '\n')) {
    size_t b = l.find_first_not_of(" \f");
    if (b == std::string::npos) continue;
    lines.push_back(l.substr(b, l.find_last_not_of(' ') - b + 1));
  }
  return lines;
}

int CountMatching(const std::vector<std::string>& lines, const std::string& pattern) {
  std::regex re(pattern);
  int n = 0;
  for (const std::string& l : lines) n += std::regex_search(l, re) ? 1 : 0;
  return n;
}

std::string TodayText() {
  XbDate d = XbDate::Today();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
  return buf;
}

// One block of an HTML page (a text line or a table) as its style sets it.
struct HtmlBlock {
  std::string tag;
  std::map<std::string, double> cm;  // its lengths in centimetres
  std::vector<double> rowHeights, colWidths;
  std::string text;
};

// A length of an inline style ("margin-top: 0.73cm; ..."), 0 when unset.
double StyleCm(const QString& style, const char* property) {
  std::smatch m;
  const std::string text = style.toStdString();
  return std::regex_search(text, m, std::regex(std::string("(^|; )") + property + R"(: ([0-9.]+)cm)")) ? std::stod(m[2])
                                                                                                       : 0;
}

// The pages of the report's HTML, each a list of its blocks; a parse error
// fails the test.
std::vector<std::vector<HtmlBlock>> HtmlPages(const std::string& html) {
  std::vector<std::vector<HtmlBlock>> pages;
  QXmlStreamReader xml(QByteArray::fromStdString(html));
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString name = xml.name().toString(), style = xml.attributes().value("style").toString();
    if (name == "div") pages.emplace_back();
    if (pages.empty()) continue;
    if (name == "p" || name == "table") {
      HtmlBlock block{name.toStdString(), {}, {}, {}, {}};
      for (const char* property : {"margin-top", "margin-left", "width", "height"})
        block.cm[property] = StyleCm(style, property);
      if (name == "p") block.text = xml.readElementText().toStdString();
      pages.back().push_back(block);
    } else if (name == "tr") {
      pages.back().back().rowHeights.push_back(StyleCm(style, "height"));
    } else if (name == "col") {
      pages.back().back().colWidths.push_back(StyleCm(style, "width"));
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return pages;
}

const char kHeader[] = R"(^Karta\s+Název skladové položky\s+Zásoba\s+Zatížení NC$)";

class StockReportTest : public ::testing::Test, public OperationsFixture {
 protected:
  TReportDocument Compose() {
    OpenReportTables(data_, report_.Sor0000, report_.Skl0000);
    TReportDocument doc = ComposeReport(report_.Sestavy.JobTitle, report_.Sestavy.OnPrint);
    CloseReportTables(report_.Sor0000, report_.Skl0000);
    return doc;
  }
  // The text of each page of the report's PDF.
  std::vector<std::string> PdfPages() {
    std::string pdf = dir_.File("Sestava.pdf");
    WriteReportPdf(Compose(), pdf);
    CommandResult r = RunCommand("pdftotext -layout " + pdf + " -");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> pages = Split(r.out, '\f');
    if (!pages.empty() && Lines(pages.back()).empty()) pages.pop_back();
    return pages;
  }
  void SetUp() override {
    data_.Sor0000.SetDatabaseName(data_.DataPath);
    data_.Sor0000.SetTableName("SOR0000");
    data_.Skl0000.SetDatabaseName(data_.DataPath);
    data_.Skl0000.SetTableName("SKL0000");
  }
  // Cards 1..5: the card with variant stocks 3 and 2 at 10.00 and 20.00; a
  // card whose columns sum to 0 (its variants have stock); one summing to
  // -1; one with stock but no variant; one more printed card.
  void WriteSmallSet() {
    WriteMaster({{"000001", 1, {1, 0}},
                 {"000002", 1, {0, 0}},
                 {"000003", 1, {-2, 1}},
                 {"000004", 1, {4, 0}},
                 {"000005", 1, {0, 1}, "Šroubovák křížový"}},
                {{"000001", "000", 10.0, {3, 0}},
                 {"000001", "001", 20.0, {0, 2}},
                 {"000002", "000", 10.0, {5, 5}},
                 {"000003", "000", 10.0, {5, 5}},
                 {"000005", "000", 2.5, {1, 0}}});
  }
  TDataSestavy report_;
};

TEST_F(StockReportTest, PrintsCardsWithStockAndVariantsWithTheirSumsAndTheGrandTotal) {
  WriteSmallSet();
  std::vector<std::string> pages = PdfPages();
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> lines = Lines(pages[0]);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Celková skladová zásoba k datu : " + TodayText());
  EXPECT_TRUE(std::regex_search(lines[1], std::regex(kHeader))) << lines[1];
  EXPECT_TRUE(std::regex_search(lines[2], std::regex(R"(^000001\s+Karta 000001\s+5,00\s+70,00$)"))) << lines[2];
  EXPECT_TRUE(std::regex_search(lines[3], std::regex(R"(^000005\s+Šroubovák křížový\s+1,00\s+2,50$)"))) << lines[3];
  EXPECT_TRUE(std::regex_search(lines[4], std::regex(R"(^Celkem za sestavu\s+72,50$)"))) << lines[4];
  EXPECT_EQ(lines.size(), 5u);
  for (const char* skipped : {"000002", "000003", "000004"}) EXPECT_EQ(pages[0].find(skipped), std::string::npos);
  // The text is in a font with the Czech letters: the Arial stand-in.
  CommandResult fonts = RunCommand("pdffonts " + dir_.File("Sestava.pdf"));
  EXPECT_NE(fonts.out.find("Liberation"), std::string::npos) << fonts.out;
}

TEST_F(StockReportTest, TheEmptySelectionPrintsTitleHeaderAndZeroTotal) {
  WriteMaster({{"000001", 1, {0, 0}}}, {{"000001", "000", 10.0, {3, 0}}});
  std::vector<std::string> pages = PdfPages();
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> lines = Lines(pages[0]);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(std::regex_search(lines[1], std::regex(kHeader)));
  EXPECT_TRUE(std::regex_search(lines[2], std::regex(R"(^Celkem za sestavu\s+0,00$)"))) << lines[2];
}

// Many cards: every page but the last ends with its continuation line, every
// page carries the column header and only the first the title; no row is
// lost. With as many cards as fill the first page, the continuation follows
// the last card and the total stands alone on the next page after the header.
TEST_F(StockReportTest, PageBreaksCarryTheContinuationLineAndTheHeader) {
  auto write = [this](int cards) {
    std::vector<CardRow> c;
    std::vector<VariantRow> v;
    for (int i = 1; i <= cards; ++i) {
      char kav[16];
      std::snprintf(kav, sizeof kav, "%06d", i);
      c.push_back({kav, 1, {1, 0}});
      v.push_back({kav, "000", 1.0, {1, 0}});
    }
    WriteMaster(c, v);
  };
  write(200);
  std::vector<std::string> pages = PdfPages();
  ASSERT_GE(pages.size(), 3u);
  int rows = 0, firstPageRows = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    std::vector<std::string> lines = Lines(pages[p]);
    EXPECT_EQ(CountMatching(lines, "^Celková skladová zásoba"), p == 0 ? 1 : 0);
    EXPECT_TRUE(std::regex_search(lines[p == 0 ? 1 : 0], std::regex(kHeader)));
    int here = CountMatching(lines, R"(^\d{6}\s+Karta)");
    rows += here;
    if (p == 0) firstPageRows = here;
    if (p + 1 < pages.size())
      EXPECT_EQ(lines.back(), "Strana " + std::to_string(p + 1) + ", pokračování na další staně");
    else EXPECT_TRUE(std::regex_search(lines.back(), std::regex(R"(^Celkem za sestavu\s+200,00$)")));
  }
  EXPECT_EQ(rows, 200);

  write(firstPageRows);
  pages = PdfPages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(Lines(pages[0]).back(), "Strana 1, pokračování na další staně");
  std::vector<std::string> last = Lines(pages[1]);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_TRUE(std::regex_search(last[0], std::regex(kHeader)));
  EXPECT_TRUE(
      std::regex_search(last[1], std::regex(R"(^Celkem za sestavu\s+)" + std::to_string(firstPageRows) + ",00$")));
}

// A value or a grand total of 100 000 000,00 and more is wider than its
// 2 cm column at 9 points. It is printed whole: on the PDF page every digit
// lies inside the column (where the page is cut), apart from the stock
// before it; in HTML the cell carries the smaller size too.
TEST_F(StockReportTest, NumbersWiderThanTheirColumnArePrintedWhole) {
  WriteMaster({{"000001", 1, {1, 0}}, {"000002", 1, {1, 0}}},
              {{"000001", "000", 60000000.25, {1, 0}}, {"000002", "000", 123456789.12, {1, 0}}});
  std::string pdf = dir_.File("Sestava.pdf");
  WriteReportPdf(Compose(), pdf);
  // The words of the page with their left and right edges in centimetres.
  std::map<std::string, std::pair<double, double>> words;
  for (const std::string& row : Split(RunCommand("pdftotext -tsv " + pdf + " -").out, '\n')) {
    std::vector<std::string> f = Split(row, '\t');
    if (f.size() < 12 || f[0] != "5") continue;
    const double left = std::stod(f[6]) / 72 * 2.54, width = std::stod(f[8]) / 72 * 2.54;
    words[f[11]] = {left, left + width};
  }
  for (const char* number : {"60000000,25", "123456789,12", "183456789,37"}) {
    SCOPED_TRACE(number);
    if (!words.count(number)) {
      ADD_FAILURE() << "not a word of its own";
      continue;
    }
    EXPECT_GE(words[number].first, 11.0);
    EXPECT_LE(words[number].second, 13.0 + 0.01);
  }

  std::string html = dir_.File("Sestava.html");
  WriteReportHtml(Compose(), html);
  std::smatch size;
  const std::string page = RunCommand("cat " + html).out;
  ASSERT_TRUE(
      std::regex_search(page, size, std::regex(R"(<td class="r" style="font-size: ([0-9.]+)pt">183456789,37</td>)")));
  EXPECT_LT(std::stod(size[1]), 9.0);
  EXPECT_NE(page.find(R"(<td class="r">60000000,25</td>)"), std::string::npos);
}

// The HTML page: well-formed, the rows as table rows, numbers with the
// system's decimal separator.
TEST_F(StockReportTest, HtmlIsOneWellFormedPageWithTheRowsAsTableRows) {
  WriteSmallSet();
  struct Case {
    char separator;
    std::string row, total;
  };
  const Case cases[] = {
      {',', R"(<td>000001</td><td>Karta 000001</td><td class="r">5,00</td><td class="r">70,00</td>)", "72,50"},
      {'.', R"(<td>000001</td><td>Karta 000001</td><td class="r">5.00</td><td class="r">70.00</td>)", "72.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.separator));
    report_.DecimalSeparator = c.separator;
    std::string path = dir_.File("Sestava.html");
    WriteReportHtml(Compose(), path);
    CommandResult r = RunCommand("cat " + path);
    const std::string& html = r.out;
    QXmlStreamReader xml(QByteArray::fromStdString(html));
    int rows = 0;
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("tr")) ++rows;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(rows, 4);  // header, two cards, total
    EXPECT_NE(html.find(c.row), std::string::npos) << html;
    EXPECT_NE(html.find("<td colspan=\"3\">Celkem za sestavu</td><td class=\"r\">" + c.total + "</td>"),
              std::string::npos);
    EXPECT_NE(html.find("Celková skladová zásoba k datu : " + TodayText()), std::string::npos);
    EXPECT_NE(html.find("<title>Dodavky od dodavatele</title>"), std::string::npos);
  }
}

// The HTML reads like the page: the blank lines of the page stand as room
// before the blocks that follow them (two 13-point lines above the title,
// two 10-point lines after it, one line before the continuation and the
// total lines, three above the header of a next page), every line has its
// printed height, and the table's columns their printed widths.
TEST_F(StockReportTest, HtmlKeepsTheBlankLinesAndColumnWidthsOfThePage) {
  std::vector<CardRow> cards;
  std::vector<VariantRow> variants;
  for (int i = 1; i <= 100; ++i) {
    char kav[16];
    std::snprintf(kav, sizeof kav, "%06d", i);
    cards.push_back({kav, 1, {1, 0}});
    variants.push_back({kav, "000", 1.0, {1, 0}});
  }
  WriteMaster(cards, variants);
  const std::vector<std::vector<HtmlBlock>> pages = HtmlPages(ReportHtml(Compose()));
  ASSERT_EQ(pages.size(), 2u);
  const double h13 = ReportLineHeight({"Ariel CE", 13, 238, false}),
               h10 = ReportLineHeight({"Ariel CE", 10, 238, false}), h9 = ReportLineHeight({"ArialCE", 9, 238, false});
  struct Expected {
    std::string tag;
    double above;
  };
  const std::vector<Expected> expected[] = {
      {{"p", 2 * h13}, {"table", 2 * h10}, {"table", h9}},  // title, header and rows, continuation
      {{"table", 3 * h9}, {"table", h9}},                   // header and rows, total
  };
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    ASSERT_EQ(pages[p].size(), expected[p].size());
    for (size_t b = 0; b < pages[p].size(); ++b) {
      const HtmlBlock& block = pages[p][b];
      EXPECT_EQ(block.tag, expected[p][b].tag);
      EXPECT_NEAR(block.cm.at("margin-top"), expected[p][b].above, 0.006) << "block " << b;
      if (block.tag == "p") continue;
      EXPECT_EQ(block.colWidths, (std::vector<double>{2, 6, 2, 2, 2, 2}));
      EXPECT_EQ(block.cm.at("width"), 16.0);
      EXPECT_EQ(block.cm.at("margin-left"), 1.0);
      for (double height : block.rowHeights) EXPECT_NEAR(height, h9, 0.006);
    }
  }
  EXPECT_EQ(pages[0][0].text, "Celková skladová zásoba k datu : " + TodayText());
  EXPECT_NEAR(pages[0][0].cm.at("height"), ReportLineHeight({"Ariel CE", 13, 238, true}), 0.006);
  EXPECT_EQ(pages[0][0].cm.at("margin-left"), 1.0);
}

}  // namespace
