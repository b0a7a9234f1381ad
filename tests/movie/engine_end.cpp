// The web engine ends in the movie tests as it does when the program ends: its pages, then its
// profile, as the application goes (a routine the engine gives the application). The tests'
// application is otherwise never deleted, and the engine's threads would still run while the
// process's exit destroys what they use.
#include <gtest/gtest.h>

#include "../gui/harness.h"

namespace {

class EngineEnd : public ::testing::Environment {
 public:
  void TearDown() override { delete &guitest::qapp(); }
};

[[maybe_unused]] const ::testing::Environment* const kEngineEnd = ::testing::AddGlobalTestEnvironment(new EngineEnd);

}  // namespace
