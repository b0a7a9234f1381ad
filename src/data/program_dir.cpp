#include "data/program_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "data/paths.h"
#include "platform/system_reason.h"

namespace fs = std::filesystem;

namespace data {

bool writableFolder(const std::string& dir, std::string* why) {
  auto fail = [why](const std::string& what) {
    if (why) *why = what;
    return false;
  };
  if (dir.empty()) return fail("没有给出文件夹");
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return fail(ec ? platform::systemReason(ec.value()) : "不是文件夹");
  }
  // A file created and removed again: file modes, read-only mounts and full quotas all show here
  // (the modes alone would not: root writes anywhere).
  std::string probe = dir + "/.quizhost-write-XXXXXX";
  std::vector<char> name(probe.begin(), probe.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return fail(platform::systemReason(errno));
  close(fd);
  unlink(name.data());
  return true;
}

bool installedProgramFolder(const std::string& exeDir, const std::string& dataFromBin, const std::string& buildDir) {
  std::error_code ec;
  const fs::path exe = fs::weakly_canonical(exeDir, ec);
  if (!buildDir.empty()) {
    const fs::path rel = exe.lexically_relative(fs::weakly_canonical(buildDir, ec));
    if (!rel.empty() && *rel.begin() != "..") return false;
  }
  return fs::is_directory(exe / dataFromBin, ec);
}

ProgramDirChoice chooseProgramDir(const std::string& given, const std::string& exeDir, bool exeDirInstalled,
                                  const std::string& userDataDir) {
  std::string why;
  auto chosen = [&why](const std::string& dir) {
    ProgramDirChoice c{dir, {}, {}};
    if (!writableFolder(dir, &why)) {
      c.problem = "The program directory " + dir + " cannot be written (" + why +
                  "): the show's content, settings and scores cannot be stored. Start the program with a "
                  "folder that can be written: quizhost <folder>.";
      // Neither the databases nor the journal that keeps what they could not take for the next
      // start can be written there: a judged score is shown and told unstored, and is gone with
      // the program.
      c.notice = "程序文件夹不能写入：\n" + dir + "\n原因：" + why +
                 "\n比赛仍可进行，但什么都不能存入：判分后的成绩、更改的设置和题目都不会保存，"
                 "程序结束后即丢失。\n要保存成绩，请退出程序，以一个可以写入的文件夹重新启动：quizhost <文件夹>";
    }
    return c;
  };
  if (!given.empty()) return chosen(given);
  if (!exeDirInstalled && writableFolder(exeDir)) return {exeDir, {}, {}};
  if (userDataDir.empty()) return chosen(exeDir);
  return chosen(userDataDir);
}

ProgramDirLock::ProgramDirLock(const std::string& programDir) {
  const std::string content = programPath(programDir, kContentFolder);
  std::error_code ec;
  fs::create_directories(content, ec);
  // The content folder itself is held (the program folder where the content folder cannot be
  // made): nobody deletes or replaces a folder's own descriptor, anyone who can read the folder
  // can hold it, and every path to it (a link, a second mount) holds the same one.
  path_ = fs::is_directory(content, ec) || !fs::is_directory(programDir, ec) ? content : programDir;
  fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    problem_ = "cannot open the folder " + path_ + " to hold it: " + std::strerror(errno);
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) == 0)
    id_ = std::to_string(static_cast<unsigned long long>(st.st_dev)) + "-" +
          std::to_string(static_cast<unsigned long long>(st.st_ino));
  int r;
  do r = ::flock(fd_, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r == 0) {
    state_ = State::Held;
    return;
  }
  if (errno == EWOULDBLOCK) {
    state_ = State::Taken;
  } else {
    problem_ = "cannot hold the folder " + path_ + ": " + std::strerror(errno);
  }
  ::close(fd_);
  fd_ = -1;
}

ProgramDirLock::~ProgramDirLock() {
  if (fd_ >= 0) ::close(fd_);  // lets the lock go
}

std::string notHeldText(const std::string& programDir) {
  return "无法确认这个文件夹上没有另一个本程序在运行：\n" + programDir +
         "\n同一个文件夹上只能运行一个程序，否则两个程序会互相覆盖对方存入的成绩。"
         "请确认没有另一个本程序在这个文件夹上运行。";
}

std::string alreadyRunningText(const std::string& programDir, RunningCopyAnswer answer) {
  const std::string running = "本程序已经在这个文件夹上运行：\n" + programDir + "\n";
  const std::string once = "同一个文件夹上只能运行一个程序，否则两个程序会互相覆盖对方存入的成绩。";
  if (answer == RunningCopyAnswer::Raised) return running + once + "这次启动不再打开竞赛；请使用已经打开的程序窗口。";
  if (answer == RunningCopyAnswer::NoWindowYet)
    return running + "那个程序还在启动，还没有窗口可以显示。" + once +
           "这次启动不再打开竞赛；请稍等，等那个程序的窗口出现后使用它。";
  return running + "但那个程序的窗口没有应答：它可能还在启动，也可能已经停止响应。" + once +
         "这次启动不再打开竞赛。\n请稍等片刻再启动一次；如果那个程序已经停止响应，请先结束它"
         "（在系统监视器中结束它的进程，或用 kill 命令），再启动本程序。";
}

}  // namespace data
