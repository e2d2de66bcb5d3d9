// tamorix-prenos run as the shops run it at night, on the demo data.

#include <gtest/gtest.h>
#include <strings.h>

#include <filesystem>
#include <fstream>

#include "demo_data.h"
#include "support/lock_holder.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "xbase/table/dbf_table.h"

namespace {

class PrenosTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteDemoData(dir_.Path(), DemoSize{60, 2}); }
  CommandResult Run() { return RunCommand(BinPath("tamorix-prenos") + " --ini '" + dir_.File("DataSor.ini") + "'"); }
  TempDir dir_;
};

TEST_F(PrenosTest, RunsTheTransferAndSumsUpEveryStore) {
  CommandResult r = Run();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("0001 Prodejna Brno: nové karty "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0002 Prodejna Olomouc: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(", doklad 0000000001\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Úpravy skladu Prodejna Olomouc [##############################] 100 %"), std::string::npos)
      << r.err;
  // The stores' index files stay sound.
  int checked = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.Path() + "/stores")) {
    if (e.path().extension() != ".cdx") continue;
    std::filesystem::path dbf = e.path();
    dbf.replace_extension(".dbf");  // each index file beside its table, of the same name
    ++checked;
    CommandResult check =
        RunCommand(BinPath("dbftool") + " check '" + dbf.string() + "' --index '" + e.path().string() + "'");
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  }
  EXPECT_GE(checked, 10);  // five per store with its card table
  // A second run: nothing left to reprice or create.
  r = Run();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("0001 Prodejna Brno: nové karty 0, "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("přeceněné karty 0, nové varianty 0, řádky deníku 0, doklad -"), std::string::npos) << r.out;
}

TEST_F(PrenosTest, SignOnByTheSystemNameWithLoginFormZero) {
  // The system name unknown to the users table: a clear message, exit 1.
  TDbfTable users;
  users.SetDatabaseName(dir_.Path() + "/data");
  users.SetTableName("USR0000.DBF");
  users.Open();
  for (users.First(); !users.Eof(); users.Next()) {
    users.Edit();
    users.FieldByName("USR_LNA").SetAsString("NIKDO");
    users.Post();
  }
  users.Close();
  CommandResult r = Run();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("není v tabulce uživatelů"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());

  // Without a users table it runs without a user.
  std::filesystem::remove(dir_.Path() + "/data/USR0000.DBF");
  EXPECT_EQ(Run().exitCode, 0);
}

// A card a shop holds all night long is left, named on stderr and under its
// store's summary, and the run ends with exit code 3; an error (a store row
// naming a stock column the master does not have) ends the run with exit
// code 1.
TEST_F(PrenosTest, ACardLeftForTheNextRunEndsWithThreeAnErrorWithOne) {
  auto resolve = [](const std::string& path) {
    std::filesystem::path p(path);
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path()))
      if (strcasecmp(e.path().filename().c_str(), p.filename().c_str()) == 0) return e.path().string();
    return path;
  };
  std::string kav;
  {
    TDbfTable t;
    t.SetDatabaseName(dir_.Path() + "/stores/PROD1");
    t.SetTableName("Sor0001");
    t.SetReadOnly(true);
    t.Open();
    kav = t.FieldByName("SOR_KAV").AsString();
  }
  {
    // The shops lock record 1 at 1000000000 + 1.
    LockHolder shop(resolve(dir_.Path() + "/stores/PROD1/Sor0001.dbf"), 1000000001, 1, -1);
    ASSERT_TRUE(shop.Locked());
    CommandResult r = Run();
    EXPECT_EQ(r.exitCode, 3) << r.err;
    const std::string line =
        "Karta " + kav + " v prodejně 0001 ponechána pro příští přenos (záznam drží jiný program)\n";
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    EXPECT_LT(r.out.find("0001 Prodejna Brno: "), r.out.find(line)) << r.out;
  }
  EXPECT_EQ(Run().exitCode, 0);

  ASSERT_EQ(RunCommand(BinPath("dbftool") + " set '" + resolve(dir_.Path() + "/data/CES0000.DBF") +
                       "' --recno 1 SOR_SOR=SOR_S99")
                .exitCode,
            0);
  CommandResult r = Run();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Chyba: Field 'SOR_S99' not found"), std::string::npos) << r.err;

  EXPECT_EQ(RunCommand(BinPath("tamorix-prenos") + " --ini /nonexistent/DataSor.ini").exitCode, 1);
  EXPECT_EQ(RunCommand(BinPath("tamorix-prenos") + " --bad").exitCode, 2);
}

}  // namespace
