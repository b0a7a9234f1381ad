// Whole-file replacement: the permissions a replaced file keeps and the ones a new file gets.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace {

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Sets the process umask for one test and puts the old one back.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

TEST(ReplaceFile, ReplacedFileKeepsItsPermissions) {
  TempDir dir;
  Umask mask(022);  // would give 0644 to a file made anew
  for (mode_t mode : {0600, 0640, 0444, 0664, 0660}) {
    const std::string path = dir.file("kept-" + std::to_string(mode));
    TempDir::writeBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(platform::replaceFile(path, "new")) << std::oct << mode;
    EXPECT_EQ(TempDir::readBytes(path), "new");
    EXPECT_EQ(modeOf(path), mode) << "mode " << std::oct << mode;
  }
}

TEST(ReplaceFile, NewFileGetsWhatTheUmaskLeaves) {
  TempDir dir;
  for (mode_t mask : {022, 027, 002}) {
    Umask set(mask);
    const std::string path = dir.file("new-" + std::to_string(mask));
    ASSERT_TRUE(platform::replaceFile(path, "text"));
    EXPECT_EQ(TempDir::readBytes(path), "text");
    EXPECT_EQ(modeOf(path), 0666 & ~mask) << "umask " << std::oct << mask;
  }
}

}  // namespace
