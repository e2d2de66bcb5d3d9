/*
 * Adds and removes single entries in one tag's tree. Descend fills path_ with the nodes from the
 * root down to the leaf where the entry belongs. Insert or Remove then edits a private copy of
 * that leaf, and Commit climbs toward the root, matching each parent entry to its child's last
 * entry and splitting nodes that no longer fit. Every write is only noted in pending_, with new
 * nodes kept in fresh_, until WriteOut writes new blocks first and then the nodes in use and the
 * right links. If a later write fails, the nodes already rewritten are put back.
 */
#include "xbase/cdx/tag_upkeep.h"

#include <algorithm>

#include "xbase/cdx/cdx_file.h"

namespace cdx {
namespace {

constexpr int kLeafLimit = 487;   // most bytes a leaf's keys may take
constexpr int kSplitShare = 250;  // a leaf split moves keys below this running size

// The child offset is ignored, so a parent entry equals its child's last entry whatever block it
// points to.
bool SameEntry(const XbCdxEntry& a, const XbCdxEntry& b) { return a.key == b.key && a.recno == b.recno; }

}  // namespace

TreeWriter::TreeWriter(XbCdxFile& file, uint32_t root, const KeyFormat& format, uint64_t highestRecno)
    : file_(file), root_(root), format_(format), highestRecno_(highestRecno) {}

// Each call starts over: the last change's path, laid-out leaves, new nodes and noted writes are
// all dropped before the root is read.
void TreeWriter::Descend(const std::string& key, uint32_t recno) {
  path_.clear();
  for (LaidOutLeaf& l : laidOut_) l.valid = false;
  fresh_.clear();
  pending_.clear();
  PushNode(file_, format_, path_, root_);
  bool character = format_.Character();
  // Each interior node is followed through its first entry not below (key, recno). Since a parent
  // entry holds its child's last entry, that child is the first whose range can hold the searched
  // entry.
  while (!path_.back().Node().IsLeaf()) {
    PathStep& s = path_.back();
    const auto& entries = s.Node().entries;
    if (entries.empty()) {
      // Every key of the tree was removed: the root becomes an empty leaf.
      if (path_.size() != 1) file_.Corrupted();
      s.Mutable().attribute = kLeaf | kRoot;
      break;
    }
    auto it = std::partition_point(entries.begin(), entries.end(),
                                   [&](const XbCdxEntry& e) { return CompareEntry(e, key, recno, character) < 0; });
    // Example: children ending at B, D and H, searching for K: partition_point gives end, so the
    // last child (index 2) is followed, and an insert above all keys lands in the rightmost leaf.
    if (it == entries.end()) --it;  // above every key: into the last child
    s.index = static_cast<int>(it - entries.begin());
    PushNode(file_, format_, path_, it->child);
  }
}

bool TreeWriter::Insert(const std::string& key, uint32_t recno, bool unique) {
  // A unique tag looks for the first entry with the key (record number 0
  // sorts before all); where there is none, the new entry goes there too.
  uint32_t position = unique ? 0 : recno;
  Descend(key, position);
  auto& entries = path_.back().Mutable().entries;
  bool character = format_.Character();
  // For a non-unique tag the entry goes after every entry not greater than (key, recno). For a
  // unique tag, position 0 stops `it` at the first entry whose key is equal or greater, so
  // comparing it->key tells whether the key is taken.
  auto it = std::partition_point(entries.begin(), entries.end(),
                                 [&](const XbCdxEntry& e) { return CompareEntry(e, key, position, character) <= 0; });
  if (unique && it != entries.end() && it->key == key) return false;
  entries.insert(it, XbCdxEntry{key, recno, 0});
  Commit(path_.size() - 1);
  WriteOut();
  return true;
}

bool TreeWriter::Remove(const std::string& key, uint32_t recno) {
  Descend(key, recno);
  const auto& entries = path_.back().Node().entries;
  bool character = format_.Character();
  // On a miss, false is returned before anything is noted, so the file is left as it was.
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const XbCdxEntry& e) { return CompareEntry(e, key, recno, character) == 0; });
  if (it == entries.end()) return false;
  // The index is taken while `it` still points into the shared node, because Mutable below
  // switches the step to a copy that `it` does not point into.
  const auto at = it - entries.begin();
  auto& changed = path_.back().Mutable().entries;
  changed.erase(changed.begin() + at);
  Commit(path_.size() - 1);
  WriteOut();
  return true;
}

// Interior nodes are measured by entry count against the capacity for the key length, not by
// packed bytes as leaves are.
bool TreeWriter::InteriorFits(const XbCdxNode& node) const {
  return static_cast<int>(node.entries.size()) <= InteriorCapacity(format_.length);
}

// A leaf is encoded into laidOut_[level] with widths fitted to highestRecno_. A negative result
// means the leaf exceeds kLeafLimit, and the block is marked invalid so that Write does not use
// it.
bool TreeWriter::LayOut(size_t level) {
  const XbCdxNode& node = path_[level].Node();
  if (!node.IsLeaf()) return InteriorFits(node);
  if (laidOut_.size() <= level) laidOut_.resize(level + 1);
  LaidOutLeaf& l = laidOut_[level];
  l.widths = LeafWidthsFor(format_, node.entries, highestRecno_);
  l.valid = EncodeLeafWithin(node, format_, l.widths, kLeafLimit, l.block) >= 0;
  return l.valid;
}

void TreeWriter::Write(size_t level) {
  // A node laid out by LayOut is written as laid out: nothing changes it
  // between the two, since a change climbs from the leaf to the root.
  const LaidOutLeaf* laidOut = level < laidOut_.size() && laidOut_[level].valid ? &laidOut_[level] : nullptr;
  // The shared node is kept as `former`, the content the file still holds, which PutBack writes
  // again if a later write fails.
  pending_.push_back(Pending{&path_[level].Mutable(), path_[level].shared.get(), 0, 0, 0, laidOut});
}

// fresh_ is a list, so the address taken of its back stays good as more nodes are added. A null
// `former` marks the node as a new block.
void TreeWriter::WriteNew(XbCdxNode node) {
  fresh_.push_back(std::move(node));
  pending_.push_back(Pending{&fresh_.back(), nullptr});
}

// A link write has no node. `former` is the neighbour's previous right link, kept for PutBack.
void TreeWriter::WriteLink(uint32_t offset, uint32_t right, uint32_t former) {
  pending_.push_back(Pending{nullptr, nullptr, offset, right, former});
}

void TreeWriter::WriteOut() {
  // New blocks first, from the end of the file on: when the file cannot
  // grow, nothing in use has changed yet and the blocks are cut off again.
  uint32_t end = 0;
  bool grows = false;
  // `end` becomes the lowest offset among the new nodes, the point GiveBackBlocks cuts the file
  // back to if writing them fails.
  for (const Pending& p : pending_) {
    if (!p.node || p.former) continue;
    end = grows ? std::min(end, p.node->offset) : p.node->offset;
    grows = true;
  }
  // The node is moved into the file's write. PutBack never needs it, since it rewrites `former`
  // instead.
  auto write = [&](const Pending& p) {
    if (p.laidOut) file_.WriteLaidOut(std::move(*p.node), p.laidOut->block, p.laidOut->widths);
    else file_.WriteNode(std::move(*p.node), format_, highestRecno_);
  };
  try {
    for (const Pending& p : pending_)
      if (p.node && !p.former) write(p);
  } catch (...) {
    try {
      file_.GiveBackBlocks(end);
    } catch (...) {
      // The first failure is the one reported.
    }
    throw;
  }
  // The second pass runs in noting order, and `at` records how far it got, so PutBack can undo
  // every write from the first up to the failed one.
  size_t at = 0;
  try {
    for (; at < pending_.size(); ++at) {
      const Pending& p = pending_[at];
      if (p.node && p.former) write(p);
      else if (!p.node) file_.WriteRightLink(p.linkAt, p.link);
    }
  } catch (...) {
    PutBack(at);
    throw;
  }
}

// Runs backward over the noted writes, restoring each node in use from its former content and each
// link from formerLink. New blocks are left as written.
void TreeWriter::PutBack(size_t failed) {
  // The write that failed may have reached the file in part: it goes back too.
  for (size_t i = failed + 1; i-- > 0;) {
    const Pending& p = pending_[i];
    try {
      if (p.node && p.former) file_.WriteNode(*p.former, format_, highestRecno_);
      else if (!p.node) file_.WriteRightLink(p.linkAt, p.formerLink);
    } catch (...) {
      // What cannot be put back stays as it is; the first failure is reported.
    }
  }
}

// Handles one level and then recurses upward when parentChanged is set, so a change stops at the
// first level whose parent entry and entry list stay the same.
void TreeWriter::Commit(size_t level) {
  XbCdxNode& node = path_[level].Mutable();
  bool parentChanged = false;
  if (level > 0) {
    PathStep& parent = path_[level - 1];
    int at = parent.index;
    // The emptied node is still written, so its block holds no keys, and its entry is then dropped
    // from the parent. Returning here skips the separator update, which would need a last entry.
    if (node.entries.empty()) {
      // The node stays in the file and in its level's links, without keys.
      Write(level);
      auto& up = parent.Mutable().entries;
      up.erase(up.begin() + at);
      Commit(level - 1);
      return;
    }
    const XbCdxEntry& last = node.entries.back();
    // Example: removing the last entry (K, 7) of a leaf whose entry before it is (J, 3) rewrites
    // the parent entry from (K, 7) to (J, 3), keeping its child offset.
    if (!SameEntry(parent.Node().entries[at], last)) {
      XbCdxEntry& up = parent.Mutable().entries[at];
      up.key = last.key;
      up.recno = last.recno;
      parentChanged = true;
    }
  } else if (!node.IsLeaf() && node.entries.empty()) {
    node.attribute = kLeaf | kRoot;
  }
  if (LayOut(level)) {
    Write(level);
  } else if (level == 0) {
    SplitRoot();
  } else {
    // Split inserts entries into the parent, so the parent must be committed even when this node's
    // last entry stayed the same.
    Split(level);
    parentChanged = true;
  }
  if (parentChanged) Commit(level - 1);
}

// A front part is cut from what remains until the rest fits: for a leaf, until it fits kLeafLimit;
// for an interior node, until it fits the entry capacity.
std::vector<std::vector<XbCdxEntry>> TreeWriter::Partition(const XbCdxNode& node) const {
  std::vector<std::vector<XbCdxEntry>> parts;
  std::vector<XbCdxEntry> rest = node.entries;
  auto moveFront = [&](size_t count) {
    parts.emplace_back(rest.begin(), rest.begin() + static_cast<long>(count));
    rest.erase(rest.begin(), rest.begin() + static_cast<long>(count));
  };
  if (node.IsLeaf()) {
    for (;;) {
      // The entry width is worked out again each round, since it depends on the entries still
      // left.
      int entryBytes = LeafWidthsFor(format_, rest, highestRecno_).entryBytes;
      if (rest.size() < 2 || LeafUsedBytes(rest, format_, entryBytes) <= kLeafLimit) break;
      int running = 0;
      size_t count = 0;
      const std::string* previous = nullptr;
      // Stopping one short of the end leaves at least one entry in the rest, and the count > 0
      // check makes each part take at least one entry. Given the size check above, the loop always
      // ends.
      while (count + 1 < rest.size()) {
        int bytes = LeafKeyBytes(previous, rest[count].key, format_, entryBytes);
        // Example: key sizes 100, 100 and 60 give a running size of 200 after two keys, and 200 +
        // 60 reaches 250, so the part holds two keys.
        if (count > 0 && running + bytes >= kSplitShare) break;
        running += bytes;
        previous = &rest[count].key;
        ++count;
      }
      moveFront(count);
    }
  } else {
    size_t capacity = static_cast<size_t>(InteriorCapacity(format_.length));
    while (rest.size() > capacity) moveFront(std::min(rest.size() - rest.size() / 2, capacity));
  }
  parts.push_back(std::move(rest));
  return parts;
}

// The new nodes take every part but the last and sit between the node's old left neighbour and the
// node. The links then run: old left neighbour, new nodes in order, node.
void TreeWriter::Split(size_t level) {
  XbCdxNode& node = path_[level].Mutable();
  std::vector<std::vector<XbCdxEntry>> parts = Partition(node);
  std::vector<XbCdxNode> fresh(parts.size() - 1);
  uint32_t leftNeighbour = node.left;
  uint32_t previous = leftNeighbour;
  for (size_t i = 0; i < fresh.size(); ++i) {
    fresh[i].attribute = static_cast<uint16_t>(node.attribute & kLeaf);
    fresh[i].entries = std::move(parts[i]);
    fresh[i].offset = file_.AllocateBlock();
    fresh[i].left = previous;
    if (i > 0) fresh[i - 1].right = fresh[i].offset;
    previous = fresh[i].offset;
  }
  fresh.back().right = node.offset;
  node.left = fresh.back().offset;
  node.entries = std::move(parts.back());
  XbCdxNode& parent = path_[level - 1].Mutable();
  auto at = parent.entries.begin() + path_[level - 1].index;
  // Inserting in reverse at one position leaves the new entries in left-to-right order before the
  // node's own entry, each holding its node's last key and record number.
  for (auto it = fresh.rbegin(); it != fresh.rend(); ++it)
    at = parent.entries.insert(at, XbCdxEntry{it->entries.back().key, it->entries.back().recno, it->offset});
  const uint32_t first = fresh.front().offset;
  for (XbCdxNode& f : fresh) WriteNew(std::move(f));
  // The old left neighbour's right link now goes to the first new node. Its former value is the
  // node's own offset.
  if (leftNeighbour != kNoNode) WriteLink(leftNeighbour, first, node.offset);
  Write(level);
}

// Every part, the last one included, goes to a newly allocated block. The root is then cleared and
// rebuilt with one entry per part.
void TreeWriter::SplitRoot() {
  XbCdxNode& root = path_[0].Mutable();
  std::vector<std::vector<XbCdxEntry>> parts = Partition(root);
  std::vector<XbCdxNode> halves(parts.size());
  for (size_t i = 0; i < halves.size(); ++i) {
    halves[i].attribute = static_cast<uint16_t>(root.attribute & kLeaf);
    halves[i].entries = std::move(parts[i]);
    halves[i].offset = file_.AllocateBlock();
    if (i > 0) {
      halves[i].left = halves[i - 1].offset;
      halves[i - 1].right = halves[i].offset;
    }
  }
  // Only kRoot is set, so a root that was a leaf is now interior.
  root.attribute = kRoot;
  root.left = root.right = kNoNode;
  root.entries.clear();
  for (XbCdxNode& h : halves) {
    root.entries.push_back(XbCdxEntry{h.entries.back().key, h.entries.back().recno, h.offset});
    WriteNew(std::move(h));
  }
  // If the new root holds more entries than an interior node may, SplitRoot runs again and pushes
  // those interior nodes one level down.
  if (InteriorFits(root)) {
    Write(0);
  } else {
    SplitRoot();
  }
}

}  // namespace cdx
