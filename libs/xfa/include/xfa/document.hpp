// The form of an opened document as the engine's XFA side reads it: the
// template parsed into the form model and the form data, straight from the
// document's packets. Nothing is cached: each call reads the packets again.
#pragma once

#include <optional>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "xfa/data.hpp"
#include "xfa/error.hpp"
#include "xfa/model.hpp"

namespace vl::xfa::script {

// Errors: the packets' own, NotXfa without packets, "the XFA packets hold
// no template" for a blank packets text, and the parser's.
base::Result<model::Template, Error> parse_template(const cos::Document& document);
// None when the packets do not read or hold no data.
std::optional<data::DataNode> read_data(const cos::Document& document);

}  // namespace vl::xfa::script
