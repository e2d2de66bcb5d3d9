#include "operations/transfer_fields.h"

#include "data/data_module.h"

namespace {

const char* const kPresentCardFields[] = {"SOR_NAC", "SOR_VYR", "SOR_MJE", "SOR_OBJ", "SOR_HMO", "SOR_BAL", "SOR_DRU",
                                          "SOR_SKU", "SOR_PSK", "SOR_EAN", "SOR_POZ", "SOR_SKL", "SOR_OLD", "SOR_KOM",
                                          "SOR_MIN", "SOR_SLE", "SOR_KDO", "SOR_KVY", "SOR_OTV"};
const char* const kNewCardFields[] = {"SOR_KAV", "SOR_NAC", "SOR_PC1", "SOR_PC2", "SOR_PC3", "SOR_PC4", "SOR_PC5",
                                      "SOR_VYR", "SOR_MJE", "SOR_OBJ", "SOR_HMO", "SOR_BAL", "SOR_DRU", "SOR_SKU",
                                      "SOR_PSK", "SOR_EAN", "SOR_POZ", "SOR_SKL", "SOR_OLD", "SOR_KOM", "SOR_MIN",
                                      "SOR_SLE", "SOR_KDO", "SOR_KVY", "SOR_DAN", "SOR_OTV"};
const char* const kNewVariantFields[] = {"SKL_KAV", "SKL_IND", "SKL_SNC", "SKL_MEN", "SKL_KUR", "SKL_POZ"};
const char* const kPrices[] = {"SOR_PC1", "SOR_PC2", "SOR_PC3", "SOR_PC4", "SOR_PC5"};

template <size_t N>
TFieldPairs Pairs(const TDbfTable& from, const TDbfTable& to, const char* const (&names)[N]) {
  TFieldPairs pairs;
  for (const char* name : names) pairs.push_back({&from.FieldByName(name), &to.FieldByName(name)});
  return pairs;
}

}  // namespace

TTransferFields::TTransferFields(TData& d, const std::string& cardColumn, const std::string& variantColumn)
    : kav(&d.Sor0000.FieldByName("SOR_KAV")),
      stock(&d.Sortiment.FieldByName("SOR_STA")),
      masterStock(&d.Sor0000.FieldByName(cardColumn)),
      variantKav(&d.Skl0000.FieldByName("SKL_KAV")),
      variantInd(&d.Skl0000.FieldByName("SKL_IND")),
      variantNote(&d.Skl0000.FieldByName("SKL_POZ")),
      masterVariantStock(&d.Skl0000.FieldByName(variantColumn)),
      storeVariantNote(&d.Sklad.FieldByName("SKL_POZ")),
      storeVariantStock(&d.Sklad.FieldByName("SKL_STA")),
      presentCard(Pairs(d.Sor0000, d.Sortiment, kPresentCardFields)),
      newCard(Pairs(d.Sor0000, d.Sortiment, kNewCardFields)),
      newVariant(Pairs(d.Skl0000, d.Sklad, kNewVariantFields)),
      prices(Pairs(d.Sor0000, d.Sortiment, kPrices)) {}

void Copy(const TFieldPairs& pairs) {
  for (const auto& [from, to] : pairs) to->SetValue(from->Value());
}

bool CopyChangesNothing(const TFieldPairs& pairs) {
  for (const auto& [from, to] : pairs)
    if (!to->Holds(from->Value())) return false;
  return true;
}
