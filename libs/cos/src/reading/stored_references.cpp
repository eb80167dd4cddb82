#include "reading/stored_references.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "cos/document.hpp"
#include "filters/byte_classes.hpp"
#include "reading/load_context.hpp"

namespace vl::cos {

namespace detail {

namespace {

using filters::is_whitespace;

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool ends_token(std::uint8_t c) { return !filters::is_regular(c); }

constexpr std::size_t kMaxNumberDigits = 10;
constexpr std::size_t kMaxGenerationDigits = 5;

}  // namespace

std::uint32_t highest_reference_in(base::ByteSpan data) {
  const std::uint8_t* bytes = data.data();
  const std::size_t size = data.size();
  std::uint64_t highest = 0;
  // From each R back over white space, the generation, white space and the
  // number. Digit runs are bounded and white space is crossed back only to
  // the previous R at most, so the pass stays linear.
  for (std::size_t from = 0; from < size;) {
    const void* hit = std::memchr(bytes + from, 'R', size - from);
    if (hit == nullptr) break;
    const std::size_t r = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - bytes);
    from = r + 1;
    if (r + 1 < size && !ends_token(bytes[r + 1])) continue;
    std::size_t k = r;
    while (k > 0 && is_whitespace(bytes[k - 1])) --k;
    if (k == r) continue;
    const std::size_t generation_end = k;
    while (k > 0 && is_digit(bytes[k - 1]) && generation_end - k <= kMaxGenerationDigits) --k;
    if (k == generation_end || generation_end - k > kMaxGenerationDigits) continue;
    const std::size_t space_end = k;
    while (k > 0 && is_whitespace(bytes[k - 1])) --k;
    if (k == space_end) continue;
    const std::size_t number_end = k;
    while (k > 0 && is_digit(bytes[k - 1]) && number_end - k <= kMaxNumberDigits) --k;
    if (k == number_end || number_end - k > kMaxNumberDigits) continue;
    if (k > 0 && !ends_token(bytes[k - 1])) continue;
    std::uint64_t number = 0;
    for (std::size_t i = k; i < number_end; ++i) number = number * 10 + (bytes[i] - '0');
    highest = std::max(highest, number);
  }
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(highest, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace detail

std::uint32_t Document::highest_stored_reference() const {
  return stored_references_->highest([&] {
    std::uint32_t highest = detail::highest_reference_in(*data_);
    // Members of object streams are written compressed; their containers
    // are read as the objects are.
    std::vector<std::uint32_t> containers;
    for (const auto& [number, entry] : *xref_) {
      if (entry.kind == XrefEntry::kInObjectStream) containers.push_back(entry.stream_number);
    }
    std::sort(containers.begin(), containers.end());
    containers.erase(std::unique(containers.begin(), containers.end()), containers.end());
    for (const std::uint32_t container : containers) {
      detail::LoadContext ctx;
      const auto stream = object_stream(container, ctx);
      if (stream.ok()) highest = std::max(highest, detail::highest_reference_in(*(*stream)->decoded));
    }
    return highest;
  });
}

}  // namespace vl::cos
