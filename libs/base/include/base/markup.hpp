// Text inside HTML or XML markup: & < > and the double quotation mark as
// entities, so whatever a document supplies shows as text. Other
// characters pass unchanged; callers with stricter rules (XML's forbidden
// control characters) filter first.
#pragma once

#include <string>
#include <string_view>

namespace vl::base {

inline void append_markup_escaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

inline std::string markup_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_markup_escaped(out, text);
  return out;
}

}  // namespace vl::base
