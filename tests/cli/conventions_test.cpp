// Every executable keeps the conventions of a Linux tool: --help on standard
// output with exit code 0 (usage, options, exit codes, where DataSor.ini is
// read), --version from the build, and a wrong command line named on
// standard error in Czech with exit code 2. Each runs as a user runs it: in
// an empty directory, without a display, and must write nothing there.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "data/config_file.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

// One row per executable that both tests walk; exitCodes must equal exactly the set read from its
// help, and readsDataSorIni says whether the help mentions the path from SystemConfigFile().
struct Tool {
  std::string name;
  std::set<int> exitCodes;  // the codes its help lists
  bool readsDataSorIni;
};

// Adding a tool here subjects it to the help and version checks and to the "--bogus" check below.
const Tool kTools[] = {
    {"tamorix", {0, 2}, true},     {"tamorix-prenos", {0, 1, 2, 3}, true}, {"tamorix-sestava", {0, 1, 2}, true},
    {"dbftool", {0, 1, 2}, false}, {"tamorix-demo", {0, 1, 2}, false},
};

class ConventionsTest : public ::testing::Test {
 protected:
  // Runs a tool in the empty directory, with no display to connect to.
  CommandResult Run(const std::string& tool, const std::string& args) {
    // The tool starts inside the empty directory so NothingWritten can see anything it creates
    // there; env -u drops the three display variables, so a tool that needs a screen cannot reach
    // one. The path is single-quoted so that spaces in it stay one word.
    return RunCommand("cd '" + cwd_.Path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                      BinPath(tool) + " " + args);
  }
  // The directory is never emptied between runs, so one stray file makes this false for every
  // later check as well.
  bool NothingWritten() const { return std::filesystem::is_empty(cwd_.Path()); }
  TempDir cwd_;
};

// The codes listed under "Návratové kódy:" ("  3  text").
std::set<int> ListedExitCodes(const std::string& help) {
  std::set<int> codes;
  // The scan starts at the heading's line; if the heading is absent, find returns npos, npos + 1
  // wraps to 0, and the scan starts at the top of the help instead.
  std::stringstream in(help.substr(help.find("\nNávratové kódy:\n") + 1));
  std::string line;
  // The first read consumes the heading line itself.
  std::getline(in, line);
  // The section ends at the first empty line; only the single digit at index 2 of a line such as "
  // 3  text" is taken, giving 3.
  while (std::getline(in, line) && !line.empty())
    if (line.size() > 4 && line.compare(0, 2, "  ") == 0 && std::isdigit(static_cast<unsigned char>(line[2])))
      codes.insert(line[2] - '0');
  return codes;
}

TEST_F(ConventionsTest, HelpAndVersionOnStandardOutputWithExitCodeZero) {
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.name);
    CommandResult help = Run(t.name, "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    // The usage line, then the one-line description (the man page's NAME).
    EXPECT_EQ(help.out.rfind("Použití: " + t.name + " ", 0), 0u) << help.out;
    std::string second = help.out.substr(help.out.find('\n') + 1);
    // The description line must be longer than 20 characters; if there is no second newline, find
    // returns npos, which passes as well.
    EXPECT_GT(second.find('\n'), 20u) << help.out;
    for (const char* part : {"\nVolby:\n", "\n  -h, --help ", "\n      --version ", "\nNávratové kódy:\n"})
      EXPECT_NE(help.out.find(part), std::string::npos) << part;
    EXPECT_EQ(ListedExitCodes(help.out), t.exitCodes);
    EXPECT_EQ(help.out.find(SystemConfigFile()) != std::string::npos, t.readsDataSorIni);
    // The short form must print the same text byte for byte.
    EXPECT_EQ(Run(t.name, "-h").out, help.out);

    CommandResult version = Run(t.name, "--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.err, "");
    // The version comes from TAMORIX_PROJECT_VERSION, which the build defines.
    EXPECT_EQ(version.out, t.name + " (Tamorix) " + TAMORIX_PROJECT_VERSION + "\n");
    EXPECT_TRUE(NothingWritten());
  }
  // Beyond the digits, the tools with unusual codes must also explain them in these exact words.
  EXPECT_NE(Run("tamorix-prenos", "--help").out.find("\n  3  přenos doběhl, ale některé karty zůstávají pro příští"),
            std::string::npos);
  std::string dbftool = Run("dbftool", "--help").out;
  EXPECT_NE(dbftool.find("\n  0  příkaz proběhl; check: vše je v pořádku\n"), std::string::npos);
  EXPECT_NE(dbftool.find("\n  1  příkaz skončil chybou; check: některý soubor není v pořádku\n"), std::string::npos);
}

TEST_F(ConventionsTest, AWrongCommandLineIsNamedOnStandardErrorWithExitCodeTwo) {
  struct Case {
    std::string tool, args, message;
  };
  std::vector<Case> cases;
  for (const Tool& t : kTools) cases.push_back({t.name, "--bogus", "neznámá volba „--bogus“"});
  // The leading space lets it be appended to other arguments or stand as the whole argument list.
  const std::string ini = " --ini DataSor.ini";
  cases.insert(
      cases.end(),
      {
          {"tamorix", "x", "nadbytečný argument „x“"},
          {"tamorix-prenos", "--ini", "volba „--ini“ vyžaduje argument"},
          {"tamorix-prenos", "--password-file=", "volba „--password-file“ vyžaduje argument"},
          {"tamorix-prenos", "jedna", "nadbytečný argument „jedna“"},
          {"tamorix-sestava", "--pdf", "volba „--pdf“ vyžaduje argument"},
          {"tamorix-sestava", "--tisk" + ini, "neznámá volba „--tisk“"},
          {"tamorix-sestava", ini, "zadejte právě jednu z voleb „--pdf“ a „--html“"},
          {"tamorix-sestava", "--pdf a.pdf --html a.html" + ini, "zadejte právě jednu z voleb „--pdf“ a „--html“"},
          {"dbftool", "", "chybí argument PŘÍKAZ"},
          {"dbftool", "frob a.dbf", "neznámý příkaz „frob“"},
          {"dbftool", "dump", "chybí argument SOUBOR"},
          {"dbftool", "dump a.dbf --tag", "volba „--tag“ vyžaduje argument"},
          {"dbftool", "info a.dbf --deleted", "neznámá volba „--deleted“"},
          {"dbftool", "seek a.dbf KAV", "chybí argument KLÍČ"},
          {"dbftool", "set a.dbf SOR_NAC=x", "zadejte buď --recno N, nebo --tag TAG spolu s --key KLÍČ"},
          {"dbftool", "set a.dbf --recno x SOR_NAC=x", "neplatné číslo záznamu „x“"},
          {"dbftool", "append a.dbf SOR_NAC", "argument „SOR_NAC“ není tvaru POLE=HODNOTA"},
          {"dbftool", "check --tree", "chybí argument ADRESÁŘ"},
          {"dbftool", "check --tree . --index X.CDX",
           "volbu „--tree“ nelze spojit s volbou „--index“ ani „--exclusive“"},
          {"dbftool", "reindex a.dbf A KAV", "chybí argument VÝRAZ"},
          {"tamorix-demo", "", "chybí argument ADRESÁŘ"},
          {"tamorix-demo", "demo dalsi", "nadbytečný argument „dalsi“"},
          {"tamorix-demo", "demo --cards 12x", "neplatný počet „12x“ u volby „--cards“ (0 až 999999)"},
          {"tamorix-demo", "demo --stores 15", "neplatný počet „15“ u volby „--stores“ (1 až 14)"},
      });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool + " " + c.args);
    CommandResult r = Run(c.tool, c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // Every message follows the same shape: the tool's name, a colon, the message, then a line
    // pointing to --help.
    EXPECT_EQ(r.err, c.tool + ": " + c.message + "\nZkuste „" + c.tool + " --help“.\n");
    // Even a refused command line must leave the directory untouched.
    EXPECT_TRUE(NothingWritten());
  }
}

}  // namespace
