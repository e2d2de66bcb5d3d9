/*
 * Exercises XbDbfFile on an empty table that SetUp creates in a temporary directory, with six
 * fields of the C, N, L and D types. Tests open it through the fixture's Open, which maps a bool
 * onto Options::shared. They often open a second XbDbfFile on the same path to see what another
 * writer finds on disk. Fields are checked both as raw padded bytes through RawField and through
 * the typed getters. Header bytes are read back with ReadAll. Errors are matched by their exact
 * message text.
 */
#include "xbase/dbf_file.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <iterator>

#include "dbf_writer.h"
#include "support/fake_platform.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"
#include "xbase/errors.h"

namespace {

// Reads the whole file as raw bytes. If the stream fails to open, both iterators are at end and
// the result is empty.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's bytes, so a test can edit or damage the header behind the table's back.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Expects `fn` to raise EDbfError with exactly `message`.
template <class Fn>
void ExpectDbfError(Fn fn, const std::string& message) {
  try {
    fn();
    ADD_FAILURE() << "no error, expected: " << message;
  } catch (const EDbfError& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

// Each spec is a name, a type letter, a width and, for numbers, the decimals. SOR_PC1 (N 6.2) and
// SOR_MIN (N 3.0) drive the width checks, and the 300-wide SOR_POZ drives the wide-field test.
const std::vector<FieldSpec> kFields = {
    {"SOR_KAV", 'C', 6}, {"SOR_PC1", 'N', 6, 2}, {"SOR_MIN", 'N', 3, 0},
    {"SOR_SKL", 'L', 1}, {"SOR_DAT", 'D', 8},    {"SOR_POZ", 'C', 300},
};

class DbfFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from a fresh, empty SOR0000.DBF in its own directory.
    path_ = dir_.File("SOR0000.DBF");
    CreateTable(path_, kFields);
  }
  void Open(XbDbfFile& t, bool shared = true) {
    XbDbfFile::Options o;
    o.shared = shared;
    t.Open(path_, o);
  }
  // Appends n records whose SOR_KAV is the record number.
  void AppendNumbered(XbDbfFile& t, int n) {
    // Record i gets SOR_KAV = the text of i, padded to six, e.g. "3     ". Each record starts from
    // BlankRecord.
    for (int i = 1; i <= n; ++i) {
      t.BlankRecord();
      t.PutText(t.FieldByName("SOR_KAV"), std::to_string(i));
      t.Append();
    }
  }
  TempDir dir_;
  std::string path_;
};

TEST_F(DbfFileTest, NewRecordsCarryZeroNumbersAndEndWithEofByte) {
  XbDbfFile t;
  Open(t);
  // A blank record appended as it is: the checks below show that numeric fields are written as
  // zero text and the date stays blank.
  t.BlankRecord();
  t.Append();
  t.BlankRecord();
  t.PutNumber(t.FieldByName("SOR_MIN"), 7);
  t.Append();
  EXPECT_EQ(t.RecordCount(), 2);
  t.GoTo(1);
  // SOR_PC1 is N 6.2, so zero is right-aligned as "  0.00" in six bytes.
  EXPECT_EQ(t.RawField(t.FieldByName("SOR_PC1")), "  0.00");
  EXPECT_EQ(t.GetNumber(t.FieldByName("SOR_PC1")), 0);
  EXPECT_FALSE(t.GetDate(t.FieldByName("SOR_DAT")).has_value());
  EXPECT_EQ(t.RawField(t.FieldByName("SOR_DAT")), "        ");
  t.GoTo(2);
  EXPECT_EQ(t.RawField(t.FieldByName("SOR_MIN")), "  7");

  std::string bytes = ReadAll(path_);
  int hl = t.HeaderLength(), rl = t.RecordLength();
  // File size is the header plus two records plus one 0x1A byte at the end, i.e. hl + 2*rl + 1.
  ASSERT_EQ(bytes.size(), static_cast<size_t>(hl + 2 * rl + 1));
  EXPECT_EQ(bytes.back(), '\x1A');
  // Updating the last record writes no end-of-file byte of its own.
  t.PutText(t.FieldByName("SOR_KAV"), "X");
  t.Update();
  EXPECT_EQ(ReadAll(path_).size(), bytes.size());
}

TEST_F(DbfFileTest, HeaderWriteKeepsVersionAndLengthsAndStoresYearSince1900) {
  std::string before = ReadAll(path_);
  XbDbfFile t;
  Open(t);
  AppendNumbered(t, 3);
  t.Close();
  std::string after = ReadAll(path_);
  // Byte 0 and bytes 8..11 must survive the header rewrite on Close; the test name calls them the
  // version and the lengths.
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after.substr(8, 4), before.substr(8, 4));
  // The checks compare with local time: byte 1 is years since 1900, which is tm_year directly, and
  // byte 2 is the month, 1..12.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(static_cast<uint8_t>(after[1]), local.tm_year);  // 2026 -> 126
  EXPECT_EQ(static_cast<uint8_t>(after[2]), local.tm_mon + 1);
  EXPECT_EQ(static_cast<uint8_t>(after[4]), 3);  // record count
}

TEST_F(DbfFileTest, RecordCountComesFromFileSize) {
  {
    XbDbfFile t;
    Open(t);
    AppendNumbered(t, 12);
  }
  // The header claims 10; the file holds 12 records and the 0x1A byte.
  std::string bytes = ReadAll(path_);
  // Only byte 4 changes, to 10; the file still holds 12 records.
  bytes[4] = 10;
  WriteAll(path_, bytes);
  XbDbfFile t;
  Open(t);
  // The count follows the file size and not the header.
  EXPECT_EQ(t.RecordCount(), 12);
  // A half-written record at the end does not count.
  t.Close();
  // Adding 5 blanks after the 0x1A byte leaves 6 bytes past the last record. That is less than one
  // record length, so the count stays 12.
  WriteAll(path_, bytes + std::string(5, ' '));
  Open(t);
  EXPECT_EQ(t.RecordCount(), 12);
}

TEST_F(DbfFileTest, AppendCountsRecordsThatAnotherWriterAppended) {
  XbDbfFile mine, other;
  Open(mine);
  Open(other);
  AppendNumbered(mine, 2);
  // Both handles are open at once. other appends after mine's two records, so its record becomes
  // number 3 without mine knowing.
  AppendNumbered(other, 1);  // the other program's record is number 3
  mine.BlankRecord();
  mine.PutText(mine.FieldByName("SOR_KAV"), "mine");
  // mine's Append counts from the file's present size, so its record becomes 4 and header byte 4
  // becomes 4.
  mine.Append();
  EXPECT_EQ(mine.RecNo(), 4);
  EXPECT_EQ(static_cast<uint8_t>(ReadAll(path_)[4]), 4);
  other.GoTo(4);
  EXPECT_EQ(other.RawField(other.FieldByName("SOR_KAV")), "mine  ");
}

TEST_F(DbfFileTest, GoToByNumberAndByMove) {
  XbDbfFile t;
  Open(t);
  t.GoTo(XbDbfFile::Move::First);
  EXPECT_TRUE(t.Eof() && t.Bof());  // empty table: both flags, nothing read
  AppendNumbered(t, 3);
  t.GoTo(XbDbfFile::Move::First);
  EXPECT_EQ(t.RecNo(), 1);
  // Moving before the first record sets Bof but keeps the position on record 1.
  t.GoTo(XbDbfFile::Move::Previous);
  EXPECT_TRUE(t.Bof());
  EXPECT_EQ(t.RecNo(), 1);
  t.GoTo(XbDbfFile::Move::Last);
  EXPECT_EQ(t.RawField(t.FieldByName("SOR_KAV")), "3     ");
  // Next past the last record sets Eof.
  t.GoTo(XbDbfFile::Move::Next);
  EXPECT_TRUE(t.Eof());
  // Record numbers run from 1 to RecordCount, so both 5 and 0 are refused with a message naming
  // the file.
  ExpectDbfError([&] { t.GoTo(5); }, "Record number 5 is not in table " + path_);
  ExpectDbfError([&] { t.GoTo(0); }, "Record number 0 is not in table " + path_);
}

TEST_F(DbfFileTest, NumberWritesFollowTheFieldWidth) {
  XbDbfFile t;
  Open(t);
  t.BlankRecord();
  const XbField& pc1 = t.FieldByName("SOR_PC1");  // N 6.2
  const XbField& min = t.FieldByName("SOR_MIN");  // N 3.0
  t.PutNumber(pc1, 12.5);
  // 1234.5 with two decimals is "1234.50", seven characters, and SOR_PC1 is only six wide. The
  // message shows the value with the field's decimals.
  ExpectDbfError([&] { t.PutNumber(pc1, 1234.5); }, "numeric value too big in field SOR_PC1 - 1234.50");
  EXPECT_EQ(t.RawField(pc1), " 12.50");  // unchanged by the failed write
  t.PutNumber(min, 7);
  EXPECT_EQ(t.RawField(min), "  7");
  // PutNumberText accepts trailing blanks and right-aligns "-12" in the three bytes.
  t.PutNumberText(min, "-12  ");
  EXPECT_EQ(t.RawField(min), "-12");
  // Text that is not a number is refused. PutNumber on a character field gives a type error
  // instead.
  ExpectDbfError([&] { t.PutNumberText(min, "1x"); }, "Invalid Number value for field SOR_MIN");
  ExpectDbfError([&] { t.PutNumber(t.FieldByName("SOR_KAV"), 1); }, "Field SOR_KAV is the incorrect type");
}

TEST_F(DbfFileTest, ReadingGarbageNumbersFails) {
  XbDbfFile t;
  Open(t);
  t.BlankRecord();
  const XbField& pc1 = t.FieldByName("SOR_PC1");
  // PutText skips the numeric checks and stores "   1,5" right-aligned. GetNumber then fails, and
  // its message names the table and the field and shows the raw bytes.
  t.PutText(pc1, "1,5");
  ExpectDbfError([&] { t.GetNumber(pc1); }, "Invalid numeric value in field SOR0000->SOR_PC1 (   1,5)");
}

TEST_F(DbfFileTest, LogicalsAndDates) {
  XbDbfFile t;
  Open(t);
  t.BlankRecord();
  const XbField& skl = t.FieldByName("SOR_SKL");
  struct Stored {
    const char* text;
    bool value;
  };
  // Stored J, y and T read as true. The other bytes shown, '?', blank and F, read as false.
  for (Stored s : {Stored{"J", true}, {"y", true}, {"T", true}, {"?", false}, {" ", false}, {"F", false}}) {
    t.PutText(skl, s.text);
    EXPECT_EQ(t.GetLogical(skl), s.value) << s.text;
  }
  struct Typed {
    const char* text;
    bool ok;
    bool value;
  };
  // PutLogicalText takes typed input: empty, j/n and digits are accepted and x is refused. Every
  // accepted input is stored as T or F.
  for (Typed s : {Typed{"", true, false},
                  {"j", true, true},
                  {"n", true, false},
                  {"2", true, true},
                  {"0", true, false},
                  {"x", false, false}}) {
    if (!s.ok) {
      ExpectDbfError([&] { t.PutLogicalText(skl, s.text); }, "Invalid Logical value for field SOR_SKL");
      continue;
    }
    t.PutLogicalText(skl, s.text);
    EXPECT_EQ(t.RawField(skl), s.value ? "T" : "F") << s.text;
  }
  // A logical write to a character field fails with the logical-value message, not the type
  // message PutNumber gives.
  ExpectDbfError([&] { t.PutLogical(t.FieldByName("SOR_KAV"), true); }, "Invalid Logical value for field SOR_KAV");

  const XbField& dat = t.FieldByName("SOR_DAT");
  // Dates are stored as eight digits: year, month, day.
  t.PutDate(dat, XbDate{2004, 5, 7});
  EXPECT_EQ(t.RawField(dat), "20040507");
  // A month of 13, all zeros, a blank digit and a day past the month's end each read as no date.
  for (const char* bad : {"20041307", "00000000", "2004057 ", "20040230"}) {
    t.PutText(dat, bad);
    EXPECT_FALSE(t.GetDate(dat).has_value()) << bad;
  }
  // nullopt writes eight blanks.
  t.PutDate(dat, std::nullopt);
  EXPECT_EQ(t.RawField(dat), "        ");
}

TEST_F(DbfFileTest, WideCharacterFieldsAndNameLookup) {
  XbDbfFile t;
  Open(t);
  // Lookup ignores letter case and trailing blanks. It hands back the same XbField object for the
  // same field, as the address comparison shows.
  const XbField& poz = t.FieldByName("sor_poz ");
  EXPECT_EQ(poz.length, 300);
  EXPECT_EQ(&t.FieldByName("sor_kav "), &t.FieldByName("SOR_KAV"));
  ExpectDbfError([&] { t.FieldByName("SOR_XXX"); }, "There is no field name " + path_ + "->SOR_XXX");
  t.BlankRecord();
  // Text longer than the field is cut to the field's 300 bytes.
  t.PutText(poz, std::string(310, 'x'));
  t.Append();
  t.GoTo(1);
  EXPECT_EQ(t.RawField(poz), std::string(300, 'x'));
}

TEST_F(DbfFileTest, DeleteAndRecallWriteTheFlag) {
  XbDbfFile t;
  Open(t);
  AppendNumbered(t, 2);
  t.GoTo(1);
  // Delete writes the flag to disk at once: a second handle opened afterwards sees it, and Recall
  // clears it the same way.
  t.Delete();
  XbDbfFile other;
  Open(other);
  other.GoTo(1);
  EXPECT_TRUE(other.IsDeleted());
  t.Recall();
  other.GoTo(1);
  EXPECT_FALSE(other.IsDeleted());
}

TEST_F(DbfFileTest, DamagedFilesFailWithTheirMessage) {
  std::string good = ReadAll(path_);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  std::string badVersion = good;
  badVersion[0] = 0x02;
  std::string longHeader = good;  // header length far beyond the descriptor area on disk
  longHeader[8] = static_cast<char>(0xFF);
  longHeader[9] = 0x7F;
  std::string zeroRecord = good;
  zeroRecord[10] = zeroRecord[11] = 0;
  std::string shortRecord = good;  // fields reach past the record length
  // A record length of 10 is far below the 324 bytes the six fields need (6+6+3+1+8+300).
  shortRecord[10] = 10;
  shortRecord[11] = 0;
  const Case cases[] = {
      {"truncated header", good.substr(0, 20), "Error on Read of file %s"},
      {"bad version", badVersion, "Table Header for %s is invalid"},
      {"short descriptor area", longHeader, "Error on Read of file %s"},
      {"record length 0", zeroRecord, "Table Header for %s is invalid"},
      {"fields past the record", shortRecord, "Table Header for %s is invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(path_, c.bytes);
    XbDbfFile t;
    // FormatMessage fills each %s template with the path.
    ExpectDbfError([&] { Open(t); }, FormatMessage(c.message, {path_}));
    // A failed Open leaves the object closed.
    EXPECT_FALSE(t.IsOpen());
  }
  XbDbfFile t;
  // A missing file has its own message.
  ExpectDbfError([&] { t.Open(dir_.File("NONE.DBF"), {}); }, "File " + dir_.File("NONE.DBF") + " could not be found");
}

TEST_F(DbfFileTest, NamesMatchWithoutRegardToCaseAndGetAnExtension) {
  XbDbfFile t;
  // "sor0000" opens SOR0000.DBF: the extension is added and the name is matched without regard to
  // case. TableName is the base name in the file's case.
  t.Open(dir_.File("sor0000"), {});
  EXPECT_EQ(t.FileName(), path_);
  EXPECT_EQ(t.TableName(), "SOR0000");
}

TEST_F(DbfFileTest, ReadAheadWindowServesNaturalOrderFromMemory) {
  XbDbfFile t, other;
  Open(t);
  Open(other);
  AppendNumbered(t, 5);
  t.SetReadAhead(true);
  t.GoTo(1);  // fills the window with records 1..5
  // Another handle changes record 3 on disk after the window was filled.
  other.GoTo(3);
  other.PutText(other.FieldByName("SOR_KAV"), "other");
  other.Update();
  t.GoTo(3);
  EXPECT_EQ(t.RawField(t.FieldByName("SOR_KAV")), "3     ");  // as it was when the window was filled
  t.GoTo(2);
  t.PutText(t.FieldByName("SOR_KAV"), "mine");
  t.Update();  // our own writes go into the window too
  // Moving away and back reads record 2 from the window again.
  t.GoTo(1);
  t.GoTo(2);
  EXPECT_EQ(t.RawField(t.FieldByName("SOR_KAV")), "mine  ");
  // With read-ahead off, record 3 comes from disk and shows the other handle's write.
  t.SetReadAhead(false);
  t.GoTo(3);
  EXPECT_EQ(t.RawField(t.FieldByName("SOR_KAV")), "other ");
}

TEST_F(DbfFileTest, ExclusiveOpenKeepsOthersOut) {
  XbDbfFile mine, other;
  Open(mine, false);
  // An exclusive open blocks a shared one. Once the exclusive handle is closed a shared open
  // succeeds, and that shared open then blocks an exclusive one.
  ExpectDbfError([&] { Open(other); }, "Access denied to file " + path_);
  mine.Close();
  Open(other);
  XbDbfFile third;
  ExpectDbfError([&] { Open(third, false); }, "Access denied to file " + path_);
}

// On a network file system a shared open takes no whole-file lock (there it
// would block the other clients' record locks and writes); an exclusive open
// keeps every other user out wherever the file lies.
TEST_F(DbfFileTest, ShareModesFollowTheFileSystem) {
  // Asks a child process whether it can take a flock of the given kind on the file, without
  // waiting.
  auto otherCanFlock = [&](int operation) {
    return ChildHolder::Succeeds(path_, [operation](int fd) { return ::flock(fd, operation | LOCK_NB) == 0; });
  };
  struct Case {
    const char* what;
    uint64_t type;
    bool network;
  };
  const Case cases[] = {
      {"ext4", 0xEF53, false},    {"tmpfs", 0x01021994, false}, {"NFS", 0x6969, true},      {"CIFS", 0xFF534D42, true},
      {"SMB2", 0xFE534D42, true}, {"SMB", 0x517B, true},        {"FUSE", 0x65735546, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform platform;
    // The fake platform's fileSystemType decides which file system the table is taken to lie on,
    // as OnNetworkFileSystem's result below shows.
    platform.fileSystemType = c.type;
    {
      XbDbfFile shared;
      Open(shared);
      EXPECT_EQ(shared.DiskFile().OnNetworkFileSystem(), c.network);
      // A child can take an exclusive flock only when the shared open took none, which is only on
      // the network types.
      EXPECT_EQ(otherCanFlock(LOCK_EX), c.network);
    }
    XbDbfFile exclusive;
    Open(exclusive, false);
    // An exclusive open blocks even a shared flock, on every type listed.
    EXPECT_FALSE(otherCanFlock(LOCK_SH));
  }
}

}  // namespace
