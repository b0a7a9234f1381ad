// The system's reasons as a Chinese box gives them: the common causes in Chinese words, the
// system's own text after them; any other by the system's text alone.
#include "platform/system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST(SystemReason, CommonCausesInChineseWordsTheSystemsTextAfter) {
  const struct {
    int err;
    const char* words;
  } cases[] = {
      {EROFS, "磁盘只能读，不能写入"},
      {EACCES, "没有权限"},
      {EPERM, "没有权限"},
      {ENOSPC, "磁盘已满"},
      {EDQUOT, "磁盘配额已用完"},
      {ENOENT, "找不到，已被移走或删除"},
      {EIO, "读写磁盘出错"},
      {ENOTDIR, "路径中的一项不是文件夹"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::systemReason(c.err), std::string(c.words) + "（" + std::strerror(c.err) + "）");
  EXPECT_EQ(platform::systemReason(EMFILE), std::strerror(EMFILE));
}
