// The system's reason for a failed file operation, as a Chinese box says it.
#pragma once

#include <string>

namespace platform {

// The common causes in Chinese words, the system's own text after them for a technician
// ("没有权限（Permission denied）"); any other error by the system's text alone.
std::string systemReason(int errnum);

}  // namespace platform
