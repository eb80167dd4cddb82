// The five matchers and their building blocks.
#include <unicode/uchar.h>

#include <algorithm>
#include <array>

#include "redact/limits.hpp"
#include "redact/patterns.hpp"

namespace vl::redact::patterns {
namespace {

// Recognises phone numbers, e-mail addresses, card numbers, social security numbers and dates, and
// splits a word list into terms. Each match_ function tests one position and returns the length
// matched from there, or nothing, so moving through the text is left to the caller. They share
// at_is, false at the end of the text, and before_is, false at its start. match_phone also asks
// match_date, to leave dates alone.
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool is_alnum(char32_t c) {
  if (c < 0x80) return is_digit(c) || is_ascii_letter(c);
  return u_isalnum(static_cast<UChar32>(c)) != 0;
}
bool is_alpha(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c);
  return u_isUAlphabetic(static_cast<UChar32>(c)) != 0;
}
bool is_local_char(char32_t c) { return is_word_char(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-'; }

bool at_is(Text text, std::size_t at, bool (*test)(char32_t)) { return at < text.size() && test(text[at]); }
bool before_is(Text text, std::size_t at, bool (*test)(char32_t)) { return at > 0 && test(text[at - 1]); }

// Names shared by languages may repeat, since the first hit answers. An entry's size is returned
// as the length in the text, so it must have one code point per matched character.
constexpr std::u32string_view kFullMonths[] = {
    U"january", U"february", U"march",     U"april",   U"may",      U"june",      U"july",    U"august",   U"september",
    U"october", U"november", U"december",  U"ocak",    U"şubat",    U"mart",      U"nisan",   U"mayıs",    U"haziran",
    U"temmuz",  U"ağustos",  U"eylül",     U"ekim",    U"kasım",    U"aralık",    U"januar",  U"februar",  U"märz",
    U"april",   U"mai",      U"juni",      U"juli",    U"august",   U"september", U"oktober", U"november", U"dezember",
    U"janvier", U"février",  U"mars",      U"avril",   U"mai",      U"juin",      U"juillet", U"août",     U"septembre",
    U"octobre", U"novembre", U"décembre",  U"gennaio", U"febbraio", U"marzo",     U"aprile",  U"maggio",   U"giugno",
    U"luglio",  U"agosto",   U"settembre", U"ottobre", U"novembre", U"dicembre"};
constexpr std::u32string_view kShortMonths[] = {U"jan", U"feb", U"mar", U"apr", U"may", U"jun", U"jul", U"aug",
                                                U"sep", U"oct", U"nov", U"dec", U"oca", U"şub", U"mar", U"nis",
                                                U"may", U"haz", U"tem", U"ağu", U"eyl", U"eki", U"kas", U"ara"};

std::size_t skip_spaces(Text text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

}  // namespace

// Returns an end index, not a length, with the digit count. With brackets, space and hyphen as
// separators, (555) 123-4567 from 0 gives {14, 10}. The last loop steps back over trailing
// separators, so the end lies right behind a digit, or at start when there is none.
std::pair<std::size_t, std::size_t> scan_digit_run(Text text, std::size_t start, std::u32string_view separators,
                                                   std::size_t span_limit) {
  std::size_t at = start;
  std::size_t digits = 0;
  while (at < text.size() && at - start < span_limit) {
    const char32_t c = text[at];
    const bool separator = separators.find(c) != std::u32string_view::npos;
    if (is_digit(c)) {
      ++digits;
      ++at;
    } else if (separator && at + 1 < text.size() && (is_digit(text[at + 1]) || text[at + 1] == '(')) {
      // A separator must lead to a digit or an opening bracket, so two spaces in a row end the
      // run.
      ++at;
    } else if (separator && (c == '(' || c == ')')) {
      // Brackets are exempt from that: the closing one in (555) 123 is followed by a space.
      ++at;
    } else {
      break;
    }
  }
  while (at > start && !is_digit(text[at - 1])) --at;
  return {at, digits};
}

std::optional<std::size_t> digit_run(Text text, std::size_t at, std::size_t minimum, std::size_t maximum) {
  std::size_t n = 0;
  while (n <= maximum && at + n < text.size() && is_digit(text[at + n])) ++n;
  // The loop counts one digit past maximum, so a longer run is refused, not cut: with a maximum of
  // 2, 123 counts to 3 and fails.
  if (n < minimum || n > maximum) return std::nullopt;
  return n;
}

bool matches_folded(Text text, std::size_t at, std::u32string_view word) {
  if (at + word.size() > text.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    // The table's word is folded too, since its ı must become i to equal a folded I.
    if (fold_char(text[at + k]) != fold_char(word[k])) return false;
  }
  // A letter behind the word refuses it, so jan is not found inside january; a digit may follow.
  return !at_is(text, at + word.size(), is_alpha);
}

std::optional<std::size_t> month_name(Text text, std::size_t at) {
  // Every name starts with a letter: anything else is answered at once.
  if (before_is(text, at, is_alnum) || !at_is(text, at, is_alpha)) return std::nullopt;
  for (const std::u32string_view name : kFullMonths) {
    if (matches_folded(text, at, name)) return name.size();
  }
  for (const std::u32string_view name : kShortMonths) {
    if (matches_folded(text, at, name)) {
      // Only short names take a dot into their length: Jan. gives 4.
      const bool dot = at + name.size() < text.size() && text[at + name.size()] == '.';
      return name.size() + (dot ? 1 : 0);
    }
  }
  return std::nullopt;
}

// Expects nothing but ASCII digits. Doubling starts at the second digit from the right, and taking
// 9 off a two-digit product equals adding its digits: 59 gives 9 + (10 - 9) = 10 and passes. An
// empty text sums to 0 and passes too, so the caller checks the count first.
bool luhn_valid(Text digits) {
  unsigned sum = 0;
  bool twice = false;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    unsigned d = static_cast<unsigned>(*it - '0');
    if (twice) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
    twice = !twice;
  }
  return sum % 10 == 0;
}

// Tries a numeric date, then a day before a month name, or a month name before a day when no digit
// leads. A failed numeric attempt falls through, which is how 5. March 2024 is reached after its
// dot was tried as a separator.
std::optional<std::size_t> match_date(Text text, std::size_t at) {
  if (before_is(text, at, is_alnum)) return std::nullopt;
  if (const std::optional<std::size_t> a = digit_run(text, at, 1, 4)) {
    const std::size_t sep = at + *a;
    if (sep < text.size() && (text[sep] == '-' || text[sep] == '.' || text[sep] == '/')) {
      const std::optional<std::size_t> b = digit_run(text, sep + 1, 1, 2);
      const std::size_t sep2 = sep + 1 + b.value_or(0);
      if (b && sep2 < text.size() && text[sep2] == text[sep]) {
        // Four leading digits are taken as the year, otherwise the year comes last. 2024-01-15
        // gives 4 + 2 + 2 plus two separators, 10.
        const std::optional<std::size_t> c =
            *a == 4 ? digit_run(text, sep2 + 1, 1, 2) : digit_run(text, sep2 + 1, 2, 4);
        if (c && *a != 3) return *a + *b + *c + 2;
      }
    }
    if (*a > 2) return std::nullopt;
    std::size_t pos = sep;
    if (pos < text.size() && text[pos] == '.') ++pos;
    if (pos >= text.size() || text[pos] != ' ') return std::nullopt;
    pos = skip_spaces(text, pos);
    const std::optional<std::size_t> month = month_name(text, pos);
    if (!month) return std::nullopt;
    pos = skip_spaces(text, pos + *month);
    if (!digit_run(text, pos, 4, 4)) return std::nullopt;
    return pos + 4 - at;
  }
  const std::optional<std::size_t> month = month_name(text, at);
  if (!month) return std::nullopt;
  std::size_t pos = skip_spaces(text, at + *month);
  const std::optional<std::size_t> day = digit_run(text, pos, 1, 2);
  if (!day) return std::nullopt;
  pos += *day;
  if (pos < text.size() && text[pos] == ',') ++pos;
  pos = skip_spaces(text, pos);
  if (!digit_run(text, pos, 4, 4)) return std::nullopt;
  // In Jan 5, 2024 the year starts at 7, so the length is 11.
  return pos + 4 - at;
}

std::optional<std::size_t> match_phone(Text text, std::size_t at) {
  if (at >= text.size()) return std::nullopt;
  const char32_t c = text[at];
  const bool plus = c == '+';
  if (!((plus || c == '(') ? at_is(text, at + 1, is_digit) : is_digit(c))) return std::nullopt;
  // Refusing a start behind a plus keeps the digits of a rejected + number from being tried again
  // without it.
  if (at > 0 && (is_alnum(text[at - 1]) || text[at - 1] == '+')) return std::nullopt;
  const std::size_t start = plus ? at + 1 : at;
  const auto [end, digits] = scan_digit_run(text, start, U" -.()", 28);
  // A digit at end means the span limit cut the run, so the count cannot be relied on.
  if (digits == 0 || end <= start || at_is(text, end, is_digit)) return std::nullopt;
  if (plus) {
    if (digits < 8 || digits > 15) return std::nullopt;
    return end - at;
  }
  if (digits == 10 || digits == 11) return end - at;
  std::size_t first = start;
  while (first < end && !is_digit(text[first])) ++first;
  std::size_t group = 0;
  while (first + group < end && is_digit(text[first + group])) ++group;
  // Other lengths need a leading zero and a first group of at least two digits. 01.02.2024 has 8
  // digits and meets both, so only match_date keeps it out.
  if (text[first] == '0' && digits >= 7 && digits <= 15 && group >= 2 && !match_date(text, at)) return end - at;
  return std::nullopt;
}

std::optional<std::size_t> match_email(Text text, std::size_t at) {
  // A start is accepted only where no local character precedes it, so the tail of a rejected local
  // part is not tried again.
  if (!at_is(text, at, is_word_char) || before_is(text, at, is_local_char)) return std::nullopt;
  std::size_t pos = at;
  while (at_is(text, pos, is_local_char)) ++pos;
  if (pos >= text.size() || text[pos] != U'@') return std::nullopt;
  const std::size_t domain = pos + 1;
  pos = domain;
  std::size_t last_dot = std::u32string_view::npos;
  while (pos < text.size()) {
    if (is_word_char(text[pos]) || text[pos] == '-') {
      ++pos;
    } else if (text[pos] == '.' && at_is(text, pos + 1, is_word_char)) {
      // A dot counts only before a word character, which leaves the full stop of a sentence
      // outside the address.
      last_dot = pos++;
    } else {
      break;
    }
  }
  if (last_dot == std::u32string_view::npos || pos - last_dot - 1 < 2) return std::nullopt;
  for (std::size_t k = last_dot + 1; k < pos; ++k) {
    if (!is_alpha(text[k])) return std::nullopt;
  }
  return pos - at;
}

std::optional<std::size_t> match_credit_card(Text text, std::size_t at) {
  if (!at_is(text, at, is_digit) || before_is(text, at, is_digit)) return std::nullopt;
  const auto [end, digits] = scan_digit_run(text, at, U" -", 23);
  if (digits < 13 || digits > 19 || at_is(text, end, is_digit)) return std::nullopt;
  // The checksum takes bare digits, while the returned length still covers the separators.
  std::u32string only;
  for (std::size_t k = at; k < end; ++k) {
    if (is_digit(text[k])) only.push_back(text[k]);
  }
  if (!luhn_valid(only)) return std::nullopt;
  return end - at;
}

std::optional<std::size_t> match_ssn(Text text, std::size_t at) {
  // The length test comes first because the lambdas index the text unchecked; 11 is 3 + 1 + 2 + 1
  // + 4.
  if (before_is(text, at, is_digit) || at + 11 > text.size()) return std::nullopt;
  auto digits = [&](std::size_t from, std::size_t n) {
    for (std::size_t k = from; k < from + n; ++k) {
      if (!is_digit(text[k])) return false;
    }
    return true;
  };
  auto sep = [&](std::size_t k) { return text[k] == ' ' || text[k] == '-'; };
  if (!digits(at, 3) || !sep(at + 3) || !digits(at + 4, 2) || !sep(at + 6) || !digits(at + 7, 4)) return std::nullopt;
  if (at_is(text, at + 11, is_digit)) return std::nullopt;
  const std::u32string_view area = text.substr(at, 3);
  if (area == U"000" || area == U"666" || area[0] == '9') return std::nullopt;
  return 11;
}

// One term per line, trimmed, in order of first appearance. Blank lines and exact repeats do not
// count towards kMaxTerms; terms differing in case stay separate.
std::vector<std::u32string> parse_word_list(Text text) {
  std::vector<std::u32string> terms;
  std::size_t start = 0;
  // Without a final newline, end is the text's size and start becomes one more, which ends the
  // loop.
  while (start <= text.size() && terms.size() < kMaxTerms) {
    std::size_t end = text.find(U'\n', start);
    if (end == Text::npos) end = text.size();
    std::size_t a = start;
    std::size_t b = end;
    while (a < b && u_isUWhiteSpace(static_cast<UChar32>(text[a]))) ++a;
    while (b > a && u_isUWhiteSpace(static_cast<UChar32>(text[b - 1]))) --b;
    // Cutting comes before the duplicate test, so long lines with the same first kMaxTermLength
    // characters become one term.
    std::u32string term(text.substr(a, std::min(b - a, kMaxTermLength)));
    if (!term.empty() && std::find(terms.begin(), terms.end(), term) == terms.end()) terms.push_back(std::move(term));
    start = end + 1;
  }
  return terms;
}

}  // namespace vl::redact::patterns
