// The shop simulator and its checker: a quiet day proves clean, the
// simulator keeps off records that a shop's program holds at the shops' own
// lock offsets, and each kind of loss the checker is there for is found when
// it is made by hand.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/lock_holder.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

class ShopSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Sim("make '" + Chain() + "' --cards 40 --stores 1").exitCode, 0);
    CommandResult day =
        Sim("run '" + Store() + "' 0001 --log '" + Log() + "' --seed 7 --ops 300 --pause-ms 0 --hold-ms 1");
    ASSERT_EQ(day.exitCode, 0) << day.err;
  }
  CommandResult Sim(const std::string& args) { return RunCommand(BinPath("tamorix-shopsim") + " " + args); }
  CommandResult Check(const std::string& options = "") {
    return Sim("check '" + Chain() + "' " + options + " '" + Log() + "'");
  }
  CommandResult Tool(const std::string& args) { return RunCommand(BinPath("dbftool") + " " + args); }
  std::string Chain() const { return dir_.File("chain"); }
  std::string Store() const { return Chain() + "/stores/PROD1/"; }
  std::string Log() const { return dir_.File("shop.log"); }
  // The first journal line of the log: DOK KAV IND KUS BEFORE AFTER RAD.
  std::vector<std::string> FirstSale() {
    std::ifstream in(Log());
    std::string kind;
    std::vector<std::string> f(7);
    while (in >> kind) {
      if (kind == "J") {
        for (std::string& w : f) in >> w;
        return f;
      }
      std::getline(in, kind);
    }
    return {};
  }
  // The log's lines of one kind ("R", "X", ...), without the kind.
  std::vector<std::string> Lines(const std::string& kind, const std::string& log = "") {
    std::ifstream in(log.empty() ? Log() : log);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(kind + " ", 0) == 0) lines.push_back(line.substr(kind.size() + 1));
    return lines;
  }
  TempDir dir_;
};

TEST_F(ShopSimTest, AQuietDayChecksCleanAndEachLossIsFound) {
  CommandResult clean = Check();
  EXPECT_EQ(clean.exitCode, 0) << clean.err;
  EXPECT_NE(clean.out.find("faults 0"), std::string::npos) << clean.out;
  const std::vector<std::string> sale = FirstSale();
  ASSERT_EQ(sale.size(), 7u);
  const std::string den = Store() + "Den0001.dbf";

  // The store's card index file carries the shops' own tags beside KAV.
  CommandResult tags = Tool("check '" + Store() + "Sor0001.dbf'");
  EXPECT_EQ(tags.exitCode, 0) << tags.out;
  for (const char* tag : {"tag EAN", "tag KAV", "tag NAC"})
    EXPECT_NE(tags.out.find(tag), std::string::npos) << tags.out;
  // The day renamed cards, and found each again by its new name.
  EXPECT_FALSE(Lines("R").empty());
  EXPECT_TRUE(Lines("F").empty());

  // The same journal row twice.
  ASSERT_EQ(Tool("append '" + den + "' DEN_DOK=" + sale[0] + " DEN_KAV=" + sale[1] + " DEN_IND=" + sale[2] +
                 " DEN_KUS=" + sale[3] + " DEN_ZAS=" + sale[5] + " DEN_RAD=999999 DEN_REF=SM")
                .exitCode,
            0);
  CommandResult doubled = Check();
  EXPECT_EQ(doubled.exitCode, 1);
  EXPECT_NE(doubled.err.find("journal row " + sale[0] + " is in the journal 2 times"), std::string::npos)
      << doubled.err;
  EXPECT_NE(doubled.err.find("is not the last row number"), std::string::npos) << doubled.err;
}

TEST_F(ShopSimTest, AStockOverwrittenOrAnEditLostIsFound) {
  const std::string skl = Store() + "Skl0001.dbf";
  const std::vector<std::string> sale = FirstSale();
  ASSERT_EQ(sale.size(), 7u);
  // The variant's stock overwritten by a write that knew nothing of the sales.
  ASSERT_EQ(Tool("set '" + skl + "' --tag KAV --key '" + sale[1] + sale[2] + "' SKL_STA=12345").exitCode, 0);
  CommandResult lost = Check();
  EXPECT_EQ(lost.exitCode, 1);
  EXPECT_NE(lost.err.find("variant " + sale[1] + sale[2] + " has stock 12345"), std::string::npos) << lost.err;

  // A card edit of the log that the card does not hold.
  std::ifstream in(Log());
  std::string line, kav;
  while (std::getline(in, line))
    if (line.rfind("C ", 0) == 0) kav = line.substr(2, 6);
  ASSERT_FALSE(kav.empty());
  ASSERT_EQ(Tool("set '" + Store() + "Sor0001.dbf' --tag KAV --key " + kav + " SOR_REQ=1001").exitCode, 0);
  CommandResult edit = Check();
  EXPECT_NE(edit.err.find("card " + kav + " lost the shop's edit"), std::string::npos) << edit.err;

  // A transfer that never ran: the master's new names and notes are missing,
  // except on a card that the transfer's message names as left for its next
  // run.
  ASSERT_EQ(Sim("change '" + Chain() + "' 1").exitCode, 0);
  CommandResult noTransfer = Check("--transfer-done");
  EXPECT_NE(noTransfer.err.find("SOR_NAC is"), std::string::npos) << noTransfer.err;
  EXPECT_NE(noTransfer.err.find("lost the master's note"), std::string::npos) << noTransfer.err;
  const size_t nac = noTransfer.err.find(": SOR_NAC is");
  ASSERT_NE(nac, std::string::npos) << noTransfer.err;
  const std::string renamed = noTransfer.err.substr(nac - 6, 6);
  const std::string left = dir_.File("prenos.err");
  std::ofstream(left) << "Karta " << renamed
                      << " v prodejně 0001 ponechána pro příští přenos (záznam drží jiný program)\n";
  CommandResult leftCard = Check("--transfer-done --left '" + left + "'");
  EXPECT_EQ(leftCard.err.find("card " + renamed + ":"), std::string::npos) << leftCard.err;
  EXPECT_NE(leftCard.err.find("SOR_NAC is"), std::string::npos) << leftCard.err;
}

TEST_F(ShopSimTest, ALostRenameOrADamagedIndexIsFound) {
  // The card of the day's last rename: KAV EAN NAME.
  const std::vector<std::string> renames = Lines("R");
  ASSERT_FALSE(renames.empty());
  const std::string kav = renames.back().substr(0, 6);
  std::string name;
  for (const std::string& r : renames)
    if (r.rfind(kav, 0) == 0) name = r.substr(r.find(' ', 7) + 1);
  const std::string sor = "'" + Store() + "Sor0001.dbf'";

  // An earlier name of the shop's written over the last one (the index kept
  // in step: only the rename is lost), then a bar code the shop never gave.
  const std::string older = name.substr(0, 11) + "přejm. 0";
  ASSERT_EQ(Tool("set " + sor + " --tag KAV --key " + kav + " 'SOR_NAC=" + older + "'").exitCode, 0);
  CommandResult lost = Check();
  EXPECT_EQ(lost.exitCode, 1);
  EXPECT_NE(
      lost.err.find("card " + kav + " lost a rename: SOR_NAC is " + older + ", the shop's last name for it is " + name),
      std::string::npos)
      << lost.err;
  ASSERT_EQ(Tool("set " + sor + " --tag KAV --key " + kav + " 'SOR_NAC=" + name + "' SOR_EAN=2999999999999").exitCode,
            0);
  EXPECT_NE(Check().err.find("card " + kav + " lost a rename: SOR_EAN is 2999999999999"), std::string::npos);
  ASSERT_EQ(Tool("set " + sor + " --tag KAV --key " + kav + " SOR_EAN=8590000000000").exitCode, 0);
  ASSERT_EQ(Check().exitCode, 0);

  // A writer that changes a card's name in the table but not in the shops'
  // index file (as two writers of the index at once leave it).
  std::fstream dbf(Store() + "Sor0001.dbf", std::ios::in | std::ios::out | std::ios::binary);
  unsigned char header[12];
  dbf.read(reinterpret_cast<char*>(header), sizeof header);
  const long headerLength = header[8] | header[9] << 8;
  dbf.seekp(headerLength + 1 + 6);  // record 1: deletion flag, SOR_KAV, then SOR_NAC
  dbf.write("Zmeneno bez indexu", 18);
  dbf.close();
  CommandResult damaged = Check();
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_NE(damaged.err.find("0001: index file Sor0001.cdx: tag NAC damaged"), std::string::npos) << damaged.err;
  EXPECT_NE(damaged.out.find("index files 5"), std::string::npos) << damaged.out;
}

// The shops' programs lock store records at their own offsets (1000000000 +
// record number). While one of them holds every card, variant and the
// counter row so, the simulator gets none of them: each step is given up.
TEST_F(ShopSimTest, TheSimulatorKeepsOffRecordsAShopHoldsAtTheShopsOffsets) {
  std::vector<std::unique_ptr<LockHolder>> shop;
  for (const char* table : {"Sor0001.dbf", "Skl0001.dbf", "Cis0001.dbf"}) {
    shop.push_back(std::make_unique<LockHolder>(Store() + table, 1000000001, 100000, -1));
    ASSERT_TRUE(shop.back()->Locked()) << table;
  }
  const std::string log = dir_.File("held.log");
  CommandResult day = Sim("run '" + Store() + "' 0001 --log '" + log + "' --seed 3 --ops 6 --pause-ms 0 --rename 50");
  ASSERT_EQ(day.exitCode, 0) << day.err;
  EXPECT_EQ(Lines("X", log).size(), 6u);
  for (const char* done : {"J", "S", "C", "R", "H"}) EXPECT_TRUE(Lines(done, log).empty()) << done;
}

}  // namespace
