// Widget states and appearances after a value or a look was decided: the
// on/off state of buttons, merging a new /AP with the old one, and the
// refresh of every widget of a field.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"
#include "forms/field.hpp"

namespace vl::forms {

// Turns a check box or radio group on (state) or off (none): /V, every
// widget's /AS, and state appearances for widgets that have no /AP.
base::Status<Error> set_field_state(cos::Document& document, const Field& field,
                                    const std::optional<std::string>& state);

// The widget's /AP with the new entries in place; old /D and /R keep only
// the states of the new /N. Writes nothing.
cos::Dictionary merge_widget_appearance(const cos::Document& document, cos::ObjectId widget,
                                        const cos::Dictionary& new_appearance);

// Rebuilds the normal appearance of every widget of the named field.
base::Status<Error> refresh_field_appearance(cos::Document& document, std::string_view name);
// The same for every field, reading the fields once.
base::Status<Error> refresh_all_appearances(cos::Document& document);
// The same for the fields with these dictionaries, reading the fields once.
base::Status<Error> refresh_appearances_of(cos::Document& document, std::span<const cos::ObjectId> fields);

}  // namespace vl::forms
