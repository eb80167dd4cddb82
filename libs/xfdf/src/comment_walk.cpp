/*
 * Finds the annotations of the given pages, page by page in list order, and passes them to a
 * callback. The general walk resolves references and silently skips what is not a list or a
 * dictionary; the comment walk runs on top of it and lets through the kinds in the kind table.
 */
#include "comment_walk.hpp"

#include "cos/names.hpp"
#include "formats.hpp"

namespace vl::xfdf::detail {

namespace names = cos::names;

void for_each_annotation(const cos::Document& document, const std::vector<model::Page>& pages,
                         const std::function<void(std::size_t, const cos::Object&, const cos::Dictionary&)>& visit) {
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const cos::Object* annots = pages[p].dictionary.get(names::kAnnots);
    if (annots == nullptr) continue;
    const auto list = follow(document, *annots);
    const cos::Object::Array* array = list->as_array();
    if (array == nullptr) continue;
    for (const cos::Object& element : *array) {
      const auto target = follow(document, element);
      // dict is reached through target, which lives for one turn of the loop, so a visitor must
      // copy what it wants to keep.
      if (const cos::Dictionary* dict = target->as_dict()) visit(p, element, *dict);
    }
  }
}

void for_each_comment(const cos::Document& document, const std::vector<model::Page>& pages,
                      const std::function<void(const CommentRef&)>& visit) {
  for_each_annotation(document, pages, [&](std::size_t p, const cos::Object& element, const cos::Dictionary& dict) {
    const base::ByteVec* subtype = dict.get_name(names::kSubtype);
    if (subtype == nullptr) return;
    const auto kind = kind_of_subtype(base::as_chars(*subtype));
    if (!kind) return;
    visit(CommentRef{p, element.as_reference(), &dict, *kind});
  });
}

}  // namespace vl::xfdf::detail
