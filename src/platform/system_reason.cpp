/*
 * Turns an errno value into a message: the switch picks fixed words or leaves the pointer null,
 * and that null selects the system text alone.
 */
#include "platform/system_reason.h"

#include <cerrno>
#include <cstring>

namespace platform {

std::string systemReason(int errnum) {
  const char* words = nullptr;
  switch (errnum) {
    case EROFS:
      words = "磁盘只能读，不能写入";
      break;
    // Both share one wording; the appended strerror text still tells them apart.
    case EACCES:
    case EPERM:
      words = "没有权限";
      break;
    case ENOSPC:
      words = "磁盘已满";
      break;
    case EDQUOT:
      words = "磁盘配额已用完";
      break;
    case ENOENT:
      words = "找不到，已被移走或删除";
      break;
    case EIO:
      words = "读写磁盘出错";
      break;
    case ENOTDIR:
      words = "路径中的一项不是文件夹";
      break;
    default:
      break;
  }
  // Copied at once, since a later strerror call may overwrite its buffer.
  const std::string system = std::strerror(errnum);
  return words ? std::string(words) + "（" + system + "）" : system;
}

}  // namespace platform
