/*
 * Turns report fonts into Qt fonts and measures them in centimetres. ReportQFont installs the
 * font-name substitutions once before building any font, and both measuring functions go through
 * it. They measure against a one-pixel 1200 dpi image, so results follow the font and not the
 * screen.
 */
#include "reports/report_fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <map>
#include <tuple>

namespace {
void InstallSubstitutions() {
  static bool done = false;
  if (done) return;
  done = true;
  const QStringList arial = {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
  // A name that already has substitutes keeps them; only unmapped names are pointed at Arial, then
  // Liberation Sans.
  for (const char* name : {"Ariel CE", "ArialCE", "Arial CE"})
    if (QFont::substitutes(QString::fromLatin1(name)).isEmpty())
      QFont::insertSubstitutions(QString::fromLatin1(name), arial);
}
}  // namespace

QFont ReportQFont(const TReportFont& font) {
  InstallSubstitutions();
  QFont f(QString::fromStdString(font.name));
  f.setPointSizeF(font.size);
  f.setBold(font.bold);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

namespace {
// Fonts are measured on a fine raster, so that sizes do not depend on the
// screen.
constexpr int kFineDpi = 1200;
const QImage& FineRaster() {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(kFineDpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(kFineDpi / 0.0254 + 0.5));
    return image;
  }();
  return device;
}
}  // namespace

double ReportLineHeight(const TReportFont& font) {
  // Cached by name, size and boldness only; charset is not in the key, as it never reaches the Qt
  // font.
  static std::map<std::tuple<std::string, double, bool>, double> cache;
  auto key = std::make_tuple(font.name, font.size, font.bold);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // Example: a line spacing of 200 device pixels at 1200 dpi is 200/1200 inch, times 2.54 = 0.423
  // cm.
  double height = QFontMetricsF(ReportQFont(font), &FineRaster()).lineSpacing() / kFineDpi * 2.54;
  cache.emplace(key, height);
  return height;
}

double ReportTextWidth(const TReportFont& font, const std::string& text) {
  return QFontMetricsF(ReportQFont(font), &FineRaster()).horizontalAdvance(QString::fromStdString(text)) / kFineDpi *
         2.54;
}
