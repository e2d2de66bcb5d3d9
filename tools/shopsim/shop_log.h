#pragma once
// The log a shop simulator writes of what it did, one line per event, so
// that the checker can prove from it alone that every journal row is in the
// store's journal once and that no stock change, card edit or rename was
// lost.
//
//   # store CODE sim ID seed SEED
//   J DOK KAV IND KUS BEFORE AFTER RAD   journal row posted (DEN_DOK = DOK)
//   S DOK AFTER                          the variant's SKL_STA posted after it
//   C KAV REQ MAJ                        store card's SOR_REQ and SOR_MAJ posted
//   R KAV EAN NAME                       store card renamed: SOR_NAC = NAME (the
//                                        rest of the line), SOR_EAN = EAN ("-":
//                                        not changed)
//   F KAV NAME: WHAT                     the card just renamed NAME not found so
//                                        through tag NAC (what the seek found)
//   H WHAT MILLIS                        a record held locked for a while
//   X WHAT                               a step given up (lock not got, error)

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Appends lines to a log file, each flushed as it is written, so that the
// log is complete up to the last line even when the process is killed.
class ShopLogWriter {
 public:
  explicit ShopLogWriter(const std::string& path);
  ~ShopLogWriter();
  ShopLogWriter(const ShopLogWriter&) = delete;
  ShopLogWriter& operator=(const ShopLogWriter&) = delete;
  void Line(const std::string& text);

 private:
  std::FILE* file_ = nullptr;
};

struct SaleEntry {
  std::string dok, kav, ind;
  int64_t kus = 0, before = 0, after = 0, rad = 0;
  bool stockPosted = false;
};
struct CardEdit {
  int64_t req = 0, maj = 0;
};
// What the shop's renames of one card left: the last name, and the last
// bar code a rename gave it (empty when none did).
struct CardRename {
  std::string name, ean;
};

// What one log says about one store.
struct ShopLog {
  std::string file, store;
  std::vector<SaleEntry> sales;
  std::map<std::string, CardEdit> lastCardEdit;  // by card number
  std::map<std::string, CardRename> lastRename;  // by card number
  int holds = 0, givenUp = 0, renames = 0;
  std::vector<std::string> errors;        // lines that could not be read
  std::vector<std::string> renameFaults;  // the F lines
};

ShopLog ReadShopLog(const std::string& path);
