/*
 * Replaces the ligatures U+FB00 to U+FB06 in UTF-8 text by plain letters and copies all other
 * characters byte for byte.
 */
#include "base/ligatures.hpp"

#include <array>

#include "base/utf8.hpp"

namespace vl::base {
namespace {

constexpr char32_t kFirstLigature = 0xFB00;
// Their compatibility decompositions, but for the long s.
constexpr std::array<std::string_view, 7> kSpelled = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};

}  // namespace

std::string_view ligature_letters(char32_t c) {
  // U+FB03 gives index 3, "ffi". A character outside the table gives an empty view, which
  // spell_out_ligatures takes as no ligature.
  return c >= kFirstLigature && c - kFirstLigature < kSpelled.size() ? kSpelled[c - kFirstLigature]
                                                                     : std::string_view{};
}

std::string spell_out_ligatures(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const std::string_view letters = ligature_letters(utf8::next_char(text, at));
    if (!letters.empty()) {
      out += letters;
    } else {
      // next_char has moved at past the character, so from to at spans its original bytes.
      out.append(text.substr(from, at - from));
    }
  }
  return out;
}

}  // namespace vl::base
