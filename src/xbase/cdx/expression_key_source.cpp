// The one adapter between the expression evaluator and the index layer.
#include "xbase/cdx/expression_key_source.h"

#include <memory>

#include "xbase/expr/expression.h"
#include "xbase/expr/functions.h"

namespace {

// Serves a tag's keys and filter from parsed expressions; a missing key expression yields empty
// keys, and a missing filter includes every record.
class ExpressionKeySource : public XbKeySource {
 public:
  ExpressionKeySource(std::unique_ptr<XbExpression> key, std::unique_ptr<XbExpression> filter, const XbDbfFile& table)
      : key_(std::move(key)), filter_(std::move(filter)), table_(table) {
    // When the key expression only reads field text, Key slices the record's bytes directly
    // instead of evaluating the expression for each record.
    if (key_) direct_ = key_->DirectFieldText();
  }

  XbKeyType Type() const override {
    // An absent or empty key counts as Character; numbers map to Numeric and dates or datetimes to
    // Date.
    if (!key_ || key_->IsEmpty()) return XbKeyType::Character;
    switch (key_->ResultKind()) {
      case XbValueKind::Number:
      case XbValueKind::Integer: return XbKeyType::Numeric;
      case XbValueKind::Date:
      case XbValueKind::DateTime: return XbKeyType::Date;
      default: return XbKeyType::Character;
    }
  }
  int Length() const override {
    // Numeric and date keys are always 8 bytes; a boolean key is 1 byte, matching the single "T"
    // or "F" that EncodeKeyValue gives.
    if (Type() != XbKeyType::Character) return 8;
    if (!key_ || key_->IsEmpty()) return 10;
    return key_->ResultKind() == XbValueKind::Boolean ? 1 : key_->ResultLength();
  }
  bool HasFilter() const override { return filter_ && !filter_->IsEmpty(); }

  std::string Key(const char* record, long recno) const override {
    if (!key_ || key_->IsEmpty()) return {};
    if (direct_) {
      // The value the expression would give, from the record's bytes.
      auto raw = [record](const XbField* f) {
        return std::string_view(record + f->offset, static_cast<size_t>(f->length));
      };
      // With several fields, their raw bytes are joined in order and encoded once as one text key.
      if (direct_->fields.size() > 1) {
        std::string text;
        for (const XbField* f : direct_->fields) text += raw(f);
        return cdx::EncodeTextKey(text);
      }
      if (!direct_->upper) return cdx::EncodeTextKey(raw(direct_->fields[0]));
      // The uppercased text is returned as is, not through EncodeTextKey, once trailing blanks are
      // cut.
      std::string key = UpperText(raw(direct_->fields[0]), table_);
      key.resize(key.find_last_not_of(' ') + 1);  // (npos + 1: all blank, empty)
      return key;
    }
    return EncodeKeyValue(key_->Evaluate(record, recno));
  }
  bool Includes(const char* record, long recno) const override {
    // Only the filter's boolean result decides inclusion.
    return !HasFilter() || filter_->Evaluate(record, recno).boolean;
  }

 private:
  std::unique_ptr<XbExpression> key_, filter_;
  const XbDbfFile& table_;
  std::optional<XbExpression::FieldText> direct_;
};

}  // namespace

// Picks the key encoding by the value's kind; any kind not listed is encoded as text.
std::string EncodeKeyValue(const XbValue& v) {
  switch (v.kind) {
    case XbValueKind::Number:
    case XbValueKind::Integer: return cdx::EncodeNumberKey(v.number);
    case XbValueKind::Date:
    case XbValueKind::DateTime: return cdx::EncodeDateKey(v.date);
    case XbValueKind::Boolean: return v.boolean ? "T" : "F";
    default: return cdx::EncodeTextKey(v.text);
  }
}

XbKeySourceFactory ExpressionKeySources(const XbDbfFile& table) {
  // The table is captured by reference, so it must outlive the factory and every source it makes;
  // an empty filter text gives no filter expression.
  return [&table](const std::string& keyExpr, const std::string& filterExpr) -> std::unique_ptr<XbKeySource> {
    std::unique_ptr<XbExpression> key = XbExpression::Parse(keyExpr, table);
    std::unique_ptr<XbExpression> filter = filterExpr.empty() ? nullptr : XbExpression::Parse(filterExpr, table);
    return std::make_unique<ExpressionKeySource>(std::move(key), std::move(filter), table);
  };
}
