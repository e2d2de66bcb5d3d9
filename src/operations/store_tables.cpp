/*
 * Binds the data module's six store-side table objects to one store's files and keeps those that
 * have an index file open while the object lives. The constructor points each table at its
 * layout's file, records the indexed ones in indexed_ and opens them. Reopen and Close go by that
 * list, so the counters are opened only by whoever draws a number. The destructor still closes all
 * six tables.
 */
#include "operations/store_tables.h"

#include <exception>
#include <utility>

#include "data/data_module.h"
#include "data/record_edit.h"
#include "data/table_layouts.h"

void PointAt(TDbfTable& table, const std::string& dir, const std::string& fileName) {
  table.SetDatabaseName(dir);
  table.SetTableName(fileName);
  table.IndexFiles.clear();
  table.SetIndexName("");
}

TStoreTables::TStoreTables(TData& data, std::string dir, std::string code)
    : cards(data.Sortiment),
      variants(data.Sklad),
      journal(data.Denik),
      counters(data.Ciselnik),
      headers(data.PrecHlav),
      items(data.PrecPol),
      dir_(std::move(dir)),
      code_(std::move(code)) {
  const std::pair<TDbfTable*, const char*> all[] = {{&cards, "Sortiment"},   {&variants, "Sklad"},
                                                    {&counters, "Ciselnik"}, {&journal, "Denik"},
                                                    {&headers, "PrecHlav"},  {&items, "PrecPol"}};
  // All six are closed first, so none stays open on another store's file while it is pointed here.
  for (const auto& [table, object] : all) table->Close();
  for (const auto& [table, object] : all) {
    const TableLayout& layout = TableLayoutOf(object);
    PointAt(*table, dir_, layout.FileFor(code_));
    // The counters have no index file and are not opened here: whoever
    // draws a number opens them and closes them again at once.
    if (!layout.indexFile.empty()) indexed_.push_back({table, dir_ + layout.IndexFileFor(code_)});
  }
  // A constructor that throws does not run the destructor, hence the explicit close of what was
  // opened.
  try {
    for (const Indexed& i : indexed_) Reopen(*i.table);
    cards.SelectTag("KAV");
    variants.SelectTag("KAV");
  } catch (...) {
    CloseQuietly();
    throw;
  }
}

TStoreTables::~TStoreTables() { CloseQuietly(); }

void TStoreTables::Reopen(TDbfTable& table) {
  if (table.Active()) return;
  table.Open();
  for (const Indexed& i : indexed_)
    if (i.table == &table) table.OpenIndexFile(i.file);
}

void TStoreTables::Close() {
  for (const Indexed& i : indexed_) i.table->CloseIndexFile(i.file);
  for (const Indexed& i : indexed_) i.table->Close();
}

void TStoreTables::CloseQuietly() {
  for (TDbfTable* table : {&cards, &variants, &counters, &journal, &headers, &items}) AbandonEdit(*table);
  // Each close is tried on its own, so one failing table does not leave the rest open.
  for (TDbfTable* table : {&cards, &variants, &counters, &journal, &headers, &items}) {
    try {
      table->Close();
    } catch (const std::exception&) {
    }
  }
}
