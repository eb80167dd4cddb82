// Page labels from the catalog's /PageLabels number tree, read by the page
// model's reader and bounded here in total size; an error drops every label,
// while a range whose labels do not fit only loses its own.
#include <algorithm>
#include <map>

#include "cos/names.hpp"
#include "cos/page_labels.hpp"
#include "inspect/inspector.hpp"
#include "model/page_labels.hpp"
#include "render/limits.hpp"

namespace vl::render::inspect {

namespace names = cos::names;
using cos::Dictionary;
using cos::Object;

using LabelResult = base::Result<std::vector<std::string>, std::string>;

LabelResult Inspector::read_page_labels(const Dictionary& catalog, std::vector<PageGeometry>& pages,
                                        std::size_t page_count) const {
  const Object* tree = catalog.get(names::kPageLabels);
  if (!tree) return std::vector<std::string>();
  VL_TRY(model::PageLabelRead read, model::read_page_labels(*tree, lookup_));
  std::vector<std::string>& warnings = read.warnings;
  std::map<std::int64_t, model::PageLabelRange> ranges;
  for (model::PageLabelRange& range : read.ranges) {
    ranges.emplace(static_cast<std::int64_t>(range.start), std::move(range));
  }

  std::map<std::size_t, std::string> labels;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < page_count; ++i) {
    const auto index = static_cast<std::int64_t>(i);
    auto it = ranges.upper_bound(index);
    if (it == ranges.begin()) continue;
    --it;
    const auto& [start, range] = *it;
    std::string numeric;
    if (range.style) {
      // A first number below 2^31 and an offset below the page count.
      const auto number = range.first + static_cast<std::uint64_t>(index - start);
      const std::size_t room = kMaxLabelBytes - range.prefix.size();
      auto part = cos::page_labels::numeral(range.style, number, room);
      if (!part) {
        const std::string warning = "labels from page " + std::to_string(start + 1) + " exceed " +
                                    std::to_string(kMaxLabelBytes) +
                                    " UTF-8 bytes; those pages show their physical page numbers";
        if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) warnings.push_back(warning);
        continue;
      }
      numeric = std::move(*part);
    }
    std::string label = range.prefix + numeric;
    if (label.empty()) continue;
    total += label.size();
    if (total > kMaxLabelTotal) return base::err(std::string("custom labels exceed 4 MiB in total"));
    // Counted for the total, kept only for a page listed.
    if (i < pages.size()) labels.emplace(i, std::move(label));
  }
  for (auto& [i, label] : labels) pages[i].label = std::move(label);
  return warnings;
}

}  // namespace vl::render::inspect
