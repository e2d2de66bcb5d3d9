#pragma once
// The transfer of the master catalogue to every store of the store list
// ("F10 Přenos"): cards missing in a store are created there, present ones
// get the master's descriptive fields, changed prices are booked as a
// repricing document with journal rows, missing variants are created, and
// each store's stock of its cards and variants comes back into the master's
// column for that store (SOR_SOR / SOR_SKL of the store list).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "operations/time_of_day.h"

class TData;
class ProgressView;
class TRepricing;
class TStoreTables;
class TTransferWindows;
struct TTransferFields;

// A card of a store that a shop's record lock kept back for longer than
// the transfer waits: untouched in that store (the card was held), or
// written only in part (a variant was held, or its repricing could not be
// booked whole). The next transfer does what is left.
struct TLeftCard {
  std::string kav;
  bool partly = false;
};

// What the transfer did in one store.
struct TStoreSummary {
  std::string code, name;
  bool skipped = false;  // card or variant table missing: nothing written
  int cardsCreated = 0, cardsUpdated = 0, cardsRepriced = 0, variantsCreated = 0, journalRows = 0;
  std::string document;              // number of the store's repricing document, empty: none
  std::vector<TLeftCard> leftCards;  // in the order of the walk
};

// The line that names a card left in a store for the next transfer.
std::string LeftCardLine(const std::string& storeCode, const TLeftCard& card);

class TTransfer {
 public:
  explicit TTransfer(TData& data, TTimeSettings time = {});
  ~TTransfer();

  // Walks every card with a seek of the store's index per card and variant
  // and a key range of the master's variants, instead of deciding from the
  // tables read in large windows. The files end up the same either way;
  // this is the walk the windows are measured against.
  bool stepByStep = false;

  // The main window's browse view of Sor0000: detached for the walk,
  // attached again (with the grid focused) at the end.
  std::function<void()> DetachBrowseView, AttachBrowseView;

  // The whole transfer (Button5Click of the main window). An error that
  // ends it is shown with its own text; the store's tables are closed, the
  // progress window goes and the browse view comes back; what was posted
  // until then stays written. True when the transfer ran to its end. Cards
  // that the shops' record locks kept back are listed in one message at
  // the end (and in the summaries).
  bool Button5Click();
  // True when a store has a card left for the next transfer.
  bool CardsLeft() const;

  // One entry per row of the store list that was reached, in order.
  std::vector<TStoreSummary> summaries;

  // How the walk of a card reaches its records (in the source file).
  class Reach;

 private:
  void TransferStore(ProgressView& progress);
  // The cards the windows found changed, each reached from their records;
  // `cardDone` counts every card of the master.
  void WalkFromWindows(TStoreTables& store, TRepricing& repricing, TStoreSummary& summary,
                       const TTransferFields& fields, const std::function<void()>& cardDone);
  void TransferCard(TStoreTables& store, TRepricing& repricing, TStoreSummary& summary, const TTransferFields& fields,
                    Reach& reach);
  TData& data_;
  TTimeSettings time_;
  std::unique_ptr<TTransferWindows> windows_;  // kept from store to store: what stays the same is worked out once
};
