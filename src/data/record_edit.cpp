#include "data/record_edit.h"

#include <exception>

TRecordEdit::TRecordEdit(TDbfTable& table, Lock lock) : table_(&table) {
  if (lock == Lock::Take) {
    table.Edit();
    return;
  }
  try {
    table.Edit();  // nests on the caller's level
  } catch (...) {
    QuietUnlock(table);
    throw;
  }
  // Two levels are held now; the edit keeps one, which its post gives back.
  table.UnlockRecords();
}

TRecordEdit::TRecordEdit(TDbfTable& table, Appending) : table_(&table) { table.Append(); }

TRecordEdit TRecordEdit::Append(TDbfTable& table) { return TRecordEdit(table, Appending{}); }

TRecordEdit::TRecordEdit(TRecordEdit&& other) noexcept : table_(other.table_) { other.table_ = nullptr; }

TRecordEdit::~TRecordEdit() {
  if (table_) AbandonEdit(*table_);
}

void TRecordEdit::Post() {
  table_->Post();
  table_ = nullptr;
}

void AbandonEdit(TDbfTable& table) {
  try {
    if (!table.Active()) return;
    TDataSetState state = table.State();
    if (state == TDataSetState::Edit || state == TDataSetState::Insert) table.Cancel();
    // The edit's own lock level; an insert holds none.
    if (state == TDataSetState::Edit) table.UnlockRecords();
  } catch (const std::exception&) {
  }
}

void QuietUnlock(TDbfTable& table) {
  try {
    if (table.Active()) table.UnlockRecords();
  } catch (const std::exception&) {
  }
}
