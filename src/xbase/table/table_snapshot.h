#pragma once
// Every record of a table object's file read at once, in large positioned
// reads, and what the table object's tags hold for them: for a caller that
// visits all of a table's records and would otherwise read each one with a
// call of its own (and descend an index for each), which on a network drive
// is a round trip to the file server every time.
//
// A snapshot is the file as it was when it was read: a caller decides from
// it what to do, and reads a record again from the file, under its lock,
// before it writes it.

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TDbfTable;
class XbCdxTag;

class TTableSnapshot {
 public:
  // Reads all records of the open table object's file; the record count
  // comes from the file size as it is now.
  explicit TTableSnapshot(TDbfTable& table);

  long Count() const { return count_; }
  // Record-length bytes of record 1..Count(), the deletion flag first.
  const char* Record(long recno) const {
    return records_.data() + static_cast<size_t>(length_) * static_cast<size_t>(recno - 1);
  }
  // Whether the table object shows the record: a deleted record is hidden
  // unless deleted records are used.
  bool Visible(long recno) const { return useDeleted_ || Record(recno)[0] != '*'; }
  // The bytes of all records, record after record.
  const std::vector<char>& Bytes() const { return records_; }

 private:
  long count_ = 0;
  int length_ = 0;
  bool useDeleted_ = false;
  std::vector<char> records_;
};

// The entries a tag holds for the visible records of a snapshot, as the
// tag orders them: by key, and records of equal keys by record number.
// Keys are held as the tag holds them (cut to its key length, trailing pad
// removed).
struct TTagEntry {
  std::string key;
  long recno;
};

// The entries in record-number order, unsorted. Records the tag's filter
// leaves out have none. Requires a tag with a key source (Source() not
// null). None for a unique tag of which two records, deleted ones too, give
// one key: which of them the tag holds depends on the order of the writes
// that put them there, not on the table.
std::optional<std::vector<TTagEntry>> TagKeys(const TTableSnapshot& snapshot, const XbCdxTag& tag);
// The same in the tag's file order (a descending tag is walked from the last).
std::optional<std::vector<TTagEntry>> TagEntries(const TTableSnapshot& snapshot, const XbCdxTag& tag);

// The entries from `low` to `high` of entries in ascending order, as a key
// range on the tag walks them (a key beginning with `low` belongs to the
// range; one that only begins with `high` lies above it): [first, last).
// A bound that is none leaves that side open.
std::pair<size_t, size_t> EntriesInRange(const std::vector<TTagEntry>& entries, const std::optional<std::string>& low,
                                         const std::optional<std::string>& high, bool character);

// The first entry of each key: what an exact search of that key finds among
// the visible records (the lowest record number of the key). A search key
// that a partial search also matches with longer keys finds its own key
// first when it is there; when it is not, Find says nothing (0) and the
// caller must ask the tag itself.
class TKeyFinder {
 public:
  explicit TKeyFinder(std::vector<TTagEntry> entries);
  // The record number of the first entry of `key`, 0 when none.
  long Find(const std::string& key) const;

 private:
  std::unordered_map<std::string, long> first_;
};
