// The stock report command: the report tables bound to the master files,
// the question at its place, the report run only after OK, and both report
// tables closed again whatever the answer, run after run.

#include "operations/stock_report_command.h"

#include <gtest/gtest.h>

#include "operations_fixture.h"
#include "xbase/file_names.h"

namespace {

// Records the offsets at which each question is placed, then answers through Confirm, so
// confirmAnswers and Texts work as in RecordingUi.
class PlacedQuestionUi : public RecordingUi {
 public:
  bool ConfirmAt(const std::string& text, int dx, int dy) override {
    places.push_back({dx, dy});
    return Confirm(text);
  }
  std::vector<std::pair<int, int>> places;
};

// This ui_ and data_ hide the fixture's members of the same names. SetUp therefore sets the paths
// on this data_ itself, because OperationsFixture's constructor configured only its own.
class StockReportCommandTest : public ::testing::Test, public OperationsFixture {
 protected:
  void SetUp() override {
    // Two cards and one variant of 000001 with index 000.
    WriteMaster({{"000001", 10}, {"000002", 20}}, {{"000001", "000", 5}});
    data_.DataPath = dir_.File("data");
    data_.StoreCode = "0000";
    data_.Sor0000.SetDatabaseName(data_.DataPath);
    data_.Sor0000.SetTableName("Sor0000");
    data_.Skl0000.SetDatabaseName(data_.DataPath);
    data_.Skl0000.SetTableName("SKL0000");
  }
  PlacedQuestionUi ui_;
  TData data_{ui_, dir_.Path() + "/"};
  TDbfTable cards_, variants_;
};

TEST_F(StockReportCommandTest, OkRunsTheReportOnTheBoundTablesCancelRunsNothingAndBothCloseEachTime) {
  // The answers are OK, Cancel, OK, so the report runs in runs 0 and 2 only and seen gets two
  // entries. The question is still asked, and both tables closed, in all three runs.
  ui_.confirmAnswers = {true, false, true};
  std::vector<std::string> seen;
  auto report = [&] {
    // What the report sees: both tables open in tag KAV on the master files.
    EXPECT_EQ(cards_.CurrentTagName(), "KAV");
    EXPECT_EQ(variants_.CurrentTagName(), "KAV");
    // Last in tag KAV is card 000002.
    cards_.Last();
    // The variant tag's key is the KAV followed by the index, here 000001 and 000.
    EXPECT_TRUE(variants_.SeekKey("000001000"));
    seen.push_back(cards_.FieldByName("SOR_KAV").AsString() + " " + cards_.File().FileName());
  };
  for (int run = 0; run < 3; ++run) {
    StockReportCommand(data_, cards_, variants_, report);
    EXPECT_FALSE(cards_.Active()) << run;
    EXPECT_FALSE(variants_.Active()) << run;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"000002 " + DataFile("SOR0000.DBF"), "000002 " + DataFile("SOR0000.DBF")}));
  EXPECT_EQ(ui_.Texts(), std::vector<std::string>(3, "Bylo provedeno natažení stavů skladů ???"));
  EXPECT_EQ(ui_.places, (std::vector<std::pair<int, int>>(3, {50, 50})));
  EXPECT_FALSE(data_.Sor0000.Active()) << "the browse view's tables are not moved";
}

TEST_F(StockReportCommandTest, AMissingIndexFileRaisesBeforeTheQuestion) {
  // Without the card index the command throws before asking, so no message is recorded and the
  // report never runs.
  std::filesystem::remove(ResolveFileName(DataFile("Sor0000.cdx")));
  bool ran = false;
  EXPECT_ANY_THROW(StockReportCommand(data_, cards_, variants_, [&] { ran = true; }));
  EXPECT_FALSE(ran);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_FALSE(cards_.Active());
  EXPECT_FALSE(variants_.Active());
}

TEST_F(StockReportCommandTest, AnErrorOfTheReportClosesBothTablesAndIsRaised) {
  // The report's exception passes through with its type unchanged, after both tables are closed.
  EXPECT_THROW(StockReportCommand(data_, cards_, variants_, [] { throw std::runtime_error("x"); }), std::runtime_error);
  EXPECT_FALSE(cards_.Active());
  EXPECT_FALSE(variants_.Active());
}

}  // namespace
