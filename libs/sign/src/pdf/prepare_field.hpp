// The field and widget a new signature goes into: an existing unsigned
// signature field, or a new field merged with its widget on a page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "sign/pdf_sign.hpp"

namespace vl::sign::pdf::detail {

struct PreparedField {
  cos::ObjectId widget;
  Rect rect;
};

// The id of the page a new field goes on (options.page_index), found by
// walking the page tree only that far; none past the last page.
Result<std::optional<cos::ObjectId>> new_field_page(const cos::Document& document, const SignOptions& options);
// Sets the field's /V to the signature and the form's /SigFlags to 3.
// page: new_field_page's answer.
Result<PreparedField> prepare_field(cos::Document& document, const SignOptions& options, cos::ObjectId catalog,
                                    std::optional<cos::ObjectId> page, cos::ObjectId signature);
// "Signature{n}" for the smallest n not among the names.
std::string default_field_name(const std::vector<std::string>& names);
// (min x, min y, max x, max y).
Rect normalized_rect(double x0, double y0, double x1, double y1);

}  // namespace vl::sign::pdf::detail
