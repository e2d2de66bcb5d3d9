// The button inside the right edge of TEditOrvet and TDBEditOrvet: where it
// stands, that text never runs under it, its width rules and its click.

#include "controls/edit_button.h"

#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include "control_test.h"

namespace {

using EditButton = ControlTest;

// The button stands at `geometry` in the edit, and the text area ends
// before it.
void ExpectButtonAt(const QLineEdit& edit, const TEditButton& button, const QRect& geometry) {
  EXPECT_TRUE(button.isVisible());
  EXPECT_EQ(button.geometry(), geometry);
  EXPECT_GT(edit.textMargins().right(), geometry.width());
}

// Shows, widens, resizes and hides the button of a shown `edit` of 150 x 24
// pixels in the Fusion style, whose frame is 1 pixel wide: the button fills
// the height inside the frame and ends where the frame begins.
template <class Edit>
void CheckLayout(Edit& edit) {
  EXPECT_FALSE(edit.EditButton()->isVisible());  // hidden until asked for
  EXPECT_EQ(edit.textMargins().right(), 0);
  edit.SetButtonVisible(true);
  ExpectButtonAt(edit, *edit.EditButton(), QRect(134, 1, 15, 22));
  edit.SetButtonWidth(20);
  ExpectButtonAt(edit, *edit.EditButton(), QRect(129, 1, 20, 22));
  edit.resize(220, 30);
  ExpectButtonAt(edit, *edit.EditButton(), QRect(199, 1, 20, 28));
  edit.SetButtonVisible(false);
  EXPECT_FALSE(edit.EditButton()->isVisible());
  EXPECT_EQ(edit.textMargins().right(), 0);
}

TEST_F(EditButton, StandsInsideTheRightEdgeAndFollowsResizes) {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));  // outlives the form
  ASSERT_NE(fusion, nullptr);
  QWidget form;
  auto* orvet = new TEditOrvet(&form);
  auto* bound = new TDBEditOrvet(&form);
  orvet->setStyle(fusion.get());
  bound->setStyle(fusion.get());
  orvet->setGeometry(10, 10, 150, 24);
  bound->setGeometry(10, 40, 150, 24);
  form.show();
  CheckLayout(*orvet);
  CheckLayout(*bound);
}

TEST_F(EditButton, WidthIsAtLeast15AndAtMostTheEditsWidth) {
  TEditOrvet edit;
  edit.resize(100, 24);
  const std::pair<int, int> cases[] = {{0, 15}, {14, 15}, {15, 15}, {40, 40}, {100, 100}, {500, 100}};
  for (const auto& [asked, width] : cases) {
    edit.SetButtonWidth(asked);
    EXPECT_EQ(edit.ButtonWidth(), width) << asked;
  }
}

TEST_F(EditButton, LongTextEndsBeforeTheButton) {
  QWidget form;
  auto* edit = new TEditOrvet(&form);
  edit->setGeometry(10, 10, 120, 24);
  edit->SetButtonVisible(true);
  edit->SetAlignment(Qt::AlignRight);
  edit->setText(QString(40, 'W'));
  form.show();
  // Paint the edit and find the rightmost dark pixel left of the button.
  const QImage image = edit->grab().toImage();
  const int buttonLeft = edit->EditButton()->x();
  int rightmostText = -1;
  for (int x = 0; x < buttonLeft; ++x) {
    for (int y = 4; y < image.height() - 4; ++y) {
      if (qGray(image.pixel(x, y)) < 100) rightmostText = x;
    }
  }
  EXPECT_GT(rightmostText, 0);
  EXPECT_LT(rightmostText, buttonLeft - 1);
}

TEST_F(EditButton, ClickFiresOnClickButtonWithTheEditAsSender) {
  Form form;
  TEditOrvet* edit = form.orvet;
  edit->SetButtonVisible(true);
  QObject* sender = nullptr;
  edit->OnClickButton = [&](QObject* s) { sender = s; };
  Show(form.window, form.plain);
  QTest::mouseClick(edit->EditButton(), Qt::LeftButton);
  EXPECT_EQ(sender, edit);
  EXPECT_EQ(QApplication::focusWidget(), edit);  // the button takes no focus; its edit does
  EXPECT_EQ(edit->EditButton()->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
