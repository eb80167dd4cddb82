// What the checked pages paint and whether it is tagged: untagged painting
// operations and fonts per page, read once per check run through the page
// content and the form XObjects it paints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>

#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "model/page.hpp"

namespace vl::a11y {

struct ContentSummary {
  // Page index to its untagged painting operations; only counts above 0.
  std::map<std::size_t, std::uint64_t> untagged;
  // Page index to the fonts Tf selects there through a reference.
  std::map<std::size_t, std::set<cos::ObjectId>> fonts;
  bool has_text = false;
  bool has_images = false;
};

namespace content {

// Scans the selected pages in the order given; indexes beyond the list
// are skipped. Forms are followed 12 deep, never into one already being
// scanned; every painting of a form counts, though a form painted again
// the same way is scanned once. Never fails.
ContentSummary summarize(const cos::Document& document, std::span<const model::Page> pages,
                         std::span<const std::size_t> selected);

}  // namespace content
}  // namespace vl::a11y
