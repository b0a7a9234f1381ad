// The two databases' schema and the content of a new program directory.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace data {

// Every field of the settings record (table shzh), in a fixed order.
const std::vector<std::string>& settingsFields();

// A single-record table of the contest database and the values of its record in a new database,
// field by field (every field is text).
struct TableDefaults {
  std::string table;
  std::vector<std::pair<std::string, std::string>> fields;
};
// shzh, 01, x1, pwzl, anniu1, p.
const std::vector<TableDefaults>& contestTables();

// Sample question k (1..N) of a bank in a new question database: {题目, 答案}. The 30-point risk
// questions' sample files (3KKS.txt) take theirs as the bank kRiskTextSamples.
std::pair<std::string, std::string> sampleQuestion(const std::string& bank, int k);
inline constexpr const char* kRiskTextSamples = "风险30分";

struct BootstrapReport {
  std::vector<std::string> created;   // files and folders made
  std::vector<std::string> problems;  // files that exist but are not usable databases (left as they are)
  std::vector<std::string> told;      // what the operator must read at the start (a log set aside)
  // Databases in a rollback journal because their folder gives WAL no shared memory (made so, or
  // switched, and a write tried there works): the start tells the operator once
  // (platform::noWalNotice).
  std::vector<std::string> withoutWal;
  // Databases whose folder gives WAL no shared memory and where the rollback journal cannot be
  // used either (it cannot be made there): nothing can be stored in them, and the start says so.
  std::vector<std::string> cannotStore;
  // Databases that could not be made, completed or opened for want of room on the disk: nothing
  // can be stored in them, and the start says that the disk is full.
  std::vector<std::string> diskFull;
  // Databases the running user cannot read, each with the system's reason (platform::systemReason):
  // the start says so.
  struct Unreadable {
    std::string path, why;
  };
  std::vector<Unreadable> unreadable;
  // Databases found damaged, left as they are: the whole file (`whole`: empty, not a database, or
  // a database whose own list of tables cannot be read) or some of its tables (`tables`), which
  // cannot be read. The start says what is damaged, what follows, and what to do.
  struct Damaged {
    std::string path;
    std::string whole;
    std::vector<std::string> tables;
  };
  std::vector<Damaged> damaged;
  // What the set-up made afresh in a folder that had its show's data: a table, a field or a
  // table's record in a database that was there, or a whole database made beside the other one.
  // In the show's words, told once at the start.
  struct MadeAfresh {
    std::string path;
    std::vector<std::string> parts;  // empty: the whole database
  };
  std::vector<MadeAfresh> madeAfresh;
};

// What the operator calls a table of either database: "各组成绩" for table 01, "题库“必答题第一轮”"
// for a bank; the table's own name for any other.
std::string tableCaption(const std::string& table);

// Makes what is missing below the program directory: the content folder, both databases with
// every table and its record (defaults) and sample questions, the rules file; with a new question
// database, sample 30-point risk question and answer files where none are. A file that exists
// is never replaced; a database missing a table gets it (with its default record) only when the
// file is a usable SQLite database.
BootstrapReport bootstrapContent(const std::string& programDir);

}  // namespace data
