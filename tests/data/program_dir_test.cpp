// Where the program keeps the show's content: the folder given, the executable's folder when it can
// be written, else the user's data folder; a folder that cannot be written is named in one problem,
// and told to the operator with the system's reason and what the show does without it.
#include "data/program_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "support/mounts.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace fs = std::filesystem;

TEST(ProgramDir, ChoosesTheFirstFolderThatCanBeWritten) {
  TempDir tmp;
  const std::string root = tmp.path();
  // A folder below a plain file can be neither created nor written, whoever runs the test.
  std::ofstream(root + "/file") << "x";
  const std::string bad = root + "/file/bin";
  fs::create_directories(root + "/exe");
  const std::string exe = root + "/exe", user = root + "/home/.local/share/quizhost", mine = root + "/my show";

  struct Case {
    const char* what;
    std::string given, exeDir;
    bool installed;
    std::string userDir;
    std::string dir;
    bool problem;
  } cases[] = {
      {"a build tree keeps its own folder", "", exe, false, user, exe, false},
      {"a program whose folder cannot be written goes to the user's data folder", "", bad, false, user, user, false},
      {"so does an installed program in the user's own bin/", "", exe, true, user, user, false},
      {"a folder given on the command line wins", mine, exe, true, user, mine, false},
      {"a given folder that cannot be written is said", bad, exe, false, user, bad, true},
      {"no user data folder either", "", bad, false, "", bad, true},
      {"the user's data folder cannot be made", "", bad, true, bad + "/share", bad + "/share", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data::ProgramDirChoice got = data::chooseProgramDir(c.given, c.exeDir, c.installed, c.userDir);
    EXPECT_EQ(got.dir, c.dir);
    EXPECT_EQ(!got.problem.empty(), c.problem) << got.problem;
    EXPECT_EQ(!got.notice.empty(), c.problem) << got.notice;
    if (c.problem) {
      EXPECT_NE(got.problem.find(c.dir), std::string::npos) << got.problem;
      EXPECT_EQ(
          got.notice.rfind("程序文件夹不能写入：\n" + c.dir + "\n原因：路径中的一项不是文件夹（Not a directory）\n", 0),
          0u)
          << got.notice;
      EXPECT_NE(got.notice.find("什么都不能存入"), std::string::npos) << got.notice;
      EXPECT_NE(got.notice.find("程序结束后即丢失"), std::string::npos) << got.notice;
    } else {
      EXPECT_TRUE(fs::is_directory(got.dir));
      // The probe leaves nothing behind.
      EXPECT_TRUE(fs::is_empty(got.dir)) << got.dir;
    }
  }
}

// A read-only disk, a folder without permission: the box gives the reason in Chinese words, the
// system's own after them.
TEST(ProgramDir, TheReasonIsToldInChineseWords) {
  TempDir tmp;
  const std::string ro = tmp.path() + "/ro", closed = tmp.path() + "/closed";
  fs::create_directories(ro);
  fs::create_directories(closed);
  testsupport::ReadOnlyMount mount(ro);
  if (mount.readOnly()) {
    const data::ProgramDirChoice got = data::chooseProgramDir(ro, ro, false, "");
    EXPECT_NE(got.notice.find("\n原因：磁盘只能读，不能写入（Read-only file system）\n"), std::string::npos)
        << got.notice;
  }
  // No permission: as an ordinary user, since root writes anywhere.
  ::chmod(closed.c_str(), 0555);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(10);
    const data::ProgramDirChoice got = data::chooseProgramDir(closed, closed, false, "");
    _exit(got.notice.find("\n原因：没有权限（Permission denied）\n") == std::string::npos ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ProgramDir, InstalledFolderHasTheSharedFilesBesideItOutsideTheBuildTree) {
  TempDir tmp;
  const std::string root = tmp.path();
  for (const char* d : {"/usr/bin", "/usr/share/quizhost", "/build/src", "/build/share/quizhost", "/plain"})
    fs::create_directories(root + d);
  EXPECT_TRUE(data::installedProgramFolder(root + "/usr/bin", "../share/quizhost", root + "/build"));
  EXPECT_TRUE(data::installedProgramFolder(root + "/usr/bin", "../share/quizhost", ""));
  EXPECT_FALSE(data::installedProgramFolder(root + "/build/src", "../share/quizhost", root + "/build"));
  EXPECT_FALSE(data::installedProgramFolder(root + "/plain", "../share/quizhost", root + "/build"));
}

// One copy of the program on a folder: another process holding it keeps this one out until it ends
// (killed, as a crash ends it, it holds nothing back); a process the holder started (the web
// engine's) does not keep it; another folder is free.
TEST(ProgramDir, OneProcessHoldsAFolderUntilItEndsHoweverItEnds) {
  using State = data::ProgramDirLock::State;
  TempDir tmp;
  const std::string show = tmp.file("show"), other = tmp.file("other");

  // Another process takes the folder and says so through a pipe.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    data::ProgramDirLock held(show);
    const char state = held.state() == State::Held ? 'h' : 'x';
    (void)!::write(ready[1], &state, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char state = 0;
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(state, 'h');
  EXPECT_EQ(data::ProgramDirLock(show).state(), State::Taken);
  EXPECT_EQ(data::ProgramDirLock(other).state(), State::Held);
  // The folder itself is held: by another path to it, and with every file in it gone.
  fs::create_directory_symlink(show, tmp.file("link"));
  fs::remove_all(tmp.file("show/动画录像图片存放处/.quizhost.lock"));
  const data::ProgramDirLock byLink(tmp.file("link"));
  EXPECT_EQ(byLink.state(), State::Taken);
  EXPECT_EQ(byLink.id(), data::ProgramDirLock(show).id());
  EXPECT_NE(byLink.id(), data::ProgramDirLock(other).id());
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);

  std::optional<data::ProgramDirLock> mine;
  mine.emplace(show);
  EXPECT_EQ(mine->state(), State::Held);
  EXPECT_TRUE(fs::is_directory(tmp.file("show/动画录像图片存放处")));
  // A child started while the folder is held (as the web engine is) lets it go with its copy of the
  // descriptor, closed as it runs its own program.
  pid_t child = 0;
  std::string sleep = "sleep", seconds = "60";
  char* argv[] = {sleep.data(), seconds.data(), nullptr};
  ASSERT_EQ(::posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
  EXPECT_EQ(data::ProgramDirLock(show).state(), State::Taken);
  mine.reset();
  // posix_spawn returns as the child's new program takes its memory; the kernel closes the
  // child's inherited descriptors just after, so the folder is free a moment later, not at once.
  EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return data::ProgramDirLock(show).state() == State::Held; }));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);

  // A folder that cannot be written has no lock to take: the program goes on, and says why.
  std::ofstream(tmp.file("file")) << "x";
  data::ProgramDirLock none(tmp.file("file/bin"));
  EXPECT_EQ(none.state(), State::Unlocked);
  EXPECT_FALSE(none.problem().empty());
}

// A second start on a held folder: where the running copy raised its window the operator is sent
// there; where it has no window yet, told to wait for it; where it did not answer, told that it
// may still be starting or hung and what to do, and never sent to a window that does not answer.
TEST(ProgramDir, ASecondStartSaysWhetherTheRunningCopyAnswered) {
  using data::RunningCopyAnswer;
  const struct {
    RunningCopyAnswer answer;
    const char* trace;
    std::vector<const char*> said, unsaid;
  } cases[] = {
      {RunningCopyAnswer::Raised, "raised", {"请使用已经打开的程序窗口"}, {"没有应答", "还没有窗口"}},
      {RunningCopyAnswer::NoWindowYet,
       "no window yet",
       {"还在启动", "还没有窗口", "等那个程序的窗口出现后使用它"},
       {"请使用已经打开的程序窗口", "没有应答", "请先结束它"}},
      {RunningCopyAnswer::None,
       "no answer",
       {"窗口没有应答", "可能还在启动", "停止响应", "请稍等片刻再启动一次", "请先结束它"},
       {"请使用已经打开的程序窗口", "还没有窗口"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    const std::string text = data::alreadyRunningText("/shows/final", c.answer);
    EXPECT_EQ(text.rfind("本程序已经在这个文件夹上运行：\n/shows/final\n", 0), 0u) << text;
    for (const char* words : c.said) EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
    for (const char* words : c.unsaid) EXPECT_EQ(text.find(words), std::string::npos) << words << "\n" << text;
  }
}
