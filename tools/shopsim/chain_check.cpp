/*
 * Checks a chain's files after shops and a transfer have worked on them, one store at a time,
 * against that store's saved opening state and the shop simulators' logs. CheckChain reads every
 * log, turns each log's own errors and its renames not found again into faults, and then runs a
 * StoreCheck for each store in ChainStores with only the logs of that store. Run's steps share
 * state: ReadJournal fills rows_ for the sales, counter and stock checks, and CheckRenames fills
 * renames_, which CheckTransfer then reads. Every finding is a text in the one shared
 * ChainCheckResult, prefixed with the store code, beside counters of what was checked.
 */
#include "chain_check.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string_view>

#include "chain_state.h"
#include "shop_day.h"
#include "shop_log.h"
#include "store_indexes.h"
#include "xbase/table/dbf_table.h"

namespace {

// Every table is opened with the shops' ClipLock offsets, the same locking the simulated shops use
// on these files.
void OpenTable(TDbfTable& t, const std::string& dir, const std::string& name) {
  t.SetLockProtocol(TXbLockProtocol::ClipLock);
  t.SetDatabaseName(dir);
  t.SetTableName(name);
  t.Open();
}

// key is DEN_KAV followed by DEN_IND, the same form as the SKL_KAV plus SKL_IND keys of the
// variant table and of opening_.variants; recno is compared with opening_.journalRecords to tell
// rows written since the opening.
struct JournalRow {
  long recno = 0;
  int64_t rad = 0, kus = 0;
  double zas = 0;
  std::string dok, key, ref;
};

// The descriptive fields a transfer writes into a store card it finds, and
// the prices it brings there by repricing.
constexpr const char* kCardFields[] = {"SOR_NAC", "SOR_VYR", "SOR_MJE", "SOR_OBJ", "SOR_HMO", "SOR_BAL",
                                       "SOR_DRU", "SOR_SKU", "SOR_PSK", "SOR_EAN", "SOR_POZ", "SOR_OLD",
                                       "SOR_KOM", "SOR_MIN", "SOR_SLE", "SOR_KDO", "SOR_KVY", "SOR_OTV",
                                       "SOR_PC1", "SOR_PC2", "SOR_PC3", "SOR_PC4", "SOR_PC5"};
// Where the two fields a shop's rename writes are among them.
constexpr size_t kNac = 0, kEan = 9;
// Fails the build if a reordering of kCardFields moves the name or bar code away from kNac or
// kEan.
static_assert(std::string_view(kCardFields[kNac]) == "SOR_NAC" && std::string_view(kCardFields[kEan]) == "SOR_EAN");

class StoreCheck {
 public:
  // The references are kept, not copied, so chainDir, store and r must outlive Run; CheckChain
  // uses each StoreCheck only as a temporary within one statement.
  StoreCheck(const std::string& chainDir, const StoreRef& store, ChainCheckResult& r)
      : chainDir_(chainDir), store_(store), r_(r), opening_(ReadOpeningState(OpeningStateFile(chainDir, store.code))) {}

  void Run(const std::vector<const ShopLog*>& logs, const ChainCheckOptions& options) {
    for (const std::string& f : CheckStoreIndexFiles(store_, r_.indexFilesChecked)) Fault(f);
    ReadJournal();
    CheckSales(logs);
    CheckCounter();
    CheckStocks();
    CheckCardEdits(logs);
    CheckRenames(logs);
    if (options.transferDone) {
      // A store with no entry gets an empty set, so every master card and stock variant is
      // compared for it.
      const auto left = options.leftCards.find(store_.code);
      CheckTransfer(left == options.leftCards.end() ? std::set<std::string>() : left->second);
    }
  }

 private:
  void Fault(const std::string& text) { r_.faults.push_back(store_.code + ": " + text); }

  void ReadJournal() {
    TDbfTable journal;
    OpenTable(journal, store_.dir, "Den" + store_.code + ".dbf");
    for (journal.First(); !journal.Eof(); journal.Next()) {
      JournalRow row;
      row.recno = journal.RecNo();
      row.rad = journal.FieldByName("DEN_RAD").AsInteger();
      row.kus = journal.FieldByName("DEN_KUS").AsInteger();
      row.zas = journal.FieldByName("DEN_ZAS").AsFloat();
      row.dok = journal.FieldByName("DEN_DOK").AsString();
      row.ref = journal.FieldByName("DEN_REF").AsString();
      row.key = journal.FieldByName("DEN_KAV").AsString() + journal.FieldByName("DEN_IND").AsString();
      rows_.push_back(row);
    }
  }

  // Only rows whose DEN_REF is "SM" count as shop rows. Each logged sale must match exactly one of
  // them by DEN_DOK: 0 means lost, 2 means written twice. DEN_ZAS is rounded before the
  // comparison, so 4.6 must match an after value of 5.
  void CheckSales(const std::vector<const ShopLog*>& logs) {
    std::map<std::string, std::vector<const JournalRow*>> byDok;
    for (const JournalRow& row : rows_)
      if (row.ref == "SM") byDok[row.dok].push_back(&row);
    std::set<std::string> logged;
    for (const ShopLog* log : logs)
      for (const SaleEntry& e : log->sales) {
        ++r_.salesChecked;
        logged.insert(e.dok);
        const auto it = byDok.find(e.dok);
        const size_t n = it == byDok.end() ? 0 : it->second.size();
        if (n != 1) {
          Fault("journal row " + e.dok + " is in the journal " + std::to_string(n) + " times");
          continue;
        }
        const JournalRow& row = *it->second.front();
        if (row.key != e.kav + e.ind || row.kus != e.kus || row.rad != e.rad || std::llround(row.zas) != e.after)
          Fault("journal row " + e.dok + " is not as the shop wrote it");
        if (!e.stockPosted) Fault("journal row " + e.dok + " without its stock change in the log");
      }
    // The reverse pass: an SM row whose DEN_DOK no log of this store names is a fault too, so a
    // store with no log must hold no SM rows.
    for (const auto& [dok, rows] : byDok)
      if (!logged.count(dok)) Fault("journal row " + dok + " of a shop is in no log");
  }

  void CheckCounter() {
    std::set<int64_t> numbers;
    int64_t last = opening_.counter;
    for (const JournalRow& row : rows_) {
      // Rows up to the opening record count existed at the opening and are skipped; each new row
      // needs a DEN_RAD above the opening counter that no other new row has.
      if (row.recno <= opening_.journalRecords) continue;
      if (row.rad <= opening_.counter || !numbers.insert(row.rad).second)
        Fault("journal row number " + std::to_string(row.rad) + " given twice or below the opening counter");
      last = std::max(last, row.rad);
    }
    TDbfTable counter;
    OpenTable(counter, store_.dir, "Cis" + store_.code + ".dbf");
    counter.First();
    // Only the first counter record is read. last starts at the opening counter, so with opening
    // counter 100 and new rows 101 and 102, CIS_DEN must be 102; with no new rows it must still be
    // 100.
    if (counter.FieldByName("CIS_DEN").AsInteger() != last)
      Fault("CIS_DEN " + counter.FieldByName("CIS_DEN").AsString() + " is not the last row number " +
            std::to_string(last));
  }

  void CheckStocks() {
    // Per variant: the sum of its whole journal, of its new rows, and the
    // stock after each new row when its opening stock agreed with it.
    std::map<std::string, int64_t> all, added, running;
    // running sums every row, old ones included, from the opening poc. With poc 10 and old rows +5
    // and -3 it is 12, so a new row of -2 must carry DEN_ZAS 10. A key missing from the opening
    // state starts at 0.
    for (const auto& [key, v] : opening_.variants) running[key] = v.poc;
    for (const JournalRow& row : rows_) {
      all[row.key] += row.kus;
      running[row.key] += row.kus;
      if (row.recno <= opening_.journalRecords) continue;
      added[row.key] += row.kus;
      const auto v = opening_.variants.find(row.key);
      // DEN_ZAS is checked only for variants whose opening stock agreed with their journal.
      if (v != opening_.variants.end() && v->second.consistent && std::llround(row.zas) != running[row.key])
        Fault("row " + std::to_string(row.rad) + " (" + row.dok + ") of " + row.key + " says stock " +
              std::to_string(std::llround(row.zas)) + ", the journal gives " + std::to_string(running[row.key]));
    }
    TDbfTable variants;
    OpenTable(variants, store_.dir, "Skl" + store_.code + ".dbf");
    for (variants.First(); !variants.Eof(); variants.Next()) {
      const std::string key = variants.FieldByName("SKL_KAV").AsString() + variants.FieldByName("SKL_IND").AsString();
      const auto v = opening_.variants.find(key);
      if (v == opening_.variants.end()) continue;  // created by the transfer
      ++r_.variantsChecked;
      const int64_t stock = variants.FieldByName("SKL_STA").AsInteger();
      const int64_t kept = v->second.stock + added[key];  // every change on top of the opening stock
      const int64_t rebuilt = v->second.poc + all[key];   // the journal's own sum
      // Either sum passes: opening stock plus the new rows, or poc plus the whole journal for a
      // stock rebuilt from it.
      if (stock != kept && stock != rebuilt)
        Fault("variant " + key + " has stock " + std::to_string(stock) + ", opening stock and journal give " +
              std::to_string(kept) + (v->second.consistent ? "" : " (or " + std::to_string(rebuilt) + " rebuilt)"));
    }
  }

  void CheckCardEdits(const std::vector<const ShopLog*>& logs) {
    // A card that two shops edited has no last edit the logs could name.
    std::map<std::string, CardEdit> last;
    std::map<std::string, int> editors;
    for (const ShopLog* log : logs)
      for (const auto& [kav, edit] : log->lastCardEdit) {
        last[kav] = edit;
        ++editors[kav];
      }
    // editors counts the logs that name a card, so a card named in two logs is left unchecked.
    for (const auto& [kav, n] : editors)
      if (n > 1) last.erase(kav);
    // Returns before opening the card table when no card has one sole editor.
    if (last.empty()) return;
    TDbfTable cards;
    OpenTable(cards, store_.dir, "Sor" + store_.code + ".dbf");
    for (cards.First(); !cards.Eof(); cards.Next()) {
      const auto it = last.find(cards.FieldByName("SOR_KAV").AsString());
      if (it == last.end()) continue;
      ++r_.cardEditsChecked;
      // The card must still carry the SOR_REQ and SOR_MAJ of its last logged edit.
      if (cards.FieldByName("SOR_REQ").AsInteger() != it->second.req ||
          cards.FieldByName("SOR_MAJ").AsInteger() != it->second.maj)
        Fault("card " + it->first + " lost the shop's edit");
    }
  }

  // The name and bar code the shop's renames left on each card; the logs
  // are in the order they were written.
  void ReadRenames(const std::vector<const ShopLog*>& logs) {
    for (const ShopLog* log : logs)
      for (const auto& [kav, rename] : log->lastRename) {
        CardRename& last = renames_[kav];
        last.name = rename.name;
        // A later log's name replaces an earlier one, but an empty bar code keeps the earlier one:
        // log 1 renames with bar code X, log 2 renames without one, and the card is expected to
        // have log 2's name and bar code X.
        if (!rename.ean.empty()) last.ean = rename.ean;
      }
  }

  // Only the shop writes its names and bar codes, the transfer only the
  // master's, and neither looks like the other's: a shop's name on a card
  // must be the last one the shop gave it.
  void CheckRenames(const std::vector<const ShopLog*>& logs) {
    ReadRenames(logs);
    TDbfTable cards;
    OpenTable(cards, store_.dir, "Sor" + store_.code + ".dbf");
    for (cards.First(); !cards.Eof(); cards.Next()) {
      const std::string kav = cards.FieldByName("SOR_KAV").AsString();
      const std::string name = cards.FieldByName("SOR_NAC").AsString();
      const std::string ean = cards.FieldByName("SOR_EAN").AsString();
      const auto it = renames_.find(kav);
      if (it != renames_.end()) ++r_.renamesChecked;
      // A card without a logged rename expects empty values, so any name IsShopName accepts on it,
      // or bar code IsShopEan accepts, is a fault.
      const std::string lastName = it == renames_.end() ? "" : it->second.name;
      const std::string lastEan = it == renames_.end() ? "" : it->second.ean;
      if (IsShopName(name) && name != lastName)
        Fault("card " + kav + " lost a rename: SOR_NAC is " + name + ", the shop's last name for it " +
              (lastName.empty() ? "is in no log" : "is " + lastName));
      if (IsShopEan(ean) && ean != lastEan)
        Fault("card " + kav + " lost a rename: SOR_EAN is " + ean + ", the shop's last bar code for it " +
              (lastEan.empty() ? "is in no log" : "is " + lastEan));
    }
  }

  void CheckTransfer(const std::set<std::string>& left) {
    std::map<std::string, std::vector<std::string>> store;
    TDbfTable cards;
    OpenTable(cards, store_.dir, "Sor" + store_.code + ".dbf");
    for (cards.First(); !cards.Eof(); cards.Next()) {
      std::vector<std::string>& values = store[cards.FieldByName("SOR_KAV").AsString()];
      // Per card number, the values are in kCardFields order, so kNac and kEan index into them.
      for (const char* f : kCardFields) values.push_back(cards.FieldByName(f).AsString());
    }
    TDbfTable master;
    OpenTable(master, chainDir_ + "/data", "SOR0000.DBF");
    for (master.First(); !master.Eof(); master.Next()) {
      const std::string kav = master.FieldByName("SOR_KAV").AsString();
      // Cards the transfer left for its next run are neither counted nor compared.
      if (left.count(kav)) continue;
      ++r_.cardsCompared;
      const auto it = store.find(kav);
      if (it == store.end()) {
        Fault("card " + kav + " is not in the store");
        continue;
      }
      // A card the shop renamed after the transfer wrote it keeps the shop's
      // name, and the bar code of that rename or the master's.
      std::vector<std::string>& values = it->second;
      const auto renamed = renames_.find(kav);
      // When the store still has the shop's last name, the master's name replaces it in the copy,
      // and so does the master's bar code if the store's equals the rename's; both then pass the
      // field comparison below.
      if (renamed != renames_.end() && values[kNac] == renamed->second.name) {
        values[kNac] = master.FieldByName(kCardFields[kNac]).AsString();
        if (!renamed->second.ean.empty() && values[kEan] == renamed->second.ean)
          values[kEan] = master.FieldByName(kCardFields[kEan]).AsString();
      }
      for (size_t k = 0; k < std::size(kCardFields); ++k)
        if (master.FieldByName(kCardFields[k]).AsString() != values[k])
          Fault("card " + kav + ": " + kCardFields[k] + " is " + values[k] + ", the master has " +
                master.FieldByName(kCardFields[k]).AsString());
    }
    std::map<std::string, std::string> notes;
    TDbfTable variants;
    OpenTable(variants, store_.dir, "Skl" + store_.code + ".dbf");
    for (variants.First(); !variants.Eof(); variants.Next())
      notes[variants.FieldByName("SKL_KAV").AsString() + variants.FieldByName("SKL_IND").AsString()] =
          variants.FieldByName("SKL_POZ").AsString();
    TDbfTable masterVariants;
    OpenTable(masterVariants, chainDir_ + "/data", "SKL0000.DBF");
    for (masterVariants.First(); !masterVariants.Eof(); masterVariants.Next()) {
      const std::string ind = masterVariants.FieldByName("SKL_IND").AsString();
      // Only master variants whose SKL_IND starts with a digit must be in the store, with the
      // master's SKL_POZ.
      if (ind.empty() || ind[0] < '0' || ind[0] > '9') continue;  // not a stock variant: not transferred
      if (left.count(masterVariants.FieldByName("SKL_KAV").AsString())) continue;
      const std::string key = masterVariants.FieldByName("SKL_KAV").AsString() + ind;
      const auto it = notes.find(key);
      if (it == notes.end()) Fault("variant " + key + " is not in the store");
      else if (it->second != masterVariants.FieldByName("SKL_POZ").AsString())
        Fault("variant " + key + " lost the master's note");
    }
  }

  const std::string& chainDir_;
  const StoreRef& store_;
  ChainCheckResult& r_;
  OpeningState opening_;
  std::vector<JournalRow> rows_;
  // Empty until CheckRenames runs; CheckTransfer relies on it being filled first.
  std::map<std::string, CardRename> renames_;  // by card number
};

}  // namespace

ChainCheckResult CheckChain(const std::string& chainDir, const std::vector<std::string>& logFiles,
                            const ChainCheckOptions& options) {
  ChainCheckResult r;
  std::vector<ShopLog> logs;
  for (const std::string& f : logFiles) {
    // Faults from a log carry its file name instead of a store code.
    logs.push_back(ReadShopLog(f));
    for (const std::string& e : logs.back().errors) r.faults.push_back(f + ": " + e);
    for (const std::string& e : logs.back().renameFaults)
      r.faults.push_back(f + ": renamed card not found by its new name: " + e);
  }
  // The pointers into logs are taken only after the reading loop, once no push_back can move the
  // elements.
  for (const StoreRef& store : ChainStores(chainDir)) {
    std::vector<const ShopLog*> mine;
    for (const ShopLog& log : logs)
      if (log.store == store.code) mine.push_back(&log);
    StoreCheck(chainDir, store, r).Run(mine, options);
  }
  return r;
}
