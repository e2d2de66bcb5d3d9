/*
 * Builds the search dialog and runs the search. Five radio buttons choose a key and the edit takes
 * the beginning of its value; BitBtn1Click switches Sor0000 to that key's index tag, seeks the
 * text, and records Found or Nearest in outcome_. Each time the dialog is shown, FormActivate
 * resets it to an empty name search with the search button disabled. The radio buttons' key
 * presses pass through eventFilter, so the edit's type follows the price option. SearchCommand
 * creates a fresh dialog on each call, so a search that never sets outcome_ reads NotSearched.
 */
#include "screens/search_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "controls/control_feedback.h"
#include "controls/locale_settings.h"
#include "controls/text_check.h"
#include "controls/v_edit.h"
#include "controls/value_text.h"
#include "data/data_module.h"
#include "data/text_functions.h"
#include "screens/dialog_look.h"
#include "screens/error_report.h"
#include "screens/key_preview.h"
#include "xbase/codepage.h"

namespace {

// Upper case by the desktop's rules for its whole character set.
std::string LocaleUpper(const std::string& text) {
  // The text goes to the ANSI code page and back because AnsiUpper works on that character set.
  const Codepage& cp = Codepage::Instance();
  return cp.AnsiToUtf8(Codepage::AnsiUpper(cp.Utf8ToAnsi(text)));
}

}  // namespace

TSorHle::TSorHle(TData& dataModule, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      data_(dataModule) {
  setObjectName(QStringLiteral("TSorHle"));
  setWindowTitle(QStringLiteral("Hledej položku databáze"));
  struct Option {
    // A reference to the member pointer, so the loop below assigns each RadioButton field.
    QRadioButton*& button;
    const char* name;
    const char* caption;
  };
  const Option options[] = {
      {RadioButton1, "RadioButton1", "Hledej název položky sortimentu"},
      {RadioButton2, "RadioButton2", "Hledej dle čísla karty sortimentu"},
      {RadioButton3, "RadioButton3", "Hledej částku prodejní cenu "},
      {RadioButton4, "RadioButton4", "Hledej dle kódu dodavatele"},
      {RadioButton5, "RadioButton5", "Hledej dle kódu výrobce"},
  };
  // Rows are 24 pixels apart starting at 12. After five options top is 72, which puts the label at
  // 80, the edit at 98 and the buttons at 134, and makes the dialog 134 + 25 + 12 = 171 high.
  int top = 12;
  for (const Option& o : options) {
    o.button = new QRadioButton(QString::fromUtf8(o.caption), this);
    o.button->setObjectName(QString::fromLatin1(o.name));
    o.button->move(16, top);
    o.button->adjustSize();
    o.button->installEventFilter(this);
    top += 24;
  }
  Label1 = new QLabel(QStringLiteral("Hledej tento text"), this);
  Label1->move(16, top + 8);
  Label1->adjustSize();
  VEdit1 = new TVEdit(this);
  VEdit1->setObjectName(QStringLiteral("VEdit1"));
  VEdit1->setGeometry(16, top + 26, 289, 21);
  // Enter stays in the edit so that VEdit1KeyDown can search on it. The float settings matter only
  // after the price option switches the edit to ttFloat.
  VEdit1->SetEnterIsTab(false);
  VEdit1->SetFloatPrecision(10);
  VEdit1->SetFloatDigits(2);
  VEdit1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) { VEdit1KeyDown(key); };
  Label1->setBuddy(VEdit1);

  BitBtn1 = new QPushButton(QStringLiteral("&Hledej"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(144, top + 62, 75, 25);
  BitBtn2 = new QPushButton(QStringLiteral("Storno"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(230, top + 62, 75, 25);
  for (QPushButton* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, &TSorHle::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(321, top + 62 + 25 + 12);

  preview_ = new TKeyPreview(this, [this](int key, Qt::KeyboardModifiers shift) { return FormKeyDown(key, shift); });
}

TSorHle::~TSorHle() { delete preview_; }

void TSorHle::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TSorHle::FormActivate() {
  VEdit1->setText({});
  BitBtn1->setEnabled(false);
  VEdit1->SetEditType(ttString);
  RadioButton1->setChecked(true);
  RadioButton1->setFocus(Qt::OtherFocusReason);
}

bool TSorHle::FormKeyDown(int key, Qt::KeyboardModifiers) {
  if (key != Qt::Key_Escape) return false;
  reject();
  return true;
}

bool TSorHle::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && qobject_cast<QRadioButton*>(watched))
    RadioButtonKeyDown(static_cast<QKeyEvent*>(event)->key());
  // The filter consumes nothing itself: the base class decides, so the radio buttons still react
  // to the key.
  return QDialog::eventFilter(watched, event);
}

void TSorHle::RadioButtonKeyDown(int key) {
  // Any key on a radio button updates the edit's type; Enter also moves the focus to the edit.
  VEdit1->SetEditType(RadioButton3->isChecked() ? ttFloat : ttString);
  if (key == Qt::Key_Return || key == Qt::Key_Enter) VEdit1->setFocus(Qt::TabFocusReason);
}

void TSorHle::VEdit1KeyDown(int& key) {
  // Any key in the edit enables the search button, which FormActivate left disabled.
  BitBtn1->setEnabled(true);
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Zeroing the key keeps the edit from handling Enter itself.
    key = 0;
    // Enter searches without leaving the field, so without its own check.
    if (!PriceIsANumber()) return ShowControlMessage(VEdit1, TMessageKind::Error, kBadFormatText);
    BitBtn1Click();
  }
}

// A price search needs a number (or nothing): a numeric key cannot be
// sought with any other text.
bool TSorHle::PriceIsANumber() const {
  const QString text = VEdit1->text().trimmed();
  return !RadioButton3->isChecked() || text.isEmpty() || ParseFloat(text, LocaleSettings()).has_value();
}

void TSorHle::BitBtn1Click() {
  if (!PriceIsANumber()) {
    // A click that took the focus from the field has had the field's own
    // message already; the field keeps the focus.
    if (!VEdit1->hasFocus()) ShowControlMessage(VEdit1, TMessageKind::Error, kBadFormatText);
    VEdit1->setFocus(Qt::OtherFocusReason);
    return;
  }
  setResult(QDialog::Accepted);
  struct Key {
    QRadioButton* option;
    const char* tag;
    bool upper;
  };
  // The index tag for each option. Name, supplier and manufacturer keys are sought in upper case;
  // card number and price are sought as typed, trimmed.
  const Key keys[] = {{RadioButton1, "NAC", true},
                      {RadioButton2, "KAV", false},
                      {RadioButton3, "PC1", false},
                      {RadioButton4, "KDO", true},
                      {RadioButton5, "KVY", true}};
  ReportErrors(data_.ui, [&] {
    for (const Key& k : keys) {
      if (!k.option->isChecked()) continue;
      TDbfTable& cards = data_.Sor0000;
      cards.SetIndexName(k.tag);
      std::string text = TrimBlanks(VEdit1->Text().toStdString());
      if (k.upper) text = LocaleUpper(text);
      // Only the checked option searches. A true SeekKey gives Found, otherwise Nearest; an
      // exception leaves outcome_ as it was.
      outcome_ = cards.SeekKey(text, false, true) ? TSearchOutcome::Found : TSearchOutcome::Nearest;
    }
  });
  // The dialog closes with OK even after ReportErrors has shown an error.
  accept();
}

TSearchOutcome SearchCommand(TData& data, QWidget* mainWindow) {
  TSorHle dialog(data, mainWindow);
  if (mainWindow) {
    QRect frame = dialog.frameGeometry();
    // Centres the dialog on the frame of the main window's top-level window.
    frame.moveCenter(mainWindow->window()->frameGeometry().center());
    dialog.move(frame.topLeft());
  }
  dialog.exec();
  return dialog.Outcome();
}
