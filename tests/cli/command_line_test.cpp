// The parser of the tools' command lines: where options may stand, their
// arguments, and the text that names a wrong one.

#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace {

struct Parsed {
  std::string ini, index;
  bool exclusive = false;
  std::vector<std::string> operands;
  std::string error;  // the UsageError's text, if any
};

Parsed Parse(const std::vector<std::string>& args) {
  Parsed p;
  try {
    p.operands =
        cli::ParseOptions(args, {{"--ini", &p.ini}, {"--index", &p.index}, {"--exclusive", nullptr, &p.exclusive}});
  } catch (const cli::UsageError& e) {
    p.error = e.what();
  }
  return p;
}

TEST(ParseOptions, OptionsAnywhereTheirArgumentsAndWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string ini;
    bool exclusive;
    std::vector<std::string> operands;
    std::string error;
  };
  const Case cases[] = {
      {{"a", "--ini", "x.ini", "b", "--exclusive"}, "x.ini", true, {"a", "b"}, ""},
      {{"--ini=x=y.ini", "a"}, "x=y.ini", false, {"a"}, ""},
      // An argument that starts with a dash is taken as it is.
      {{"--ini", "--exclusive"}, "--exclusive", false, {}, ""},
      // Keys and expressions may start with one dash; after "--" nothing is an option.
      {{"-5", "-SOR_CEN", "-", "--", "--exclusive", "--ini"},
       "",
       false,
       {"-5", "-SOR_CEN", "-", "--exclusive", "--ini"},
       ""},
      {{"--bogus"}, "", false, {}, "neznámá volba „--bogus“"},
      {{"--bogus=1"}, "", false, {}, "neznámá volba „--bogus“"},
      {{"--in", "x"}, "", false, {}, "neznámá volba „--in“"},
      {{"a", "--ini"}, "", false, {}, "volba „--ini“ vyžaduje argument"},
      {{"--ini", ""}, "", false, {}, "volba „--ini“ vyžaduje argument"},
      {{"--ini="}, "", false, {}, "volba „--ini“ vyžaduje argument"},
      {{"--exclusive=yes"}, "", false, {}, "volba „--exclusive“ nemá argument"},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.args);
    std::string args;
    for (const std::string& a : c.args) args += a + " ";
    SCOPED_TRACE(args);
    EXPECT_EQ(p.error, c.error);
    if (!c.error.empty()) continue;
    EXPECT_EQ(p.ini, c.ini);
    EXPECT_EQ(p.exclusive, c.exclusive);
    EXPECT_EQ(p.operands, c.operands);
  }
}

TEST(RequireOperands, NamesTheFirstMissingOrExtraOperand) {
  auto error = [](const std::vector<std::string>& operands) {
    try {
      cli::RequireOperands(operands, {"SOUBOR", "TAG"});
    } catch (const cli::UsageError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(error({"a", "b"}), "");
  EXPECT_EQ(error({}), "chybí argument SOUBOR");
  EXPECT_EQ(error({"a"}), "chybí argument TAG");
  EXPECT_EQ(error({"a", "b", "c", "d"}), "nadbytečný argument „c“");
}

}  // namespace
