// The template parser: the XFA template of the packets text read into the
// form model. Lenient: unknown elements and attributes are passed over and
// unreadable values take their defaults; only unreadable XML, a missing
// template and a template without a subform stop it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "xfa/error.hpp"
#include "xfa/model.hpp"
#include "xfa/xml.hpp"

namespace vl::xfa::parse {

struct ParsedTemplate {
  model::Template form;
  std::vector<std::string> warnings;  // in the order they arose
};

// The whole packets text, one XML document. Errors are Error::Template.
base::Result<ParsedTemplate, Error> parse_template(std::string_view text);

// A length with its unit ("12pt", "1in", "10 mm") in points, clamped to
// -100000..100000; none when unreadable.
std::optional<double> parse_measurement(std::string_view text);
// "r,g,b" on a scale of 255, as 0..1.
std::optional<model::Color> parse_color(std::string_view text);
// Every text below the element, unchanged, cut after about 1 MiB at a
// character boundary.
std::string text_content(const xml::Node& element);
// XHTML rich text from a "body" (or the "exData" itself).
std::vector<model::RichParagraph> parse_rich_text(const xml::Node& element);

}  // namespace vl::xfa::parse
