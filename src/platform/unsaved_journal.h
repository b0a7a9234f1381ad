// The journal of changes the program has not stored yet (the database locked by another program,
// a read-only folder, a full disk): one UTF-8 file beside each database, its path followed by
// ".unsaved", one line per field. The file always holds what the program still has to store: it
// is rewritten whole (a new file, flushed to disk, renamed over the old one) whenever that
// changes, and the next start stores what it holds.
//
// A line: "2", table, record position, field, value and the CRC-32 of everything before its last
// tab, separated by tabs (tabs, line breaks and backslashes in a field escaped); a CR before the
// line break is no part of it. A line that does not prove itself whole (cut short, a wrong
// checksum, a wrong number of fields, a record number that is no number, longer than
// kMaxJournalLine) is never stored: the start that finds it names it to the operator (the first
// few of a file, then their count) and sets the journal as it was aside into
// "<database>.unsaved.bad", which every start names again and none stores from; the journal
// itself is then rewritten with its whole lines alone, so no rewrite reads or copies damaged lines
// again. Lines of the older form (table, position, field, value, without a checksum) are still
// read when they end with a line break. A line "N", text and CRC-32 is a note for the operator
// (note()).
//
// A rewrite a killed run did not finish ("<journal>.tmp-PID" of a process that is gone) holds what
// the journal was about to become: the next start makes it the journal when its every line is
// whole, or joins its lines after the journal's when the kill cut it short (on disk, before the
// file goes), and reads them with it; it never clears one unread.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "runtime/datasource.h"

namespace platform {

std::string journalPath(const std::string& database);
// Where the damaged lines of a database's journal are kept.
std::string damagedLinesPath(const std::string& database);

// The longest line, escapes and checksum counted, line break not: the reader refuses a longer one
// (without reading it into memory), and the writer writes none.
inline constexpr std::size_t kMaxJournalLine = 1 << 20;

struct JournalContent {
  // Whole lines, in file order (a later line of the same field wins).
  std::vector<rt::UnsavedChange> changes;
  // One line for the operator for each line that failed and for each journal that could not be
  // read: "<file> 第 N 行：<why>，留在文件中".
  std::vector<std::string> problems;
  // The notes the journals held (a database file replaced while the last run stored into it).
  std::vector<std::string> notes;
};

class UnsavedJournal {
 public:
  explicit UnsavedJournal(std::vector<std::string> databases);

  // Reads every journal. From then on the whole lines read belong to the program (it stores
  // them, or keeps them with its other unsaved changes): a rewrite leaves out what is no longer
  // among the changes it is given. A journal this object has not read keeps its whole lines.
  JournalContent adopt();

  // Makes the journals hold these changes; a journal left with nothing is removed. False when a
  // journal could not be written (or could not be read, so that writing it would lose what it
  // holds), or when a value was too long for a line (refused()).
  bool keep(const std::vector<rt::UnsavedChange>& changes);
  // The fields the last keep() left out because their line would be longer than kMaxJournalLine.
  const std::vector<rt::UnsavedChange>& refused() const { return refused_; }
  // The databases whose changes the last keep() could not journal (their journal could not be
  // written, or its path holds something that is not the program's journal).
  const std::vector<std::string>& unkept() const { return unkept_; }
  // Why the last keep() could not write a journal, as a box says it: the system's reason
  // (systemReason: "找不到，已被移走或删除（No such file or directory）"), or that the file at the
  // journal's path cannot be read or is not the program's own. Empty when every journal was kept.
  const std::string& unkeptWhy() const { return unkeptWhy_; }

  // A sentence the operator must read about a database (its file replaced under the program, the
  // values stored into the old one stored again): written with every rewrite of its journal until
  // forgotten, so that a kill before it is told leaves it for the next start. Written at the next
  // keep().
  void note(const std::string& database, const std::string& text);
  std::vector<std::string> notes() const;
  // Told: the next keep() leaves the notes out.
  void forgetNotes() { notes_.clear(); }

 private:
  std::vector<std::string> databases_;
  std::map<std::string, bool> adopted_;
  // The whole lines of a journal this object has not adopted, read once.
  std::map<std::string, std::string> foreign_;
  // Damaged lines that could not be set aside: every rewrite of their journal keeps them.
  std::map<std::string, std::string> carried_;
  std::map<std::string, std::vector<std::string>> notes_;
  std::vector<rt::UnsavedChange> refused_;
  std::vector<std::string> unkept_;
  std::string unkeptWhy_;
};

}  // namespace platform
