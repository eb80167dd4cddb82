#include "detail/annotations.hpp"

#include "cos/names.hpp"
#include "detail/resolve.hpp"

namespace vl::organize::detail {

namespace names = cos::names;

std::vector<cos::ObjectId> annotations_of(const cos::Document& document, std::span<const cos::ObjectId> pages,
                                          std::string_view subtype) {
  std::vector<cos::ObjectId> found;
  for (const cos::ObjectId id : pages) {
    const Followed page = object(document, id);
    if (!page.dict()) continue;
    const Followed annots = follow(document, *page.dict(), names::kAnnots);
    if (!annots.array()) continue;
    for (const cos::Object& element : *annots.array()) {
      const std::optional<cos::ObjectId> annot = element.as_reference();
      if (!annot) continue;
      const Followed dict = object(document, *annot);
      const base::ByteVec* kind = dict.dict() ? dict.dict()->get_name(names::kSubtype) : nullptr;
      if (kind && base::as_chars(*kind) == subtype) found.push_back(*annot);
    }
  }
  return found;
}

}  // namespace vl::organize::detail
