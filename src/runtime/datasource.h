// Data sources: one table of one database, the record they stand on, and the controls bound to
// its fields. The storage itself lives behind TableStore (SQLite in the program, fakes in tests).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rt {

class Control;

using Record = std::map<std::string, std::string>;

// Why a store failed, told apart where the failure is made: the screens turn it into a caption of
// their own (data::storeReason) and never read the message for it.
enum class StoreFault {
  Other,           // none of those below
  MovedAway,       // the database file was moved away or removed while open
  Replaced,        // another file was put at the database's path
  Rewritten,       // the database file was written over in place
  SideFiles,       // its side files (-wal, -shm) were moved away or replaced
  Locked,          // another program holds the database's lock
  Missing,         // no database file at the path
  Damaged,         // the file is not a database, or a damaged one
  ReadOnly,        // the database file cannot be written
  FolderReadOnly,  // its folder cannot be written: no journal, log or index can be made there
  DiskFull,        // no room left on the disk
  IoError,         // reading or writing the disk failed
  NoTable,         // the database lacks the table
  NoField,         // the table lacks a field
  Deleted,         // the record was deleted by another program
  CannotOpen,      // the database cannot be opened, for another reason
  CannotRead,      // the table cannot be read, for another reason
  CannotStore,     // the table cannot be written, for another reason
};

// A store's failure: its kind, and a message for the log and the developer (the table, the path,
// the engine's own words). No failure while the message is empty.
struct StoreError {
  StoreFault fault = StoreFault::Other;
  std::string message;
};

// One open table. Every call reports failure instead of throwing.
class TableStore {
 public:
  virtual ~TableStore() = default;
  // Re-reads which rows the table has (in stored order).
  virtual bool refresh(StoreError& err) = 0;
  virtual std::size_t rowCount() const = 0;
  virtual bool read(std::size_t row, Record& out, StoreError& err) = 0;
  // Writes the given fields of one row in one transaction; durable when it returns true.
  virtual bool write(std::size_t row, const Record& changes, StoreError& err) = 0;
  // One field of every row (as last refreshed), "" where a row lacks it. False when the table
  // has no such field or cannot be read. A store that can read one field of all rows at once
  // overrides this; the default reads record by record.
  virtual bool column(const std::string& field, std::vector<std::string>& out, StoreError& err);
  // Whether the file this store has open is no longer the one at its path (moved away, removed,
  // replaced): nothing it writes would be read again.
  virtual bool detached() const { return false; }
  // Why this store reads the table but can store nothing in it (no message while it can store):
  // a data source on it reports this as its failure from its first read on.
  virtual StoreError readOnlyBecause() const { return {}; }
  // Tries again to store where the store could not (readOnlyBecause): true when it now can. A
  // table read only because the disk was full can store again once the disk has room.
  virtual bool storesAgain() { return false; }
  // Brackets calls that one operation of a data source makes back to back (a store, then the
  // re-read of the rows and the record), with no code of the program's between them: a store may
  // then take what it found out about its file at the first call for the reads that follow.
  virtual void beginUse() {}
  virtual void endUse() {}
  class UseScope {
   public:
    explicit UseScope(TableStore* s) : s_(s) {
      if (s_) s_->beginUse();
    }
    ~UseScope() { end(); }
    void end() {
      if (s_) s_->endUse();
      s_ = nullptr;
    }
    UseScope(const UseScope&) = delete;
    UseScope& operator=(const UseScope&) = delete;

   private:
    TableStore* s_;
  };
};

class StoreFactory {
 public:
  virtual ~StoreFactory() = default;
  virtual std::unique_ptr<TableStore> open(const std::string& dbPath, const std::string& table, StoreError& err) = 0;
};

// Changes of a record that could not be written when the screen that made them unloaded. They
// are kept per record and retried until stored. Meanwhile every data source that reads that
// record shows them instead of the stale stored values, so a screen loaded later builds on them,
// and a field that a source then stores itself is dropped from here: the newer value wins and no
// late retry overwrites it.
struct UnsavedChange {
  std::string database, table;
  std::size_t row = 0;
  Record fields;
  bool operator==(const UnsavedChange&) const = default;
};

class UnsavedChanges {
 public:
  // Merges into what is kept for the same record; the later value of a field wins. `why`: the
  // failure that left them unstored, when known (kept as the record's problem until a retry).
  void keep(const UnsavedChange& change, const StoreError& why = {});
  // What is kept for this record, or null.
  const Record* find(const std::string& database, const std::string& table, std::size_t row) const;
  // These fields of this record were stored by a data source: they are kept no longer.
  void stored(const std::string& database, const std::string& table, std::size_t row, const Record& fields);
  const std::vector<UnsavedChange>& all() const { return changes_; }
  std::size_t size() const { return changes_.size(); }
  // Writes each through its own connection; what is stored is dropped. A field the record lacks
  // stays (named in `problem`) and does not hold back the other fields of its record.
  void retry(StoreFactory& stores);
  // Why the last attempt did not store this record's changes ("" before any attempt), for the log.
  std::string problem(const UnsavedChange& change) const;
  // The kind of that failure, for the operator (StoreFault::Other before any attempt).
  StoreFault fault(const UnsavedChange& change) const;

 private:
  std::vector<UnsavedChange> changes_;
  std::map<std::string, StoreError> problems_;  // by keyOf(database, table, row)
};

// What the program last read of each single record of a table (a table of one row: the contest
// database's scores, settings, keys and names), or stored into it, by database, table and row. A
// source that cannot read such a record (its database moved away, removed, unreadable) shows this
// instead of empty boxes, with the unsaved changes over it. A table of several rows (a question
// bank) is never remembered: a record shown from memory there could be another question.
class KnownRecords {
 public:
  // The record as read now; forgotten when its table holds other than one row.
  void read(const std::string& database, const std::string& table, std::size_t row, std::size_t rows,
            const Record& record);
  // These fields were stored into the record.
  void stored(const std::string& database, const std::string& table, std::size_t row, const Record& fields);
  const Record* find(const std::string& database, const std::string& table, std::size_t row) const;

 private:
  std::map<std::string, Record> records_;  // by database, table and row
};

// Whether a failure leaves the database readable: only storing into it fails (a read-only file, a
// folder that cannot be written, a full disk, a store refused for another reason), so what a
// source read is what the database holds.
bool readableStill(StoreFault fault);

class DataSource {
 public:
  DataSource(StoreFactory& f, std::string name, std::string table);
  ~DataSource();

  const std::string& name() const { return name_; }
  const std::string& table() const { return table_; }
  // Database path, set by the screen's load step; the source opens when the load step ends.
  std::string databaseName;

  void bind(Control& c, const std::string& field);
  const std::vector<Control*>& bound() const { return bound_; }

  // Opens the table and reads the first record into the bound controls.
  bool open();
  bool isOpen() const { return store_ != nullptr; }
  // Writes every changed bound field (one transaction), then moves and reads the record into
  // the bound controls. A failed write keeps the changes pending and does not move.
  bool moveFirst();
  bool moveNext();
  bool movePrevious();
  bool moveLast();
  // Moves to the first record whose field satisfies `match`, or past the last record when none
  // does, with the same outcome as moveFirst followed by moveNext until then. Where the steps
  // between cannot be seen (no bound control runs code when its text changes) the records are
  // not read one by one: the field of all records is read at once, then the record found.
  bool moveToFirst(const std::string& field, const std::function<bool(const std::string&)>& match);
  bool eof() const;
  bool bof() const { return bof_; }
  std::size_t position() const { return pos_; }
  std::size_t recordCount() const;
  // Field of the current record ("" when there is none).
  std::string fieldValue(const std::string& field) const;
  bool hasRecord() const { return haveRecord_; }
  // Whether the boxes show the record as the program knows it (KnownRecords) because it cannot be
  // read now: no record is read, and nothing is stored until one is.
  bool remembered() const { return remembered_; }
  // Whether the current record was read with this field (a score computed from a field that was
  // never read would be invented; one known from an earlier read may be stale).
  bool hasField(const std::string& field) const { return haveRecord_ && columns_.count(field) > 0; }
  // Whether the boxes show this field, read or known (remembered()).
  bool showsField(const std::string& field) const { return (haveRecord_ || remembered_) && columns_.count(field) > 0; }
  // Changed fields the table does not have: they stay pending and hold back nothing else.
  const std::set<std::string>& missingFields() const { return missing_; }
  // Sets a field of the current record directly; written at the next move like a bound change.
  void setField(const std::string& field, const std::string& value);
  // Stores pending changes (no move) and closes; used when the screen unloads. False when
  // something stays pending.
  bool close();
  // Stores pending changes without moving or re-reading (program end); false when something
  // stays pending.
  bool flush();
  // What a write would store now: the direct changes and the texts of changed bound controls.
  UnsavedChange pendingChanges() const;
  // Gives up what is pending: returns it and forgets it here (the caller keeps it elsewhere).
  UnsavedChange takePending();
  // Where changes of records left unsaved by unloaded screens wait (see UnsavedChanges).
  void showUnsavedFrom(UnsavedChanges* unsaved) { unsaved_ = unsaved; }
  // Where the records read are remembered, and shown from when they cannot be read (KnownRecords).
  void rememberIn(KnownRecords* known) { known_ = known; }
  // Shows what is kept unsaved for the current record in the bound controls (not in one changed
  // here since). Done by every read, and by the App for loaded screens when another one unloads.
  void showUnsaved();

  // Asks a store that could store nothing (its standing failure, nothing pending here) whether it
  // can now: if so the source has no failure any more. Done by the App once a second, so a line
  // that said why nothing is stored says no more of it once the cause is gone (a disk given room).
  void retryStanding();

  bool hasPending() const { return !dirty_.empty() || !directChanges_.empty(); }
  bool failed() const { return !lastError_.message.empty(); }
  // Whether the current record was read as the database holds it: there is one, and nothing failed
  // but storing (readableStill; a store that reads but cannot store fails so from its first read).
  bool recordRead() const { return haveRecord_ && (!failed() || readableStill(lastError_.fault)); }
  const std::string& lastError() const { return lastError_.message; }
  const StoreError& failure() const { return lastError_; }
  StoreFault lastFault() const { return lastError_.fault; }

  // Called by a bound control whose text changed.
  void markChanged(Control& c);
  bool reading() const { return filling_ != nullptr; }

 private:
  bool writePending();
  bool moveTo(long row);
  bool reopen();
  // Fills the boxes from what the program knows of the record at `row` (KnownRecords, with the
  // unsaved changes over it) when no record is read; false when nothing is known of it.
  bool showKnown(std::size_t row, const std::set<Control*>& keep);
  void readIntoControls(const std::set<Control*>& keep);
  // Whether this source changed the field itself (one of `changed`, or set directly).
  bool changedHere(const std::string& field, const std::set<Control*>& changed) const;
  void setError(StoreError e);
  // Nothing failed: no failure, or the store's standing one (readOnlyBecause).
  void clearError();

  StoreFactory& factory_;
  std::string name_;
  std::string table_;
  std::unique_ptr<TableStore> store_;
  std::vector<Control*> bound_;
  std::set<Control*> dirty_;
  Record directChanges_;
  Record current_;
  std::set<std::string> columns_;  // the fields of the record as last read
  std::set<std::string> missing_;
  std::size_t pos_ = 0;
  bool haveRecord_ = false;
  bool remembered_ = false;
  bool bof_ = false;
  Control* filling_ = nullptr;
  StoreError lastError_;
  UnsavedChanges* unsaved_ = nullptr;
  KnownRecords* known_ = nullptr;
};

}  // namespace rt
