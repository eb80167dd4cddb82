// Writing the arrays that link fields and widgets: a page's /Annots, a
// field's /Kids, the form's /Fields.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"

namespace vl::forms::author::detail {

// Runs edit on the page's /Annots (resolved; empty when not an array) and
// stores it where it was (the referenced array object, or the page's
// direct entry) when edit reports a change. A page without /Annots is
// left alone.
base::Status<Error> edit_annots(cos::Document& document, cos::ObjectId page,
                                const std::function<bool(cos::Object::Array&)>& edit);
// Appends the widget to the page's /Annots, creating the entry when missing.
base::Status<Error> add_to_page_annots(cos::Document& document, cos::ObjectId page, cos::ObjectId widget);
// Appends to the field's /Kids (resolved; new when missing), stored direct.
base::Status<Error> append_kids(cos::Document& document, cos::ObjectId field, const std::vector<cos::ObjectId>& kids);
// Appends the field to the form's /Fields, written back inline.
void add_to_form_fields(cos::Document& document, cos::ObjectId form, cos::ObjectId field);
// Drops every reference to id from the array under key of the object's
// dictionary, stored as a direct array.
base::Status<Error> remove_reference_from_array(cos::Document& document, cos::ObjectId object, std::string_view key,
                                                cos::ObjectId id);
// The same on a dictionary value.
void drop_reference(const cos::Document& document, cos::Dictionary& dict, std::string_view key, cos::ObjectId id);

}  // namespace vl::forms::author::detail
