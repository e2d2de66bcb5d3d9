#include "operations/transfer.h"

#include <cmath>
#include <exception>
#include <initializer_list>
#include <utility>

#include "data/catalogue.h"
#include "data/data_module.h"
#include "data/record_edit.h"
#include "data/table_layouts.h"
#include "data/text_functions.h"
#include "operations/journal.h"
#include "operations/repricing.h"
#include "operations/store_tables.h"
#include "operations/transfer_fields.h"
#include "operations/transfer_windows.h"
#include "xbase/errors.h"
#include "xbase/file_names.h"
#include "xbase/platform.h"
#include "xbase/scope_guard.h"

namespace {

// Names are matched without regard to letter case; DOS paths are mapped.
bool StoreFileExists(const std::string& path) { return Platform().Exists(ResolveFileName(path)); }

// The store's stock into the master's column for that store, unless the
// column holds it already. A master record is not waited for: another
// user's lock on it fails the edit and ends the transfer.
void BringBackStock(TDbfTable& master, TField& column, const TField& storeStock) {
  const TValue stock(storeStock.AsInteger());
  if (column.Holds(stock)) return;
  TRecordEdit edit(master);
  column.SetValue(stock);
  edit.Post();
}

// Both tables of the store are there: its cards (a missing card file is
// reported) and its variants.
bool StoreTablesThere(Ui& ui, const std::string& dir, const std::string& code) {
  const std::string cardFile = TableLayoutOf("Sortiment").file + code;
  if (!StoreFileExists(dir + cardFile + ".dbf")) {
    ui.Message("Soubor " + dir + cardFile + "dbf  nebyl nalezen ! ");
    return false;
  }
  return StoreFileExists(dir + TableLayoutOf("Sklad").FileFor(code));
}

// The master's changes into the store card shown. Only what changes is
// written: a record whose bytes would stay as they are is neither locked
// nor written (nor its table's header), so that a transfer over an
// unchanged chain keeps off the shops' records. What does change is
// written under its lock, from the record read again under it. Every sale
// at the till locks the card for a moment: it is waited for. False when
// the till held it longer: nothing was written.
bool UpdateStoreCard(TData& data, TDbfTable& cards, const TTransferFields& f) {
  if (CopyChangesNothing(f.presentCard)) return true;
  if (!data.WaitForStoreRecord(cards)) return false;
  TRecordEdit card(cards, TRecordEdit::Lock::TakeOver);
  Copy(f.presentCard);
  card.Post();
  return true;
}

// A new record of `table` with the fields of `pairs`.
void AppendCopy(TDbfTable& table, const TFieldPairs& pairs) {
  TRecordEdit record = TRecordEdit::Append(table);
  Copy(pairs);
  record.Post();
}

bool PricesDiffer(const TTransferFields& f) {
  for (const auto& [masterPrice, storePrice] : f.prices)
    if (masterPrice->AsFloat() != storePrice->AsFloat()) return true;
  return false;
}

// The master's prices of the card booked in the store's repricing document,
// opened with the first card that needs it. False when they could not be
// booked whole (the counter row, the card or a variant held by the shop).
bool RepriceCard(TRepricing& repricing, TStoreSummary& summary, const TTransferFields& f, const std::string& kav) {
  bool open = true;
  if (!repricing.DocumentOpen()) open = repricing.OpenDocument();
  else repricing.ResumeDocument();
  if (!open) return false;
  // The summary keeps the document's number while the store is at work.
  summary.document = repricing.DocumentNumber();
  const int repricedBefore = repricing.cardsRepriced;
  TCardPrices prices;
  for (size_t k = 0; k < prices.size(); ++k) prices[k] = f.prices[k].first->AsFloat();
  const bool everyRow = repricing.PrecenKartu(kav, prices);
  return everyRow && repricing.cardsRepriced != repricedBefore;
}

// The master variant's note into the store variant shown, under its lock
// when it changes, and the store's stock back into the master. False when
// the till held the variant longer than the wait: both keep what they hold.
bool UpdateStoreVariant(TData& data, TDbfTable& variants, const TTransferFields& f) {
  const bool sameNote = f.storeVariantNote->Holds(f.variantNote->Value());
  if (!sameNote) {
    if (!data.WaitForStoreRecord(variants)) return false;
    TRecordEdit variant(variants, TRecordEdit::Lock::TakeOver);
    f.storeVariantNote->SetValue(f.variantNote->Value());
    variant.Post();
  }
  BringBackStock(data.Skl0000, *f.masterVariantStock, *f.storeVariantStock);
  return true;
}

// Calculated fields of table objects switched off until Restore (or the end).
class CalculationsOff {
 public:
  explicit CalculationsOff(std::initializer_list<TDbfTable*> tables) {
    for (TDbfTable* t : tables) saved_.emplace_back(t, std::exchange(t->OnCalcFields, nullptr));
  }
  CalculationsOff(const CalculationsOff&) = delete;
  CalculationsOff& operator=(const CalculationsOff&) = delete;
  ~CalculationsOff() { Restore(); }
  void Restore() {
    for (auto& [table, event] : saved_) table->OnCalcFields = std::move(event);
    saved_.clear();
  }

 private:
  std::vector<std::pair<TDbfTable*, TDbfTable::Event>> saved_;
};

}  // namespace

// How the walk of one master card reaches the store's card and variants
// and the master's variants of the card; each one found is the record
// shown by its table object.
class TTransfer::Reach {
 public:
  virtual ~Reach() = default;
  virtual bool StoreCard(const std::string& kav) = 0;
  virtual bool FirstMasterVariant(const std::string& kav) = 0;
  virtual bool NextMasterVariant() = 0;
  virtual bool StoreVariant() = 0;
};

namespace {

// Seeks in the shop's index for every card and variant, and the master's
// variants of the card as a key range: the walk step by step.
class SeekReach : public TTransfer::Reach {
 public:
  SeekReach(TData& data, TStoreTables& store, const TTransferFields& fields) : data_(data), store_(store), f_(fields) {}
  bool StoreCard(const std::string& kav) override { return store_.cards.SeekExact(CardKey(kav)); }
  bool FirstMasterVariant(const std::string& kav) override {
    // The range, then its first row: a range set to the bounds it has
    // already does not move (a card number that follows itself in the
    // master would otherwise find its variants walked to their end).
    const TKeyRange range = CardVariantRange(kav);
    data_.Skl0000.SetKeyRange(range.low, range.high);
    data_.Skl0000.First();
    return !data_.Skl0000.Eof();
  }
  bool NextMasterVariant() override {
    data_.Skl0000.Next();
    return !data_.Skl0000.Eof();
  }
  bool StoreVariant() override {
    return store_.variants.SeekKeyValues({TValue(f_.variantKav->AsString()), TValue(f_.variantInd->AsString())});
  }

 private:
  TData& data_;
  TStoreTables& store_;
  const TTransferFields& f_;
};

// The records the windows found, reached by their numbers; what the
// windows cannot tell is sought as step by step.
class WindowReach : public SeekReach {
 public:
  WindowReach(TData& data, TStoreTables& store, const TTransferFields& fields, TTransferWindows& windows,
              long masterCard)
      : SeekReach(data, store, fields), data_(data), store_(store), windows_(windows), masterCard_(masterCard) {}
  bool StoreCard(const std::string& kav) override {
    if (const long recno = windows_.StoreCard(masterCard_)) {
      store_.cards.SetRecNo(recno);
      return true;
    }
    return SeekReach::StoreCard(kav);
  }
  bool FirstMasterVariant(const std::string&) override {
    variants_ = windows_.MasterVariants(masterCard_);
    next_ = 0;
    return NextMasterVariant();
  }
  bool NextMasterVariant() override {
    if (next_ == variants_.size()) return false;
    data_.Skl0000.SetRecNo(variants_[next_++].recno);
    return true;
  }
  bool StoreVariant() override {
    if (const long recno = windows_.StoreVariant(variants_[next_ - 1].recno)) {
      store_.variants.SetRecNo(recno);
      return true;
    }
    return SeekReach::StoreVariant();
  }

 private:
  TData& data_;
  TStoreTables& store_;
  TTransferWindows& windows_;
  long masterCard_;
  std::span<const TTagEntry> variants_;
  size_t next_ = 0;
};

}  // namespace

std::string LeftCardLine(const std::string& storeCode, const TLeftCard& card) {
  return "Karta " + card.kav + " v prodejně " + storeCode +
         (card.partly ? " přenesena jen zčásti, zbytek při příštím přenosu" : " ponechána pro příští přenos") +
         " (záznam drží jiný program)";
}

TTransfer::TTransfer(TData& data, TTimeSettings time)
    : data_(data), time_(std::move(time)), windows_(std::make_unique<TTransferWindows>(data)) {}

TTransfer::~TTransfer() = default;

bool TTransfer::CardsLeft() const {
  for (const TStoreSummary& s : summaries)
    if (!s.leftCards.empty()) return true;
  return false;
}

bool TTransfer::Button5Click() {
  summaries.clear();
  Ui& ui = data_.ui;
  // Nothing shows the master's stock totals or the repricing items' card
  // names while the browse view is detached: they are not computed for
  // every record the walk reaches, and are back before the browse view is.
  CalculationsOff calculations({&data_.Sor0000, &data_.Skl0000, &data_.PrecPol});
  auto attach = [&] {
    calculations.Restore();
    if (AttachBrowseView) AttachBrowseView();
  };
  if (DetachBrowseView) DetachBrowseView();
  std::unique_ptr<ProgressView> progress;
  bool done = false;
  try {
    data_.Ces0000.Open();
    data_.Skl0000.Open();
    data_.Skl0000.OpenIndexFile(TrimBlanks(data_.DataPath) + "/" + "Skl" + data_.StoreCode);
    data_.Skl0000.SelectTag("KAV");
    progress = ui.CreateProgressWindow();
    progress->SetCaption("Info");
    progress->SetDescription("Popis činnosti");
    progress->SetLabel("Tabulka stavů skladu");
    for (data_.Ces0000.First(); !data_.Ces0000.Eof(); data_.Ces0000.Next()) TransferStore(*progress);
    data_.Skl0000.Close();
    data_.Ces0000.Close();
    done = true;
  } catch (const std::exception& e) {
    // The program stays usable: nothing of the store stays open or locked
    // (its tables went with the walk of the store), the master tables are
    // back in browse state.
    for (TDbfTable* t : {&data_.Sor0000, &data_.Skl0000}) AbandonEdit(*t);
    try {
      data_.Skl0000.Close();
      data_.Ces0000.Close();
    } catch (const std::exception&) {
    }
    if (progress) progress->Close();
    progress.reset();
    attach();
    ui.Error(e.what());
    return false;
  }
  progress->Close();
  progress.reset();
  attach();
  if (CardsLeft()) {
    std::string text = "Přenos doběhl, tyto karty zůstávají pro příští přenos:";
    for (const TStoreSummary& s : summaries)
      for (const TLeftCard& card : s.leftCards) text += "\n" + LeftCardLine(s.code, card);
    ui.Message(text);
  }
  return done;
}

void TTransfer::TransferStore(ProgressView& progress) {
  TDbfTable& stores = data_.Ces0000;
  const std::string code = stores.FieldByName("SOR_JED").AsString();
  const std::string cardColumn = stores.FieldByName("SOR_SOR").AsString();
  const std::string variantColumn = stores.FieldByName("SOR_SKL").AsString();
  const std::string dir = stores.FieldByName("SOR_CES").AsString();
  TStoreSummary& summary = summaries.emplace_back();
  summary.code = code;
  summary.name = stores.FieldByName("SOR_NAC").AsString();

  const long total = data_.Sor0000.RecordCount();
  long counter = 0;
  progress.SetLabel("Úpravy skladu " + summary.name);
  if (!StoreTablesThere(data_.ui, dir, code)) {
    summary.skipped = true;
    return;
  }

  TStoreTables store(data_, dir, code);
  TJournal journal(data_, store, time_);
  TRepricing repricing(data_, store, journal);
  // A column name that the master tables do not have ends the transfer here.
  const TTransferFields fields(data_, store, cardColumn, variantColumn);

  const std::function<void()> cardDone = [&] {
    ++counter;
    progress.SetPosition(
        static_cast<int>(std::nearbyint(100.0 * static_cast<double>(counter) / static_cast<double>(total))));
    progress.Show();
    data_.ui.ProcessEvents();
  };
  if (!stepByStep && windows_->ReadStore(store, fields)) {
    WalkFromWindows(store, repricing, summary, fields, cardDone);
  } else {
    SeekReach reach(data_, store, fields);
    for (data_.Sor0000.First(); !data_.Sor0000.Eof(); data_.Sor0000.Next()) {
      TransferCard(store, repricing, summary, fields, reach);
      cardDone();
    }
  }
  data_.Skl0000.SetKeyRange("", "");
  summary.cardsRepriced = repricing.cardsRepriced;
  summary.journalRows = journal.rowsWritten;
  summary.document = repricing.DocumentNumber();

  // Closing the headers ends the store's document and gives up its lock.
  store.Close();
}

void TTransfer::WalkFromWindows(TStoreTables& store, TRepricing& repricing, TStoreSummary& summary,
                                const TTransferFields& fields, const std::function<void()>& cardDone) {
  TDbfTable& master = data_.Sor0000;
  // A card of which nothing would be written is only counted; the others
  // are walked from the records the windows found.
  const std::vector<long>& order = windows_->MasterCards();
  for (long masterCard : order) {
    if (windows_->Unchanged(masterCard)) {
      ++summary.cardsUpdated;
    } else {
      master.SetRecNo(masterCard);
      WindowReach reach(data_, store, fields, *windows_, masterCard);
      TransferCard(store, repricing, summary, fields, reach);
      windows_->Touched(masterCard);
    }
    cardDone();
  }
  // The master stays where the walk leaves it: at its end, on its last card.
  if (order.empty()) {
    master.First();
  } else {
    master.Last();
    master.Next();
  }
}

void TTransfer::TransferCard(TStoreTables& store, TRepricing& repricing, TStoreSummary& summary,
                             const TTransferFields& f, Reach& reach) {
  const std::string kav = f.kav->AsString();
  bool partly = false;

  if (reach.StoreCard(kav)) {
    // A card held longer than the wait: nothing of it is written in this
    // store now, its variants neither; the next transfer finds it as it is.
    if (!UpdateStoreCard(data_, store.cards, f)) {
      summary.leftCards.push_back({kav, false});
      return;
    }
    BringBackStock(data_.Sor0000, *f.masterStock, *f.stock);
    ++summary.cardsUpdated;
    // A card whose prices could not be booked keeps what it lacks for the
    // next run.
    if (PricesDiffer(f)) partly = !RepriceCard(repricing, summary, f, kav);
  } else {
    AppendCopy(store.cards, f.newCard);
    ++summary.cardsCreated;
  }

  for (bool more = reach.FirstMasterVariant(kav); more; more = reach.NextMasterVariant()) {
    if (!reach.StoreVariant()) {
      AppendCopy(store.variants, f.newVariant);
      ++summary.variantsCreated;
    } else if (!UpdateStoreVariant(data_, store.variants, f)) {
      // Held longer than the wait: the variant keeps its note, and the
      // master its stock column, until the next transfer.
      partly = true;
    }
  }
  if (partly) summary.leftCards.push_back({kav, true});
}
