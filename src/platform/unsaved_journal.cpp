#include "platform/unsaved_journal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/atomic_file.h"
#include "platform/system_reason.h"
#include "runtime/values.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Tabs, line breaks and backslashes escaped, so each field stays on its line.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char n = s[++i];
    out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
  }
  return out;
}

std::string checksum(const std::string& body) {
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08lx", crc & 0xffffffffUL);
  return hex;
}

// A record position: decimal digits only ("x", "-1", "" and "1e3" are none).
bool parseRow(const std::string& s, std::size_t& row) {
  if (s.empty() || s.size() > 9) return false;
  row = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    row = row * 10 + static_cast<std::size_t>(c - '0');
  }
  return true;
}

// One line of a journal as it lies in the file.
struct RawLine {
  std::uint64_t offset = 0, length = 0;  // without the line break
  bool terminated = false;
  bool oversized = false;  // longer than kMaxJournalLine: `text` holds only its start
  std::string text;        // a line ending in CR LF without its CR
};

// Calls `each` for every line, holding at most kMaxJournalLine bytes of one. False on a read error.
bool scanLines(std::istream& in, const std::function<void(const RawLine&)>& each) {
  std::vector<char> buf(1 << 20);
  RawLine line;
  std::uint64_t pos = 0;
  bool open = false;
  auto take = [&](const char* p, std::size_t n) {
    line.length += n;
    const std::size_t room = kMaxJournalLine + 1 - std::min(line.text.size(), kMaxJournalLine + 1);
    line.text.append(p, std::min(n, room));  // one byte over the limit tells an oversized line
  };
  auto finish = [&] {
    if (line.terminated && !line.text.empty() && line.text.back() == '\r' && line.length <= kMaxJournalLine + 1) {
      line.text.pop_back();  // written on another system: the CR belongs to the line break
      --line.length;
    }
    line.oversized = line.length > kMaxJournalLine;
    if (line.oversized) line.text.resize(std::min(line.text.size(), kMaxJournalLine));
    each(line);
    open = false;
  };
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const std::size_t n = static_cast<std::size_t>(in.gcount());
    std::size_t i = 0;
    while (i < n) {
      if (!open) {
        line = RawLine{};
        line.offset = pos + i;
        open = true;
      }
      const char* nl = static_cast<const char*>(std::memchr(buf.data() + i, '\n', n - i));
      const std::size_t end = nl ? static_cast<std::size_t>(nl - buf.data()) : n;
      take(buf.data() + i, end - i);
      i = end;
      if (nl) {
        line.terminated = true;
        finish();
        ++i;
      }
    }
    pos += n;
  }
  if (!in.eof()) return false;
  if (open) finish();
  return true;
}

// A field of a damaged line as the operator is shown it: its start only.
std::string shown(const std::string& s) {
  constexpr std::size_t kShown = 24;
  if (s.size() <= kShown) return s;
  return std::string(rt::wholeCharsStart(s, kShown)) + "…";
}

struct Parsed {
  bool whole = false;
  std::string why;  // when not whole
  rt::UnsavedChange change;
  std::string note;  // a note's line: its text, and no change
};

Parsed parse(const RawLine& l, const std::string& database) {
  Parsed p;
  if (l.oversized) {
    p.why = "过长（超过 " + std::to_string(kMaxJournalLine / (1 << 20)) + " MB），未读入";
    return p;
  }
  const std::vector<std::string> f = rt::splitAt(l.text, '\t');
  std::size_t row = 0;
  if (f.size() >= 1 && f[0] == "N") {
    if (f.size() != 3 || checksum(l.text.substr(0, l.text.rfind('\t'))) != f[2]) {
      p.why = l.terminated ? "校验和不符" : "行不完整";
      return p;
    }
    p.note = unescape(f[1]);
    p.whole = !p.note.empty();
    if (!p.whole) p.why = "没有内容";
    return p;
  }
  if (f.size() >= 1 && f[0] == "2") {
    if (f.size() != 6) {
      p.why = l.terminated ? "字段数不对（" + std::to_string(f.size()) + " 个）" : "行不完整";
      return p;
    }
    if (checksum(l.text.substr(0, l.text.rfind('\t'))) != f[5]) {
      p.why = l.terminated ? "校验和不符" : "行不完整";
      return p;
    }
    if (!parseRow(f[2], row)) {
      p.why = "记录号“" + shown(unescape(f[2])) + "”不是数字";
      return p;
    }
    p.change = {database, unescape(f[1]), row, {{unescape(f[3]), unescape(f[4])}}};
  } else {
    // The older form: no checksum, so only a line that reached its line break is whole.
    if (!l.terminated) {
      p.why = "行不完整";
      return p;
    }
    if (f.size() != 4) {
      p.why = "字段数不对（" + std::to_string(f.size()) + " 个）";
      return p;
    }
    if (!parseRow(f[1], row)) {
      p.why = "记录号“" + shown(unescape(f[1])) + "”不是数字";
      return p;
    }
    p.change = {database, unescape(f[0]), row, {{unescape(f[2]), unescape(f[3])}}};
  }
  if (p.change.table.empty() || p.change.fields.begin()->first.empty()) {
    p.why = "没有表名或字段名";
    return p;
  }
  p.whole = true;
  return p;
}

// The line of one field, or "" when it would be longer than the reader takes (escapes counted).
std::string lineOf(const rt::UnsavedChange& c, const std::string& field, const std::string& value) {
  const std::string body =
      "2\t" + escape(c.table) + "\t" + std::to_string(c.row) + "\t" + escape(field) + "\t" + escape(value);
  std::string line = body + "\t" + checksum(body);
  if (line.size() > kMaxJournalLine) return {};
  return line + "\n";
}

std::string noteLine(const std::string& text) {
  const std::string body = "N\t" + escape(text);
  return body + "\t" + checksum(body) + "\n";
}

// Whether a journal path exists and can be read as a file. Only a plain file of the program's own
// user is read, written over or removed: a link (to a system file, say) or another user's file
// at the path is left alone.
enum class State { Missing, Readable, Unreadable, NotOurs };
State stateOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? State::Missing : State::Unreadable;
  if (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_uid != ::geteuid())) return State::NotOurs;
  if (!S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0) return State::Unreadable;
  return State::Readable;
}

std::string notOurs(const std::string& path) {
  return path + "：不是本程序自己的普通文件（链接或其他用户的文件），未读取也未改动，留在原处";
}

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

// At most this many damaged lines of one file are named, then their count.
constexpr std::size_t kNamedLines = 5;

// What one file of journal lines holds.
struct Scan {
  bool read = false;
  std::vector<rt::UnsavedChange> changes;
  std::vector<std::string> notes;
  std::string wholeLines;    // the whole lines as they lie, when asked for
  std::string damagedLines;  // the damaged lines as they lie (an overlong one cut), when asked for
  std::size_t damaged = 0;
  std::vector<std::string> named;  // the first damaged lines and their count, for the operator
};

Scan scanFile(const std::string& path, const std::string& db, const std::string& fate, bool keepWholeLines) {
  Scan out;
  std::ifstream in(path, std::ios::binary);
  std::size_t number = 0;
  out.read = in.is_open() && scanLines(in, [&](const RawLine& l) {
               ++number;
               if (l.length == 0 && l.terminated) return;
               Parsed p = parse(l, db);
               if (p.whole) {
                 if (keepWholeLines) out.wholeLines += l.text + "\n";
                 if (!p.note.empty())
                   out.notes.push_back(std::move(p.note));
                 else
                   out.changes.push_back(std::move(p.change));
                 return;
               }
               if (keepWholeLines) out.damagedLines += l.text + "\n";
               if (++out.damaged <= kNamedLines)
                 out.named.push_back(path + " 第 " + std::to_string(number) + " 行：" + p.why + "，" + fate);
             });
  if (out.damaged > kNamedLines)
    out.named.push_back(path + "：共 " + std::to_string(out.damaged) + " 行无法读出（上面是前 " +
                        std::to_string(kNamedLines) + " 行），" + fate);
  return out;
}

// Whether the file at `whole` ends with the bytes of the file at `tail`.
bool endsWith(const std::string& whole, const std::string& tail) {
  std::ifstream a(whole, std::ios::binary), b(tail, std::ios::binary);
  std::error_code ec;
  const auto na = fs::file_size(whole, ec);
  if (ec) return false;
  const auto nb = fs::file_size(tail, ec);
  if (ec || !a || !b || nb > na) return false;
  a.seekg(static_cast<std::streamoff>(na - nb));
  std::vector<char> x(1 << 16), y(1 << 16);
  while (true) {
    a.read(x.data(), static_cast<std::streamsize>(x.size()));
    b.read(y.data(), static_cast<std::streamsize>(y.size()));
    if (a.gcount() != b.gcount() || !std::equal(x.begin(), x.begin() + a.gcount(), y.begin())) return false;
    if (a.gcount() == 0 || !b) return !a.read(x.data(), 1);
  }
}

// The rewrites a killed run did not finish ("<journal>.tmp-PID", see replaceFile) of a process
// that is gone, oldest first. A link among them is removed (never what it points to), and so is an
// empty one (the kill came before it was written): the others hold what the journal was about to
// become.
std::vector<std::string> unfinishedRewrites(const std::string& journal) {
  const fs::path p(journal);
  const std::string prefix = p.filename().string() + ".tmp-";
  std::vector<std::pair<timespec, std::string>> found;
  std::error_code ec;
  for (fs::directory_iterator it(p.parent_path().empty() ? fs::path(".") : p.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid != ::getpid() && !(::kill(pid, 0) != 0 && errno == ESRCH)) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_size == 0))
      ::unlink(it->path().c_str());
    else if (S_ISREG(st.st_mode))
      found.push_back({st.st_mtim, it->path().string()});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first.tv_sec != b.first.tv_sec ? a.first.tv_sec < b.first.tv_sec : a.first.tv_nsec < b.first.tv_nsec;
  });
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

std::string readFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ok = in.is_open() && !in.bad();
  return text;
}

// Joins unfinished rewrites to the journal as it lies, on disk, then removes them: read with the
// journal from then on. A rewrite whose every line is whole is what the journal was about to
// become (the kill came between its write and its rename): it takes the place of what lies before
// it, so that a field stored meanwhile, and left out of it, is not stored again with an older
// value. One that the kill cut short is appended (after, so that its newer values win; the journal
// keeps what it did not get to), its cut line named and set aside with the journal's damaged ones.
// All are read before the journal is written (the rewrite's own file may bear one of their names).
// False, with every file as it was, when that cannot be done.
bool joinUnfinished(const std::string& journal, const std::string& db, const std::vector<std::string>& rewrites) {
  const State state = stateOf(journal);
  if (state != State::Missing && state != State::Readable) return false;
  bool ok = true;
  std::string text = state == State::Readable ? readFile(journal, ok) : std::string();
  for (const std::string& tmp : rewrites) {
    if (!ok || stateOf(tmp) != State::Readable) return false;
    const std::string rewrite = readFile(tmp, ok);
    if (!rewrite.empty() && rewrite.back() == '\n' && scanFile(tmp, db, "", false).damaged == 0) {
      text = rewrite;
      continue;
    }
    if (!text.empty() && text.back() != '\n') text += '\n';  // each file's lines stay lines of their own
    text += rewrite;
  }
  if (!ok || !replaceFile(journal, text)) return false;
  for (const std::string& tmp : rewrites) ::unlink(tmp.c_str());
  return true;
}

// The journal as it lies joins the file of damaged lines (a second name for it when there is none
// yet, else its bytes appended), so that the journal can be rewritten with its whole lines alone
// and no rewrite reads or copies the damaged ones again.
bool setAside(const std::string& db) {
  const std::string path = journalPath(db), side = damagedLinesPath(db);
  struct stat a {};
  struct stat b {};
  if (::stat(path.c_str(), &a) == 0 && ::stat(side.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
    return true;  // set aside by a start that ended before it rewrote the journal
  const State sideState = stateOf(side);
  if (sideState == State::Missing && placeNew(path, side) == Placed::Done) return true;
  if (sideState == State::NotOurs || sideState == State::Unreadable) return false;
  // Appended by an earlier start that could not rewrite the journal then (a read-only folder):
  // the same lines are not appended again.
  if (sideState == State::Readable && endsWith(side, path)) return true;
  int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int to = ::open(side.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  bool ok = from >= 0 && to >= 0;
  struct stat st {};
  if (ok && ::fstat(to, &st) == 0 && st.st_size > 0) {
    char last = '\n';
    const int side_r = ::open(side.c_str(), O_RDONLY | O_CLOEXEC);
    if (side_r >= 0) {
      if (::pread(side_r, &last, 1, st.st_size - 1) != 1) ok = false;
      ::close(side_r);
    }
    if (last != '\n') ok = ok && writeAll(to, "\n", 1);  // the lines before stay lines of their own
  }
  std::vector<char> buf(1 << 20);
  while (ok) {
    ssize_t r = ::read(from, buf.data(), buf.size());
    if (r < 0) ok = false;
    if (r <= 0) break;
    ok = writeAll(to, buf.data(), static_cast<std::size_t>(r));
  }
  ok = ok && ::fsync(to) == 0;
  if (from >= 0) ::close(from);
  if (to >= 0) ok = ::close(to) == 0 && ok;
  if (ok) syncFolderOf(side);
  return ok;
}

}  // namespace

std::string journalPath(const std::string& database) { return database + ".unsaved"; }
std::string damagedLinesPath(const std::string& database) { return journalPath(database) + ".bad"; }

UnsavedJournal::UnsavedJournal(std::vector<std::string> databases) : databases_(std::move(databases)) {}

JournalContent UnsavedJournal::adopt() {
  JournalContent out;
  for (const std::string& db : databases_) {
    const std::string path = journalPath(db), side = damagedLinesPath(db);
    const std::vector<std::string> unfinished = unfinishedRewrites(path);
    if (!unfinished.empty() && !joinUnfinished(path, db, unfinished))
      for (const std::string& tmp : unfinished)
        out.problems.push_back(tmp + "：上次未写完的日志，无法并入 " + fileName(path) + "，未读取，留在原处");
    // Lines set aside by earlier starts are named again, and never stored.
    const State sideState = stateOf(side);
    if (sideState == State::Readable) {
      Scan kept = scanFile(side, db, "留在文件中", false);
      out.problems.insert(out.problems.end(), kept.named.begin(), kept.named.end());
    } else if (sideState == State::NotOurs) {
      out.problems.push_back(notOurs(side));
    }
    const State state = stateOf(path);
    if (state == State::Missing) {
      adopted_[db] = true;
      continue;
    }
    if (state == State::NotOurs) {
      // Never read as a journal, never written over or removed: what the program cannot store
      // meanwhile is told as not kept.
      out.problems.push_back(notOurs(path));
      continue;
    }
    Scan j;
    if (state == State::Readable) j = scanFile(path, db, "移入 " + fileName(side) + " 保留", false);
    if (!j.read) {
      // Nothing of it is stored, and it stays where it is for the operator to look at.
      out.problems.push_back(path + "：无法读取，未存入任何数值，文件留在原处");
      continue;
    }
    if (j.damaged > 0 && !setAside(db)) {
      // The damaged lines stay in the journal itself: every rewrite keeps them, so nothing of them
      // is lost, and the whole lines are the program's as any others.
      out.problems.push_back(path + "：其中损坏的行无法移入 " + fileName(side) + "，留在本文件中");
      Scan again = scanFile(path, db, "留在文件中", true);
      carried_[db] = std::move(again.damagedLines);
      j.named = std::move(again.named);
    }
    adopted_[db] = true;
    out.changes.insert(out.changes.end(), j.changes.begin(), j.changes.end());
    out.notes.insert(out.notes.end(), j.notes.begin(), j.notes.end());
    out.problems.insert(out.problems.end(), j.named.begin(), j.named.end());
  }
  return out;
}

bool UnsavedJournal::keep(const std::vector<rt::UnsavedChange>& changes) {
  bool ok = true;
  refused_.clear();
  unkept_.clear();
  unkeptWhy_.clear();
  // Each journal that cannot keep its values says why, the first one's reason told.
  auto unkept = [this](const std::string& db, const std::string& why) {
    unkept_.push_back(db);
    if (unkeptWhy_.empty()) unkeptWhy_ = why;
  };
  for (const rt::UnsavedChange& c : changes)
    if (std::find(databases_.begin(), databases_.end(), c.database) == databases_.end()) {
      databases_.push_back(c.database);  // a database this journal was not told of keeps its changes too
      adopted_[c.database] = false;
    }
  for (const std::string& db : databases_) {
    std::string mine;
    for (const std::string& text : notes_[db]) mine += noteLine(text);
    for (const rt::UnsavedChange& c : changes) {
      if (c.database != db) continue;
      for (const auto& [field, value] : c.fields) {
        const std::string line = lineOf(c, field, value);
        if (line.empty()) refused_.push_back({db, c.table, c.row, {{field, value}}});
        mine += line;
      }
    }
    const std::string path = journalPath(db);
    const State state = stateOf(path);
    if (state == State::Unreadable || state == State::NotOurs) {
      // Never written over: what it holds could not be read, or it is no journal of the program.
      if (!mine.empty())
        unkept(db, state == State::Unreadable ? "那里的文件无法读取"
                                              : "那里的文件不是程序自己的（链接或另一个用户的文件）");
      continue;
    }
    // A journal the program has not read keeps its whole lines: read once, its damaged lines set
    // aside (or, when they cannot be, kept in it), its whole lines kept from then on.
    if (!adopted_[db] && !foreign_.count(db)) {
      if (state == State::Readable) {
        Scan j = scanFile(path, db, "", true);
        if (!j.read) {
          if (!mine.empty()) unkept(db, "那里的文件无法读取");
          continue;
        }
        if (j.damaged > 0 && !setAside(db)) carried_[db] = j.damagedLines;
        foreign_[db] = j.wholeLines;
      } else {
        foreign_[db].clear();
      }
    }
    const std::string text = carried_[db] + (adopted_[db] ? std::string() : foreign_[db]) + mine;
    std::error_code ec;
    if (text.empty()) {
      if (state == State::Readable && !fs::remove(path, ec)) ok = false;
      continue;
    }
    if (!replaceFile(path, text)) {
      const int why = errno;
      ok = false;
      if (!mine.empty()) unkept(db, systemReason(why));
    }
  }
  return ok && unkept_.empty() && refused_.empty();
}

void UnsavedJournal::note(const std::string& database, const std::string& text) {
  if (std::find(databases_.begin(), databases_.end(), database) == databases_.end()) {
    databases_.push_back(database);
    adopted_[database] = false;
  }
  notes_[database].push_back(text);
}

std::vector<std::string> UnsavedJournal::notes() const {
  std::vector<std::string> out;
  for (const auto& [db, texts] : notes_) out.insert(out.end(), texts.begin(), texts.end());
  return out;
}

}  // namespace platform
