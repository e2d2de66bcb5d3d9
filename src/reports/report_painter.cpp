/*
 * Paints composed pages with QPainter, taking centimetres to device units by one scale factor.
 * PaintReportPage draws each cell in a box built from the cell's left edge and width and the
 * line's top and height. Text is clipped to that box, so overlong text is cut rather than spilling
 * into the next stop. PaintReportPages walks a list of page indices and starts a new sheet before
 * every page but the first, because the device already has its first page open.
 */
#include "reports/report_painter.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include "reports/report_fonts.h"

void PaintReportPage(QPainter& painter, const TReportPage& page, double dotsPerCm) {
  painter.setPen(Qt::black);
  for (const TReportLine& line : page.lines) {
    painter.setFont(ReportQFont(line.font));
    for (const TReportCell& cell : line.cells) {
      QRectF box(cell.x * dotsPerCm, line.top * dotsPerCm, cell.width * dotsPerCm, line.height * dotsPerCm);
      int flags =
          Qt::TextSingleLine | Qt::AlignVCenter | (cell.align == TTabAlign::Right ? Qt::AlignRight : Qt::AlignLeft);
      painter.save();
      // A right-aligned cell too wide for its box gets its own smaller size; save and restore
      // bring back the line's font and drop the clip before the next cell.
      if (cell.points > 0) {
        TReportFont smaller = line.font;
        smaller.size = cell.points;
        painter.setFont(ReportQFont(smaller));
      }
      painter.setClipRect(box);
      painter.drawText(box, flags, QString::fromStdString(cell.text));
      painter.restore();
    }
  }
}

std::vector<int> AllReportPages(const TReportDocument& doc) {
  std::vector<int> all(doc.pages.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  return all;
}

void PaintReportPages(QPainter& painter, QPagedPaintDevice& device, const TReportDocument& doc,
                      const std::vector<int>& order, const std::function<void(int)>& onPage) {
  const double dotsPerCm = device.logicalDpiX() / 2.54;
  for (size_t i = 0; i < order.size(); ++i) {
    // at() throws for an index outside the pages.
    const TReportPage& page = doc.pages.at(static_cast<size_t>(order[i]));
    if (i > 0) device.newPage();
    if (onPage) onPage(page.number);
    PaintReportPage(painter, page, dotsPerCm);
  }
}
