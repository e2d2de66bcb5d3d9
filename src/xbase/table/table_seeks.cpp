// The table object's key seeks and key ranges in the current tag, and the
// refresh of what it holds of the files.

#include "xbase/cdx/key_encoding.h"
#include "xbase/codepage.h"
#include "xbase/table/dbf_table.h"
#include "xbase/table/table_messages.h"

// Gets the key by converting the text from UTF-8 to ANSI, then to OEM when translate_ is set, so
// it is in the same code page as the file's bytes. It returns whatever cdx::SearchKeyFromText
// gives for that text, including none.
std::optional<std::string> TDbfTable::SearchKey(const XbCdxTag& tag, const std::string& text) const {
  const Codepage& cp = Codepage::Instance();
  std::string ansi = cp.Utf8ToAnsi(text);
  std::string disk = translate_ ? cp.AnsiToOem(ansi) : ansi;
  // A decimal comma becomes a point only when the text has no point at all. For example, "12,5"
  // becomes "12.5", but "1.234,5" is left as it is.
  if (tag.KeyType() == XbKeyType::Numeric && disk.find('.') == std::string::npos)
    for (char& c : disk)
      if (c == ',') c = '.';
  return cdx::SearchKeyFromText(disk, tag.KeyType(), '.');
}

std::optional<std::string> TDbfTable::KeyToSeek(const std::string& key) const {
  CheckActive();
  if (!tag_) ThrowDb(msg::kNoIndexForFind);
  return SearchKey(*tag_, key);
}

bool TDbfTable::FindInTag(XbCdxTag& tag, const std::string& key, bool exact, bool last, bool* atEnd) {
  *atEnd = false;
  // Passing !exact lets the tag match a longer key that begins with `key`. A result of 0 means
  // there is no entry in that direction.
  long recno = last ? tag.FindLast(key, !exact) : tag.FindFirst(key, !exact);
  // A hidden record is stepped over: forward for the first key, backward
  // for the last, so an earlier visible record with the key is found.
  while (recno != 0) {
    file_->GoTo(recno);
    if (!handler_->Hidden()) break;
    recno = last ? tag.Previous() : tag.Next();
  }
  // atEnd is set only when no visible record remains. A position on a different key returns false
  // with atEnd still false, which Seek's near case relies on.
  if (recno == 0) {
    *atEnd = true;
    return false;
  }
  return cdx::CompareSearch(key, tag.CurrentKey(), tag.Format().Character(),
                            exact ? cdx::PrefixRule::Exact : cdx::PrefixRule::Partial) == 0;
}

bool TDbfTable::ReadyToSeek() {
  CheckActive();
  CheckBrowseMode();
  if (!tag_) ThrowDb(msg::kNoIndexForFind);
  // An empty file, or no shown record (shown_ 0), makes Seek return false without moving.
  return file_->RecordCount() != 0 && shown_ != 0;
}

bool TDbfTable::Seek(const std::string& key, bool exact, bool near, bool last) {
  if (!ReadyToSeek()) return false;
  bool found = false;
  Scroll([&] {
    std::optional<std::string> search = SearchKey(*tag_, key);
    bool atEnd = true;
    found = search && FindInTag(*tag_, *search, exact, last, &atEnd);
    // For example, a near seek for "AB" that stops on "AC" has found false and atEnd false, so the
    // grid shows "AC". A search key of none leaves atEnd true, so even a near seek ends on the
    // last record.
    if (found || (near && !atEnd)) {
      ShowEngineRecord();
      return;
    }
    // A miss parks the display on the last record and marks eof_.
    ShowReached(handler_->Last());
    eof_ = true;
  });
  return found;
}

bool TDbfTable::SeekKey(const std::string& key, bool exact, bool near) { return Seek(key, exact, near, false); }

bool TDbfTable::SeekLastKey(const std::string& key, bool exact, bool near) { return Seek(key, exact, near, true); }

void TDbfTable::SetKeyRange(const std::string& low, const std::string& high) {
  CheckActive();
  CheckBrowseMode();
  // Unlike KeyToSeek, a missing tag is ignored here rather than thrown.
  if (!tag_) return;
  std::optional<std::string> lowKey, highKey;
  // An empty bound, or text that yields no key, leaves that side of the range open.
  if (!low.empty()) lowKey = SearchKey(*tag_, low);
  if (!high.empty()) highKey = SearchKey(*tag_, high);
  // When SetRange returns false, the position and the display are left untouched.
  if (!tag_->SetRange(lowKey, highKey, true, true, cdx::PrefixRule::Exact)) return;
  Scroll(
      [this] {
        ShowReached(handler_->First());
        bof_ = true;
      },
      &TDataSetObserver::DataSetChanged);
}

void TDbfTable::RefreshTable() {
  CheckActive();
  CheckBrowseMode();
  // The handler is placed on the shown record before the flushes. Afterwards the tag is placed
  // again from the file's buffer on the same record.
  if (shown_ != 0) handler_->GoToRecord(shown_);
  file_->MarkHeaderDirty();
  file_->Flush();
  indexes_->Flush();
  if (tag_ && shown_ != 0) tag_->GoToRecord(file_->Buffer(), shown_);
}
