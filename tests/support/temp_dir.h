// A fresh folder per test, removed afterwards.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Creates a folder under the system's temporary directory on construction and deletes it with its
// contents on destruction; file() only joins a name to it, giving the full path that the static
// byte helpers take.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> n{0};
    // The process id separates test programs running at once, the counter the folders within one:
    // process 4120's third ends in "-4120-2".
    path_ = std::filesystem::temp_directory_path() /
            ("quizhost-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    // Process ids get reused, so a killed run's leftovers may bear this name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error code a failed removal doesn't throw, which in a destructor would end the
    // program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string path() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  static void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string readBytes(const std::string& path) {
    // A file that can't be opened reads as an empty string.
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};
