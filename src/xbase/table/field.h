#pragma once
// Field objects of a table object: one per field the table object shows,
// bound to a field of the table file by name (or calculated), giving its
// value in the program's terms: text as UTF-8 with trailing blanks removed,
// numbers, logicals and dates.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "xbase/date.h"

struct XbField;
class TDbfTable;

// Value types of field objects, by the names error messages use.
enum class TFieldType { String, Smallint, Integer, Largeint, Float, Currency, Boolean, Date, DateTime, Memo, Blob };
const char* FieldTypeName(TFieldType type);
// Types of one kind may be bound to one another (16/32-bit integers, ...).
bool SameKind(TFieldType a, TFieldType b);

// Stored in the table file, computed for every record, or looked up.
enum class TFieldKind { Data, Calculated, Lookup };

// A field value: null, text (UTF-8), whole number, number, logical or date.
using TValue = std::variant<std::monostate, std::string, int64_t, double, bool, XbDate>;

class TField {
 public:
  TField(TDbfTable& table, std::string name, TFieldType type, int size, TFieldKind kind);

  const std::string& FieldName() const { return name_; }
  TFieldType DataType() const { return type_; }
  int Size() const { return size_; }
  TFieldKind FieldKind() const { return kind_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // Column title and caption; display and edit formats (empty: none).
  std::string displayLabel, displayFormat, editFormat;
  int displayWidth = 0;

  // The field of the table file this object is bound to while open.
  const XbField* Binding() const { return binding_; }
  void Bind(const XbField* field) { binding_ = field; }

  TValue Value() const;
  // The value this field has in `record`, a record image of the table's
  // file (record-length bytes as read from it), read as Value() reads the
  // record shown. Null for a field that is not stored.
  TValue ValueIn(const char* record) const;
  bool IsNull() const { return std::holds_alternative<std::monostate>(Value()); }
  std::string AsString() const;   // text, number in plain form, "T"/"F", date as dd.mm.yyyy
  int64_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  // The same reads of the field's value in a record image (see ValueIn).
  std::string AsStringIn(const char* record) const;
  int64_t AsIntegerIn(const char* record) const;
  double AsFloatIn(const char* record) const;
  std::optional<XbDate> AsDate() const;

  // Writes need the table object in edit or insert state.
  void SetValue(const TValue& value);
  void SetAsString(const std::string& text) { SetValue(text); }
  void SetAsInteger(int64_t v) { SetValue(v); }
  void SetAsFloat(double v) { SetValue(v); }
  void SetAsBoolean(bool v) { SetValue(v); }
  void SetAsDate(const std::optional<XbDate>& d) { SetValue(d ? TValue(*d) : TValue()); }
  void Clear() { SetValue(TValue()); }
  // True when writing `value` would leave the bytes of the record shown in
  // this field as they are (a stored field; any state): a write that would
  // change nothing need not be made. False also when the write would fail.
  bool Holds(const TValue& value) const;
  // The bytes a write of `value` would leave in this field (a stored field;
  // any state; nothing is written): none when the write would fail.
  std::optional<std::string> ImageOf(const TValue& value) const;

 private:
  // The conversions of the As... reads.
  static std::string StringOf(const TValue& value);
  int64_t IntegerOf(const TValue& value) const;
  static double FloatOf(const TValue& value);
  // Encodes `value` into the table file's working buffer.
  void Put(const TValue& value) const;
  TDbfTable& table_;
  std::string name_;
  TFieldType type_;
  int size_;
  TFieldKind kind_;
  bool readOnly_ = false;
  const XbField* binding_ = nullptr;
};
