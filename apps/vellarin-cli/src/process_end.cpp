#include "process_end.hpp"

#include <mutex>
#include <utility>
#include <vector>

namespace vl::cli {
namespace {

struct Left {
  std::mutex mutex;
  std::vector<std::shared_ptr<const void>> objects;
};

// Never destroyed: a process ended with _Exit runs no destructors, and one
// that returns from main has released everything already.
Left& left() {
  static Left* const instance = new Left;
  return *instance;
}

}  // namespace

void leave_to_process_end(std::shared_ptr<const void> object) {
  Left& l = left();
  const std::lock_guard lock(l.mutex);
  l.objects.push_back(std::move(object));
}

void release_left() {
  std::vector<std::shared_ptr<const void>> objects;
  Left& l = left();
  {
    const std::lock_guard lock(l.mutex);
    objects.swap(l.objects);
  }
}

}  // namespace vl::cli
