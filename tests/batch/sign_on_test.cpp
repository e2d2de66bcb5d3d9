// The sign-on of tamorix-prenos and tamorix-sestava when DataSor.ini demands
// a password (LoginForm=1): from the --password-file, or typed on the
// terminal without echo; nothing is written when it fails.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "demo_data.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under `dir` with its content.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().string()] = ReadAll(e.path().string());
  return files;
}

// One of the programs with the arguments of a run but --ini and the sign-on.
struct Program {
  std::string name;
  std::vector<std::string> args;
};

class SignOnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteDemoData(dir_.Path(), DemoSize{20, 1});
    SetLoginForm(1);
  }
  void SetLoginForm(int value) {
    std::string text = ReadAll(Ini());
    size_t at = text.find("LoginForm=");
    text.replace(at, 11, "LoginForm=" + std::to_string(value));
    std::ofstream(Ini(), std::ios::trunc | std::ios::binary) << text;
  }
  std::string Ini() const { return dir_.File("DataSor.ini"); }
  std::vector<Program> Programs() const {
    return {{"tamorix-prenos", {}}, {"tamorix-sestava", {"--pdf", dir_.File("sestava.pdf")}}};
  }
  // The program's command line in a session of its own: no controlling terminal.
  std::string Detached(const Program& p) const {
    std::string command = "setsid -w";
    for (const std::string& a : Argv(p)) command += " " + a;
    return command;
  }
  std::vector<std::string> Argv(const Program& p) const {
    std::vector<std::string> argv = {BinPath(p.name), "--ini", Ini()};
    argv.insert(argv.end(), p.args.begin(), p.args.end());
    return argv;
  }
  TempDir dir_;
};

TEST_F(SignOnTest, PasswordFileOrNothingIsWritten) {
  struct Case {
    const char* what;
    int loginForm;
    std::string file;  // the password file's text; empty: no --password-file
    mode_t mode;
    int exitCode;
    std::string message;  // on standard error
  };
  const Case cases[] = {
      // Written on DOS, lower case, a blank after the password: the
      // dialog's own rules make it match ADMIN / ADMIN.
      {"right", 1, "admin\r\nadmin \r\n", 0600, 0, ""},
      {"wrong password", 1, "ADMIN\nheslo\n", 0600, 1, "Neplatné heslo !!!\n"},
      {"unknown name", 1, "NIKDO\nADMIN\n", 0600, 1, "Uživatel NIKDO není v tabulce uživatelů "},
      {"group may read", 1, "ADMIN\nADMIN\n", 0640, 1, "smí číst jen jeho vlastník"},
      {"others may write", 1, "ADMIN\nADMIN\n", 0602, 1, "smí číst jen jeho vlastník"},
      {"no second line", 1, "ADMIN\n", 0600, 1, "nemá na prvním řádku jméno a na druhém heslo"},
      {"no terminal, no file", 1, "", 0, 1, "program nemá terminál"},
      {"LoginForm 0: the system name", 0, "", 0, 0, ""},
  };
  const std::string passwordFile = dir_.File("heslo");
  for (const Program& p : Programs()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(p.name + ": " + c.what);
      SetLoginForm(c.loginForm);
      std::string command = Detached(p);
      fs::remove(passwordFile);
      if (!c.file.empty()) {
        std::ofstream(passwordFile, std::ios::binary) << c.file;
        ::chmod(passwordFile.c_str(), c.mode);
        command += " --password-file " + passwordFile;
      }
      fs::remove(dir_.File("sestava.pdf"));
      auto before = Snapshot(dir_.Path());
      CommandResult r = RunCommand(command);
      EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      // A run sums up its stores (the transfer, which writes only what
      // changed since the last run) or writes the report; a refused sign-on
      // writes nothing at all.
      if (c.exitCode == 0)
        EXPECT_TRUE(r.out.find("Prodejna") != std::string::npos || fs::exists(dir_.File("sestava.pdf")));
      else EXPECT_EQ(Snapshot(dir_.Path()), before);
    }
  }
  // A password is demanded, but there is no users table to check it against.
  SetLoginForm(1);
  fs::remove(dir_.File("data/USR0000.DBF"));
  std::ofstream(passwordFile, std::ios::binary) << "ADMIN\nADMIN\n";
  ::chmod(passwordFile.c_str(), 0600);
  auto before = Snapshot(dir_.Path());
  CommandResult r = RunCommand(Detached(Programs()[0]) + " --password-file " + passwordFile);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("Bez tabulky uživatelů nelze ověřit heslo"), std::string::npos) << r.err;
  EXPECT_EQ(Snapshot(dir_.Path()), before);
}

// A program on a pseudo-terminal of its own (its controlling terminal); the
// test types on the other side and reads what the terminal shows.
class TerminalRun {
 public:
  explicit TerminalRun(const std::vector<std::string>& args) {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      for (int fd = 0; fd < 3; ++fd) ::dup2(slave_, fd);
      ::close(master_);
      ::close(slave_);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~TerminalRun() {
    if (pid_ > 0 && !done_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    ::close(slave_);
  }
  // Reads what the terminal shows until `text` appears (true) or 20 s pass.
  bool WaitFor(const std::string& text) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shown.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      Read(100);
    }
    return true;
  }
  void Type(const std::string& text) { ASSERT_EQ(::write(master_, text.data(), text.size()), ssize_t(text.size())); }
  // Whether the terminal echoes what is typed (the test holds the terminal
  // open, so its settings outlive the program).
  bool Echo() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t.c_lflag & ECHO;
  }
  // The exit code, or minus the signal that ended the program.
  int Finish() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < end) Read(100);
    done_ = true;
    Read(0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
  }

  std::string shown;

 private:
  void Read(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    char buf[4096];
    while (::poll(&p, 1, timeoutMs) > 0) {
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return;
      shown.append(buf, n);
      timeoutMs = 0;
    }
  }
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool done_ = false;
};

// The name typed at its prompt, the run left at the password prompt.
void UpToThePassword(TerminalRun& run) {
  ASSERT_TRUE(run.WaitFor("Přístupové jméno uživatele: ")) << run.shown;
  run.Type("ADMIN\n");
  ASSERT_TRUE(run.WaitFor("Přístupové heslo uživatele: ")) << run.shown;
}

TEST_F(SignOnTest, TypedOnTheTerminalThePasswordIsNotEchoed) {
  TerminalRun run(Argv(Programs()[0]));
  ASSERT_NO_FATAL_FAILURE(UpToThePassword(run));
  EXPECT_FALSE(run.Echo());
  size_t prompt = run.shown.size();
  run.Type("aDmIn\n");
  EXPECT_EQ(run.Finish(), 0) << run.shown;
  EXPECT_NE(run.shown.find("ADMIN\r\n"), std::string::npos);  // the name is echoed
  EXPECT_EQ(run.shown.find("aDmIn", prompt), std::string::npos) << run.shown;
  EXPECT_TRUE(run.Echo());
  EXPECT_NE(run.shown.find("Prodejna Brno: nové karty"), std::string::npos) << run.shown;
}

TEST_F(SignOnTest, CtrlCAtThePasswordPromptGivesTheEchoBack) {
  TerminalRun run(Argv(Programs()[1]));
  ASSERT_NO_FATAL_FAILURE(UpToThePassword(run));
  ASSERT_FALSE(run.Echo());
  run.Type("\x03");
  EXPECT_EQ(run.Finish(), -SIGINT) << run.shown;
  EXPECT_TRUE(run.Echo());
  EXPECT_FALSE(fs::exists(dir_.File("sestava.pdf")));
}

}  // namespace
