#include "screens/card_commands.h"

#include <QCheckBox>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "controls/edit_orvet.h"
#include "controls/locale_settings.h"
#include "controls/value_text.h"
#include "data/catalogue.h"
#include "data/data_module.h"
#include "data/record_edit.h"
#include "data/table_layouts.h"
#include "data/text_functions.h"
#include "screens/card_editor.h"
#include "screens/card_fields.h"
#include "screens/field_text.h"

namespace {

const char* const kNameMissing = "Název položky není vyplněn !";
const std::string kNotWritten = "Karta nebyla zapsána: ";
const std::string kVariantNotWritten = "Karta je zapsána, její první varianta ne: ";
const char* const kChangedMeanwhile = "Karta byla mezitím změněna jiným programem. Přepsat?";

// How a value of the editor reaches its field.
enum class How {
  Text,     // the edit's text, parsed by the field's type
  Number,   // the edit's GetFloatValue
  Integer,  // the edit's GetIntegerValue
  Checked,  // the check box's state
};
// One write: the field, from the editor's control that shows it
// (card_fields.h).
struct Step {
  const char* field;
  How how;
};

// A new card after its number and name, in the order of the writes.
constexpr Step kNewCardSteps[] = {
    {"SOR_DAN", How::Text},    {"SOR_VYR", How::Text},    {"SOR_MJE", How::Text},   {"SOR_OBJ", How::Text},
    {"SOR_HMO", How::Text},    {"SOR_BAL", How::Text},    {"SOR_DRU", How::Text},   {"SOR_SKU", How::Text},
    {"SOR_PSK", How::Text},    {"SOR_EAN", How::Text},    {"SOR_POZ", How::Text},   {"SOR_SKL", How::Checked},
    {"SOR_OLD", How::Checked}, {"SOR_KOM", How::Checked}, {"SOR_PC1", How::Number}, {"SOR_PC2", How::Number},
    {"SOR_PC3", How::Number},  {"SOR_PC4", How::Number},  {"SOR_DAN", How::Number}, {"SOR_PC5", How::Number},
    {"SOR_MIN", How::Integer}, {"SOR_SLE", How::Text},    {"SOR_KDO", How::Text},   {"SOR_KVY", How::Text},
    {"SOR_OTV", How::Number}};
// The purchase price of a new card's first variant.
constexpr Step kFirstVariantPrice = {"SKL_SNC", How::Number};
// A changed card, in the order of the writes: never its number, VAT rate
// or stock.
constexpr Step kChangedCardSteps[] = {
    {"SOR_NAC", How::Text},    {"SOR_VYR", How::Text},    {"SOR_MJE", How::Text},    {"SOR_OBJ", How::Text},
    {"SOR_HMO", How::Text},    {"SOR_BAL", How::Text},    {"SOR_DRU", How::Text},    {"SOR_SKU", How::Text},
    {"SOR_PSK", How::Text},    {"SOR_EAN", How::Text},    {"SOR_POZ", How::Text},    {"SOR_PC1", How::Text},
    {"SOR_PC2", How::Text},    {"SOR_PC3", How::Text},    {"SOR_PC4", How::Text},    {"SOR_PC5", How::Text},
    {"SOR_SKL", How::Checked}, {"SOR_OLD", How::Checked}, {"SOR_KOM", How::Checked}, {"SOR_MIN", How::Text},
    {"SOR_SLE", How::Text},    {"SOR_KDO", How::Text},    {"SOR_KVY", How::Text},    {"SOR_OTV", How::Text}};

// The number n of the control EditOrvet<n> or CheckBox<n> of the step.
int ControlOf(const Step& step) { return CardFieldOf(step.field).number; }
// The edit that shows `field`.
TEditOrvet* EditOf(TSorEdit& dlg, const char* field) { return dlg.Edit(CardFieldOf(field).number); }

void CentreOver(QWidget* dialog, QWidget* over) {
  if (!over) return;
  QRect frame = dialog->frameGeometry();
  frame.moveCenter(over->window()->frameGeometry().center());
  dialog->move(frame.topLeft());
}

void Write(TDbfTable& table, TSorEdit& dlg, const Step& step) {
  TField& field = table.FieldByName(step.field);
  switch (step.how) {
    case How::Text: return SetFieldText(field, dlg.Edit(ControlOf(step))->Text());
    case How::Number: return field.SetAsFloat(dlg.Edit(ControlOf(step))->GetFloatValue());
    case How::Integer: return field.SetAsInteger(dlg.Edit(ControlOf(step))->GetIntegerValue());
    case How::Checked: return field.SetAsBoolean(dlg.CheckBox(ControlOf(step))->isChecked());
  }
}

// True when the field's column is wide enough for the number, as the write
// would put it there (the working buffer is left as it was).
bool Fits(TDbfTable& table, const TField& field, double value) {
  const XbField* column = field.Binding();
  if (!column) return true;
  XbDbfFile& file = table.File();
  try {
    file.FieldImage(*column, [&] { file.PutNumber(*column, value); });
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Why the step's write would fail, in the user's words; nothing when it
// would not. An empty number read by the control as 0 (with its own
// message then) is no failure.
std::optional<std::string> Problem(TDbfTable& table, TSorEdit& dlg, const Step& step) {
  if (step.how == How::Checked) return std::nullopt;
  const TField& field = table.FieldByName(step.field);
  const QString text = dlg.Edit(ControlOf(step))->Text();
  const std::string label = dlg.Label(ControlOf(step)).toStdString() + ": ";
  std::optional<double> number;
  if (step.how == How::Text) {
    TFieldText parsed = ParseFieldText(field, text);
    if (!parsed.error.empty()) return label + parsed.error;
    if (auto* d = std::get_if<double>(&parsed.value)) number = *d;
    if (auto* i = std::get_if<int64_t>(&parsed.value)) number = static_cast<double>(*i);
  } else if (!text.trimmed().isEmpty()) {
    if (step.how == How::Number) number = ParseFloat(text, LocaleSettings());
    else if (std::optional<int> i = ParseInteger(text)) number = *i;
    if (!number)
      return label + "'" + text.toStdString() + "' není platné " + (step.how == How::Integer ? "celé " : "") +
             "číslo !";
  }
  if (number && !Fits(table, field, *number)) return label + "'" + text.toStdString() + "' je příliš velké číslo !";
  return std::nullopt;
}

// Checks the steps' values in the editor's Tab order (the order of its
// fields' rows); the first that would fail is shown and gets the focus.
bool CheckFields(Ui& ui, TSorEdit& dlg, std::vector<std::pair<TDbfTable*, Step>> steps) {
  auto position = [](const std::pair<TDbfTable*, Step>& s) {
    if (s.second.how == How::Checked) return CardFields().size();
    return static_cast<size_t>(&CardFieldOf(s.second.field) - CardFields().data());
  };
  std::stable_sort(steps.begin(), steps.end(), [&](const auto& a, const auto& b) { return position(a) < position(b); });
  for (const auto& [table, step] : steps) {
    if (std::optional<std::string> problem = Problem(*table, dlg, step)) {
      ui.Error(*problem);
      dlg.FocusField(ControlOf(step));
      return false;
    }
  }
  return true;
}

bool NameGiven(Ui& ui, TSorEdit& dlg) {
  if (!TrimBlanks(dlg.Edit(3)->Text().toStdString()).empty()) return true;
  ui.Error(kNameMissing);
  dlg.FocusField(3);
  return false;
}

void CloseQuietly(TDbfTable& table) {
  try {
    table.Close();
  } catch (const std::exception&) {
  }
}

// "Zapiš" of a new card: the checks, then the card and its first variant
// "01". The variant table and its index file are opened first: a store code
// whose index file is missing must not leave a card without its first
// variant. True when the editor may close: the card is written (an error
// after that is shown, but the card is there).
bool SaveNewCard(TData& data, TSorEdit& dlg) {
  TDbfTable& sor = data.Sor0000;
  sor.SelectTag("KAV");
  if (!dlg.CheckNumber() || !NameGiven(data.ui, dlg)) return false;
  const std::string number = TrimBlanks(dlg.Edit(1)->Text().toStdString());
  const std::string name = TrimBlanks(dlg.Edit(3)->Text().toStdString());

  TDbfTable& skl = data.Skl0000;
  const std::string indexFile = data.DataFile("Skl" + data.StoreCode + ".cdx");
  bool cardWritten = false;
  try {
    skl.Open();
    skl.OpenIndexFile(indexFile);
    skl.SelectTag("KAV");
    std::vector<std::pair<TDbfTable*, Step>> checks;
    for (const Step& step : kNewCardSteps) checks.push_back({&sor, step});
    checks.push_back({&skl, kFirstVariantPrice});
    if (!CheckFields(data.ui, dlg, checks)) {
      skl.Close();
      return false;
    }

    TRecordEdit card = TRecordEdit::Append(sor);
    sor.FieldByName("SOR_KAV").SetAsString(number);
    sor.FieldByName("SOR_NAC").SetAsString(name);
    for (const Step& step : kNewCardSteps) Write(sor, dlg, step);
    card.Post();
    sor.UnlockRecords();
    cardWritten = true;

    if (!skl.SeekExact(VariantKey(number, kFirstVariantIndex))) {
      TRecordEdit variant = TRecordEdit::Append(skl);
      skl.FieldByName("SKL_KAV").SetAsString(number);
      skl.FieldByName("SKL_IND").SetAsString(kFirstVariantIndex);
      skl.FieldByName("SKL_POC").SetAsInteger(0);
      skl.FieldByName("SKL_MEN").SetAsString("CZK");
      skl.FieldByName("SKL_KUR").SetAsFloat(1.0);
      skl.FieldByName("SKL_POZ").SetAsString("Založeno " + ControlsNow().date().toString("dd.MM.yyyy").toStdString());
      Write(skl, dlg, kFirstVariantPrice);
      variant.Post();
      skl.UnlockRecords();
    }
    skl.CloseIndexFile(indexFile);
    skl.Close();
    return true;
  } catch (const std::exception& e) {
    CloseQuietly(skl);
    data.ui.Error((cardWritten ? kVariantNotWritten : kNotWritten) + e.what());
    return cardWritten;
  }
}

// The values of the fields a changed card writes, to tell whether another
// program changed them while the editor was open.
std::vector<TValue> WrittenValues(const TDbfTable& sor) {
  std::vector<TValue> values;
  for (const Step& step : kChangedCardSteps) values.push_back(sor.FieldByName(step.field).Value());
  return values;
}

// "Zapiš" of a changed card: the checks, then the card under its lock. The
// card is compared, under the lock, with what the editor was filled with;
// when another program changed it meanwhile, the user is asked before it
// is overwritten (with the lock given back while the question is open).
// True when the card is written.
bool SaveChangedCard(TData& data, TSorEdit& dlg, std::vector<TValue> expected) {
  TDbfTable& sor = data.Sor0000;
  if (!NameGiven(data.ui, dlg)) return false;
  std::vector<std::pair<TDbfTable*, Step>> checks;
  for (const Step& step : kChangedCardSteps) checks.push_back({&sor, step});
  if (!CheckFields(data.ui, dlg, checks)) return false;
  for (;;) {
    if (!data.LockRecordWithRetry(sor)) return false;
    try {
      // The edit reads the card again under the lock and owns the lock.
      TRecordEdit card(sor, TRecordEdit::Lock::TakeOver);
      std::vector<TValue> now = WrittenValues(sor);
      if (now == expected) {
        for (const Step& step : kChangedCardSteps) Write(sor, dlg, step);
        card.Post();
        return true;
      }
      expected = std::move(now);
    } catch (const std::exception& e) {
      data.ui.Error(kNotWritten + e.what());
      return false;
    }
    if (!data.ui.Confirm(kChangedMeanwhile)) return false;
  }
}

bool IsCardNumber(const std::string& text) {
  return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string NextCardNumber(const TData& data) {
  try {
    TDbfTable cards;
    DeclareTableObject(cards, "Sor0000");
    cards.SetDatabaseName(data.Sor0000.DatabaseName());
    cards.SetTableName(data.Sor0000.TableName());
    cards.Open();
    cards.OpenIndexFile(data.DataFile(TableLayoutOf("Sor0000").indexFile));
    cards.SelectTag("KAV");
    // Other card numbers (letters, blanks) sort after or among the digits.
    for (cards.Last(); !cards.IsEmpty(); cards.Prior()) {
      const std::string number = cards.FieldByName("SOR_KAV").AsString();
      if (IsCardNumber(number)) {
        const long next = std::stol(number) + 1;
        return next > 999999 ? std::string() : PadZerosLeft(std::to_string(next), 6);
      }
      if (cards.Bof()) break;
    }
    return "000001";
  } catch (const std::exception&) {
    return {};
  }
}

void NewCardCommand(TData& data, QWidget* mainWindow) {
  TSorEdit dlg(data, mainWindow);
  CentreOver(&dlg, mainWindow);
  dlg.SetMode(TSorEdit::Mode::NewCard);
  EditOf(dlg, "SOR_KAV")->setText(QString::fromStdString(NextCardNumber(data)));
  EditOf(dlg, "SOR_VYR")->setText({});
  EditOf(dlg, "SOR_NAC")->setText({});
  EditOf(dlg, "SOR_DAN")->SetText(QStringLiteral("19"));
  EditOf(dlg, "SOR_MJE")->SetText(QStringLiteral("ks"));
  EditOf(dlg, "SOR_MIN")->SetText(QStringLiteral("0"));
  EditOf(dlg, "SOR_SLE")->SetText(QStringLiteral("99"));
  EditOf(dlg, "SOR_OTV")->SetText(QStringLiteral("1"));
  dlg.OnZapis = [&] { return SaveNewCard(data, dlg); };
  dlg.exec();
}

void EditCardCommand(TData& data, QWidget* mainWindow) {
  TDbfTable& sor = data.Sor0000;
  if (sor.IsEmpty()) return;
  // The card as the file holds it now, not as it was read when the table
  // last moved to it.
  sor.SetRecNo(sor.RecNo());
  TSorEdit dlg(data, mainWindow);
  CentreOver(&dlg, mainWindow);
  dlg.SetMode(TSorEdit::Mode::Edit);
  // The card's fields as text, in this order.
  for (const char* field : {"SOR_KAV", "SOR_PC1", "SOR_PC2", "SOR_PC3", "SOR_PC4", "SOR_PC5", "SOR_VYR", "SOR_DAN",
                            "SOR_MJE", "SOR_OBJ", "SOR_HMO", "SOR_BAL", "SOR_DRU", "SOR_SKU", "SOR_PSK", "SOR_EAN",
                            "SOR_POZ", "SOR_MIN", "SOR_SLE", "SOR_KDO", "SOR_KVY", "SOR_NAC"})
    EditOf(dlg, field)->SetText(FieldText(sor.FieldByName(field)));
  EditOf(dlg, "SOR_OTV")->SetFloatValue(sor.FieldByName("SOR_OTV").AsFloat());
  dlg.Vyrazeno->setChecked(sor.FieldByName("SOR_OLD").AsBoolean());
  dlg.Komisni->setChecked(sor.FieldByName("SOR_KOM").AsBoolean());
  const std::vector<TValue> shown = WrittenValues(sor);
  dlg.OnZapis = [&] { return SaveChangedCard(data, dlg, shown); };
  dlg.exec();
}
