#pragma once
// The card editor's fixture: F2 and F4 of the main window on the demo data,
// with a script run in the editor, and the card and variant rows read
// straight from the files.

#include <QCheckBox>
#include <QTabWidget>

#include "controls/edit_orvet.h"
#include "screen_test.h"
#include "screens/card_editor.h"
#include "support/lock_holder.h"

const std::vector<std::string> kCardFields = {"SOR_KAV", "SOR_NAC", "SOR_VYR", "SOR_DAN", "SOR_MJE",
                                              "SOR_PC1", "SOR_SKL", "SOR_S01", "SOR_OTV", "SOR_SLE"};

// A shop program that has the file open alone.
class ExclusiveOpenHolder : public ChildHolder {
 public:
  explicit ExclusiveOpenHolder(const std::string& path)
      : ChildHolder(path, -1, [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }) {}
};

class CardEditorTest : public ScreenTest {
 protected:
  // Runs F2 (or F4) with `script` in the editor.
  void Command(Qt::Key key, std::function<void(TSorEdit*)> script) {
    OnModal([script](QWidget* w) { script(static_cast<TSorEdit*>(w)); });
    window_->DBGrid1->setFocus();
    QTest::keyClick(window_->DBGrid1, key);
  }
  static void SetFields(TSorEdit* e, const std::vector<std::pair<int, QString>>& texts) {
    for (const auto& [n, text] : texts) e->Edit(n)->setText(text);
  }
  static std::vector<std::pair<int, QString>> ValidNewCard() {
    return {{1, "777777"}, {3, QString::fromUtf8("Nová karta")}, {2, "001"}, {13, "12,5"}, {14, "99,9"}};
  }
  std::vector<std::string> CardRow(const std::string& kav) {
    for (auto& row : Rows("SOR0000.DBF", kCardFields))
      if (row[0] == kav) return row;
    return {};
  }
  std::vector<std::vector<std::string>> VariantsOf(const std::string& kav) {
    std::vector<std::vector<std::string>> out;
    for (auto& row : Rows("SKL0000.DBF", {"SKL_KAV", "SKL_IND", "SKL_SNC", "SKL_MEN", "SKL_KUR", "SKL_POZ"}))
      if (row[0] == kav) out.push_back(row);
    return out;
  }
  std::string Current() { return data_.Sor0000.FieldByName("SOR_KAV").AsString(); }
  std::string FirstCard() { return Rows("SOR0000.DBF", {"SOR_KAV"}).front()[0]; }
};
