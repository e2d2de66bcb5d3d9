/*
 * Looks up, once per store, the master and store field objects the transfer reads and writes, and
 * pairs master and store fields of the same name into copy lists. The constructor finds the single
 * fields and builds the four lists with Pairs; Copy writes each master value into its store field,
 * and CopyChangesNothing tells whether such a copy would change any store field. The master stock
 * columns are named by the caller.
 */
#include "operations/transfer_fields.h"

#include "data/catalogue.h"
#include "data/data_module.h"
#include "operations/store_tables.h"

namespace {

// Unlike the new-card list, this one leaves out the card number, the five prices and SOR_DAN, so
// an existing store card keeps those.
const char* const kPresentCardFields[] = {"SOR_NAC", "SOR_VYR", "SOR_MJE", "SOR_OBJ", "SOR_HMO", "SOR_BAL", "SOR_DRU",
                                          "SOR_SKU", "SOR_PSK", "SOR_EAN", "SOR_POZ", "SOR_SKL", "SOR_OLD", "SOR_KOM",
                                          "SOR_MIN", "SOR_SLE", "SOR_KDO", "SOR_KVY", "SOR_OTV"};
const char* const kNewCardFields[] = {"SOR_KAV", "SOR_NAC", "SOR_PC1", "SOR_PC2", "SOR_PC3", "SOR_PC4", "SOR_PC5",
                                      "SOR_VYR", "SOR_MJE", "SOR_OBJ", "SOR_HMO", "SOR_BAL", "SOR_DRU", "SOR_SKU",
                                      "SOR_PSK", "SOR_EAN", "SOR_POZ", "SOR_SKL", "SOR_OLD", "SOR_KOM", "SOR_MIN",
                                      "SOR_SLE", "SOR_KDO", "SOR_KVY", "SOR_DAN", "SOR_OTV"};

template <typename Names>
TFieldPairs Pairs(const TDbfTable& from, const TDbfTable& to, const Names& names) {
  TFieldPairs pairs;
  // Pairs follow the order of `names`, so a list's order is the order in which its fields are
  // copied.
  for (const char* name : names) pairs.push_back({&from.FieldByName(name), &to.FieldByName(name)});
  return pairs;
}

}  // namespace

TTransferFields::TTransferFields(TData& d, TStoreTables& store, const std::string& cardColumn,
                                 const std::string& variantColumn)
    : kav(&d.Sor0000.FieldByName("SOR_KAV")),
      stock(&store.cards.FieldByName("SOR_STA")),
      masterStock(&d.Sor0000.FieldByName(cardColumn)),
      variantKav(&d.Skl0000.FieldByName("SKL_KAV")),
      variantInd(&d.Skl0000.FieldByName("SKL_IND")),
      variantNote(&d.Skl0000.FieldByName("SKL_POZ")),
      masterVariantStock(&d.Skl0000.FieldByName(variantColumn)),
      storeVariantNote(&store.variants.FieldByName("SKL_POZ")),
      storeVariantStock(&store.variants.FieldByName("SKL_STA")),
      presentCard(Pairs(d.Sor0000, store.cards, kPresentCardFields)),
      newCard(Pairs(d.Sor0000, store.cards, kNewCardFields)),
      newVariant(Pairs(d.Skl0000, store.variants, kVariantCopyFields)),
      prices(Pairs(d.Sor0000, store.cards, kCardPriceFields)) {}

void Copy(const TFieldPairs& pairs) {
  for (const auto& [from, to] : pairs) to->SetValue(from->Value());
}

// Stops at the first target that would change; an empty list gives true.
bool CopyChangesNothing(const TFieldPairs& pairs) {
  for (const auto& [from, to] : pairs)
    if (!to->Holds(from->Value())) return false;
  return true;
}
