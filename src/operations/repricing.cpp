/*
 * Opens and fills a store's repricing document. OpenDocument draws the next number from the
 * counter row, appends the header and leaves it locked and in edit. ResumeDocument takes the
 * header lock back before each later card. PrecenKartu books, for each variant, a journal row
 * through the shared TJournal and an item row, and adds each item's change to the header's total;
 * it writes the card's new prices last. The counter, header, item and card tables all come from
 * the one TStoreTables.
 */
#include "operations/repricing.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <exception>

#include "data/data_module.h"
#include "data/record_edit.h"
#include "data/text_functions.h"
#include "operations/journal.h"
#include "operations/store_tables.h"
#include "xbase/errors.h"

namespace {

// The counter's text as a whole number; the conversion error of the
// desktop's number reading otherwise.
int64_t CounterValue(const std::string& text) {
  // Blanks around the digits are dropped and anything else left over fails: " 42 " gives 42, while
  // "" and "4x" raise, as does a value outside the range of long long (ERANGE).
  std::string t = TrimBlanks(text);
  errno = 0;
  char* end = nullptr;
  long long v = t.empty() ? 0 : std::strtoll(t.c_str(), &end, 10);
  if (t.empty() || *end != '\0' || errno == ERANGE) throw ETamorixError("'" + t + "' is not a valid integer value");
  return v;
}

// An item's new and old prices, in the order of the card's prices.
constexpr std::array<const char*, kCardPriceFields.size()> kNewPrice = {"PRP_PC1", "PRP_PC2", "PRP_PC3", "PRP_PC4",
                                                                        "PRP_PC5"};
constexpr std::array<const char*, kCardPriceFields.size()> kOldPrice = {"PRP_PS1", "PRP_PS2", "PRP_PS3", "PRP_PS4",
                                                                        "PRP_PS5"};

}  // namespace

TRepricing::TRepricing(TData& data, TStoreTables& store, TJournal& journal)
    : data_(data), store_(store), journal_(journal) {}

bool TRepricing::OpenDocument() {
  TDbfTable& counter = store_.counters;
  TDbfTable& headers = store_.headers;
  TDbfTable& items = store_.items;
  counter.Open();
  if (data_.LockRecordWithRetry(counter)) {
    try {
      TRecordEdit counterRow(counter);
      TField& last = counter.FieldByName("CIS_PRC");
      // The counter is read and raised while its record lock is held: "41" becomes "42" here, and
      // the header below gets "0000000042".
      int64_t next = CounterValue(last.AsString()) + 1;
      last.SetAsString(std::to_string(next));
      TRecordEdit header = TRecordEdit::Append(headers);
      headers.FieldByName("PRH_DO1").SetAsString(PadZerosLeft(std::to_string(next), 10));
      std::string number = headers.FieldByName("PRH_DO1").AsString();
      headers.FieldByName("PRH_DAT").SetAsDate(journal_.Time().Now().date);
      header.Post();
      if (!data_.LockRecordWithRetry(headers)) throw EDatabaseError("Record is locked by another user");
      // The header stays in edit, and locked, for the whole store.
      headers.Edit();
      open_ = true;
      number_ = number;
      ++documentsOpened;
      // The counter's new value is posted only once the header holds it and is locked again.
      counterRow.Post();
      // The items are limited to this document's number, so PrecPol is positioned on its first
      // item, if any.
      items.SelectTag("DO1");
      items.SetKeyRange(number_, number_);
      items.First();
    } catch (...) {
      AbandonEdit(headers);
      QuietUnlock(counter);
      counter.Close();
      throw;
    }
  }
  // This is reached also when the counter lock was not obtained; the counter is given up and
  // closed on both paths. open_ tells whether a document is open.
  counter.UnlockRecords();
  counter.Close();
  return open_;
}

void TRepricing::ResumeDocument() {
  TDbfTable& headers = store_.headers;
  // The header is held by this program for the whole store: a failed lock
  // means it was lost, and the edit must not go on without it.
  if (!data_.LockRecordWithRetry(headers)) throw EDatabaseError("Record is locked by another user");
  headers.Edit();
}

bool TRepricing::PrecenKartu(const std::string& kav, const TCardPrices& prices) {
  TDbfTable& cards = store_.cards;
  TDbfTable& variants = store_.variants;
  TDbfTable& items = store_.items;
  TDbfTable& headers = store_.headers;
  const std::string& document = number_;
  bool result = true;
  variants.SelectTag("KAV");
  variants.First();
  cards.SelectTag("KAV");
  // A card missing from the store, or one whose lock was not obtained, is not a failed journal
  // row: true comes back and nothing is written.
  if (!cards.SeekExact(CardKey(kav))) return result;
  if (!data_.LockRecordWithRetry(cards)) return result;
  try {
    variants.SelectTag("KAV");
    bool found = variants.SeekKey(CardKey(kav), false, false);
    while (found && variants.FieldByName("SKL_KAV").AsString() == kav && !variants.Eof()) {
      std::string ind = variants.FieldByName("SKL_IND").AsString();
      // The stock is read before the journal row, which may rebuild the card; PRP_KUS below is
      // read after it. With stock 4 and price 1 going from 120 to 125, the change is 4 x 5 = 20.
      double stockBefore = static_cast<double>(variants.FieldByName("SKL_STA").AsInteger());
      double change = stockBefore * (prices[0] - cards.FieldByName(kCardPriceFields[0]).AsFloat());
      float vat = static_cast<float>(cards.FieldByName("SOR_DAN").AsFloat());
      if (journal_.ZapisSleva(kav, ind, document, "010", static_cast<float>(change), vat)) {
        TRecordEdit item = TRecordEdit::Append(items);
        items.FieldByName("PRP_KAV").SetAsString(kav);
        items.FieldByName("PRP_IND").SetAsString(ind);
        items.FieldByName("PRP_DO1").SetAsString(document);
        items.FieldByName("PRP_KUS").SetAsFloat(static_cast<double>(variants.FieldByName("SKL_STA").AsInteger()));
        TClockReading now = journal_.Time().Now();
        items.FieldByName("PRP_DAT").SetAsDate(now.date);
        items.FieldByName("PRP_KDY").SetAsString(TimeStamp5(journal_.Time(), now));
        items.FieldByName("PRP_DPH").SetAsFloat(cards.FieldByName("SOR_DAN").AsFloat());
        // The old prices come from the card, whose prices are replaced only after the loop, so
        // every variant's item gets the same old prices.
        for (size_t k = 0; k < prices.size(); ++k)
          items.FieldByName(kOldPrice[k]).SetAsFloat(cards.FieldByName(kCardPriceFields[k]).AsFloat());
        for (size_t k = 0; k < prices.size(); ++k) items.FieldByName(kNewPrice[k]).SetAsFloat(prices[k]);
        items.FieldByName("PRP_ZPC").SetAsFloat(change);
        item.Post();
        ++itemsWritten;
        headers.Edit();
        TField& sum = headers.FieldByName("PRH_ZPC");
        // The sum adds the value as the item's field holds it. The header is then posted at once
        // and put back into edit, so it stays in edit between cards.
        sum.SetAsFloat(sum.AsFloat() + items.FieldByName("PRP_ZPC").AsFloat());
        headers.Post();
        headers.Edit();
      } else {
        // A failed row skips this variant's item, and the loop goes on with the next variant; the
        // card's prices are still written after it.
        result = false;
      }
      variants.Next();
    }
    TRecordEdit card(cards);
    for (size_t k = 0; k < prices.size(); ++k) cards.FieldByName(kCardPriceFields[k]).SetAsFloat(prices[k]);
    cards.FieldByName("SOR_SKL").SetAsBoolean(true);
    card.Post();
    cards.UnlockRecords();
    ++cardsRepriced;
  } catch (...) {
    // The card lock is given up on any error before the error is passed on.
    QuietUnlock(cards);
    throw;
  }
  return result;
}
