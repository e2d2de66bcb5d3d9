// The transfer deciding from the tables read in large windows writes what
// the walk step by step writes: two copies of one chain, one transferred
// each way, hold the same bytes after every run (the header dates aside),
// also with deleted records, duplicate keys, a variant index that a longer
// one begins with, a variant index of a letter, stores without their
// tables, and the master walked in another order than by card number.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "chain_fixture.h"
#include "operations/transfer.h"
#include "support/recording_ui.h"

using namespace chain;

namespace {

// One record of a table changed as a user of the program changes it: in
// edit under its lock, with the table's index files kept current.
void EditRecord(const std::string& path, const std::string& index, long recno, const Row& values) {
  TDbfTable t;
  t.SetDatabaseName(std::filesystem::path(path).parent_path().string());
  t.SetTableName(std::filesystem::path(path).filename().string());
  t.IndexFiles.push_back(index);
  t.Open();
  t.SetRecNo(recno);
  t.Edit();
  for (const auto& [name, cell] : values) {
    TField& f = t.FieldByName(name);
    if (auto* s = std::get_if<std::string>(&cell.v)) f.SetAsString(*s);
    else if (auto* d = std::get_if<double>(&cell.v)) f.SetAsFloat(*d);
    else f.SetAsBoolean(std::get<bool>(cell.v));
  }
  t.Post();
  t.Close();
}

// The chain's files by their place in the chain, the last-update date and
// time of the tables' headers left out; the store list names the chain's
// own folders.
std::map<std::string, std::string> Contents(const Chain& chain) {
  std::map<std::string, std::string> contents;
  for (auto [path, bytes] : chain.Files()) {
    std::string place = path.substr(chain.Root().size());
    std::string upper = place;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("CES0000") != std::string::npos) continue;
    if (upper.size() > 4 && upper.substr(upper.size() - 4) == ".DBF" && bytes.size() >= 32)
      for (int at : {1, 2, 3, 16, 17, 18, 19}) bytes[at] = 0;
    contents[place] = bytes;
  }
  return contents;
}

// Empty when both hold the same files with the same bytes; else the first
// difference.
std::string Difference(const Chain& a, const Chain& b) {
  auto ca = Contents(a), cb = Contents(b);
  for (const auto& [place, bytes] : ca) {
    auto other = cb.find(place);
    if (other == cb.end()) return place + " only in the one";
    if (other->second == bytes) continue;
    size_t at = 0;
    while (at < bytes.size() && at < other->second.size() && bytes[at] == other->second[at]) ++at;
    std::ostringstream out;
    out << place << " differs at byte " << at << " (sizes " << bytes.size() << ", " << other->second.size() << ")";
    return out.str();
  }
  return ca.size() == cb.size() ? "" : "a file only in the other";
}

// The master's order for the walk, and whether the master holds one card
// number twice (which its unique card-number tag holds once).
struct MasterCase {
  const char* order;
  bool twice;
};

class TransferWindowsTest : public ::testing::TestWithParam<MasterCase> {
 protected:
  void SetUp() override {
    time_.Now = [] { return TClockReading{XbDate{2026, 12, 10}, 14, 5, 33}; };
  }

  void Fill(Chain& chain) {
    std::vector<Row> master = {
        Card("000100", {10, 9, 8, 7, 6}, 21, {{"SOR_NAC", "Hřebík"}}),
        Card("000200", {22, 20, 20, 20, 20}, 21, {{"SOR_NAC", "Šroub"}}),
        Card("000300", {30, 30, 30, 30, 30}, 21, {{"SOR_NAC", "Matka"}}),
        Card("000400", {44, 40, 40, 40, 40}, 15, {{"SOR_NAC", "Hřebík"}, {"SOR_EAN", "8590000000001"}}),
        Card("000500", {50, 50, 50, 50, 50}, 21, {{"SOR_NAC", "Podložka"}}),
        Card("000600", {60, 60, 60, 60, 60}, 21, {{"SOR_NAC", "Smazaná"}, {kDeleted, true}})};
    if (GetParam().twice) master.push_back(Card("000200", {23, 20, 20, 20, 20}, 21, {{"SOR_NAC", "Šroub dlouhý"}}));
    chain.Master(master, {MasterVariant("000100", "001", {{"SKL_POZ", "modrá"}}), MasterVariant("000100", "1"),
                          MasterVariant("000100", "A1"), MasterVariant("000200", "001", {{"SKL_POZ", "pozink"}}),
                          MasterVariant("000400", "001", {{"SKL_SNC", 12.0}}), MasterVariant("000500", "002"),
                          MasterVariant("000500", "003", {{kDeleted, true}})});
    Store shop;
    shop.code = "0001";
    shop.cards = {Card("000100", {10, 9, 8, 7, 6}, 21, {{"SOR_STA", 5}}),
                  Card("000200", {20, 20, 20, 20, 20}, 21, {{"SOR_STA", 3}}),
                  Card("000300", {31, 30, 30, 30, 30}, 21, {{"SOR_STA", 9}, {kDeleted, true}}),
                  Card("000300", {30, 30, 30, 30, 30}, 21, {{"SOR_STA", 2}}),
                  Card("000500", {50, 50, 50, 50, 50}, 21, {{"SOR_STA", 4}}),
                  Card("000500", {51, 50, 50, 50, 50}, 21, {{"SOR_STA", 6}})};
    shop.variants = {Variant("000100", "001", 5, 5),
                     Variant("000100", "10", 1, 1),
                     Variant("000200", "001", 0, 7, {{kDeleted, true}}),
                     Variant("000200", "001", 0, 3),
                     Variant("000500", "002", 4, 4),
                     Variant("000500", "002", 0, 8)};
    shop.journal = {Journal(1, "000200", "001", 3, 3)};
    shop.cisDen = 1;
    shop.cisPrc = "41";
    // The shop's own tags beside the program's.
    shop.tags["Sortiment"] = {{"KAV", "SOR_KAV"}, {"NAC", "UPPER(SOR_NAC)"}, {"EAN", "SOR_EAN"}};
    chain.AddStore(shop);
    Store noCards;
    noCards.code = "0002";
    noCards.cardTable = false;
    chain.AddStore(noCards);
    Store noVariants;
    noVariants.code = "0003";
    noVariants.cards = shop.cards;
    noVariants.variantTable = false;
    chain.AddStore(noVariants);
    Store empty;
    empty.code = "0004";
    chain.AddStore(empty);
    chain.StoreList();
  }

  // A day at the shops and at the head office between two transfers.
  static void Change(Chain& chain) {
    const std::string cards = chain.StoreFile("0001", "Sortiment"), variants = chain.StoreFile("0001", "Sklad");
    EditRecord(cards, chain.StoreDir("0001") + "/Sor0001.cdx", 2, {{"SOR_STA", 1}});
    EditRecord(variants, chain.StoreDir("0001") + "/Skl0001.cdx", 4, {{"SKL_STA", 2}});
    EditRecord(chain.MasterFile("Sor0000"), chain.DataDir() + "/Sor0000.cdx", 1,
               {{"SOR_PC1", 11.0}, {"SOR_NAC", "Hřebík pozinkovaný"}});
    EditRecord(chain.MasterFile("Skl0000"), chain.DataDir() + "/Skl0000.cdx", 6, {{"SKL_POZ", "nová"}});
  }

  // What the run did in each store and the messages it showed (the chain's
  // folder written as "CHAIN").
  std::string Run(Chain& chain, bool stepByStep) {
    RecordingUi ui;
    TData data(ui);
    chain.Bind(data);
    data.Sor0000.SelectTag(GetParam().order);
    TTransfer transfer(data, time_);
    transfer.stepByStep = stepByStep;
    EXPECT_TRUE(transfer.Button5Click());
    // The walk leaves the master at its end.
    EXPECT_TRUE(data.Sor0000.Eof());
    std::string did;
    for (const TStoreSummary& s : transfer.summaries)
      did += s.code + (s.skipped ? " skipped" : "") + " created " + std::to_string(s.cardsCreated) + " updated " +
             std::to_string(s.cardsUpdated) + " repriced " + std::to_string(s.cardsRepriced) + " variants " +
             std::to_string(s.variantsCreated) + " rows " + std::to_string(s.journalRows) + " document " + s.document +
             "\n";
    for (std::string text : ui.Texts()) {
      for (size_t at; (at = text.find(chain.Root())) != std::string::npos;)
        text.replace(at, chain.Root().size(), "CHAIN");
      did += text + "\n";
    }
    return did;
  }

  TTimeSettings time_;
};

TEST_P(TransferWindowsTest, WritesWhatTheWalkStepByStepWrites) {
  Chain reference, windows;
  Fill(reference);
  Fill(windows);
  ASSERT_EQ(Difference(reference, windows), "");
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    if (run == 2) {
      Change(reference);
      Change(windows);
    }
    const long before = XbDiskFile::CallCount().All();
    std::string expected = Run(reference, true);
    const long between = XbDiskFile::CallCount().All();
    EXPECT_EQ(Run(windows, false), expected);
    // Read in windows, the run asks the file system far less.
    EXPECT_LT(XbDiskFile::CallCount().All() - between, between - before);
    EXPECT_EQ(Difference(reference, windows), "");
  }
  EXPECT_EQ(windows.CheckIndexes(), "");
}

INSTANTIATE_TEST_SUITE_P(MasterOrders, TransferWindowsTest,
                         ::testing::Values(MasterCase{"KAV", false}, MasterCase{"NAC", true}),
                         [](const auto& tested) { return std::string(tested.param.order); });

}  // namespace
