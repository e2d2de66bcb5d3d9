#include "batch/console_sign_on.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "data/config_file.h"

namespace {

// The terminal whose echo is off while the password is typed, and its
// settings from before. A signal that ends or stops the program puts them
// back first, so the shell is never left without echo.
volatile sig_atomic_t echoOffFd = -1, stopHandled = 0;
termios echoOffSaved, echoOffSettings;
// The signals that end the program or stop it (SIGTSTP, Ctrl-Z, last).
const int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP};

void HandleSignal(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  ::sigaction(sig, &sa, nullptr);
}

// Echo back on, then the signal's own action (it is delivered as soon as
// the handler returns). After a stop (Ctrl-Z) SIGCONT turns echo off again.
void OnSignalDuringPassword(int sig) {
  int savedErrno = errno;
  if (echoOffFd >= 0) ::tcsetattr(echoOffFd, TCSANOW, &echoOffSaved);
  HandleSignal(sig, SIG_DFL);
  ::raise(sig);
  errno = savedErrno;
}

void OnContinueDuringPassword(int) {
  if (echoOffFd < 0) return;
  int savedErrno = errno;
  ::tcsetattr(echoOffFd, TCSANOW, &echoOffSettings);
  if (stopHandled) HandleSignal(SIGTSTP, OnSignalDuringPassword);
  errno = savedErrno;
}

// Echo off on the terminal for the life of the object. Signals that the
// program ignores stay ignored.
class EchoOff {
 public:
  explicit EchoOff(int fd) {
    if (::tcgetattr(fd, &echoOffSaved) != 0) return;
    echoOffSettings = echoOffSaved;
    echoOffSettings.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL);
    echoOffFd = fd;
    for (size_t i = 0; i < kSignals; ++i) {
      ::sigaction(kEndingSignals[i], nullptr, &before_[i]);
      if (before_[i].sa_handler != SIG_IGN) HandleSignal(kEndingSignals[i], OnSignalDuringPassword);
    }
    stopHandled = before_[kSignals - 1].sa_handler != SIG_IGN;
    ::sigaction(SIGCONT, nullptr, &beforeContinue_);
    HandleSignal(SIGCONT, OnContinueDuringPassword);
    ::tcsetattr(fd, TCSANOW, &echoOffSettings);
  }
  ~EchoOff() {
    if (echoOffFd < 0) return;
    ::tcsetattr(echoOffFd, TCSANOW, &echoOffSaved);
    echoOffFd = -1;
    for (size_t i = 0; i < kSignals; ++i) ::sigaction(kEndingSignals[i], &before_[i], nullptr);
    ::sigaction(SIGCONT, &beforeContinue_, nullptr);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  static constexpr size_t kSignals = sizeof kEndingSignals / sizeof kEndingSignals[0];
  struct sigaction before_[kSignals], beforeContinue_;
};

// One line from the terminal without its line end; nothing at end of input.
std::optional<std::string> ReadLine(int fd) {
  std::string line;
  char c;
  for (;;) {
    ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    if (c == '\n') return line;
    line += c;
  }
}

void Write(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += n;
  }
}

// Closes a descriptor when it goes.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The name and password typed on the controlling terminal, with the labels
// of the sign-on dialog. Nothing when input ends at a prompt.
std::optional<LoginInput> AskAtTerminal(int tty) {
  Write(tty, "Přístupové jméno uživatele: ");
  std::optional<std::string> name = ReadLine(tty);
  if (!name) return std::nullopt;
  std::optional<std::string> password;
  {
    // Echo goes off before the prompt shows, so nothing typed after it is echoed.
    EchoOff quiet(tty);
    Write(tty, "Přístupové heslo uživatele: ");
    password = ReadLine(tty);
  }
  Write(tty, "\n");
  if (!password) return std::nullopt;
  return LoginInput{*name, *password};
}

// Without the line end of a file written on DOS.
std::string WithoutCarriageReturn(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The name and password from the password file. Nothing, after its
// message, when the file cannot be read, others than its owner may read it
// (checked on the opened file, so it cannot be swapped in between), or it
// lacks the second line.
std::optional<LoginInput> ReadPasswordFile(Ui& ui, const std::string& path) {
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)};
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0) {
    ui.Message("Soubor s heslem " + path + " nelze přečíst");
    return std::nullopt;
  }
  if (st.st_mode & (S_IRWXG | S_IRWXO)) {
    ui.Message("Soubor s heslem " + path +
               " smí číst jen jeho vlastník; odeberte práva skupině a ostatním (chmod 600 " + path + ")");
    return std::nullopt;
  }
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(file.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ui.Message("Soubor s heslem " + path + " nelze přečíst");
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buf, n);
  }
  size_t end = text.find('\n');
  if (end == std::string::npos || end + 1 == text.size()) {
    ui.Message("Soubor s heslem " + path + " nemá na prvním řádku jméno a na druhém heslo");
    return std::nullopt;
  }
  std::string rest = text.substr(end + 1);
  return LoginInput{WithoutCarriageReturn(text.substr(0, end)), WithoutCarriageReturn(rest.substr(0, rest.find('\n')))};
}

}  // namespace

bool SignOnAtConsole(TData& data, const std::string& passwordFile) {
  Ui& ui = data.ui;
  data.Uzivatele.SetDatabaseName(data.DataPath);
  // Without the users table no password can be checked: a setup that
  // demands one must not run unsigned (the window's start-up goes on
  // without a user; a job that nobody watches does not).
  if (!data.DataFileExists("USR0000.dbf")) {
    ui.Message("Data nejsou dostupná v adresáři " + data.DataPath);
    ui.Message("Bez tabulky uživatelů nelze ověřit heslo, program končí");
    return false;
  }
  std::optional<LoginInput> input;
  if (!passwordFile.empty()) {
    input = ReadPasswordFile(ui, passwordFile);
    if (!input) return false;
  } else {
    Fd tty{::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY)};
    if (tty.fd < 0) {
      ui.Message(
          "Přihlášení vyžaduje jméno a heslo (LoginForm=1), ale program nemá terminál: "
          "zadejte soubor se jménem a heslem volbou --password-file");
      return false;
    }
    input = AskAtTerminal(tty.fd);
    if (!input) {
      ui.Message("Přihlášení bylo zrušeno");
      return false;
    }
  }
  switch (data.SignOnWith(input)) {
    case TData::SignOnResult::SignedOn: return true;
    case TData::SignOnResult::UnknownName:
      ui.Message("Uživatel " + input->name + " není v tabulce uživatelů " + data.DataFile("USR0000.dbf"));
      return false;
    default: return false;  // the wrong password has had its message
  }
}

std::string SignOnOptionsHelp() {
  return "      --ini SOUBOR            konfigurace ze SOUBORU místo DataSor.ini\n"
         "      --password-file SOUBOR  jméno (první řádek) a heslo (druhý řádek)\n"
         "                              pro přihlášení; soubor smí číst jen jeho\n"
         "                              vlastník (chmod 600)\n"
         "  -h, --help                  vypíše tuto nápovědu a skončí\n"
         "      --version               vypíše verzi programu a skončí\n"
         "\n"
         "Konfigurace:\n"
         "  Bez volby --ini čte DataSor.ini vedle programu, a není-li tam,\n"
         "  " +
         SystemConfigFile() + ".\n";
}
