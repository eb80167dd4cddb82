// The number, colour, text and escaping formats the writers and readers
// share.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"
#include "cos/resolve.hpp"

namespace vl::xfdf::detail {

// The object a stored value stands for (references followed); the value
// must outlive the result when it is not a reference.
inline cos::Resolved<cos::Object> follow(const cos::Document& document, const cos::Object& value) {
  return cos::resolve(document, cos::Resolved<cos::Object>(value));
}

// Four decimals, trailing zeros and point trimmed, "-0" as "0". Callers
// pass finite numbers only.
std::string format_number(double value);
// "#RRGGBB" from 1 (grey), 3 (RGB) or 4 (CMYK) numbers; none otherwise.
std::optional<std::string> format_color(const std::vector<double>& numbers);
// Escaped for XML content and double-quoted attributes; characters XML 1.0
// cannot carry are dropped (our own reader would refuse the file).
std::string xml_escape(std::string_view text);

// The numbers of an array entry (one reference followed, elements of other
// kinds skipped); empty for anything else, and when one is not finite.
std::vector<double> number_list(const cos::Document& document, const cos::Object* entry);
// The text of a string or name entry (one reference followed).
std::optional<std::string> dict_text(const cos::Document& document, const cos::Dictionary& dict, std::string_view key);
// A name's bytes as UTF-8, ill-formed sequences replaced.
std::string name_utf8(const base::ByteVec& name);

// The numbers of a text split at commas, semicolons and blanks; pieces
// that are not finite decimal numbers are dropped.
std::vector<double> parse_numbers(std::string_view text);
// A finite decimal number, the whole text and nothing else.
std::optional<double> parse_number(std::string_view text);
// "#RRGGBB" (any number of leading "#") as red, green, blue in 0..1.
std::optional<std::array<double, 3>> parse_color(std::string_view text);
// An array of reals.
cos::Object real_array(const std::vector<double>& numbers);

// The comment attributes that carry the text of a dictionary entry, in
// the order XFDF writes them. replyType and icon are names when read back;
// the others are text strings.
struct TextAttribute {
  std::string_view attribute;
  std::string_view key;
  bool text_string;
};
inline constexpr TextAttribute kTextAttributes[] = {
    {"name", cos::names::kNM, true},
    {"title", cos::names::kT, true},
    {"subject", cos::names::kSubj, true},
    {"date", cos::names::kM, true},
    {"creationdate", cos::names::kCreationDate, true},
    {"replyType", cos::names::kRT, false},
    {"state", cos::names::kState, true},
    {"statemodel", cos::names::kStateModel, true},
    {"icon", cos::names::kName, false},
};

}  // namespace vl::xfdf::detail
