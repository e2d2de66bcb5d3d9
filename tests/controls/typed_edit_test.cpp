// TEditOrvet and TVEdit driven with keys and the mouse: the character filter
// of each edit type, the checks of numbers on exit, Enter as Tab through a
// form, OnTabExit against leaving with the mouse, and the number reading.

#include <QClipboard>
#include <QDialog>
#include <QPushButton>

#include "control_test.h"

namespace {

using TypedEdit = ControlTest;

TEST_F(TypedEdit, FiltersTypedCharactersByEditType) {
  struct Case {
    TEditType type;
    const char* typed;
    const char* shown;
    int beeps;
  };
  // The integer edit lets '+', '-' and the decimal separator through and beeps once each for 'a'
  // and 'x'. The float edit rejects 'e', and the time edit rejects the space.
  const Case cases[] = {
      {ttString, "a b,.7", "a b,.7", 0}, {ttInteger, "1a2+-x", "12+-", 2},
      {ttInteger, "1.5", "1,5", 0},  // '.' and ',' enter the decimal separator
      {ttFloat, "12.5", "12,5", 0},      {ttFloat, "1e3", "13", 1},
      {ttTime, "7:3 0", "7:30", 1},
  };
  for (const Case& c : cases) {
    Form form;
    form.orvet->SetEditType(c.type);
    Show(form.window, form.orvet);
    // Zeroed after Show so that only the typed characters are counted.
    beeps = 0;
    Type(c.typed);
    EXPECT_EQ(form.orvet->text(), c.shown) << c.typed;
    EXPECT_EQ(beeps, c.beeps) << c.typed;
  }
}

// Ctrl+V in an integer edit pastes nothing and beeps once. After the switch to a string edit the
// same paste goes through, and the beep count stays 1.
TEST_F(TypedEdit, ClipboardShortcutsBeepInNumberEdits) {
  QApplication::clipboard()->setText("99");
  Form form;
  form.orvet->SetEditType(ttInteger);
  Show(form.window, form.orvet);
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.orvet->text(), "");
  EXPECT_EQ(beeps, 1);

  form.orvet->SetEditType(ttString);
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.orvet->text(), "99");
  EXPECT_EQ(beeps, 1);
}

TEST_F(TypedEdit, SpaceFiresOnClickSpaceInsteadOfTyping) {
  Form form;
  int clicks = 0;
  // The space reaches this handler instead of the text, so typing "a b" leaves "ab" and one click.
  form.orvet->OnClickSpace = [&](QObject* sender) {
    EXPECT_EQ(sender, form.orvet);
    ++clicks;
  };
  Show(form.window, form.orvet);
  Type("a b");
  EXPECT_EQ(form.orvet->text(), "ab");
  EXPECT_EQ(clicks, 1);
}

TEST_F(TypedEdit, ConvertDecimalSymbolTurnsCommaIntoPoint) {
  Form form;
  form.vedit->SetEditType(ttFloat);
  form.vedit->SetConvertDecimalSymbol(true);
  Show(form.window, form.vedit);
  Type("1,5");
  EXPECT_EQ(form.vedit->text(), "1.5");
  form.vedit->SetEditType(ttString);  // not in text edits
  Type(",");
  EXPECT_EQ(form.vedit->text(), "1.5,");
}

TEST_F(TypedEdit, NumbersAreCheckedOnExit) {
  struct Case {
    TEditType type;
    int precision;
    const char* entered;
    const char* shown;
    bool passed;
  };
  // A failed case keeps the text and the focus and posts one message. Precision 0 skips the check.
  // With precision 10 the text is reformatted to two digits, so "-,5" becomes "-0,50" and "2,675"
  // rounds up to "2,68". With precision 3, "1234,5" passes unchanged.
  const Case cases[] = {
      {ttInteger, 0, "-", "-", false},        {ttInteger, 0, "+5", "+5", true},     {ttInteger, 0, "", "", true},
      {ttInteger, 0, "1,5", "1,5", false},    {ttFloat, 0, "1,2,3", "1,2,3", true},  // precision 0: no check
      {ttFloat, 10, "1,2,3", "1,2,3", false}, {ttFloat, 10, "12,5", "12,50", true}, {ttFloat, 10, "-,5", "-0,50", true},
      {ttFloat, 3, "1234,5", "1234,5", true},  // more integer digits than the precision
      {ttFloat, 10, "2,675", "2,68", true},
  };
  for (const Case& c : cases) {
    Form form;
    form.orvet->SetEditType(c.type);
    form.orvet->SetFloatPrecision(c.precision);
    form.orvet->SetFloatDigits(2);
    Show(form.window, form.orvet);
    messages.clear();
    // insert() adds the text without key events, so the character filter plays no part and only
    // the exit check judges it.
    form.orvet->insert(c.entered);
    Press(Qt::Key_Tab);
    EXPECT_EQ(form.orvet->text(), c.shown) << c.entered;
    // A passed check lets Tab move the focus away; a failed one keeps the focus here.
    EXPECT_EQ(QApplication::focusWidget() == form.orvet, !c.passed) << c.entered;
    EXPECT_EQ(messages.size(), c.passed ? 0u : 1u) << c.entered;
  }
}

TEST_F(TypedEdit, VEditReformatsFloatOnExit) {
  Form form;
  form.vedit->SetEditType(ttFloat);
  form.vedit->SetFloatPrecision(10);
  form.vedit->SetFloatDigits(2);
  Show(form.window, form.vedit);
  Type("12,5");
  Press(Qt::Key_Tab);
  EXPECT_EQ(form.vedit->text(), "12,50");
  // The form's focus order is orvet, vedit, bound, plain, so a passed Tab from vedit lands on
  // bound.
  EXPECT_EQ(QApplication::focusWidget(), form.bound);

  form.vedit->setFocus();
  form.vedit->selectAll();
  Type("12x");  // no filter in a TVEdit: the check keeps the focus
  Press(Qt::Key_Tab);
  EXPECT_EQ(form.vedit->text(), "12x");
  EXPECT_EQ(QApplication::focusWidget(), form.vedit);
  ASSERT_EQ(messages.size(), 1u);
  // The message text is compared together with its surrounding spaces.
  EXPECT_EQ(messages[0].text, " Chybný formát dat ");
}

TEST_F(TypedEdit, EnterMovesTheFocusThroughTheForm) {
  Form form;
  Show(form.window, form.orvet);
  // Return and the keypad Enter both act as Tab and walk the order orvet, vedit, bound, plain.
  Press(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), form.vedit);
  Press(Qt::Key_Enter);
  EXPECT_EQ(QApplication::focusWidget(), form.bound);
  Press(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), form.plain);
  form.bound->setFocus();
  Press(Qt::Key_Return, Qt::ShiftModifier);  // Shift+Enter goes back like Shift+Tab
  EXPECT_EQ(QApplication::focusWidget(), form.vedit);

  // With Enter no longer Tab, Return leaves the focus where it is.
  form.vedit->SetEnterIsTab(false);
  Press(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), form.vedit);
}

TEST_F(TypedEdit, EnterAndEscReachTheDialogsButtonsUnlessEnterIsTab) {
  QDialog dialog;
  auto* edit = new TEditOrvet(&dialog);
  auto* ok = new QPushButton("Zapiš", &dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(edit);
  layout->addWidget(ok);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  edit->SetEditType(ttInteger);
  Show(dialog, edit);

  // Enter as Tab moves the focus to the OK button instead of pressing it, so the dialog stays
  // open.
  Press(Qt::Key_Return);  // Enter is Tab
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(QApplication::focusWidget(), ok);

  edit->setFocus();
  edit->SetEnterIsTab(false);
  // Now Return reaches the default button and accepts the dialog; the empty integer text passes
  // its check without a beep.
  Press(Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(edit->text(), "");
  EXPECT_EQ(beeps, 0);

  // Shown again because accepting hid the dialog; Escape then rejects it.
  Show(dialog, edit);
  Press(Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TypedEdit, OnTabExitOnlyAfterTabAndAPassedCheck) {
  Form form;
  form.orvet->SetEditType(ttInteger);
  int exits = 0;
  std::vector<Qt::KeyboardModifiers> tabExits;
  // OnExit counts every exit, while OnTabExit counts only keyboard exits and receives the Shift
  // state as its second argument.
  form.orvet->OnExit = [&](QObject*) { ++exits; };
  form.orvet->OnTabExit = [&](QObject* sender, Qt::KeyboardModifiers shift) {
    EXPECT_EQ(sender, form.orvet);
    tabExits.push_back(shift);
  };
  Show(form.window, form.orvet);

  Press(Qt::Key_Tab);
  EXPECT_EQ(exits, 1);
  ASSERT_EQ(tabExits.size(), 1u);
  EXPECT_EQ(tabExits[0], Qt::NoModifier);

  Press(Qt::Key_Backtab, Qt::ShiftModifier);  // back from the TVEdit
  EXPECT_EQ(QApplication::focusWidget(), form.orvet);
  // Enter as Tab counts as a tab exit too.
  Press(Qt::Key_Return);  // Enter as Tab
  ASSERT_EQ(tabExits.size(), 2u);

  Click(form.orvet);
  Type("-");
  // A lone "-" fails the integer check.
  Press(Qt::Key_Tab);  // a failed check: neither event, the focus stays
  EXPECT_EQ(QApplication::focusWidget(), form.orvet);
  EXPECT_EQ(exits, 2);
  EXPECT_EQ(tabExits.size(), 2u);

  Type("5");
  // The text is now "-5", which passes, so the mouse exit succeeds but raises OnExit only.
  Click(form.plain);  // left with the mouse: OnExit only
  EXPECT_EQ(QApplication::focusWidget(), form.plain);
  EXPECT_EQ(exits, 3);
  EXPECT_EQ(tabExits.size(), 2u);

  Click(form.orvet);
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_NE(QApplication::focusWidget(), form.orvet);
  ASSERT_EQ(tabExits.size(), 3u);
  EXPECT_EQ(tabExits[2], Qt::ShiftModifier);
}

// The next control is neither entered nor left while a refused exit puts
// the focus back.
TEST_F(TypedEdit, ARefusedExitLeavesTheNextControlAlone) {
  Form form;
  form.orvet->SetEditType(ttInteger);
  form.vedit->SetEditType(ttFloat);
  form.vedit->SetFloatPrecision(10);
  // Set without typing, so its check would run only if vedit were ever left.
  form.vedit->setText("x");  // would fail its own check if it were left
  int nextEvents = 0;
  form.vedit->OnEnter = [&](QObject*) { ++nextEvents; };
  form.vedit->OnExit = [&](QObject*) { ++nextEvents; };
  Show(form.window, form.orvet);
  Type("-");
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.orvet);
  EXPECT_EQ(form.window.focusWidget(), form.orvet);
  // The refused exit neither entered nor left vedit, and the window's own focus widget also stayed
  // on orvet.
  EXPECT_EQ(nextEvents, 0);
  EXPECT_EQ(messages.size(), 1u);
  Type("5");
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.vedit);
  // The passed exit enters vedit once: one OnEnter and no OnExit.
  EXPECT_EQ(nextEvents, 1);
}

// Another window coming to the front (or a message box) neither leaves nor
// enters the edit: no check, no events.
TEST_F(TypedEdit, SwitchingWindowsIsNoExit) {
  Form form;
  form.orvet->SetEditType(ttInteger);
  int events = 0;
  form.orvet->OnEnter = [&](QObject*) { ++events; };
  form.orvet->OnExit = [&](QObject*) { ++events; };
  Show(form.window, form.orvet);
  // Zeroed after Show so that the entry caused by showing is not counted.
  events = 0;
  Type("-");
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  form.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form.window));
  EXPECT_EQ(QApplication::focusWidget(), form.orvet);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(messages.empty());
  // "-" would fail the check, yet it is kept without a message because no exit took place.
  EXPECT_EQ(form.orvet->text(), "-");
}

TEST_F(TypedEdit, LeavingWithTheMouseKeepsTheFocusOnABadText) {
  Form form;
  form.orvet->SetEditType(ttDate);
  Show(form.window, form.orvet);
  // Two separators in a row make an invalid date. Leaving with the mouse then clears the text,
  // posts one message and keeps the focus.
  Type("7..5");
  Click(form.plain);
  EXPECT_EQ(QApplication::focusWidget(), form.orvet);
  EXPECT_EQ(form.orvet->text(), "");
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(TypedEdit, SelectsWholeTextOnEveryEntry) {
  Form form;
  form.orvet->setText("abc");
  form.vedit->setText("def");
  Show(form.window, form.plain);
  // OtherFocusReason is an entry caused by neither Tab nor the mouse; TEditOrvet selects all its
  // text even then.
  form.orvet->setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(form.orvet->selectedText(), "abc");
  form.vedit->setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(form.vedit->selectedText(), "");  // TVEdit keeps the standard behaviour
}

TEST_F(TypedEdit, AlignmentAppliesWhileTheEditDoesNotHaveTheFocus) {
  Form form;
  form.orvet->SetAlignment(Qt::AlignRight);
  EXPECT_TRUE(form.orvet->alignment() & Qt::AlignRight);
  Show(form.window, form.orvet);
  // While the edit has the focus the text is left-aligned; the right alignment returns once the
  // focus leaves.
  EXPECT_TRUE(form.orvet->alignment() & Qt::AlignLeft);
  Press(Qt::Key_Tab);
  EXPECT_TRUE(form.orvet->alignment() & Qt::AlignRight);
}

TEST_F(TypedEdit, NumberReading) {
  TEditOrvet edit;
  edit.SetEditType(ttFloat);
  edit.setText("1,2,3");
  // Bad text reads as 0 and posts a message. "1,2,3", the empty text, "4x" and the out-of-range
  // "99999999999" give the four messages counted below, while "-12,5" and " 42 " read fine.
  EXPECT_EQ(edit.GetFloatValue(), 0.0);
  edit.setText("");
  EXPECT_EQ(edit.GetFloatValue(), 0.0);
  edit.setText("-12,5");
  EXPECT_EQ(edit.GetFloatValue(), -12.5);
  edit.setText(" 42 ");
  EXPECT_EQ(edit.GetIntegerValue(), 42);
  edit.setText("4x");
  EXPECT_EQ(edit.GetIntegerValue(), 0);
  edit.setText("99999999999");
  EXPECT_EQ(edit.GetIntegerValue(), 0);
  ASSERT_EQ(messages.size(), 4u);
  for (const Message& m : messages) EXPECT_EQ(m.text, " Chybný formát dat ");

  messages.clear();
  edit.SetFloatValue(12.5);  // precision 0: the shortest form
  EXPECT_EQ(edit.text(), "12,5");
  edit.SetFloatPrecision(10);
  edit.SetFloatDigits(2);
  // 0.1 + 0.2 is not exactly 0.3 in binary, yet with two digits it shows as "0,30" and posts no
  // message.
  edit.SetFloatValue(0.1 + 0.2);
  EXPECT_EQ(edit.text(), "0,30");
  EXPECT_TRUE(messages.empty());
}

}  // namespace
