// The table object's field objects: the value type each table field gets,
// binding declared field objects to the file at open, and the values of
// calculated fields.

#include "xbase/ascii.h"
#include "xbase/scope_guard.h"
#include "xbase/table/dbf_table.h"
#include "xbase/table/table_messages.h"

namespace {

// The value type a table file's field gets.
std::optional<TFieldType> DescribedType(const XbField& f, TXbIntFields largeAs) {
  switch (f.type) {
    case 'C': return TFieldType::String;
    case 'L': return TFieldType::Boolean;
    case 'D': return TFieldType::Date;
    case 'M': return TFieldType::Memo;
    case 'B':
    case 'G': return TFieldType::Blob;
    case 'I': return TFieldType::Integer;
    case 'T': return TFieldType::DateTime;
    case 'Y': return TFieldType::Currency;
    case 'N':
    case 'F':
      // Numbered fields without decimals are typed by width: a length of 4 gives Smallint and 9
      // gives Integer. A length of 10 or more gives Largeint under asLargeInt, Float under
      // asFloat, and Integer otherwise.
      if (f.decimals > 0) return TFieldType::Float;
      if (f.length < 5) return TFieldType::Smallint;
      if (f.length < 10) return TFieldType::Integer;
      return largeAs == TXbIntFields::asLargeInt ? TFieldType::Largeint
             : largeAs == TXbIntFields::asFloat  ? TFieldType::Float
                                                 : TFieldType::Integer;
    // A type letter not listed gives none. BindFields then skips that file field when no field
    // objects are declared, and reports a declared field bound to it as not found.
    default: return std::nullopt;
  }
}

}  // namespace

void TDbfTable::BindFields() {
  const TXbIntFields largeAs = LargeIntegerAs;
  // declaredFields_ stays 0 until AddField is called, so a table object with no declared fields
  // gets one data field object per file field of a known type, in file order.
  if (declaredFields_ == 0) {
    for (const XbField& f : file_->Fields()) {
      std::optional<TFieldType> type = DescribedType(f, largeAs);
      if (!type) continue;
      // Only 'C' fields carry their length as the size; every other type gets 0.
      fields_.push_back(std::make_unique<TField>(*this, f.name, *type, f.type == 'C' ? f.length : 0, TFieldKind::Data));
      fields_.back()->Bind(&f);
    }
  } else {
    for (size_t i = 0; i < declaredFields_; ++i) {
      TField& field = *fields_[i];
      // The binding is cleared first, so calculated and lookup fields stay unbound and a field
      // that fails below keeps no binding from an earlier open.
      field.Bind(nullptr);
      if (field.FieldKind() != TFieldKind::Data) continue;
      const XbField* f = file_->FindField(field.FieldName());
      std::optional<TFieldType> type = f ? DescribedType(*f, largeAs) : std::nullopt;
      // A field missing from the file and a file field of an unknown type both give this error.
      if (!type) ThrowDb(msg::kFieldNotFound, {field.FieldName()});
      if (!SameKind(field.DataType(), *type))
        ThrowDb(msg::kTypeMismatch, {field.FieldName(), FieldTypeName(field.DataType()), FieldTypeName(*type)});
      field.Bind(f);
    }
  }
  // One slot per field object, at the same index as fields_, all null to begin with.
  calculated_.assign(fields_.size(), TValue());
  calculatedHeld_ = false;
}

TField& TDbfTable::AddField(const std::string& name, TFieldType type, int size, TFieldKind kind) {
  if (Active()) ThrowDb(msg::kDatasetOpen);
  fields_.push_back(std::make_unique<TField>(*this, name, type, size, kind));
  // Once any field is added, every field object counts as declared, and BindFields checks them
  // against the file instead of creating them from it.
  declaredFields_ = fields_.size();
  return *fields_.back();
}

TField* TDbfTable::FindField(const std::string& name) const {
  // Matching ignores case, and the first field added wins.
  for (const auto& f : fields_)
    if (EqualNoCase(f->FieldName(), name)) return f.get();
  return nullptr;
}

TField& TDbfTable::FieldByName(const std::string& name) const {
  if (TField* f = FindField(name)) return *f;
  ThrowDb(msg::kFieldNotFound, {name});
}

TValue TDbfTable::CalculatedValue(const TField& field) const {
  for (size_t i = 0; i < fields_.size() && i < calculated_.size(); ++i)
    if (fields_[i].get() == &field) return calculated_[i];
  return TValue();
}

void TDbfTable::SetCalculatedValue(const TField& field, const TValue& value) {
  for (size_t i = 0; i < fields_.size() && i < calculated_.size(); ++i)
    if (fields_[i].get() == &field) {
      calculated_[i] = value;
      // This flag lets ClearCalculatedValues skip its fill when nothing was set.
      calculatedHeld_ = true;
    }
}

void TDbfTable::FieldChanged(const TField& field) {
  // Writes made while OnCalcFields runs neither mark the record modified nor notify observers.
  if (calculating_) return;
  modified_ = true;
  NotifyRecord(&field);
}

void TDbfTable::ClearCalculatedValues() {
  // Most moves of most tables hold no calculated value to clear.
  if (!calculatedHeld_) return;
  std::fill(calculated_.begin(), calculated_.end(), TValue());
  calculatedHeld_ = false;
}

void TDbfTable::ComputeCalculatedFields() {
  // Values from the previous record are cleared first, so a field that OnCalcFields leaves unset
  // reads null.
  ClearCalculatedValues();
  if (!OnCalcFields) return;
  calculating_ = true;
  // The guard resets the flag even when OnCalcFields throws.
  XbOnExit done([this] { calculating_ = false; });
  OnCalcFields(*this);
}
