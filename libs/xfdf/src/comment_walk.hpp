// The comments of a document the writers export: per page in page-tree
// order, the /Annots elements whose /Subtype is in the kind table.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "model/page.hpp"
#include "xfdf/tables.hpp"

namespace vl::xfdf::detail {

struct CommentRef {
  std::size_t page = 0;
  // The element itself when /Annots lists the comment by reference.
  std::optional<cos::ObjectId> id;
  const cos::Dictionary* dict = nullptr;
  AnnotKindRow kind;
};

// Calls visit for each element of each page's /Annots that resolves to a
// dictionary (with its kind when the kind table has it).
void for_each_annotation(
    const cos::Document& document, const std::vector<model::Page>& pages,
    const std::function<void(std::size_t page, const cos::Object& element, const cos::Dictionary& dict)>& visit);

// Calls visit for each exported comment, in order.
void for_each_comment(const cos::Document& document, const std::vector<model::Page>& pages,
                      const std::function<void(const CommentRef&)>& visit);

}  // namespace vl::xfdf::detail
