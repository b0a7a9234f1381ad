// A movie and how many times its control has started it (rt::Control::heardStarts): a new start
// plays it again from its first frame. What a movie view's page and voice follow.
#pragma once

#include <string>

namespace gui::movie {

struct Start {
  std::string movie;
  int count = -1;
  bool operator==(const Start&) const = default;
};

}  // namespace gui::movie
