/*
 * Replaces the Latin ligature characters U+FB00 to U+FB06 with plain letters and copies everything
 * else byte for byte.
 */
#include "edit/text/ligatures.hpp"

#include <array>

#include "base/utf8.hpp"

namespace vl::edit::text {
namespace {

constexpr char32_t kFirstLigature = 0xFB00;
// Their compatibility decompositions; the long s of U+FB05 reads as "s".
constexpr std::array<std::string_view, 7> kSpelled = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};

}  // namespace

std::string spell_out_ligatures(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const char32_t c = base::utf8::next_char(text, at);
    // U+FB03 gives index 3 and becomes "ffi"; U+FB07 gives 7, past the table, and is copied.
    if (c >= kFirstLigature && c - kFirstLigature < kSpelled.size()) {
      out += kSpelled[c - kFirstLigature];
    } else {
      out.append(text.substr(from, at - from));
    }
  }
  return out;
}

}  // namespace vl::edit::text
