// Simplified field notation read into its pieces: the one reading that both
// the native calculation and the script written for a notation follow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl::forms::af {

struct NotationPiece {
  enum class Kind : std::uint8_t { Operator, Number, Field };
  Kind kind = Kind::Operator;
  // The operator ("+-*/()"), the number as written, or the field's name
  // with its backslash escapes taken out.
  std::string text;
};

// White space between pieces is dropped. A field name runs to the next
// white space or operator; a backslash takes the character after it into
// the name. None when a number does not read as one.
std::optional<std::vector<NotationPiece>> notation_pieces(std::string_view expression);

}  // namespace vl::forms::af
