#pragma once
// TReportPreview: "Náhled před tiskem", the composed pages on the screen,
// and the two ways on from there: print, or save as HTML or PDF (what those
// buttons do is set by the report system).
//
// Pages: the buttons |◀ ◀ ▶ ▶|, the keys PgUp, PgDn, Home and End, and the
// page box "Strana 3 z 76", into which a page number can be typed. Zoom:
// the report's zoom at first (100 %: true size at the screen's
// resolution), in steps with "−" and "+" (Ctrl+minus, Ctrl+plus, Ctrl with
// the mouse wheel), "Na šířku" (the page as wide as the window) and "Celá
// strana" (the whole page in the window), both kept when the window is
// resized. Pages are painted for the screen's pixels, so they stay sharp on
// a high-density screen.

#include <QDialog>
#include <functional>

#include "reports/report_document.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

class TReportPreview : public QDialog {
  Q_OBJECT

 public:
  TReportPreview(const QString& title, const TReportDocument& doc, double zoomPercent, QWidget* parent = nullptr);

  void ShowPage(int index);  // 0 the first; kept within the pages
  int PageIndex() const { return page_; }
  int PageCount() const { return static_cast<int>(doc_.pages.size()); }

  // The zoom the page is shown at, per cent.
  double Zoom() const { return zoom_; }
  // A zoom of its own (the fitting ends), kept within 10 and 400 %.
  void SetZoom(double percent);
  void ZoomIn();
  void ZoomOut();
  void FitWidth();
  void FitPage();

  // A page painted at the zoom: `pixelRatio` device pixels to one pixel of
  // the screen's layout (2 on a high-density screen).
  QImage PageImage(int index, double pixelRatio = 1) const;

  std::function<void()> OnPrint, OnSave;

  QPushButton *FirstButton, *PriorButton, *NextButton, *LastButton;
  QPushButton *ZoomOutButton, *ZoomInButton, *FitWidthButton, *FitPageButton;
  QPushButton *PrintButton, *SaveButton, *CloseButton;
  QSpinBox* PageBox;
  QLabel* ZoomLabel;
  QLabel* PageView;
  QScrollArea* Scroll;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Fit { None, Width, Page };
  // The steps of building the window, in their order.
  QHBoxLayout* CreateToolBar();
  QScrollArea* CreatePageArea();
  void ConnectButtons();
  void AddKeys();
  void FitToScreen();
  // Paints the current page at the zoom (the fitting's, when one is on).
  void Render();
  double FittingZoom() const;

  const TReportDocument& doc_;
  double zoom_;
  Fit fit_ = Fit::None;
  int page_ = -1;
};
