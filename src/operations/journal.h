#pragma once
// Entries of a store's stock journal and the rebuilding of a card's stock
// from it. Both work on the cards, variants, journal and counters of the
// store they are given; both put back the open state, tag and record of
// the variants, the journal and the cards (in that order) before they
// return. Records are locked card -> variant -> counter row and given up in
// reverse order on every path.

#include <cstdint>
#include <string>

#include "operations/time_of_day.h"

class TData;
class TStoreTables;

class TJournal {
 public:
  // The data module gives the record locks with their retries, the
  // messages and the user's initials; `store` lives as long as this object.
  TJournal(TData& data, TStoreTables& store, TTimeSettings time = {});

  // Appends one journal row for the variant (card number `kav`, variant
  // index `ind`): number from the counter CIS_DEN, today's date, the time
  // cut to 5 characters, quantity 0, `value` as DEN_HPC and `vat` as DEN_DAN
  // (both single precision), the variant's stock as DEN_ZAS, the user's
  // initials. When the variant's stock disagrees with its last journal row
  // (DEN_ZAS rounded half to even; no row: 0) the card is rebuilt first.
  // True when the row was written; false when the card or variant is not
  // in the store, a lock was not obtained (after the lock message), or the
  // row could not be written (the card is rebuilt then).
  bool ZapisSleva(const std::string& kav, const std::string& ind, const std::string& document,
                  const std::string& operation, float value, float vat);

  // Rebuilds SKL_STA of the card's variants "000".."999" as SKL_POC plus the
  // journal's DEN_KUS, and SOR_STA as their sum, with a progress window per
  // variant. True when the card is in the store and no error was raised
  // (also when the card lock was not obtained and nothing was rebuilt).
  bool RekonstrukceKarty(const std::string& kav);

  // Journal rows written and cards rebuilt since the object was made.
  int rowsWritten = 0;
  int cardsRebuilt = 0;

  const TTimeSettings& Time() const { return time_; }

 private:
  // Steps from the variant lock to the posted row.
  bool WriteRow(const std::string& kav, const std::string& ind, const std::string& document,
                const std::string& operation, float value, float vat);
  // The steps of the rebuild, on the card shown by the cards table and
  // locked: each variant's stock rebuilt, and their sum returned. `busy`
  // tells whether the busy cursor is on.
  int64_t RebuildVariants(const std::string& kav, bool& busy);
  // The sum of DEN_KUS of the variant key's journal rows, counted under the
  // busy cursor with a progress window.
  int64_t SumMovements(const std::string& key, bool& busy);
  // SKL_STA of the variant shown, from its SKL_POC and journal counted again
  // under the variant lock; a lock not obtained or an error leaves it.
  void WriteVariantStock();
  // Opens the cards, the journal and the variants where closed.
  void OpenTables();
  TData& data_;
  TStoreTables& store_;
  TTimeSettings time_;
};
