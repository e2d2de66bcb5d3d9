// tamorix-shopsim: a shop's point of sale beside a running transfer, and
// the checks afterwards. The simulator works on a store's files as the
// shops' own programs do, with their lock offsets (ClipLock) on every table.
//
//   tamorix-shopsim make DIR [--cards N] [--stores N]
//       writes a demo chain into DIR, gives each store's card index file the
//       shops' own tags NAC and EAN beside KAV, and keeps each store's
//       opening state
//   tamorix-shopsim change DIR DAY
//       changes other master cards and variants for the transfer of that day
//   tamorix-shopsim run STOREDIR CODE --log FILE [--seed N] [--sim ID]
//       [--ops N] [--stop FILE] [--hold-ms N] [--pause-ms N] [--hot N]
//       [--long-hold-ms N] [--rename PERCENT]
//       one store's day: sales, card edits, renames of cards (each looked up
//       again by its new name through tag NAC), records held for a while
//       (with --long-hold-ms a second till holds cards and variants so long)
//   tamorix-shopsim check DIR [--transfer-done] [--left FILE]... LOG...
//       the checks of the files against the opening states and the logs
//       (LOGs in the order they were written): every index file of every
//       store sound, no journal row, stock change, card edit or rename lost;
//       with --transfer-done every store equal to the master except the
//       cards that the transfer's messages in FILE left for its next run;
//       exit code 0 when nothing is wrong, 1 with every fault on stderr

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "chain_check.h"
#include "chain_state.h"
#include "demo_data.h"
#include "shop_day.h"
#include "store_indexes.h"
#include "xbase/platform.h"

namespace {

int Usage() {
  std::cerr
      << "usage: tamorix-shopsim make DIR [--cards N] [--stores N]\n"
         "       tamorix-shopsim change DIR DAY\n"
         "       tamorix-shopsim run STOREDIR CODE --log FILE [--seed N] [--sim ID] [--ops N] [--stop FILE]\n"
         "                           [--hold-ms N] [--long-hold-ms N] [--pause-ms N] [--hot N] [--rename PERCENT]\n"
         "       tamorix-shopsim check DIR [--transfer-done] [--left FILE]... LOG...\n";
  return 2;
}

void KeepOpeningStates(const std::string& dir) {
  for (const StoreRef& s : ChainStores(dir)) WriteOpeningState(OpeningStateFile(dir, s.code), TakeOpeningState(s));
}

int Make(const std::vector<std::string>& a) {
  if (a.empty()) return Usage();
  DemoSize size;
  size.cards = 2000;
  size.stores = 2;
  for (size_t i = 1; i + 1 < a.size(); i += 2) {
    if (a[i] == "--cards") size.cards = std::stoi(a[i + 1]);
    else if (a[i] == "--stores") size.stores = std::stoi(a[i + 1]);
    else return Usage();
  }
  WriteDemoData(a[0], size);
  for (const StoreRef& s : ChainStores(a[0])) AddShopCardTags(s);
  KeepOpeningStates(a[0]);
  return 0;
}

int Run(const std::vector<std::string>& a) {
  if (a.size() < 2) return Usage();
  ShopDayOptions o;
  o.dir = a[0];
  o.code = a[1];
  for (size_t i = 2; i + 1 < a.size(); i += 2) {
    const std::string& k = a[i];
    const std::string& v = a[i + 1];
    if (k == "--log") o.logFile = v;
    else if (k == "--seed") o.seed = static_cast<unsigned>(std::stoul(v));
    else if (k == "--sim") o.simId = std::stoi(v) % 100;
    else if (k == "--ops") o.operations = std::stol(v);
    else if (k == "--stop") o.stopFile = v;
    else if (k == "--hold-ms") o.holdMillis = std::stoi(v);
    else if (k == "--long-hold-ms") o.longHoldMillis = std::stoi(v);
    else if (k == "--pause-ms") o.pauseMillis = std::stoi(v);
    else if (k == "--hot") o.hotVariants = std::stoi(v);
    else if (k == "--rename") o.renamePercent = std::stoi(v);
    else return Usage();
  }
  if (o.logFile.empty()) return Usage();
  long done = RunShopDay(o);
  std::cout << o.code << " sim " << o.simId << ": " << done << " operations\n";
  return 0;
}

// The cards a transfer names, in its messages, as left for its next run
// because a shop held their records.
void ReadLeftCards(const std::string& file, ChainCheckOptions& options) {
  static const std::regex left(
      "^Karta ([0-9]{6}) v prodejně ([0-9]{4}) (ponechána pro příští přenos|přenesena jen zčásti, zbytek při "
      "příštím přenosu) \\(záznam drží jiný program\\)$");
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_match(line, m, left)) options.leftCards[m[2]].insert(m[1]);
}

int Check(const std::vector<std::string>& a) {
  if (a.empty()) return Usage();
  ChainCheckOptions options;
  std::vector<std::string> logs;
  for (size_t i = 1; i < a.size(); ++i) {
    if (a[i] == "--transfer-done") options.transferDone = true;
    else if (a[i] == "--left" && i + 1 < a.size()) ReadLeftCards(a[++i], options);
    else logs.push_back(a[i]);
  }
  ChainCheckResult r = CheckChain(a[0], logs, options);
  for (const std::string& f : r.faults) std::cerr << f << "\n";
  long left = 0;
  for (const auto& [code, cards] : options.leftCards) left += static_cast<long>(cards.size());
  std::cout << "index files " << r.indexFilesChecked << ", journal rows of the shops " << r.salesChecked
            << ", card edits " << r.cardEditsChecked << ", renamed cards " << r.renamesChecked << ", variant stocks "
            << r.variantsChecked << ", master cards compared " << r.cardsCompared << " (left for the next transfer "
            << left << "), faults " << r.faults.size() << "\n";
  return r.faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  XbIgnoreFileSizeSignal();
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  std::vector<std::string> a(argv + 2, argv + argc);
  try {
    if (command == "make") return Make(a);
    if (command == "change") {
      if (a.size() != 2) return Usage();
      ChangeMasterForTransfer(a[0], std::stoi(a[1]));
      return 0;
    }
    if (command == "run") return Run(a);
    if (command == "check") return Check(a);
  } catch (const std::exception& e) {
    std::cerr << "tamorix-shopsim: " << e.what() << "\n";
    return 1;
  }
  return Usage();
}
