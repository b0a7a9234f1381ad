// The program's start, the same for the executable and the tests: the content a new program
// folder lacks, the services over SQLite and the journals of unsaved changes, every screen, the
// changes the last run could not store, and the first screen. No Qt: the GUI adds its own
// services (message box, file check) before the start.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/schema.h"
#include "runtime/app.h"

namespace data {
struct BootstrapReport;
}  // namespace data

namespace platform {
class SqliteStoreFactory;
class UnsavedJournal;
struct JournalContent;
}  // namespace platform

namespace startup {

class Program {
 public:
  // Creates what the folder lacks (when `bootstrap`), then the App over `services` with the
  // program's stores and journals put in and every screen registered. Problems of the folder are
  // in problems().
  Program(const std::string& programDir, rt::Services services, bool bootstrap = true);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  rt::App& app() { return *app_; }
  platform::SqliteStoreFactory& stores() { return *stores_; }
  // Lines for the log: what the folder lacked and could not get, what the journals held and
  // could not store. The operator sees the same in a message box at the start.
  const std::vector<std::string>& problems() const { return problems_; }

  // The start proper: what the journals hold joins the program's unsaved changes (stored now when
  // the databases allow, else retried once a second and shown by every data source), the operator
  // is told what is still waiting or could not be read, and the first screen shows once every box
  // shown so far is answered (rt::App::afterBoxes: at once with boxes answered as they come). False
  // when the program has no first screen.
  bool start();

 private:
  // The start's steps (Program::Program, in this order).
  void takeSetUp(data::BootstrapReport report);                        // what the folder's set-up did and found
  void makeApp(const std::string& programDir, rt::Services services);  // the App over the stores
  void nameWhatWaits();      // the lines that name a value waiting to be stored, with why
  void journalWhatWaits();   // the journal of unsaved changes, and what it could not keep told
  void keepWhatFilesLost();  // what a database file that left its path had stored
  void tellEndingNotes();    // the journals' notes, told at the exit
  void tellStoreNotices();   // what a store found as it opened, told at once
  // The start proper's steps (Program::start, in this order).
  void tellSetUp();                         // what the folder's set-up did that the operator must read
  void tellUnreadable();                    // the databases the running user may not read
  platform::JournalContent adoptJournal();  // what the last run could not store, taken in
  void tellStillWaiting(const std::vector<std::string>& unreadLines);  // what still waits after that
  void tellLastRunNotes(const std::vector<std::string>& notes);        // the last run's notes, told
  bool showFirstScreen();                                              // the splash or the console

  std::vector<std::string> problems_;
  std::vector<std::string> withoutWal_;   // the databases it made or switched to a rollback journal
  std::vector<std::string> cannotStore_;  // the databases where no rollback journal can be made
  std::vector<std::string> diskFull_;     // the databases that found no room on the disk
  std::vector<data::BootstrapReport::Unreadable> unreadable_;  // the databases that cannot be read
  std::vector<data::BootstrapReport::Damaged> damaged_;        // the databases found damaged
  std::vector<data::BootstrapReport::MadeAfresh> madeAfresh_;  // what the set-up made in a show's data
  std::vector<std::string> told_;  // what the folder's set-up did that the operator must read
  std::unique_ptr<platform::SqliteStoreFactory> stores_;
  std::shared_ptr<platform::UnsavedJournal> journal_;
  std::unique_ptr<rt::App> app_;
};

// The databases whose changes are journalled, as the App names them.
std::vector<std::string> journalledDatabases(const rt::App& app);

}  // namespace startup
