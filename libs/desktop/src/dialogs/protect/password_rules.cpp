/*
 * Turns UTF-8 passwords into code points and tests each against ASCII and Unicode properties. The
 * ASCII check and the strength rating share one decoding loop, so an accented letter counts once
 * in both, however many bytes it takes. Nothing is kept between calls, so the functions can run on
 * every frame.
 */
#include "password_rules.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace vl::desktop::protect_ui {
namespace {

constexpr theme::Colour kStrong = {45, 157, 91, 255};
constexpr theme::Colour kMedium = {232, 138, 26, 255};
constexpr theme::Colour kWeak = {211, 47, 47, 255};

// Calls each with every code point of the text; a byte that starts no
// valid sequence counts as one character outside every letter class.
void each_char(std::string_view text, const std::function<void(char32_t)>& each) {
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t at = 0;
  while (at < length) {
    UChar32 c = 0;
    // U8_NEXT itself moves at past the bytes it consumed, at least one, which is what ends the
    // loop; it leaves c negative for an ill-formed sequence.
    U8_NEXT(text.data(), at, length, c);
    each(c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c));
  }
}

bool is_numeric(UChar32 c) {
  const auto type = static_cast<UCharCategory>(u_charType(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

}  // namespace

bool is_plain_ascii_char(char32_t c) { return c >= 0x20 && c <= 0x7E; }

bool is_plain_ascii(std::string_view text) {
  bool plain = true;
  // The walk has no early exit, so plain latches to false at the first failure. Broken UTF-8
  // arrives as U+FFFD and fails too; an empty text passes.
  each_char(text, [&plain](char32_t c) { plain = plain && is_plain_ascii_char(c); });
  return plain;
}

bool any_filled(std::string_view password, std::string_view retyped) { return !password.empty() || !retyped.empty(); }

bool is_lower(char32_t c) { return u_isULowercase(static_cast<UChar32>(c)) != 0; }

bool is_upper(char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)) != 0; }

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool is_symbol(char32_t c) {
  const auto code = static_cast<UChar32>(c);
  // A space is a symbol here, while a digit outside ASCII falls in none of the four classes.
  return u_isUAlphabetic(code) == 0 && !is_numeric(code);
}

Strength password_strength(std::string_view password) {
  std::size_t count = 0;
  std::array<bool, 4> classes{};
  each_char(password, [&](char32_t c) {
    ++count;
    classes[0] = classes[0] || is_lower(c);
    classes[1] = classes[1] || is_upper(c);
    classes[2] = classes[2] || is_digit(c);
    classes[3] = classes[3] || is_symbol(c);
  });
  const auto used = static_cast<std::size_t>(std::count(classes.begin(), classes.end(), true));
  // "Abcdefgh1234" has 12 characters of 3 classes and is Strong; "abcdefgh1234" has only 2 and
  // drops to Medium; twelve lowercase letters alone are Weak.
  if (count >= 12 && used >= 3) return {"Strong", kStrong};
  if (count >= 8 && used >= 2) return {"Medium", kMedium};
  return {"Weak", kWeak};
}

}  // namespace vl::desktop::protect_ui
