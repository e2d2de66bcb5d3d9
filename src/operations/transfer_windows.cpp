#include "operations/transfer_windows.h"

#include <cstring>
#include <exception>

#include "data/catalogue.h"
#include "data/data_module.h"
#include "operations/store_tables.h"
#include "xbase/cdx/cdx_tag.h"

namespace {

// Whether the windows can follow the tag as the walk's seeks do.
bool Followable(const XbCdxTag* tag) { return tag && tag->Source() && !tag->Descending() && !tag->HasRange(); }

// What the bytes a card's fields take in a store depend on: the store's
// field layout, its translation and its tags.
std::string Layout(TDbfTable& table) {
  std::string layout = table.TranslateASCII() ? "+" : "-";
  for (const XbField& f : table.File().Fields())
    layout += f.name + ':' + f.type + std::to_string(f.length) + '.' + std::to_string(f.decimals) + ';';
  if (const XbCdxTag* tag = table.CurrentTag())
    layout += tag->KeyExpression() + '|' + tag->FilterExpression() + '|' + std::to_string(tag->KeyLength());
  return layout + '\n';
}

bool SameField(const char* a, const char* b, const TField& field) {
  const XbField& f = *field.Binding();
  return std::memcmp(a + f.offset, b + f.offset, static_cast<size_t>(f.length)) == 0;
}

bool FieldHolds(const char* record, const TField& field, const char* image) {
  const XbField& f = *field.Binding();
  return std::memcmp(record + f.offset, image, static_cast<size_t>(f.length)) == 0;
}

// The walk compares prices as numbers; equal bytes read by fields of one
// type give equal numbers without reading them.
bool SamePrice(const TField& master, const char* masterRecord, const TField& store, const char* storeRecord) {
  const XbField& m = *master.Binding();
  const XbField& s = *store.Binding();
  if (master.DataType() == store.DataType() && m.type == s.type && m.length == s.length &&
      std::memcmp(masterRecord + m.offset, storeRecord + s.offset, static_cast<size_t>(m.length)) == 0)
    return true;
  return master.AsFloatIn(masterRecord) == store.AsFloatIn(storeRecord);
}

// The master cards in the order of the walk, none when the tag cannot tell.
std::optional<std::vector<long>> VisibleInOrder(const TTableSnapshot& snapshot, const XbCdxTag* tag) {
  std::vector<long> order;
  if (tag) {
    std::optional<std::vector<TTagEntry>> entries = TagEntries(snapshot, *tag);
    if (!entries) return std::nullopt;
    for (const TTagEntry& e : *entries) order.push_back(e.recno);
  } else {
    for (long recno = 1; recno <= snapshot.Count(); ++recno)
      if (snapshot.Visible(recno)) order.push_back(recno);
  }
  return order;
}

// Whether a text field's bytes go over to a field of the same layout as
// they are: plain ASCII reads and writes back unchanged, whatever the code
// page, and trailing blanks are taken off and put back.
bool CopiesAsTheyAre(const TField& from, const TField& to, std::string_view raw) {
  const XbField &a = *from.Binding(), &b = *to.Binding();
  if (a.type != 'C' || b.type != 'C' || a.length != b.length || from.DataType() != TFieldType::String ||
      to.DataType() != TFieldType::String)
    return false;
  for (char c : raw)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

bool Among(const std::unordered_set<std::string>& touched, const std::string& key) {
  return !touched.empty() && touched.count(key) != 0;
}

// Marks as unknown what is cached of the records whose `fields` differ
// between `held` (none: nothing held yet) and `fresh`, and of those new in it.
void ForgetChanged(const TTableSnapshot& fresh, const TTableSnapshot* held, const std::vector<TField*>& fields,
                   std::vector<bool>& valid) {
  const long kept = held ? std::min(held->Count(), fresh.Count()) : 0;
  valid.resize(static_cast<size_t>(fresh.Count()), false);
  for (long recno = 1; recno <= kept; ++recno) {
    if (!valid[recno - 1]) continue;
    const char *before = held->Record(recno), *now = fresh.Record(recno);
    for (const TField* field : fields)
      if (!SameField(before, now, *field)) {
        valid[recno - 1] = false;
        break;
      }
  }
  for (long recno = kept + 1; recno <= fresh.Count(); ++recno) valid[recno - 1] = false;
}

}  // namespace

std::optional<std::string> TTransferWindows::CopyImage(size_t pair, const TField& from, const TField& to,
                                                       const char* record) {
  std::string_view raw = XbDbfFile::RawField(record, *from.Binding());
  if (CopiesAsTheyAre(from, to, raw)) return std::string(raw);
  if (copyImages_.size() <= pair) copyImages_.resize(pair + 1);
  Images& images = copyImages_[pair];
  auto at = images.find(raw);
  if (at == images.end()) at = images.emplace(std::string(raw), to.ImageOf(from.ValueIn(record))).first;
  return at->second;
}

struct TTransferWindows::Card {
  std::optional<std::string> key;        // what the seek of the card number looks for in the store
  std::string images;                    // the present card's fields as the store card would hold them
  bool imagesKnown = false;              // false: a field's write would fail (the walk raises it)
  std::optional<std::string> low, high;  // the key range of its master variants
  bool groupKnown = false;
  size_t first = 0, last = 0;  // its master variants: entries [first, last) of the variant tag
};

struct TTransferWindows::Variant {
  std::string key;                  // what the seek of card number and index looks for in the store
  std::optional<std::string> note;  // the note as the store variant would hold it
};

TTransferWindows::TTransferWindows(TData& data) : data_(data) {}
TTransferWindows::~TTransferWindows() = default;

bool TTransferWindows::ReadStore(TStoreTables& store, const TTransferFields& f) {
  TDbfTable &master = data_.Sor0000, &masterVariants = data_.Skl0000, &cards = store.cards, &variants = store.variants;
  const XbCdxTag* masterTag = master.CurrentTag();
  // The master cards may be walked in a descending order; the tags sought
  // in and the variants' range must be ascending.
  if ((masterTag && (!masterTag->Source() || masterTag->HasRange())) || !Followable(masterVariants.CurrentTag()) ||
      !Followable(cards.CurrentTag()) || !Followable(variants.CurrentTag()))
    return false;

  // Everything is read before anything held is replaced: a store the
  // windows cannot follow leaves them as they were.
  auto freshMaster = std::make_unique<TTableSnapshot>(master);
  const bool masterSame = master_ && master_->Bytes() == freshMaster->Bytes();
  std::optional<std::vector<long>> order;
  if (!masterSame && !(order = VisibleInOrder(*freshMaster, masterTag))) return false;
  auto freshVariants = std::make_unique<TTableSnapshot>(masterVariants);
  const bool variantsSame = masterVariants_ && masterVariants_->Bytes() == freshVariants->Bytes();
  std::optional<std::vector<TTagEntry>> variantEntries;
  if (!variantsSame && !(variantEntries = TagEntries(*freshVariants, *masterVariants.CurrentTag()))) return false;
  auto storeCards = std::make_unique<TTableSnapshot>(cards);
  std::optional<std::vector<TTagEntry>> cardKeys = TagKeys(*storeCards, *cards.CurrentTag());
  if (!cardKeys) return false;
  auto storeVariants = std::make_unique<TTableSnapshot>(variants);
  std::optional<std::vector<TTagEntry>> variantKeys = TagKeys(*storeVariants, *variants.CurrentTag());
  if (!variantKeys) return false;

  store_ = &store;
  fields_ = &f;
  const std::string layout = Layout(cards) + Layout(variants);
  if (layout != layout_) {
    layout_ = layout;
    cardValid_.clear();
    variantValid_.clear();
    copyImages_.clear();
  }
  if (!masterSame) {
    std::vector<TField*> used{f.kav};
    for (const auto& pair : f.presentCard) used.push_back(pair.first);
    ForgetChanged(*freshMaster, master_.get(), used, cardValid_);
    order_ = std::move(*order);
    master_ = std::move(freshMaster);
  }
  cardCache_.resize(static_cast<size_t>(master_->Count()));
  cardValid_.resize(static_cast<size_t>(master_->Count()), false);
  if (!variantsSame) {
    ForgetChanged(*freshVariants, masterVariants_.get(), {f.variantKav, f.variantInd, f.variantNote}, variantValid_);
    variantEntries_ = std::move(*variantEntries);
    for (Card& card : cardCache_) card.groupKnown = false;
    masterVariants_ = std::move(freshVariants);
  }
  variantCache_.resize(static_cast<size_t>(masterVariants_->Count()));
  variantValid_.resize(static_cast<size_t>(masterVariants_->Count()), false);

  cards_ = std::move(storeCards);
  cardFinder_ = std::make_unique<TKeyFinder>(std::move(*cardKeys));
  variants_ = std::move(storeVariants);
  variantFinder_ = std::make_unique<TKeyFinder>(std::move(*variantKeys));
  cardStock_.clear();
  variantStock_.clear();
  touchedCards_.clear();
  touchedVariants_.clear();
  return true;
}

TTransferWindows::Card& TTransferWindows::CardAt(long recno) {
  Card& card = cardCache_[recno - 1];
  if (cardValid_[recno - 1]) return card;
  const TTransferFields& f = *fields_;
  const char* record = master_->Record(recno);
  const std::string number = CardKey(f.kav->AsStringIn(record));
  card.key = store_->cards.KeyToSeek(number);
  card.images.clear();
  card.imagesKnown = true;
  for (size_t pair = 0; pair < f.presentCard.size(); ++pair) {
    const auto& [from, to] = f.presentCard[pair];
    std::optional<std::string> image = CopyImage(pair, *from, *to, record);
    if (!image) {
      card.imagesKnown = false;
      break;
    }
    card.images += *image;
  }
  const TKeyRange range = CardVariantRange(number);
  card.low = data_.Skl0000.KeyToSeek(range.low);
  card.high = data_.Skl0000.KeyToSeek(range.high);
  card.groupKnown = false;
  cardValid_[recno - 1] = true;
  return card;
}

TTransferWindows::Variant& TTransferWindows::VariantAt(long recno) {
  Variant& variant = variantCache_[recno - 1];
  if (variantValid_[recno - 1]) return variant;
  const TTransferFields& f = *fields_;
  const char* record = masterVariants_->Record(recno);
  variant.key = store_->variants.KeyToSeekValues(
      {TValue(f.variantKav->AsStringIn(record)), TValue(f.variantInd->AsStringIn(record))});
  variant.note = CopyImage(f.presentCard.size(), *f.variantNote, *f.storeVariantNote, record);
  variantValid_[recno - 1] = true;
  return variant;
}

std::span<const TTagEntry> TTransferWindows::MasterVariants(long masterCard) {
  Card& card = CardAt(masterCard);
  if (!card.groupKnown) {
    const bool character = data_.Skl0000.CurrentTag()->Format().Character();
    std::tie(card.first, card.last) = EntriesInRange(variantEntries_, card.low, card.high, character);
    card.groupKnown = true;
  }
  return std::span<const TTagEntry>(variantEntries_).subspan(card.first, card.last - card.first);
}

bool TTransferWindows::StockHolds(const TField& storeStock, const char* storeRecord, const TField& masterColumn,
                                  const char* masterRecord, Images& images) {
  const std::string_view stock = XbDbfFile::RawField(storeRecord, *storeStock.Binding());
  auto at = images.find(stock);
  if (at == images.end())
    at = images.emplace(std::string(stock), masterColumn.ImageOf(TValue(storeStock.AsIntegerIn(storeRecord)))).first;
  return at->second && FieldHolds(masterRecord, masterColumn, at->second->data());
}

bool TTransferWindows::Unchanged(long masterCard) {
  const TTransferFields& f = *fields_;
  try {
    Card& card = CardAt(masterCard);
    if (!card.key || !card.imagesKnown || Among(touchedCards_, *card.key)) return false;
    const long storeCard = cardFinder_->Find(*card.key);
    if (storeCard == 0) return false;
    const char* master = master_->Record(masterCard);
    const char* store = cards_->Record(storeCard);
    const char* image = card.images.data();
    for (const auto& [from, to] : f.presentCard) {
      if (!FieldHolds(store, *to, image)) return false;
      image += to->Binding()->length;
    }
    if (!StockHolds(*f.stock, store, *f.masterStock, master, cardStock_)) return false;
    for (const auto& [masterPrice, storePrice] : f.prices)
      if (!SamePrice(*masterPrice, master, *storePrice, store)) return false;
    for (const TTagEntry& entry : MasterVariants(masterCard)) {
      const long masterVariant = entry.recno;
      Variant& variant = VariantAt(masterVariant);
      if (!variant.note || Among(touchedVariants_, variant.key)) return false;
      const long storeVariant = variantFinder_->Find(variant.key);
      if (storeVariant == 0) return false;
      const char* storeRecord = variants_->Record(storeVariant);
      if (!FieldHolds(storeRecord, *f.storeVariantNote, variant.note->data())) return false;
      if (!StockHolds(*f.storeVariantStock, storeRecord, *f.masterVariantStock, masterVariants_->Record(masterVariant),
                      variantStock_))
        return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;  // the walk of the card meets the error and raises it
  }
}

long TTransferWindows::StoreCard(long masterCard) {
  Card& card = CardAt(masterCard);
  if (!card.key || Among(touchedCards_, *card.key)) return 0;
  return cardFinder_->Find(*card.key);
}

long TTransferWindows::StoreVariant(long masterVariant) {
  Variant& variant = VariantAt(masterVariant);
  if (Among(touchedVariants_, variant.key)) return 0;
  return variantFinder_->Find(variant.key);
}

void TTransferWindows::Touched(long masterCard) {
  Card& card = CardAt(masterCard);
  if (card.key) touchedCards_.insert(*card.key);
  for (const TTagEntry& entry : MasterVariants(masterCard)) touchedVariants_.insert(VariantAt(entry.recno).key);
}
