// The table object over a table file: properties, field objects, states,
// record locks, deletion and the messages a user sees.

#include "xbase/table/dbf_table.h"

#include <gtest/gtest.h>

#include <fstream>

#include "dbf_writer.h"
#include "support/fake_platform.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"
#include "xbase/errors.h"

namespace {

// Like ExpectDbfError, but for any exception type E. An exception of another type is not caught
// here.
template <class E, class Fn>
void ExpectError(Fn fn, const std::string& message) {
  try {
    fn();
    ADD_FAILURE() << "no error, expected: " << message;
  } catch (const E& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Builds the table and appends ten records through TDbfTable itself. Record i gets SOR_KAV
    // "00000" plus the last digit of i, so record 10 holds "000000", and gets SOR_MIN = i.
    CreateTable(dir_.File("Sor0000.DBF"), {{"SOR_KAV", 'C', 6},
                                           {"SOR_NAC", 'C', 30},
                                           {"SOR_PC1", 'N', 12, 2},
                                           {"SOR_MIN", 'N', 8, 0},
                                           {"SOR_SKL", 'L', 1},
                                           {"SOR_DAT", 'D', 8}});
    TDbfTable t;
    Bind(t);
    t.Open();
    for (int i = 1; i <= 10; ++i) {
      // Each record takes Append, then the field writes, then Post.
      t.Append();
      t.FieldByName("SOR_KAV").SetAsString("00000" + std::to_string(i % 10));
      t.FieldByName("SOR_MIN").SetAsInteger(i);
      t.Post();
    }
  }
  // Points a table at the fixture's directory and table name, using the ClipLock protocol.
  void Bind(TDbfTable& t) {
    t.SetDatabaseName(dir_.Path());
    t.SetTableName("Sor0000");
    t.SetLockProtocol(TXbLockProtocol::ClipLock);
  }
  // Record numbers shown walking the table from the first record.
  std::vector<long> Walk(TDbfTable& t) {
    std::vector<long> seen;
    // Next stops at Eof, so only the records the table shows are collected.
    for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.RecNo());
    return seen;
  }
  TempDir dir_;
};

// Whether a write would change the bytes of the record shown: text, numbers
// rounded to the field's decimals, a number too wide, and a number another
// engine stored in a form this engine would not write.
TEST_F(TableTest, HoldsTellsWhetherAWriteWouldChangeTheBytes) {
  {
    // Record 2's price as another program left it: "10.0", left-aligned.
    XbDbfFile f;
    f.Open(dir_.File("Sor0000.DBF"), {});
    const XbField& price = f.FieldByName("SOR_PC1");
    // Record 2's SOR_PC1 starts at the header length plus one record length plus the field's
    // offset. Twelve bytes are then overwritten there with left-aligned "10.0".
    const uint64_t at = f.HeaderLength() + f.RecordLength() + price.offset;
    f.Close();
    std::fstream raw(dir_.File("Sor0000.DBF"), std::ios::in | std::ios::out | std::ios::binary);
    raw.seekp(static_cast<std::streamoff>(at));
    raw << "10.0        ";
  }
  TDbfTable t;
  Bind(t);
  t.Open();
  t.First();
  struct Case {
    const char* field;
    TValue value;
    bool holds;
  };
  // Holds compares the bytes the value would be written as with the current bytes. Null and the
  // empty string both equal blank text. 0.001 becomes "0.00", like record 1's zero, while 0.005
  // becomes "0.01".
  const Case cases[] = {
      {"SOR_KAV", std::string("000001"), true},
      {"SOR_KAV", std::string("000002"), false},
      {"SOR_NAC", std::string(""), true},
      {"SOR_NAC", TValue(), true},
      {"SOR_NAC", std::string("Čaj"), false},
      {"SOR_PC1", 0.0, true},
      {"SOR_PC1", 0.001, true},
      {"SOR_PC1", 0.005, false},
      {"SOR_MIN", int64_t{1}, true},
      {"SOR_MIN", int64_t{2}, false},
      {"SOR_MIN", 1e20, false},  // too wide: the write itself fails
  };
  for (const Case& c : cases) EXPECT_EQ(t.FieldByName(c.field).Holds(c.value), c.holds) << c.field;
  // Holds writes nothing: the state stays Browse and SOR_MIN still reads 1.
  EXPECT_EQ(t.State(), TDataSetState::Browse);
  EXPECT_EQ(t.FieldByName("SOR_MIN").AsInteger(), 1);
  t.Next();
  EXPECT_EQ(t.FieldByName("SOR_PC1").AsFloat(), 10.0);
  EXPECT_FALSE(t.FieldByName("SOR_PC1").Holds(10.0));  // written, it would read "       10.00"
}

TEST_F(TableTest, DirectoryAndNameResolution) {
  TDbfTable::ClearAliases();
  TDbfTable t;
  // A trailing backslash is dropped from DatabaseName, and ResolvedDirectory ends with '/'.
  t.SetDatabaseName(dir_.Path() + "\\");
  EXPECT_EQ(t.DatabaseName(), dir_.Path());
  EXPECT_EQ(t.ResolvedDirectory(), dir_.Path() + "/");
  t.SetTableName("Sor0000");
  t.Open();
  // After Open, TableName carries the extension the file has on disk.
  EXPECT_EQ(t.TableName(), "Sor0000.DBF");
  t.Close();

  std::ofstream(dir_.File("xbase.cfg")) << "[Alias]\nSHOP = " << dir_.Path() << "\n";
  TDbfTable::LoadAliases(dir_.File("xbase.cfg"));
  // "shop" finds the alias SHOP from the loaded file, whatever the case.
  t.SetDatabaseName("shop");
  EXPECT_EQ(t.ResolvedDirectory(), dir_.Path() + "/");
  t.SetDatabaseName("default directory");
  EXPECT_EQ(t.ResolvedDirectory(), std::string(TAMORIX_BIN_DIR) + "/");  // where the program file lies
  TDbfTable::ClearAliases();

  TDbfTable missing;
  missing.SetDatabaseName(dir_.Path());
  // Open checks first for a table name, then for the file itself.
  ExpectError<EDatabaseError>([&] { missing.Open(); }, "Table name missing");
  missing.SetTableName("NONE");
  ExpectError<EDatabaseError>([&] { missing.Open(); }, "Cannot find file " + dir_.File("NONE.DBF"));
  t.SetDatabaseName(dir_.Path());
  t.Open();
  ExpectError<EDatabaseError>([&] { t.SetTableName("X"); }, "Cannot perform this operation on an open dataset");
}

TEST_F(TableTest, DeclaredFieldsMustMatchTheFile) {
  struct Case {
    std::string name;
    TFieldType type;
    std::string message;
  };
  // One unknown field and two numeric fields declared with the wrong kind. The file's N 12.2
  // counts as Float and its N 8.0 as Integer.
  const Case cases[] = {
      {"SOR_XXX", TFieldType::String, "Field 'SOR_XXX' not found"},
      {"SOR_PC1", TFieldType::Integer, "Type mismatch for field 'SOR_PC1', expecting: Integer actual: Float"},
      {"SOR_MIN", TFieldType::Float, "Type mismatch for field 'SOR_MIN', expecting: Float actual: Integer"},
  };
  for (const Case& c : cases) {
    TDbfTable t;
    Bind(t);
    t.AddField("SOR_KAV", TFieldType::String, 6);
    t.AddField(c.name, c.type);
    ExpectError<EDatabaseError>([&] { t.Open(); }, c.message);
    // A failed Open leaves the table inactive.
    EXPECT_FALSE(t.Active());
  }
  TDbfTable ok;  // 16- and 32-bit integers are one kind; extra file fields are fine
  Bind(ok);
  ok.AddField("sor_min", TFieldType::Smallint);
  EXPECT_NO_THROW(ok.Open());
  // Only declared fields become field objects: one declared gives one, though the file has six.
  EXPECT_EQ(ok.Fields().size(), 1u);
}

TEST_F(TableTest, FieldValuesAndCodePage) {
  TDbfTable t;
  Bind(t);
  t.Open();
  t.Edit();
  t.FieldByName("SOR_NAC").SetAsString("Šroubovák křížový");
  t.FieldByName("SOR_PC1").SetAsFloat(12.5);
  t.FieldByName("SOR_DAT").SetAsDate(XbDate{2004, 5, 7});
  t.Post();
  EXPECT_EQ(t.FieldByName("SOR_NAC").AsString(), "Šroubovák křížový");
  EXPECT_EQ(t.File().RawField(t.File().FieldByName("SOR_NAC")).substr(0, 2), "\xE6r");  // Š in 852
  EXPECT_DOUBLE_EQ(t.FieldByName("SOR_PC1").AsFloat(), 12.5);
  // Dates are shown as day.month.year with two-digit day and month.
  EXPECT_EQ(t.FieldByName("SOR_DAT").AsString(), "07.05.2004");
  t.Next();
  EXPECT_TRUE(t.FieldByName("SOR_NAC").IsNull());   // empty text reads as null
  EXPECT_FALSE(t.FieldByName("SOR_PC1").IsNull());  // numbers never do
  EXPECT_FALSE(t.FieldByName("SOR_SKL").IsNull());
  EXPECT_TRUE(t.FieldByName("SOR_DAT").IsNull());
  // Whole numbers round halves to the even neighbour.
  for (auto [stored, value] : {std::pair{"     2.5", 2}, {"     3.5", 4}, {"    -2.5", -2}}) {
    t.Edit();
    // Raw text is written through the file while the table is in Edit, and Cancel then throws it
    // away.
    t.File().PutText(t.File().FieldByName("SOR_MIN"), stored);
    EXPECT_EQ(t.FieldByName("SOR_MIN").AsInteger(), value) << stored;
    t.Cancel();
  }
  // A stored number beyond the 64-bit range has no whole value: an error,
  // not an undefined conversion. The number itself still reads as a number.
  t.Edit();
  t.File().PutText(t.File().FieldByName("SOR_MIN"), "   -1e19");
  t.File().PutText(t.File().FieldByName("SOR_PC1"), "9.3e18");
  // The message shows the parsed number, "-1e+19", not the stored text.
  ExpectError<EDbfError>([&] { t.FieldByName("SOR_MIN").AsString(); },
                         "Invalid numeric value in field SOR0000->SOR_MIN (-1e+19)");
  // 9.3e18 fits a double but is above the largest 64-bit integer, about 9.22e18, so only AsInteger
  // fails.
  EXPECT_DOUBLE_EQ(t.FieldByName("SOR_PC1").AsFloat(), 9.3e18);
  ExpectError<EDbfError>([&] { t.FieldByName("SOR_PC1").AsInteger(); },
                         "Invalid numeric value in field SOR_PC1 (9.3e+18)");
  t.Cancel();
  // Writes need Edit or Insert. A read-only field is refused even in Edit.
  ExpectError<EDatabaseError>([&] { t.FieldByName("SOR_NAC").SetAsString("x"); }, "Dataset not in edit or insert mode");
  t.FieldByName("SOR_KAV").SetReadOnly(true);
  t.Edit();
  ExpectError<EDatabaseError>([&] { t.FieldByName("SOR_KAV").SetAsString("x"); }, "Field 'SOR_KAV' cannot be modified");
  // 1e9 needs ten digits and SOR_MIN is eight wide.
  ExpectError<EDbfError>([&] { t.FieldByName("SOR_MIN").SetAsFloat(1e9); },
                         "numeric value too big in field SOR_MIN - 1000000000");
  t.Cancel();
}

TEST_F(TableTest, RecordCountAndHiddenRecords) {
  TDbfTable t;
  Bind(t);
  t.Open();
  for (long recno : {3L, 10L}) {
    // Deletes records 3 and 10.
    t.SetRecNo(recno);
    t.Delete();
  }
  // Without ExactCount, RecordCount includes deleted records. With it, the count is 10 - 2 = 8.
  // SetUseDeleted(true) shows the deleted records again.
  EXPECT_EQ(t.RecordCount(), 10);
  EXPECT_EQ(Walk(t), (std::vector<long>{1, 2, 4, 5, 6, 7, 8, 9}));
  t.ExactCount = true;
  EXPECT_EQ(t.RecordCount(), 8);
  t.SetUseDeleted(true);
  EXPECT_EQ(t.RecordCount(), 10);
  t.SetRecNo(3);  // a deleted record is shown when gone to directly
  EXPECT_EQ(t.RecNo(), 3);
  t.Close();
  // Once closed, both counting and moving are refused.
  ExpectError<EDatabaseError>([&] { t.RecordCount(); }, "Cannot perform this operation on a closed dataset");
  ExpectError<EDatabaseError>([&] { t.Next(); }, "Cannot perform this operation on a closed dataset");
}

TEST_F(TableTest, DeletingTheLastRecordStandsOnThePreviousWithEndSet) {
  TDbfTable t;
  Bind(t);
  t.Open();
  t.Last();
  // Deleting the last record moves back to 9 and sets Eof. Deleting record 4 moves on to 5.
  t.Delete();
  EXPECT_EQ(t.RecNo(), 9);
  EXPECT_TRUE(t.Eof());
  t.SetRecNo(4);
  t.Delete();
  EXPECT_EQ(t.RecNo(), 5);
  EXPECT_FALSE(t.Eof());
}

TEST_F(TableTest, LockLevels) {
  TDbfTable t;
  Bind(t);
  t.Open();
  std::string path = dir_.File("Sor0000.DBF");
  // locked(r) is true when another process cannot lock the single byte at 1000000000 + r.
  auto locked = [&](long recno) { return !OtherProcessCanLock(path, 1000000000 + recno, 1); };
  t.SetRecNo(7);
  // LockCurrentRecord takes one level and Edit a second. Post gives up only one, so record 7 stays
  // locked until UnlockRecords.
  ASSERT_TRUE(t.LockCurrentRecord());
  t.Edit();  // nests on the same record
  t.FieldByName("SOR_MIN").SetAsInteger(70);
  t.Post();  // gives up one level
  EXPECT_TRUE(locked(7));
  t.UnlockRecords();
  EXPECT_FALSE(locked(7));

  t.Edit();
  t.Cancel();  // cancel keeps the lock
  EXPECT_TRUE(locked(7));
  t.SetRecNo(8);
  // While record 7's lock is held, Edit on record 8 fails with this message and the state stays
  // Browse.
  ExpectError<EDatabaseError>([&] { t.Edit(); }, "Record is locked by another user");
  EXPECT_EQ(t.State(), TDataSetState::Browse);
  t.UnlockRecords();

  // Another process holds record 8's byte.
  LockHolder other(path, 1000000008, 1, 10000);
  ASSERT_TRUE(other.Locked());
  ExpectError<EDatabaseError>([&] { t.Edit(); }, "Record is locked by another user");
  // LockCurrentRecord reports the refusal as false rather than throwing.
  EXPECT_FALSE(t.LockCurrentRecord());
}

TEST_F(TableTest, EditStartsFromWhatTheFileHoldsNow) {
  TDbfTable mine, other;
  Bind(mine);
  Bind(other);
  mine.Open();
  other.Open();
  other.Edit();
  other.FieldByName("SOR_NAC").SetAsString("changed elsewhere");
  other.Post();
  // mine still shows its old copy of the record until Edit reads the record again from the file.
  EXPECT_TRUE(mine.FieldByName("SOR_NAC").IsNull());
  mine.Edit();
  EXPECT_EQ(mine.FieldByName("SOR_NAC").AsString(), "changed elsewhere");
  mine.FieldByName("SOR_MIN").SetAsInteger(5);
  // mine's Post keeps other's change to SOR_NAC along with its own SOR_MIN.
  mine.Post();
  other.SetRecNo(1);
  EXPECT_EQ(other.FieldByName("SOR_NAC").AsString(), "changed elsewhere");
  EXPECT_EQ(other.FieldByName("SOR_MIN").AsInteger(), 5);
}

TEST_F(TableTest, FailedPostKeepsTheValuesEntered) {
  TDbfTable t;
  Bind(t);
  t.Open();
  t.Append();
  t.FieldByName("SOR_KAV").SetAsString("999999");
  FakePlatform platform;                                          // the append lock's retries run at once
  LockHolder other(dir_.File("Sor0000.DBF"), 1000000000, 1, -1);  // the append lock
  ASSERT_TRUE(other.Locked());
  // Post fails, but the table stays in Insert with the entered value, so nothing typed is lost.
  EXPECT_THROW(t.Post(), EDbfError);
  EXPECT_EQ(t.State(), TDataSetState::Insert);
  EXPECT_EQ(t.FieldByName("SOR_KAV").AsString(), "999999");
}

TEST_F(TableTest, BookmarksAndObservers) {
  TDbfTable t;
  Bind(t);
  // Counts each kind of notification the table sends.
  struct Recorder : TDataSetObserver {
    int changed = 0, scrolled = 0, states = 0;
    void DataSetChanged() override { ++changed; }
    void DataSetScrolled() override { ++scrolled; }
    void StateChanged() override { ++states; }
  } recorder;
  t.AddObserver(&recorder);
  t.Open();
  EXPECT_GT(recorder.changed, 0);
  t.SetRecNo(7);
  std::string mark = t.GetBookmark();
  // The bookmark is the record number right-aligned in ten characters plus a zero byte, 11 bytes
  // in all. Right alignment makes byte order match numeric order, so "7" sorts before "10".
  EXPECT_EQ(mark, std::string("         7\0", 11));
  t.First();
  t.GotoBookmark(mark);
  EXPECT_EQ(t.RecNo(), 7);
  EXPECT_LT(TDbfTable::CompareBookmarks(std::string("         7\0", 11), std::string("        10\0", 11)), 0);
  // A number beyond the table and a string of the wrong length are both invalid.
  ExpectError<EDatabaseError>([&] { t.GotoBookmark(std::string("        99\0", 11)); },
                              "Bookmark is invalid for table Sor0000.DBF");
  ExpectError<EDatabaseError>([&] { t.GotoBookmark("x"); }, "Bookmark is invalid for table Sor0000.DBF");
  int scrolled = recorder.scrolled;
  // While controls are disabled, moves send no scroll notices. EnableControls then sends a single
  // DataSetChanged.
  t.DisableControls();
  t.Next();
  t.Next();
  EXPECT_EQ(recorder.scrolled, scrolled);
  int changed = recorder.changed;
  t.EnableControls();
  EXPECT_EQ(recorder.changed, changed + 1);
  t.Edit();
  EXPECT_EQ(recorder.states, 2);  // open, edit
  t.RemoveObserver(&recorder);
}

TEST_F(TableTest, CalculatedFieldsRunForEveryFetchedRecord) {
  TDbfTable t;
  Bind(t);
  t.AddField("SOR_MIN", TFieldType::Integer);
  // SOR_TWO is not in the file. OnCalcFields fills it for each fetched record from that record's
  // SOR_MIN, so record i gives 2*i.
  TField& twice = t.AddField("SOR_TWO", TFieldType::Float, 0, TFieldKind::Calculated);
  t.OnCalcFields = [&](TDbfTable& table) {
    twice.SetAsFloat(static_cast<double>(table.FieldByName("SOR_MIN").AsInteger()) * 2.0);
  };
  t.Open();
  std::vector<double> values;
  for (t.First(); !t.Eof(); t.Next()) values.push_back(twice.AsFloat());
  EXPECT_EQ(values, (std::vector<double>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
}

TEST_F(TableTest, LocateWithoutATagScansTheTable) {
  TDbfTable t;
  Bind(t);
  t.Open();
  t.SetRecNo(4);
  t.Edit();
  t.FieldByName("SOR_NAC").SetAsString("Kladivo Žluté");
  t.Post();
  t.SetRecNo(9);
  t.Edit();
  t.FieldByName("SOR_NAC").SetAsString("Kladivo Žluté");
  t.Post();
  t.SetRecNo(4);
  t.Delete();  // hidden: the scan passes it
  t.SetRecNo(2);
  struct Case {
    std::string names;
    std::vector<TValue> values;
    int options;
    long found;
  };
  // 0 means an exact match, apart from trailing blanks. loPartialKey matches a prefix. Names
  // joined by ';' take their values in the same order. Record 4 has the same name but is deleted,
  // so 9 is found. A miss returns false and leaves the table on record 2.
  const Case cases[] = {
      {"SOR_NAC", {std::string("Kladivo Žluté   ")}, 0, 9},  // trailing blanks do not matter
      {"SOR_NAC", {std::string("KLADIVO ŽLUTÉ")}, 0, 0},     // letter case does
      {"SOR_NAC", {std::string("kladivo žluté")}, TDbfTable::loCaseInsensitive, 9},
      {"SOR_NAC", {std::string("Kladivo")}, TDbfTable::loPartialKey, 9},
      {"SOR_KAV;SOR_MIN", {std::string("000007"), int64_t{7}}, 0, 7},
      {"SOR_KAV;SOR_MIN", {std::string("000007"), int64_t{8}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    bool found = t.Locate(c.names, c.values, c.options);
    EXPECT_EQ(found, c.found != 0);
    EXPECT_EQ(t.RecNo(), c.found != 0 ? c.found : 2);
    t.SetRecNo(2);
  }
}

TEST_F(TableTest, GridsReadOtherRecordsWithoutMovingTheShownOne) {
  TDbfTable t;
  Bind(t);
  t.Open();
  t.SetRecNo(2);
  t.Delete();
  t.SetRecNo(5);
  // Record 2 is deleted and so missing from the list, and the position stays on 5.
  std::vector<long> order = t.VisibleRecordsInOrder();
  EXPECT_EQ(order, (std::vector<long>{1, 3, 4, 5, 6, 7, 8, 9, 10}));
  std::vector<int64_t> values;
  // Each listed record becomes current in turn for the callback, in the order given. Afterwards
  // record 5 and its values are shown again.
  t.VisitRecords({9, 1, 3}, [&](long) { values.push_back(t.FieldByName("SOR_MIN").AsInteger()); });
  EXPECT_EQ(values, (std::vector<int64_t>{9, 1, 3}));
  EXPECT_EQ(t.RecNo(), 5);
  EXPECT_EQ(t.FieldByName("SOR_MIN").AsInteger(), 5);
  t.Edit();
  // The list is refused while the table is in Edit.
  EXPECT_THROW(t.VisibleRecordsInOrder(), EDatabaseError);
}

}  // namespace
