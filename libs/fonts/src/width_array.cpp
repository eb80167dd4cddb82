/*
 * Walks the array with one index whose step depends on the second element of the entry: two when
 * that element is an array, three otherwise. In 1 [500 600] 3 5 700, CIDs 1 and 2 get 500 and 600
 * and the range 3 to 5 gets 700.
 */
#include "width_array.hpp"

#include <limits>

#include "cos/resolve.hpp"
#include "font_values.hpp"

namespace vl::fonts::detail {

void read_width_array(const cos::Document& document, const cos::Object::Array& array,
                      std::unordered_map<std::uint32_t, double>& cid_widths, std::vector<WidthRange>& width_ranges) {
  constexpr std::uint64_t kLastCid = std::numeric_limits<std::uint32_t>::max();
  std::size_t i = 0;
  while (i < array.size()) {
    const std::optional<double> first = cos::number(document, array[i]);
    if (!first || i + 1 >= array.size()) return;
    const std::uint32_t cid = clamp_u32(*first);
    const cos::Resolved<cos::Object> next = cos::resolve(document, array[i + 1]);
    if (const cos::Object::Array* list = next->as_array()) {
      for (std::size_t k = 0; k < list->size(); ++k) {
        // CIDs past the last one have no width to take.
        if (std::uint64_t{cid} + k > kLastCid) break;
        // An element that is no number still uses up its CID.
        if (const std::optional<double> width = cos::number(document, (*list)[k])) {
          cid_widths[static_cast<std::uint32_t>(cid + k)] = *width;
        }
      }
      i += 2;
      continue;
    }
    const std::optional<double> last = next->as_f64();
    const std::optional<double> width = i + 2 < array.size() ? cos::number(document, array[i + 2]) : std::nullopt;
    if (last && width) width_ranges.push_back({cid, clamp_u32(*last), *width});
    // Steps over the entry even when its last CID or width was unusable.
    i += 3;
  }
}

}  // namespace vl::fonts::detail
