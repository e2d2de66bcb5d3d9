// Repricing documents on a store's real files: numbering, header, items,
// journal rows, the card's new prices.

#include "operations/repricing.h"

#include <gtest/gtest.h>

#include <memory>

#include "chain_fixture.h"
#include "operations/journal.h"
#include "operations/store_tables.h"
#include "support/lock_holder.h"
#include "support/recording_ui.h"
#include "xbase/errors.h"

using namespace chain;

namespace {

// Builds a chain with an empty master and one store, binds data_ to it and creates the store's
// tables; the tests read their results back from store 0001's files.
class RepricingTest : public ::testing::Test {
 protected:
  void Make(Store s) {
    chain_.Master({}, {});
    chain_.AddStore(s);
    chain_.StoreList();
    chain_.Bind(data_);
    // Built after Bind has pointed data_ at the chain.
    store_ = std::make_unique<TStoreTables>(data_, chain_.StoreListDir(s.code), s.code);
    // A fixed clock reading makes PRP_DAT and PRP_KDY predictable; the items show hours and
    // minutes only, as "14:05".
    time_.Now = [] { return TClockReading{XbDate{2026, 12, 10}, 14, 5, 33}; };
  }
  std::vector<ReadRow> Rows(const char* object) { return ReadTable(chain_.StoreFile("0001", object)); }

  Chain chain_;
  RecordingUi ui_;
  TData data_{ui_};
  TTimeSettings time_;
  // Held by pointer because it can only be built in Make, once the store exists.
  std::unique_ptr<TStoreTables> store_;
};

// Three variants agreeing with their journal; price 1 from 100 to 110.
Store ThreeVariants() {
  // Variant 002 has no journal row, and card 000200 carries VAT 15 against 21. The counters stand
  // at journal row 3 and document 0000000125, so the next document is 0000000126 and new journal
  // rows start at 4.
  Store s;
  s.cards = {Card("000100", {100, 90, 80, 70, 60}, 21, {{"SOR_SKL", false}}), Card("000200", {5, 5, 5, 5, 5}, 15)};
  s.variants = {Variant("000100", "001", 0, 10), Variant("000100", "002", 0, 0), Variant("000100", "003", 0, -2),
                Variant("000200", "001", 0, 3)};
  s.journal = {Journal(1, "000100", "001", 10, 10), Journal(2, "000100", "003", -2, -2),
               Journal(3, "000200", "001", 3, 3)};
  s.cisDen = 3;
  s.cisPrc = "0000000125";
  return s;
}

TEST_F(RepricingTest, OneDocumentWithItemsAndJournalRowsPerVariant) {
  Make(ThreeVariants());
  TJournal journal(data_, *store_, time_);
  TRepricing repricing(data_, *store_, journal);
  ASSERT_TRUE(repricing.OpenDocument());
  EXPECT_EQ(repricing.DocumentNumber(), "0000000126");
  // The document number is ten digits wide, while the counter stores it unpadded as "126".
  EXPECT_EQ(Rows("Ciselnik").at(0)["CIS_PRC"], "126");
  EXPECT_TRUE(repricing.PrecenKartu("000100", {110, 90, 80, 70, 60}));
  // A second card in the same document: only price 3 differs.
  repricing.ResumeDocument();
  EXPECT_TRUE(repricing.PrecenKartu("000200", {5, 5, 4.5, 5, 5}));

  std::vector<ReadRow> items = Rows("PrecPol");
  ASSERT_EQ(items.size(), 4u);
  // PRP_ZPC is the price-1 change times the quantity: 10 × 10 = 100, 10 × 0 = 0 and 10 × -2 = -20
  // for 000100, and 0 × 3 = 0 for 000200, whose price 1 stays 5.
  const double zpc[] = {100, 0, -20, 0};
  const double kus[] = {10, 0, -2, 3};
  const char* ind[] = {"001", "002", "003", "001"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i]["PRP_DO1"], "0000000126");
    EXPECT_EQ(items[i]["PRP_KAV"], i < 3 ? "000100" : "000200");
    EXPECT_EQ(items[i]["PRP_IND"], ind[i]);
    EXPECT_EQ(Num(items[i], "PRP_ZPC"), zpc[i]);
    EXPECT_EQ(Num(items[i], "PRP_KUS"), kus[i]);
    EXPECT_EQ(items[i]["PRP_DAT"], "10.12.2026");
    EXPECT_EQ(items[i]["PRP_KDY"], "14:05");
    EXPECT_EQ(items[i]["PRP_OPE"], "");
  }
  EXPECT_EQ(Num(items[0], "PRP_PS1"), 100);
  EXPECT_EQ(Num(items[0], "PRP_PC1"), 110);
  EXPECT_EQ(Num(items[0], "PRP_PS5"), 60);
  EXPECT_EQ(Num(items[0], "PRP_DPH"), 21);
  EXPECT_EQ(Num(items[3], "PRP_PS3"), 5);
  EXPECT_EQ(Num(items[3], "PRP_PC3"), 4.5);
  EXPECT_EQ(Num(items[3], "PRP_DPH"), 15);

  std::vector<ReadRow> journalRows = Rows("Denik");
  // Three journal rows existed; each of the four items adds one, numbered 4 to 7, including
  // variant 002, which had none.
  ASSERT_EQ(journalRows.size(), 7u);
  for (int i = 0; i < 4; ++i) {
    ReadRow& r = journalRows[3 + i];
    EXPECT_EQ(r["DEN_OPE"], "010");
    EXPECT_EQ(r["DEN_DOK"], "0000000126");
    EXPECT_EQ(Num(r, "DEN_HPC"), zpc[i]);
    EXPECT_EQ(Num(r, "DEN_RAD"), 4 + i);
  }
  std::vector<ReadRow> headers = Rows("PrecHlav");
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0]["PRH_DO1"], "0000000126");
  EXPECT_EQ(headers[0]["PRH_DAT"], "10.12.2026");
  // The header sums the items' PRP_ZPC, 100 + 0 - 20 + 0 = 80, and unlike the items it carries no
  // time.
  EXPECT_EQ(Num(headers[0], "PRH_ZPC"), 80);
  EXPECT_EQ(headers[0]["PRH_KDY"], "");

  std::vector<ReadRow> cards = Rows("Sortiment");
  EXPECT_EQ(Num(cards[0], "SOR_PC1"), 110);
  EXPECT_EQ(cards[0]["SOR_SKL"], "T");
  EXPECT_EQ(Num(cards[1], "SOR_PC3"), 4.5);
  EXPECT_TRUE(ui_.messages.empty());

  // The header stays locked for the store while the document is open.
  std::string prh = chain_.StoreFile("0001", "PrecHlav");
  // While the document is open, header record 1 stays locked where a shop program would lock it;
  // closing PrecHlav releases it.
  EXPECT_FALSE(OtherProcessCanLock(prh, ShopRecordLock(1), 1));
  data_.PrecHlav.Close();
  EXPECT_TRUE(OtherProcessCanLock(prh, ShopRecordLock(1), 1));
  // The remaining store tables are closed before the index check.
  data_.Sortiment.Close();
  data_.Sklad.Close();
  data_.Denik.Close();
  data_.PrecPol.Close();
  EXPECT_EQ(chain_.CheckIndexes(), "");
}

TEST_F(RepricingTest, ACardWithoutVariantsGetsItsPricesAndNoItem) {
  Store s;
  s.cards = {Card("000100", {10, 10, 10, 10, 10})};
  Make(s);
  TJournal journal(data_, *store_, time_);
  TRepricing repricing(data_, *store_, journal);
  ASSERT_TRUE(repricing.OpenDocument());
  EXPECT_EQ(repricing.DocumentNumber(), "0000000001");
  EXPECT_TRUE(repricing.PrecenKartu("000100", {12, 11, 10, 10, 10}));
  // With no variants the card still gets its new prices and SOR_SKL, and a header is written with
  // PRH_ZPC 0, but no item or journal row appears.
  EXPECT_TRUE(Rows("PrecPol").empty());
  EXPECT_TRUE(Rows("Denik").empty());
  EXPECT_EQ(Num(Rows("PrecHlav").at(0), "PRH_ZPC"), 0);
  EXPECT_EQ(Num(Rows("Sortiment").at(0), "SOR_PC1"), 12);
  EXPECT_EQ(Num(Rows("Sortiment").at(0), "SOR_PC2"), 11);
  EXPECT_EQ(Rows("Sortiment").at(0)["SOR_SKL"], "T");
  // A card that is not in the store changes nothing.
  EXPECT_TRUE(repricing.PrecenKartu("000999", {1, 1, 1, 1, 1}));
  // An unknown KAV still returns true and adds no card.
  EXPECT_EQ(Rows("Sortiment").size(), 1u);
}

TEST_F(RepricingTest, CounterHeldByAShopProgramOpensNoDocument) {
  Make(ThreeVariants());
  std::string cis = chain_.StoreFile("0001", "Ciselnik");
  {
    // The shop holds counter record 1 until the holder is destroyed at the end of this block.
    LockHolder shop(cis, ShopRecordLock(1), 1, -1);
    ASSERT_TRUE(shop.Locked());
    TJournal journal(data_, *store_, time_);
    TRepricing repricing(data_, *store_, journal);
    // Failing to lock, OpenDocument returns false, leaves no document open and closes the counter
    // table again.
    EXPECT_FALSE(repricing.OpenDocument());
    EXPECT_FALSE(repricing.DocumentOpen());
    EXPECT_FALSE(data_.Ciselnik.Active());
  }
  // The failure is shown once, naming the counter's file, and the counter keeps its padded value,
  // never rewritten.
  EXPECT_EQ(ui_.Texts(), std::vector<std::string>{"Nelze zamknout zaznam v tabulce Cis0001.dbf"});
  EXPECT_EQ(Rows("Ciselnik").at(0)["CIS_PRC"], "0000000125");
  EXPECT_TRUE(Rows("PrecHlav").empty());
}

// An empty CIS_PRC cannot be converted, so OpenDocument throws ETamorixError. The counter table
// ends closed, no header is written, and the counter's record lock is released for another
// process.
TEST_F(RepricingTest, ACounterThatHoldsNoNumberEndsWithTheConversionError) {
  Store s = ThreeVariants();
  s.cisPrc = "";
  Make(s);
  TJournal journal(data_, *store_, time_);
  TRepricing repricing(data_, *store_, journal);
  try {
    repricing.OpenDocument();
    ADD_FAILURE() << "no error";
  } catch (const ETamorixError& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid integer value");
  }
  EXPECT_FALSE(data_.Ciselnik.Active());
  EXPECT_TRUE(Rows("PrecHlav").empty());
  std::string cis = chain_.StoreFile("0001", "Ciselnik");
  EXPECT_TRUE(OtherProcessCanLock(cis, ShopRecordLock(1), 1));
}

}  // namespace
