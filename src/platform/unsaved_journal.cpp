#include "platform/unsaved_journal.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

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

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return parts;
    start = tab + 1;
  }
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
  std::string text;
};

// Calls `each` for every line, holding at most kMaxJournalLine bytes of one. False on a read error.
bool scanLines(std::istream& in, const std::function<void(const RawLine&)>& each) {
  std::vector<char> buf(1 << 16);
  RawLine line;
  std::uint64_t pos = 0;
  bool open = false;
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const std::size_t n = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < n; ++i, ++pos) {
      if (!open) {
        line = RawLine{};
        line.offset = pos;
        open = true;
      }
      if (buf[i] == '\n') {
        line.terminated = true;
        each(line);
        open = false;
        continue;
      }
      ++line.length;
      if (line.text.size() < kMaxJournalLine)
        line.text += buf[i];
      else
        line.oversized = true;
    }
  }
  if (!in.eof()) return false;
  if (open) each(line);
  return true;
}

struct Parsed {
  bool whole = false;
  std::string why;  // when not whole
  rt::UnsavedChange change;
};

Parsed parse(const RawLine& l, const std::string& database) {
  Parsed p;
  if (l.oversized) {
    p.why = "过长（超过 " + std::to_string(kMaxJournalLine / (1 << 20)) + " MB），未读入";
    return p;
  }
  const std::vector<std::string> f = splitTabs(l.text);
  std::size_t row = 0;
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
      p.why = "记录号“" + unescape(f[2]) + "”不是数字";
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
      p.why = "记录号“" + unescape(f[1]) + "”不是数字";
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

std::string lineOf(const rt::UnsavedChange& c, const std::string& field, const std::string& value) {
  const std::string body =
      "2\t" + escape(c.table) + "\t" + std::to_string(c.row) + "\t" + escape(field) + "\t" + escape(value);
  return body + "\t" + checksum(body) + "\n";
}

bool writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Copies bytes [offset, offset + length) of one file to another.
bool copyRange(int from, int to, std::uint64_t offset, std::uint64_t length) {
  std::vector<char> buf(1 << 16);
  while (length > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, buf.size()));
    ssize_t r = ::pread(from, buf.data(), want, static_cast<off_t>(offset));
    if (r <= 0 || !writeAll(to, buf.data(), static_cast<std::size_t>(r))) return false;
    offset += static_cast<std::uint64_t>(r);
    length -= static_cast<std::uint64_t>(r);
  }
  return true;
}

// Whether a journal path exists and can be read as a file.
enum class State { Missing, Readable, Unreadable };
State stateOf(const std::string& path) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(path, ec);
  if (ec || !fs::exists(st))
    return ec && ec != std::errc::no_such_file_or_directory ? State::Unreadable : State::Missing;
  if (!fs::is_regular_file(fs::status(path, ec)) || ::access(path.c_str(), R_OK) != 0) return State::Unreadable;
  return State::Readable;
}

}  // namespace

std::string journalPath(const std::string& database) { return database + ".unsaved"; }

UnsavedJournal::UnsavedJournal(std::vector<std::string> databases) : databases_(std::move(databases)) {}

JournalContent UnsavedJournal::adopt() {
  JournalContent out;
  for (const std::string& db : databases_) {
    const std::string path = journalPath(db);
    const State state = stateOf(path);
    if (state == State::Missing) {
      adopted_[db] = true;
      continue;
    }
    std::ifstream in;
    if (state == State::Readable) in.open(path, std::ios::binary);
    std::vector<rt::UnsavedChange> changes;
    std::vector<std::string> problems;
    std::size_t number = 0;
    const bool read = in.is_open() && scanLines(in, [&](const RawLine& l) {
                        ++number;
                        if (l.length == 0 && l.terminated) return;
                        Parsed p = parse(l, db);
                        if (p.whole)
                          changes.push_back(std::move(p.change));
                        else
                          problems.push_back(path + " 第 " + std::to_string(number) + " 行：" + p.why + "，留在文件中");
                      });
    if (!read) {
      // Nothing of it is stored, and it stays where it is for the operator to look at.
      out.problems.push_back(path + "：无法读取，未存入任何数值，文件留在原处");
      continue;
    }
    adopted_[db] = true;
    out.changes.insert(out.changes.end(), changes.begin(), changes.end());
    out.problems.insert(out.problems.end(), problems.begin(), problems.end());
  }
  return out;
}

bool UnsavedJournal::keep(const std::vector<rt::UnsavedChange>& changes) {
  bool ok = true;
  for (const rt::UnsavedChange& c : changes)
    if (std::find(databases_.begin(), databases_.end(), c.database) == databases_.end()) {
      databases_.push_back(c.database);  // a database this journal was not told of keeps its changes too
      adopted_[c.database] = false;
    }
  for (const std::string& db : databases_) {
    std::string mine;
    for (const rt::UnsavedChange& c : changes)
      if (c.database == db)
        for (const auto& [field, value] : c.fields) mine += lineOf(c, field, value);
    const std::string path = journalPath(db);
    const State state = stateOf(path);
    if (state == State::Unreadable) {
      ok = ok && mine.empty();  // never written over: what it holds could not be read
      continue;
    }
    // What the old file holds and the new one keeps: lines that failed (never stored) and, in a
    // journal the program has not read, its whole lines.
    struct Range {
      std::uint64_t offset, length;
      bool terminated;
    };
    std::vector<Range> older, failed;
    if (state == State::Readable) {
      std::ifstream in(path, std::ios::binary);
      const bool adopted = adopted_[db];
      const bool read = in.is_open() && scanLines(in, [&](const RawLine& l) {
                          if (l.length == 0 && l.terminated) return;
                          const bool whole = parse(l, db).whole;
                          if (!whole)
                            failed.push_back({l.offset, l.length, l.terminated});
                          else if (!adopted)
                            older.push_back({l.offset, l.length, true});
                        });
      if (!read) {
        ok = ok && mine.empty();
        continue;
      }
    }
    std::error_code ec;
    if (older.empty() && failed.empty() && mine.empty()) {
      if (state == State::Readable && !fs::remove(path, ec)) ok = false;
      continue;
    }
    // A line cut short stays last and unterminated, so that it never reads as whole.
    std::stable_partition(failed.begin(), failed.end(), [](const Range& r) { return r.terminated; });
    const std::string tmp = path + ".new";
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
      ok = false;
      continue;
    }
    int in = state == State::Readable ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    bool written = state != State::Readable || in >= 0;
    auto copy = [&](const std::vector<Range>& ranges) {
      for (const Range& r : ranges) {
        written = written && copyRange(in, out, r.offset, r.length);
        if (r.terminated) written = written && writeAll(out, "\n", 1);
      }
    };
    copy(older);
    written = written && writeAll(out, mine.data(), mine.size());
    copy(failed);
    written = written && ::fsync(out) == 0;
    if (in >= 0) ::close(in);
    written = ::close(out) == 0 && written;
    if (!written || std::rename(tmp.c_str(), path.c_str()) != 0) {
      fs::remove(tmp, ec);
      ok = false;
      continue;
    }
    // The rename itself reaches the disk with the folder.
    int dir = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return ok;
}

}  // namespace platform
