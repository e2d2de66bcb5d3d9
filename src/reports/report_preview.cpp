/*
 * Shows composed pages one at a time as a zoomable image in a scroll area. The constructor builds
 * the toolbar and page area, wires up the buttons and shortcuts, then shows the first page and
 * sizes the window around it. ShowPage and every zoom method end in Render, which paints the
 * current page into an image on the label. The fit mode decides whether Render recomputes the zoom
 * from the scroll area's size, and resizeEvent re-renders while a fit is on. The dialog keeps only
 * a reference to the document, so the document must outlive it.
 */
#include "reports/report_preview.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "reports/report_painter.h"

namespace {
// Ascending steps for ZoomIn and ZoomOut; the first and last equal kMinZoom and kMaxZoom.
constexpr double kZoomSteps[] = {10, 25, 50, 75, 100, 125, 150, 200, 300, 400};
constexpr double kMinZoom = 10, kMaxZoom = 400;
// Room around the page in the window, in pixels.
constexpr int kPageMargin = 12;

// Auto-default is off, so Enter typed in the page box is not taken by a focused toolbar button
// acting as the dialog's default.
QPushButton* ToolButton(const QString& text, const QString& tip, QWidget* parent, QHBoxLayout* row) {
  auto* b = new QPushButton(text, parent);
  b->setAutoDefault(false);
  b->setToolTip(tip);
  row->addWidget(b);
  return b;
}

// Without a primary screen, 96 dpi is used; this is the 100 % scale behind every zoom.
double ScreenDpi() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() : 96.0;
}
}  // namespace

TReportPreview::TReportPreview(const QString& title, const TReportDocument& doc, double zoomPercent, QWidget* parent)
    : QDialog(parent, Qt::Window), doc_(doc), zoom_(std::clamp(zoomPercent, kMinZoom, kMaxZoom)) {
  setWindowTitle(title);
  auto* column = new QVBoxLayout(this);
  column->addLayout(CreateToolBar());
  column->addWidget(CreatePageArea(), 1);
  ConnectButtons();
  AddKeys();
  // page_ starts at -1, so ShowPage(0) counts as a move; FitToScreen comes after it because it
  // sizes the window from the label that Render just sized.
  ShowPage(0);
  Scroll->setFocus();
  FitToScreen();
}

QHBoxLayout* TReportPreview::CreateToolBar() {
  auto* bar = new QHBoxLayout;
  FirstButton = ToolButton(QStringLiteral("|◀"), QStringLiteral("První strana (Home)"), this, bar);
  PriorButton = ToolButton(QStringLiteral("◀"), QStringLiteral("Předchozí strana (PgUp)"), this, bar);
  PageBox = new QSpinBox(this);
  PageBox->setPrefix(QStringLiteral("Strana "));
  // With no pages, the range and count stay at 1, so the box reads 1 of 1 over the blank sheet.
  PageBox->setRange(1, std::max(1, PageCount()));
  PageBox->setSuffix(QStringLiteral(" z %1").arg(std::max(1, PageCount())));
  // Without keyboard tracking, valueChanged fires on Enter or loss of focus, not on each digit
  // typed.
  PageBox->setKeyboardTracking(false);
  PageBox->setAlignment(Qt::AlignCenter);
  PageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
  PageBox->setToolTip(QStringLiteral("Číslo strany (napište a stiskněte Enter)"));
  bar->addWidget(PageBox);
  NextButton = ToolButton(QStringLiteral("▶"), QStringLiteral("Další strana (PgDn)"), this, bar);
  LastButton = ToolButton(QStringLiteral("▶|"), QStringLiteral("Poslední strana (End)"), this, bar);
  bar->addSpacing(16);
  ZoomOutButton = ToolButton(QStringLiteral("−"), QStringLiteral("Zmenšit (Ctrl+−)"), this, bar);
  ZoomLabel = new QLabel(this);
  ZoomLabel->setAlignment(Qt::AlignCenter);
  ZoomLabel->setMinimumWidth(ZoomLabel->fontMetrics().horizontalAdvance(QStringLiteral("400 %")) + 8);
  bar->addWidget(ZoomLabel);
  ZoomInButton = ToolButton(QStringLiteral("+"), QStringLiteral("Zvětšit (Ctrl++)"), this, bar);
  FitWidthButton = ToolButton(QStringLiteral("Na šířku"), QStringLiteral("Strana na šířku okna"), this, bar);
  FitPageButton = ToolButton(QStringLiteral("Celá strana"), QStringLiteral("Celá strana v okně"), this, bar);
  bar->addSpacing(16);
  PrintButton = ToolButton(QStringLiteral("Tisk..."), QString(), this, bar);
  SaveButton = ToolButton(QStringLiteral("Uložit..."), QString(), this, bar);
  bar->addStretch(1);
  CloseButton = ToolButton(QStringLiteral("Zavřít"), QString(), this, bar);
  return bar;
}

QScrollArea* TReportPreview::CreatePageArea() {
  Scroll = new QScrollArea(this);
  Scroll->setBackgroundRole(QPalette::Dark);
  Scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // The viewport filter sees Ctrl+wheel before the scroll area scrolls.
  Scroll->viewport()->installEventFilter(this);
  PageView = new QLabel;
  PageView->setObjectName(QStringLiteral("PageView"));
  // widgetResizable is left off, so the label keeps the size Render gives it and the area scrolls
  // over it.
  Scroll->setWidget(PageView);
  return Scroll;
}

void TReportPreview::ConnectButtons() {
  connect(FirstButton, &QPushButton::clicked, this, [this] { ShowPage(0); });
  connect(PriorButton, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
  connect(NextButton, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
  connect(LastButton, &QPushButton::clicked, this, [this] { ShowPage(PageCount() - 1); });
  // ShowPage sets the box with its signals blocked, so this fires only for the user's own input.
  connect(PageBox, &QSpinBox::valueChanged, this, [this](int number) { ShowPage(number - 1); });
  connect(ZoomOutButton, &QPushButton::clicked, this, &TReportPreview::ZoomOut);
  connect(ZoomInButton, &QPushButton::clicked, this, &TReportPreview::ZoomIn);
  connect(FitWidthButton, &QPushButton::clicked, this, &TReportPreview::FitWidth);
  connect(FitPageButton, &QPushButton::clicked, this, &TReportPreview::FitPage);
  connect(PrintButton, &QPushButton::clicked, this, [this] {
    if (OnPrint) OnPrint();
  });
  connect(SaveButton, &QPushButton::clicked, this, [this] {
    if (OnSave) OnSave();
  });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

// The keys work wherever the focus is, except that Home and End move within
// the page box while it is being typed into.
void TReportPreview::AddKeys() {
  // Each shortcut is a child of the dialog, so it fires with the focus anywhere in the window and
  // is deleted with it.
  auto key = [this](const QKeySequence& sequence, const std::function<void()>& action) {
    connect(new QShortcut(sequence, this), &QShortcut::activated, this, action);
  };
  key(QKeySequence(Qt::Key_PageUp), [this] { ShowPage(page_ - 1); });
  key(QKeySequence(Qt::Key_PageDown), [this] { ShowPage(page_ + 1); });
  key(QKeySequence(Qt::Key_Home), [this] { ShowPage(0); });
  key(QKeySequence(Qt::Key_End), [this] { ShowPage(PageCount() - 1); });
  key(QKeySequence::ZoomIn, [this] { ZoomIn(); });
  // Ctrl+= also zooms in, for keyboards where plus needs Shift.
  key(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { ZoomIn(); });
  key(QKeySequence::ZoomOut, [this] { ZoomOut(); });
}

// The first page whole where the screen has room, else as much as it holds.
void TReportPreview::FitToScreen() {
  QSize page = PageView->size();
  QScreen* screen = QGuiApplication::primaryScreen();
  // Example: a 794×1123 page on a 1920×1040 free area gives a width of max(hint, min(854, 1880))
  // and a height of min(1213, 980) = 980, so the page scrolls.
  QSize room = screen ? screen->availableSize() : QSize(1024, 768);
  resize(std::max(sizeHint().width(), std::min(page.width() + 60, room.width() - 40)),
         std::min(page.height() + 90, room.height() - 60));
}

QImage TReportPreview::PageImage(int index, double pixelRatio) const {
  // Example: at 96 dpi, zoom 150 and ratio 2, dpi is 288, about 113.4 dots per cm, so an A4 sheet
  // becomes a 2381×3368 image.
  const double dpi = ScreenDpi() * zoom_ / 100.0 * pixelRatio;
  const double dotsPerCm = dpi / 2.54;
  QImage image(static_cast<int>(doc_.sheet.width * dotsPerCm + 0.5),
               static_cast<int>(doc_.sheet.height * dotsPerCm + 0.5), QImage::Format_RGB32);
  image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
  image.fill(Qt::white);
  // An index outside the pages, as in an empty document, leaves a blank white sheet.
  if (index >= 0 && index < PageCount()) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintReportPage(painter, doc_.pages[static_cast<size_t>(index)], dotsPerCm);
  }
  // Painted in device pixels; shown in the screen's layout pixels.
  image.setDevicePixelRatio(pixelRatio);
  return image;
}

double TReportPreview::FittingZoom() const {
  // The sheet's size in screen pixels at 100 %.
  const double pageWidth = doc_.sheet.width / 2.54 * ScreenDpi(), pageHeight = doc_.sheet.height / 2.54 * ScreenDpi();
  const int frame = 2 * Scroll->frameWidth();
  // The room left inside the frame on both sides, less kPageMargin on each side of the page.
  double width = Scroll->width() - frame - 2 * kPageMargin, height = Scroll->height() - frame - 2 * kPageMargin;
  double zoom = 0;
  if (fit_ == Fit::Width) {
    // The page is taller than the window then: the vertical scroll bar takes its part.
    width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Scroll);
    zoom = width / pageWidth * 100;
  } else {
    // For the whole page, the tighter of the width and height ratios wins.
    zoom = std::min(width / pageWidth, height / pageHeight) * 100;
  }
  // Floored so the fitted page never exceeds the room, then kept within 10 to 400 %.
  return std::clamp(std::floor(zoom), kMinZoom, kMaxZoom);
}

void TReportPreview::Render() {
  if (fit_ != Fit::None) zoom_ = FittingZoom();
  // Painting at the label's device pixel ratio, then sizing the label to the image size divided by
  // it, keeps the page sharp on a dense screen.
  const double ratio = PageView->devicePixelRatioF();
  QImage image = PageImage(page_, ratio);
  PageView->setPixmap(QPixmap::fromImage(image));
  PageView->resize((QSizeF(image.size()) / ratio).toSize());
  ZoomLabel->setText(QStringLiteral("%1 %").arg(std::lround(zoom_)));
  ZoomOutButton->setEnabled(zoom_ > kMinZoom);
  ZoomInButton->setEnabled(zoom_ < kMaxZoom);
}

void TReportPreview::ShowPage(int index) {
  // With no pages, the index clamps to 0.
  index = std::clamp(index, 0, std::max(0, PageCount() - 1));
  const bool moved = index != page_;
  page_ = index;
  Render();
  // Only a change of page goes back to its top; showing the same page again keeps the scroll
  // position.
  if (moved) Scroll->verticalScrollBar()->setValue(0);
  {
    const QSignalBlocker quiet(PageBox);
    PageBox->setValue(index + 1);
  }
  FirstButton->setEnabled(index > 0);
  PriorButton->setEnabled(index > 0);
  NextButton->setEnabled(index + 1 < PageCount());
  LastButton->setEnabled(index + 1 < PageCount());
}

// Any explicit zoom ends fitting, so a later resize keeps this zoom.
void TReportPreview::SetZoom(double percent) {
  fit_ = Fit::None;
  zoom_ = std::clamp(percent, kMinZoom, kMaxZoom);
  Render();
}

void TReportPreview::ZoomIn() {
  // The 0.5 tolerance skips a step the zoom already sits on; for example, from a fitted 137 %,
  // ZoomIn goes to 150 and ZoomOut to 125.
  for (double step : kZoomSteps)
    if (step > zoom_ + 0.5) return SetZoom(step);
  // From 399.5 % up, no step is larger, so the maximum is set.
  SetZoom(kMaxZoom);
}

void TReportPreview::ZoomOut() {
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < zoom_ - 0.5) return SetZoom(*it);
  SetZoom(kMinZoom);
}

void TReportPreview::FitWidth() {
  fit_ = Fit::Width;
  Render();
}

void TReportPreview::FitPage() {
  fit_ = Fit::Page;
  Render();
}

void TReportPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Skips re-rendering for a resize that arrives before any page has been shown.
  if (fit_ != Fit::None && page_ >= 0) Render();
}

bool TReportPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Scroll->viewport() && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      if (wheel->angleDelta().y() > 0) ZoomIn();
      else if (wheel->angleDelta().y() < 0) ZoomOut();
      // Ctrl+wheel is consumed whatever its direction, so the view never scrolls with it.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
