// What the calling thread asks of operator new while a budget is alive, with a limit: the request
// that would take the total past it throws std::bad_alloc (once: what the code does then is
// neither counted nor refused). A check whose memory or copying grows
// with a file's tags instead of its sound then fails at once, where it would otherwise run for
// minutes or take gigabytes.
#pragma once

#include <cstddef>

class AllocationBudget {
 public:
  explicit AllocationBudget(std::size_t limit);
  ~AllocationBudget();
  AllocationBudget(const AllocationBudget&) = delete;
  AllocationBudget& operator=(const AllocationBudget&) = delete;

  std::size_t total() const;  // bytes asked for so far, refused ones included
  bool exceeded() const;
};
