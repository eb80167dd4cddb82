// The sensitive-data matchers on the edge cases they must get right, and
// the word-list reader.
#include "redact/patterns.hpp"

#include <gtest/gtest.h>

#include "base/utf8.hpp"

namespace vl::redact {
namespace {

std::u32string u32(std::string_view utf8) {
  // Matchers work on code points, so test text and expected matches both pass through here.
  std::u32string out;
  std::size_t at = 0;
  while (at < utf8.size()) out.push_back(base::utf8::next_char(utf8, at));
  return out;
}

// The matched substrings, in order.
std::vector<std::u32string> found(PatternKind kind, std::string_view text) {
  const std::u32string t = u32(text);
  std::vector<std::u32string> out;
  // Ranges are half-open, from a up to but not including b, so the length is b - a.
  for (const auto& [a, b] : find_pattern_matches(kind, t)) out.push_back(t.substr(a, b - a));
  return out;
}

struct Case {
  PatternKind kind;
  const char* text;
  std::vector<const char*> matches;
};

TEST(Patterns, FindWhatTheyShouldAndNothingElse) {
  using K = PatternKind;
  // An empty list means nothing may match. The two card numbers differ in the last digit: their
  // Luhn sums are 30, a multiple of 10, and 31. The Social Security row without matches has the
  // first groups 000, 666 and 900, then a digit too many at the end. The last date row has a
  // three-digit first number, a month without a day, a one-digit year and a month name that runs
  // on into a longer word.
  const Case cases[] = {
      {K::PhoneNumbers, "call (555) 123-4567 now", {"(555) 123-4567"}},
      {K::PhoneNumbers, "+44 20 7946 0958", {"+44 20 7946 0958"}},
      {K::PhoneNumbers, "555-1234", {}},                // 7 digits, no leading 0
      {K::PhoneNumbers, "030 123456", {"030 123456"}},  // leading 0, first group of 3
      {K::PhoneNumbers, "0 30 123456", {}},             // first group of 1, and nothing later
      {K::PhoneNumbers, "x5551234567", {}},             // a letter before every digit
      {K::PhoneNumbers, "01.02.2020", {}},              // a date
      {K::EmailAddresses, "mail jo.doe@example.com.", {"jo.doe@example.com"}},
      {K::EmailAddresses, "a@b.co.uk", {"a@b.co.uk"}},
      {K::EmailAddresses, "jo@localhost", {}},
      {K::EmailAddresses, "jo@example.c", {}},
      {K::EmailAddresses, "jo@example.c0m", {}},
      {K::EmailAddresses, "_jo@example.com", {}},
      {K::CreditCards, "4111 1111 1111 1111", {"4111 1111 1111 1111"}},
      {K::CreditCards, "4111 1111 1111 1112", {}},
      {K::CreditCards, "94111111111111111", {}},  // a digit before it
      {K::SocialSecurityNumbers, "123-45-6789 and 123 45-6789", {"123-45-6789", "123 45-6789"}},
      {K::SocialSecurityNumbers, "000-12-3456 666-12-3456 900-12-3456 123-45-67890", {}},
      {K::Dates, "2020-01-05, 5/1/2020, 05.01.20", {"2020-01-05", "5/1/2020", "05.01.20"}},
      {K::Dates, "5 March 2020; 5. März 2020", {"5 March 2020", "5. März 2020"}},
      {K::Dates, "March 5, 2020 and Mar. 5 2020", {"March 5, 2020", "Mar. 5 2020"}},
      {K::Dates, "12 AĞUSTOS 2021", {"12 AĞUSTOS 2021"}},
      {K::Dates, "123/4/2020 March 2020 1/2/2 Marchand 5, 2020", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::u32string> expected;
    for (const char* m : c.matches) expected.push_back(u32(m));
    EXPECT_EQ(found(c.kind, c.text), expected) << name_of_pattern(c.kind) << ": " << c.text;
  }
}

// Ranges count characters, not bytes.
TEST(Patterns, RangesAreCharacterIndices) {
  const std::u32string text = u32("éé 123-45-6789");
  const auto matches = find_pattern_matches(PatternKind::SocialSecurityNumbers, text);
  ASSERT_EQ(matches.size(), 1u);
  // Two letters and a space put the number at 3, and its 11 characters end at 14. Counted in UTF-8
  // bytes it would be 5 to 16, as each é takes two.
  EXPECT_EQ(matches[0], (std::pair<std::size_t, std::size_t>{3, 14}));
}

// Hostile page text: each matcher stays linear on a megabyte of digits or
// at signs (a quadratic one would take minutes here).
TEST(Patterns, StayLinearOnLongRuns) {
  const std::u32string digits(1 << 20, U'7');
  const std::u32string ats(1 << 20, U'@');
  // One at sign after a single letter, then a domain of about a million letters with no dot: it
  // looks like an address from the start but never becomes one.
  std::u32string letters(1 << 20, U'a');
  letters[1] = U'@';
  for (const PatternKind kind : kPatternKinds) {
    EXPECT_TRUE(find_pattern_matches(kind, digits).empty()) << name_of_pattern(kind);
    EXPECT_TRUE(find_pattern_matches(kind, ats).empty()) << name_of_pattern(kind);
    EXPECT_TRUE(find_pattern_matches(kind, letters).empty()) << name_of_pattern(kind);
  }
}

TEST(Patterns, KindsByIdAndName) {
  // Ids must be unique and map back to their own kind, or this round trip breaks for one of them.
  for (const PatternKind kind : kPatternKinds) EXPECT_EQ(pattern_from_id(pattern_id(kind)), kind);
  EXPECT_EQ(name_of_pattern(PatternKind::SocialSecurityNumbers), "Social Security Numbers");
  EXPECT_EQ(pattern_id(PatternKind::CreditCards), "credit-card");
  EXPECT_FALSE(pattern_from_id("Phone"));
}

TEST(WordList, TrimsCutsDropsRepeatsAndStopsAt1000) {
  std::u32string many;
  // All 1500 lines differ, so the 1000 left come from the limit and not from dropped repeats.
  for (int i = 0; i < 1500; ++i) many += u32(std::to_string(i)) + U"\n";
  EXPECT_EQ(patterns::parse_word_list(many).size(), 1000u);

  // Line by line: "alpha" loses its spaces and carriage return, the empty line goes, "beta" stays,
  // the second "alpha" is a repeat, the tab trims to nothing, and the last line, with no newline
  // after it, is cut from 300 characters to 256. That leaves three terms in their first order.
  const std::u32string text = U"  alpha \r\n\nbeta\nalpha\n\t\n" + std::u32string(300, U'x');
  const std::vector<std::u32string> terms = patterns::parse_word_list(text);
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_EQ(terms[0], U"alpha");
  EXPECT_EQ(terms[1], U"beta");
  EXPECT_EQ(terms[2].size(), 256u);
}

}  // namespace
}  // namespace vl::redact
