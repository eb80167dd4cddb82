/*
 * Collects the ids of annotations with a given subtype by reading each page's /Annots array; pages
 * without a dictionary or such an array add nothing.
 */
#include "detail/annotations.hpp"

#include "cos/names.hpp"
#include "cos/resolve.hpp"

namespace vl::organize::detail {

namespace names = cos::names;

std::vector<cos::ObjectId> annotations_of(const cos::Document& document, std::span<const cos::ObjectId> pages,
                                          std::string_view subtype) {
  std::vector<cos::ObjectId> found;
  for (const cos::ObjectId id : pages) {
    const cos::Resolved<cos::Object> page(document.object(id.number));
    if (!page->as_dict()) continue;
    const cos::Resolved<cos::Object::Array> annots =
        cos::array(document, cos::Resolved<cos::Dictionary>(page, page->as_dict()), names::kAnnots);
    if (!annots) continue;
    for (const cos::Object& element : *annots) {
      const std::optional<cos::ObjectId> annot = element.as_reference();
      if (!annot) continue;
      const cos::Document::ObjectPtr dict = document.object(annot->number);
      const base::ByteVec* kind = dict->as_dict() ? dict->as_dict()->get_name(names::kSubtype) : nullptr;
      // An annotation without a /Subtype name is passed over. Nothing filters repeats, so one
      // listed on two of the pages is returned twice.
      if (kind && base::as_chars(*kind) == subtype) found.push_back(*annot);
    }
  }
  return found;
}

}  // namespace vl::organize::detail
