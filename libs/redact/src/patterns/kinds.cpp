// The pattern kinds, their names, and the scan over a text.
#include "redact/patterns.hpp"

namespace vl::redact {
namespace {

// Ties each pattern kind to its display name, its id and its matcher in one table, and runs the
// matcher over a text. Lookups by kind index the table, while lookups by id search it.
struct KindInfo {
  PatternKind kind;
  std::string_view name;
  std::string_view id;
  std::optional<std::size_t> (*matcher)(Text, std::size_t);
};

constexpr KindInfo kKinds[] = {
    {PatternKind::PhoneNumbers, "Phone Numbers", "phone", patterns::match_phone},
    {PatternKind::EmailAddresses, "Email Addresses", "email", patterns::match_email},
    {PatternKind::CreditCards, "Credit Cards", "credit-card", patterns::match_credit_card},
    {PatternKind::SocialSecurityNumbers, "Social Security Numbers", "ssn", patterns::match_ssn},
    {PatternKind::Dates, "Dates", "date", patterns::match_date},
};

// The enumerator's value is the row index, so the rows of kKinds must stay in enumerator order.
const KindInfo& info(PatternKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

}  // namespace

std::string_view name_of_pattern(PatternKind kind) { return info(kind).name; }
std::string_view pattern_id(PatternKind kind) { return info(kind).id; }

std::optional<PatternKind> pattern_from_id(std::string_view id) {
  for (const KindInfo& k : kKinds) {
    if (k.id == id) return k.kind;
  }
  return std::nullopt;
}

std::vector<std::pair<std::size_t, std::size_t>> find_pattern_matches(PatternKind kind, Text text) {
  std::vector<std::pair<std::size_t, std::size_t>> matches;
  const auto matcher = info(kind).matcher;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::optional<std::size_t> n = matcher(text, at);
    // A length of zero counts as no match; taking it would leave at in place and loop forever.
    if (n && *n > 0) {
      matches.emplace_back(at, at + *n);
      // The scan resumes behind the match, so ranges are half-open, ascending and never overlap:
      // length 3 at 5 gives {5, 8}.
      at += *n;
    } else {
      ++at;
    }
  }
  return matches;
}

}  // namespace vl::redact
