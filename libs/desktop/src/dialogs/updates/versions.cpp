/*
 * Turns a version text into three numbers and pre-release parts, and puts two of them in order. A
 * text is narrowed step by step as a view on the caller's characters: white space and v first,
 * then build data, then the split at the dash. Pre-release parts alone are copied, so a returned
 * Version does not depend on the text it came from. A side that does not parse ends is_newer with
 * false, whichever side it is.
 */
#include "versions.hpp"

#include <algorithm>
#include <charconv>

#include "base/utf8.hpp"

namespace vl::desktop::updates {
namespace {

bool all_digits(std::string_view part) {
  return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::uint64_t> number(std::string_view part) {
  if (!all_digits(part)) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // Digits alone do not make a number that fits: 18446744073709551616 passes the digit check but
  // is one past the 64-bit range, so from_chars reports an error and the text is refused instead
  // of wrapped.
  if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    // An empty text gives one empty part and "1." gives "1" and "", so a stray dot reaches the
    // callers as an empty part, which they refuse.
    const std::size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

bool identifier(std::string_view part) {
  return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

std::string_view without_prefix(std::string_view text) {
  text = base::utf8::trim(text);
  while (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  return text;
}

// Numeric parts compare as numbers and come before alphanumeric ones,
// which compare by their bytes.
int compare_part(const std::string& a, const std::string& b) {
  const bool a_number = all_digits(a), b_number = all_digits(b);
  if (a_number && b_number) {
    // Leading zeros go but the last digit stays: "007" becomes "7" and "000" becomes "0". The
    // longer text is then the larger number, and equal lengths compare digit by digit, so these
    // parts need no 64-bit limit.
    const std::string_view x = std::string_view(a).substr(std::min(a.find_first_not_of('0'), a.size() - 1));
    const std::string_view y = std::string_view(b).substr(std::min(b.find_first_not_of('0'), b.size() - 1));
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x == y ? 0 : (x < y ? -1 : 1);
  }
  if (a_number != b_number) return a_number ? -1 : 1;
  return a == b ? 0 : (a < b ? -1 : 1);
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  text = without_prefix(text);
  // Cut before the dash is looked for, so "1.2.0+a-b" is a release and not a pre-release.
  text = text.substr(0, text.find('+'));
  const std::size_t dash = text.find('-');
  const std::string_view core = text.substr(0, dash);
  const std::vector<std::string_view> parts = split_dots(core);
  if (parts.size() > 3) return std::nullopt;
  Version version;
  std::uint64_t* const fields[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::optional<std::uint64_t> value = number(parts[i]);
    if (!value) return std::nullopt;
    *fields[i] = *value;
  }
  if (dash != std::string_view::npos) {
    for (std::string_view part : split_dots(text.substr(dash + 1))) {
      if (!identifier(part)) return std::nullopt;
      version.pre_release.emplace_back(part);
    }
  }
  return version;
}

int compare(const Version& a, const Version& b) {
  for (const auto& [x, y] : {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}}) {
    if (x != y) return x < y ? -1 : 1;
  }
  // A release comes after any of its pre-releases.
  if (a.pre_release.empty() || b.pre_release.empty()) {
    if (a.pre_release.empty() == b.pre_release.empty()) return 0;
    return a.pre_release.empty() ? 1 : -1;
  }
  const std::size_t common = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const int order = compare_part(a.pre_release[i], b.pre_release[i])) return order;
  }
  // With the shared parts equal the shorter list comes first: alpha before alpha.1.
  if (a.pre_release.size() == b.pre_release.size()) return 0;
  return a.pre_release.size() < b.pre_release.size() ? -1 : 1;
}

bool is_newer(std::string_view latest, std::string_view current) {
  const std::optional<Version> a = parse_version(latest);
  const std::optional<Version> b = parse_version(current);
  return a && b && compare(*a, *b) > 0;
}

std::string shown_version(std::string_view text) { return std::string(without_prefix(text)); }

}  // namespace vl::desktop::updates
