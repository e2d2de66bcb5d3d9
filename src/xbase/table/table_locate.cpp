// The table object's finding of records by field values: Locate (through a
// tag whose key begins with the fields, else by reading the records) and
// SeekKeyValues (a key built from values in the current tag).

#include <algorithm>
#include <cstdio>

#include "xbase/ascii.h"
#include "xbase/cdx/expression_key_source.h"
#include "xbase/codepage.h"
#include "xbase/expr/expression.h"
#include "xbase/field_codec.h"
#include "xbase/scope_guard.h"
#include "xbase/table/dbf_table.h"
#include "xbase/table/table_messages.h"

namespace {

// A value as the text a field write from text takes.
std::string ValueText(const TValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) {
    char buf[64];
    // "%.15g" keeps up to 15 significant digits and drops trailing zeros: 2.5 gives "2.5" and 3.0
    // gives "3".
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    return buf;
  }
  if (auto* b = std::get_if<bool>(&v)) return *b ? "T" : "F";
  if (auto* dt = std::get_if<XbDate>(&v)) return dt->ToDtos();
  // A null value gives an empty text.
  return {};
}

std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  size_t start = 0;
  // The loop runs while start is at or before the end, so the piece after the last ';' is read.
  // Empty pieces are dropped: "NAME; ;CITY;" gives NAME and CITY.
  while (start <= names.size()) {
    size_t semi = names.find(';', start);
    if (semi == std::string::npos) semi = names.size();
    std::string name(codec::Trim(std::string_view(names).substr(start, semi - start)));
    if (!name.empty()) out.push_back(name);
    start = semi + 1;
  }
  return out;
}

// The encoded key an expression gives on a record image.
std::string KeyFromExpression(const XbExpression& expr, const char* record) {
  return EncodeKeyValue(expr.Evaluate(record, 0));
}

}  // namespace

std::string TDbfTable::KeyToSeekValues(const std::vector<TValue>& values) {
  CheckActive();
  if (!tag_) ThrowDb(msg::kNoIndexForFind);
  // The parsed key expression and its fields are cached, and they are parsed again only when the
  // current tag's key expression text differs.
  if (!seekExpression_ || seekExpression_->Text() != tag_->KeyExpression()) {
    seekExpression_ = XbExpression::Parse(tag_->KeyExpression(), *file_);
    seekFields_.clear();
    for (const std::string& name : seekExpression_->Fields()) seekFields_.push_back(&file_->FieldByName(name));
  }
  // Only as many key fields as there are values are written. With three key fields and two values,
  // the third stays blank, and extra values are ignored.
  std::vector<const XbField*> fields(
      seekFields_.begin(), seekFields_.begin() + static_cast<long>(std::min(values.size(), seekFields_.size())));
  // The record holding the values is built in the working buffer, which
  // gets the record shown back.
  std::string record = file_->RecordImage([&] { RecordWithValues(fields, values); });
  return KeyFromExpression(*seekExpression_, record.data());
}

bool TDbfTable::SeekKeyValues(const std::vector<TValue>& values) {
  // When the table object is not ready to seek, the call returns false without moving or firing
  // events.
  if (!ReadyToSeek()) return false;
  bool found = false;
  Scroll([&] {
    long remembered = shown_;
    {
      // If building the key or searching throws, the engine is put back on the record that was
      // shown.
      XbOnFailure back([&] { handler_->GoToRecord(remembered); });
      const std::string key = KeyToSeekValues(values);
      bool atEnd;
      found = FindInTag(*tag_, key, false, false, &atEnd);
    }
    // When nothing is found, the engine goes back and the shown record stays the same, but the
    // scroll events still fire.
    if (found) ShowEngineRecord();
    else handler_->GoToRecord(remembered);
  });
  return found;
}

XbCdxTag* TDbfTable::TagForFields(const std::string& fieldNames) {
  std::string wanted;
  // The names are upper-cased and each is followed by ';', so "name;city" becomes "NAME;CITY;".
  for (const std::string& name : SplitNames(fieldNames)) wanted += AsciiUpper(name) + ";";
  auto matches = [&](XbCdxTag* tag) {
    // Tags with a filter are never used.
    if (!tag || tag->HasFilter()) return false;
    std::string list = XbExpression::Parse(tag->KeyExpression(), *file_)->FieldList();
    // The tag's field list is cut to the length of the wanted list, so a tag whose fields begin
    // with the wanted ones matches. A shorter list stays unequal.
    if (list.size() > wanted.size()) list.resize(wanted.size());
    return list == wanted;
  };
  // The current tag is preferred, then every tag of the open index files in turn.
  if (matches(tag_)) return tag_;
  for (const auto& f : indexes_->Files())
    for (const auto& t : f->Tags())
      if (matches(t.get())) return t.get();
  return nullptr;
}

std::string TDbfTable::RecordWithValues(const std::string& fieldNames, const std::vector<TValue>& values,
                                        std::vector<const XbField*>& named) {
  named.clear();
  for (const std::string& name : SplitNames(fieldNames)) named.push_back(&file_->FieldByName(name));
  return RecordWithValues(named, values);
}

std::string TDbfTable::RecordWithValues(const std::vector<const XbField*>& fields, const std::vector<TValue>& values) {
  XbDbfFile& file = *file_;
  const Codepage& cp = Codepage::Instance();
  // The record is built in the file's working buffer. It is blanked first, so fields not named
  // stay blank.
  file.BlankRecord();
  for (size_t i = 0; i < fields.size(); ++i) {
    const XbField& f = *fields[i];
    // A field with no value gets an empty text.
    std::string text = i < values.size() ? ValueText(values[i]) : std::string();
    std::string ansi = cp.Utf8ToAnsi(text);
    // Text goes from UTF-8 to code page 1250, and to 852 when TranslateASCII is on, so it is
    // compared in the stored form.
    std::string disk = translate_ ? cp.AnsiToOem(ansi) : ansi;
    if (f.type == 'N' || f.type == 'F') file.PutNumberText(f, disk);
    else if (f.type == 'L') file.PutLogicalText(f, disk);
    else file.PutText(f, disk);
  }
  // The returned string is a copy of the record-length bytes, so later writes to the buffer do not
  // change it.
  return std::string(file.Buffer(), static_cast<size_t>(file.RecordLength()));
}

long TDbfTable::ScanFor(const std::vector<const XbField*>& named, const std::string& wanted, int options) {
  XbDbfFile& file = *file_;
  const Codepage& cp = Codepage::Instance();
  auto upper = [&](std::string_view text) { return translate_ ? cp.OemUpper(text) : Codepage::AnsiUpper(text); };
  std::vector<std::string> want;
  for (const XbField* f : named) {
    // Each wanted value is read back from the built record image at its field's offset and length,
    // then right-trimmed, so both sides are compared in their stored form.
    std::string text(codec::TrimRight(std::string_view(wanted).substr(f->offset, f->length)));
    want.push_back(options & loCaseInsensitive ? upper(text) : text);
  }
  // The scan reads through the read-ahead window; the setting comes back.
  XbOnExit readAheadBack([&file, readAhead = file.ReadAhead()] { file.SetReadAhead(readAhead); });
  file.SetReadAhead(true);
  long count = file.RecordCount();
  for (long n = 1; n <= count; ++n) {
    file.GoTo(n);
    // Deleted records are skipped unless useDeleted_ is set.
    if (!useDeleted_ && file.IsDeleted()) continue;
    bool all = true;
    for (size_t i = 0; i < named.size() && all; ++i) {
      std::string text(codec::TrimRight(file.RawField(*named[i])));
      if (options & loCaseInsensitive) text = upper(text);
      // A partial key cuts only the last named field: a stored "SMITHSON" searched for as "SMITH"
      // is cut to "SMITH" and matches.
      if ((options & loPartialKey) && i + 1 == named.size() && text.size() > want[i].size())
        text.resize(want[i].size());
      all = text == want[i];
    }
    // This gives the first match by record number, not by the current order. The result is 0 when
    // no record matches.
    if (all) return n;
  }
  return 0;
}

bool TDbfTable::Locate(const std::string& fieldNames, const std::vector<TValue>& values, int options) {
  CheckActive();
  CheckBrowseMode();
  long remembered = shown_;
  long found = 0;
  {
    XbOnFailure back([&] {
      // The engine returns to the remembered record only when one was shown.
      if (remembered != 0) handler_->GoToRecord(remembered);
    });
    std::vector<const XbField*> named;
    std::string wanted = RecordWithValues(fieldNames, values, named);
    // While the current tag has a range set, no tag is searched and the records are scanned
    // instead.
    XbCdxTag* tag = !tag_ || !tag_->HasRange() ? TagForFields(fieldNames) : nullptr;
    if (tag) {
      bool atEnd;
      auto expr = XbExpression::Parse(tag->KeyExpression(), *file_);
      if (FindInTag(*tag, KeyFromExpression(*expr, wanted.data()), !(options & loPartialKey), false, &atEnd))
        found = file_->RecNo();
    } else {
      found = ScanFor(named, wanted, options);
    }
  }
  // When nothing is found, no scroll events fire and the shown record stays the same.
  if (found == 0) {
    if (remembered != 0) handler_->GoToRecord(remembered);
    return false;
  }
  Scroll([&] {
    handler_->GoToRecord(found);
    ShowEngineRecord();
  });
  return true;
}
