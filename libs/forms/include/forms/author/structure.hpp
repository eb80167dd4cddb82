// Structure edits of the field tree: deleting a field, and duplicating a
// field's widget onto other pages (splitting a merged field and widget
// first).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"

namespace vl::forms::author {

// Unlinks the field's widgets from the pages and the field from its parent
// or /AcroForm /Fields; no object is deleted.
base::Status<Error> delete_field(cos::Document& document, std::string_view name);

// Copies of the field's first widget on the given pages that do not carry
// it yet; the number of widgets added.
base::Result<std::uint64_t, Error> duplicate_field(cos::Document& document, std::string_view name,
                                                   const std::vector<std::uint64_t>& pages);

// Turns a field that is its own widget into a parent with one kid widget
// (moving the widget keys, its action, its optional content and its widget
// triggers); the new widget's id.
base::Result<cos::ObjectId, Error> split_merged_widget(cos::Document& document, cos::ObjectId field,
                                                       std::optional<std::uint64_t> page);

}  // namespace vl::forms::author
