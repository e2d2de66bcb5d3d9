/*
 * Carries out each XbPlatform method with POSIX and Linux calls, and keeps track of the platform
 * in use: Platform returns the one set by SetPlatform, or else a single real instance made on
 * first use. LocalTime turns a clock point into local calendar time with its milliseconds.
 */
#include "xbase/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

bool XbPlatform::Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool XbPlatform::IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> XbPlatform::DirectoryEntries(const std::string& dir) {
  std::vector<std::string> names;
  // An empty directory name is read as the root directory.
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return names;
}

XbPlatform::Created XbPlatform::CreateNewFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  // With O_EXCL an existing file fails with EEXIST, which tells Existed apart from every other
  // failure.
  if (fd < 0) return errno == EEXIST ? Created::Existed : Created::Failed;
  ::close(fd);
  return Created::New;
}

// A file that is already gone counts as removed.
bool XbPlatform::RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

bool XbPlatform::RenameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Only a regular file that reads to its end counts: a directory of that name
// or a read error is no file's text (a stream would read either as empty).
std::optional<std::string> XbPlatform::ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  struct stat st;
  // The type is read from the opened descriptor, so it is the file actually read that must be
  // regular.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char buf[8192];
  while (ok) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) text.append(buf, static_cast<size_t>(n));
    else if (n == 0) break;
    else if (errno != EINTR) ok = false;
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return text;
}

std::string XbPlatform::CurrentDirectory() {
  char cwd[4096];
  // A path longer than the buffer makes getcwd fail, which gives the empty string.
  return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
}

std::string XbPlatform::ProgramPath() {
  char buf[4096];
  // readlink writes no terminating zero, so its byte count gives the length.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string XbPlatform::UserName() {
  if (passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
  if (const char* user = std::getenv("USER")) return user;
  return {};
}

uint64_t XbPlatform::FileSystemType(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return 0;
  // Going through uint32_t keeps the low 32 bits, so a type number held as a negative signed value
  // does not spread its sign into the upper bits.
  return static_cast<uint64_t>(static_cast<uint32_t>(fs.f_type));
}

XbPlatform::Clock::time_point XbPlatform::Now() { return Clock::now(); }

void XbPlatform::Pause(int millis) { std::this_thread::sleep_for(std::chrono::milliseconds(millis)); }

namespace {
XbPlatform& RealPlatform() {
  static XbPlatform real;
  return real;
}
XbPlatform* current = nullptr;
}  // namespace

XbPlatform& Platform() { return current ? *current : RealPlatform(); }

XbPlatform* SetPlatform(XbPlatform* platform) {
  // The previous platform comes from Platform(), so it is never null; passing it back later puts
  // that same platform in use again.
  XbPlatform* previous = &Platform();
  current = platform;
  return previous;
}

XbLocalTime LocalTime(XbPlatform::Clock::time_point when) {
  XbLocalTime t;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  t.millis = static_cast<int>(ms % 1000);
  // Division truncates toward zero, so before the epoch the remainder is negative: -1500 ms gives
  // -1 s and -500 ms, corrected here to -2 s and 500 ms.
  if (t.millis < 0) {
    t.millis += 1000;
    --seconds;
  }
  localtime_r(&seconds, &t.tm);
  return t;
}

void XbIgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
