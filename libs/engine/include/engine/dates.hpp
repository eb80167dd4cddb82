// Dates as users write them: short patterns such as "m/d/yyyy" or
// "dd.mm.yyyy" (d, m and y runs; a backslash makes the next character
// literal), the check that refuses a pattern before it is stored, the
// formatter, and the 17 date languages with their month and day names.
// Pure functions over static tables; safe on any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "engine/edit_context.hpp"

namespace vl::engine::dates {

// Long enough for any date line; keeps tokenising and messages small.
inline constexpr std::size_t kMaxFormatChars = 64;

// One run of a pattern: the same unescaped letter count times, or one
// escaped character.
struct Token {
  std::uint64_t count = 1;
  char32_t letter = 0;
  bool escaped = false;
  bool operator==(const Token&) const = default;
};

struct DateLanguage {
  std::string_view code;
  std::string_view name;  // in the language itself
  std::array<std::string_view, 12> months;
  std::array<std::string_view, 12> short_months;
  std::array<std::string_view, 7> days;  // Sunday first
  std::array<std::string_view, 7> short_days;
  // The form a month takes after a day number (cs, ru, uk, pl).
  std::optional<std::array<std::string_view, 12>> genitive_months;
};

// en, ja, zh-hans, zh-hant, cs, pt-br, de, es, fr, ru, bg, te, hu, uk, it,
// ar, pl: the order of lookup and of the codes in the unknown-language
// message.
extern const std::array<DateLanguage, 17> kLanguages;
// English, the language used when none or an unknown one is chosen.
const DateLanguage& fallback_language();

std::vector<Token> tokens(std::string_view pattern);
// The trimmed pattern (a view of the argument), or the first rule it
// breaks as a message.
base::Result<std::string_view, std::string> validate_format(std::string_view pattern);
// The date under a checked pattern; never fails: an unknown weekday or an
// out-of-range month falls back to numbers.
std::string format_date(std::string_view pattern, const CivilDate& date, const DateLanguage& language);
// 0 = Sunday .. 6 = Saturday in the proleptic Gregorian calendar; none
// outside years 1..9999, months 1..12 or days 1..31.
std::optional<unsigned> weekday(std::int64_t year, std::uint32_t month, std::uint32_t day);
// The record whose code equals the trimmed code ignoring ASCII case.
const DateLanguage* language(std::string_view code);
std::string unknown_language_error(std::string_view code);

}  // namespace vl::engine::dates

namespace vl::engine {

// The characters of the text that WinAnsi page text cannot draw, each once
// in order of first appearance; empty when all can be drawn. "?" is never
// listed.
std::string unencodable_chars(std::string_view text);

}  // namespace vl::engine
