// Journal entries and card reconstruction on a store's real files.

#include "operations/journal.h"

#include <gtest/gtest.h>

#include <memory>

#include "chain_fixture.h"
#include "operations/store_tables.h"
#include "support/fake_platform.h"
#include "support/lock_holder.h"
#include "support/recording_ui.h"

using namespace chain;

namespace {

// Builds time settings whose clock always reads 10 December 2026 at h:m:s, with the given long
// time format. The journal row's DEN_DAT and DEN_KDY are taken from these settings, so tests can
// compare exact text such as "10.12.2026" and "14:05".
TTimeSettings FixedTime(int h, int m, int s, std::string format = "H:mm:ss") {
  TTimeSettings t;
  t.LongTimeFormat = std::move(format);
  t.Now = [=] { return TClockReading{XbDate{2026, 12, 10}, h, m, s}; };
  return t;
}

// Each test builds store 0001 with the single card 000100 on disk. The data module reports to ui_,
// so a test can inspect the messages, progress windows and busy cursor that a call left behind.
class JournalTest : public ::testing::Test {
 protected:
  // One store card 000100 with the given variants and journal rows.
  void Make(std::vector<Row> variants, std::vector<Row> journal, int cisDen = 40) {
    // The store card's SOR_STA is 99 and is never derived from its variants here. It stays 99
    // unless the card is rebuilt, which is how the tests tell whether a rebuild happened.
    chain_->Master({Card("000100", {10, 10, 10, 10, 10})}, {});
    Store s;
    s.cards = {Card("000100", {10, 10, 10, 10, 10}, 21, {{"SOR_STA", 99}})};
    s.variants = std::move(variants);
    s.journal = std::move(journal);
    s.cisDen = cisDen;
    chain_->AddStore(s);
    chain_->StoreList();
    chain_->Bind(data_);
    // The previous store tables object is destroyed before the new one is built over the same data
    // module, so the two never exist at once.
    store_.reset();
    store_ = std::make_unique<TStoreTables>(data_, chain_->StoreListDir("0001"), "0001");
  }
  std::vector<ReadRow> Rows(const char* object) { return ReadTable(chain_->StoreFile("0001", object)); }
  // Takes the first Sklad row with that index. at(0) throws when there is none, which fails the
  // test.
  ReadRow VariantRow(const std::string& ind) { return Where(Rows("Sklad"), "SKL_IND", ind).at(0); }

  // Held through a pointer so that a case can swap in a fresh chain in a new temporary folder,
  // leaving no files from earlier cases behind.
  std::unique_ptr<Chain> chain_ = std::make_unique<Chain>();
  RecordingUi ui_;
  TData data_{ui_};
  std::unique_ptr<TStoreTables> store_;
};

// The consistency rule decides whether the card is rebuilt before the row.
TEST_F(JournalTest, ConsistentStockIsTakenAsItIsAndOtherStockIsRebuiltFirst) {
  struct Case {
    const char* what;
    int poc, sta;
    std::vector<std::pair<int, double>> rows;  // DEN_KUS, DEN_ZAS
    // The discount row moves no pieces, so its DEN_ZAS equals the variant's stock after any
    // rebuild.
    int stockAfter;                            // SKL_STA afterwards = DEN_ZAS of the new row
    bool rebuilt;
  };
  // Each case gives the journal's stock as the last row's DEN_ZAS, rounded half to even, or the
  // opening stock when there are no rows; the card is rebuilt when that differs from SKL_STA. In
  // "13.5 rounds to 14", 13.5 rounds to 14, which is not 13, so the card is rebuilt to 0 + 10 + 4
  // = 14. In "last row counts", the last row's 6 is not 7, so the card is rebuilt to 2 + 5 - 1 =
  // 6.
  const Case cases[] = {
      {"no rows, stock 0", 4, 0, {}, 0, false},
      {"no rows, stock 5: rebuilt to the opening stock", 3, 5, {}, 3, true},
      {"12.6 and 13 agree after rounding", 0, 13, {{10, 12.6}}, 13, false},
      {"12.5 rounds to 12 (half to even)", 0, 12, {{10, 12.5}}, 12, false},
      {"13.5 rounds to 14: rebuilt", 0, 13, {{10, 4}, {4, 13.5}}, 14, true},
      {"last row counts, not the first", 2, 7, {{5, 7}, {-1, 6}}, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Row> journal;
    int rad = 1;
    // The existing rows are numbered from 1. The new row's number comes from the counter CIS_DEN
    // (40), so it is 41 in every case.
    for (auto [kus, zas] : c.rows) journal.push_back(Journal(rad++, "000100", "001", kus, zas));
    ui_.Clear();
    chain_ = std::make_unique<Chain>();
    Make({Variant("000100", "001", c.poc, c.sta)}, journal, 40);
    TJournal j(data_, *store_, FixedTime(14, 5, 33));
    ASSERT_TRUE(j.ZapisSleva("000100", "001", "0000000007", "010", 12.5f, 21.0f));
    EXPECT_EQ(j.cardsRebuilt, c.rebuilt ? 1 : 0);
    EXPECT_EQ(Num(VariantRow("001"), "SKL_STA"), c.stockAfter);
    std::vector<ReadRow> rows = Rows("Denik");
    ASSERT_EQ(rows.size(), c.rows.size() + 1);
    const ReadRow& row = rows.back();
    EXPECT_EQ(Num(row, "DEN_ZAS"), c.stockAfter);
    EXPECT_EQ(Num(row, "DEN_RAD"), 41);
    EXPECT_EQ(Num(Rows("Ciselnik").at(0), "CIS_DEN"), 41);
    if (c.rebuilt) {
      EXPECT_EQ(Num(Rows("Sortiment").at(0), "SOR_STA"), c.stockAfter);
      ASSERT_EQ(ui_.progressWindows.size(), 1u);
      const RecordedProgress& p = *ui_.progressWindows[0];
      EXPECT_EQ(p.caption, "Rekonstrukce skladové karty");
      EXPECT_EQ(p.description, "Název sortimentu ");
      EXPECT_EQ(p.label, "Karta 000100");
      EXPECT_TRUE(p.closed && p.destroyed);
      // With no journal rows, no progress position is required, so the 100 at the end is checked
      // only when there are rows.
      if (!c.rows.empty()) {
        EXPECT_EQ(p.positions.back(), 100);
      }
      EXPECT_EQ(ui_.busyCursor, (std::vector<bool>{true, false}));
    } else {
      EXPECT_TRUE(ui_.progressWindows.empty());
      EXPECT_EQ(Num(Rows("Sortiment").at(0), "SOR_STA"), 99);
    }
    EXPECT_TRUE(ui_.messages.empty());
  }
}

TEST_F(JournalTest, TheRowCarriesEveryFieldAndTheTablesComeBackAsTheyWere) {
  Make({Variant("000100", "001", 0, 0), Variant("000100", "002", 0, 0)}, {});
  data_.UserInitials = "PK";
  // Sklad stands on the second variant, Denik is closed.
  data_.Sklad.Last();
  long skladRec = data_.Sklad.RecNo();
  data_.Denik.Close();
  data_.Denik.SetIndexName("");
  TJournal j(data_, *store_, FixedTime(14, 5, 33));
  // The price is passed as a float, so the value stored is the float nearest 1234567.89, not the
  // decimal itself.
  ASSERT_TRUE(j.ZapisSleva("000100", "001", "0000000007", "010", 1234567.89f, 21.0f));
  EXPECT_EQ(data_.Sklad.RecNo(), skladRec);
  EXPECT_EQ(data_.Sklad.IndexName(), "KAV");
  EXPECT_FALSE(data_.Denik.Active());
  EXPECT_EQ(data_.Denik.IndexName(), "");

  ReadRow row = Rows("Denik").at(0);
  EXPECT_EQ(row["DEN_DAT"], "10.12.2026");
  EXPECT_EQ(row["DEN_KDY"], "14:05");
  EXPECT_EQ(row["DEN_KAV"], "000100");
  EXPECT_EQ(row["DEN_IND"], "001");
  EXPECT_EQ(row["DEN_OPE"], "010");
  EXPECT_EQ(row["DEN_DOK"], "0000000007");
  EXPECT_EQ(row["DEN_REF"], "PK");
  EXPECT_EQ(Num(row, "DEN_KUS"), 0);
  EXPECT_EQ(Num(row, "DEN_HNC"), 0);
  EXPECT_EQ(Num(row, "DEN_DAN"), 21);
  // Single precision: 1234567.89 reaches the table as 1234567.875.
  EXPECT_NEAR(Num(row, "DEN_HPC"), 1234567.875, 0.0051);
  // This proves the single-precision value is written as it is, not rounded back to the decimal
  // that was passed.
  EXPECT_NE(Num(row, "DEN_HPC"), 1234567.89);

  // An hour without a leading zero: five characters end with the colon.
  TJournal early(data_, *store_, FixedTime(9, 5, 33));
  ASSERT_TRUE(early.ZapisSleva("000100", "002", "0000000007", "010", 0.0f, 21.0f));
  EXPECT_EQ(Rows("Denik").at(1)["DEN_KDY"], "9:05:");
  // Each successful row takes the next counter value: 40 became 41 for the first row and 42 for
  // this one.
  EXPECT_EQ(Num(Rows("Denik").at(1), "DEN_RAD"), 42);
  // An empty report means dbftool found every index file of the chain consistent with its table
  // after both appends.
  EXPECT_EQ(chain_->CheckIndexes(), "");
}

TEST_F(JournalTest, MissingCardOrVariantWritesNothing) {
  Make({Variant("000100", "001", 0, 0)}, {});
  TJournal j(data_, *store_, FixedTime(10, 0, 0));
  EXPECT_FALSE(j.ZapisSleva("000200", "001", "1", "010", 1, 21));
  EXPECT_FALSE(j.ZapisSleva("000100", "002", "1", "010", 1, 21));
  EXPECT_TRUE(Rows("Denik").empty());
  EXPECT_EQ(Num(Rows("Ciselnik").at(0), "CIS_DEN"), 40);
  EXPECT_TRUE(ui_.messages.empty());
}

// Variant 001 is rebuilt to its opening stock 2 plus the row's 3, giving 5. Variant A1 keeps its
// 50 and is left out of the card's total, so SOR_STA is 5, not 55.
TEST_F(JournalTest, AVariantIndexBeginningWithALetterIsNeitherRebuiltNorCounted) {
  Make({Variant("000100", "001", 2, 9), Variant("000100", "A1", 0, 50)}, {Journal(1, "000100", "001", 3, 5)});
  TJournal j(data_, *store_, FixedTime(10, 0, 0));
  ASSERT_TRUE(j.RekonstrukceKarty("000100"));
  EXPECT_EQ(Num(VariantRow("001"), "SKL_STA"), 5);
  EXPECT_EQ(Num(VariantRow("A1"), "SKL_STA"), 50);
  EXPECT_EQ(Num(Rows("Sortiment").at(0), "SOR_STA"), 5);
  // A card number the store does not have gives false.
  EXPECT_FALSE(j.RekonstrukceKarty("000999"));
  EXPECT_EQ(chain_->CheckIndexes(), "");
}

// A shop program holds the counter row: no row, counter unchanged, the
// variant's and the card's locks given up.
TEST_F(JournalTest, CounterRowHeldByAShopProgram) {
  Make({Variant("000100", "001", 0, 0)}, {});
  std::string cis = chain_->StoreFile("0001", "Ciselnik");
  // Record 1 of the counter table is locked at the shops' own offset, as a shop program would lock
  // it.
  LockHolder shop(cis, ShopRecordLock(1), 1, -1);
  ASSERT_TRUE(shop.Locked());
  TJournal j(data_, *store_, FixedTime(10, 0, 0));
  EXPECT_FALSE(j.ZapisSleva("000100", "001", "1", "010", 1, 21));
  EXPECT_EQ(ui_.Texts(), std::vector<std::string>{"Nelze zamknout zaznam v tabulce Cis0001.dbf"});
  EXPECT_TRUE(Rows("Denik").empty());
  EXPECT_EQ(Num(Rows("Ciselnik").at(0), "CIS_DEN"), 40);
  // After the failure, record 1 of Sklad and of Sortiment must be lockable from outside, which
  // shows that ZapisSleva released the locks it had taken before reaching the counter.
  for (const char* object : {"Sklad", "Sortiment"}) {
    SCOPED_TRACE(object);
    std::string path = chain_->StoreFile("0001", object);
    EXPECT_TRUE(OtherProcessCanLock(path, ShopRecordLock(1), 1));
  }
}

// A shop program holds the variant: the lock message, the card is rebuilt,
// no row.
TEST_F(JournalTest, VariantHeldByAShopProgramRebuildsTheCard) {
  Make({Variant("000100", "001", 0, 0)}, {});
  std::string skl = chain_->StoreFile("0001", "Sklad");
  LockHolder shop(skl, ShopRecordLock(1), 1, -1);
  ASSERT_TRUE(shop.Locked());
  TJournal j(data_, *store_, FixedTime(10, 0, 0));
  EXPECT_FALSE(j.ZapisSleva("000100", "001", "1", "010", 1, 21));
  EXPECT_EQ(ui_.Texts().front(), "Nelze zamknout zaznam v tabulce Skl0001.dbf");
  EXPECT_EQ(j.cardsRebuilt, 1);
  // The rebuild still runs even though the variant stays locked. With opening stock 0 and no rows,
  // the card's total becomes 0 instead of the 99 it was written with.
  EXPECT_EQ(Num(Rows("Sortiment").at(0), "SOR_STA"), 0);
  EXPECT_TRUE(Rows("Denik").empty());
  EXPECT_EQ(Num(Rows("Ciselnik").at(0), "CIS_DEN"), 40);
}

// A shop's point of sale on the same store, in this process: its own table
// objects, so its record locks exclude the data module's as another
// program's do. While it holds a variant, the data module's lock retries
// pause; at the first pause the shop books one movement of that variant
// (journal row, then the stock) and lets the variant go.
class ShopAtTheVariant {
 public:
  // The first variant is locked in the constructor. The handler runs on the fake platform's pause
  // hook, which the data module's lock retries call between attempts. held_ makes it book exactly
  // one movement and then stop, so later pauses do nothing.
  ShopAtTheVariant(const Chain& chain, int kus) : kus_(kus) {
    // The shops' own offsets, whatever the data module takes.
    Open(variants_, chain, "Sklad");
    Open(journal_, chain, "Denik");
    variants_.First();
    held_ = variants_.LockCurrentRecord();
    platform_.onPause = [this](int) {
      if (!held_) return;
      variants_.Edit();
      // The new stock is computed before the journal row is appended, so the shop's DEN_ZAS equals
      // the SKL_STA it posts afterwards.
      const int64_t stock = variants_.FieldByName("SKL_STA").AsInteger() + kus_;
      journal_.Append();
      journal_.FieldByName("DEN_RAD").SetAsInteger(900);
      journal_.FieldByName("DEN_KAV").SetAsString(variants_.FieldByName("SKL_KAV").AsString());
      journal_.FieldByName("DEN_IND").SetAsString(variants_.FieldByName("SKL_IND").AsString());
      journal_.FieldByName("DEN_OPE").SetAsString("002");
      journal_.FieldByName("DEN_KUS").SetAsInteger(kus_);
      journal_.FieldByName("DEN_ZAS").SetAsFloat(static_cast<double>(stock));
      journal_.Post();
      variants_.FieldByName("SKL_STA").SetAsInteger(stock);
      variants_.Post();
      // Releasing the lock here is what lets the data module's next retry succeed.
      variants_.UnlockRecords();
      held_ = false;
    };
  }
  bool Holds() const { return held_; }

 private:
  static void Open(TDbfTable& t, const Chain& chain, const char* object) {
    const TableLayout& l = TableLayoutOf(object);
    // The shops' lock protocol is set explicitly, so these tables lock at the shops' offsets and
    // exclude the data module's locks as another program would.
    t.SetLockProtocol(TXbLockProtocol::ClipLock);
    t.SetDatabaseName(chain.StoreDir("0001"));
    t.SetTableName(l.FileFor("0001"));
    t.Open();
    t.OpenIndexFile(chain.StoreDir("0001") + "/" + l.IndexFileFor("0001"));
  }
  FakePlatform platform_;
  TDbfTable variants_, journal_;
  int kus_;
  bool held_ = false;
};

// A movement the shop books while the journal waits for the variant's lock
// is neither undone by the rebuild nor missing from the row's stock.
TEST_F(JournalTest, AMovementBookedWhileTheLockIsAwaitedIsKept) {
  {
    // Opening stock 3 with no rows disagrees with stock 5, so the card is rebuilt. The shop's sale
    // of 1 reaches the journal before the rebuild can lock the variant, so the rebuild sums 3 - 1
    // = 2 instead of restoring 3.
    SCOPED_TRACE("rebuild: opening stock 3 and no rows, stock 5; the shop sells 1 meanwhile");
    Make({Variant("000100", "001", 3, 5)}, {});
    ShopAtTheVariant shop(*chain_, -1);
    ASSERT_TRUE(shop.Holds());
    TJournal j(data_, *store_, FixedTime(10, 0, 0));
    EXPECT_TRUE(j.RekonstrukceKarty("000100"));
    EXPECT_FALSE(shop.Holds());
    EXPECT_EQ(Num(VariantRow("001"), "SKL_STA"), 2);  // 3 - 1: the journal's own sum
    EXPECT_EQ(Num(Rows("Sortiment").at(0), "SOR_STA"), 2);
  }
  chain_ = std::make_unique<Chain>();
  {
    // Here stock 0 agrees with the empty journal. While the lock is awaited, the shop books row
    // 900 with DEN_ZAS 5, so the discount row written afterwards must carry 5, not the 0 seen
    // before the wait.
    SCOPED_TRACE("journal row: stock 0 agrees; the shop receives 5 meanwhile");
    Make({Variant("000100", "001", 0, 0)}, {});
    ShopAtTheVariant shop(*chain_, 5);
    TJournal j(data_, *store_, FixedTime(10, 0, 0));
    ASSERT_TRUE(j.ZapisSleva("000100", "001", "0000000001", "010", 0, 21));
    std::vector<ReadRow> rows = Rows("Denik");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Num(rows.at(1), "DEN_ZAS"), 5);  // the stock after the shop's receipt
    EXPECT_EQ(Num(VariantRow("001"), "SKL_STA"), 5);
  }
  EXPECT_EQ(chain_->CheckIndexes(), "");
}

// TimeStamp5 formats the clock with the long time format and keeps the first five characters.
// Without a leading zero, "9:05:33" gives "9:05:". The 12-hour "h:mm:ss AP" turns 21:05 into
// "9:05:00" plus the AM/PM marker, which is cut to "9:05:" in the same way.
TEST(TimeStampTest, FirstFiveCharactersOfTheLongTimeFormat) {
  struct Case {
    const char* format;
    int h, m, s;
    const char* text;
  };
  const Case cases[] = {{"H:mm:ss", 14, 5, 33, "14:05"},
                        {"H:mm:ss", 9, 5, 33, "9:05:"},
                        {"HH:mm:ss", 9, 5, 33, "09:05"},
                        {"h:mm:ss AP", 21, 5, 0, "9:05:"},
                        {"HH.mm.ss", 7, 30, 0, "07.30"}};
  for (const Case& c : cases) {
    TTimeSettings t;
    t.LongTimeFormat = c.format;
    EXPECT_EQ(TimeStamp5(t, {XbDate{2026, 1, 1}, c.h, c.m, c.s}), c.text) << c.format;
  }
}

}  // namespace
