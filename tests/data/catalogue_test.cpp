// The catalogue's keys as the tags of the card and variant tables hold them.

#include "data/catalogue.h"

#include <gtest/gtest.h>

#include "data/table_layouts.h"

namespace {

TEST(CatalogueKeys, CardAndVariantKeysStandAtTheFieldsPlaces) {
  struct Case {
    const char* kav;
    const char* ind;
    const char* card;
    const char* variant;
  };
  const Case cases[] = {
      {"000100", "001", "000100", "000100001"},
      {"123", "1", "123   ", "123   1  "},
      {"", "", "      ", "         "},
      {"0001009", "0012", "000100", "000100001"},  // longer than the fields: cut
      // A letter beyond ASCII takes one byte in the file: it is counted as
      // one, and never cut in half.
      {"00Č100", "ÁÉ1", "00Č100", "00Č100ÁÉ1"},
      {"Č", "Á", "Č     ", "Č     Á  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kav) + "/" + c.ind);
    EXPECT_EQ(CardKey(c.kav), c.card);
    EXPECT_EQ(VariantKey(c.kav, c.ind), c.variant);
  }
  const TKeyRange range = CardVariantRange("123");
  EXPECT_EQ(range.low, "123   000");
  EXPECT_EQ(range.high, "123   999");
}

// Every table that keys a card or a variant holds the card number and the
// variant index in fields of the widths the keys are built for.
TEST(CatalogueKeys, EveryCardAndVariantFieldHasTheKeysWidth) {
  EXPECT_EQ(CardNumberWidth(), 6u);
  EXPECT_EQ(VariantIndexWidth(), 3u);
  const std::pair<const char*, const char*> cardFields[] = {
      {"Sor0000", "SOR_KAV"}, {"Sortiment", "SOR_KAV"}, {"Skl0000", "SKL_KAV"}, {"Sklad", "SKL_KAV"},
      {"Denik", "DEN_KAV"},   {"PrecPol", "PRP_KAV"},   {"Cep0000", "CEP_KAV"}};
  for (const auto& [object, field] : cardFields)
    EXPECT_EQ(static_cast<size_t>(TableLayoutOf(object).Find(field)->width), CardNumberWidth()) << object;
  const std::pair<const char*, const char*> indexFields[] = {
      {"Skl0000", "SKL_IND"}, {"Sklad", "SKL_IND"}, {"Denik", "DEN_IND"}, {"PrecPol", "PRP_IND"}};
  for (const auto& [object, field] : indexFields)
    EXPECT_EQ(static_cast<size_t>(TableLayoutOf(object).Find(field)->width), VariantIndexWidth()) << object;
}

}  // namespace
