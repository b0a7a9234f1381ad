#include "platform/path_guard.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/sql_ident.h"

namespace platform {

namespace {

std::map<std::string, std::weak_ptr<PathGuard>>& registry() {
  static std::map<std::string, std::weak_ptr<PathGuard>> all;
  return all;
}

std::string fileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// SQLite's lock bytes in a database file (the pending byte, the reserved byte and the shared
// range) and the lock slots of a WAL index, where every open connection holds a shared lock on the
// last slot for as long as it has the index open.
constexpr off_t kDbLocks = 0x40000000, kDbLockBytes = 512;
constexpr off_t kIndexLocks = 120, kIndexLockBytes = 9;

// A WAL index's layout (SQLite's file format): two copies of the index header (48 bytes each,
// the log's salts at offset 32), then the checkpoint information: the frames copied into the
// database at 96, the frames a checkpoint last set out to copy at 128.
constexpr std::size_t kSaltAt = 32, kBackfilledAt = 96, kAttemptedAt = 128, kIndexHeadBytes = 136;
// The log's salts in its own header (the index holds the same bytes), after its magic number.
constexpr std::size_t kLogSaltAt = 16, kLogSaltBytes = 8, kLogHeaderBytes = 32;
constexpr unsigned char kLogMagic[] = {0x37, 0x7f, 0x06};  // then 0x82 or 0x83

sqlite3_file* mainFile(sqlite3* db) {
  sqlite3_file* f = nullptr;
  if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
    return nullptr;
  return f;
}

// Reads the first n bytes of the log through the connection's own descriptor of it.
bool readLogHeader(sqlite3* db, char* out, int n) {
  sqlite3_file* f = nullptr;
  if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
    return false;
  return f->pMethods->xRead(f, out, n, 0) == SQLITE_OK;
}

std::string hex(const char* p, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[(static_cast<unsigned char>(p[i]) >> 4) & 15];
    out += digits[static_cast<unsigned char>(p[i]) & 15];
  }
  return out;
}

// The owner note: which database file (device, inode, size, modification time) a log with these
// salts was written for.
std::string noteOf(const FileAt& db, const std::string& salts) {
  std::ostringstream s;
  s << "quizhost-wal-owner 1 " << db.dev << ' ' << db.ino << ' ' << db.size << ' ' << db.mtime.tv_sec << ' '
    << db.mtime.tv_nsec << ' ' << salts << '\n';
  return s.str();
}

// Whether the note names a file of the same content as `db`: its size and modification time, to
// the nanosecond, and the log's salts. A copy made with its times kept (cp -a, a file manager's copy
// of the folder) is such a file: put back with the log and the note that came with it, it is the
// file the log was written for, though another inode.
bool sameContent(const std::string& note, const FileAt& db, const std::string& salts) {
  std::ostringstream s;
  s << ' ' << db.size << ' ' << db.mtime.tv_sec << ' ' << db.mtime.tv_nsec << ' ' << salts << '\n';
  return note.ends_with(s.str());
}

std::string readSmallFile(const std::string& path, std::size_t most) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  std::string out(most, '\0');
  const ssize_t n = ::pread(fd, out.data(), most, 0);
  ::close(fd);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

}  // namespace

FileAt FileAt::of(const std::string& path) {
  FileAt f;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return f;
  f.present = true;
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.size = st.st_size;
  f.mtime = st.st_mtim;
  f.ctime = st.st_ctim;
  return f;
}

std::string ownerNotePath(const std::string& db) { return db + "-wal.owner"; }

bool openElsewhere(const std::string& path, bool index) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = index ? kIndexLocks : kDbLocks;
  lock.l_len = index ? kIndexLockBytes : kDbLockBytes;
  const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

namespace {

// The locks SQLite's connections take on a database (its lock bytes) or its index (its lock
// slots), held by this process for as long as it lives, so that no other process opens the
// database or reads its log meanwhile. Not held when another process holds one of them (or the
// file is not there). Closing drops every lock this process has on the file: only for a file this
// process has no SQLite connection on.
class LocksHeld {
 public:
  LocksHeld(const std::string& path, bool index) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) return;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = index ? kIndexLocks : kDbLocks;
    lock.l_len = index ? kIndexLockBytes : kDbLockBytes;
    held_ = ::fcntl(fd_, F_SETLK, &lock) == 0;
  }
  ~LocksHeld() {
    if (fd_ >= 0) ::close(fd_);
  }
  LocksHeld(const LocksHeld&) = delete;
  LocksHeld& operator=(const LocksHeld&) = delete;
  // Another process has the file open as SQLite does.
  bool elsewhere() const { return fd_ >= 0 && !held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace

std::string renameAside(const std::string& path) {
  const std::string base = path + ".stale-" + std::to_string(::getpid());
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return {};
    // A file system without an exclusive rename: a second name, which fails where one exists.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      return aside;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

std::string setAsideForeignLog(const std::string& path) {
  const std::string notePath = ownerNotePath(path), log = path + "-wal", index = path + "-shm";
  const std::string note = readSmallFile(notePath, 256);
  if (note.empty()) return {};
  const std::string logHead = readSmallFile(log, kLogHeaderBytes);
  const FileAt db = FileAt::of(path);
  const std::string salts =
      logHead.size() < kLogHeaderBytes ? std::string() : hex(logHead.data() + kLogSaltAt, kLogSaltBytes);
  // No log, or another log than the one the note was written for (another program started it
  // anew since): nothing of the note's.
  if (salts.empty() || !db.present || !note.ends_with(" " + salts + "\n")) {
    ::unlink(notePath.c_str());
    return {};
  }
  // The log of the very file the note names, or of a copy of it put back with it: applied as usual.
  if (note == noteOf(db, salts) || sameContent(note, db, salts)) return {};
  // A log another process has open is its business: it has read it already. Otherwise the
  // database and its index are held locked as SQLite locks them until the log is set aside, so
  // that no process starting meanwhile reads it. (Taken last, only here: this process has no
  // connection on the path, whose locks the descriptors' closing would drop.)
  const LocksHeld dbLocks(path, false), indexLocks(index, true);
  if (dbLocks.elsewhere() || indexLocks.elsewhere()) return {};
  const std::string aside = renameAside(log);
  if (aside.empty()) return {};
  ::unlink(index.c_str());
  ::unlink(notePath.c_str());
  const std::string name = fileName(path);
  return "数据库文件 " + name + " 已不是日志文件（" + name +
         "-wal）所属的那个文件：程序写这个日志之后，它被另一个文件替换或改写了。这个日志文件不属于现在的数据库文件，"
         "没有写入它，已另存为 " +
         fileName(aside) + "。之前存入的成绩可能不在现在的数据库中，请核对。";
}

std::shared_ptr<PathGuard> PathGuard::of(const std::string& path) {
  auto& all = registry();
  auto it = all.find(path);
  if (it != all.end()) {
    if (auto g = it->second.lock()) {
      rt::StoreError err;
      if (g->check(err) != PathCheck::Severed) return g;
    }
    all.erase(path);
  }
  auto g = std::make_shared<PathGuard>(path);
  all[path] = g;
  return g;
}

bool PathGuard::inUse(const std::string& path) {
  auto& all = registry();
  auto it = all.find(path);
  return it != all.end() && !it->second.expired();
}

void PathGuard::join(GuardedConnection* c, const std::weak_ptr<LostWrites>& sink) {
  connections_.push_back(c);
  if (sink_.expired()) sink_ = sink;
}

void PathGuard::leave(GuardedConnection* c) {
  std::erase(connections_, c);
  if (severed_ || !connections_.empty() || !c->connection()) return;
  connections_.push_back(c);
  rt::StoreError err;
  const bool same = check(err) == PathCheck::Same;
  std::erase(connections_, c);
  if (!same) return;
  auto& all = registry();
  if (auto it = all.find(path_); it != all.end() && it->second.lock().get() == this) all.erase(it);
  // The last connection's close checkpoints the log into this very file: nothing is left for a
  // later start to tell apart.
  ::unlink(ownerNotePath(path_).c_str());
}

bool PathGuard::readHeader(Header& h) const {
  h.fill(0);
  for (GuardedConnection* c : connections_) {
    sqlite3_file* f = mainFile(c->connection());
    if (!f) continue;
    // Read through the connection's own descriptor: opening and closing another descriptor on
    // the file would drop the process's locks on it.
    const int rc = f->pMethods->xRead(f, h.data(), static_cast<int>(h.size()), 0);
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
  }
  return false;
}

CheckpointMarks PathGuard::marks() const {
  CheckpointMarks m;
  for (GuardedConnection* c : connections_) {
    sqlite3_file* f = mainFile(c->connection());
    if (!f || f->pMethods->iVersion < 2 || !f->pMethods->xShmMap) continue;
    // The index as the connection has it mapped already (never extended or opened here).
    void volatile* region = nullptr;
    if (f->pMethods->xShmMap(f, 0, 32 * 1024, 0, &region) != SQLITE_OK || !region) continue;
    f->pMethods->xShmBarrier(f);
    unsigned char bytes[kIndexHeadBytes];
    std::memcpy(bytes, const_cast<const void*>(region), sizeof bytes);
    auto u32 = [&bytes](std::size_t at) {
      std::uint32_t v;
      std::memcpy(&v, bytes + at, sizeof v);
      return v;
    };
    m.known = true;
    m.salt1 = u32(kSaltAt);
    m.salt2 = u32(kSaltAt + 4);
    m.backfilled = u32(kBackfilledAt);
    m.attempted = u32(kAttemptedAt);
    return m;
  }
  return m;
}

void PathGuard::pin() {
  sqlite3* db = connections_.empty() ? nullptr : connections_.front()->connection();
  const FileAt log = FileAt::of(path_ + "-wal");
  // The journal mode changes only with the log's coming or going (a connection in WAL mode keeps
  // its log for as long as it is open).
  if (!pinned_ || log.present != wal_.present) {
    wal_mode_ = false;
    if (sqlite3_stmt* st = nullptr;
        db && sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && st) {
      if (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* mode = sqlite3_column_text(st, 0);
        wal_mode_ = mode && std::strcmp(reinterpret_cast<const char*>(mode), "wal") == 0;
      }
      sqlite3_finalize(st);
    }
  }
  // The marks before the file: a checkpoint between the two is then seen at the next check.
  marks_ = wal_mode_ ? marks() : CheckpointMarks{};
  db_ = FileAt::of(path_);
  wal_ = log;
  shm_ = FileAt::of(path_ + "-shm");
  readHeader(header_);
  pinned_ = true;
  writeOwnerNote();
}

void PathGuard::writeOwnerNote() {
  if (!wal_mode_ || connections_.empty()) return;
  char head[kLogHeaderBytes];
  if (!readLogHeader(connections_.front()->connection(), head, sizeof head)) return;
  const std::string note = noteOf(db_, hex(head + kLogSaltAt, kLogSaltBytes));
  if (note == note_) return;
  // Not flushed: the note serves a kill of the program, after which the page cache still has it.
  const std::string path = ownerNotePath(path_);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return;
  if (::write(fd, note.data(), note.size()) == static_cast<ssize_t>(note.size())) note_ = note;
  ::close(fd);
}

void PathGuard::committed(const std::string& table, std::int64_t rowid, const rt::Record& fields) {
  last_ = {table, rowid, fields};
}

void PathGuard::stored(const std::string& table, std::size_t row, const rt::Record& fields) {
  Written& w = written_[{table, row}];
  if (last_.table == table) w.rowid = last_.rowid;  // the change just committed
  for (auto& [field, value] : fields) w.fields[field] = value;
}

bool PathGuard::storedReadsBack(rt::StoreError& err, bool& unsure) const {
  unsure = false;
  Header now{};
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  if (!readHeader(now) || std::memcmp(now.data(), kMagic, sizeof kMagic) != 0) return false;
  // Every record this run stored into the file, as it must read now: another file laid over in
  // place may well hold the value stored last, and still not the others.
  std::map<std::pair<std::string, std::int64_t>, rt::Record> expected;
  for (auto& [where, w] : written_)
    for (auto& [field, value] : w.fields) expected[{where.first, w.rowid}][field] = value;
  if (!last_.table.empty())
    for (auto& [field, value] : last_.fields) expected[{last_.table, last_.rowid}][field] = value;
  if (expected.empty()) return true;  // nothing this program stored could be missing there
  sqlite3* db = connections_.front()->connection();
  // Read from the file, not from the connection's cache: SQLite keeps its cache where a file laid
  // over happens to carry the same change counter.
  sqlite3_db_release_memory(db);
  bool same = true;
  int rc = SQLITE_OK;
  for (auto it = expected.begin(); same && it != expected.end(); ++it) {
    const auto& [record, fields] = *it;
    std::string sql;
    for (auto& [field, value] : fields) {
      (void)value;
      sql += (sql.empty() ? "SELECT " : ", ") + quoteIdent(field);
    }
    sql += " FROM " + quoteIdent(record.first) + " WHERE rowid = ?";
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    same = rc == SQLITE_OK;
    if (same) {
      sqlite3_bind_int64(st, 1, record.second);
      rc = sqlite3_step(st);
      same = rc == SQLITE_ROW;
      int i = 0;
      for (auto& [field, value] : fields) {
        (void)field;
        const unsigned char* t = same ? sqlite3_column_text(st, i++) : nullptr;
        if (!t || value != reinterpret_cast<const char*>(t)) same = false;
      }
    }
    sqlite3_finalize(st);
  }
  // Another program's lock keeps the file from being read now: told at the next use.
  if (!same && ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)) {
    unsure = true;
    err = {rt::StoreFault::Locked, "cannot read " + path_ + ": " + sqlite3_errmsg(db)};
  }
  return same;
}

bool PathGuard::anotherLogAtThePath() const {
  // No index of the program's in rollback-journal mode (and mapping one would make it): a log at
  // the path is then no log of its own anyway.
  if (!wal_mode_) return false;
  const CheckpointMarks index = marks();
  const std::string head = readSmallFile(path_ + "-wal", kLogHeaderBytes);
  if (!index.known || head.size() < kLogHeaderBytes || std::memcmp(head.data(), kLogMagic, sizeof kLogMagic) != 0 ||
      (static_cast<unsigned char>(head[3]) & 0xfe) != 0x82)
    return false;
  std::uint32_t salts[2];
  std::memcpy(salts, head.data() + kLogSaltAt, sizeof salts);
  return salts[0] != index.salt1 || salts[1] != index.salt2;
}

bool PathGuard::ownWork(rt::StoreError& err, bool& unsure) {
  unsure = false;
  if (wal_mode_) {
    const CheckpointMarks now = marks();
    if (now.known && marks_.known) return now != marks_;
  }
  return storedReadsBack(err, unsure);
}

PathCheck PathGuard::check(rt::StoreError& err) {
  if (severed_) {
    err = why_;
    return PathCheck::Severed;
  }
  if (!pinned_) return PathCheck::Same;
  // Read before the file: a checkpoint that writes the file after this read is still seen by the
  // marks read after the file, should the file show it.
  const CheckpointMarks before = wal_mode_ ? marks() : CheckpointMarks{};
  errno = 0;
  const FileAt db = FileAt::of(path_);
  if (!db.present && errno != ENOENT && errno != ENOTDIR) {
    // The path cannot be reached now (a folder's permission taken away): nothing is known of the
    // file there, and the connections stay as they are until it can be reached again.
    err = {rt::StoreFault::CannotOpen, "数据库文件无法访问：" + path_ + "（" + std::strerror(errno) + "）"};
    return PathCheck::CannotTell;
  }
  bool unsure = false;
  // The file was written: still this program's while `own` (pinned anew), not when it cannot be
  // told now; else it was written over.
  auto writtenBy = [&](bool own) {
    if (own) {
      pin();
      return PathCheck::Same;
    }
    if (unsure) return PathCheck::CannotTell;
    sever(Change::Overwritten, {rt::StoreFault::Rewritten, "数据库文件已被另一个文件改写：" + path_});
    err = why_;
    return PathCheck::Severed;
  };
  if (!db.present) {
    sever(Change::Moved, {rt::StoreFault::MovedAway, "数据库文件已被移走或删除：" + path_});
  } else if (!db.sameFile(db_)) {
    sever(Change::Moved, {rt::StoreFault::Replaced, "数据库文件已被另一个文件替换：" + path_});
  } else if (!FileAt::of(path_ + "-wal").sameFile(wal_) || !FileAt::of(path_ + "-shm").sameFile(shm_)) {
    Header now{};
    // Side files where there were none: another program's switch to WAL, which writes it into
    // the database's header and keeps what the file holds (a copy laid over in place with a log of
    // its own has the same header); else a log put beside the database.
    if (!wal_.present && !shm_.present && readHeader(now) && now[18] == 2 && now[19] == 2)
      return writtenBy(storedReadsBack(err, unsure));
    sever(Change::SideFiles, {rt::StoreFault::SideFiles, "数据库的附属文件（-wal、-shm）已被移走或替换：" + path_});
  } else {
    Header now{};
    // A file untouched since the pin needs no read of its header (most checks, every read).
    if (!db.untouched(db_) && (!db.sameContent(db_) || !readHeader(now) || now != header_))
      return writtenBy(ownWork(err, unsure));
    db_.ctime = db.ctime;  // at most a change of the file's status (its permission, a link)
    if (wal_mode_) {
      // The log started anew by another program's commit: the note names its new salts.
      const bool anew = before.salt1 != marks_.salt1 || before.salt2 != marks_.salt2;
      marks_ = before;
      if (anew) writeOwnerNote();
    }
  }
  if (!severed_) return PathCheck::Same;
  err = why_;
  return PathCheck::Severed;
}

void PathGuard::handOver(const std::vector<rt::UnsavedChange>& lost) const {
  if (lost.empty()) return;
  if (auto sink = sink_.lock(); sink && *sink) (*sink)(lost, why_);
}

void PathGuard::sever(Change how, rt::StoreError why) {
  severed_ = true;
  why_ = std::move(why);
  auto& all = registry();
  if (auto it = all.find(path_); it != all.end() && it->second.lock().get() == this) all.erase(it);
  std::vector<rt::UnsavedChange> lost;
  for (auto& [where, w] : written_) lost.push_back({path_, where.first, where.second, w.fields});
  written_.clear();
  // Another file at the path (or none): nothing this program stored is in it. Handed over before
  // anything else is done, as the receiver keeps it durably: until then the path's log may be the
  // only place that still holds it, and the checkpoint below empties that log into the file moved
  // away, and the side files are moved or removed after it.
  if (how != Change::SideFiles) handOver(lost);
  // The log the connections have open goes into the file they have open, unless that file was
  // written over in place. Only when that file is the one at the path is nothing lost there.
  bool complete = false;
  if (how != Change::Overwritten && !connections_.empty() && connections_.front()->connection()) {
    int log = -1, done = -1;
    sqlite3* db = connections_.front()->connection();
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &done);
    if (rc != SQLITE_OK) rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
    complete = how == Change::SideFiles && rc == SQLITE_OK && log == done;
  }
  // Side files removed or replaced while the database stayed: the checkpoint went into the very
  // file at the path, and only what it could not copy there is lost.
  if (how == Change::SideFiles && !complete) handOver(lost);
  // A file written over in place together with its log (a backup folder restored by a copy): the
  // log at the path is that file's own, and a fresh open reads the two together.
  const bool logOfTheNewFile = how == Change::Overwritten && anotherLogAtThePath();
  for (GuardedConnection* c : connections_) c->closeQuietly();
  connections_.clear();
  ::unlink(ownerNotePath(path_).c_str());
  // The side files at the path: the program's own are set aside (the log of a file written over,
  // which went nowhere) or removed, so no other file meets them; others stay for the file that
  // came with them, unless the database is still this program's own file. Side files another
  // process has open are its own business and stay as they are. (This process has no connection
  // on the path any more: probing the locks cannot drop one of its own.)
  const std::string log = path_ + "-wal", index = path_ + "-shm";
  const bool elsewhere = FileAt::of(index).present ? openElsewhere(index, true) : openElsewhere(path_, false);
  if (!elsewhere) {
    for (auto [side, pinned] : {std::pair{log, wal_}, std::pair{index, shm_}}) {
      const FileAt now = FileAt::of(side);
      if (!now.present || (side == log && logOfTheNewFile)) continue;
      const bool own = pinned.present && now.sameFile(pinned);
      if (!own && how != Change::SideFiles) continue;
      const bool keep = side == log && (how == Change::Overwritten || !own);
      if (!keep || renameAside(side).empty()) ::unlink(side.c_str());
    }
  }
}

}  // namespace platform
