/*
 * Checks that ResolveFileName finds an existing file from DOS-style spellings, meaning a mapped
 * drive letter, backslashes or any letter case, and returns its on-disk spelling.
 */
#include "xbase/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dbf_writer.h"
#include "support/temp_dir.h"

TEST(FileNames, DosPathsFindFilesWhateverTheirCase) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("Data/Prod1"));
  CreateTable(dir.File("Data/Prod1/Sor0001.dbf"), {{"SOR_KAV", 'C', 6}});
  // Drive f, in either case, stands for the temporary directory.
  SetDriveMap({{'f', dir.Path()}});
  const std::string expected = dir.File("Data/Prod1/Sor0001.dbf");
  struct Case {
    std::string text;
  };
  for (const Case& c :
       {Case{"F:\\DATA\\PROD1\\SOR0001.DBF"}, Case{"f:\\data\\prod1\\sor0001.dbf"},
        Case{dir.Path() + "/DATA/prod1/SOR0001.DBF"}, Case{dir.Path() + "\\Data\\Prod1\\Sor0001.dbf"}}) {
    EXPECT_EQ(ResolveFileName(c.text), expected) << c.text;
  }
  // A name that matches nothing comes back as written, for the error message.
  EXPECT_EQ(ResolveFileName(dir.Path() + "/Data/NONE.DBF"), dir.Path() + "/Data/NONE.DBF");
  // The map is cleared so that no later test sees the drive.
  SetDriveMap({});
  EXPECT_EQ(TableBaseName("/x/y/Sor0001.dbf"), "SOR0001");
}
