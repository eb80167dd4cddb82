// Sensitive-data patterns found in page text (phone numbers, e-mail
// addresses, payment cards, social security numbers, dates) by hand-written
// matchers with fixed digit counts, separators and checks, and word lists
// turned into search terms. Text is an array of code points; positions and
// lengths count code points. Pure functions; every matcher is linear.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl::redact {

enum class PatternKind { PhoneNumbers, EmailAddresses, CreditCards, SocialSecurityNumbers, Dates };

inline constexpr PatternKind kPatternKinds[] = {PatternKind::PhoneNumbers, PatternKind::EmailAddresses,
                                                PatternKind::CreditCards, PatternKind::SocialSecurityNumbers,
                                                PatternKind::Dates};

// "Phone Numbers", "Email Addresses", "Credit Cards", "Social Security
// Numbers", "Dates".
std::string_view name_of_pattern(PatternKind kind);
// phone, email, credit-card, ssn, date: the tools' names of the kinds.
std::string_view pattern_id(PatternKind kind);
std::optional<PatternKind> pattern_from_id(std::string_view id);

using Text = std::u32string_view;
// Half-open ranges, ascending, never overlapping.
std::vector<std::pair<std::size_t, std::size_t>> find_pattern_matches(PatternKind kind, Text text);

namespace patterns {

// Lines trimmed, cut to kMaxTermLength characters, blank and repeated ones
// dropped; at most kMaxTerms terms (redact/limits.hpp), in order of first
// appearance.
std::vector<std::u32string> parse_word_list(Text text);

// Each: the length of the match starting at position, if any.
std::optional<std::size_t> match_phone(Text text, std::size_t at);
std::optional<std::size_t> match_email(Text text, std::size_t at);
std::optional<std::size_t> match_credit_card(Text text, std::size_t at);
std::optional<std::size_t> match_ssn(Text text, std::size_t at);
std::optional<std::size_t> match_date(Text text, std::size_t at);

// A digit run with separators: (end, digits). A separator counts only
// before a digit or "("; "(" and ")" only when they are in the set.
std::pair<std::size_t, std::size_t> scan_digit_run(Text text, std::size_t start, std::u32string_view separators,
                                                   std::size_t span_limit);
// The number of digits at position when between minimum and maximum.
std::optional<std::size_t> digit_run(Text text, std::size_t at, std::size_t minimum, std::size_t maximum);
std::optional<std::size_t> month_name(Text text, std::size_t at);
bool matches_folded(Text text, std::size_t at, std::u32string_view word);
char32_t fold_char(char32_t c);
bool luhn_valid(Text digits);
bool is_word_char(char32_t c);
bool is_unspaced_script(char32_t c);

}  // namespace patterns
}  // namespace vl::redact
