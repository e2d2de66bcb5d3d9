/*
 * Builds the new-variant editor over the Skl0000 row the caller appended. BoundEdit ties each edit
 * to a field through a TDbFieldLink; the index edit is unbound and reaches SKL_IND only in
 * Button2Click. Zapiš tests the index in turn for being empty, not listable and already present,
 * each time giving a message and returning the focus to the index edit. Only an index that passes
 * all three is written, and the dialog is accepted only if that write raised no error.
 */
#include "screens/variant_editor.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "controls/db_edit_orvet.h"
#include "controls/db_field_link.h"
#include "controls/edit_orvet.h"
#include "data/catalogue.h"
#include "data/data_module.h"
#include "screens/dialog_look.h"
#include "screens/error_report.h"

namespace {
// The left edge of every edit and the row pitch: rows sit at 14, 44, 74 and so on, with the button
// panel below the sixth at 14 + 180 + 4 = 198.
constexpr int kEditLeft = 180;
constexpr int kRow = 30;

// The index as the unique variant tag sees it: trailing blanks do not count.
std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// An index the card's list can show: digits only, within the key range of
// a card's variants ("000" to "999"). Letters, blanks in front, and "0" or
// "00" (padded with blanks they come before "000") fall outside it, so such
// a variant would be written where no list shows it.
bool ListableIndex(const std::string& key) {
  // The digit and width tests come first, so only keys made of digits reach the range comparison.
  if (key.empty() || key.size() > VariantIndexWidth() || key.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const TKeyRange range = CardVariantRange("");
  const std::string padded = VariantKey("", key);
  return range.low <= padded && padded <= range.high;
}
}  // namespace

TEditaceVarianta::TEditaceVarianta(TData& dataModule, std::set<std::string> existing, QWidget* parent)
    : QDialog(parent, FixedDialogFlags()), data_(dataModule), existing_(std::move(existing)) {
  setObjectName(QStringLiteral("TEditaceVarianta"));
  setWindowTitle(QStringLiteral("EditaceVarianta"));

  auto* label = new QLabel(QStringLiteral("Varianta skladové ceny "), this);
  label->move(12, 17);
  label->adjustSize();
  EditOrvet1 = new TEditOrvet(this);
  EditOrvet1->setObjectName(QStringLiteral("EditOrvet1"));
  EditOrvet1->setGeometry(kEditLeft, 14, 41, 21);
  // At most three characters, matching the "000" to "999" range that Zapiš enforces.
  EditOrvet1->setMaxLength(3);
  label->setBuddy(EditOrvet1);

  DBEditOrvet2 = BoundEdit("DBEditOrvet2", "Skladová cena varianty", "SKL_SNC", 14 + kRow, 89);
  DBEditOrvet3 = BoundEdit("DBEditOrvet3", "Pořizovací měna karty", "SKL_MEN", 14 + 2 * kRow, 57);
  DBEditOrvet4 = BoundEdit("DBEditOrvet4", "Kurz měny ", "SKL_KUR", 14 + 3 * kRow, 73);
  DBEditOrvet5 = BoundEdit("DBEditOrvet5", "Počáteční skladová zásoba", "SKL_POC", 14 + 4 * kRow, 73);
  DBEditOrvet6 = BoundEdit("DBEditOrvet6", "Pozn.", "SKL_POZ", 14 + 5 * kRow, 217);
  DBEditOrvet3->SetButtonWidth(17);
  DBEditOrvet3->SetButtonVisible(true);
  // Currency, rate and opening stock are shown but cannot be changed here; their values are the
  // ones already in the row.
  for (TDBEditOrvet* e : {DBEditOrvet3, DBEditOrvet4, DBEditOrvet5}) e->setEnabled(false);
  DBEditOrvet6->SetEditType(setFloat);

  const int panelTop = 14 + 6 * kRow + 4;
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  // The panel spans the edit column, the widest edit and a margin: 180 + 217 + 12 = 409, with
  // Storno at 409 − 166 = 243 and Zapiš at 326.
  panel->setGeometry(0, panelTop, kEditLeft + 217 + 12, 41);
  Button1 = new QPushButton(QStringLiteral("Storno"), panel);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(panel->width() - 2 * 83, 8, 75, 25);
  Button2 = new QPushButton(QStringLiteral("Zapiš"), panel);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(panel->width() - 83, 8, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &TEditaceVarianta::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TEditaceVarianta::Button2Click);
  setFixedSize(panel->width(), panelTop + 41);
}

TEditaceVarianta::~TEditaceVarianta() = default;

TDBEditOrvet* TEditaceVarianta::BoundEdit(const char* name, const char* text, const char* field, int top, int width) {
  auto* label = new QLabel(QString::fromUtf8(text), this);
  label->move(12, top + 3);
  label->adjustSize();
  auto* edit = new TDBEditOrvet(this);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(kEditLeft, top, width, 21);
  edit->SetEnterIsTab(true);
  // A disabled edit is painted in the window's background colour.
  edit->SetColorDisable(palette().color(QPalette::Window));
  edit->SetWhenValid(swvAlways);
  // links_ owns the field links. As unique_ptrs their addresses stay fixed when the vector grows,
  // so the pointer handed to the edit remains valid for the dialog's life.
  links_.push_back(std::make_unique<TDbFieldLink>(data_.Skl0000, field));
  edit->SetField(links_.back().get());
  label->setBuddy(edit);
  return edit;
}

void TEditaceVarianta::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  EditOrvet1->setFocus(Qt::OtherFocusReason);
}

void TEditaceVarianta::Button1Click() { reject(); }

void TEditaceVarianta::Button2Click() {
  // A click whose press found the focus kept in an edit (its text refused,
  // with its message) writes nothing: the refused text never reached the row.
  if (QApplication::focusWidget() != Button2) return;
  const std::string index = EditOrvet1->Text().toStdString();
  // Only trailing blanks are dropped for the checks, so an all-blank text becomes empty, which the
  // next test catches.
  const std::string key = WithoutTrailingBlanks(index);
  if (key.find_first_not_of(' ') == std::string::npos) {
    data_.ui.Message("Varianta skladové ceny není vyplněna !");
    EditOrvet1->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!ListableIndex(key)) {
    data_.ui.Message("Varianta skladové ceny musí být číslo 000 až 999 !");
    EditOrvet1->setFocus(Qt::OtherFocusReason);
    return;
  }
  // existing_ holds the card's indexes, so a repeated index is refused before anything is written.
  if (existing_.count(key)) {
    data_.ui.Message("Varianta " + key + " již u této karty existuje !");
    EditOrvet1->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The text as typed, trailing blanks included, goes into SKL_IND. A field error is shown and
  // keeps the dialog open.
  if (ReportErrors(data_.ui, [&] { data_.Skl0000.FieldByName("SKL_IND").SetAsString(index); })) accept();
}
