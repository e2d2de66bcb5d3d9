// The index files open on a table: names, places, tag lookup, and the lock
// seam around writes and seeks.
#include "xbase/cdx/index_set.h"

#include <gtest/gtest.h>

#include "cdx_test_util.h"
#include "support/temp_dir.h"
#include "test_key_source.h"

namespace {

// Counts lock calls by access kind and tracks how deeply they are nested.
class RecordingLocker : public XbIndexLocker {
 public:
  void Lock(XbCdxFile&, XbIndexAccess access) override {
    ++depth;
    (access == XbIndexAccess::Write ? writes : seeks)++;
  }
  void Unlock(XbCdxFile&, XbIndexAccess) override { --depth; }
  // A depth of 0 after the calls shows that every Lock was matched by an Unlock.
  int depth = 0, writes = 0, seeks = 0;
};

TEST(IndexSet, OpensEachFileOnceAndFindsTagsInPlaceOrder) {
  TempDir dir;
  CreateTable(dir.File("Skl0001.dbf"), {{"KAV", 'C', 6}, {"IND", 'C', 3}});
  XbDbfFile dbf;
  dbf.Open(dir.File("Skl0001.dbf"), XbDbfFile::Options{});
  AppendRow(dbf, {{"KAV", "000001"}, {"IND", "01"}});
  XbIndexSet set(dbf, TestKeySources(dbf));
  // A name without an extension gets .cdx added and is placed in the table's directory.
  XbCdxFile& first = set.OpenOrCreate("Skl0001");
  EXPECT_EQ(first.FileName(), dir.File("Skl0001.cdx"));
  first.CreateTag("KAV", "KAV+IND", "", true, false);
  XbCdxFile& second = set.OpenOrCreate(dir.File("OTHER"));
  second.CreateTag("KAV", "IND", "", false, false);
  second.CreateTag("IND", "IND", "", false, false);
  // Opening the same file again under another case returns the object that is already open, not a
  // second copy.
  EXPECT_EQ(&set.Open("SKL0001.CDX"), &first);  // the same file name, any case
  EXPECT_EQ(set.Files().size(), 2u);
  // The tag name is trimmed and case is ignored. Files are searched in the order they were opened,
  // so first's KAV wins over second's.
  EXPECT_EQ(set.FindTag(" kav "), first.FindTag("KAV"));
  EXPECT_EQ(set.FindTag("IND"), second.FindTag("IND"));
  EXPECT_EQ(set.FindTag("NONE"), nullptr);
  set.Close("skl0001");
  EXPECT_EQ(set.Files().size(), 1u);
  // Once the first file is closed, the same name resolves to the KAV tag in the remaining file.
  EXPECT_EQ(set.FindTag("KAV"), second.FindTag("KAV"));
  EXPECT_EQ(DbfErrorOf([&] { set.Open("MISSING"); }), "File " + dir.File("MISSING.cdx") + " could not be found");
}

TEST(IndexSet, LocksAroundEveryWriteAndSeek) {
  TempDir dir;
  CreateTable(dir.File("T.DBF"), {{"KAV", 'C', 6}});
  XbDbfFile dbf;
  dbf.Open(dir.File("T.DBF"), XbDbfFile::Options{});
  XbIndexSet set(dbf, TestKeySources(dbf));
  RecordingLocker locker;
  set.SetLocker(&locker);
  XbCdxFile& cdx = set.OpenOrCreate("T");
  cdx.CreateTag("KAV", "KAV", "", false, false);
  int writes = locker.writes;
  EXPECT_GE(writes, 1);
  AppendRow(dbf, {{"KAV", "1"}});
  UpdateRow(dbf, 1, {{"KAV", "2"}});
  // One append plus one update gives two writes, and each write takes the lock twice, for a total
  // of 4.
  EXPECT_EQ(locker.writes, writes + 4);  // around each write as a whole, and again inside its key upkeep
  cdx.FindTag("KAV")->FindFirst("2", false);
  cdx.FindTag("KAV")->Next();
  // FindFirst and Next each take one seek lock.
  EXPECT_EQ(locker.seeks, 2);
  EXPECT_EQ(locker.depth, 0);
}

}  // namespace
