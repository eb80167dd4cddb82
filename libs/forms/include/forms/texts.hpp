// Texts of PDF objects as the form code keeps them: names as text with "#"
// escapes, strings decoded, values and scripts read with bounds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"

namespace vl::forms {

// A name's bytes as text: valid UTF-8 is kept with "#" written "#23";
// otherwise every byte outside "!".."~", and "#", is written "#XX".
std::string name_text(base::ByteSpan bytes);
// name_text undone: "#" and two hexadecimal digits become that byte.
base::ByteVec decode_pdf_name(std::string_view text);
// A string's text-string decoding or a name's name text; none otherwise.
std::optional<std::string> object_text(const cos::Object& object);
// /V or /DV read as texts: array elements, a stream's text (none when it
// decodes to more than limits::kMaxScriptBytes), or the object's own text.
std::vector<std::string> read_value_texts(const cos::Document& document, const cos::Object* object);
// The /JS of an action dictionary: a string's text or a stream's UTF-8
// text; none for anything else and for a stream longer than
// limits::kMaxScriptBytes.
std::optional<std::string> read_action_script(const cos::Document& document, const cos::Object& action);

}  // namespace vl::forms
