#pragma once
// The page description a report composes once and every output renders:
// the preview, the printer, PDF and HTML. Positions and sizes are in
// centimetres from the page's top left corner; font sizes in points.

#include <string>
#include <vector>

enum class TTabAlign { Left, Right };

struct TReportFont {
  std::string name = "Arial";
  double size = 10;  // points
  int charset = 1;   // 238: Central European; the text itself is Unicode
  bool bold = false;
  friend bool operator==(const TReportFont&, const TReportFont&) = default;
};

// One text of a line, in its box: left edge, width and alignment.
struct TReportCell {
  double x = 0, width = 0;
  TTabAlign align = TTabAlign::Left;
  std::string text;   // UTF-8
  int stop = -1;      // tab stop it stands in (0 the first); -1 not a tab stop
  int span = 1;       // tab stops it covers (a text runs on over empty stops)
  double points = 0;  // a right-aligned text too wide for its box is set in
                      // this smaller size (points); 0: the line's font size
};

// One printed line: its top, its height (from the font) and its texts.
struct TReportLine {
  double top = 0, height = 0;
  TReportFont font;
  bool tabbed = false;  // printed through the tab stops (a table row)
  std::vector<TReportCell> cells;
};

struct TReportTabStop {
  double position = 0, width = 0;
  TTabAlign align = TTabAlign::Left;
  double margin = 0;
};

struct TReportMargins {
  double left = 0.5, top = 1.0, right = 0.5, bottom = 1.0;  // centimetres
  friend bool operator==(const TReportMargins&, const TReportMargins&) = default;
};

// The sheet pages are composed for: its size and the margins of its
// printable area (lines go down to the bottom margin).
struct TReportSheet {
  double width = 21.0, height = 29.7;  // A4 portrait
  TReportMargins margins;
  friend bool operator==(const TReportSheet&, const TReportSheet&) = default;
};

struct TReportPage {
  int number = 1;
  std::vector<TReportLine> lines;
};

struct TReportDocument {
  std::string title;  // the print job title
  TReportSheet sheet;
  std::vector<TReportTabStop> tabs;  // the last tab stops set, for table columns
  std::vector<TReportPage> pages;
};
