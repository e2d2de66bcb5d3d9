/*
 * Builds key sources for the tests from small key and filter expressions. MakeTestKeySource splits
 * the key on '+', turns each piece into a field plus a Plain, Upper or Dtos kind through
 * ParseTerm, and reads the filter as an optional logical field, negated by a leading ".NOT." or
 * "!". An unknown field or a non-logical filter makes it return null instead of a source.
 * TestKeySource picks a Numeric or Date key for a single plain N/F or D field and a Character key
 * otherwise, then encodes each record's raw field bytes. TestKeySources binds this to one table as
 * a factory.
 */
#include "test_key_source.h"

#include <cctype>
#include <optional>
#include <vector>

#include "xbase/codepage.h"
#include "xbase/date.h"
#include "xbase/dbf_file.h"
#include "xbase/field_codec.h"

namespace {

// Trims spaces only, at both ends; empty or all-blank input gives an empty string, e.g. "  KAV "
// becomes "KAV".
std::string Strip(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string UpperAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct Term {
  enum Kind { Plain, Upper, Dtos } kind = Plain;
  XbField field;
};

// "NAME", "UPPER(NAME)" or "DTOS(NAME)".
std::optional<Term> ParseTerm(const XbDbfFile& table, const std::string& text) {
  Term term;
  std::string t = UpperAscii(Strip(text));
  // The prefix test runs before t.back(), so an empty t never reaches back(). Example: "upper( nac
  // )" is upper-cased to "UPPER( NAC )", matches the first prefix and leaves t = "NAC" with kind
  // Upper.
  for (auto [prefix, kind] : {std::pair{"UPPER(", Term::Upper}, std::pair{"DTOS(", Term::Dtos}}) {
    std::string p = prefix;
    if (t.rfind(p, 0) == 0 && t.back() == ')') {
      term.kind = kind;
      t = Strip(t.substr(p.size(), t.size() - p.size() - 1));
    }
  }
  const XbField* f = table.FindField(t);
  if (!f) return std::nullopt;
  term.field = *f;
  return term;
}

class TestKeySource : public XbKeySource {
 public:
  TestKeySource(std::vector<Term> terms, std::optional<XbField> filter, bool negate)
      : terms_(std::move(terms)), filter_(std::move(filter)), negate_(negate) {
    const Term& first = terms_.front();
    // Only a lone plain N or F term gives a numeric key; "UPPER(PC1)" or "NAC+PC1" stays
    // Character.
    if (terms_.size() == 1 && first.kind == Term::Plain && (first.field.type == 'N' || first.field.type == 'F'))
      type_ = XbKeyType::Numeric;
    else if (terms_.size() == 1 && first.kind == Term::Plain && first.field.type == 'D') type_ = XbKeyType::Date;
    // DTOS terms count 8 bytes whatever the field width, so "NAC+KAV" on a 30- and 6-byte field
    // gives 36.
    for (const Term& t : terms_) length_ += t.kind == Term::Dtos ? 8 : t.field.length;
  }

  XbKeyType Type() const override { return type_; }
  // Numeric and date keys are fixed at 8 bytes; length_ matters only for Character keys.
  int Length() const override { return type_ == XbKeyType::Character ? length_ : 8; }
  bool HasFilter() const override { return filter_.has_value(); }

  std::string Key(const char* record, long) const override {
    auto raw = [&](const XbField& f) { return std::string_view(record + f.offset, static_cast<size_t>(f.length)); };
    const XbField& first = terms_.front().field;
    // A number that does not parse is indexed as 0, and a date that does not parse as Julian day
    // 0.
    if (type_ == XbKeyType::Numeric) return cdx::EncodeNumberKey(codec::ParseNumber(raw(first)).value_or(0));
    if (type_ == XbKeyType::Date) {
      std::optional<XbDate> d = XbDate::FromDtos(raw(first));
      return cdx::EncodeDateKey(d ? d->ToJulian() : 0);
    }
    std::string text;
    for (const Term& t : terms_) {
      std::string_view v = raw(t.field);
      if (t.kind == Term::Upper) {
        text += Codepage::Instance().OemUpper(v);
      } else if (t.kind == Term::Dtos) {
        std::optional<XbDate> d = XbDate::FromDtos(v);
        // A bad date becomes 8 blanks, so the term keeps its 8-byte width.
        text += d ? d->ToDtos() : std::string(8, ' ');
      } else {
        text += v;
      }
    }
    return cdx::EncodeTextKey(text);
  }

  bool Includes(const char* record, long) const override {
    if (!filter_) return true;
    // Comparing with negate_ flips the test: with ".NOT.OLD" a true OLD leaves the record out.
    return codec::IsTrueLetter(record[filter_->offset]) != negate_;
  }

 private:
  std::vector<Term> terms_;
  std::optional<XbField> filter_;
  bool negate_;
  XbKeyType type_ = XbKeyType::Character;
  int length_ = 0;
};

}  // namespace

std::unique_ptr<XbKeySource> MakeTestKeySource(const XbDbfFile& table, const std::string& keyExpr,
                                               const std::string& filterExpr) {
  std::vector<Term> terms;
  size_t from = 0;
  for (;;) {
    size_t plus = keyExpr.find('+', from);
    // For "NAC+KAV" the first pass takes "NAC" (from 0, plus 3) and the second "KAV" with the rest
    // of the string; any term that fails to parse rejects the whole key.
    std::optional<Term> t = ParseTerm(table, keyExpr.substr(from, plus == std::string::npos ? plus : plus - from));
    if (!t) return nullptr;
    terms.push_back(*t);
    if (plus == std::string::npos) break;
    from = plus + 1;
  }
  std::optional<XbField> filter;
  bool negate = false;
  std::string f = UpperAscii(Strip(filterExpr));
  if (!f.empty()) {
    for (std::string prefix : {".NOT.", "!"}) {
      if (f.rfind(prefix, 0) == 0) {
        negate = true;
        f = Strip(f.substr(prefix.size()));
      }
    }
    const XbField* field = table.FindField(f);
    // The filter must name a logical field, since Includes tests a single true/false letter.
    if (!field || field->type != 'L') return nullptr;
    filter = *field;
  }
  return std::make_unique<TestKeySource>(std::move(terms), filter, negate);
}

XbKeySourceFactory TestKeySources(const XbDbfFile& table) {
  // The table is captured by reference, so it must outlive the factory and every source it makes.
  return [&table](const std::string& keyExpr, const std::string& filterExpr) {
    return MakeTestKeySource(table, keyExpr, filterExpr);
  };
}
