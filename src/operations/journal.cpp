#include "operations/journal.h"

#include <cmath>
#include <exception>

#include "data/catalogue.h"
#include "data/data_module.h"
#include "data/record_edit.h"
#include "operations/store_tables.h"

TJournal::TJournal(TData& data, TStoreTables& store, TTimeSettings time)
    : data_(data), store_(store), time_(std::move(time)) {}

void TJournal::OpenTables() {
  for (TDbfTable* t : {&store_.cards, &store_.journal, &store_.variants}) store_.Reopen(*t);
}

bool TJournal::ZapisSleva(const std::string& kav, const std::string& ind, const std::string& document,
                          const std::string& operation, float value, float vat) {
  TDbfTable& cards = store_.cards;
  TDbfTable& variants = store_.variants;
  TDbfTable& journal = store_.journal;
  TableStateSaver saved({&variants, &journal, &cards});
  // Opening the tables, their tags and the card's seek are no part of the
  // entry: an error there (a journal index without tag KAV, a table that
  // cannot be opened) is the store's, not the row's, and ends the caller's
  // run with its own text instead of turning every later entry into a
  // silent "no row".
  OpenTables();
  cards.SelectTag("KAV");
  journal.SelectTag("KAV");
  variants.SelectTag("KAV");
  bool result = false;
  if (cards.SeekExact(CardKey(kav))) {
    bool cardLocked = false;
    try {
      if (data_.LockRecordWithRetry(cards)) {
        cardLocked = true;
        const std::string key = VariantKey(kav, ind);
        if (variants.SeekExact(key)) {
          // The stock must agree with the last journal row (halves to even).
          int64_t stock = variants.FieldByName("SKL_STA").AsInteger();
          int64_t last = 0;
          if (journal.SeekLastKey(key, true, false))
            last = static_cast<int64_t>(std::nearbyint(journal.FieldByName("DEN_ZAS").AsFloat()));
          if (stock != last) RekonstrukceKarty(kav);
          result = WriteRow(kav, ind, document, operation, value, vat);
        }
        cards.UnlockRecords();
        cardLocked = false;
      }
    } catch (const std::exception&) {
      result = false;
      if (cardLocked) QuietUnlock(cards);
    }
  }
  saved.Restore();
  return result;
}

bool TJournal::WriteRow(const std::string& kav, const std::string& ind, const std::string& document,
                        const std::string& operation, float value, float vat) {
  TDbfTable& variants = store_.variants;
  TDbfTable& journal = store_.journal;
  TDbfTable& counter = store_.counters;
  bool variantLocked = false;
  try {
    if (!data_.LockRecordWithRetry(variants)) {
      RekonstrukceKarty(kav);
      return false;
    }
    variantLocked = true;
    // The stock the row reports is the one the file holds under the lock: a
    // shop may have booked a sale between the seek and the lock.
    variants.SetRecNo(variants.RecNo());
    counter.Open();
    if (!data_.LockRecordWithRetry(counter)) {
      counter.Close();
      variants.UnlockRecords();
      return false;
    }
    TRecordEdit counterRow(counter);
    TField& number = counter.FieldByName("CIS_DEN");
    number.SetAsInteger(number.AsInteger() + 1);
    counterRow.Post();
    const int64_t row = number.AsInteger();

    TRecordEdit entry = TRecordEdit::Append(journal);
    journal.FieldByName("DEN_RAD").SetAsInteger(row);
    // The counter row is held only until the journal row has its number.
    counter.UnlockRecords();
    counter.Close();
    TClockReading now = time_.Now();
    journal.FieldByName("DEN_DAT").SetAsDate(now.date);
    journal.FieldByName("DEN_KDY").SetAsString(TimeStamp5(time_, now));
    journal.FieldByName("DEN_KAV").SetAsString(kav);
    journal.FieldByName("DEN_IND").SetAsString(ind);
    journal.FieldByName("DEN_OPE").SetAsString(operation);
    journal.FieldByName("DEN_KUS").SetAsInteger(0);
    journal.FieldByName("DEN_HPC").SetAsFloat(static_cast<double>(value));
    journal.FieldByName("DEN_HNC").SetAsFloat(0);
    journal.FieldByName("DEN_DOK").SetAsString(document);
    journal.FieldByName("DEN_DAN").SetAsFloat(static_cast<double>(vat));
    journal.FieldByName("DEN_ZAS").SetAsFloat(static_cast<double>(variants.FieldByName("SKL_STA").AsInteger() + 0));
    journal.FieldByName("DEN_REF").SetAsString(data_.UserInitials);
    entry.Post();
    ++rowsWritten;
    variants.UnlockRecords();
    return true;
  } catch (const std::exception&) {
    // The counter row, if still held, goes with its table.
    try {
      counter.Close();
    } catch (const std::exception&) {
    }
    if (variantLocked) QuietUnlock(variants);
    RekonstrukceKarty(kav);
    return false;
  }
}

bool TJournal::RekonstrukceKarty(const std::string& kav) {
  TDbfTable& cards = store_.cards;
  Ui& ui = data_.ui;
  TableStateSaver saved({&store_.variants, &store_.journal, &cards});
  // As in the entry, errors of opening and of the card's seek are the
  // store's and end the caller's run.
  OpenTables();
  cards.SelectTag("KAV");
  if (!cards.SeekExact(CardKey(kav))) {
    saved.Restore();
    return false;
  }
  bool result = false;
  bool cardLocked = false;
  bool busy = false;
  try {
    if (!data_.LockRecordWithRetry(cards)) {
      // A card held elsewhere is left as it is.
      result = true;
    } else {
      cardLocked = true;
      const int64_t total = RebuildVariants(kav, busy);
      TRecordEdit card(cards);
      cards.FieldByName("SOR_STA").SetAsInteger(total);
      card.Post();
      store_.variants.SetKeyRange("", "");
      store_.journal.SetKeyRange("", "");
      ui.SetBusyCursor(false);
      busy = false;
      cards.UnlockRecords();
      cardLocked = false;
      ++cardsRebuilt;
      result = true;
    }
  } catch (const std::exception&) {
    result = false;
    if (data_.ProgressWindow) {
      data_.ProgressWindow->Close();
      data_.ProgressWindow.reset();
    }
    if (cardLocked) QuietUnlock(cards);
  }
  if (busy) ui.SetBusyCursor(false);
  saved.Restore();
  return result;
}

int64_t TJournal::RebuildVariants(const std::string& kav, bool& busy) {
  TDbfTable& variants = store_.variants;
  variants.SelectTag("KAV");
  const TKeyRange range = CardVariantRange(kav);
  variants.SetKeyRange(range.low, range.high);
  variants.First();
  int64_t total = 0;
  while (!variants.Eof()) {
    const std::string key =
        VariantKey(variants.FieldByName("SKL_KAV").AsString(), variants.FieldByName("SKL_IND").AsString());
    int64_t running = variants.FieldByName("SKL_POC").AsInteger();
    running += SumMovements(key, busy);
    // A variant that cannot be changed keeps its stock.
    if (running != variants.FieldByName("SKL_STA").AsInteger()) WriteVariantStock();
    total += variants.FieldByName("SKL_STA").AsInteger();
    variants.Next();
  }
  return total;
}

int64_t TJournal::SumMovements(const std::string& key, bool& busy) {
  TDbfTable& journal = store_.journal;
  Ui& ui = data_.ui;
  journal.SelectTag("KAV");
  journal.SetKeyRange(key, key);
  ui.SetBusyCursor(true);
  busy = true;
  long count = 0;
  for (journal.First(); !journal.Eof(); journal.Next()) ++count;
  journal.First();
  data_.ProgressWindow = ui.CreateProgressWindow();
  data_.ProgressWindow->SetCaption("Rekonstrukce skladové karty");
  data_.ProgressWindow->SetDescription("Název sortimentu ");
  data_.ProgressWindow->SetLabel(store_.cards.FieldByName("SOR_NAC").AsString());
  data_.ProgressWindow->Show();
  int64_t sum = 0;
  long n = 0;
  while (!journal.Eof()) {
    sum += journal.FieldByName("DEN_KUS").AsInteger();
    ++n;
    data_.ProgressWindow->SetPosition(
        static_cast<int>(std::nearbyint(100.0 * static_cast<double>(n) / static_cast<double>(count))));
    ui.ProcessEvents();
    journal.Next();
  }
  data_.ProgressWindow->Close();
  data_.ProgressWindow.reset();
  return sum;
}

void TJournal::WriteVariantStock() {
  TDbfTable& variants = store_.variants;
  TDbfTable& journal = store_.journal;
  try {
    if (data_.LockRecordWithRetry(variants)) {
      // The shops book a movement and its stock under this lock, so the
      // stock and the journal read again under it agree with each other;
      // the sum counted before the lock may miss a sale booked while the
      // lock was awaited, and writing it would undo that sale. An unchanged
      // edit is dropped with its lock.
      TRecordEdit variant(variants, TRecordEdit::Lock::TakeOver);
      int64_t running = variants.FieldByName("SKL_POC").AsInteger();
      for (journal.First(); !journal.Eof(); journal.Next()) running += journal.FieldByName("DEN_KUS").AsInteger();
      if (running != variants.FieldByName("SKL_STA").AsInteger()) {
        variants.FieldByName("SKL_STA").SetAsInteger(running);
        variant.Post();
      }
    }
  } catch (const std::exception&) {
  }
}
