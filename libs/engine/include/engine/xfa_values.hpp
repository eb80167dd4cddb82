// An XFA form's data and the AcroForm fields the program edits, kept in
// step: on opening the fields take what the data holds (another viewer may
// have filled it), and after a change the fields' values go back into the
// data, so that XFA viewers show what was filled.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "xfa/render.hpp"

namespace vl::engine {

// A dynamic form laid out into pages and AcroForm fields, whose normal
// appearances the XFA library draws from their values as it writes them
// (once, not per field by name); the library's record of the layout, or
// its error text. The document is changed only on success.
base::Result<::vl::xfa::RenderOutcome, std::string> layout_xfa_form(cos::Document& document);

// "Dynamic XFA form laid out from its template: 2 pages, 1 field.", the
// layout's warnings after it, joined with "; " and ended by a full stop.
std::string laid_out_message(const ::vl::xfa::RenderOutcome& outcome);

// The full names of the fields whose values were taken from the XFA data,
// in the order met; a value equal to the field's own is not taken.
std::vector<std::string> apply_xfa_values(cos::Document& document);

// Writes the fields' values into the form's data packet. stream is the
// session's remembered packet stream: a later write replaces that stream
// in place, and it follows the library's new one. The library's message
// texts, or the failure's text.
base::Result<std::vector<std::string>, std::string> write_xfa_values(cos::Document& document,
                                                                     std::optional<cos::ObjectId>& stream);

// The message an opening adds for the fields whose values it took:
// "2 form field values were taken from this form's XFA data (filled in by
// another viewer): a, b", at most 5 names and then " and n more".
std::string taken_values_message(const std::vector<std::string>& names);

}  // namespace vl::engine
