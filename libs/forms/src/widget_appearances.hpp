// Appearances written into widgets: a new normal appearance merged into a
// widget's /AP, and the one that shows a text, combo or list field's value,
// built one at a time as a field is filled in or by the thousand for a
// viewer's copy.
#pragma once

#include <string>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"
#include "forms/field.hpp"

namespace vl::forms::detail {

// The normal appearance of a text, combo or list widget showing the values
// (the field's recognised format applied, no script run), added to the
// document as << /N reference >>; empty when no object number is left.
cos::Dictionary value_appearance(cos::Document& document, const Field& field, const Widget& widget,
                                 const std::vector<std::string>& values);

// The widget's /AP with the new entries merged in (merge_widget_appearance),
// written.
base::Status<Error> write_widget_appearance(cos::Document& document, cos::ObjectId widget,
                                            const cos::Dictionary& appearance);

}  // namespace vl::forms::detail
