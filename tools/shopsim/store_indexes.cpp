/*
 * Builds the shops' NAC and EAN tags on a store's card index, and checks every index file of a
 * store. CheckStoreIndexFiles lists the directory's .cdx files sorted by path and pairs each with
 * the .dbf of the same stem. It skips those without a table and counts the rest in `checked`.
 * IndexFileFaults opens the table read-only with ClipLock offsets. It runs CheckIndexFile under
 * the index's write lock, releasing it on normal and exceptional exit, and turns each unsound tag
 * report into one text. A file that throws becomes a single "cannot be checked" text.
 */
#include "store_indexes.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <memory>

#include "chain_state.h"
#include "xbase/cdx/cdx_checker.h"
#include "xbase/cdx/cdx_file.h"
#include "xbase/cdx/expression_key_source.h"
#include "xbase/dbf_file.h"
#include "xbase/file_names.h"
#include "xbase/index_locks.h"
#include "xbase/table/dbf_table.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char matters because std::tolower is undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The problems of one index file, or the error that kept it from being read.
std::vector<std::string> IndexFileFaults(const std::string& tablePath, const std::string& indexPath) {
  XbDbfFile table;
  XbDbfFile::Options options;
  options.writable = false;
  options.protocol = TXbLockProtocol::ClipLock;
  table.Open(tablePath, options);
  std::unique_ptr<XbCdxFile> index = XbCdxFile::Open(indexPath, table, ExpressionKeySources(table));
  // The shops' programs leave the file alone while it is read.
  XbProtocolIndexLocker locker(table);
  index->SetLocker(&locker);
  locker.Lock(*index, XbIndexAccess::Write);
  std::vector<XbTagReport> reports;
  try {
    reports = CheckIndexFile(*index);
  } catch (...) {
    // The lock is released before rethrowing, so a failing check does not leave the file locked
    // for the shops.
    locker.Unlock(*index, XbIndexAccess::Write);
    throw;
  }
  locker.Unlock(*index, XbIndexAccess::Write);
  // The locker is destroyed before the index at the end of the function, so the index is detached
  // from it first.
  index->SetLocker(nullptr);
  std::vector<std::string> faults;
  for (const XbTagReport& r : reports) {
    if (r.Sound()) continue;
    // An empty tag name stands for the tag directory. Only the first two problems are quoted, so
    // three problems in NAC give "tag NAC damaged (3 problems): p1; p2".
    std::string text = (r.tag.empty() ? std::string("the tag directory") : "tag " + r.tag) + " damaged (" +
                       std::to_string(r.problems.size()) + " problems): " + r.problems.front();
    if (r.problems.size() > 1) text += "; " + r.problems[1];
    faults.push_back(text);
  }
  return faults;
}

}  // namespace

void AddShopCardTags(const StoreRef& store) {
  TDbfTable cards;
  // Opening exclusive means the tags are built over the cards as they stand, with no shop program
  // writing beside it.
  cards.Exclusive = true;
  cards.SetDatabaseName(store.dir);
  cards.SetTableName("Sor" + store.code + ".dbf");
  cards.Open();
  const std::string index = store.dir + "Sor" + store.code + ".cdx";
  cards.CreateIndexTag(index, "NAC", "UPPER(SOR_NAC)", "", 1, 0);
  cards.CreateIndexTag(index, "EAN", "SOR_EAN", "", 1, 0);
  cards.Close();
}

std::vector<std::string> CheckStoreIndexFiles(const StoreRef& store, long& checked) {
  std::vector<fs::path> indexes;
  for (const fs::directory_entry& e : fs::directory_iterator(store.dir))
    if (Lower(e.path().extension().string()) == ".cdx") indexes.push_back(e.path());
  // Sorting gives the faults a fixed order by file name from run to run.
  std::sort(indexes.begin(), indexes.end());
  std::vector<std::string> faults;
  for (const fs::path& index : indexes) {
    const std::string name = index.filename().string();
    const std::string table = ResolveCase(fs::path(index).replace_extension(".dbf").string());
    // An index with no table of its name is neither checked nor counted.
    if (!fs::exists(table)) continue;
    ++checked;
    // Errors are caught per file, so one unreadable file does not stop the check of the others.
    try {
      for (const std::string& f : IndexFileFaults(table, index.string()))
        faults.push_back("index file " + name + ": " + f);
    } catch (const std::exception& e) {
      faults.push_back("index file " + name + " cannot be checked: " + e.what());
    }
  }
  return faults;
}
