// A plan for cutting a document into consecutive parts, and the page ranges
// it resolves to.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

namespace vl::organize {

// The half-open range [start, end) of page indices.
struct PageRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  bool operator==(const PageRange&) const = default;
};

class PageSelection {
 public:
  // A new part every k pages; 0 counts as 1.
  struct Every {
    std::uint64_t k = 1;
  };
  // A point p starts a new part at page index p.
  struct At {
    std::vector<std::uint64_t> points;
  };

  PageSelection(Every every) : plan_(every) {}
  PageSelection(At at) : plan_(std::move(at)) {}

  // Ascending, non-empty ranges that together cover pages 0..count-1;
  // points at 0 or at or beyond count are ignored.
  std::vector<PageRange> resolve(std::uint64_t count) const;

 private:
  std::variant<Every, At> plan_;
};

}  // namespace vl::organize
