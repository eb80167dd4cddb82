/*
 * Reads an outline title from a string or name and drops every NUL, inner ones too; other values
 * give an empty title.
 */
#include "model/outline_title.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "cos/pdf_string.hpp"

namespace vl::model {

std::string outline_title(const cos::Object& value) {
  std::string title;
  if (const cos::PdfString* string = value.as_string()) {
    title = string->to_text();
  } else if (const base::ByteVec* name = value.as_name()) {
    title = base::utf8::lossy(*name);
  }
  std::erase(title, '\0');
  return title;
}

}  // namespace vl::model
