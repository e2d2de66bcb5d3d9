// The index rebuild of the master tables: the only place where the program
// builds index tags and the only place where it opens tables exclusively.

#include "data/data_module.h"
#include "data/table_layouts.h"
#include "xbase/cdx/cdx_file.h"
#include "xbase/errors.h"
#include "xbase/file_names.h"
#include "xbase/platform.h"
#include "xbase/scope_guard.h"

// One table of the rebuild. Its index file and tags (name, key expression,
// unique or not, the progress window's text) are those of its layout; every
// tag is built ascending, without a filter.
struct TData::IndexedTable {
  TDbfTable& table;
  std::string object;          // layout of the table object
  std::string presenceFile;    // must exist in DataPath
  std::string tableFile;       // named when it does not
  std::string exclusiveError;  // when the table cannot be rebuilt
};

void TData::index() {
  const IndexedTable steps[] = {
      {Skl0000, "Skl0000", "Skl" + StoreCode + ".dbf", "Skl0000.dbf",
       "Tabulka skladu nelze otevřít ve výhradním režimu !"},
      {Sor0000, "Sor0000", "Sor0000.dbf", "Sor0000.dbf", "Tabulka sortimentu nelze otevřít ve výhradním režimu !"},
      {UziPrava, "UziPrava", "Urs0000.dbf", "Urs0000.dbf", "Tabulka pravidel přístupu otevřít ve výhradním režimu !"},
      {Cep0000, "Cep0000", "Cep0000.dbf", "Cep0000.dbf", "Tabulka skupin cen nelze otevřít ve výhradním režimu !"},
  };
  for (const IndexedTable& step : steps) RebuildIndexFile(step);
}

void TData::RebuildIndexFile(const IndexedTable& step) {
  if (!DataFileExists(step.presenceFile)) {
    ui.Message("Nenalezen soubor " + DataFile(step.tableFile));
    return;
  }
  const TableLayout& layout = TableLayoutOf(step.object);
  // The file found (in whatever letter case) is replaced under its own name.
  const std::string indexPath = ResolveFileName(DataFile(layout.indexFile));
  TDbfTable& table = step.table;
  const bool wasOpen = table.Active();
  const std::string tag = table.IndexName();
  table.Close();
  // The files rebuilt are those of DataPath, also when the recovery at
  // start-up runs before the table object was bound to it.
  table.SetDatabaseName(DataPath);
  table.Exclusive = true;
  auto closeProgress = [this] {
    if (!ProgressWindow) return;
    ProgressWindow->Close();
    ProgressWindow.reset();
  };
  try {
    table.Open();
    table.CloseIndexFile(indexPath);
    // The new file takes the name the shops' programs know: the old file's
    // own name, or the table's spelling when there was none.
    const std::string keptName = NewIndexFileName(indexPath, table.File().FileName());
    XbCdxFile::Delete(keptName, table.File());
    // The first tag is built into a file beside it, which takes the kept
    // name only once that tag is complete: a build that fails or is cut
    // short never leaves an empty or half-written index file where the
    // shops' programs look for one. What an interrupted rebuild left there
    // goes first.
    const std::string building = keptName + ".new";
    XbCdxFile::Delete(building, table.File());
    XbOnFailure dropBuilding([&] { Platform().RemoveFile(building); });
    ProgressWindow = ui.CreateProgressWindow();
    for (size_t i = 0; i < layout.tags.size(); ++i) {
      const TagDecl& t = layout.tags[i];
      ProgressWindow->SetLabel(t.label);
      table.CreateIndexTag(i == 0 ? building : keptName, t.name, t.expression, "", t.unique ? 0 : 1, 0);
      if (i == 0) XbCdxFile::MoveInto(building, keptName, table.File());
    }
    closeProgress();
  } catch (const ETamorixError&) {
    // Whatever the engine refused (the exclusive open, the deletion, a tag
    // build), the user sees the table's message; a fault of the program
    // itself is not dressed up as one and reaches the caller.
    ui.Message(step.exclusiveError);
    closeProgress();
  }
  table.Close();
  table.Exclusive = false;
  if (!wasOpen) return;
  table.Open();
  table.OpenIndexFile(indexPath);
  table.SetIndexName(tag);
}
