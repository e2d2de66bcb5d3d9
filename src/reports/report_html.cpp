#include <QSaveFile>
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "reports/report_files.h"

namespace {

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Trim(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

std::string Cm(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2fcm", value);
  return buf;
}

std::string Points(double size) {
  char text[32];
  std::snprintf(text, sizeof text, "%gpt", size);
  return text;
}

std::string FontStyle(const TReportFont& f) {
  return "font-family: '" + Escape(f.name) + "', Arial, 'Liberation Sans', sans-serif; font-size: " + Points(f.size) +
         (f.bold ? "; font-weight: bold" : "");
}

// The room above a block: the blank lines the page has before it.
std::string Above(double gap) { return gap > 0.005 ? "margin-top: " + Cm(gap) + "; " : std::string(); }

// The height of a line as printed: its lines follow each other as on the page.
std::string Height(const TReportLine& line) {
  return "height: " + Cm(line.height) + "; line-height: " + Cm(line.height) + "; ";
}

// One run of tab-stop lines, with no blank line between them, as the rows
// of one table whose columns are the tab stops in their printed widths.
void WriteTable(std::ostringstream& out, const std::vector<TReportTabStop>& tabs,
                const std::vector<const TReportLine*>& rows, double gap) {
  double left = tabs.empty() ? 0 : tabs[0].position, width = 0;
  for (const TReportTabStop& t : tabs) width += t.width;
  out << "<table style=\"" << Above(gap) << "margin-left: " << Cm(left) << "; width: " << Cm(width)
      << "\">\n<colgroup>";
  for (const TReportTabStop& t : tabs) out << "<col style=\"width: " << Cm(t.width) << "\"/>";
  out << "</colgroup>\n";
  for (const TReportLine* line : rows) {
    out << "<tr style=\"" << Height(*line) << FontStyle(line->font) << "\">";
    int column = 0;
    for (const TReportCell& cell : line->cells) {
      if (cell.stop < 0) continue;
      for (; column < cell.stop; ++column) out << "<td></td>";
      out << "<td";
      if (cell.span > 1) out << " colspan=\"" << cell.span << "\"";
      if (cell.align == TTabAlign::Right) out << " class=\"r\"";
      if (cell.points > 0) out << " style=\"font-size: " << Points(cell.points) << "\"";
      out << ">" << Escape(Trim(cell.text)) << "</td>";
      column += cell.span;
    }
    for (; column < static_cast<int>(tabs.size()); ++column) out << "<td></td>";
    out << "</tr>\n";
  }
  out << "</table>\n";
}

// One page: its lines top down, each block (a text line, or a run of table
// rows) after as much room as the page leaves blank above it.
void WritePage(std::ostringstream& out, const TReportDocument& doc, const TReportPage& page) {
  double bottom = doc.sheet.margins.top;  // where the previous line ended
  std::vector<const TReportLine*> rows;
  double rowsGap = 0;
  auto flush = [&] {
    if (!rows.empty()) WriteTable(out, doc.tabs, rows, rowsGap);
    rows.clear();
  };
  for (const TReportLine& line : page.lines) {
    const double gap = line.top - bottom;
    if (line.tabbed) {
      if (gap > 0.005) flush();
      if (rows.empty()) rowsGap = gap;
      rows.push_back(&line);
    } else {
      flush();
      for (const TReportCell& cell : line.cells)
        out << "<p style=\"" << Above(gap) << "margin-left: " << Cm(cell.x) << "; " << Height(line)
            << FontStyle(line.font) << "\">" << Escape(cell.text) << "</p>\n";
    }
    bottom = std::max(bottom, line.top + line.height);
  }
  flush();
}

}  // namespace

std::string ReportHtml(const TReportDocument& doc, const std::function<void(int)>& onPage) {
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"cs\">\n<head>\n"
      << "<meta charset=\"utf-8\"/>\n<title>" << Escape(doc.title) << "</title>\n"
      << "<style>\n"
         "body { margin: 0; }\n"
         "div.page { page-break-after: always; padding-top: "
      << Cm(doc.sheet.margins.top) << "; padding-bottom: " << Cm(doc.sheet.margins.bottom)
      << "; }\n"
         "div.page + div.page { border-top: 1px dashed #999; }\n"
         "table { border-collapse: collapse; table-layout: fixed; }\n"
         "td { padding: 0; white-space: nowrap; overflow: hidden; }\n"
         "td.r { text-align: right; }\n"
         "p { margin: 0; white-space: pre; }\n"
         "</style>\n</head>\n<body>\n";
  for (const TReportPage& page : doc.pages) {
    if (onPage) onPage(page.number);
    out << "<div class=\"page\" id=\"strana" << page.number << "\">\n";
    WritePage(out, doc, page);
    out << "</div>\n";
  }
  out << "</body>\n</html>\n";
  return out.str();
}

void WriteReportHtml(const TReportDocument& doc, const std::string& path, const std::function<void(int)>& onPage) {
  const std::string html = ReportHtml(doc, onPage);
  // Written beside the target, which takes its name only once complete.
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(html.data(), static_cast<qint64>(html.size())) != static_cast<qint64>(html.size()) || !file.commit())
    throw std::runtime_error("Soubor " + path + " nelze vytvořit");
}
