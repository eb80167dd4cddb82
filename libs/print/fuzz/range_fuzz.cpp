// Page-range texts of any bytes against documents of up to 65,535 pages,
// with and without page labels: no crash, and a selection is never empty,
// never past the bound and names only pages that exist.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/checks.hpp"
#include "print/limits.hpp"
#include "print/range.hpp"

namespace vl::print {
namespace {

using vl::fuzz::check;

}  // namespace
}  // namespace vl::print

// Byte 0-1: the page count; byte 2: subset, reverse and whether the pages
// are labelled i, ii, ..., ...; the rest: the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl::print;
  if (size < 3) return 0;
  const std::uint64_t count = data[0] | (std::uint64_t{data[1]} << 8);
  const Subset subset = static_cast<Subset>(data[2] % 3);
  const bool reverse = (data[2] & 4) != 0;
  std::vector<std::string> labels;
  if ((data[2] & 8) != 0) {
    for (std::uint64_t i = 0; i < count && i < 64; ++i) labels.push_back(i % 2 ? "A-" + std::to_string(i) : "x");
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  const auto pages = range::parse_page_ranges(count, text, labels, subset, reverse);
  if (!pages.ok()) {
    check(!pages.error().fmt().empty());
    return 0;
  }
  check(!pages->empty() && pages->size() <= kMaxSelectedPages);
  for (const std::uint64_t page : *pages) check(page < count);
  return 0;
}
