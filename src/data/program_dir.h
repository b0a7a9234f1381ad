// Which folder the program keeps the show's content in (the program directory).
#pragma once

#include <string>

namespace data {

// Whether `dir` is a folder this process can create files in; a missing folder is created first,
// with its parents. On failure `why` (if given) says what went wrong.
bool writableFolder(const std::string& dir, std::string* why = nullptr);

// The program's name as the operator knows it (its about box's), the title of a box about the
// program itself rather than about a screen.
inline constexpr const char* kProgramTitle = "岚拓竞赛程序";

struct ProgramDirChoice {
  std::string dir;
  // Empty, or why `dir` cannot be written, for the log.
  std::string problem;
  // Empty, or the same for the operator, told once at the start (a box titled kProgramTitle): the
  // folder, the system's reason, and that the show runs on storing nothing.
  std::string notice;
};

// Whether `exeDir` is the bin/ folder of an installed program: the program's shared files lie at
// `dataFromBin` (relative, e.g. "../share/quizhost") and the folder is not in the build tree
// `buildDir` (which has the same layout).
bool installedProgramFolder(const std::string& exeDir, const std::string& dataFromBin, const std::string& buildDir);

// The program directory: the folder given on the command line, if any; otherwise the executable's
// folder when it can be written and is not an installed program's folder (a build tree); otherwise
// the user's data folder, created when missing. An installed program keeps its content there even
// when its bin/ folder is the user's own (an install into ~/.local).
ProgramDirChoice chooseProgramDir(const std::string& given, const std::string& exeDir, bool exeDirInstalled,
                                  const std::string& userDataDir);

// One copy of the program at a time on a program folder's content: two copies on the same
// databases each judge from the score they read and store over the other's judgement. The hold is
// an advisory lock (flock) on the content folder's own descriptor (the folder is created when
// missing; the program folder is held where it cannot be), taken before anything of the folder is
// opened and kept while this object lives. A folder's descriptor cannot be deleted or replaced
// under a running copy, and any user who can read the folder can take it, so a second copy is kept
// out whatever becomes of the files in it. The system lets it go when the process ends however it
// ends (kill -9 included), so a killed copy holds nothing back. Processes the program starts (the
// web engine's) do not inherit it. Copies on other folders are not held back.
class ProgramDirLock {
 public:
  enum class State {
    Held,      // this process holds the folder
    Taken,     // another process holds it: this one must not open the show
    Unlocked,  // the folder could not be held (it cannot be opened or locked): see problem()
  };
  explicit ProgramDirLock(const std::string& programDir);
  ~ProgramDirLock();
  ProgramDirLock(const ProgramDirLock&) = delete;
  ProgramDirLock& operator=(const ProgramDirLock&) = delete;

  State state() const { return state_; }
  // The folder held.
  const std::string& path() const { return path_; }
  // The folder's identity (device and inode), the same by every path to it; empty when it could
  // not be opened.
  const std::string& id() const { return id_; }
  // Why the lock could not be made (Unlocked), for the log.
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  State state_ = State::Unlocked;
  std::string path_;
  std::string id_;
  std::string problem_;
};

// What the copy running on a folder answered a second start's knock.
enum class RunningCopyAnswer {
  None,         // no answer: still starting before its events run, or hung
  Raised,       // it raised and activated its front window
  NoWindowYet,  // it answered with no window to raise: still starting, its first window to come
};
// What the operator of a second copy is told, in the program's words: that the running copy raised
// its window, that its window is still to come, or that it did not answer (still starting, or hung)
// and what to do.
std::string alreadyRunningText(const std::string& programDir, RunningCopyAnswer answer);
// What the operator is told when the folder could not be held.
std::string notHeldText(const std::string& programDir);

}  // namespace data
