#include "operations/import_variants.h"

#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "data/catalogue.h"
#include "data/data_module.h"
#include "data/record_edit.h"
#include "data/table_layouts.h"
#include "data/text_functions.h"
#include "operations/store_tables.h"

namespace {

// The import set's code: its files are named as those of a store 0001.
constexpr const char* kImportCode = "0001";

void CloseQuietly(TDbfTable& table) {
  try {
    table.Close();
  } catch (const std::exception&) {
  }
}

// The import set's cards and variants in ImportPath, through the data
// module's Sortiment and Sklad, open while this object lives: the variants
// in file order, the cards in tag KAV of their index file. The tables are
// named without extension (the table layer adds it).
class TImportSet {
 public:
  explicit TImportSet(TData& data) : cards(data.Sortiment), variants(data.Sklad) {
    PointAt(variants, data.ImportPath, TableLayoutOf("Sklad").file + kImportCode);
    PointAt(cards, data.ImportPath, TableLayoutOf("Sortiment").file + kImportCode);
    try {
      variants.Open();
      cards.Open();
      // ImportPath carries its trailing separator; the file name goes straight after it.
      cards.OpenIndexFile(data.ImportPath + TableLayoutOf("Sortiment").IndexFileFor(kImportCode));
      cards.SelectTag("KAV");
    } catch (...) {
      CloseQuietly(variants);
      CloseQuietly(cards);
      throw;
    }
  }
  TImportSet(const TImportSet&) = delete;
  TImportSet& operator=(const TImportSet&) = delete;
  // The import files are not kept open after a failure either: the shops'
  // programs may want them, and the transfer points these objects anew.
  ~TImportSet() {
    CloseQuietly(variants);
    CloseQuietly(cards);
  }
  void Close() {
    variants.Close();
    cards.Close();
  }

  TDbfTable &cards, &variants;
};

// Walks the import variants, counting what changed; raises on any failure.
void ImportRows(TData& data, TImportSet& set, ProgressView& progress, TImportCounts& counts) {
  TDbfTable& sklad = set.variants;
  TDbfTable& sortiment = set.cards;
  const long total = sklad.RecordCount();
  long counter = 0;
  sklad.First();
  while (!sklad.Eof()) {
    const std::string ind = sklad.FieldByName("SKL_IND").AsString();
    std::string kav = CardKey(sklad.FieldByName("SKL_KAV").AsString());
    std::string key = VariantKey(kav, ind);
    if (sortiment.SeekExact(kav) && data.Sor0000.SeekExact(kav)) {
      TRecordEdit card(data.Sor0000);
      bool changed = false;
      for (const char* name : kCardPriceFields) {
        TField& price = data.Sor0000.FieldByName(name);
        const double value = sortiment.FieldByName(name).AsFloat();
        changed = changed || !price.Holds(TValue(value));
        price.SetAsFloat(value);
      }
      card.Post();
      if (changed) ++counts.cardsRepriced;
      // The whole 9-character key, sought exactly: the seek ignores trailing
      // blanks, so an index "0" shorter than its field would otherwise be
      // taken for a variant "000" the master has, and never imported.
      if (!data.Skl0000.SeekExact(key)) {
        TRecordEdit variant = TRecordEdit::Append(data.Skl0000);
        for (const char* name : kVariantCopyFields)
          data.Skl0000.FieldByName(name).SetValue(sklad.FieldByName(name).Value());
        variant.Post();
        ++counts.variantsAdded;
      }
    }
    sklad.Next();
    ++counter;
    progress.SetPosition(
        static_cast<int>(std::lround(static_cast<double>(counter) / static_cast<double>(total) * 100.0)));
    progress.Show();
    data.ui.ProcessEvents();
  }
  set.Close();
}

}  // namespace

std::string ImportSummary(const TImportCounts& counts) {
  if (counts.variantsAdded == 0 && counts.cardsRepriced == 0)
    return "Nebylo co importovat: žádná nová varianta ani změněná cena.";
  return "Importováno variant: " + std::to_string(counts.variantsAdded) +
         ", změněno cen: " + std::to_string(counts.cardsRepriced);
}

std::optional<TImportCounts> ImportNewVariants(TData& data) {
  TDbfTable& cards = data.Sor0000;
  TDbfTable& variants = data.Skl0000;
  cards.DisableControls();
  struct Reattach {
    TDbfTable& table;
    ~Reattach() { table.EnableControls(); }
  } reattach{cards};

  variants.Open();
  variants.OpenIndexFile(TrimBlanks(data.DataPath) + "/Skl" + data.StoreCode);
  variants.SelectTag("KAV");
  cards.SelectTag("KAV");

  std::unique_ptr<ProgressView> progress = data.ui.CreateProgressWindow();
  progress->SetCaption("Info");
  progress->SetDescription("Popis činnosti");
  progress->SetLabel("Import nových variant sortimentu");

  std::optional<TImportCounts> counts = TImportCounts{};
  try {
    // A failed post has given back its record lock already (TRecordEdit),
    // and the import set's files are closed with it.
    TImportSet set(data);
    ImportRows(data, set, *progress, *counts);
  } catch (const std::exception&) {
    counts.reset();
    data.ui.Message("Nepodařilo se sklad otevřít");
  }

  progress->Close();
  progress.reset();
  variants.Close();
  if (counts) data.ui.Message(ImportSummary(*counts));
  return counts;
}
