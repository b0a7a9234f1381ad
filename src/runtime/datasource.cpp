#include "runtime/datasource.h"

#include <algorithm>

#include "runtime/control.h"

namespace rt {

namespace {
// The kept changes of one record, or null.
template <class Changes>
auto* recordIn(Changes& changes, const std::string& database, const std::string& table, std::size_t row) {
  auto it = std::find_if(changes.begin(), changes.end(), [&](const UnsavedChange& c) {
    return c.database == database && c.table == table && c.row == row;
  });
  return it == changes.end() ? nullptr : &*it;
}

std::string keyOf(const std::string& database, const std::string& table, std::size_t row) {
  return database + '\n' + table + '\n' + std::to_string(row);
}
std::string keyOf(const UnsavedChange& c) { return keyOf(c.database, c.table, c.row); }
}  // namespace

void KnownRecords::read(const std::string& database, const std::string& table, std::size_t row, std::size_t rows,
                        const Record& record) {
  if (rows == 1)
    records_[keyOf(database, table, row)] = record;
  else
    std::erase_if(records_, [&](const auto& kv) { return kv.first.starts_with(database + '\n' + table + '\n'); });
}

void KnownRecords::stored(const std::string& database, const std::string& table, std::size_t row,
                          const Record& fields) {
  auto it = records_.find(keyOf(database, table, row));
  if (it == records_.end()) return;
  for (const auto& [field, value] : fields) it->second[field] = value;
}

const Record* KnownRecords::find(const std::string& database, const std::string& table, std::size_t row) const {
  auto it = records_.find(keyOf(database, table, row));
  return it == records_.end() ? nullptr : &it->second;
}

std::string UnsavedChanges::problem(const UnsavedChange& change) const {
  auto it = problems_.find(keyOf(change));
  return it == problems_.end() ? std::string() : it->second.message;
}

StoreFault UnsavedChanges::fault(const UnsavedChange& change) const {
  auto it = problems_.find(keyOf(change));
  return it == problems_.end() ? StoreFault::Other : it->second.fault;
}

void UnsavedChanges::keep(const UnsavedChange& change, const StoreError& why) {
  if (change.fields.empty()) return;
  if (!why.message.empty()) problems_[keyOf(change)] = why;
  if (UnsavedChange* kept = recordIn(changes_, change.database, change.table, change.row)) {
    for (auto& [field, value] : change.fields) kept->fields[field] = value;
  } else {
    changes_.push_back(change);
  }
}

const Record* UnsavedChanges::find(const std::string& database, const std::string& table, std::size_t row) const {
  const UnsavedChange* kept = recordIn(changes_, database, table, row);
  return kept ? &kept->fields : nullptr;
}

void UnsavedChanges::stored(const std::string& database, const std::string& table, std::size_t row,
                            const Record& fields) {
  UnsavedChange* kept = recordIn(changes_, database, table, row);
  if (!kept) return;
  for (auto& [field, value] : fields) kept->fields.erase(field);
  if (kept->fields.empty()) std::erase_if(changes_, [](const UnsavedChange& c) { return c.fields.empty(); });
}

void UnsavedChanges::retry(StoreFactory& stores) {
  for (UnsavedChange& c : changes_) {
    StoreError& problem = problems_[keyOf(c)];
    StoreError err;
    std::unique_ptr<TableStore> store = stores.open(c.database, c.table, err);
    Record now;
    if (!store || !store->refresh(err)) {
      problem = err;
      continue;
    }
    if (c.row >= store->rowCount() || !store->read(c.row, now, err)) {
      problem = err.message.empty() ? StoreError{StoreFault::Deleted, "表 " + c.table + " 没有这条记录"} : err;
      continue;
    }
    // Only fields the record has are written; one it lacks holds back nothing else.
    Record storable;
    std::string missing;
    for (auto& [field, value] : c.fields)
      if (now.count(field))
        storable[field] = value;
      else
        missing += (missing.empty() ? "" : "、") + field;
    if (!storable.empty() && !store->write(c.row, storable, err)) {
      problem = err;
      continue;
    }
    for (auto& [field, value] : storable) c.fields.erase(field);
    problem =
        missing.empty() ? StoreError{} : StoreError{StoreFault::NoField, "表 " + c.table + " 没有字段 " + missing};
  }
  std::erase_if(changes_, [](const UnsavedChange& c) { return c.fields.empty(); });
  std::erase_if(problems_, [this](const auto& kv) {
    return std::none_of(changes_.begin(), changes_.end(), [&](const UnsavedChange& c) { return keyOf(c) == kv.first; });
  });
}

bool TableStore::column(const std::string& field, std::vector<std::string>& out, StoreError& err) {
  out.assign(rowCount(), std::string());
  for (std::size_t row = 0; row < out.size(); ++row) {
    Record r;
    if (!read(row, r, err)) return false;
    if (auto it = r.find(field); it != r.end()) out[row] = it->second;
  }
  return true;
}

DataSource::DataSource(StoreFactory& f, std::string name, std::string table)
    : factory_(f), name_(std::move(name)), table_(std::move(table)) {}

DataSource::~DataSource() = default;

void DataSource::bind(Control& c, const std::string& field) {
  c.boundTo = this;
  c.field = field;
  bound_.push_back(&c);
}

bool readableStill(StoreFault fault) {
  return fault == StoreFault::ReadOnly || fault == StoreFault::FolderReadOnly || fault == StoreFault::DiskFull ||
         fault == StoreFault::CannotStore;
}

void DataSource::setError(StoreError e) { lastError_ = std::move(e); }

void DataSource::clearError() { lastError_ = store_ ? store_->readOnlyBecause() : StoreError{}; }

void DataSource::retryStanding() {
  if (!store_ || !failed() || hasPending() || lastError_.message != store_->readOnlyBecause().message) return;
  if (store_->storesAgain()) clearError();
}

bool DataSource::open() {
  StoreError err;
  store_ = factory_.open(databaseName, table_, err);
  if (!store_) {
    setError(err.message.empty() ? StoreError{StoreFault::CannotOpen, "cannot open " + table_} : err);
    showKnown(0, dirty_);
    return false;
  }
  clearError();
  return moveFirst();
}

void DataSource::markChanged(Control& c) {
  if (&c != filling_) dirty_.insert(&c);
}

void DataSource::setField(const std::string& field, const std::string& value) {
  directChanges_[field] = value;
  current_[field] = value;
}

bool DataSource::writePending() {
  missing_.clear();
  if (!hasPending()) return true;
  // A source that could not open or read keeps the failure that says why.
  if (!store_) {
    if (!failed()) setError({StoreFault::Other, "the table " + table_ + " is not open"});
    return false;
  }
  if (!haveRecord_) {
    if (!failed()) setError({StoreFault::Other, "the table " + table_ + " has no record to store into"});
    return false;
  }
  // Bound controls in design order: for one field the later control wins, as in a form. A field
  // the record does not have cannot be stored: it stays pending, and the others are stored.
  Record changes;
  for (auto& [field, value] : pendingChanges().fields)
    if (columns_.count(field))
      changes[field] = value;
    else
      missing_.insert(field);
  StoreError err;
  if (!changes.empty() && !store_->write(pos_, changes, err)) {
    setError(err.message.empty() ? StoreError{StoreFault::CannotStore, "cannot store into " + table_} : err);
    return false;
  }
  if (unsaved_) unsaved_->stored(databaseName, table_, pos_, changes);
  if (known_) known_->stored(databaseName, table_, pos_, changes);
  std::erase_if(dirty_, [&](Control* c) { return !missing_.count(c->field); });
  std::erase_if(directChanges_, [&](const auto& kv) { return !missing_.count(kv.first); });
  clearError();
  return true;
}

void DataSource::readIntoControls(const std::set<Control*>& keep) {
  // A handler run by one box may change another bound box: that is a program change and stays
  // marked; only the box being filled is exempt. A box whose change could not be stored yet
  // keeps its text and its mark.
  dirty_ = keep;
  for (Control* c : bound_) {
    if (keep.count(c)) continue;
    auto it = current_.find(c->field);
    filling_ = c;
    c->setText((haveRecord_ || remembered_) && it != current_.end() ? it->second : std::string());
    filling_ = nullptr;
  }
  for (auto& [field, value] : directChanges_) current_[field] = value;
}

bool DataSource::reopen() {
  if (store_) return true;
  if (databaseName.empty()) return false;
  StoreError err;
  store_ = factory_.open(databaseName, table_, err);
  if (!store_) setError(err.message.empty() ? StoreError{StoreFault::CannotOpen, "cannot open " + table_} : err);
  return store_ != nullptr;
}

bool DataSource::showKnown(std::size_t row, const std::set<Control*>& keep) {
  const Record* known = known_ ? known_->find(databaseName, table_, row) : nullptr;
  if (!known) return false;
  pos_ = row;
  current_ = *known;
  columns_.clear();
  for (const auto& [field, value] : current_) columns_.insert(field);
  remembered_ = true;
  if (const Record* kept = unsaved_ ? unsaved_->find(databaseName, table_, row) : nullptr)
    for (const auto& [field, value] : *kept)
      if (!changedHere(field, keep)) current_[field] = value;
  readIntoControls(keep);
  return true;
}

bool DataSource::moveTo(long row) {
  // No record read: the boxes show what the program knows of the record, not empty scores.
  auto unread = [this, row] {
    if (!haveRecord_) showKnown(row < 0 ? 0 : static_cast<std::size_t>(row), dirty_);
    return false;
  };
  // A table that could not be opened (a damaged or unreachable database) is tried again.
  if (!reopen()) return unread();
  TableStore::UseScope use(store_.get());
  // Changes made before any record was read (typed while the database was unreadable) are kept
  // through the first read and stored by the next move.
  if (haveRecord_ && !writePending()) {
    // A store whose file has left its path never stores again: what waits here joins the unsaved
    // changes, retried on whatever file lies at the path (and kept for the next start meanwhile).
    if (unsaved_ && store_ && store_->detached() && hasPending()) unsaved_->keep(takePending(), lastError_);
    return false;
  }
  std::set<Control*> keep;
  for (Control* c : dirty_)
    if (!haveRecord_ || missing_.count(c->field)) keep.insert(c);
  StoreError err;
  if (!store_->refresh(err)) {
    setError(err);
    use.end();
    return unread();
  }
  long n = static_cast<long>(store_->rowCount());
  bof_ = row < 0;
  if (row < 0) row = 0;
  if (row > n) row = n;
  pos_ = static_cast<std::size_t>(row);
  current_.clear();
  columns_.clear();
  haveRecord_ = false;
  remembered_ = false;
  if (row < n) {
    if (!store_->read(pos_, current_, err)) {
      setError(err);
      current_.clear();
      use.end();
      return unread();
    }
    haveRecord_ = true;
    for (auto& [field, value] : current_) columns_.insert(field);
    if (known_) known_->read(databaseName, table_, pos_, static_cast<std::size_t>(n), current_);
  }
  use.end();  // the boxes' handlers below may do anything
  clearError();
  // What is kept unsaved for this record is what the record holds for the program: each box is
  // filled once with it, never first with the stale stored value and then again (each change would
  // run the box's handlers, at every save second, as if the value had just changed).
  if (const Record* kept = unsaved_ && haveRecord_ ? unsaved_->find(databaseName, table_, pos_) : nullptr)
    for (auto& [field, value] : *kept)
      if (!changedHere(field, keep)) current_[field] = value;
  readIntoControls(keep);
  showUnsaved();
  return true;
}

bool DataSource::moveFirst() { return moveTo(0); }
bool DataSource::moveNext() { return moveTo(static_cast<long>(pos_) + 1); }
bool DataSource::movePrevious() { return moveTo(static_cast<long>(pos_) - 1); }
bool DataSource::moveLast() {
  std::size_t n = recordCount();
  return moveTo(n == 0 ? 0 : static_cast<long>(n) - 1);
}

bool DataSource::moveToFirst(const std::string& field, const std::function<bool(const std::string&)>& match) {
  const bool stepsSeen = std::any_of(bound_.begin(), bound_.end(), [](const Control* c) { return bool(c->onChange); });
  std::vector<std::string> values;
  StoreError err;
  TableStore::UseScope use(store_.get());
  if (stepsSeen || !writePending() || !store_ || !store_->refresh(err) || !store_->column(field, values, err)) {
    use.end();
    // Record by record: a move that cannot store a pending edit does not move, so stop there.
    bool moved = moveFirst();
    while (moved && !eof() && !match(fieldValue(field))) moved = moveNext();
    return moved;
  }
  use.end();  // the match below is the program's own code
  std::size_t row = 0;
  for (; row < values.size(); ++row) {
    // Each record as a read would show it: with what is kept unsaved for it.
    const Record* kept = unsaved_ ? unsaved_->find(databaseName, table_, row) : nullptr;
    auto it = kept ? kept->find(field) : Record::const_iterator();
    if (match(kept && it != kept->end() ? it->second : values[row])) break;
  }
  return moveTo(static_cast<long>(row));
}

bool DataSource::eof() const { return !store_ || pos_ >= store_->rowCount(); }

std::size_t DataSource::recordCount() const { return store_ ? store_->rowCount() : 0; }

std::string DataSource::fieldValue(const std::string& field) const {
  auto it = current_.find(field);
  return it == current_.end() ? std::string() : it->second;
}

bool DataSource::flush() { return writePending() && !hasPending(); }

bool DataSource::close() {
  bool ok = writePending() && !hasPending();
  if (ok) store_.reset();  // a failed source stays open so its changes can still be stored
  return ok;
}

void DataSource::showUnsaved() {
  if (!unsaved_ || !(haveRecord_ || remembered_)) return;
  const Record* kept = unsaved_->find(databaseName, table_, pos_);
  if (!kept) return;
  for (auto& [field, value] : *kept) {
    // A field changed here since is newer than what the unloaded screen left: it stays.
    if (changedHere(field, dirty_)) continue;
    current_[field] = value;
    for (Control* c : bound_) {
      if (c->field != field) continue;
      filling_ = c;
      c->setText(value);
      filling_ = nullptr;
    }
  }
}

bool DataSource::changedHere(const std::string& field, const std::set<Control*>& changed) const {
  if (directChanges_.count(field)) return true;
  return std::any_of(changed.begin(), changed.end(), [&](const Control* c) { return c->field == field; });
}

UnsavedChange DataSource::pendingChanges() const {
  UnsavedChange out{databaseName, table_, pos_, directChanges_};
  std::vector<Control*> order(dirty_.begin(), dirty_.end());
  std::sort(order.begin(), order.end(), [](Control* a, Control* b) { return a->designIndex() < b->designIndex(); });
  for (Control* c : order) out.fields[c->field] = c->text();
  return out;
}

UnsavedChange DataSource::takePending() {
  UnsavedChange out = pendingChanges();
  dirty_.clear();
  directChanges_.clear();
  return out;
}

}  // namespace rt
