/*
 * Builds and runs parsed xBase expressions. Parse hands the text to the parser, keeps the node
 * tree and the field names, and learns the result kind and key length by evaluating once on an
 * all-blank record. Evaluate gives the root node the table, a record image and a record number.
 * DirectFieldText inspects the tree for keys that are raw character-field bytes. The XbValue
 * constructors set one member and its kind.
 */
#include "xbase/expr/expression.h"

#include <cstring>
#include <functional>

#include "xbase/dbf_file.h"
#include "xbase/expr/functions.h"
#include "xbase/expr/nodes.h"
#include "xbase/expr/parser.h"

const char* KindName(XbValueKind kind) {
  switch (kind) {
    case XbValueKind::Text: return "Text";
    case XbValueKind::Number: return "Number";
    case XbValueKind::Integer: return "Integer";
    case XbValueKind::Date: return "Date";
    case XbValueKind::DateTime: return "DateTime";
    case XbValueKind::Boolean: return "Boolean";
    case XbValueKind::Memo: return "Memo";
    // Empty, and any value outside the listed enumerators, falls through to the "Empty" return.
    case XbValueKind::Empty: break;
  }
  return "Empty";
}

XbValue XbValue::OfText(std::string text) {
  XbValue v;
  v.kind = XbValueKind::Text;
  v.text = std::move(text);
  return v;
}

XbValue XbValue::OfNumber(double number) {
  XbValue v;
  v.kind = XbValueKind::Number;
  v.number = number;
  return v;
}

XbValue XbValue::OfDate(long day) {
  XbValue v;
  v.kind = XbValueKind::Date;
  v.date = day;
  return v;
}

XbValue XbValue::OfBoolean(bool value) {
  XbValue v;
  v.kind = XbValueKind::Boolean;
  v.boolean = value;
  return v;
}

XbExpression::XbExpression(std::string text, const XbDbfFile& table) : text_(std::move(text)), table_(&table) {}

XbExpression::~XbExpression() = default;

std::unique_ptr<XbExpression> XbExpression::Parse(std::string_view text, const XbDbfFile& table) {
  std::unique_ptr<XbExpression> e(new XbExpression(std::string(text), table));
  XbParsed parsed = ParseExpression(text, table);
  e->root_ = std::move(parsed.root);
  e->fields_ = std::move(parsed.fields);
  if (e->root_) {
    // A trial on a blank record gives the kind and length of the keys.
    std::string blank(static_cast<size_t>(table.RecordLength()), ' ');
    // Any EDbfExpression raised here leaves Parse, so a kind error fails at parse time. A plain
    // 10-byte character field gives a 10-byte blank text, so ResultLength is 10. Number, Integer,
    // Date and DateTime results all give 8.
    XbValue trial = e->Evaluate(blank.data(), 0);
    e->resultKind_ = trial.kind;
    switch (trial.kind) {
      case XbValueKind::Text:
      case XbValueKind::Memo: e->resultLength_ = static_cast<int>(trial.text.size()); break;
      case XbValueKind::Boolean: e->resultLength_ = 1; break;
      default: e->resultLength_ = 8; break;
    }
  }
  return e;
}

bool XbExpression::IsEmpty() const { return !root_; }

std::optional<XbExpression::FieldText> XbExpression::DirectFieldText() const {
  auto characterField = [](const XbExpNode* node) -> const XbField* {
    auto* f = dynamic_cast<const XbExpFieldvar*>(node);
    return f && f->Field().type == 'C' ? &f->Field() : nullptr;
  };
  // The upper form qualifies only for UPPER with exactly one argument that is itself a character
  // field. Any other call at the root also fails collect below, because a function node is neither
  // a field nor an operator.
  auto* call = dynamic_cast<const XbExpFunction*>(root_.get());
  if (call && std::strcmp(call->Def().name, "UPPER") == 0 && call->Args().size() == 1)
    if (const XbField* f = characterField(call->Args()[0].get())) return FieldText{{f}, true};
  // Character fields joined by "+": their bytes one after the other.
  FieldText text{{}, false};
  std::function<bool(const XbExpNode*)> collect = [&](const XbExpNode* node) {
    if (const XbField* f = characterField(node)) {
      text.fields.push_back(f);
      return true;
    }
    auto* op = dynamic_cast<const XbExpOperator*>(node);
    // Every leaf must be a character field and every inner node an addition with a right operand.
    // So "A+B+C" yields A, B, C in left-to-right order, while "A+TRIM(B)" yields nullopt.
    return op && op->Op() == XbOp::Add && op->Right() && collect(op->Left()) && collect(op->Right());
  };
  if (collect(root_.get())) return text;
  return std::nullopt;
}

XbValue XbExpression::Evaluate(const char* record, long recno) const {
  if (!root_) return XbValue();
  return root_->Evaluate(XbExpContext{*table_, record, recno});
}

XbValue XbExpression::Evaluate() const { return Evaluate(table_->Buffer(), table_->RecNo()); }

XbValueKind XbExpression::ResultKind() const { return resultKind_; }
int XbExpression::ResultLength() const { return resultLength_; }

std::string XbExpression::FieldList() const {
  std::string list;
  // Each name gets its own trailing ';', so an expression with no fields gives an empty string.
  for (const std::string& f : fields_) list += f + ";";
  return list;
}

const std::string& XbExpression::Text() const { return text_; }
