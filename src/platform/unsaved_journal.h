// The journal of changes the program could not store when it ended (the database locked by
// another program, a read-only folder, a full disk): one UTF-8 file beside each database, its path
// followed by ".unsaved", one line per field. The next start stores what it holds before any
// screen opens and then removes it.
#pragma once

#include <string>
#include <vector>

#include "runtime/datasource.h"

namespace platform {

std::string journalPath(const std::string& database);

// Adds the changes to their databases' journals (Services::keepUnsaved); false when a journal
// could not be written.
bool keepUnsaved(const std::vector<rt::UnsavedChange>& changes);

// Stores what the journals of these databases hold, later lines over earlier ones. A journal whose
// changes are all stored is removed; what still cannot be stored stays in it. Returns a line for
// each record that could not be stored.
std::vector<std::string> storeKeptChanges(rt::StoreFactory& stores, const std::vector<std::string>& databases);

}  // namespace platform
