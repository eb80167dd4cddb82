// Writing appearance content as text from operator templates.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vl::annot::appearance {

// Appends tmpl with each "{}" replaced, in order, by the text of the next
// value (annot::format_number). The template and the values must agree in
// number; templates are fixed text of this library.
void emit(std::string& out, std::string_view tmpl, std::initializer_list<double> values);

// Appends text as a PDF literal string in WinAnsiEncoding, the encoding
// of the standard fonts; characters it cannot hold are written "?".
void append_text_literal(std::string& out, std::string_view text);

}  // namespace vl::annot::appearance
