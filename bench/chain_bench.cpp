// tamorix-chain-bench: the whole transfer over a chain of the shops' shape,
// timed. `--make` writes the chain (the demo data set, sized by --cards and
// --stores); `--run first|second|unchanged|reprice` runs one transfer over
// it and prints its wall time and the engine's file-system calls per card
// and store: "first" is the first run (creates the cards and variants
// missing in the stores, reprices the stores' differing prices), "second"
// the run after it (it brings the stock of the cards and variants the first
// run created back into the master, which the first run does not), and
// "unchanged" a run with nothing changed since the last one; the three are
// the same transfer and only name what is run. "reprice" changes price 1 of
// every tenth master card first (not timed) and then runs. `--latency-us N`
// makes every file-system call of the engine wait N microseconds more, as
// on a network drive where each call is a round trip to the file server
// (the platform seam of the engine does it; the transfer does not know).
// Run it under `strace -c -f` or `perf record` to see where the time goes.

#include <sys/prctl.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "data/data_module.h"
#include "data/quiet_ui.h"
#include "demo_data.h"
#include "operations/transfer.h"
#include "xbase/disk_file.h"
#include "xbase/platform.h"

namespace {

// The real platform, every file-system call N microseconds later: a sleep
// for most of the wait (the timer made exact first), then a spin to its end.
class NetworkDrive : public XbPlatform {
 public:
  explicit NetworkDrive(long micros) : wait_(micros) { ::prctl(PR_SET_TIMERSLACK, 1UL); }
  void FileCall() override { RoundTrip(); }
  bool Exists(const std::string& path) override { return RoundTrip(), XbPlatform::Exists(path); }
  bool IsRegularFile(const std::string& path) override { return RoundTrip(), XbPlatform::IsRegularFile(path); }
  std::vector<std::string> DirectoryEntries(const std::string& dir) override {
    return RoundTrip(), XbPlatform::DirectoryEntries(dir);
  }
  uint64_t FileSystemType(int fd) override { return RoundTrip(), XbPlatform::FileSystemType(fd); }

 private:
  void RoundTrip() const {
    using Steady = std::chrono::steady_clock;
    const Steady::time_point end = Steady::now() + wait_;
    if (wait_ > std::chrono::microseconds(80)) std::this_thread::sleep_until(end - std::chrono::microseconds(60));
    while (Steady::now() < end) {
    }
  }
  std::chrono::microseconds wait_;
};

void Bind(TData& data, const std::string& dir) {
  data.DataPath = dir + "/data";
  data.StoreCode = "0000";
  data.UserInitials = "BN";
  data.Sor0000.SetDatabaseName(data.DataPath);
  data.Sor0000.SetTableName("Sor0000");
  data.Sor0000.Open();
  data.Sor0000.OpenIndexFile(data.DataFile("Sor0000.cdx"));
  data.Sor0000.SelectTag("KAV");
  data.Skl0000.SetDatabaseName(data.DataPath);
  data.Skl0000.SetTableName("SKL0000");
  data.Ces0000.SetDatabaseName(data.DataPath);
}

// Price 1 of every tenth master card goes up by one crown.
void RepriceTenth(TData& data) {
  TDbfTable& cards = data.Sor0000;
  long n = 0;
  for (cards.First(); !cards.Eof(); cards.Next())
    if (n++ % 10 == 0) {
      cards.Edit();
      cards.FieldByName("SOR_PC1").SetAsFloat(cards.FieldByName("SOR_PC1").AsFloat() + 1);
      cards.Post();
    }
}

int Usage() {
  std::cerr << "usage: tamorix-chain-bench DIR --make [--cards N] [--stores N]\n"
               "       tamorix-chain-bench DIR --run first|second|unchanged|reprice [--latency-us N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string dir = argv[1];
  // The shops' shape: 1.67 variants per card, about 2.9 journal rows per
  // store variant (82,434 variants and 214,000 rows for 49,501 cards).
  DemoSize size{49501, 15, false, 3, 5};
  std::string run;
  bool make = false;
  long latency = 0;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--make") make = true;
    else if (a == "--cards" && i + 1 < argc) size.cards = std::stoi(argv[++i]);
    else if (a == "--stores" && i + 1 < argc) size.stores = std::stoi(argv[++i]);
    else if (a == "--run" && i + 1 < argc) run = argv[++i];
    else if (a == "--latency-us" && i + 1 < argc) latency = std::stol(argv[++i]);
    else return Usage();
  }
  using Clock = std::chrono::steady_clock;
  try {
    if (make) {
      auto t0 = Clock::now();
      WriteDemoData(dir, size);
      std::printf("chain of %d cards x %d stores written in %.1f s\n", size.cards, size.stores,
                  std::chrono::duration<double>(Clock::now() - t0).count());
    }
    if (run.empty()) return 0;
    if (run != "first" && run != "second" && run != "unchanged" && run != "reprice") return Usage();
    QuietUi ui;
    TData data(ui);
    Bind(data, dir);
    if (run == "reprice") RepriceTenth(data);
    long cards = data.Sor0000.RecordCount();
    NetworkDrive drive(latency);
    if (latency > 0) SetPlatform(&drive);
    const XbDiskFile::Calls callsBefore = XbDiskFile::CallCount();
    auto t0 = Clock::now();
    TTransfer transfer(data);
    bool done = transfer.Button5Click();
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const XbDiskFile::Calls after = XbDiskFile::CallCount();
    const long calls = after.All() - callsBefore.All();
    SetPlatform(nullptr);
    int created = 0, repriced = 0, rows = 0, stores = 0;
    for (const TStoreSummary& s : transfer.summaries) {
      if (s.skipped) continue;
      ++stores;
      created += s.cardsCreated;
      repriced += s.cardsRepriced;
      rows += s.journalRows;
    }
    const double cardStores = static_cast<double>(cards) * stores;
    std::printf(
        "%s%s: %.2f s for %ld cards x %d stores (%.1f us per card and store, %.1f file-system calls per "
        "card and store); created %d, repriced %d, journal rows %d\n",
        run.c_str(), latency > 0 ? (" at " + std::to_string(latency) + " us per call").c_str() : "", seconds, cards,
        stores, seconds * 1e6 / cardStores, static_cast<double>(calls) / cardStores, created, repriced, rows);
    auto per = [&](long a, long b) { return static_cast<double>(a - b) / cardStores; };
    std::printf(
        "  calls per card and store: reads %.2f, writes %.2f, locks and unlocks %.2f, sizes %.2f, "
        "opens, closes and flushes %.2f\n",
        per(after.reads, callsBefore.reads), per(after.writes, callsBefore.writes), per(after.locks, callsBefore.locks),
        per(after.sizes, callsBefore.sizes), per(after.opens, callsBefore.opens));
    return done ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "tamorix-chain-bench: " << e.what() << "\n";
    return 1;
  }
}
