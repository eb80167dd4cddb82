// Small steps every form edit takes: one read-modify-write of a dictionary
// object with the file layer's error carried as the form error, a field
// found by its full name, and names typed by a user with their surrounding
// white space removed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"
#include "forms/field.hpp"

namespace vl::forms::detail {

base::Status<Error> update(cos::Document& document, cos::ObjectId id, const cos::Document::DictionaryEdit& edit);
// The first field of that full name; nullptr when there is none.
const Field* find_field(const std::vector<Field>& fields, std::string_view name);
// Whether the field has a recognised calculation or a calculate script.
bool is_calculated(const Field& field);
std::string trim(std::string_view text);
// Adds the stream and gives << /N reference >>; an empty dictionary when the
// document has no object number left.
cos::Dictionary normal_appearance(cos::Document& document, cos::Stream stream);

}  // namespace vl::forms::detail
