#pragma once
// One edit or append of a record of a table object, from its start to its
// post, as the one owner of the record lock that the edit takes.
//
// An edit locks the current record (one level more when the caller holds
// its lock already) and reads it again under the lock; the post writes it
// and gives that level back. When the post fails or is never reached (an
// error in between), the edit is dropped and its lock level given back as
// this object goes, so a failed write never leaves a record locked behind
// it: a table object holds one locked record at a time, and a lock left over
// would refuse every later edit of another record of the same table object.

#include "xbase/table/dbf_table.h"

class TRecordEdit {
 public:
  enum class Lock {
    Take,      // the edit takes its own level of the record lock
    TakeOver,  // the caller holds the record lock (one level): the edit owns it from here on
  };

  // Puts the current record into edit. Raises the table layer's error
  // ("Record is locked by another user" when another program holds it);
  // with TakeOver the caller's level is given back then too.
  explicit TRecordEdit(TDbfTable& table, Lock lock = Lock::Take);
  // Starts an append (no record lock: the append lock is the engine's, at the post).
  static TRecordEdit Append(TDbfTable& table);

  TRecordEdit(TRecordEdit&& other) noexcept;
  TRecordEdit(const TRecordEdit&) = delete;
  TRecordEdit& operator=(const TRecordEdit&) = delete;
  TRecordEdit& operator=(TRecordEdit&&) = delete;
  // Drops the edit and gives back its lock level when it was not posted.
  ~TRecordEdit();

  // Writes the record; its lock level goes with the write. A failed post
  // raises its error and leaves the edit to be dropped by the destructor.
  void Post();

 private:
  struct Appending {};
  TRecordEdit(TDbfTable& table, Appending);
  TDbfTable* table_;
};

// Gives up the edit or insert of a table object after an error in the
// middle of it, and the record-lock level an edit took (an insert holds
// none); errors of that are dropped, the caller is on an error path already.
void AbandonEdit(TDbfTable& table);
// UnlockRecords, its own errors dropped.
void QuietUnlock(TDbfTable& table);
