// The test program's operator new, counting for AllocationBudget (thread by thread; other threads
// and plain malloc are not counted).
#include "allocation_budget.h"

#include <cstdlib>
#include <new>

namespace {

struct Count {
  bool on = false;
  bool exceeded = false;
  std::size_t limit = 0, total = 0;
};
thread_local Count count;

}  // namespace

AllocationBudget::AllocationBudget(std::size_t limit) { count = {true, false, limit, 0}; }
AllocationBudget::~AllocationBudget() { count.on = false; }
std::size_t AllocationBudget::total() const { return count.total; }
bool AllocationBudget::exceeded() const { return count.exceeded; }

void* operator new(std::size_t n) {
  if (count.on) {
    count.total += n;
    if (count.total > count.limit) {
      // Refused once; what the code then does about it (a message, say) is not refused again.
      count.exceeded = true;
      count.on = false;
      throw std::bad_alloc();
    }
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
