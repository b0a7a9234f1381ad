// Which folder the program keeps the show's content in (the program directory).
#pragma once

#include <string>

namespace data {

// Whether `dir` is a folder this process can create files in; a missing folder is created first,
// with its parents. On failure `why` (if given) says what went wrong.
bool writableFolder(const std::string& dir, std::string* why = nullptr);

struct ProgramDirChoice {
  std::string dir;
  // Empty, or why `dir` cannot be written: the operator is told once.
  std::string problem;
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

}  // namespace data
