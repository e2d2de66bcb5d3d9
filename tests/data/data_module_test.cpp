// The data module: configuration, record locks with retries, the stock
// totals, the progress handlers and the save-and-restore of table state.

#include "data/data_module.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "data/config_file.h"
#include "demo_data.h"
#include "support/lock_holder.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace {

// Each test gets its own temporary directory holding the demo data, and a RecordingUi whose
// messages, progress windows and event-pump counts the assertions read back.
class DataModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteDemoData(dir_.Path(), DemoSize{50, 2}); }
  std::string ExeDir() { return dir_.Path() + "/"; }
  TempDir dir_;
  RecordingUi ui_;
};

TEST_F(DataModuleTest, IniPrepareReadsTheConfigurationNextToTheProgram) {
  // Lower-case section, spaced or mixed-case keys, CRLF ends and a comment line are all accepted.
  // Values lose their surrounding blanks: "  /x/data  " becomes "/x/data".
  std::ofstream(dir_.File("DataSor.ini"), std::ios::trunc)
      << "; comment\r\n[datasor]\r\nsklad = 0002\r\nCestaData=  /x/data  \r\nLoginForm=abc\r\n";
  TData data(ui_, ExeDir());
  ASSERT_TRUE(data.IniPrepare());
  EXPECT_EQ(data.StoreCode, "0002");
  EXPECT_EQ(data.DataPath, "/x/data");
  // CestaData sets only DataPath; with no keys of their own, ImportPath and PrivatePath keep the
  // development defaults.
  EXPECT_EQ(data.ImportPath, TData::kDevelopmentDataPath);  // not the value read for CestaData
  EXPECT_EQ(data.PrivatePath, TData::kDevelopmentPrivatePath);
  EXPECT_FALSE(data.LoginFormEnabled);  // letters count as absent

  // Reading again on the same object replaces the earlier result: LoginForm=1 now turns the
  // sign-on form on.
  std::ofstream(dir_.File("DataSor.ini"), std::ios::trunc) << "[DataSor]\nLoginForm=1\n";
  EXPECT_TRUE(data.IniPrepare());
  EXPECT_TRUE(data.LoginFormEnabled);

  // Neither the program directory nor the system path holds a file, so IniPrepare fails. The
  // message names the file expected next to the program, not the system one.
  TData missing(ui_, dir_.Path() + "/none/");
  missing.SystemIniFile = dir_.Path() + "/none/etc/DataSor.ini";
  EXPECT_FALSE(missing.IniPrepare());
  EXPECT_EQ(ui_.Texts().back(), "Konfigurační soubor " + dir_.Path() + "/none/DataSor.ini nenalezen !");
}

// An installed program (its directory holds no DataSor.ini) reads the
// system's; a DataSor.ini next to the program, in any letter case, still
// comes first, as it always did.
TEST_F(DataModuleTest, IniPrepareReadsTheSystemsConfigurationWhenNoneIsNextToTheProgram) {
  // Mimics an installed layout: the program in bin, the system configuration in etc.
  std::filesystem::create_directories(dir_.Path() + "/bin");
  std::filesystem::create_directories(dir_.Path() + "/etc");
  const std::string system = dir_.File("etc/DataSor.ini");
  std::ofstream(system) << "[DataSor]\nSklad=0007\nCestaData=/etc-data\n";
  TData data(ui_, dir_.Path() + "/bin/");
  data.SystemIniFile = system;
  ASSERT_TRUE(data.IniPrepare());
  EXPECT_EQ(data.StoreCode, "0007");
  EXPECT_EQ(data.DataPath, "/etc-data");

  // A lower-case datasor.ini beside the program takes precedence over the system file: StoreCode
  // goes from 0007 to 0001. ConfigFileFor returns the spelling actually found.
  std::ofstream(dir_.File("bin/datasor.ini")) << "[DataSor]\nSklad=0001\n";
  ASSERT_TRUE(data.IniPrepare());
  EXPECT_EQ(data.StoreCode, "0001");
  EXPECT_EQ(ConfigFileFor(dir_.Path() + "/bin/", system), dir_.Path() + "/bin/datasor.ini");
  EXPECT_EQ(ConfigFileFor(dir_.Path() + "/none/", system), system);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(DataModuleTest, StockTotalsAddTheStoreColumns) {
  TData data(ui_, ExeDir());
  data.Sor0000.SetDatabaseName(dir_.Path() + "/data");
  data.Sor0000.SetTableName("Sor0000");
  data.Sor0000.Open();
  data.Sor0000.Edit();
  // Builds SOR_S01 to SOR_S15 with a zero pad, e.g. i=3 gives "SOR_S03". Clearing all of them
  // leaves only the two columns set below in the total.
  for (int i = 1; i <= 15; ++i) {
    std::string name = std::string("SOR_S") + (i < 10 ? "0" : "") + std::to_string(i);
    data.Sor0000.FieldByName(name).Clear();  // an empty column counts 0
  }
  data.Sor0000.FieldByName("SOR_S03").SetAsInteger(5);
  data.Sor0000.FieldByName("SOR_S11").SetAsInteger(7);
  data.Sor0000.Post();
  // Post computes SOR_STA as the sum of the store columns: 5 + 7 = 12.
  EXPECT_DOUBLE_EQ(data.Sor0000.FieldByName("SOR_STA").AsFloat(), 12);
}

TEST_F(DataModuleTest, LockRecordWithRetry) {
  TData data(ui_, ExeDir());
  // A short pause between attempts keeps the failing case below quick.
  data.lockRetryPauseMs = 50;
  TDbfTable& t = data.Sor0000;
  // A closed table fails at once with a message, without pumping events.
  EXPECT_FALSE(data.LockRecordWithRetry(t));  // closed: message, no retries
  EXPECT_EQ(ui_.Texts().back(), "Nelze zamknout zaznam v tabulce SOR0000.DBF");
  EXPECT_EQ(ui_.processEventsCalls, 0);

  t.SetDatabaseName(dir_.Path() + "/data");
  t.SetTableName("Sor0000");
  t.Open();
  std::string file = dir_.Path() + "/data/SOR0000.DBF";
  {
    // The other holder lets go while the retries are still running, so the lock is taken with no
    // message, and more than one event pump shows that it waited.
    LockHolder shop(file, 1000000001, 1, 150);  // given up during the retries
    ASSERT_TRUE(shop.Locked());
    ui_.messages.clear();
    EXPECT_TRUE(data.LockRecordWithRetry(t));
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_GT(ui_.processEventsCalls, 1);
    // Releases the lock so the second holder below can take the same record.
    t.UnlockRecords();
  }
  // This lock outlasts every retry: ten event pumps, then one message naming the table.
  LockHolder shop(file, 1000000001, 1, 5000);
  ASSERT_TRUE(shop.Locked());
  ui_.processEventsCalls = 0;
  EXPECT_FALSE(data.LockRecordWithRetry(t));
  EXPECT_EQ(ui_.processEventsCalls, 10);
  EXPECT_EQ(ui_.Texts(), std::vector<std::string>{"Nelze zamknout zaznam v tabulce Sor0000.DBF"});
}

TEST_F(DataModuleTest, ProgressHandlerMovesTheGaugeOfTheAttachedWindow) {
  TData data(ui_, ExeDir());
  using enum TXbStatusCode;
  // With no ProgressWindow attached, a notification only pumps events. Ten notifications in all
  // give the ten event pumps asserted below.
  data.Sor0000Status(RecordRead, 5, 0);  // no window: nothing but events
  data.ProgressWindow = ui_.CreateProgressWindow();
  data.Sor0000Status(StepBegins, kXbStepReadRecords, 0);
  // The step's total is 0, so no gauge position is computed.
  data.Sor0000Status(RecordRead, 1, 0);  // a total of 0 moves nothing
  data.Sor0000Status(StepBegins, kXbStepReadRecords, 8);
  // Of 8 records, 1, 3, 4 and 8 give 12.5, 37.5, 50 and 100. Halves round to the even neighbour,
  // giving 12 and 38.
  for (int n : {1, 3, 4, 8}) data.Sor0000Status(RecordRead, n, 0);
  data.Sor0000Status(StepBegins, kXbStepWriteKeys, 8);  // the key-writing phase changes nothing
  // The total of 8 is still held from the last step, so Cep0000's handler turns 2 done into 25;
  // the tables share it.
  data.Cep0000Status(RecordDone, 2, 0);
  const RecordedProgress& window = *ui_.progressWindows.at(0);
  EXPECT_EQ(window.positions, (std::vector<int>{12, 38, 50, 100, 25}));  // 12.5 -> 12, 37.5 -> 38
  EXPECT_EQ(window.shows, 2);
  EXPECT_EQ(ui_.processEventsCalls, 10);  // once per notification
}

// TableStateSaver records each table's open state, record number and index name. Restore brings
// back record 7, closes Ces0000 again and puts back "KAV", although it was opened and cleared in
// between.
TEST_F(DataModuleTest, SavedTableStateComesBack) {
  TData data(ui_, ExeDir());
  for (TDbfTable* t : {&data.Sor0000, &data.Ces0000}) t->SetDatabaseName(dir_.Path() + "/data");
  data.Sor0000.SetTableName("Sor0000");
  data.Ces0000.SetTableName("CES0000");
  data.Sor0000.Open();
  data.Sor0000.SetRecNo(7);
  data.Ces0000.SetIndexName("KAV");  // kept as text while closed
  TableStateSaver saved({&data.Sor0000, &data.Ces0000});
  data.Sor0000.SetRecNo(2);
  data.Ces0000.Open();
  data.Ces0000.SetIndexName("");
  saved.Restore();
  EXPECT_EQ(data.Sor0000.RecNo(), 7);
  EXPECT_FALSE(data.Ces0000.Active());
  EXPECT_EQ(data.Ces0000.IndexName(), "KAV");
}

TEST_F(DataModuleTest, SignOn) {
  struct Case {
    const char* what;
    std::string osName;
    bool viaDialog;
    std::optional<LoginInput> typed;
    std::string user;  // UserFullName after sign-on
    bool quit;
    std::vector<std::string> messages;
  };
  const std::string admin = "Správce systému";
  // Sign-on by name compares only the first ten letters, so "adminxxxxxxx" matches nobody. A
  // dialog answer left empty counts as cancelled and quits. The typed password " admin " is
  // accepted for admin.
  const Case cases[] = {
      {"known system name", "admin", false, std::nullopt, admin, false, {}},
      {"cut to 10 letters", "adminxxxxxxx", false, std::nullopt, "", true, {}},
      {"unknown name falls back to the dialog", "nobody", false, LoginInput{"admin", " admin "}, admin, false, {}},
      {"dialog cancelled", "nobody", false, std::nullopt, "", true, {}},
      {"typed name unknown: no message", "", true, LoginInput{"nobody", "x"}, "", true, {}},
      {"wrong password", "", true, LoginInput{"admin", "admim"}, "", true, {"Neplatné heslo !!!"}},
      {"accented letters keep their case in the dialog", "", true, LoginInput{"ádmin", "admin"}, "", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingUi ui;
    ui.loginInput = c.typed;
    TData data(ui, ExeDir());
    data.Uzivatele.SetDatabaseName(dir_.Path() + "/data");
    // The system user name comes from this hook, so each case sets its own.
    data.userName = [&] { return c.osName; };
    if (c.viaDialog) data.SignOnByDialog();
    else data.SignOnByName();
    EXPECT_EQ(data.UserFullName, c.user);
    EXPECT_EQ(ui.quitRequested, c.quit);
    EXPECT_EQ(ui.Texts(), c.messages);
    // Every successful case here signs on the same admin row, so its initials and code are fixed.
    if (!c.user.empty()) {
      EXPECT_EQ(data.UserInitials, "AD");
      EXPECT_EQ(data.UserCode, "001");
    }
  }
}

// The stored name has ten upper-case accented letters. The system name is twelve lower-case
// letters, and its first ten match across accented case.
TEST_F(DataModuleTest, SignOnByATwelveLetterNameFindsItsTenLetterPrefix) {
  TData data(ui_, ExeDir());
  data.Uzivatele.SetDatabaseName(dir_.Path() + "/data");
  data.Uzivatele.Open();
  data.Uzivatele.Append();
  data.Uzivatele.FieldByName("USR_LNA").SetAsString("ŘEHOŘOVSKÝ");
  data.Uzivatele.FieldByName("USR_NAC").SetAsString("Řehořovský, Jan");
  data.Uzivatele.Post();
  // Closed beforehand, so SignOnByName has to open the users table itself.
  data.Uzivatele.Close();
  data.userName = [] { return std::string("řehořovskýjr"); };
  data.SignOnByName();
  EXPECT_EQ(data.UserFullName, "Řehořovský, Jan");
  EXPECT_TRUE(data.Uzivatele.Active());  // stays open after a sign-on by name
}

TEST_F(DataModuleTest, RepricingItemsLookUpTheNameOfTheirStoreCard) {
  TData data(ui_, ExeDir());
  std::string store = dir_.Path() + "/stores/PROD1/";
  data.Sortiment.SetDatabaseName(store);
  data.Sortiment.SetTableName("Sor0001");
  data.Sortiment.IndexFiles = {"Sor0001"};
  data.Sortiment.SetIndexName("KAV");
  data.Sortiment.Open();
  data.Sortiment.Last();
  const std::string kav = data.Sortiment.FieldByName("SOR_KAV").AsString();
  const std::string name = data.Sortiment.FieldByName("SOR_NAC").AsString();
  data.Sortiment.First();
  // The lookup must not post, cancel or move this pending edit of the first record, although it
  // looks up the last card.
  data.Sortiment.Edit();  // an edit in progress stays untouched by the lookup
  data.Sortiment.FieldByName("SOR_NAC").SetAsString("rozepsáno");
  const long editing = data.Sortiment.RecNo();

  data.PrecPol.SetDatabaseName(store);
  data.PrecPol.SetTableName("PRP0001");
  data.PrecPol.Open();
  data.PrecPol.Append();
  data.PrecPol.FieldByName("PRP_KAV").SetAsString(kav);
  data.PrecPol.Post();
  EXPECT_EQ(data.PrecPol.FieldByName("PRP_NAC").AsString(), name);
  EXPECT_EQ(data.Sortiment.State(), TDataSetState::Edit);
  EXPECT_EQ(data.Sortiment.RecNo(), editing);
  EXPECT_EQ(data.Sortiment.FieldByName("SOR_NAC").AsString(), "rozepsáno");

  data.Sortiment.Cancel();
  data.Sortiment.Close();
  data.PrecPol.First();
  // The name is not kept in the posted record: read again with the store cards closed, it is null.
  EXPECT_TRUE(data.PrecPol.FieldByName("PRP_NAC").IsNull());  // the store cards are closed
  TDbfTable alone;                                            // nothing of the lookup keeps the store's file open
  alone.SetDatabaseName(store);
  alone.SetTableName("Sor0001");
  // An exclusive open succeeds only if the lookup left no handle on Sor0001.
  alone.Exclusive = true;
  EXPECT_NO_THROW(alone.Open());
}

}  // namespace
