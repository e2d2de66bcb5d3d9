// dbftool against tables that another xBase engine wrote, and against
// damaged files.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "dbf_writer.h"
#include "support/lock_holder.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "xbase/table/dbf_table.h"

namespace {

// Every peer table, its expected TSV dumps and its tag manifests are read from the
// TAMORIX_PEER_FIXTURES directory.
std::string Peer(const std::string& name) { return std::string(TAMORIX_PEER_FIXTURES) + "/" + name; }

// Reads the file in binary mode, so line ends stay exactly as written. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each table is dumped twice, plain and with --deleted. Each dump is compared whole against its
// .tsv or .deleted.tsv file.
TEST(DbftoolDump, PeerTablesDumpExactlyAsTheirExpectedTsv) {
  for (const char* table : {"SOR0000", "BIG", "EMPTY", "CZ", "VFP"}) {
    SCOPED_TRACE(table);
    std::string dbf = Peer(std::string(table) + ".DBF");
    CommandResult plain = RunCommand(BinPath("dbftool") + " dump " + dbf);
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(plain.out == ReadAll(Peer(std::string(table) + ".tsv"))) << "plain dump differs";
    CommandResult all = RunCommand(BinPath("dbftool") + " dump " + dbf + " --deleted");
    EXPECT_TRUE(all.out == ReadAll(Peer(std::string(table) + ".deleted.tsv"))) << "--deleted dump differs";
  }
}

// The record numbers of a dump with --recno, one per line, as the manifests hold them.
std::string RecnoColumn(const std::string& tsv) {
  std::string out;
  size_t pos = tsv.find('\n') + 1;  // past the header
  while (pos < tsv.size()) {
    // --recno puts the record number first, so the text before each line's first tab is that
    // number. For example, "RECNO\tKEY\n12\tA\n3\tB\n" gives "12\n3\n".
    size_t tab = tsv.find('\t', pos);
    out += tsv.substr(pos, tab - pos) + '\n';
    // Moves to just past the next newline; after the last line this equals the size and ends the
    // loop.
    pos = tsv.find('\n', pos) + 1;
  }
  return out;
}

TEST(DbftoolDump, PeerTagsWalkInTheirExpectedOrder) {
  struct Case {
    const char* table;
    const char* tag;
  };
  // There are eight SOR0000 tags, two of BIG and the single tag of the empty table. Each is
  // checked against its <table>.<tag>.txt manifest.
  for (Case c : {Case{"SOR0000", "KAV"},
                 {"SOR0000", "NAC"},
                 {"SOR0000", "KDO"},
                 {"SOR0000", "KVY"},
                 {"SOR0000", "PC1"},
                 {"SOR0000", "DAT"},
                 {"SOR0000", "OLD"},
                 {"SOR0000", "KVD"},
                 {"BIG", "KEY"},
                 {"BIG", "NUM"},
                 {"EMPTY", "KEY"}}) {
    SCOPED_TRACE(std::string(c.table) + "." + c.tag);
    // --deleted keeps deleted records in the walk. The order of record numbers then shows the
    // whole tag order.
    CommandResult r = RunCommand(BinPath("dbftool") + " dump " + Peer(std::string(c.table) + ".DBF") + " --tag " +
                                 c.tag + " --recno --deleted --index " + Peer(std::string(c.table) + ".CDX"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(RecnoColumn(r.out) == ReadAll(Peer(std::string(c.table) + "." + c.tag + ".txt")));
  }
}

TEST(DbftoolSeek, FindsByPrefixOrExactly) {
  std::string big = Peer("BIG.DBF");
  struct Case {
    std::string args;
    int exitCode;
    std::string out;
  };
  // The full key with --exact finds record 39577, and one digit fewer with --exact fails with exit
  // 1. Without --exact it is a prefix seek. The NUM tag finds the same record by its value.
  const Case cases[] = {
      {"KEY 0000012345 --exact", 0, "RECNO\tKEY\tNUM\n39577\t0000012345\t-2976\n"},
      {"KEY 000001234 --exact", 1, "not found\n"},
      {"KEY 000001234", 0, "RECNO\tKEY\tNUM\n"},  // the first key beginning with it
      {"NUM -2976 --exact", 0, "RECNO\tKEY\tNUM\n39577\t0000012345\t-2976\n"},
  };
  for (const Case& c : cases) {
    CommandResult r = RunCommand(BinPath("dbftool") + " seek " + big + " " + c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << r.err;
    // Only the first c.out.size() characters are compared, so the prefix case checks just the
    // header line and any rows may follow.
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << c.args;
  }
}

TEST(DbftoolDump, RecnoColumnComesBeforeDeleted) {
  CommandResult r = RunCommand(BinPath("dbftool") + " dump " + Peer("CZ.DBF") + " --deleted --recno");
  ASSERT_EQ(r.exitCode, 0);
  // Although --deleted is given before --recno, the header starts with RECNO and then DELETED.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "RECNO\tDELETED\tKOD\tNAZEV\tCENA\tPOCET\tAKTIV\tDATUM\tPOZN");
  std::string second = r.out.substr(r.out.find('\n') + 1);
  // Record 1's line has an empty DELETED column.
  EXPECT_EQ(second.substr(0, 3), "1\t\t");
}

TEST(DbftoolInfo, ShowsHeaderFactsAndFields) {
  CommandResult r = RunCommand(BinPath("dbftool") + " info " + Peer("VFP.DBF"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Each line is searched anywhere in the output. "Last update:    20" checks only the first two
  // digits of the date.
  for (const char* line : {"Version:        0x30", "Header length:  520", "Record length:  366", "Records:        50",
                           "  POZN        C   300   0", "  CENA        N    12   2", "Last update:    20"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

TEST(Dbftool, MissingOrDamagedFilesGiveOneLineAndFailure) {
  TempDir dir;
  std::string damaged = dir.File("BAD.DBF");
  CreateTable(damaged, {{"KEY", 'C', 10}});
  std::string bytes = ReadAll(damaged);
  // Byte 0 is the version byte; this value makes dump reject the header.
  bytes[0] = 0x02;
  std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"info " + dir.File("NONE.DBF"), "dbftool: Cannot find file " + dir.File("NONE.DBF") + "\n"},
      {"dump " + damaged, "dbftool: Table Header for " + damaged + " is invalid\n"},
  };
  for (const Case& c : cases) {
    CommandResult r = RunCommand(BinPath("dbftool") + " " + c.args);
    // Each failure exits nonzero, writes one error line and prints nothing on stdout.
    EXPECT_NE(r.exitCode, 0) << c.args;
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
}

TEST(DbftoolEdit, SetAndAppendThroughTheTableObject) {
  TempDir dir;
  std::string table = dir.File("SOR0001.DBF");
  CreateTable(table, {{"SOR_KAV", 'C', 6}, {"SOR_NAC", 'C', 30}, {"SOR_PC1", 'N', 8, 2}, {"SOR_DAT", 'D', 8}});
  std::string tool = BinPath("dbftool");
  // The value with a space and a non-ASCII letter is quoted for the shell. Append prints the new
  // record number.
  CommandResult r = RunCommand(tool + " append " + table + " SOR_KAV=000123 'SOR_NAC=Šroub M8' SOR_PC1=12.5");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "1\n");
  // The date is given in ISO form and dumped back the same. 13 dumps as 13.00 for the N 8.2 field.
  r = RunCommand(tool + " set " + table + " --recno 1 SOR_PC1=13 SOR_DAT=2026-12-10");
  EXPECT_EQ(r.out, "1\n") << r.err;
  EXPECT_EQ(RunCommand(tool + " dump " + table).out,
            "SOR_KAV\tSOR_NAC\tSOR_PC1\tSOR_DAT\n000123\tŠroub M8\t13.00\t2026-12-10\n");

  struct Case {
    std::string args;
    std::string message;
  };
  // 123456 with two decimals is "123456.00", nine characters, which does not fit the field width
  // of 8. Record 5 does not exist, since the table holds only 1.
  const Case failures[] = {
      {"set " + table + " --recno 1 SOR_XXX=1", "dbftool: Field 'SOR_XXX' not found\n"},
      {"set " + table + " --recno 1 SOR_PC1=123456", "dbftool: numeric value too big in field SOR_PC1 - 123456.00\n"},
      {"set " + table + " --recno 1 SOR_PC1=abc", "dbftool: Invalid Number value for field SOR_PC1\n"},
      {"set " + table + " --recno 5 SOR_PC1=1", "dbftool: Record number 5 is not in table " + table + "\n"},
  };
  for (const Case& c : failures) {
    r = RunCommand(tool + " " + c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args;
    EXPECT_EQ(r.err, c.message);
  }
  // Holds one byte at the shops' offset for record 1, which is 1000000000 + 1.
  LockHolder shop(table, 1000000001, 1, 10000);  // a shop program edits record 1
  ASSERT_TRUE(shop.Locked());
  r = RunCommand(tool + " set " + table + " --recno 1 SOR_PC1=99");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "dbftool: Record is locked by another user\n");
  // The refused set left the price at 13.00.
  EXPECT_NE(RunCommand(tool + " dump " + table).out.find("\t13.00\t"), std::string::npos);
}

TEST(DbftoolEdit, WritesKeepTheTablesOwnIndexCurrent) {
  TempDir dir;
  std::string table = dir.File("Sor0001.dbf");
  CreateTable(table, {{"SOR_KAV", 'C', 6}, {"SOR_PC1", 'N', 8, 2}});
  std::string tool = BinPath("dbftool");
  // Both records are appended before any index exists.
  for (const char* kav : {"000300", "000100"}) RunCommand(tool + " append " + table + " SOR_KAV=" + kav);
  {
    // The block ends the table object before dbftool writes again.
    TDbfTable t;  // the shops' programs keep a same-named index file
    t.SetDatabaseName(dir.Path());
    t.SetTableName("Sor0001");
    t.Open();
    // The index file has the table's name in capitals, while the table file is Sor0001.dbf.
    t.CreateIndexTag("SOR0001.CDX", "KAV", "SOR_KAV", "", 0, 0);
  }
  // Record 3 is appended after the tag exists, so its key must enter the tag.
  EXPECT_EQ(RunCommand(tool + " append " + table + " SOR_KAV=000200").out, "3\n");
  // Seeking 000100 in KAV finds record 2, and its key is changed to 000400.
  CommandResult r = RunCommand(tool + " set " + table + " --tag KAV --key 000100 SOR_KAV=000400 SOR_PC1=1.5");
  EXPECT_EQ(r.out, "2\n") << r.err;
  // The tag order proves both the appended key and the changed key are in place.
  EXPECT_EQ(RunCommand(tool + " dump " + table + " --tag KAV").out,
            "SOR_KAV\tSOR_PC1\n000200\t0.00\n000300\t0.00\n000400\t1.50\n");
  // The old key 000100 has left the tag, so the seek finds nothing and the set fails.
  r = RunCommand(tool + " set " + table + " --tag KAV --key 000100 SOR_PC1=2");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "dbftool: no record with the key 000100 in the tag KAV\n");
}

}  // namespace
