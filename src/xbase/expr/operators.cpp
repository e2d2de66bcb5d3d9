/*
 * Applies the expression operators to values of the kinds text, number, date and logical. Each
 * check that fails raises kValueInvalid with a word for the kind needed. Dates take part in
 * arithmetic and comparison as day numbers, through NumericValue. Text comparison ignores trailing
 * blanks, and "=" treats a right side containing "*" or "?" as a pattern. XbExpOperator evaluates
 * its operands, handles NOT and the short-circuit of AND and OR, then passes the rest to
 * ApplyOperator; OperatorLevel gives the binding order that the parser uses.
 */
#include "xbase/expr/operators.h"

#include <algorithm>
#include <cmath>

#include "xbase/expr/expr_errors.h"
#include "xbase/field_codec.h"

namespace {

// The words the message "A %s value is required but invalid" names.
constexpr const char* kNumberWord = "number";
constexpr const char* kTextWord = "Char";
constexpr const char* kLogicalWord = "logical";

// Marked noreturn, so CompareValues may end on a call to it without returning a value.
[[noreturn]] void Invalid(const char* word) { ThrowExpr(expr_msg::kValueInvalid, {word}); }

bool IsDate(XbValueKind kind) { return kind == XbValueKind::Date || kind == XbValueKind::DateTime; }

// The word for a value of the left operand's kind, when the right one does
// not go with it.
const char* WordFor(XbValueKind kind) {
  if (IsText(kind)) return kTextWord;
  if (kind == XbValueKind::Boolean) return kLogicalWord;
  // Numbers and dates both report the word "number".
  return kNumberWord;
}

// A number of days added to or taken from a date.
long Days(double number) {
  // Truncates toward zero (2.9 adds 2 days, -2.9 takes 2) and clamps to plus or minus one billion,
  // a range that fits a long even where it has 32 bits.
  return static_cast<long>(std::clamp<long long>(WholeNumber(number), -1000000000, 1000000000));
}

// Text joins only with text. Two dates raise an error, while a date plus a number gives a date in
// either order: day 100 plus 2.7 is day 102.
XbValue Add(const XbValue& a, const XbValue& b) {
  if (IsText(a.kind)) {
    if (!IsText(b.kind)) Invalid(kTextWord);
    return XbValue::OfText(a.text + b.text);
  }
  if (!IsNumeric(a.kind) || !IsNumeric(b.kind)) Invalid(kNumberWord);
  if (IsDate(a.kind) && IsDate(b.kind)) Invalid(kNumberWord);
  // A date plus a number of days is a date.
  if (IsDate(a.kind)) return XbValue::OfDate(a.date + Days(b.number));
  if (IsDate(b.kind)) return XbValue::OfDate(b.date + Days(a.number));
  return XbValue::OfNumber(a.number + b.number);
}

XbValue Subtract(const XbValue& a, const XbValue& b) {
  if (IsText(a.kind)) {
    if (!IsText(b.kind)) Invalid(kTextWord);
    // The left text's trailing blanks move behind the right text.
    std::string joined(codec::TrimRight(a.text));
    joined += b.text;
    joined.resize(a.text.size() + b.text.size(), ' ');
    return XbValue::OfText(std::move(joined));
  }
  if (!IsNumeric(a.kind) || !IsNumeric(b.kind)) Invalid(kNumberWord);
  // Date minus date is a plain number of days, date minus number is a date, and number minus date
  // raises an error.
  if (IsDate(a.kind) && IsDate(b.kind)) return XbValue::OfNumber(static_cast<double>(a.date - b.date));
  if (IsDate(a.kind)) return XbValue::OfDate(a.date - Days(b.number));
  if (IsDate(b.kind)) Invalid(kNumberWord);
  return XbValue::OfNumber(a.number - b.number);
}

XbValue Arithmetic(XbOp op, const XbValue& a, const XbValue& b) {
  if (!IsNumeric(a.kind) || !IsNumeric(b.kind)) Invalid(kNumberWord);
  // Dates count here as their day numbers, so a date times 2 is a number.
  double x = NumericValue(a), y = NumericValue(b);
  switch (op) {
    case XbOp::Power: return XbValue::OfNumber(std::pow(x, y));
    case XbOp::Multiply: return XbValue::OfNumber(x * y);
    // Divide is the only other operator passed here.
    default: return XbValue::OfNumber(x / y);
  }
}

// "=" on texts: trailing blanks do not count, and a right side with "*" or
// "?" is a pattern.
bool TextMatches(const XbValue& a, const XbValue& b) {
  std::string_view left = codec::TrimRight(a.text), right = codec::TrimRight(b.text);
  // Only the right side is checked for a pattern: "AB  " = "A*" is true, but "A*" = "AB" compares
  // the texts as they are.
  if (right.find_first_of("*?") != std::string_view::npos) return WildcardMatch(left, right);
  return left == right;
}

bool Equal(const XbValue& a, const XbValue& b) {
  if (IsText(a.kind) && IsText(b.kind)) return TextMatches(a, b);
  // Values other than two texts go through CompareValues, which raises an error for kinds that do
  // not go together.
  return CompareValues(a, b) == 0;
}

bool Contains(const XbValue& a, const XbValue& b) {
  if (!IsText(a.kind) || !IsText(b.kind)) Invalid(kTextWord);
  // The left side is the one searched for: "ab " $ "xaby" is true. A left side that trims to
  // nothing gives false.
  std::string_view needle = codec::TrimRight(a.text);
  return !needle.empty() && b.text.find(needle) != std::string::npos;
}

}  // namespace

// Dates count as numeric, so they pass the number checks of Negate, Arithmetic and CompareValues.
bool IsNumeric(XbValueKind kind) { return kind == XbValueKind::Number || kind == XbValueKind::Integer || IsDate(kind); }

bool IsText(XbValueKind kind) { return kind == XbValueKind::Text || kind == XbValueKind::Memo; }

long long WholeNumber(double value) {
  // NaN gives 0, and every other value, infinities included, is clamped to plus or minus 2^53
  // before truncation, so the cast to long long is always defined.
  constexpr double kLimit = 9007199254740992.0;  // 2^53
  if (std::isnan(value)) return 0;
  return static_cast<long long>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

double NumericValue(const XbValue& value) {
  return IsDate(value.kind) ? static_cast<double>(value.date) : value.number;
}

// A lower level binds tighter: power, then * and /, then + and -, then the comparisons and $
// (level 4), then NOT, AND and OR.
int OperatorLevel(XbOp op) {
  switch (op) {
    case XbOp::Power: return 1;
    case XbOp::Multiply:
    case XbOp::Divide: return 2;
    case XbOp::Add:
    case XbOp::Subtract: return 3;
    case XbOp::Not: return 5;
    case XbOp::And: return 6;
    case XbOp::Or: return 7;
    default: return 4;
  }
}

// Returns -1, 0 or 1. Texts are compared byte by byte after trailing blanks are dropped, so "AB "
// equals "AB". A date and a number compare by day number, and false sorts before true.
int CompareValues(const XbValue& a, const XbValue& b) {
  if (IsText(a.kind) && IsText(b.kind)) {
    int c = codec::TrimRight(a.text).compare(codec::TrimRight(b.text));
    return c < 0 ? -1 : c > 0;
  }
  if (IsNumeric(a.kind) && IsNumeric(b.kind)) {
    double x = NumericValue(a), y = NumericValue(b);
    return x < y ? -1 : x > y;
  }
  if (a.kind == XbValueKind::Boolean && b.kind == XbValueKind::Boolean) return int(a.boolean) - int(b.boolean);
  // Any other pair raises an error that names the left operand's kind.
  Invalid(WordFor(a.kind));
}

bool ValuesEqual(const XbValue& a, const XbValue& b) { return CompareValues(a, b) == 0; }

XbValue ApplyOperator(XbOp op, const XbValue& a, const XbValue& b) {
  switch (op) {
    case XbOp::Add: return Add(a, b);
    case XbOp::Subtract: return Subtract(a, b);
    case XbOp::Power:
    case XbOp::Multiply:
    case XbOp::Divide: return Arithmetic(op, a, b);
    case XbOp::Equal: return XbValue::OfBoolean(Equal(a, b));
    case XbOp::NotEqual: return XbValue::OfBoolean(!Equal(a, b));
    // "==" skips pattern matching but still ignores trailing blanks, because CompareValues trims.
    case XbOp::ExactEqual: return XbValue::OfBoolean(ValuesEqual(a, b));
    case XbOp::Greater: return XbValue::OfBoolean(CompareValues(a, b) > 0);
    case XbOp::Less: return XbValue::OfBoolean(CompareValues(a, b) < 0);
    case XbOp::GreaterEqual: return XbValue::OfBoolean(CompareValues(a, b) >= 0);
    case XbOp::LessEqual: return XbValue::OfBoolean(CompareValues(a, b) <= 0);
    case XbOp::Contains: return XbValue::OfBoolean(Contains(a, b));
    // Both values are already evaluated here; the short-circuit happens in XbExpOperator before
    // this call.
    case XbOp::And: return XbValue::OfBoolean(RequireLogical(a) && RequireLogical(b));
    case XbOp::Or:
    // Or and Not both reach the OR after the switch; XbExpOperator handles NOT itself before it
    // calls here.
    case XbOp::Not: break;
  }
  return XbValue::OfBoolean(RequireLogical(a) || RequireLogical(b));
}

XbValue Negate(const XbValue& operand) {
  if (!IsNumeric(operand.kind)) Invalid(kNumberWord);
  // A date negates to a plain number: the day number with its sign changed.
  return XbValue::OfNumber(-NumericValue(operand));
}

bool RequireLogical(const XbValue& value) {
  if (value.kind != XbValueKind::Boolean) Invalid(kLogicalWord);
  return value.boolean;
}

// "?" matches one character and "*" matches any run, the empty one included. On a mismatch the
// last "*" takes one more character and matching goes on from there. "abcd" against "a*d": after
// 'a', the star takes "b" and then "bc", and 'd' matches 'd'.
bool WildcardMatch(std::string_view text, std::string_view pattern) {
  // Greedy match with one backtracking point at the last "*".
  size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++t, ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}
