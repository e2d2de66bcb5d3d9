// dbftool check and reindex: the administrator's proof that an index file is
// sound, and the rebuild of one tag, against the peer fixtures and damaged
// copies of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "dbftool_run.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "xbase/cdx/cdx_file.h"
#include "xbase/cdx/cdx_test_util.h"
#include "xbase/cdx/expression_key_source.h"
#include "xbase/cdx/index_set.h"

namespace {

// Picks the line for one tag; the trailing space keeps a tag from matching another whose name
// starts with the same letters.
std::string TagLineOf(const std::string& out, const std::string& tag) { return LineOf(out, "tag " + tag + " "); }

// A writable copy of a peer table and its index in `dir`.
std::string CopyPeer(const TempDir& dir, const std::string& table) {
  // The index is copied first, beside the table, so the table path returned can be handed straight
  // to dbftool and its index found there.
  CopyInto(dir.Path(), PeerFile(table + ".CDX"), table + ".CDX");
  return CopyInto(dir.Path(), PeerFile(table + ".DBF"), table + ".DBF");
}

TEST(DbftoolCheck, PeerIndexesAreSoundTagByTag) {
  // EMPTY has no records, so the check must also pass on tags that hold 0 keys.
  for (const char* table : {"SOR0000", "BIG", "EMPTY"}) {
    SCOPED_TRACE(table);
    CommandResult r = Dbftool("check " + PeerFile(std::string(table) + ".DBF"));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<PeerTag> tags = ReadPeerTags(table);
    for (const PeerTag& t : tags) {
      std::string line = TagLineOf(r.out, t.name);
      // The key count in the check's output must equal the count the peer's own tag list gives for
      // that tag.
      EXPECT_NE(line.find(" " + std::to_string(t.count) + " keys  sound"), std::string::npos) << line;
      // A peer-built index must raise no note; notes appear only after the engine's own upkeep, as
      // in the unique-tag test.
      EXPECT_EQ(line.find("note"), std::string::npos) << line;
    }
    EXPECT_NE(LineOf(r.out, "directory").find(std::to_string(tags.size()) + " tags  sound"), std::string::npos);
    EXPECT_EQ(LineOf(r.out, "verdict"),
              "verdict: sound - " + std::to_string(tags.size()) + (tags.size() == 1 ? " tag" : " tags"));
  }
}

TEST(DbftoolCheck, FindsTheIndexWhateverTheCaseOfItsName) {
  TempDir dir;
  // The table and the index are copied under names whose letter case differs from each other and
  // from the peer's.
  std::string table = CopyInto(dir.Path(), PeerFile("EMPTY.DBF"), "empty.dbf");
  std::string index = CopyInto(dir.Path(), PeerFile("EMPTY.CDX"), "Empty.Cdx");
  // Four ways to reach the same index: the default beside the table, a name in another case, a
  // path without extension, and an exclusive open; each must report the file as it lies on disk,
  // "Empty.Cdx".
  for (const std::string& args :
       {"check " + table, "check " + table + " --index EMPTY.CDX", "check " + table + " --index " + dir.File("EMPTY"),
        "check " + table + " --exclusive"}) {
    CommandResult r = Dbftool(args);
    EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.err;
    EXPECT_EQ(LineOf(r.out, "index"), "index " + index + " of table " + table + " (0 records)") << args;
  }
}

// Damage to a copy of SOR0000: the damaged tag's line and its problems,
// the other tags sound, the verdict and the exit code say so.
TEST(DbftoolCheck, DamageShowsInTheTagsLineAndFailsTheCheck) {
  struct Case {
    const char* what;
    const char* tag;
    std::function<void(const std::string& dbf, const std::string& cdx)> damage;
    std::vector<std::string> problems;  // the start of each problem line expected
  };
  // The offsets of a tag's root and its first leaf, read through the engine.
  auto nodesOf = [](const std::string& dbfPath, const std::string& cdxPath, const char* name) {
    XbDbfFile dbf;
    dbf.Open(dbfPath, XbDbfFile::Options{});
    auto cdx = XbCdxFile::Open(cdxPath, dbf, ExpressionKeySources(dbf));
    XbCdxTag& tag = *cdx->FindTag(name);
    cdx::XbCdxNode node = cdx->ReadNode(tag.RootOffset(), tag.Format());
    while (!node.IsLeaf()) node = cdx->ReadNode(node.entries.front().child, tag.Format());
    return std::pair<uint32_t, uint32_t>(tag.RootOffset(), node.offset);
  };
  // Writes the bytes in place without truncating, so the rest of the file stays as the peer made
  // it.
  auto patch = [](const std::string& path, uint32_t offset, const std::string& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<long>(bytes.size()));
  };
  const Case cases[] = {
      {"free bytes of a leaf",
       "NAC",
       [&](const std::string& dbf, const std::string& cdx) {
         // Two bytes 12 past the start of the first leaf are overwritten; the expected problem
         // reports that the leaf's stated free byte count disagrees with what it holds.
         patch(cdx, nodesOf(dbf, cdx, "NAC").second + 12, std::string("\x07\x00", 2));
       },
       {"    leaf 0x", " says 7 free bytes, has "}},
      {"a parent entry's key",
       "KDO",
       [&](const std::string& dbf, const std::string& cdx) { patch(cdx, nodesOf(dbf, cdx, "KDO").first + 12, "\x01"); },
       {" differs from the last key of its child "}},
      {"a record changed without its index",
       "KDO",
       [](const std::string& dbf, const std::string&) {
         // The table is opened on its own, with no index set, so the changed field reaches the
         // records but not the KDO tag: the new key is missing and the old entry stays.
         XbDbfFile t;
         t.Open(dbf, XbDbfFile::Options{});
         UpdateRow(t, 5, {{"SOR_KDO", "ZZZ"}});
       },
       {"    record 5 with key \"ZZZ\" is missing", "    the entry for record 5 with key "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string dbf = CopyPeer(dir, "SOR0000");
    c.damage(dbf, dir.File("SOR0000.CDX"));
    CommandResult r = Dbftool("check " + dbf);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(r.err, "");
    std::string line = TagLineOf(r.out, c.tag);
    // The damaged tag's line must end with the nine characters "  DAMAGED".
    EXPECT_EQ(line.substr(line.size() - 9), "  DAMAGED") << line;
    // The problems are looked for only between the damaged tag's line and the next line starting
    // "tag ", so they must be listed under that tag.
    std::string after = r.out.substr(r.out.find(line) + line.size() + 1);
    for (const std::string& p : c.problems) {
      EXPECT_NE(after.substr(0, after.find("\ntag ")).find(p), std::string::npos) << p << "\n" << r.out;
    }
    for (const PeerTag& t : ReadPeerTags("SOR0000")) {
      if (t.name != c.tag) {
        EXPECT_NE(TagLineOf(r.out, t.name).find("  sound"), std::string::npos) << t.name;
      }
    }
    // SOR0000 has 8 tags and every case damages exactly one.
    EXPECT_EQ(LineOf(r.out, "verdict"), "verdict: DAMAGED - problems in 1 of 8 tags");
  }
}

TEST(DbftoolCheck, UniqueTagAfterKeyUpkeepIsSoundWithANote) {
  TempDir dir;
  std::string path = CopyPeer(dir, "SOR0000");
  {
    XbDbfFile dbf;
    dbf.Open(path, XbDbfFile::Options{});
    // Unlike a bare table, the index set keeps the open tags up to date as records change.
    XbIndexSet indexes(dbf, ExpressionKeySources(dbf));
    XbCdxTag& kav = *indexes.Open("SOR0000.CDX").FindTag("KAV");
    // The record that holds a repeated card number in the tag gets another
    // one; the later record with the old number stays out of the tag.
    std::map<std::string, long> first;
    long moved = 0;
    // Stops at the first card number seen twice; `moved` is then the earlier record of the pair,
    // the one the unique tag holds.
    for (long n = 1; n <= dbf.RecordCount() && moved == 0; ++n) {
      dbf.GoTo(n);
      std::string key(dbf.RawField(dbf.FieldByName("SOR_KAV")));
      // emplace fails on a key already seen; first[key] gives the earlier record number.
      if (!first.emplace(key, n).second) moved = first[key];
    }
    ASSERT_NE(moved, 0);
    UpdateRow(dbf, moved, {{"SOR_KAV", "ZZZZZZ"}});
    // The tag now finds the moved record under its new number, so the upkeep went through the
    // index.
    ASSERT_EQ(kav.FindFirst("ZZZZZZ", false), moved);
  }
  CommandResult r = Dbftool("check " + path);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // The later record that still carries the old number is not in the tag, so a fresh build would
  // add it; the check calls the tag sound but notes the difference.
  EXPECT_NE(TagLineOf(r.out, "KAV").find("sound; note: this unique tag differs from a fresh build"), std::string::npos)
      << r.out;
  EXPECT_EQ(LineOf(r.out, "verdict"), "verdict: sound - 8 tags");
}

// Tags whose key expression names a field the table lacks: a character
// tag is checked in its structure and order, a tag of 8-byte keys (number,
// date or text) cannot even be decoded; neither is compared with the records.
TEST(DbftoolCheck, TagsThatCannotBeEvaluatedAreCheckedAsFarAsTheirKeysAreKnown) {
  TempDir dir;
  std::string path = CopyPeer(dir, "BIG");
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // DBF field descriptors are 32 bytes each and follow the 32-byte header, so field names start
    // at 32 and 64.
    f.seekp(32);  // KEY, the first field, becomes KEX
    f.write("KEX", 3);
    f.seekp(64);  // NUM, the second, NUX
    f.write("NUX", 3);
  }
  CommandResult r = Dbftool("check " + path);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // KEY's structure and order are still checked and its 70000 keys counted, but nothing is
  // compared with the records.
  EXPECT_EQ(TagLineOf(r.out, "KEY"),
            "tag KEY          70000 keys  sound; not compared with the table: its key expression cannot be evaluated "
            "(There is no function for KEY)");
  // NUM's keys are 8 bytes and cannot be decoded, so even the key count is "?".
  EXPECT_EQ(TagLineOf(r.out, "NUM"),
            "tag NUM              ? keys  not checked: its key expression cannot be evaluated, and keys of 8 bytes "
            "may be numbers, dates or text (There is no function for NUM)");
  // Tags that cannot be evaluated do not make the verdict DAMAGED; the exit code stays 0.
  EXPECT_EQ(LineOf(r.out, "verdict"), "verdict: sound - 2 tags, 2 of them not fully checked");
}

TEST(DbftoolCheck, MissingDamagedOrMisnamedFilesGiveOneLine) {
  TempDir dir;
  std::string table = CopyInto(dir.Path(), PeerFile("EMPTY.DBF"), "EMPTY.DBF");
  std::string cut = dir.File("CUT.CDX");
  // The first 700 bytes of a real index, so the file is too short to be read as one.
  std::ofstream(cut, std::ios::binary) << ReadFile(PeerFile("EMPTY.CDX")).substr(0, 700);
  std::string empty = dir.File("NEW.CDX");
  std::ofstream(empty, std::ios::binary) << "";
  struct Case {
    std::string args, err;
    int exitCode;
  };
  const Case cases[] = {
      {"check " + table, "dbftool: File " + dir.File("EMPTY.cdx") + " could not be found\n", 1},
      {"check " + dir.File("NONE.DBF"), "dbftool: File " + dir.File("NONE.DBF") + " could not be found\n", 1},
      {"check " + table + " --index CUT", "dbftool: Index file " + cut + " is corrupted\n", 1},
      // A check never writes, not even the empty directory of a new file.
      {"check " + table + " --index NEW.CDX", "dbftool: Index file " + empty + " is corrupted\n", 1},
      {"check", "dbftool: chybí argument SOUBOR\n", 2},
      {"check " + table + " " + table, "dbftool: nadbytečný argument „" + table + "“\n", 2},
      {"check " + table + " --unique", "dbftool: neznámá volba „--unique“\n", 2},
      {"reindex " + table + " EMPTY KEY", "dbftool: chybí argument VÝRAZ\n", 2},
  };
  for (const Case& c : cases) {
    CommandResult r = Dbftool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    // Usage errors exit with 2 and add a hint line pointing to --help; file errors exit with 1 and
    // print only the one line.
    EXPECT_EQ(r.err, c.exitCode == 2 ? c.err + "Zkuste „dbftool --help“.\n" : c.err) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
  // The empty index file is still empty after its failed check.
  EXPECT_EQ(ReadFile(empty), "");
}

TEST(DbftoolReindex, RebuiltPeerTagsWalkInThePeerOrder) {
  TempDir dir;
  std::string path = CopyPeer(dir, "SOR0000");
  std::vector<PeerTag> tags = ReadPeerTags("SOR0000");
  for (const PeerTag& t : tags) {
    // Each peer tag is rebuilt from the key, filter, unique and descending settings the peer's
    // list gives.
    std::string args = "reindex " + path + " sor0000.cdx " + t.name + " '" + t.key + "'";
    if (!t.filter.empty()) args += " --for '" + t.filter + "'";
    if (t.unique) args += " --unique";
    if (t.descending) args += " --descending";
    CommandResult r = Dbftool(args);
    EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.err;
    // rfind from position 0 checks that the output starts with this text: tag, file, key count,
    // 3000 records and the key expression.
    EXPECT_EQ(r.out.rfind("tag " + t.name + " of " + dir.File("SOR0000.CDX") + ": " + std::to_string(t.count) +
                              " keys from 3000 records (" + t.key,
                          0),
              0u)
        << r.out;
  }
  XbDbfFile dbf;
  dbf.Open(path, XbDbfFile::Options{});
  auto cdx = XbCdxFile::Open(dir.File("SOR0000.CDX"), dbf, ExpressionKeySources(dbf));
  for (const PeerTag& t : tags) {
    SCOPED_TRACE(t.name);
    XbCdxTag* tag = cdx->FindTag(t.name);
    ASSERT_NE(tag, nullptr);
    EXPECT_NE(tag->HeaderOffset(), 0u);
    EXPECT_EQ(tag->Unique(), t.unique);
    EXPECT_EQ(tag->Descending(), t.descending);
    EXPECT_EQ(tag->FilterExpression(), t.filter);
    // The rebuilt tag must walk the records in exactly the order the peer's manifest lists.
    EXPECT_EQ(WalkForward(*tag), ReadManifest(PeerFile("SOR0000." + t.name + ".txt")));
  }
  // The rebuilt file must also pass the check.
  EXPECT_EQ(Dbftool("check " + path).exitCode, 0);
}

TEST(DbftoolReindex, CreatesANewIndexFileWithNumericKeys) {
  TempDir dir;
  std::string path = CopyInto(dir.Path(), PeerFile("BIG.DBF"), "BIG.DBF");
  // An index name without extension gets ".cdx", and the lower-case tag name is reported as "NUM".
  CommandResult r = Dbftool("reindex " + path + " " + dir.File("OWN") + " num NUM");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "tag NUM of " + dir.File("OWN.cdx") + ": 70000 keys from 70000 records (NUM)\n");
  XbDbfFile dbf;
  dbf.Open(path, XbDbfFile::Options{});
  auto cdx = XbCdxFile::Open(dir.File("OWN.cdx"), dbf, ExpressionKeySources(dbf));
  ASSERT_EQ(cdx->Tags().size(), 1u);
  EXPECT_EQ(WalkForward(*cdx->FindTag("NUM")), ReadManifest(PeerFile("BIG.NUM.txt")));
  EXPECT_EQ(Dbftool("check " + path + " --index OWN").exitCode, 0);
}

TEST(DbftoolReindex, AWrongExpressionBuildsNothing) {
  TempDir dir;
  std::string path = CopyPeer(dir, "SOR0000");
  std::string before = ReadFile(dir.File("SOR0000.CDX"));
  struct Case {
    std::string args, err;
  };
  const Case cases[] = {
      {"KAV SOR_XXX", "dbftool: There is no function for SOR_XXX\n"},  // unknown field
      {"KAV SOR_KAV --for 'SOR_OLD .AND.'", ""},                       // filter cut short
      {"'' SOR_KAV", "dbftool: Cannot find index tag \n"},             // no tag name
  };
  for (const Case& c : cases) {
    CommandResult r = Dbftool("reindex " + path + " SOR0000 " + c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args;
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err) << c.args;
    }
    // Whatever the cause, the error is one line starting "dbftool: ".
    EXPECT_EQ(r.err.rfind("dbftool: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // A failed reindex leaves every byte of the existing index as it was.
  EXPECT_TRUE(ReadFile(dir.File("SOR0000.CDX")) == before) << "the index file changed";
  // Into a file that does not yet exist, a failed reindex leaves no file behind.
  EXPECT_EQ(Dbftool("reindex " + path + " NEW KAV SOR_XXX").exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("NEW.cdx")));
}

// Both commands share the files with other users unless --exclusive.
TEST(DbftoolIndexCommands, ShareTheFilesUnlessExclusive) {
  TempDir dir;
  std::string path = CopyPeer(dir, "EMPTY");
  // `other` keeps the table open for the whole test, so both shared runs must succeed and both
  // exclusive ones be refused.
  XbDbfFile other;  // another user has the table open
  other.Open(path, XbDbfFile::Options{});
  EXPECT_EQ(Dbftool("check " + path).exitCode, 0);
  EXPECT_EQ(Dbftool("reindex " + path + " EMPTY KEY KEY").exitCode, 0);
  for (const char* command : {"check FILE --exclusive", "reindex FILE EMPTY KEY KEY --exclusive"}) {
    std::string args = command;
    // FILE in the command is replaced by the table's path.
    args.replace(args.find("FILE"), 4, path);
    CommandResult r = Dbftool(args);
    EXPECT_EQ(r.exitCode, 1) << args;
    EXPECT_EQ(r.err, "dbftool: Access denied to file " + path + "\n");
  }
}

}  // namespace
