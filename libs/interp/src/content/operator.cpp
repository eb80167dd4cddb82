/*
 * Turns operator keywords into Operator values and back. Both directions draw on kKeywords: its
 * order gives the enum values, and kTable holds the same list sorted by packed key for the search.
 * The enumerators of Operator therefore have to stand in the order of content/operators.def.
 */
#include "interp/operator.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vl::interp {

namespace {

// Keywords are at most three bytes: packed into one number each, the table
// is searched with integer comparisons.
constexpr std::uint32_t pack(std::string_view keyword) {
  std::uint32_t value = 0;
  for (const char c : keyword) value = (value << 8) | static_cast<std::uint8_t>(c);
  // The length goes into the top byte, above up to three characters: "re" packs to 0x02007265.
  return value | (static_cast<std::uint32_t>(keyword.size()) << 24);
}

struct Entry {
  std::uint32_t key;
  Operator op;
};

constexpr std::string_view kKeywords[] = {
#define VL_CONTENT_OPERATOR(constant, keyword) keyword,
#include "content/operators.def"
#undef VL_CONTENT_OPERATOR
};

constexpr auto kTable = [] {
  std::array<Entry, std::size(kKeywords)> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = Entry{pack(kKeywords[i]), static_cast<Operator>(i)};
  }
  // lower_bound in operator_from_keyword needs this order.
  std::sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return table;
}();

}  // namespace

Operator operator_from_keyword(std::string_view keyword) {
  // A fourth character would run into the length byte, so longer input is turned away before pack.
  if (keyword.empty() || keyword.size() > 3) return Operator::kUnknown;
  const std::uint32_t key = pack(keyword);
  const auto* found =
      std::lower_bound(kTable.begin(), kTable.end(), key, [](const Entry& e, std::uint32_t k) { return e.key < k; });
  return found != kTable.end() && found->key == key ? found->op : Operator::kUnknown;
}

std::string_view keyword_of(Operator op) {
  const auto index = static_cast<std::size_t>(op);
  return index < std::size(kKeywords) ? kKeywords[index] : std::string_view();
}

}  // namespace vl::interp
