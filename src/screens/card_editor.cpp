#include "screens/card_editor.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/edit_orvet.h"
#include "controls/key_translation.h"
#include "data/data_module.h"
#include "data/text_functions.h"
#include "screens/card_fields.h"
#include "screens/code_family.h"
#include "screens/code_list_commands.h"
#include "screens/dialog_look.h"
#include "screens/error_report.h"
#include "screens/key_preview.h"
#include "screens/variant_commands.h"

namespace {

constexpr int kLabelLeft = 12;
constexpr int kEditLeft = 228;
constexpr int kRowTop = 12;
constexpr int kRowHeight = 28;

// Check boxes take Enter as Tab.
class EnterAsTab : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsEnterKey(key->key()) || !IsPlainKey(*key)) return false;
    // The widget's own Tab handling moves through the dialog's order.
    const bool back = key->modifiers() & Qt::ShiftModifier;
    QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, key->modifiers());
    QApplication::sendEvent(watched, &tab);
    return true;
  }
};

}  // namespace

TSorEdit::TSorEdit(TData& dataModule, QWidget* parent) : QDialog(parent, BareDialogFlags()), data_(dataModule) {
  setObjectName(QStringLiteral("TSorEdit"));
  setWindowTitle(QStringLiteral("Editace položky sortimentu"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 0);
  column->setSpacing(0);
  // The button panel is created first: it comes first in the Tab order.
  QWidget* panel = CreateButtonPanel();
  const std::array<QWidget*, 3> pages = CreatePages();
  column->addWidget(PageControl1, 1);
  column->addWidget(panel);
  CreateFields(pages);
  SetTabOrder();
  ConnectFieldHandlers();
  SetSizes(pages[0]);
  preview_ = new TKeyPreview(this, [this](int key, Qt::KeyboardModifiers shift) { return FormKeyDown(key, shift); });
}

QWidget* TSorEdit::CreateButtonPanel() {
  auto* panel = new QFrame;
  panel->setFixedHeight(41);
  StornoButton = new QPushButton(QStringLiteral("Storno"), panel);
  StornoButton->setObjectName(QStringLiteral("Storno"));
  ZapisButton = new QPushButton(QStringLiteral("Zapiš"), panel);
  ZapisButton->setObjectName(QStringLiteral("Zapis"));
  for (QPushButton* b : {StornoButton, ZapisButton}) b->setAutoDefault(true);
  connect(StornoButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(ZapisButton, &QPushButton::clicked, this, &TSorEdit::ZapisClick);
  return panel;
}

std::array<QWidget*, 3> TSorEdit::CreatePages() {
  PageControl1 = new QTabWidget;
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
  auto* basic = new QWidget;
  auto* other = new QWidget;
  auto* prices = new QWidget;
  PageControl1->addTab(basic, QStringLiteral("Základní údaje"));
  PageControl1->addTab(other, QStringLiteral("Ostatní údaje"));
  PageControl1->addTab(prices, QStringLiteral("Ceny"));
  return {basic, other, prices};
}

// The pages' fields, row after row. On "Ceny" the purchase price of a new
// card and "Varianty NC " of an existing one share their place.
void TSorEdit::CreateFields(const std::array<QWidget*, 3>& pages) {
  for (const TCardField& f : CardFields()) {
    QWidget* page = pages.at(static_cast<size_t>(f.page));
    if (f.page == TCardPage::Prices && f.row == 0) AddVariantsButton(page);
    if (f.kind == TCardField::Edit) AddField(page, f);
    else AddCheck(page, f);
  }
  SkladovaPolozka = CheckBox(1);
  Vyrazeno = CheckBox(2);
  Komisni = CheckBox(3);
  SkladovaPolozka->setChecked(true);
  SkladovaPolozka->setEnabled(false);
  auto* enterAsTab = new EnterAsTab(this);
  for (QCheckBox* c : {SkladovaPolozka, Vyrazeno, Komisni}) c->installEventFilter(enterAsTab);
}

void TSorEdit::AddVariantsButton(QWidget* page) {
  Button1 = new QPushButton(QStringLiteral("Varianty NC "), page);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(kEditLeft, kRowTop - 2, 89, 25);
  Button1->setAutoDefault(false);
  Button1->hide();
  connect(Button1, &QPushButton::clicked, this, [this] { ReportErrors(data_.ui, [this] { Button1Click(); }); });
}

// The buttons, then the fields in the order of their rows, "Varianty NC "
// before the purchase price whose place it shares.
void TSorEdit::SetTabOrder() {
  QWidget* previous = ZapisButton;
  setTabOrder(StornoButton, ZapisButton);
  auto next = [&](QWidget* w) {
    setTabOrder(previous, w);
    previous = w;
  };
  for (const TCardField& f : CardFields()) {
    if (f.page == TCardPage::Prices && f.row == 0) next(Button1);
    next(f.kind == TCardField::Edit ? static_cast<QWidget*>(Edit(f.number)) : CheckBox(f.number));
  }
}

// The code fields get a three-dot button and their lookups; the number is
// checked on leaving it, and leaving the last field of a page turns to the
// next. A code table that cannot be read leaves the code as typed, as
// leaving with the mouse does.
void TSorEdit::ConnectFieldHandlers() {
  for (int n : {2, 6, 9, 10, 11}) {
    TEditOrvet* field = Edit(n);
    field->SetButtonVisible(true);
    field->OnClickButton = [this, field](QObject*) { ReportErrors(data_.ui, [&] { CodeClickButton(field); }); };
    field->OnTabExit = [this, field](QObject*, Qt::KeyboardModifiers) {
      ReportErrors(data_.ui, [&] { CodeTabExit(field); });
    };
  }
  Edit(1)->OnExit = [this](QObject*) { ReportErrors(data_.ui, [this] { EditOrvet1Exit(); }); };
  Edit(4)->OnExit = [this](QObject*) { EditOrvet4Exit(); };
  Edit(12)->OnExit = [this](QObject*) { EditOrvet12Exit(); };
}

// A fixed size that holds the longest page, the buttons at the right.
void TSorEdit::SetSizes(QWidget* firstPage) {
  const int pageHeight = kRowTop + 11 * kRowHeight + 8;
  firstPage->setMinimumHeight(pageHeight);
  setFixedSize(kEditLeft + 217 + 40, pageHeight + PageControl1->tabBar()->sizeHint().height() + 41 + 16);
  StornoButton->setGeometry(width() - 2 * 83 - 4, 8, 75, 25);
  ZapisButton->setGeometry(width() - 83 - 4, 8, 75, 25);
  PageControl1->setCurrentIndex(0);
}

TSorEdit::~TSorEdit() { delete preview_; }

void TSorEdit::AddField(QWidget* page, const TCardField& f) {
  const int top = kRowTop + f.row * kRowHeight;
  auto* caption = new QLabel(QString::fromUtf8(f.label), page);
  caption->move(kLabelLeft, top + 3);
  caption->adjustSize();
  auto* edit = new TEditOrvet(page);
  edit->setObjectName(QStringLiteral("EditOrvet%1").arg(f.number));
  edit->SetEditType(f.type);
  if (f.maxLength > 0) edit->setMaxLength(f.maxLength);
  edit->setGeometry(kEditLeft, top, f.width, 21);
  edit->setText(QString::fromUtf8(f.text));
  caption->setBuddy(edit);
  captions_.at(f.number) = caption;
  edits_.at(f.number) = edit;
}

void TSorEdit::AddCheck(QWidget* page, const TCardField& f) {
  auto* box = new QCheckBox(QString::fromUtf8(f.label), page);
  box->setObjectName(QStringLiteral("CheckBox%1").arg(f.number));
  box->move(kLabelLeft, kRowTop + f.row * kRowHeight);
  box->adjustSize();
  checks_.at(f.number) = box;
}

void TSorEdit::SetMode(Mode mode) {
  mode_ = mode;
  const bool edit = mode == Mode::Edit;
  Edit(1)->setEnabled(!edit);
  Edit(5)->setEnabled(!edit);
  // The purchase price goes with its label: the button stands there alone.
  Edit(13)->setVisible(!edit);
  captions_.at(13)->setVisible(!edit);
  Edit(13)->setEnabled(!edit);
  Button1->setVisible(edit);
  Button1->setEnabled(edit);
}

void TSorEdit::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

// The focus goes to the number (new card) or the name (edit) while the
// first page is shown. Run when the editor is shown; the code lists it opens
// give the focus back to where the lookup left it.
void TSorEdit::FormActivate() {
  if (PageControl1->currentIndex() != 0) return;
  Edit(mode_ == Mode::NewCard ? 1 : 3)->setFocus(Qt::OtherFocusReason);
}

bool TSorEdit::FormKeyDown(int key, Qt::KeyboardModifiers) {
  if (key != Qt::Key_Escape) return false;
  reject();
  return true;
}

void TSorEdit::EditOrvet1Exit() {
  // The user is cancelling: no check. The user is pressing "Zapiš": its
  // own check follows at once, with the same messages, shown once.
  if (StornoButton->hasFocus() || ZapisButton->hasFocus()) {
    data_.Sor0000.SelectTag("KAV");
    return;
  }
  CheckNumber();
}

bool TSorEdit::CheckNumber() {
  TDbfTable& cards = data_.Sor0000;
  const long recno = cards.RecNo();
  cards.SelectTag("KAV");
  const std::string number = TrimBlanks(Edit(1)->Text().toStdString());
  bool valid = true;
  auto refuse = [&] {
    valid = false;
    FocusField(1);
  };
  if (number.size() != 6) {
    data_.ui.Error("Číslo není šestimístné !");
    refuse();
  } else if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // A card number of letters would reach every shop's till.
    data_.ui.Error("Číslo karty smí obsahovat jen číslice !");
    refuse();
  }
  // The seek runs whatever the length, as it always has.
  if (cards.SeekKeyValues({TValue(number)})) {
    data_.ui.Message("Toto číslo již existuje !");
    refuse();
  } else if (recno > 0) {
    cards.SetRecNo(recno);
  }
  return valid;
}

void TSorEdit::ZapisClick() {
  bool done = true;
  if (OnZapis && !ReportErrors(data_.ui, [&] { done = OnZapis(); })) done = false;
  if (done) accept();
}

void TSorEdit::FocusField(int n) {
  PageControl1->setCurrentWidget(Edit(n)->parentWidget());
  Edit(n)->setFocus(Qt::OtherFocusReason);
}

QString TSorEdit::Label(int n) const { return captions_.at(n)->text().trimmed(); }

void TSorEdit::EditOrvet4Exit() {
  PageControl1->setCurrentIndex(1);
  Edit(9)->setFocus(Qt::OtherFocusReason);
}

void TSorEdit::EditOrvet12Exit() {
  PageControl1->setCurrentIndex(2);
  if (mode_ == Mode::NewCard) {
    Button1->hide();
    Button1->setEnabled(false);
    Edit(13)->setFocus(Qt::OtherFocusReason);
  } else {
    Edit(13)->setEnabled(false);
    Edit(14)->setFocus(Qt::OtherFocusReason);
  }
}

TCodeTable TSorEdit::CodeTableOf(TEditOrvet* field) const {
  if (field == Edit(2)) return TCodeTable::Makers;
  if (field == Edit(6)) return TCodeTable::Units;
  if (field == Edit(9)) return TCodeTable::Kinds;
  if (field == Edit(10)) return TCodeTable::Groups;
  return TCodeTable::Subgroups;
}

bool TSorEdit::IsUnit(TEditOrvet* field) const { return field == Edit(6); }

void TSorEdit::CodeClickButton(TEditOrvet* field) {
  const TCodeTable table = CodeTableOf(field);
  TCodeTableOpen open(data_, table);
  // The unit is looked up as typed, the other codes trimmed.
  const std::string text = field->Text().toStdString();
  const std::string code = IsUnit(field) ? text : TrimBlanks(text);
  if (!open.Table().Locate(CodeFamilyMember(table).keyField, {TValue(code)})) open.Table().First();
  if (std::optional<std::string> picked = ShowCodeList(data_, table, this, {true, QPoint(160, 80)})) {
    field->SetText(QString::fromStdString(*picked));
    if (IsUnit(field)) Edit(7)->setFocus(Qt::OtherFocusReason);
  }
}

void TSorEdit::CodeTabExit(TEditOrvet* field) {
  const TCodeTable table = CodeTableOf(field);
  TCodeTableOpen open(data_, table);
  const std::string text = field->Text().toStdString();
  const std::string code = IsUnit(field) ? text : TrimBlanks(text);
  if (!TrimBlanks(text).empty() && open.Table().Locate(CodeFamilyMember(table).keyField, {TValue(code)})) return;
  if (std::optional<std::string> picked = ShowCodeList(data_, table, this, {true, std::nullopt}))
    field->SetText(QString::fromStdString(*picked));
  else field->setFocus(Qt::OtherFocusReason);
}

void TSorEdit::Button1Click() { ShowCardVariants(data_, this); }
