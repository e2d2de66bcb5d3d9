#include "shop_day.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <exception>
#include <random>
#include <tuple>

#include "data/data_module.h"
#include "data/record_edit.h"
#include "shop_log.h"
#include "xbase/codepage.h"
#include "xbase/date.h"
#include "xbase/platform.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string Pad(long value, int width) {
  std::string s = std::to_string(value);
  return std::string(s.size() < static_cast<size_t>(width) ? width - s.size() : 0, '0') + s;
}

// The key of UPPER(SOR_NAC) for a name, as the table object's seek takes it.
std::string UpperName(const std::string& utf8) {
  const Codepage& cp = Codepage::Instance();
  return cp.AnsiToUtf8(Codepage::AnsiUpper(cp.Utf8ToAnsi(utf8)));
}

class ShopDay {
 public:
  explicit ShopDay(const ShopDayOptions& o) : o_(o), rng_(o.seed), log_(o.logFile) {
    struct Binding {
      TDbfTable& table;
      const char* object;
      const char* file;
      const char* index;
    };
    const Binding bindings[] = {{cards_, "Sortiment", "Sor", "Sor"},
                                {variants_, "Sklad", "Skl", "Skl"},
                                {journal_, "Denik", "Den", "DEN"},
                                {counter_, "Ciselnik", "Cis", nullptr}};
    for (const Binding& b : bindings) {
      DeclareTableObject(b.table, b.object);
      // The shops' programs lock every table of a store, the card and
      // variant tables included, with the ClipLock offsets. The simulator
      // stands for them and so takes their offsets here, whatever the data
      // module gives its table objects of the same names: borrowing the
      // transfer's offsets would let it exclude the transfer where the
      // shops' programs do not, and hide every fault of the transfer's locks.
      b.table.SetLockProtocol(TXbLockProtocol::ClipLock);
      b.table.SetDatabaseName(o.dir);
      b.table.SetTableName(b.file + o.code + ".dbf");
      b.table.Open();
      if (b.index) b.table.OpenIndexFile(o.dir + b.index + o.code + ".cdx");
    }
    cards_.SelectTag("KAV");
    variants_.SelectTag("KAV");
    journal_.SelectTag("KAV");
    counter_.First();
    cardCount_ = cards_.RecordCount();
    variantCount_ = variants_.RecordCount();
    if (o.longHoldMillis > 0)
      for (auto [table, object, file] :
           {std::tuple{&tillCards_, "Sortiment", "Sor"}, {&tillVariants_, "Sklad", "Skl"}}) {
        DeclareTableObject(*table, object);
        table->SetLockProtocol(TXbLockProtocol::ClipLock);
        table->SetDatabaseName(o.dir);
        table->SetTableName(file + o.code + ".dbf");
        table->Open();
      }
    log_.Line("# store " + o.code + " sim " + std::to_string(o.simId) + " seed " + std::to_string(o.seed));
  }

  long Run() {
    long done = 0;
    while (done < o_.operations && !Exists(o_.stopFile)) {
      SecondTill();
      const bool rename = rng_() % 100 < static_cast<unsigned>(o_.renamePercent);
      unsigned pick = static_cast<unsigned>(rng_() % 100);
      try {
        if (rename) Rename();
        else if (pick < 75) Sale();
        else if (pick < 95) CardEdit();
        else Hold(pick);
      } catch (const std::exception& e) {
        // The step is given up as a shop program gives it up: nothing stays
        // in edit, nothing stays locked.
        for (TDbfTable* t : {&journal_, &counter_, &variants_, &cards_}) {
          AbandonEdit(*t);
          QuietUnlock(*t);
        }
        log_.Line(std::string("X error ") + e.what());
      }
      ++done;
      if (o_.pauseMillis > 0) Platform().Pause(o_.pauseMillis);
    }
    return done;
  }

 private:
  long RandomRecord(long count) { return 1 + static_cast<long>(rng_() % static_cast<unsigned long>(count)); }

  // A shop's program tries a record lock a few times, a moment apart, as
  // the data module's retry does.
  static bool LockWithRetry(TDbfTable& table) {
    for (int attempt = 1; attempt <= 10; ++attempt) {
      try {
        if (table.LockCurrentRecord()) return true;
      } catch (const std::exception&) {
        return false;
      }
      if (attempt < 10) Platform().Pause(50);
    }
    return false;
  }

  // One movement of goods: under the variant's lock the journal row takes
  // the next number from the counter row, then the variant's stock follows.
  void Sale() {
    if (variantCount_ == 0) return;
    long recno = o_.hotVariants > 0 && rng_() % 2 == 0 ? RandomRecord(std::min<long>(o_.hotVariants, variantCount_))
                                                       : RandomRecord(variantCount_);
    variants_.SetRecNo(recno);
    if (!LockWithRetry(variants_)) {
      log_.Line("X variant " + std::to_string(recno));
      return;
    }
    variants_.Edit();  // read again under the lock
    const std::string kav = variants_.FieldByName("SKL_KAV").AsString();
    const std::string ind = variants_.FieldByName("SKL_IND").AsString();
    const int64_t before = variants_.FieldByName("SKL_STA").AsInteger();
    const bool receipt = rng_() % 4 == 0;
    const int64_t kus = receipt ? static_cast<int64_t>(1 + rng_() % 10) : -static_cast<int64_t>(1 + rng_() % 3);
    if (!LockWithRetry(counter_)) {
      variants_.Cancel();
      variants_.UnlockRecords();
      log_.Line("X counter");
      return;
    }
    counter_.Edit();
    TField& number = counter_.FieldByName("CIS_DEN");
    const int64_t rad = number.AsInteger() + 1;
    number.SetAsInteger(rad);
    counter_.Post();
    const std::string dok = "S" + Pad(o_.simId, 2) + Pad(++sequence_, 7);
    journal_.Append();
    journal_.FieldByName("DEN_RAD").SetAsInteger(rad);
    journal_.FieldByName("DEN_DAT").SetAsDate(XbDate::Today());
    journal_.FieldByName("DEN_KDY").SetAsString(receipt ? "08:15" : "15:40");
    journal_.FieldByName("DEN_DOK").SetAsString(dok);
    journal_.FieldByName("DEN_KAV").SetAsString(kav);
    journal_.FieldByName("DEN_IND").SetAsString(ind);
    journal_.FieldByName("DEN_OPE").SetAsString(receipt ? "001" : "002");
    journal_.FieldByName("DEN_KUS").SetAsInteger(kus);
    journal_.FieldByName("DEN_ZAS").SetAsFloat(static_cast<double>(before + kus));
    journal_.FieldByName("DEN_REF").SetAsString("SM");
    journal_.Post();
    counter_.UnlockRecords();
    log_.Line("J " + dok + " " + kav + " " + ind + " " + std::to_string(kus) + " " + std::to_string(before) + " " +
              std::to_string(before + kus) + " " + std::to_string(rad));
    variants_.FieldByName("SKL_STA").SetAsInteger(before + kus);
    variants_.Post();
    variants_.UnlockRecords();
    log_.Line("S " + dok + " " + std::to_string(before + kus));
  }

  // A card picked at random, locked (with the shops' retries) and in edit;
  // false, after logging `givenUp`, when there is none or it stayed locked.
  bool EditRandomCard(const char* givenUp) {
    if (cardCount_ == 0) return false;
    cards_.SetRecNo(RandomRecord(cardCount_));
    if (!LockWithRetry(cards_)) {
      log_.Line(givenUp);
      return false;
    }
    cards_.Edit();
    return true;
  }

  // The store's own fields of a card, which the transfer never writes.
  void CardEdit() {
    if (!EditRandomCard("X card")) return;
    const std::string kav = cards_.FieldByName("SOR_KAV").AsString();
    const int64_t req = static_cast<int64_t>(rng_() % 1000), maj = static_cast<int64_t>(rng_() % 1000);
    cards_.FieldByName("SOR_REQ").SetAsInteger(req);
    cards_.FieldByName("SOR_MAJ").SetAsInteger(maj);
    cards_.Post();
    cards_.UnlockRecords();
    log_.Line("C " + kav + " " + std::to_string(req) + " " + std::to_string(maj));
  }

  // A new name for a card (and now and then a bar code of the shop's own
  // numbering), as a shop renames goods of its own: under the card's record
  // lock, so that the keys of the shops' tags NAC and EAN change. Then, the
  // lock still held, the card must be found under its new name through tag
  // NAC, as the cashier looks it up; a card that is not is logged as a
  // fault of the index.
  void Rename() {
    if (!EditRandomCard("X rename")) return;
    const long recno = cards_.RecNo();
    const std::string kav = cards_.FieldByName("SOR_KAV").AsString();
    const std::string name = ShopNameMark(o_.simId) + kav + " přejm. " + std::to_string(++renames_);
    const std::string ean =
        rng_() % 4 == 0 ? "2" + Pad(o_.simId, 2) + Pad(static_cast<long>(rng_() % 1000000000u), 10) : "";
    cards_.FieldByName("SOR_NAC").SetAsString(name);
    if (!ean.empty()) cards_.FieldByName("SOR_EAN").SetAsString(ean);
    cards_.Post();
    log_.Line("R " + kav + " " + (ean.empty() ? "-" : ean) + " " + name);
    // Still under the card's lock, so that no other writer (the transfer
    // writes the master's name) can have changed the name since.
    std::string fault;
    try {
      cards_.SelectTag("NAC");
      if (!cards_.SeekKey(UpperName(name))) fault = "not found in tag NAC";
      else if (cards_.RecNo() != recno)
        fault = "tag NAC leads to record " + std::to_string(cards_.RecNo()) + ", not " + std::to_string(recno);
    } catch (const std::exception& e) {
      fault = std::string("the seek in tag NAC failed: ") + e.what();
    }
    cards_.SelectTag("KAV");
    cards_.UnlockRecords();
    if (!fault.empty()) log_.Line("F " + kav + " " + name + ": " + fault);
  }

  // The second till: a card or a variant left open on its screen for long
  // (longer than the transfer waits for a store record), then nothing for as
  // long, and again. Its own table objects hold the lock, so the first till
  // goes on beside it (and is kept off that record as the transfer is).
  void SecondTill() {
    if (o_.longHoldMillis <= 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < tillNext_) return;
    tillNext_ = now + std::chrono::milliseconds(o_.longHoldMillis);
    if (tillHeld_) {
      tillHeld_->UnlockRecords();
      tillHeld_ = nullptr;
      log_.Line("H " + tillWhat_ + " " + std::to_string(o_.longHoldMillis));
      return;
    }
    const bool card = rng_() % 2 == 0;
    TDbfTable& table = card ? tillCards_ : tillVariants_;
    const long count = card ? cardCount_ : variantCount_;
    if (count == 0) return;
    table.SetRecNo(RandomRecord(count));
    if (!table.LockCurrentRecord()) {
      tillNext_ = now;  // the first till has it: another one at the next step
      return;
    }
    tillHeld_ = &table;
    tillWhat_ = card ? "second-till-card" : "second-till-variant";
  }

  // A cashier leaves a record open on the screen for a moment: the counter
  // row half of the time, else a card or a variant.
  void Hold(unsigned pick) {
    TDbfTable* table = &counter_;
    std::string what = "counter";
    if (pick % 4 == 0 && cardCount_ > 0) {
      table = &cards_;
      table->SetRecNo(RandomRecord(cardCount_));
      what = "card";
    } else if (pick % 4 == 1 && variantCount_ > 0) {
      table = &variants_;
      table->SetRecNo(RandomRecord(variantCount_));
      what = "variant";
    }
    if (!table->LockCurrentRecord()) {
      log_.Line("X hold " + what);
      return;
    }
    Platform().Pause(o_.holdMillis);
    table->UnlockRecords();
    log_.Line("H " + what + " " + std::to_string(o_.holdMillis));
  }

  const ShopDayOptions& o_;
  std::mt19937 rng_;
  ShopLogWriter log_;
  TDbfTable cards_, variants_, journal_, counter_;
  TDbfTable tillCards_, tillVariants_;  // the second till's, opened only for a long hold
  TDbfTable* tillHeld_ = nullptr;       // the one whose record the second till holds
  std::string tillWhat_;
  std::chrono::steady_clock::time_point tillNext_;  // when the second till acts again
  long cardCount_ = 0, variantCount_ = 0, sequence_ = 0, renames_ = 0;
};

}  // namespace

std::string ShopNameMark(int simId) { return "P" + Pad(simId, 2) + "-"; }

bool IsShopName(const std::string& name) {
  return name.size() >= 4 && name[0] == 'P' && std::isdigit(static_cast<unsigned char>(name[1])) &&
         std::isdigit(static_cast<unsigned char>(name[2])) && name[3] == '-';
}

bool IsShopEan(const std::string& ean) { return !ean.empty() && ean[0] == '2'; }

long RunShopDay(const ShopDayOptions& options) { return ShopDay(options).Run(); }
