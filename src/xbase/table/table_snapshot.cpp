/*
 * Loads a table's whole record area into memory with a few windowed positioned reads, then works
 * out from that copy what a tag holds. TagKeys gives one key per record that has a key, in record
 * order. TagEntries sorts those keys into the tag's order. EntriesInRange cuts a key range out of
 * the ascending order, and TKeyFinder maps each key to its lowest visible record number. The
 * record count comes from the file size, not from the header.
 */
#include "xbase/table/table_snapshot.h"

#include <algorithm>
#include <unordered_set>

#include "xbase/cdx/cdx_tag.h"
#include "xbase/cdx/collation.h"
#include "xbase/errors.h"
#include "xbase/table/dbf_table.h"

TTableSnapshot::TTableSnapshot(TDbfTable& table) {
  table.CheckActive();
  const XbDbfFile& file = table.File();
  length_ = file.RecordLength();
  useDeleted_ = table.UseDeleted();
  const uint64_t size = file.DiskFile().Size();
  const uint64_t header = static_cast<uint64_t>(file.HeaderLength());
  // For example, size 1000, header 200 and record length 100 give 8 records. A trailing partial
  // record is dropped by the division, and a size up to the header gives 0.
  count_ = size <= header ? 0 : static_cast<long>((size - header) / static_cast<uint64_t>(length_));
  records_.resize(static_cast<size_t>(length_) * static_cast<size_t>(count_));
  // Windows of whole records, 256 KiB or one record.
  const size_t window = std::max<size_t>(static_cast<size_t>(length_), (256 * 1024) / length_ * length_);
  for (size_t at = 0; at < records_.size(); at += window) {
    const size_t n = std::min(window, records_.size() - at);
    // A short read throws instead of leaving zeros in the snapshot.
    if (file.DiskFile().ReadAt(header + at, records_.data() + at, n) < n) ThrowDbf(msg::kReadError, {file.FileName()});
  }
}

std::optional<std::vector<TTagEntry>> TagKeys(const TTableSnapshot& snapshot, const XbCdxTag& tag) {
  std::vector<TTagEntry> entries;
  entries.reserve(static_cast<size_t>(snapshot.Count()));
  std::unordered_set<std::string> unique;
  for (long recno = 1; recno <= snapshot.Count(); ++recno) {
    std::optional<std::string> key = tag.KeyOf(snapshot.Record(recno), recno);
    if (!key) continue;
    // Uniqueness is checked before visibility, so a deleted record's key still collides.
    if (tag.Unique() && !unique.insert(*key).second) return std::nullopt;
    if (snapshot.Visible(recno)) entries.push_back({std::move(*key), recno});
  }
  return entries;
}

std::optional<std::vector<TTagEntry>> TagEntries(const TTableSnapshot& snapshot, const XbCdxTag& tag) {
  std::optional<std::vector<TTagEntry>> entries = TagKeys(snapshot, tag);
  if (!entries) return std::nullopt;
  const bool character = tag.Format().Character();
  // TagKeys emits ascending record numbers and stable_sort keeps that order among equal keys.
  // std::reverse then turns both orders around for a descending tag.
  std::stable_sort(entries->begin(), entries->end(), [character](const TTagEntry& a, const TTagEntry& b) {
    return cdx::CompareKeys(a.key, b.key, character) < 0;
  });
  if (tag.Descending()) std::reverse(entries->begin(), entries->end());
  return entries;
}

std::pair<size_t, size_t> EntriesInRange(const std::vector<TTagEntry>& entries, const std::optional<std::string>& low,
                                         const std::optional<std::string>& high, bool character) {
  // Both searches need ascending entries. The Partial rule at the low end admits keys that begin
  // with `low`, and the Exact rule at the high end puts keys that merely begin with `high` above
  // the range.
  auto first = std::partition_point(entries.begin(), entries.end(), [&](const TTagEntry& e) {
    return low && cdx::CompareSearch(*low, e.key, character, cdx::PrefixRule::Partial) > 0;
  });
  auto last = std::partition_point(first, entries.end(), [&](const TTagEntry& e) {
    return !high || cdx::CompareSearch(*high, e.key, character, cdx::PrefixRule::Exact) >= 0;
  });
  return {static_cast<size_t>(first - entries.begin()), static_cast<size_t>(last - entries.begin())};
}

TKeyFinder::TKeyFinder(std::vector<TTagEntry> entries) {
  first_.reserve(entries.size());
  for (TTagEntry& e : entries) {
    auto [at, inserted] = first_.emplace(std::move(e.key), e.recno);
    // Keeps the smallest record number even when the entries arrive in descending order.
    if (!inserted && e.recno < at->second) at->second = e.recno;
  }
}

long TKeyFinder::Find(const std::string& key) const {
  auto at = first_.find(key);
  return at == first_.end() ? 0 : at->second;
}
