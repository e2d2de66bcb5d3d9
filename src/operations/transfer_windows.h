#pragma once
// The transfer's reads in large windows: at the start of each store the
// master cards and variants and the store's cards and variants are read
// whole, in large positioned reads, and each master card is decided from
// them: a card of which nothing would be written in the store costs no
// file-system call at all; a card with something to write is walked as
// before, reaching its records by the numbers found here instead of a
// descent of the shop's index per card and variant.
//
// What the windows find is what the seeks of the walk find: the first
// visible record of the key in the tag's order (the lowest record number
// among equal keys, deleted records hidden). A window is the file as it was
// a moment ago: every write reads its record again under its lock first.
// Once something of a card was written in a store, its keys are looked up
// in the files again (an appended record is not in the window).
//
// What stays the same from store to store (the card number of a master
// card, the bytes its fields would take in a store card, its variants'
// range) is worked out once per transfer and kept while the master record's
// bytes and the store's field layout stay the same.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "operations/transfer_fields.h"
#include "xbase/table/table_snapshot.h"

class TData;
class TStoreTables;

class TTransferWindows {
 public:
  explicit TTransferWindows(TData& data);
  ~TTransferWindows();

  // Reads the windows of the store, whose tables are open. False when
  // this store must be walked step by step: a tag that the windows cannot
  // follow (a key expression that cannot be evaluated, a descending tag, a
  // key range on a master table).
  // The store and the fields are used until the next ReadStore.
  bool ReadStore(TStoreTables& store, const TTransferFields& fields);

  // The master cards in the order of the walk (record numbers).
  const std::vector<long>& MasterCards() const { return order_; }
  // True when nothing of the master card would be written in this store;
  // false also when the windows cannot tell (the walk of the card decides).
  bool Unchanged(long masterCard);
  // The store card / store variant the walk's seek finds for a master card
  // / master variant, 0 when the windows cannot tell.
  long StoreCard(long masterCard);
  long StoreVariant(long masterVariant);
  // The master variants of the card in the order of the walk.
  std::span<const TTagEntry> MasterVariants(long masterCard);
  // Something of the card was written in this store: its card and variants
  // are looked up in the files from now on.
  void Touched(long masterCard);

 private:
  struct Card;
  struct Variant;
  // Bytes of a target field for bytes of a source field (looked up by a view).
  struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
  };
  using Images = std::unordered_map<std::string, std::optional<std::string>, ViewHash, std::equal_to<>>;
  Card& CardAt(long recno);
  Variant& VariantAt(long recno);
  // The bytes field `to` of a store record would take from field `from` of
  // a master record (pair: which copy, for the bytes worked out before).
  std::optional<std::string> CopyImage(size_t pair, const TField& from, const TField& to, const char* record);
  bool StockHolds(const TField& storeStock, const char* storeRecord, const TField& masterColumn,
                  const char* masterRecord, Images& images);

  TData& data_;
  TStoreTables* store_ = nullptr;
  const TTransferFields* fields_ = nullptr;
  std::string layout_;  // the store's field layout and tag expressions the caches hold for
  std::unique_ptr<TTableSnapshot> master_, masterVariants_, cards_, variants_;
  std::vector<long> order_;
  std::vector<TTagEntry> variantEntries_;
  std::unique_ptr<TKeyFinder> cardFinder_, variantFinder_;
  std::vector<Card> cardCache_;
  std::vector<Variant> variantCache_;
  std::vector<bool> cardValid_, variantValid_;
  bool groupsValid_ = false;
  // Per copy of a master field to a store field: the store's bytes for the master's bytes.
  std::vector<Images> copyImages_;
  // Per store: the master column's bytes for a store's stock bytes.
  Images cardStock_, variantStock_;
  std::unordered_set<std::string> touchedCards_, touchedVariants_;
};
