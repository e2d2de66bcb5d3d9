#pragma once
// The table object: how everything outside the storage engine reaches a
// table. It keeps one table file open with the index files it is given, shows
// one record at a time through field objects, walks the records in the
// current order, and edits, appends and deletes them under the locks the
// shops' programs respect. Dataset states, bookmarks, before/after events and
// the observers of data-aware controls live here too.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "xbase/cdx/index_set.h"
#include "xbase/dbf_file.h"
#include "xbase/dbf_handler.h"
#include "xbase/index_locks.h"
#include "xbase/lock_protocol.h"
#include "xbase/status_report.h"
#include "xbase/table/dataset_observer.h"
#include "xbase/table/field.h"

class XbExpression;

enum class TDataSetState { Inactive, Browse, Edit, Insert };
enum class TXbIntFields { asInteger, asLargeInt, asFloat };

class TDbfTable {
 public:
  using Event = std::function<void(TDbfTable&)>;

  TDbfTable();
  ~TDbfTable();
  TDbfTable(const TDbfTable&) = delete;
  TDbfTable& operator=(const TDbfTable&) = delete;

  // The alias list of every table object: name -> directory. LoadAliases
  // reads the section "Alias" of the given configuration file (the program
  // reads /etc/xbase.cfg at start); a missing file leaves the list empty.
  static void LoadAliases(const std::string& configFile);
  static void ClearAliases();

  // --- properties ---
  bool Active() const { return file_ != nullptr; }
  void SetActive(bool active) { active ? Open() : Close(); }
  void Open();
  void Close();

  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& name);
  const std::string& TableName() const { return tableName_; }
  void SetTableName(const std::string& name);
  std::vector<std::string> IndexFiles;
  const std::string& IndexName() const { return indexName_; }
  void SetIndexName(const std::string& name);
  bool Exclusive = false;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  TXbLockProtocol LockProtocol() const { return protocol_; }
  void SetLockProtocol(TXbLockProtocol protocol);
  bool TranslateASCII() const { return translate_; }
  void SetTranslateASCII(bool on);
  bool UseDeleted() const { return useDeleted_; }
  void SetUseDeleted(bool on);
  bool AutoFlush() const { return autoFlush_; }
  void SetAutoFlush(bool on);
  bool ExactCount = false;
  TXbIntFields LargeIntegerAs = TXbIntFields::asInteger;
  uint32_t UserID() const { return userId_; }
  void SetUserID(uint32_t id);

  // The directory DatabaseName stands for, with a trailing separator.
  std::string ResolvedDirectory() const;

  // --- field objects ---
  // Declares a field object (while closed). Data fields are bound by name at
  // open; without declared fields, one is made at open for every field.
  TField& AddField(const std::string& name, TFieldType type, int size = 0, TFieldKind kind = TFieldKind::Data);
  TField* FindField(const std::string& name) const;
  // "Field '%s' not found".
  TField& FieldByName(const std::string& name) const;
  const std::vector<std::unique_ptr<TField>>& Fields() const { return fields_; }

  // --- navigation ---
  // The moves go through the visible records of the current order (the
  // current tag within its key range, or natural order), stepping over
  // hidden ones: deleted records while UseDeleted is off, records outside a
  // tag's filter.
  //
  // REQUIRES for every move: the table object is open and not building a
  // tag ("Cannot perform this operation on a closed dataset", "Table is
  // busy building an index"). A pending edit or insert is settled first, as
  // CheckBrowseMode does: its post may throw, and then nothing moves.
  // A move that happens fires BeforeScroll, moves, fires AfterScroll and
  // tells the observers DataSetScrolled.
  //
  // First and Last show the first or last visible record and set Bof or Eof
  // (with no visible record, nothing is shown and both are set).
  void First();
  void Last();
  // Next and Prior step one visible record. At the end (beginning) they
  // stay on the record shown and set Eof (Bof). Called while Eof (Bof) is
  // set, they do nothing at all: no move, no events.
  void Next();
  void Prior();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  // True while open with no record shown (an empty table or range) and no
  // insert under way.
  bool IsEmpty() const { return Active() && shown_ == 0 && state_ != TDataSetState::Insert; }
  // The number of the record shown: 0 when none is shown and while an
  // insert is under way. Throws "Cannot perform this operation on a closed
  // dataset" when closed.
  long RecNo() const;
  // Goes straight to record `recno` and shows it, whatever the order, range
  // or deletion mark say; the current tag is placed on it only when the
  // table object next steps from it. One past the last record shows the
  // last visible record with Eof set; 0 or a number beyond that throws
  // EDbfError "Record number %d is not in table %s". Settles pending edits
  // and fires the scroll events as the moves do.
  void SetRecNo(long recno);
  // With ExactCount off: the table file's record count as last taken from
  // its size (deleted records included, any range ignored). The count is
  // taken again at every write and append and whenever a read goes past the
  // last record known, so records another program appended since count only
  // from then on. With ExactCount on: the visible records of the current
  // order and range, counted by walking them without events; the record
  // shown stays. Throws "Cannot perform this operation on a closed dataset"
  // when closed.
  long RecordCount();

  // Bookmarks: the record number right-aligned in 10 characters and a zero byte.
  std::string GetBookmark() const;
  void GotoBookmark(const std::string& bookmark);
  bool BookmarkValid(const std::string& bookmark) const;
  static int CompareBookmarks(const std::string& a, const std::string& b);

  // --- editing ---
  //
  // Record locks. The table file holds at most one locked region, with a
  // nesting count: the lock level. The record lock is the lock protocol's
  // region of the record shown, tried once and never waited for (the
  // caller retries). Edit and LockCurrentRecord each take one level; Post,
  // the start of an Append and UnlockRecords each give one back; Cancel and
  // Delete give none back; Close gives up every level. A level held on one
  // record makes a lock of any other record of this table object fail, as
  // if another program held it. The operating system's lock goes with the
  // last level.
  //
  // REQUIRES for every operation below: the table object is open and not
  // building a tag ("Cannot perform this operation on a closed dataset",
  // "Table is busy building an index").
  TDataSetState State() const { return state_; }
  // In edit or insert state: does nothing. With no record shown (an empty
  // table or range): starts an Append instead, and the state becomes
  // Insert. Otherwise fires BeforeEdit, takes one level of the record lock
  // of the record shown (nesting on a level this table object holds on the
  // same record) and reads the record again from the file under that lock,
  // so the edit starts from what the file holds and nobody else writes the
  // record before the post; state Edit, AfterEdit. The lock refused (held
  // by another program or table object, or this table object holds another
  // record's lock): the record is read again and shown as the other program
  // left it, the state stays Browse and EDatabaseError "Record is locked by another user" is
  // thrown. The level taken is held until something gives it back (above);
  // Cancel does not.
  void Edit();
  // Fires BeforeInsert, settles a pending edit (as CheckBrowseMode: its post
  // gives back its own level), then gives back one level of the record lock
  // (when one is held) and starts a new record: blanks, numbers 0, nothing
  // written yet. OnNewRecord may fill it; state Insert, RecNo() 0,
  // AfterInsert. The record is appended at Post.
  void Append();
  void Insert() { Append(); }
  // In browse state: does nothing. Otherwise fires BeforePost and writes:
  // an edit back into its record, an insert as a new last record under the
  // append lock (tried 100 times 50 ms apart). Each open index file is
  // locked around the write and its tags are kept current. Then gives back
  // one level of the record lock, shows the posted record in the current
  // order, state Browse, observers DataSetChanged, AfterPost.
  // On failure ("Error writing to %s", "Can not Lock file %s" - also for an
  // append while this table object holds a record lock, since the append
  // lock is another region -, an index tag that could not follow) the files
  // hold what they held before, the state, the values entered and the lock
  // level stay as they were, and the same post can be tried again.
  void Post();
  // In browse state: does nothing. Otherwise fires BeforeCancel and drops
  // the values entered: an edit shows its record again, an insert the record
  // shown before it began (the first visible record when there was none);
  // state Browse, AfterCancel. No lock level is given back: the record an
  // edit locked stays locked until UnlockRecords, the next Post or Append,
  // or Close.
  void Cancel();
  // In insert state: the same as Cancel. With no record shown: "Cannot
  // perform this operation on an empty dataset". Otherwise marks the record
  // shown deleted and writes that mark (and only that: the values of an
  // unposted edit are dropped) without taking a record lock; state Browse,
  // no lock level given back. Then the record stays shown while it is still
  // visible (UseDeleted on); else the next visible record is shown, else the
  // previous one with Eof set, else none. A failed write throws
  // EDatabaseError "Cannot delete the record" with the engine's error nested.
  void Delete();
  bool Modified() const { return modified_; }
  // Takes one level of the record lock of the record shown (the lock Edit
  // takes; nesting on a level held on the same record). False, with nothing
  // taken, when no record is shown or the lock is refused.
  bool LockCurrentRecord();
  // Gives back one level of the record lock; nothing when none is held.
  // Two levels need two calls. "Error in Unlock of file %s".
  void UnlockRecords();
  // Posts a changed record, drops an unchanged edit or insert.
  void CheckBrowseMode();

  // --- ordered access ---
  // Opens an index file (".cdx" added without extension, the table's
  // directory without one): 0, or -1 when it is open already. Selects no tag.
  int OpenIndexFile(const std::string& path);
  // Closes an open index file; when the current tag is in it, the order
  // becomes natural first (the record shown stays).
  void CloseIndexFile(const std::string& path);
  // Closes every index file, builds one tag into `file` (created when
  // missing) and closes it again; natural order on the first record after.
  // duplicates 0: unique keys; order 0 ascending, 1 descending. Tag builds
  // report through OnStatus.
  void CreateIndexTag(const std::string& file, const std::string& tag, const std::string& keyExpr,
                      const std::string& forExpr, int duplicates, int order);
  // Same as setting IndexName on an open table object: an empty name is
  // natural order. "Cannot find index tag %s".
  void SelectTag(const std::string& tag);
  // The current tag's name, empty in natural order.
  std::string CurrentTagName() const;
  // Seeks in the current tag: SeekKey the first key not below `key`,
  // SeekLastKey the last key equal to it. exact: a longer index key that
  // begins with the search key counts as greater (else as equal). near: a
  // failed search stands on the first key above. Returns found.
  bool SeekKey(const std::string& key, bool exact = true, bool near = false);
  bool SeekLastKey(const std::string& key, bool exact = true, bool near = false);
  // The exact search: SeekKey with exact on and near off. Found only when an
  // index key equals `key` in full (trailing blanks of a character key
  // ignored); a failed search leaves the last record of the order shown,
  // with the end state set.
  bool SeekExact(const std::string& key) { return SeekKey(key, true, false); }
  // Builds a key from values for the first fields of the current tag's key
  // expression and seeks it as a prefix.
  bool SeekKeyValues(const std::vector<TValue>& values);
  // The encoded keys SeekKey and SeekKeyValues look for in the current tag
  // (none for a text that is no key of the tag's type); nothing moves and
  // the record shown stays as it is. A caller that looks many keys up in
  // records it read at once finds the same entries as the seeks would.
  std::optional<std::string> KeyToSeek(const std::string& key) const;
  std::string KeyToSeekValues(const std::vector<TValue>& values);
  // The current tag, nullptr in natural order.
  const XbCdxTag* CurrentTag() const { return tag_; }
  // Limits the current tag to keys from `low` to `high` (empty: open side;
  // both empty: no range).
  void SetKeyRange(const std::string& low, const std::string& high);
  // Re-reads the current record, marks the header for rewriting, flushes the
  // table and index files and re-reads the tag's nodes.
  void RefreshTable();

  enum LocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
  // Finds the first visible record whose named fields (separated by ";")
  // hold the values; shows it and returns true, else stays where it was.
  bool Locate(const std::string& fieldNames, const std::vector<TValue>& values, int options = 0);

  // --- for grids: reading other records than the one shown ---
  // The record numbers of the visible records of the current order and
  // range, first to last. Browse state only; the record shown stays shown.
  std::vector<long> VisibleRecordsInOrder();
  // Makes each of `recnos` readable through the field objects in turn (with
  // its calculated fields) and calls `visit` for it; then the record shown
  // is shown again. Browse state only; no events, no notifications. Records
  // are read from the file, so other programs' changes show.
  void VisitRecords(const std::vector<long>& recnos, const std::function<void(long recno)>& visit);

  // --- data-aware controls ---
  void AddObserver(TDataSetObserver* observer);
  void RemoveObserver(TDataSetObserver* observer);
  void DisableControls() { ++disabled_; }
  void EnableControls();
  bool ControlsDisabled() const { return disabled_ > 0; }

  // --- events ---
  Event BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost,
      AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll, OnCalcFields,
      OnNewRecord;
  TXbStatusReport OnStatus;

  // --- for field objects and the ordered operations ---
  XbDbfFile& File();
  XbDbfHandler& Handler();
  // True while OnCalcFields runs: calculated fields may be written then.
  bool Calculating() const { return calculating_; }
  TValue CalculatedValue(const TField& field) const;
  void SetCalculatedValue(const TField& field, const TValue& value);
  // Called by field objects after a write.
  void FieldChanged(const TField& field);
  // "Cannot perform this operation on a closed dataset" / "... busy building an index".
  void CheckActive() const;

 private:
  void BindFields();
  void ShowEngineRecord();  // the engine's current record becomes the one shown
  void ShowNothing();
  // The engine's record when a move reached one, else none.
  void ShowReached(bool reached);
  // One move of the record shown with its events in their one order:
  // BeforeScroll, the move (which shows a record and sets the end flags),
  // AfterScroll, then the observers are told (scrolled, or `notice`). A move
  // that fails skips what follows it.
  void Scroll(const std::function<void()>& move,
              void (TDataSetObserver::*notice)() = &TDataSetObserver::DataSetScrolled);
  void ComputeCalculatedFields();
  void ClearCalculatedValues();
  void Notify(void (TDataSetObserver::*what)());
  void NotifyRecord(const TField* field);
  void SetState(TDataSetState state);
  void Fire(const Event& event) {
    if (event) event(*this);
  }
  void ReshowAfterMove(bool found, bool forward);
  void PlaceOnShown();
  // The record image holding `values` in the named fields, as Locate and
  // key building write them; the fields named are returned in order.
  std::string RecordWithValues(const std::string& fieldNames, const std::vector<TValue>& values,
                               std::vector<const XbField*>& named);
  std::string RecordWithValues(const std::vector<const XbField*>& fields, const std::vector<TValue>& values);
  long ScanFor(const std::vector<const XbField*>& named, const std::string& wanted, int options);
  void UseTag(XbCdxTag* tag);
  std::optional<std::string> SearchKey(const XbCdxTag& tag, const std::string& text) const;
  // Finds `key` in `tag` (hidden records stepped over forward, or backward
  // for the last key) and tells whether the key reached matches.
  bool FindInTag(XbCdxTag& tag, const std::string& key, bool exact, bool last, bool* atEnd);
  // The first steps of every seek: pending edits settled, a tag required
  // ("No index is assigned for Find operation"); false on an empty table.
  bool ReadyToSeek();
  bool Seek(const std::string& key, bool exact, bool near, bool last);
  XbCdxTag* TagForFields(const std::string& fieldNames);

  std::string databaseName_, tableName_, indexName_;
  bool readOnly_ = false, translate_ = true, useDeleted_ = false, autoFlush_ = false;
  TXbLockProtocol protocol_ = TXbLockProtocol::Default;
  uint32_t userId_ = 0;

  std::unique_ptr<XbDbfFile> file_;
  std::unique_ptr<XbDbfHandler> handler_;
  std::unique_ptr<XbProtocolIndexLocker> locker_;
  std::unique_ptr<XbIndexSet> indexes_;
  XbCdxTag* tag_ = nullptr;  // the current tag; natural order when null
  // The key expression KeyToSeekValues last parsed, kept while the file is open.
  std::unique_ptr<XbExpression> seekExpression_;
  std::vector<const XbField*> seekFields_;  // the fields it names, in order
  std::vector<std::unique_ptr<TField>> fields_;
  size_t declaredFields_ = 0;       // fields_ beyond this were made at open
  std::vector<TValue> calculated_;  // per field object, for calculated and lookup fields
  bool calculatedHeld_ = false;     // whether any of them holds a value

  TDataSetState state_ = TDataSetState::Inactive;
  long shown_ = 0;         // record number shown, 0 none
  long beforeInsert_ = 0;  // record shown when the insert began
  bool eof_ = true, bof_ = true;
  bool modified_ = false;
  bool calculating_ = false;
  bool busy_ = false;
  int disabled_ = 0;
  std::vector<TDataSetObserver*> observers_;
};
