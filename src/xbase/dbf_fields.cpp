// Field access of XbDbfFile: lookup by name, and reading and writing values
// in the working buffer by the encodings of the table files.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "xbase/ascii.h"
#include "xbase/dbf_file.h"
#include "xbase/errors.h"
#include "xbase/field_codec.h"

namespace {
bool IsNumericType(char t) { return t == 'N' || t == 'F'; }
}  // namespace

// Trailing blanks of the name are dropped and case is ignored. The first matching field wins.
const XbField* XbDbfFile::FindField(std::string_view name) const {
  name = codec::TrimRight(name);
  for (const XbField& f : fields_)
    if (EqualNoCase(f.name, name)) return &f;
  return nullptr;
}

const XbField& XbDbfFile::FieldByName(std::string_view name) const {
  if (const XbField* f = FindField(name)) return *f;
  ThrowDbf(msg::kNoFieldName, {file_.Name() + "->" + std::string(name)});
}

std::string XbDbfFile::FieldLabel(const XbField& f) const { return tableName_ + "->" + f.name; }

std::string_view XbDbfFile::RawField(const XbField& f) const { return RawField(buffer_.data(), f); }

// The view points into `record`, so it is only good while that record is.
std::string_view XbDbfFile::RawField(const char* record, const XbField& f) {
  return std::string_view(record + f.offset, static_cast<size_t>(f.length));
}

double XbDbfFile::GetNumber(const XbField& f) const { return GetNumber(buffer_.data(), f); }

double XbDbfFile::GetNumber(const char* record, const XbField& f) const {
  std::string_view raw = RawField(record, f);
  std::optional<double> v = codec::ParseNumber(raw);
  // The message shows the raw text with its trailing blanks cut.
  if (!v) ThrowDbf(msg::kInvalidNumeric, {FieldLabel(f) + " (" + std::string(codec::TrimRight(raw)) + ")"});
  return *v;
}

bool XbDbfFile::GetLogical(const XbField& f) const { return GetLogical(buffer_.data(), f); }

bool XbDbfFile::GetLogical(const char* record, const XbField& f) { return codec::IsTrueLetter(record[f.offset]); }

std::optional<XbDate> XbDbfFile::GetDate(const XbField& f) const { return XbDate::FromDtos(RawField(f)); }

// The field is blanked first, then the text, cut to the field width, goes at its left or right
// end. Example: width 5, text "42", right-aligned gives "   42".
void XbDbfFile::FillField(const XbField& f, std::string_view text, bool alignRight) {
  char* dst = buffer_.data() + f.offset;
  size_t width = static_cast<size_t>(f.length);
  std::fill(dst, dst + width, ' ');
  size_t n = std::min(text.size(), width);
  std::copy(text.begin(), text.begin() + n, alignRight ? dst + width - n : dst);
}

void XbDbfFile::PutText(const XbField& f, std::string_view oemText) {
  // Character, date and logical fields are left-aligned, and every other type right-aligned.
  bool left = f.type == 'C' || f.type == 'D' || f.type == 'L';
  FillField(f, oemText, !left);
}

void XbDbfFile::PutNumber(const XbField& f, double value) {
  if (!IsNumericType(f.type)) ThrowDbf(msg::kIncorrectType, {f.name});
  // A value that is not finite becomes a run of '*' one longer than the field, so the size check
  // below always rejects it.
  std::string text = std::isfinite(value) ? codec::FormatNumber(value, f.decimals) : std::string(f.length + 1, '*');
  if (static_cast<int>(text.size()) > f.length) ThrowDbf(msg::kNumericTooBig, {f.name + " - " + text});
  FillField(f, text, true);
}

void XbDbfFile::PutNumberText(const XbField& f, std::string_view text) {
  std::optional<double> v = codec::ParseNumber(codec::TrimRight(text));
  if (!v) ThrowDbf(msg::kInvalidValue, {"Number", f.name});
  PutNumber(f, *v);
}

void XbDbfFile::PutLogical(const XbField& f, bool value) {
  if (f.type != 'L') ThrowDbf(msg::kInvalidValue, {"Logical", f.name});
  FillField(f, value ? "T" : "F", false);
}

void XbDbfFile::PutLogicalText(const XbField& f, std::string_view text) {
  // An empty text counts as false. True and false letters are checked before the text is read as a
  // number, where any nonzero value means true.
  char c = text.empty() ? 'F' : text[0];
  if (codec::IsTrueLetter(c)) return PutLogical(f, true);
  if (codec::IsFalseLetter(c)) return PutLogical(f, false);
  std::optional<double> v = codec::ParseNumber(text);
  if (!v) ThrowDbf(msg::kInvalidValue, {"Logical", f.name});
  PutLogical(f, *v != 0);
}

void XbDbfFile::PutDate(const XbField& f, const std::optional<XbDate>& date) {
  // With no date, the field gets eight blanks.
  FillField(f, date ? date->ToDtos() : std::string(8, ' '), false);
}

// Runs `put` on the working buffer and copies the field's resulting bytes. The field's old bytes
// are put back in every case, and a throwing `put` has its field restored before the error goes
// on.
std::string XbDbfFile::FieldImage(const XbField& f, const std::function<void()>& put) {
  const std::string before(RawField(f));
  auto restore = [&] { std::copy(before.begin(), before.end(), buffer_.data() + f.offset); };
  try {
    put();
  } catch (...) {
    restore();
    throw;
  }
  std::string image(RawField(f));
  restore();
  return image;
}

// Works like FieldImage for the whole record: the image is taken from the changed buffer before
// the saved buffer is put back by `restore`.
std::string XbDbfFile::RecordImage(const std::function<void()>& put) {
  const std::vector<char> before = buffer_;
  XbOnExit restore([&] { buffer_ = before; });
  put();
  return std::string(buffer_.data(), buffer_.size());
}

void XbDbfFile::BlankRecord() {
  // The blank record of the file's fields is made once and copied after.
  if (blank_.size() != buffer_.size()) {
    std::fill(buffer_.begin(), buffer_.end(), ' ');
    for (const XbField& f : fields_)
      if (IsNumericType(f.type)) FillField(f, codec::FormatNumber(0, f.decimals), true);
    blank_ = buffer_;
  }
  std::copy(blank_.begin(), blank_.end(), buffer_.begin());
}
