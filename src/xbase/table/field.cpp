/*
 * Turns the bytes of a bound table field in a record image into typed values and back. Value reads
 * the record shown through the table object, and ValueIn reads any record image a caller passes.
 * The As... accessors convert either result with StringOf, IntegerOf, FloatOf or a direct check of
 * the value. SetValue checks the table's state and the field's read-only flag, writes through Put
 * into the table file's record buffer, and then tells the table through FieldChanged. Fields that
 * are not data fields never touch the record: their values live in the table object. Text is
 * converted between UTF-8 and the file's code page, going through the OEM code page while
 * TranslateASCII is on.
 */
#include "xbase/table/field.h"

#include <cmath>
#include <cstdio>

#include "xbase/codepage.h"
#include "xbase/errors.h"
#include "xbase/field_codec.h"
#include "xbase/table/dbf_table.h"
#include "xbase/table/table_messages.h"

const char* FieldTypeName(TFieldType type) {
  switch (type) {
    case TFieldType::String: return "String";
    case TFieldType::Smallint: return "Smallint";
    case TFieldType::Integer: return "Integer";
    case TFieldType::Largeint: return "Largeint";
    case TFieldType::Float: return "Float";
    case TFieldType::Currency: return "Currency";
    case TFieldType::Boolean: return "Boolean";
    case TFieldType::Date: return "Date";
    case TFieldType::DateTime: return "DateTime";
    case TFieldType::Memo: return "Memo";
    case TFieldType::Blob: return "Blob";
  }
  return "Unknown";
}

namespace {
// Groups the types that SameKind treats as interchangeable. For example, Smallint and Integer are
// both 1, so they are the same kind; Integer (1) and Largeint (2) are not. A value outside the
// enum falls through to 0.
int KindGroup(TFieldType t) {
  switch (t) {
    case TFieldType::Smallint:
    case TFieldType::Integer: return 1;
    case TFieldType::Largeint: return 2;
    case TFieldType::Float:
    case TFieldType::Currency: return 3;
    case TFieldType::Date:
    case TFieldType::DateTime: return 4;
    case TFieldType::Memo:
    case TFieldType::Blob: return 5;
    case TFieldType::Boolean: return 6;
    case TFieldType::String: return 7;
  }
  return 0;
}

bool IsWhole(TFieldType t) {
  return t == TFieldType::Smallint || t == TFieldType::Integer || t == TFieldType::Largeint;
}

std::string FormatDate(const XbDate& d) {
  char buf[16];
  // Two-digit day and month and a four-digit year, separated by dots, the same form ParseDate
  // accepts back. The 16-byte buffer holds the 10 characters; snprintf truncates rather than
  // overruns when a part is wider.
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
  return buf;
}

// "dd.mm.yyyy" (separators '.', '/' or '-'), "yyyy-mm-dd" or "yyyymmdd".
std::optional<XbDate> ParseDate(const std::string& text) {
  // The compact form is tried first. Otherwise any three numbers separated by any single
  // characters are accepted. A first number above 31 can only be a year, so swapping it with the
  // third turns year-first text into day, month, year. An impossible combination, such as month
  // 13, gives no date.
  if (auto d = XbDate::FromDtos(text)) return d;
  int day, month, year;
  char s1, s2;
  if (std::sscanf(text.c_str(), "%d%c%d%c%d", &day, &s1, &month, &s2, &year) == 5) {
    if (day > 31) std::swap(day, year);
    XbDate d{year, month, day};
    if (d.IsValid()) return d;
  }
  return std::nullopt;
}

std::string NumberText(double v) {
  char buf[64];
  // Up to 15 significant digits with no trailing zeros: 2.5 gives "2.5" and 1e20 gives "1e+20".
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// The whole number nearest `v`, halves to the even neighbour (the default
// rounding mode). A number beyond the 64-bit range (a 20-digit field can
// hold one) has no whole value: "Invalid numeric value in field %s".
// The label of the message is made only when it is needed: this runs for
// every whole number read.
template <class Label>
int64_t WholeNumber(double v, const Label& label) {
  double r = std::nearbyint(v);
  // The negated test also rejects NaN. 2^63 itself is excluded because it does not fit int64_t.
  // Rounding example: 2.5 gives 2 and 3.5 gives 4.
  if (!(r >= -0x1p63 && r < 0x1p63)) ThrowDbf(msg::kInvalidNumeric, {label() + " (" + NumberText(v) + ")"});
  return static_cast<int64_t>(r);
}
}  // namespace

bool SameKind(TFieldType a, TFieldType b) { return KindGroup(a) == KindGroup(b); }

TField::TField(TDbfTable& table, std::string name, TFieldType type, int size, TFieldKind kind)
    : table_(table), name_(std::move(name)), type_(type), size_(size), kind_(kind) {}

TValue TField::Value() const {
  // Non-data fields get their value from the table's calculated store even while the table is
  // closed.
  if (kind_ != TFieldKind::Data) return table_.CalculatedValue(*this);
  if (!binding_ || !table_.Active()) return TValue();
  // With no record shown and no insert, the value is empty instead of the stale buffer. During an
  // insert the blank new record in the buffer is read.
  if (table_.IsEmpty()) return TValue();
  return ValueIn(table_.File().Buffer());
}

TValue TField::ValueIn(const char* record) const {
  if (kind_ != TFieldKind::Data || !binding_ || !table_.Active()) return TValue();
  const XbDbfFile& file = table_.File();
  const XbField& f = *binding_;
  switch (type_) {
    case TFieldType::String:
    case TFieldType::Memo:
    case TFieldType::Blob: {
      // Trailing blanks are trimmed, and an all-blank field gives the empty value rather than an
      // empty string. The conversion is OEM to ANSI (only while translating), then ANSI to UTF-8:
      // the reverse of Put's toDisk.
      std::string_view raw = codec::TrimRight(XbDbfFile::RawField(record, f));
      if (raw.empty()) return TValue();
      const Codepage& cp = Codepage::Instance();
      return cp.AnsiToUtf8(table_.TranslateASCII() ? cp.OemToAnsi(raw) : std::string(raw));
    }
    case TFieldType::Smallint:
    case TFieldType::Integer:
    case TFieldType::Largeint:
      // Whole-number types are read as a double and rounded through WholeNumber. The
      // "TABLE->FIELD" label is built only if the number is out of range.
      return WholeNumber(file.GetNumber(record, f), [&] { return file.TableName() + "->" + f.name; });
    case TFieldType::Float:
    case TFieldType::Currency: return file.GetNumber(record, f);
    case TFieldType::Boolean: return XbDbfFile::GetLogical(record, f);
    case TFieldType::Date:
    case TFieldType::DateTime: {
      // Dates are stored as compact text; a blank or unreadable date gives the empty value.
      std::optional<XbDate> d = XbDate::FromDtos(codec::TrimRight(XbDbfFile::RawField(record, f)));
      return d ? TValue(*d) : TValue();
    }
  }
  return TValue();
}

std::string TField::AsString() const { return StringOf(Value()); }
int64_t TField::AsInteger() const { return IntegerOf(Value()); }
double TField::AsFloat() const { return FloatOf(Value()); }
std::string TField::AsStringIn(const char* record) const { return StringOf(ValueIn(record)); }
int64_t TField::AsIntegerIn(const char* record) const { return IntegerOf(ValueIn(record)); }
double TField::AsFloatIn(const char* record) const { return FloatOf(ValueIn(record)); }

std::string TField::StringOf(const TValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) return NumberText(*d);
  // Booleans become "T" or "F", the same letters Put writes into text fields.
  if (auto* b = std::get_if<bool>(&v)) return *b ? "T" : "F";
  if (auto* dt = std::get_if<XbDate>(&v)) return FormatDate(*dt);
  return {};
}

int64_t TField::IntegerOf(const TValue& v) const {
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  // Here the error label is only the field name. Text that is no number counts as 0, and dates and
  // the empty value give 0.
  if (auto* d = std::get_if<double>(&v)) return WholeNumber(*d, [this] { return name_; });
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (auto* s = std::get_if<std::string>(&v))
    return WholeNumber(codec::ParseNumber(*s).value_or(0), [this] { return name_; });
  return 0;
}

double TField::FloatOf(const TValue& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* s = std::get_if<std::string>(&v)) return codec::ParseNumber(*s).value_or(0);
  return 0;
}

bool TField::AsBoolean() const {
  TValue v = Value();
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (auto* i = std::get_if<int64_t>(&v)) return *i != 0;
  // Text is true only when its first character is one codec::IsTrueLetter accepts; empty text is
  // false.
  if (auto* s = std::get_if<std::string>(&v)) return !s->empty() && codec::IsTrueLetter((*s)[0]);
  return false;
}

std::optional<XbDate> TField::AsDate() const {
  TValue v = Value();
  if (auto* d = std::get_if<XbDate>(&v)) return *d;
  return std::nullopt;
}

void TField::SetValue(const TValue& value) {
  if (kind_ != TFieldKind::Data) {
    // A calculated field may be set in any state while OnCalcFields runs, and otherwise only in
    // Edit or Insert.
    if (!table_.Calculating() && table_.State() != TDataSetState::Edit && table_.State() != TDataSetState::Insert)
      ThrowDb(msg::kNotEditing);
    table_.SetCalculatedValue(*this, value);
    table_.FieldChanged(*this);
    return;
  }
  if (table_.State() != TDataSetState::Edit && table_.State() != TDataSetState::Insert) ThrowDb(msg::kNotEditing);
  // The state is checked before the read-only flag, so a table in Browse reports "not editing"
  // even for a read-only field.
  if (readOnly_) ThrowDb(msg::kFieldReadOnly, {name_});
  Put(value);
  table_.FieldChanged(*this);
}

bool TField::Holds(const TValue& value) const {
  // Compares the bytes Put would write for `value` with the field's current bytes in the buffer. A
  // value Put rejects never counts as held.
  std::optional<std::string> image = ImageOf(value);
  return image && *image == table_.File().RawField(*binding_);
}

std::optional<std::string> TField::ImageOf(const TValue& value) const {
  if (kind_ != TFieldKind::Data || !binding_) return std::nullopt;
  try {
    return table_.File().FieldImage(*binding_, [&] { Put(value); });
  } catch (const ETamorixError&) {
    return std::nullopt;  // the write itself raises it
  }
}

void TField::Put(const TValue& value) const {
  XbDbfFile& file = table_.File();
  const XbField& f = *binding_;
  const Codepage& cp = Codepage::Instance();
  auto toDisk = [&](const std::string& utf8) {
    std::string ansi = cp.Utf8ToAnsi(utf8);
    return table_.TranslateASCII() ? cp.AnsiToOem(ansi) : ansi;
  };
  // The empty value blanks a field of any type by writing empty text.
  if (std::holds_alternative<std::monostate>(value)) {
    file.PutText(f, "");
  } else if (type_ == TFieldType::String || type_ == TFieldType::Memo || type_ == TFieldType::Blob) {
    std::string text;
    // Non-text values are formatted as StringOf formats them, e.g. 42 becomes "42" and true
    // becomes "T". A value of no listed type leaves the text empty.
    if (auto* s = std::get_if<std::string>(&value)) text = *s;
    else if (auto* i = std::get_if<int64_t>(&value)) text = std::to_string(*i);
    else if (auto* d = std::get_if<double>(&value)) text = NumberText(*d);
    else if (auto* b = std::get_if<bool>(&value)) text.assign(1, *b ? 'T' : 'F');
    else if (auto* dt = std::get_if<XbDate>(&value)) text = FormatDate(*dt);
    file.PutText(f, toDisk(text));
  } else if (IsWhole(type_) || type_ == TFieldType::Float || type_ == TFieldType::Currency) {
    // Text goes to the file unconverted for its own number parsing, and whole numbers are written
    // as doubles. A date raises "Invalid value" naming the field.
    if (auto* s = std::get_if<std::string>(&value)) file.PutNumberText(f, *s);
    else if (auto* i = std::get_if<int64_t>(&value)) file.PutNumber(f, static_cast<double>(*i));
    else if (auto* d = std::get_if<double>(&value)) file.PutNumber(f, *d);
    else if (auto* b = std::get_if<bool>(&value)) file.PutNumber(f, *b ? 1 : 0);
    else throw EDbfError(FormatMessage(msg::kInvalidValue, {"Number", f.name}));
  } else if (type_ == TFieldType::Boolean) {
    if (auto* b = std::get_if<bool>(&value)) file.PutLogical(f, *b);
    else if (auto* s = std::get_if<std::string>(&value)) file.PutLogicalText(f, *s);
    else if (auto* i = std::get_if<int64_t>(&value)) file.PutLogical(f, *i != 0);
    else throw EDbfError(FormatMessage(msg::kInvalidValue, {"Logical", f.name}));
  } else {  // dates
    // An invalid XbDate, or text ParseDate cannot read, writes an empty date instead of raising.
    if (auto* dt = std::get_if<XbDate>(&value))
      file.PutDate(f, dt->IsValid() ? std::optional<XbDate>(*dt) : std::nullopt);
    else if (auto* s = std::get_if<std::string>(&value)) file.PutDate(f, ParseDate(*s));
    else throw EDbfError(FormatMessage(msg::kInvalidValue, {"Date", f.name}));
  }
}
