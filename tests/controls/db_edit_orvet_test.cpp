// TDBEditOrvet bound to an in-memory field: the validity check on exit and
// its modes, storing the text into the field, refusals keeping the focus,
// and the colour while disabled.

#include "controls/db_edit_orvet.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "control_test.h"
#include "controls/memory_field.h"

namespace {

// The edit is followed by one plain line edit, so leaving it with Tab, or with Return because of
// SetEnterIsTab, moves the focus to next.
class BoundEdit : public ControlTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so the message and beep hooks are recorded from the start.
    ControlTest::SetUp();
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(edit);
    layout->addWidget(next);
    edit->SetEnterIsTab(true);
  }

  // Binds the edit to `field` and puts the focus into it.
  void Start(TFieldLink& field) {
    edit->SetField(&field);
    Show(form, edit);
    // Anything recorded while binding and showing is discarded, so each test counts only its own
    // messages.
    messages.clear();
  }

  QWidget form;
  // Members are built in declaration order, so form exists before edit and next are parented to
  // it; form owns and deletes both.
  TDBEditOrvet* edit = new TDBEditOrvet(&form);
  QLineEdit* next = new QLineEdit(&form);
};

TEST_F(BoundEdit, ShowsTheFieldAndStoresTheTypedTextOnExit) {
  TMemoryField field(TLinkKind::String, "abc", 5);
  Start(field);
  EXPECT_EQ(edit->text(), "abc");
  EXPECT_EQ(edit->selectedText(), "abc");  // the whole text is selected on entry
  // The typed text replaces the selected "abc", and the field's width of 5 drops the sixth
  // character, giving "wxyz1".
  Type("wxyz12");                          // no more than the field holds
  EXPECT_TRUE(field.Editing());            // typing put the record into editing
  EXPECT_EQ(field.Text(), "abc");
  Press(Qt::Key_Return);
  // The field receives the text only when the edit is left.
  EXPECT_EQ(field.Text(), "wxyz1");
  EXPECT_EQ(QApplication::focusWidget(), next);

  field.Assign("other");  // another record became current
  EXPECT_EQ(edit->text(), "other");
}

TEST_F(BoundEdit, RefusesAnInvalidDateAndKeepsTheFocus) {
  TMemoryField field(TLinkKind::Date);
  edit->SetEditType(setDate);
  edit->SetErrorString("Chybné datum");
  Start(field);
  // Adjacent separators cannot be completed, so the edit is emptied and the field stays empty.
  Type("7..5");
  Press(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), edit);
  EXPECT_EQ(edit->text(), "");
  EXPECT_EQ(field.Text(), "");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Chybné datum");
  EXPECT_EQ(messages[0].kind, TMessageKind::Plain);
  EXPECT_EQ(messages[0].caption, "Tamorix");

  int errors = 0;
  edit->OnError = [&](QObject* sender) {
    EXPECT_EQ(sender, edit);
    ++errors;
  };
  Type("7..5");
  // The focus never left, so the typing goes on in the same edit.
  Press(Qt::Key_Tab);  // OnError replaces the message
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(QApplication::focusWidget(), edit);

  Type("7.5");
  Press(Qt::Key_Return);
  // The year is taken from the fixture's clock, 7 May 2004.
  EXPECT_EQ(field.Text(), "7.5.2004");
  EXPECT_EQ(QApplication::focusWidget(), next);
}

TEST_F(BoundEdit, OnValidMayChangeTheTextAndTheVerdict) {
  TMemoryField field(TLinkKind::String);
  edit->SetEditType(setTime);
  // OnValid sees the completed text, so "9" arrives as "9:20:30" and is refused while "8:20:30"
  // passes.
  edit->OnValid = [](QObject*, QString& text, bool& valid) {
    if (text.startsWith("9")) valid = false;
    text = text.trimmed();
  };
  Start(field);
  Type("8");
  Press(Qt::Key_Tab);  // completed against the current moment, 10:20:30
  EXPECT_EQ(field.Text(), "8:20:30");

  // Entering the edit again selects its text, so "9" replaces "8:20:30".
  edit->setFocus();
  Type("9");
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), edit);
  EXPECT_EQ(edit->text(), "9:20:30");
  EXPECT_EQ(field.Text(), "8:20:30");

  // With sdtUser the completion uses the reference given here instead of the clock: "3" takes May
  // and 2004 from it.
  edit->SetDateTimeType(sdtUser);
  edit->SetReferenceDateTime(QDateTime(QDate(2004, 5, 7), QTime(0, 0, 0)));
  edit->SetEditType(setDate);
  edit->OnValid = nullptr;
  // The refused time is still in the edit, because the focus stayed.
  edit->selectAll();
  Type("3");
  Press(Qt::Key_Tab);
  EXPECT_EQ(field.Text(), "3.05.2004");
}

TEST_F(BoundEdit, WhenValidDecidesWhetherLeavingChecks) {
  struct Case {
    TWhenValid when;
    bool editing;
    bool type;  // the user types before leaving
    bool checked;
  };
  // swvAlways checks on every exit, swvWhenEdit when the field is in editing or the user typed,
  // swvWhenChange only after typing, and swvNone never.
  const Case cases[] = {
      {swvAlways, false, false, true},  {swvWhenEdit, false, false, false},  {swvWhenEdit, true, false, true},
      {swvWhenEdit, false, true, true}, {swvWhenChange, true, false, false}, {swvWhenChange, false, true, true},
      {swvNone, true, true, false},
  };
  for (const Case& c : cases) {
    TMemoryField field(TLinkKind::String, "x..");  // no date, whatever is typed after it
    if (c.editing) field.Edit();
    edit->SetEditType(setDate);
    edit->SetWhenValid(c.when);
    int errors = 0;
    edit->OnError = [&](QObject*) { ++errors; };
    Start(field);
    if (c.type) {
      // Moving to the end without selecting makes "1" append, giving "x..1", instead of replacing
      // the selection.
      edit->end(false);
      Type("1");
    }
    Press(Qt::Key_Tab);
    EXPECT_EQ(errors, c.checked ? 1 : 0) << c.when << c.editing << c.type;
    EXPECT_EQ(QApplication::focusWidget() == edit, c.checked) << c.when << c.editing << c.type;
    // The field is local to the loop body, so the edit is unbound before the field is destroyed.
    edit->SetField(nullptr);
  }
}

TEST_F(BoundEdit, AFieldRefusingTheTextKeepsTheFocus) {
  TMemoryField field(TLinkKind::Integer, "12");
  Start(field);
  // "1-2" gets past the keyboard filter but is no integer, so the field refuses it on exit.
  Type("1a-2");  // the field's own filter beeps at the letter
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(edit->text(), "1-2");
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), edit);
  EXPECT_EQ(field.Text(), "12");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, TMessageKind::Error);
}

TEST_F(BoundEdit, ReadOnlyFieldCannotBeTyped) {
  TMemoryField field(TLinkKind::String, "abc");
  field.SetReadOnly(true);
  Start(field);
  Type("x");
  // Without editing, the field's text and state stay as they were.
  Press(Qt::Key_Tab);
  EXPECT_EQ(field.Text(), "abc");
  EXPECT_FALSE(field.Editing());
}

TEST_F(BoundEdit, FloatFieldTakesPointAndCommaAsTheDecimalSeparator) {
  TMemoryField field(TLinkKind::Float);
  Start(field);
  // A typed point is shown as the Czech comma, and the field still reads 1.5.
  Type("1.5");
  EXPECT_EQ(edit->text(), "1,5");
  Press(Qt::Key_Tab);
  EXPECT_EQ(field.Number(), 1.5);
}

TEST_F(BoundEdit, DisabledEditIsPaintedInColorDisable) {
  edit->SetColorDisable(QColor(0, 128, 0));
  edit->setGeometry(0, 0, 120, 24);
  form.show();
  // Samples the middle of the 120 by 24 edit, away from its frame.
  auto background = [&] { return edit->grab().toImage().pixelColor(60, 12); };
  const QColor enabled = background();
  EXPECT_NE(enabled, QColor(0, 128, 0));
  form.setEnabled(false);  // a disabled parent counts too
  EXPECT_EQ(background(), QColor(0, 128, 0));
  form.setEnabled(true);
  EXPECT_EQ(background(), enabled);
}

}  // namespace
