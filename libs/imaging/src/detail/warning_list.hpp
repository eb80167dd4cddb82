// The warnings of one decode: each text once, at most kMaxWarnings of them,
// then a count of the rest.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vl::imaging::detail {

class WarningList {
 public:
  void add(std::string text);
  bool empty() const { return texts_.empty(); }
  // The texts in the order first seen, with "{n} more warnings" appended
  // when some were dropped.
  std::vector<std::string> take();

 private:
  std::vector<std::string> texts_;
  std::size_t dropped_ = 0;
};

}  // namespace vl::imaging::detail
