/*
 * Builds one tag's tree bottom-up from the table's records. Build refreshes the table header and
 * has cdx::SortKeys read and sort every (key, record number) pair, reporting each record read.
 * WriteTree then packs the sorted pairs into leaves from the left, keeping the last entry of each
 * node, and stacks interior levels on those entries until one node remains. Every node image goes
 * through BlockWriter, which gathers blocks at consecutive offsets into single WriteBlocks calls.
 * Progress arrives in a fixed order: read step begins, records read, step ends, write step begins,
 * keys written, step ends.
 */
#include "xbase/cdx/cdx_builder.h"

#include <algorithm>
#include <cstring>

#include "xbase/cdx/cdx_file.h"
#include "xbase/cdx/collation.h"
#include "xbase/cdx/key_sorter.h"
#include "xbase/cdx/node_layout.h"
#include "xbase/dbf_file.h"

using cdx::XbCdxEntry;
using cdx::XbCdxNode;

namespace {

// Collects consecutive blocks and writes them in large pieces.
class BlockWriter {
 public:
  explicit BlockWriter(XbCdxFile& file) : file_(file) {}
  ~BlockWriter() = default;

  uint8_t* Block(uint32_t offset) {
    // A block joins the buffered run only if it lies directly after it and the run is under 256
    // KB; any gap or a full run is written out first and a new run starts at this offset.
    if (!buffer_.empty() && (offset != start_ + buffer_.size() || buffer_.size() >= kLimit)) Flush();
    if (buffer_.empty()) start_ = offset;
    // Growing the vector may move it, so a pointer returned earlier is good only until the next
    // call.
    buffer_.resize(buffer_.size() + cdx::kNodeSize);
    return buffer_.data() + buffer_.size() - cdx::kNodeSize;
  }
  // The destructor does not write, so buffered blocks reach the file only through this call.
  void Flush() {
    if (!buffer_.empty()) file_.WriteBlocks(start_, buffer_.data(), buffer_.size());
    buffer_.clear();
  }

 private:
  static constexpr size_t kLimit = 256 * 1024;
  XbCdxFile& file_;
  uint32_t start_ = 0;
  std::vector<uint8_t> buffer_;
};

}  // namespace

XbSortCdx::XbSortCdx(XbCdxFile& file, const cdx::KeyFormat& format, bool unique)
    : file_(file), format_(format), unique_(unique) {}

uint32_t XbSortCdx::Build(XbDbfFile& table, const XbKeySource& source, const XbBuildProgress& progress) {
  auto notify = [&](TXbStatusCode code, long value, long total) {
    if (progress) progress(code, value, total);
  };
  table.RefreshHeader();
  const long records = table.RecordCount();
  notify(TXbStatusCode::StepBegins, kXbStepReadRecords, records);
  std::unique_ptr<cdx::SortedKeys> keys = cdx::SortKeys(table, records, source, format_, unique_,
                                                        [&](long read) { notify(TXbStatusCode::RecordRead, read, 0); });
  notify(TXbStatusCode::StepEnds, 0, 0);
  notify(TXbStatusCode::StepBegins, kXbStepWriteKeys, records);
  uint32_t root = WriteTree(*keys, records, progress);
  notify(TXbStatusCode::StepEnds, 0, 0);
  return root;
}

uint32_t XbSortCdx::WriteTree(cdx::SortedKeys& keys, long records, const XbBuildProgress& progress) {
  const int kl = format_.length;
  // A negative record count is taken as zero when the leaf field widths are chosen.
  const cdx::LeafWidths widths = cdx::LeafWidthsFor(kl, static_cast<uint64_t>(std::max(records, 0L)));
  // A leaf is closed once adding a key would leave fewer free bytes than this. For example, with 3
  // entry bytes and a key length of 10, a leaf keeps at least 2 × (3 + 10 + 8) = 42 bytes free.
  const int floor = 2 * (widths.entryBytes + kl + 8);
  const auto& bytes = cdx::CollationBytes();
  const bool character = format_.Character();
  BlockWriter out(file_);

  // Leaves, left to right.
  std::vector<XbCdxEntry> above;  // the last entry of every node of the level just written
  XbCdxNode leaf;
  leaf.attribute = cdx::kLeaf;
  // The first leaf gets its block before any key is read, so a table with no admitted records
  // still yields one empty leaf, marked as the root.
  leaf.offset = file_.AllocateBlock();
  int used = 0;
  bool onlyLeaf = true;
  auto emitLeaf = [&]() {
    cdx::EncodeLeaf(leaf, format_, widths, out.Block(leaf.offset));
    if (!leaf.entries.empty())
      above.push_back(XbCdxEntry{leaf.entries.back().key, leaf.entries.back().recno, leaf.offset});
  };
  long written = 0;
  while (const uint8_t* r = keys.Next()) {
    XbCdxEntry e;
    // Each sorted record holds the key bytes in the first kl positions, the key's length in the
    // byte after them, and then the record number, big-endian. Character keys are mapped back
    // through the collation table.
    e.key.resize(r[kl]);
    for (size_t i = 0; i < e.key.size(); ++i) e.key[i] = static_cast<char>(character ? bytes[r[i]] : r[i]);
    e.recno = cdx::Get32BE(r + kl + 1);
    const std::string* previous = leaf.entries.empty() ? nullptr : &leaf.entries.back().key;
    int size = cdx::LeafKeyBytes(previous, e.key, format_, widths.entryBytes);
    // The test needs a previous key, so every leaf takes at least its first key even when that key
    // alone passes the floor.
    if (previous && cdx::kLeafArea - (used + size) < floor) {
      // The next leaf's block is taken before this leaf is encoded, so the right link is already
      // known. The fresh leaf's left link points back here.
      uint32_t next = file_.AllocateBlock();
      leaf.right = next;
      emitLeaf();
      XbCdxNode fresh;
      fresh.attribute = cdx::kLeaf;
      fresh.offset = next;
      fresh.left = leaf.offset;
      leaf = std::move(fresh);
      used = 0;
      onlyLeaf = false;
      // The key now opens the fresh leaf, so its size is measured again without a previous key.
      size = cdx::LeafKeyBytes(nullptr, e.key, format_, widths.entryBytes);
    }
    leaf.entries.push_back(std::move(e));
    used += size;
    if (progress) progress(TXbStatusCode::KeyWritten, ++written, 0);
  }
  // The root flag is added only when all keys fit in one leaf. Otherwise the top interior node
  // carries it.
  if (onlyLeaf) leaf.attribute |= cdx::kRoot;
  emitLeaf();
  uint32_t root = leaf.offset;

  // Interior levels until one node holds the rest.
  const size_t capacity = static_cast<size_t>(cdx::InteriorCapacity(kl));
  while (above.size() > 1) {
    // Each level needs ceil(entries / capacity) nodes, filled in order. With a capacity of 20 and
    // 45 entries, that gives 3 nodes holding 20, 20 and 5.
    size_t nodes = (above.size() + capacity - 1) / capacity;
    std::vector<uint32_t> offsets(nodes);
    // All of the level's blocks are allocated first, so each node can name its right neighbour
    // before that neighbour is written.
    for (uint32_t& o : offsets) o = file_.AllocateBlock();
    std::vector<XbCdxEntry> next;
    for (size_t i = 0; i < nodes; ++i) {
      XbCdxNode node;
      node.attribute = nodes == 1 ? cdx::kRoot : cdx::kInterior;
      node.offset = offsets[i];
      node.left = i > 0 ? offsets[i - 1] : cdx::kNoNode;
      node.right = i + 1 < nodes ? offsets[i + 1] : cdx::kNoNode;
      auto from = above.begin() + static_cast<long>(i * capacity);
      auto to = above.begin() + static_cast<long>(std::min(above.size(), (i + 1) * capacity));
      node.entries.assign(std::make_move_iterator(from), std::make_move_iterator(to));
      cdx::EncodeInterior(node, format_, out.Block(node.offset));
      next.push_back(XbCdxEntry{node.entries.back().key, node.entries.back().recno, node.offset});
    }
    above = std::move(next);
    // When the loop ends, the single remaining entry points at the top node, which becomes the
    // root. If there is only one leaf, the loop never runs and the root stays that leaf.
    root = above.front().child;
  }
  out.Flush();
  return root;
}
