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

  // The field's value in the record shown. A calculated or lookup field
  // gives what OnCalcFields set for this record (null until then). A stored
  // field is null while it is unbound, the table object is closed or no
  // record is shown; otherwise, by the field object's type:
  // - String, Memo, Blob: the stored bytes without trailing blanks, from
  //   code page 852 to 1250 when TranslateASCII is on, as UTF-8; a field of
  //   blanks is null.
  // - Smallint, Integer, Largeint: the stored number rounded to the nearest
  //   whole number, halves to the even one; blanks read as 0. Never null.
  // - Float, Currency: the stored number as it is; blanks read as 0.
  // - Boolean: true for T, t, Y, y, J, j; anything else (a blank too) is
  //   false. Never null.
  // - Date, DateTime: the date of a stored "yyyymmdd"; blanks, "00000000"
  //   and anything that names no real date are null.
  // Throws EDbfError "Invalid numeric value in field %s" (the table and
  // field, with the stored text) for a number field holding anything but a
  // number, and for a whole number beyond the 64-bit range.
  TValue Value() const;
  // The value this field has in `record`, a record image of the table's
  // file (record-length bytes as read from it), read as Value() reads the
  // record shown. Null for a field that is not stored.
  TValue ValueIn(const char* record) const;
  bool IsNull() const { return std::holds_alternative<std::monostate>(Value()); }
  // The As... reads convert Value() and throw what it throws.
  // Text as it is; a whole number in decimal; a number in its shortest form
  // (up to 15 significant digits, "2.5"); a logical "T" or "F"; a date as
  // dd.mm.yyyy; null as "".
  std::string AsString() const;
  // A whole number as it is; a number rounded as Value() rounds (beyond the
  // 64-bit range: "Invalid numeric value in field %s"); a logical 1 or 0; a
  // text read as a number (0 when it is none) and rounded; null and dates 0.
  int64_t AsInteger() const;
  // A number as it is; a text read as a number (0 when it is none); null,
  // logicals and dates 0.
  double AsFloat() const;
  // A logical as it is; a whole number when not 0; a text that begins with
  // T, t, Y, y, J or j; anything else (null, a number with decimals, a
  // date) false.
  bool AsBoolean() const;
  // The same reads of the field's value in a record image (see ValueIn).
  std::string AsStringIn(const char* record) const;
  int64_t AsIntegerIn(const char* record) const;
  double AsFloatIn(const char* record) const;
  // A date as it is; none for anything else.
  std::optional<XbDate> AsDate() const;

  // Writes `value` into the record being edited; nothing reaches the file
  // before the table object's Post.
  // REQUIRES: the table object in edit or insert state ("Dataset not in
  // edit or insert mode"; a calculated or lookup field may also be set
  // while OnCalcFields runs), a stored field not marked read-only ("Field
  // '%s' cannot be modified").
  // Null blanks the field. Otherwise, by the field object's type:
  // - String, Memo, Blob: the value as AsString gives it, from UTF-8 to code
  //   page 1250 and to 852 when TranslateASCII is on, padded with blanks or
  //   cut to the field's width in bytes.
  // - the number types: a number, a whole number, a logical (1 or 0) or a
  //   text read as a number, written right-aligned with the field's
  //   decimals. "Invalid Number value for field %s" for a text that is no
  //   number or a date; "numeric value too big in field %s" when it does not
  //   fit the width.
  // - Boolean: a logical; a whole number (true when not 0); a text (T t Y y J
  //   j true, F f N n or empty false, else a number, true when not 0).
  //   "Invalid Logical value for field %s" for anything else.
  // - Date, DateTime: a date (an impossible one is written as blanks), or a
  //   text "dd.mm.yyyy" (also with '/' or '-'), "yyyy-mm-dd" or "yyyymmdd"
  //   (one that names no date is written as blanks). "Invalid Date value for
  //   field %s" for anything else.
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
