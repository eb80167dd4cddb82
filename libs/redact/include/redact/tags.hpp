// Structure clean-up after redaction: structure elements whose marked
// content was cut lose their replacement texts, and their kids whose
// sections no longer paint anything.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/error.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"

namespace vl::redact::tags {

// One marked-content section: the operations inside it, and whether one of
// them paints.
struct McidContent {
  base::ByteVec content;
  bool paints = false;
};

std::map<std::int64_t, McidContent> marked_content_digest(base::ByteSpan content);

struct McidChanges {
  std::set<std::int64_t> changed;  // differs after filtering, or gone
  std::set<std::int64_t> removed;  // gone, or paints nothing any more
};
// Each content is the page's streams joined with a line feed between them.
McidChanges marked_content_changes(base::ByteSpan before, base::ByteSpan after);

// The MCID a kid names on the redacted page.
std::optional<std::int64_t> kid_mcid(const cos::Object& kid, std::optional<cos::ObjectId> element_page,
                                     cos::ObjectId redacted_page);

// Every element naming a changed section, and every element above it (an
// ancestor's replacement text repeats its descendants'), loses /Alt,
// /ActualText and /E; removed sections leave the kids of the elements that
// name them. The number of elements rewritten, or the first update's
// failure.
base::Result<std::uint64_t, cos::Error> clean_structure(cos::Document& document, cos::ObjectId page,
                                                        const McidChanges& changes);

}  // namespace vl::redact::tags
