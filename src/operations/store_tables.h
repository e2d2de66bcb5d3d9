#pragma once
// One store's tables as the operations use them: its cards (Sor), variants
// (Skl), journal (Den), counters (Cis), repricing headers (PRH) and items
// (PRP), named from their layouts for the store's code in the store's
// directory, and opened while this object lives.
//
// The table objects are the data module's store-side ones (TData::Sortiment,
// Sklad, Denik, Ciselnik, PrecHlav, PrecPol): the data module knows them as
// a store's tables (a record lock a shop holds is waited for longer, a
// repricing item looks up its card's name in the store's cards). This
// object is the one place that points them at a store; the journal and the
// repricing take it and reach the store through it alone.

#include <string>
#include <vector>

class TData;
class TDbfTable;

// Points a table object at the file `fileName` in `dir`, closed, with no
// index file and in natural order.
void PointAt(TDbfTable& table, const std::string& dir, const std::string& fileName);

class TStoreTables {
 public:
  // Closes the data module's store-side objects, points them at the store
  // `code` in `dir` (a directory text of the store list, with its trailing
  // separator) and opens every table that has an index file, in the order
  // cards, variants, journal, headers, items, each with its index file;
  // cards and variants in tag KAV. Raises the table layer's error of an
  // open; what was opened is closed again then.
  TStoreTables(TData& data, std::string dir, std::string code);
  TStoreTables(const TStoreTables&) = delete;
  TStoreTables& operator=(const TStoreTables&) = delete;
  // Drops any edit left by an error and closes every table, counters
  // included; errors of that are dropped.
  ~TStoreTables();

  TDbfTable &cards, &variants, &journal, &counters, &headers, &items;

  const std::string& Dir() const { return dir_; }
  const std::string& Code() const { return code_; }

  // Opens a table of the store with its index file where it is closed
  // (tag not chosen).
  void Reopen(TDbfTable& table);
  // Closes the index files, then the tables. Closing the repricing header
  // ends the store's document and gives up its lock. Raises the table
  // layer's error.
  void Close();

 private:
  void CloseQuietly();
  std::string dir_, code_;
  // The tables with an index file, in the order they are opened and closed.
  struct Indexed {
    TDbfTable* table;
    std::string file;
  };
  std::vector<Indexed> indexed_;
};
