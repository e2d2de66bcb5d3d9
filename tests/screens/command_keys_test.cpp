// The main window's command keys with the real dialogs on the demo data:
// every press opens its command once, the first press after a dialog closed
// included. A user lets go of the key while the dialog it opened is up, so
// the key's release reaches the dialog, not the main window.

#include <gtest/gtest.h>

#include "controls/edit_orvet.h"
#include "screen_test.h"
#include "screens/card_editor.h"

namespace {

class CommandKeysTest : public ScreenTest {
 protected:
  // A user's press of `key` in the main grid: the key goes down, the dialog
  // it opens comes up, the key is let go there, and `script` runs in the
  // dialog. How many dialogs the press opened (a second one is closed).
  int PressOpens(Qt::Key key, const std::function<void(QWidget*)>& script) {
    int opened = 0;
    QPointer<QTimer> again;
    QPointer<QTimer> first = OnModal([&](QWidget* dialog) {
      ++opened;
      QTest::keyRelease(QApplication::focusWidget(), key);
      script(dialog);
      again = OnModal([&](QWidget* second) {
        ++opened;
        static_cast<QDialog*>(second)->reject();
      });
    });
    FocusAfterModal();
    window_->DBGrid1->setFocus();
    QTest::keyPress(window_->DBGrid1, key);
    if (!opened) QTest::keyRelease(window_->DBGrid1, key);
    delete first;
    delete again;
    return opened;
  }
  static void Cancel(QWidget*) { Press(Qt::Key_Escape); }
};

TEST_F(CommandKeysTest, ThePressAfterADialogClosedOpensItsCommandAtOnce) {
  // F2, a new card written with "Zapiš", then F2 again.
  ASSERT_EQ(PressOpens(Qt::Key_F2,
                       [](QWidget* dialog) {
                         auto* editor = static_cast<TSorEdit*>(dialog);
                         editor->Edit(1)->setText("777777");
                         editor->Edit(3)->setText("Nová karta");
                         editor->Edit(13)->setText("1");
                         Click(editor->ZapisButton);
                       }),
            1);
  EXPECT_EQ(data_.Sor0000.FieldByName("SOR_KAV").AsString(), "777777");
  EXPECT_EQ(PressOpens(Qt::Key_F2, Cancel), 1);

  // F5, a search closed with Enter in its text, then F5 and F2.
  auto searchWithEnter = [](QWidget*) {
    Press(Qt::Key_Return);  // from the option to the text
    Type("a");
    Press(Qt::Key_Return);  // searches and closes
  };
  ASSERT_EQ(PressOpens(Qt::Key_F5, searchWithEnter), 1);
  EXPECT_EQ(data_.Sor0000.CurrentTagName(), "NAC");
  EXPECT_EQ(PressOpens(Qt::Key_F5, searchWithEnter), 1);
  EXPECT_EQ(PressOpens(Qt::Key_F2, Cancel), 1);
  EXPECT_TRUE(ui_.messages.empty());
}

}  // namespace
