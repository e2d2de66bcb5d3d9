/*
 * Manages one index file and its tags on behalf of its table. Opening writes an empty tag
 * directory into a file no bigger than one node, then loads a tag object for every directory
 * entry. Nodes are read and written here, and a per-block cache serves reads only while the index
 * lock is held. The cache is dropped when the header stamp at offset 4 changes between locks.
 * Blocks are handed out past the end of the file for XbSortCdx to build trees. UpdateKeys applies
 * one record's key changes to every tag and undoes the applied tags when one fails. Opening,
 * deleting or moving in the structural index sets the table's structural flag to match.
 */
#include "xbase/cdx/cdx_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "xbase/ascii.h"
#include "xbase/cdx/cdx_messages.h"
#include "xbase/cdx/tag_cursor.h"
#include "xbase/dbf_file.h"
#include "xbase/errors.h"
#include "xbase/file_names.h"
#include "xbase/platform.h"
#include "xbase/scope_guard.h"

using cdx::kNodeSize;
using cdx::XbCdxNode;
using cdx::XbCdxTagHeader;

namespace {

// Trims spaces at both ends and uppercases ASCII letters, so " cust " becomes "CUST" and an
// all-blank name becomes empty.
std::string UpperName(std::string_view name) {
  size_t b = name.find_first_not_of(' ');
  size_t e = name.find_last_not_of(' ');
  return AsciiUpper(b == std::string_view::npos ? std::string_view() : name.substr(b, e - b + 1));
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// True when `index` is the structural index file of the table file `table`:
// the table's own name with the extension .cdx, letter case aside.
bool IsStructural(const std::string& index, const std::string& table) {
  namespace fs = std::filesystem;
  // Whole paths, directories included, are compared lowercased without their extensions.
  // "SALES.CDX" matches "sales.dbf", but "sales.idx" does not.
  fs::path i(index), t(table);
  return Lower(i.extension().string()) == ".cdx" &&
         Lower(fs::path(i).replace_extension().string()) == Lower(fs::path(t).replace_extension().string());
}

// Sets or clears the structural-index flag (bit 0 of the table flags) of an
// open table, writing its header when the flag changes.
void SetStructuralFlag(XbDbfFile& table, bool on) {
  // When the flag already matches, nothing is written. Otherwise the header is re-read first, so
  // the other flag bits are the current ones.
  if (((table.TableFlags() & 0x01) != 0) == on) return;
  table.RefreshHeader();
  const uint8_t flags = table.TableFlags();
  table.SetTableFlags(static_cast<uint8_t>(on ? flags | 0x01 : flags & ~0x01));
  table.WriteHeader();
}

}  // namespace

XbCdxFile::XbCdxFile(XbDbfFile& table, XbKeySourceFactory factory) : table_(table), factory_(std::move(factory)) {}

XbCdxFile::~XbCdxFile() = default;

std::unique_ptr<XbCdxFile> XbCdxFile::Open(const std::string& path, XbDbfFile& table, XbKeySourceFactory factory) {
  std::unique_ptr<XbCdxFile> file(new XbCdxFile(table, std::move(factory)));
  file->OpenPath(path, table.GetOptions().shared);
  return file;
}

std::unique_ptr<XbCdxFile> XbCdxFile::OpenOrCreate(const std::string& name, XbDbfFile& table,
                                                   XbKeySourceFactory factory) {
  const std::string path = NewIndexFileName(name, table.FileName());
  bool shared = table.GetOptions().shared;
  if (!Platform().Exists(path)) {
    XbPlatform::Created created = Platform().CreateNewFile(path);
    if (created == XbPlatform::Created::Failed) ThrowDbf(msg::kCouldNotCreate, {path});
    // Any creation result other than Failed or New keeps the table's sharing option.
    if (created == XbPlatform::Created::New) shared = false;  // a file just created is used without sharing
  }
  std::unique_ptr<XbCdxFile> file(new XbCdxFile(table, std::move(factory)));
  file->OpenPath(path, shared);
  return file;
}

void XbCdxFile::Delete(const std::string& path, XbDbfFile& table) {
  if (!Platform().RemoveFile(path)) throw EDbfError(FormatMessage("Could not delete file %s", {path}));
  // The flag is cleared only after the file is gone. A failed removal throws before the table is
  // touched.
  if (IsStructural(path, table.FileName())) SetStructuralFlag(table, false);
}

void XbCdxFile::MoveInto(const std::string& built, const std::string& path, XbDbfFile& table) {
  if (!Platform().RenameFile(built, path)) ThrowDbf(msg::kCouldNotCreate, {path});
  if (IsStructural(path, table.FileName())) SetStructuralFlag(table, true);
}

void XbCdxFile::OpenPath(const std::string& path, bool shared) {
  disk_.Open(path, shared, table_.GetOptions().writable);
  // This covers a file just created, which is empty. A read-only file this small cannot receive a
  // directory and is reported as corrupted.
  if (disk_.Size() <= kNodeSize) {
    if (!disk_.Writable()) Corrupted();
    WriteEmptyDirectory();
  }
  LoadTags();
  if (IsStructural(disk_.Name(), table_.FileName())) SetStructuralFlag(table_, true);
}

void XbCdxFile::Close() {
  tags_.clear();
  directory_.reset();
  disk_.Close();
}

void XbCdxFile::Corrupted() const { ThrowDbf(msg::kIndexCorrupted, {disk_.Name()}); }

XbCdxTagHeader XbCdxFile::ReadHeader(uint32_t offset) const {
  // A header must start on a block boundary, be readable in full, and pass Valid against the file
  // size.
  if (offset % kNodeSize != 0) Corrupted();
  XbCdxTagHeader header;
  if (disk_.ReadAt(offset, header.image.data(), cdx::kHeaderSize) < cdx::kHeaderSize) Corrupted();
  if (!header.Valid(Size())) Corrupted();
  return header;
}

namespace {
// Nodes the cache holds at most (some 2.5 KB each; a tag of a million short
// keys has about 15,000). When a file's cache is full it starts afresh: the
// few interior nodes every descent passes are read again at once.
constexpr size_t kCachedNodes = 32768;
}  // namespace

void XbCdxFile::IndexLockTaken() {
  // Only the outermost lock compares the stamp. Nested locks just count, and IndexLockGiven never
  // counts below zero.
  if (lockDepth_++ > 0) return;
  uint8_t stamp[sizeof stamp_];
  if (disk_.ReadAt(4, stamp, sizeof stamp) < sizeof stamp) Corrupted();
  // If the stamp differs from the one seen at the last lock, or none is known, another writer may
  // have changed nodes, so all cached nodes are dropped.
  if (!stampKnown_ || std::memcmp(stamp, stamp_, sizeof stamp) != 0) DropCache();
  std::memcpy(stamp_, stamp, sizeof stamp);
  stampKnown_ = true;
}

void XbCdxFile::IndexLockGiven() {
  if (lockDepth_ > 0) --lockDepth_;
}

void XbCdxFile::DropCache() const {
  cache_.clear();
  cachedNodes_ = 0;
}

void XbCdxFile::ForgetNode(uint32_t offset) const {
  const size_t block = offset / kNodeSize;
  if (block < cache_.size() && cache_[block]) {
    cache_[block].reset();
    --cachedNodes_;
  }
}

// cache_ is indexed by block number. Replacing a block already held leaves the count unchanged. A
// new block arriving when the cache is full empties the whole cache rather than evicting one node.
void XbCdxFile::RememberNode(std::shared_ptr<const XbCdxNode> node) const {
  const size_t block = node->offset / kNodeSize;
  const bool held = block < cache_.size() && cache_[block];
  if (!held && cachedNodes_ >= kCachedNodes) DropCache();
  if (block >= cache_.size()) cache_.resize(block + 1);
  if (!held) ++cachedNodes_;
  cache_[block] = std::move(node);
}

std::shared_ptr<const XbCdxNode> XbCdxFile::ReadSharedNode(uint32_t offset, const cdx::KeyFormat& format) const {
  // Node 0 is the directory header; an offset past the end reads short.
  if (offset == 0 || offset % kNodeSize != 0) Corrupted();
  // Outside the lock every read goes to the disk and nothing is cached. Under the lock, the cache
  // and the caller share the same const node.
  if (lockDepth_ > 0) {
    const size_t block = offset / kNodeSize;
    if (block < cache_.size() && cache_[block]) return cache_[block];
  }
  uint8_t block[kNodeSize];
  if (disk_.ReadAt(offset, block, kNodeSize) < kNodeSize) Corrupted();
  auto node = std::make_shared<XbCdxNode>();
  if (!cdx::DecodeNode(block, format, *node)) Corrupted();
  node->offset = offset;
  if (lockDepth_ > 0) RememberNode(node);
  return node;
}

// Returns a copy that the caller may change without touching the cache.
XbCdxNode XbCdxFile::ReadNode(uint32_t offset, const cdx::KeyFormat& format) const {
  return *ReadSharedNode(offset, format);
}

void XbCdxFile::WriteNode(XbCdxNode node, const cdx::KeyFormat& format, uint64_t highestRecno) {
  uint8_t block[kNodeSize];
  cdx::LeafWidths widths;
  if (node.IsLeaf()) {
    // Leaf field widths are chosen from the entries and highestRecno. An interior node with more
    // entries than fit throws before anything is written.
    widths = cdx::LeafWidthsFor(format, node.entries, highestRecno);
    cdx::EncodeLeaf(node, format, widths, block);
  } else {
    if (static_cast<int>(node.entries.size()) > cdx::InteriorCapacity(format.length))
      throw std::logic_error("index node overfull");
    cdx::EncodeInterior(node, format, block);
  }
  WriteLaidOut(std::move(node), block, widths);
}

void XbCdxFile::WriteLaidOut(XbCdxNode node, const uint8_t* block, const cdx::LeafWidths& widths) {
  // The cached copy is removed before the write, so a write that throws leaves no outdated node
  // behind.
  ForgetNode(node.offset);
  disk_.WriteAt(node.offset, block, kNodeSize);
  // Under the lock the node is held as the file now has it: its entries as
  // written, with the widths and free bytes that reading the block gives.
  if (lockDepth_ == 0) return;
  const bool leaf = node.IsLeaf();
  auto written = std::make_shared<XbCdxNode>(std::move(node));
  written->widths = leaf ? widths : cdx::LeafWidths{};
  // For a leaf, the free byte count is read back from the encoded block, as ReadSharedNode would
  // decode it. Interior nodes get kLeafArea.
  written->storedFree = leaf ? static_cast<int>(cdx::Get16(block + 12)) : cdx::kLeafArea;
  RememberNode(std::move(written));
}

void XbCdxFile::WriteRightLink(uint32_t offset, uint32_t right) {
  // The node must lie wholly inside the file. Its right link is the 4 bytes at offset 8, and only
  // those bytes are rewritten.
  if (offset == 0 || offset % kNodeSize != 0 || uint64_t{offset} + kNodeSize > Size()) Corrupted();
  uint8_t link[4];
  cdx::Put32(link, right);
  ForgetNode(offset);
  disk_.WriteAt(offset + 8, link, sizeof link);
}

uint32_t XbCdxFile::AllocateBlock() {
  // The end of the file is rounded up to a whole block, and nextFree_ keeps later calls from
  // returning the same block before it is written. For example, a file of three blocks plus 10
  // bytes yields block four, then block five on the next call.
  uint64_t end = (Size() + kNodeSize - 1) / kNodeSize * kNodeSize;
  end = std::max(end, nextFree_);
  // The limit keeps every block offset within 32 bits.
  if (end + kNodeSize > 0xFFFFFE00u) ThrowDbf(msg::kWriteError, {disk_.Name()});
  nextFree_ = end + kNodeSize;
  return static_cast<uint32_t>(end);
}

void XbCdxFile::GiveBackBlocks(uint32_t end) {
  // Resetting nextFree_ lets the next allocation start at the new end of the file.
  nextFree_ = 0;
  if (Size() > end) disk_.Truncate(end);
}

void XbCdxFile::WriteBlocks(uint32_t offset, const uint8_t* data, size_t size) {
  DropCache();
  // Writes reaching into the first 12 bytes may change the stamp, so it is marked unknown and the
  // next lock drops the cache.
  if (offset < 12) stampKnown_ = false;  // the file header's free list and counter
  disk_.WriteAt(offset, data, size);
}

void XbCdxFile::WriteEmptyDirectory() {
  nextFree_ = 0;
  DropCache();
  stampKnown_ = false;
  XbCdxTagHeader header = XbCdxTagHeader::ForDirectory(cdx::kHeaderSize);
  disk_.WriteAt(0, header.image.data(), cdx::kHeaderSize);
  XbCdxNode root;
  root.offset = cdx::kHeaderSize;
  WriteNode(std::move(root), cdx::KeyFormat{header.KeyLength(), XbKeyType::Character}, cdx::kHeaderSize + kNodeSize);
}

void XbCdxFile::LoadTags() {
  XbCdxTagHeader dirHeader = ReadHeader(0);
  // The directory tag object is made anew on each load. Tag objects whose name and header offset
  // are found again are kept. Any not found are destroyed together with old.
  directory_ = std::make_unique<XbCdxTag>(*this, std::string(), 0, dirHeader, nullptr, true);
  std::vector<std::unique_ptr<XbCdxTag>> old = std::move(tags_);
  tags_.clear();
  cdx::TagCursor walk(*this, dirHeader.Root(), directory_->Format());
  for (bool on = walk.First(); on; on = walk.Next()) {
    std::string name = UpperName(walk.Entry()->key);
    uint32_t offset = walk.Entry()->recno;
    auto kept = std::find_if(old.begin(), old.end(), [&](const std::unique_ptr<XbCdxTag>& t) {
      return t && t->Name() == name && t->HeaderOffset() == offset;
    });
    if (kept != old.end()) {
      tags_.push_back(std::move(*kept));
      continue;
    }
    XbCdxTagHeader header = ReadHeader(offset);
    std::unique_ptr<XbKeySource> source;
    // With no factory, a tag gets no key source.
    if (factory_) source = factory_(header.KeyExpression(), header.FilterExpression());
    tags_.push_back(std::make_unique<XbCdxTag>(*this, name, offset, header, std::move(source), false));
  }
}

XbCdxTag* XbCdxFile::FindTag(std::string_view name) const {
  std::string wanted = UpperName(name);
  for (const auto& t : tags_)
    if (t->Name() == wanted) return t.get();
  return nullptr;
}

uint32_t XbCdxFile::ChangeCounter() const {
  uint8_t bytes[4];
  if (disk_.ReadAt(8, bytes, sizeof bytes) < sizeof bytes) Corrupted();
  return cdx::Get32(bytes);
}

// Matching entries are collected first and removed afterwards, so the cursor never walks a tree
// while it is changing.
void XbCdxFile::RemoveDirectoryEntries(const std::string& name) {
  std::vector<cdx::XbCdxEntry> found;
  cdx::TagCursor walk(*this, directory_->RootOffset(), directory_->Format());
  for (bool on = walk.First(); on; on = walk.Next())
    if (UpperName(walk.Entry()->key) == name) found.push_back(*walk.Entry());
  for (const cdx::XbCdxEntry& e : found) directory_->Remove(e.key, e.recno);
}

XbCdxTag& XbCdxFile::CreateTag(const std::string& name, const std::string& keyExpr, const std::string& filterExpr,
                               bool unique, bool descending, const XbBuildProgress& progress) {
  std::string tagName = UpperName(name);
  if (tagName.empty()) ThrowDbf(msg::kCannotFindTag, {name});
  // Names are cut to 10 characters, and any key that is not a character key is stored as 8 bytes.
  if (tagName.size() > 10) tagName.resize(10);
  std::unique_ptr<XbKeySource> source = factory_ ? factory_(keyExpr, filterExpr) : nullptr;
  if (!source) ThrowDbf(msg::kTagNotBuildable, {tagName});
  cdx::KeyFormat format{source->Type() == XbKeyType::Character ? source->Length() : 8, source->Type()};
  if (format.length < 1 || format.length > cdx::kMaxKeyLength)
    ThrowDbf(msg::kSortKeyLength, {std::to_string(cdx::kMaxKeyLength), std::to_string(format.length)});
  // Both expressions plus 2 bytes must fit in the header after its first 512 bytes.
  if (keyExpr.size() + filterExpr.size() + 2 > cdx::kHeaderSize - 512) ThrowDbf(msg::kExpressionsTooLong, {tagName});

  Lock lock(*this, XbIndexAccess::Write);
  RemoveDirectoryEntries(tagName);
  // Two consecutive blocks are reserved for the header, and a blank header is written there before
  // the tree, so the tree is built past it.
  uint32_t headerOffset = AllocateBlock();
  AllocateBlock();
  XbCdxTagHeader blank;
  WriteBlocks(headerOffset, blank.image.data(), cdx::kHeaderSize);
  uint32_t root = XbSortCdx(*this, format, unique).Build(table_, *source, progress);
  // The real header, pointing at the new root, replaces the blank one, and only then is the tag
  // entered in the directory.
  XbCdxTagHeader header = XbCdxTagHeader::ForTag(root, format.length, unique, descending, keyExpr, filterExpr);
  WriteBlocks(headerOffset, header.image.data(), cdx::kHeaderSize);
  directory_->Insert(tagName, headerOffset);
  LoadTags();
  XbCdxTag* tag = FindTag(tagName);
  if (!tag) Corrupted();
  return *tag;
}

// The new tree is written at the end of the file. Only the first 4 bytes of the header, the root
// offset, are rewritten, and the old tree's blocks remain in the file.
XbCdxTag& XbCdxFile::RebuildTag(XbCdxTag& tag, const XbBuildProgress& progress) {
  if (!tag.Maintainable()) ThrowDbf(msg::kTagNotMaintainable, {tag.Name(), disk_.Name(), tag.Why()});
  Lock lock(*this, XbIndexAccess::Write);
  const std::string name = tag.Name();
  const uint32_t headerOffset = tag.HeaderOffset();
  uint32_t root = XbSortCdx(*this, tag.Format(), tag.Unique()).Build(table_, *tag.Source(), progress);
  uint8_t bytes[4];
  cdx::Put32(bytes, root);
  WriteBlocks(headerOffset, bytes, sizeof bytes);
  CountChange();
  // The tag is read afresh from its header.
  for (auto& t : tags_)
    if (t.get() == &tag) t.reset();
  LoadTags();
  XbCdxTag* rebuilt = FindTag(name);
  if (!rebuilt || rebuilt->HeaderOffset() != headerOffset) Corrupted();
  return *rebuilt;
}

void XbCdxFile::CountChange() {
  // Under the index lock the counter is the one read when the lock was
  // taken (or last written by this file): nobody else writes it meanwhile.
  uint8_t stamp[8];
  if (lockDepth_ > 0 && stampKnown_) std::memcpy(stamp, stamp_, sizeof stamp);
  else if (disk_.ReadAt(4, stamp, sizeof stamp) < sizeof stamp) Corrupted();
  // The change counter is the 4 bytes at offset 8. Under the lock, the remembered stamp stays
  // equal to the file, so the next lock keeps the cache.
  cdx::Put32(stamp + 4, cdx::Get32(stamp + 4) + 1);
  disk_.WriteAt(8, stamp + 4, 4);
  // What we wrote ourselves under the lock keeps the nodes held valid.
  if (lockDepth_ > 0) std::memcpy(stamp_, stamp, sizeof stamp);
}

void XbCdxFile::CheckWritable(long recno, const char* before, const char* after) const {
  // Maintainable tags are skipped. A tag without a key source always refuses the write. A tag with
  // a source refuses only when this record's keys affect it.
  for (const auto& t : tags_) {
    if (t->Maintainable()) continue;
    if (!t->Source() || t->Affected(t->KeysFor(recno, before, after)))
      ThrowDbf(msg::kTagNotMaintainable, {t->Name(), disk_.Name(), t->Why()});
  }
}

XbCdxFile::KeyChanges XbCdxFile::UpdateKeys(long recno, const char* before, const char* after) {
  // Every key is computed before anything is written, so that a key
  // expression that fails leaves every tag as it was.
  KeyChanges keys(tags_.size());
  // Keys are computed before the lock is taken. Tags that are not maintainable keep empty changes.
  for (size_t i = 0; i < tags_.size(); ++i)
    if (tags_[i]->Maintainable()) keys[i] = tags_[i]->KeysFor(recno, before, after);
  Lock lock(*this, XbIndexAccess::Write);
  bool changed = false;
  size_t applied = 0;
  try {
    for (; applied < tags_.size(); ++applied)
      if (tags_[applied]->Maintainable() && tags_[applied]->Apply(recno, keys[applied])) changed = true;
    // The change counter tells every reader of the file that a tag changed.
    if (changed) CountChange();
  } catch (...) {
    // The tag that failed put itself back; the ones before it follow.
    for (size_t i = std::min(applied, tags_.size()); i-- > 0;) {
      try {
        if (tags_[i]->Maintainable()) tags_[i]->Revert(recno, keys[i]);
      } catch (...) {
        // The first failure is the one reported.
      }
    }
    try {
      // The counter is still raised when any tag changed, so readers drop the nodes they hold. The
      // caches here are then dropped and the first exception is rethrown.
      if (changed) CountChange();
    } catch (...) {
    }
    ForgetAllNodes();
    throw;
  }
  return keys;
}

void XbCdxFile::RevertKeys(long recno, const KeyChanges& changes) {
  Lock lock(*this, XbIndexAccess::Write);
  XbOnFailure forget([this] { ForgetAllNodes(); });
  bool changed = false;
  // Tags are reverted from the last to the first, and a change that changed nothing is skipped.
  for (size_t i = std::min(changes.size(), tags_.size()); i-- > 0;) {
    if (!tags_[i]->Maintainable() || !changes[i].Changed()) continue;
    tags_[i]->Revert(recno, changes[i]);
    changed = true;
  }
  if (changed) CountChange();
}

void XbCdxFile::ForgetAllNodes() {
  // What the failed change left in memory may not be what the file holds.
  DropCache();
  if (directory_) directory_->DropNodes();
  for (const auto& t : tags_) t->DropNodes();
}

// After a flush, every node held in memory is dropped, including the nodes the tags hold.
void XbCdxFile::Flush() {
  disk_.Flush();
  ForgetAllNodes();
}
