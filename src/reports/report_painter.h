#pragma once
// Paints composed pages with a QPainter: on the preview's images, on the
// printer and into PDF, all from the same page description.

#include <functional>
#include <vector>

#include "reports/report_document.h"

class QPainter;
class QPagedPaintDevice;

// Paints one page; `dotsPerCm` maps centimetres to the painter's device
// units (the page's top left corner at the origin). Text stays text.
void PaintReportPage(QPainter& painter, const TReportPage& page, double dotsPerCm);

// Every page of the document once, in order (indices into doc.pages).
std::vector<int> AllReportPages(const TReportDocument& doc);

// Paints the pages `order` names (indices into doc.pages; a page may come
// more than once, for copies) with a painter begun on a paged device
// (printer, PDF writer) whose page is the whole sheet, each on a sheet of
// its own. `onPage` is told each page number before it is painted; should
// it throw, the painter is left active, so that the caller can still
// abort its device before the painter ends.
void PaintReportPages(QPainter& painter, QPagedPaintDevice& device, const TReportDocument& doc,
                      const std::vector<int>& order, const std::function<void(int page)>& onPage = {});
