#pragma once
// The catalogue's keys and field groups, in one place for the operations
// and the screens. A card is known by its number (SOR_KAV), a variant by
// its card number and its index (SKL_IND); the tag KAV of every variant
// table holds the two side by side, each blank-padded to its field's
// width as the file stores it. The widths are those of the layouts.

#include <array>
#include <cstddef>
#include <string>

// Characters of a card number and of a variant index (from the layouts).
size_t CardNumberWidth();
size_t VariantIndexWidth();

// The card number as the tags hold it: cut or blank-padded to its width.
std::string CardKey(const std::string& kav);
// The variant's key in tag KAV of a variant table: the card key and the
// index, cut or blank-padded to its width.
std::string VariantKey(const std::string& kav, const std::string& ind);

// The keys of a card's variants whose index is made of digits: from the
// card key followed by "000" to the card key followed by "999". An index
// that begins with a letter lies outside it.
struct TKeyRange {
  std::string low, high;
};
TKeyRange CardVariantRange(const std::string& kav);

// The index of the first variant of a new card.
inline constexpr const char* kFirstVariantIndex = "01";

// A card's sale prices, price list A to E, in this order.
inline constexpr std::array<const char*, 5> kCardPriceFields = {"SOR_PC1", "SOR_PC2", "SOR_PC3", "SOR_PC4", "SOR_PC5"};
using TCardPrices = std::array<double, kCardPriceFields.size()>;

// The fields a new variant takes from the variant it is made from (a master
// variant in a store, an import variant in the master).
inline constexpr std::array<const char*, 6> kVariantCopyFields = {"SKL_KAV", "SKL_IND", "SKL_SNC",
                                                                  "SKL_MEN", "SKL_KUR", "SKL_POZ"};
