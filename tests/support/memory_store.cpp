/*
 * Hands out table stores that work directly on the rows held in MemoryStores::tables, so a test
 * sees writes there at once. The owner's switches are consulted on each write, so a test can
 * change them while a table is open.
 */
#include "support/memory_store.h"

namespace testsupport {

namespace {
class MemoryTable : public rt::TableStore {
 public:
  MemoryTable(MemoryStores& owner, std::vector<rt::Record>& rows) : owner_(owner), rows_(rows) {}
  bool refresh(rt::StoreError&) override { return true; }
  std::size_t rowCount() const override { return rows_.size(); }
  // The row is not range-checked: it must be below rowCount().
  bool read(std::size_t row, rt::Record& out, rt::StoreError&) override {
    out = rows_[row];
    return true;
  }
  bool write(std::size_t row, const rt::Record& changes, rt::StoreError& err) override {
    // Read-only is tested first, so it decides the error when failWrites is set too. Refused
    // writes are not counted.
    if (owner_.readOnly) {
      err = readOnlyBecause();
      return false;
    }
    if (owner_.failWrites) {
      err = {owner_.writeFault, "cannot write"};
      return false;
    }
    ++owner_.writes;
    // Merges: writing {b: 2} to {a: 1, b: 1} leaves a as it was.
    for (auto& [k, v] : changes) rows_[row][k] = v;
    return true;
  }
  rt::StoreError readOnlyBecause() const override {
    return owner_.readOnly ? rt::StoreError{rt::StoreFault::FolderReadOnly, "the folder cannot be written"}
                           : rt::StoreError{};
  }

 private:
  MemoryStores& owner_;
  std::vector<rt::Record>& rows_;
};
}  // namespace

std::unique_ptr<rt::TableStore> MemoryStores::open(const std::string& db, const std::string& table,
                                                   rt::StoreError& err) {
  auto d = tables.find(db);
  if (d == tables.end() || !d->second.count(table)) {
    err = {rt::StoreFault::NoTable, "no table " + table};
    return nullptr;
  }
  // The store keeps references to this object and its rows, so it must not outlive either.
  return std::make_unique<MemoryTable>(*this, d->second[table]);
}

}  // namespace testsupport
