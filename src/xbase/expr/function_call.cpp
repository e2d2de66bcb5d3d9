// Argument access of function calls, the lookup of functions by name, and
// the evaluation of a call node.

#include <cmath>

#include "xbase/expr/expr_errors.h"
#include "xbase/expr/functions.h"

namespace {
bool Accepts(XbValueKind needed, XbValueKind got) {
  // Empty is never accepted, so a missing argument fails every check. An Empty need means any
  // other kind; a numeric need takes any numeric kind.
  if (got == XbValueKind::Empty) return false;
  if (needed == XbValueKind::Empty) return true;  // any kind
  if (IsNumeric(needed)) return IsNumeric(got);
  if (needed == XbValueKind::Text) return IsText(got);
  return needed == got;
}
}  // namespace

void XbExpCall::Needed(XbValueKind kind, int i) const {
  ThrowExpr(expr_msg::kArgumentKind, {KindName(kind), std::to_string(i + 1), def_.name});
}

XbValue XbExpCall::Evaluated(int i, XbValueKind needed) const {
  // An index past the last argument evaluates to Empty, which then fails the kind check, so a
  // missing argument raises the same message as a wrong one. An any-kind need is reported as Text
  // needed.
  XbValue v = i < Count() ? args_[i]->Evaluate(ctx_) : XbValue();
  if (!Accepts(needed, v.kind)) Needed(needed == XbValueKind::Empty ? XbValueKind::Text : needed, i);
  return v;
}

XbValue XbExpCall::Value(int i) const { return Evaluated(i, XbValueKind::Empty); }
std::string XbExpCall::Text(int i) const { return Evaluated(i, XbValueKind::Text).text; }
double XbExpCall::Number(int i) const { return NumericValue(Evaluated(i, XbValueKind::Number)); }
long XbExpCall::Day(int i) const {
  // Day numbers beyond any date are no date at all: the empty date.
  long long day = WholeNumber(NumericValue(Evaluated(i, XbValueKind::Date)));
  // For example, 2444240 is kept, while 0, negatives and 100000000 or more all give 0.
  return day > 0 && day < 100000000 ? static_cast<long>(day) : 0;
}
bool XbExpCall::Logical(int i) const { return Evaluated(i, XbValueKind::Boolean).boolean; }

size_t XbExpCall::Length(int i) const {
  double n = Number(i);
  // Written as !(n > 0) so that NaN also gives 0; 70000 clips to 65535 and 3.9 truncates to 3.
  if (!(n > 0)) return 0;
  return n >= static_cast<double>(kMaxLength) ? kMaxLength : static_cast<size_t>(n);
}

const XbExpFunctionDef* FindFunction(std::string_view upperName) {
  const std::span<const XbExpFunctionDef> groups[] = {TextFunctions(), NumberFunctions(), DateFunctions(),
                                                      ValueFunctions(), TableFunctions()};
  const XbExpFunctionDef* abbreviated = nullptr;
  int matches = 0;
  for (auto group : groups)
    for (const XbExpFunctionDef& def : group) {
      std::string_view name = def.name;
      if (name == upperName) return &def;
      // An exact name returns at once. A prefix of four letters or more counts each name it
      // begins, and only a single candidate is returned. Shorter prefixes never match.
      if (upperName.size() >= 4 && name.starts_with(upperName)) {
        abbreviated = &def;
        ++matches;
      }
    }
  return matches == 1 ? abbreviated : nullptr;
}

XbValue XbExpFunction::Evaluate(const XbExpContext& ctx) const { return def_.evaluate(XbExpCall(def_, args_, ctx)); }
