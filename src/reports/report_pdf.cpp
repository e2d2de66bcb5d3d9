#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <stdexcept>

#include "reports/report_files.h"
#include "reports/report_painter.h"

void WriteReportPdf(const TReportDocument& doc, const std::string& path, const std::function<void(int)>& onPage) {
  const std::runtime_error cannot("Soubor " + path + " nelze vytvořit");
  // The pages go to a file beside the target, which takes the target's name
  // only once it is complete: an error or a stop on the way leaves the
  // target as it was.
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) throw cannot;
  {
    QPdfWriter writer(&file);
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(doc.sheet.width * 10, doc.sheet.height * 10), QPageSize::Millimeter),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // The metafile resolution of the report: 300 dots per inch.
    writer.setResolution(300);
    writer.setTitle(QString::fromStdString(doc.title));
    writer.setCreator(QStringLiteral("Tamorix"));
    QPainter painter;
    if (!painter.begin(&writer)) throw cannot;
    PaintReportPages(painter, writer, doc, AllReportPages(doc), onPage);
    if (!painter.end()) throw cannot;
  }
  if (!file.commit()) throw cannot;
}
