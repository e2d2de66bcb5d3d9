// The preview window by itself: pages by keys and the page box, zoom,
// fitting to the window, and pages painted for the screen's pixels.

#include "reports/report_preview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

#include "reports/report_composer.h"

namespace {

// Four pages, a numbered line on each.
TReportDocument FourPages() {
  return ComposeReport("Sestava", [](TReport& r) {
    r.SetFont("ArialCE", 9);
    r.SetTab(1.0, TTabAlign::Left, 2.0);
    for (int page = 1; page <= 4; ++page) {
      if (page > 1) r.NewPage();
      r.Home();
      r.Println("\tStránka\t" + std::to_string(page));
    }
  });
}

// The preview as a report tool: the page keys and the page box, zoom in
// steps, the page as wide as the window or whole in it (also after the
// window changed size), and pages painted for the screen's pixels.
TEST(ReportPreviewTest, PagesByKeysAndPageBoxZoomsAndFits) {
  const TReportDocument doc = FourPages();
  TReportPreview preview(QStringLiteral("Náhled před tiskem"), doc, 100);
  preview.resize(900, 700);
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
  EXPECT_EQ(preview.PageBox->text(), QStringLiteral("Strana 1 z 4"));

  struct Key {
    Qt::Key key;
    int page;
  };
  for (const Key& k :
       {Key{Qt::Key_PageDown, 1}, Key{Qt::Key_PageDown, 2}, Key{Qt::Key_End, 3}, Key{Qt::Key_PageDown, 3},
        Key{Qt::Key_PageUp, 2}, Key{Qt::Key_Home, 0}, Key{Qt::Key_PageUp, 0}}) {
    QTest::keyClick(QApplication::focusWidget(), k.key);
    EXPECT_EQ(preview.PageIndex(), k.page) << QKeySequence(k.key).toString().toStdString();
  }
  EXPECT_EQ(preview.PageBox->text(), QStringLiteral("Strana 1 z 4"));
  preview.PageBox->setFocus();
  preview.PageBox->selectAll();
  QTest::keyClicks(preview.PageBox, "3");
  QTest::keyClick(preview.PageBox, Qt::Key_Return);
  EXPECT_EQ(preview.PageIndex(), 2);
  EXPECT_EQ(preview.PageBox->text(), QStringLiteral("Strana 3 z 4"));

  // Zoom in steps, by the buttons and by Ctrl and + / -.
  const int width100 = preview.PageView->width();
  EXPECT_EQ(preview.ZoomLabel->text(), QStringLiteral("100 %"));
  preview.ZoomInButton->click();
  EXPECT_EQ(preview.ZoomLabel->text(), QStringLiteral("125 %"));
  EXPECT_NEAR(preview.PageView->width(), width100 * 1.25, 2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(preview.Zoom(), 75);
  EXPECT_NEAR(preview.PageView->width(), width100 * 0.75, 2);

  // Fitting follows the window.
  auto room = [&] { return preview.Scroll->viewport()->size(); };
  for (QSize size : {QSize(900, 700), QSize(1200, 500)}) {
    SCOPED_TRACE(size.width());
    preview.resize(size);
    QApplication::processEvents();
    preview.FitWidthButton->click();
    QApplication::processEvents();
    EXPECT_LE(preview.PageView->width(), room().width());
    EXPECT_GE(preview.PageView->width(), room().width() - 40);
    preview.FitPageButton->click();
    QApplication::processEvents();
    EXPECT_LE(preview.PageView->height(), room().height());
    EXPECT_LE(preview.PageView->width(), room().width());
    EXPECT_TRUE(preview.PageView->height() >= room().height() - 40 || preview.PageView->width() >= room().width() - 40);
  }
  preview.resize(600, 900);
  QApplication::processEvents();
  EXPECT_LE(preview.PageView->height(), room().height()) << "the whole page stays in the window";

  // On a screen of two device pixels to a pixel the page has twice the
  // pixels each way, at the same size.
  const QImage single = preview.PageImage(0, 1), twice = preview.PageImage(0, 2);
  EXPECT_NEAR(twice.width(), 2 * single.width(), 1);
  EXPECT_NEAR(twice.height(), 2 * single.height(), 1);
  EXPECT_EQ(twice.devicePixelRatio(), 2);
  EXPECT_EQ(preview.PageView->pixmap().devicePixelRatio(), preview.devicePixelRatioF());
}

}  // namespace
