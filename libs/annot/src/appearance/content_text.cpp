/*
 * Fills operator templates with numbers and encodes shown text, in both cases appending to the
 * caller's string so that a drawing builds its content in one buffer.
 */
#include "appearance/content_text.hpp"

#include <cassert>

#include "annot/format_number.hpp"
#include "base/bytes.hpp"
#include "fonts/standard_text.hpp"

namespace vl::annot::appearance {

void emit(std::string& out, std::string_view tmpl, std::initializer_list<double> values) {
  const double* next = values.begin();
  std::size_t start = 0;
  for (std::size_t at = tmpl.find("{}"); at != std::string_view::npos; at = tmpl.find("{}", start)) {
    assert(next != values.end());
    out.append(tmpl.substr(start, at - start));
    content::append_number(out, *next++);
    // The search resumes after the placeholder in the template, so inserted text is never scanned:
    // "{} w\n" with 2 copies nothing, appends the number, then copies " w\n".
    start = at + 2;
  }
  assert(next == values.end());
  out.append(tmpl.substr(start));
}

void append_text_literal(std::string& out, std::string_view text) {
  const base::ByteVec literal = fonts::pdf_string_literal(fonts::encode_winansi(text));
  out.append(base::as_chars(literal));
}

}  // namespace vl::annot::appearance
