// The tokens of header and footer texts.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

#include "edit/header_footer.hpp"

namespace vl::edit {
namespace {

constexpr std::string_view kBates = "Bates Number";
constexpr std::size_t kDefaultBatesDigits = 6;
constexpr std::size_t kMaxBatesDigits = 15;

constexpr std::array<std::string_view, 12> kMonths = {"January",   "February", "March",    "April",
                                                      "May",       "June",     "July",     "August",
                                                      "September", "October",  "November", "December"};

// The number has to fill the whole text: "12a", " 12", an empty text and a value too large for T
// all give none.
template <typename T>
std::optional<T> whole_number(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Splits at each '#' and keeps empty fields, so positions stay fixed: "Bates Number#6##AB" gives
// "Bates Number", "6", an empty field and "AB". The parts are views into the token.
std::vector<std::string_view> fields(std::string_view token) {
  std::vector<std::string_view> out;
  while (true) {
    const std::size_t hash = token.find('#');
    out.push_back(token.substr(0, hash));
    if (hash == std::string_view::npos) return out;
    token.remove_prefix(hash + 1);
  }
}

std::string two(std::int64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(v));
  return text;
}

// Field 1 is the digit count, field 3 the text before the number and field 4 the text after it;
// field 2, the start, is read by bates_start. With 12 as the number, "Bates Number#4#10#AB-#-X"
// gives "AB-0012-X".
std::string bates_text(std::string_view token, std::uint64_t bates) {
  const std::vector<std::string_view> parts = fields(token);
  std::size_t digits = kDefaultBatesDigits;
  if (parts.size() > 1) {
    if (const auto n = whole_number<std::uint64_t>(parts[1])) {
      // A count of 0 becomes 1 and 20 becomes 15, while a field that is no whole number leaves the
      // default of 6.
      digits = static_cast<std::size_t>(std::clamp<std::uint64_t>(*n, 1, kMaxBatesDigits));
    }
  }
  std::string number = std::to_string(bates);
  // Only pads: 12345 with three digits is still written in full.
  if (number.size() < digits) number.insert(0, digits - number.size(), '0');
  std::string out(parts.size() > 3 ? parts[3] : std::string_view());
  out += number;
  if (parts.size() > 4) out += parts[4];
  return out;
}

// Tokens match exactly, including case and spaces. An unknown one comes back inside its marks, so
// the typed text stays visible.
std::string expand(std::string_view token, std::uint32_t page, std::uint64_t count, std::uint64_t bates,
                   const Date& date) {
  const std::string p = std::to_string(page);
  const std::string n = std::to_string(count);
  const std::string m = std::to_string(date.month);
  const std::string d = std::to_string(date.day);
  const std::string y = std::to_string(date.year);
  // 2005 gives 5, padded to 05. Adding 100 before the second remainder brings a negative first one
  // into 0 to 99.
  const std::string yy = two(((date.year % 100) + 100) % 100);
  const std::string mm = two(date.month);
  const std::string dd = two(date.day);
  if (token == "1") return p;
  if (token == "n") return n;
  if (token == "1 of n") return p + " of " + n;
  if (token == "1/n") return p + "/" + n;
  if (token == "Page 1") return "Page " + p;
  if (token == "Page 1 of n") return "Page " + p + " of " + n;
  if (token == "m/d") return m + "/" + d;
  if (token == "m/d/yy") return m + "/" + d + "/" + yy;
  if (token == "m/d/yyyy") return m + "/" + d + "/" + y;
  if (token == "mm/dd/yy") return mm + "/" + dd + "/" + yy;
  if (token == "mm/dd/yyyy") return mm + "/" + dd + "/" + y;
  if (token == "d/m/yy") return d + "/" + m + "/" + yy;
  if (token == "d/m/yyyy") return d + "/" + m + "/" + y;
  if (token == "dd/mm/yyyy") return dd + "/" + mm + "/" + y;
  if (token == "yyyy-mm-dd") return y + "-" + mm + "-" + dd;
  if (token == "mmmm d, yyyy") {
    // Keeps the table index in range: month 0 shows January and 13 shows December. The numeric
    // formats write the month as it is.
    const std::uint32_t month = std::clamp<std::uint32_t>(date.month, 1, 12);
    return std::string(kMonths[month - 1]) + " " + d + ", " + y;
  }
  // Tested by prefix because the fields follow the name within the same token.
  if (token.starts_with(kBates)) return bates_text(token, bates);
  return "<<" + std::string(token) + ">>";
}

}  // namespace

// Goes through the text once from left to right and does not scan expanded text again. Marks that
// are never closed are copied as they stand: on page 3, "Page <<1>> <<x" gives "Page 3 <<x".
std::string expand_tokens(std::string_view text, std::uint32_t page, std::uint64_t page_count, std::uint64_t bates,
                          const Date& date) {
  std::string out;
  while (true) {
    const std::size_t open = text.find("<<");
    if (open == std::string_view::npos) return out.append(text);
    out.append(text.substr(0, open));
    const std::size_t close = text.find(">>", open + 2);
    if (close == std::string_view::npos) return out.append(text.substr(open));
    out += expand(text.substr(open + 2, close - open - 2), page, page_count, bates, date);
    text.remove_prefix(close + 2);
  }
}

// Looks only at the first Bates token. "<<Bates Number#6#100>>" gives 100; a start that is absent
// or no whole number gives 1. No value means there is no closed token, which expand_tokens would
// not number either.
std::optional<std::uint64_t> bates_start(std::string_view text) {
  const std::size_t open = text.find("<<" + std::string(kBates));
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = text.find(">>", open + 2);
  if (close == std::string_view::npos) return std::nullopt;
  const std::vector<std::string_view> parts = fields(text.substr(open + 2, close - open - 2));
  if (parts.size() < 3) return 1;
  return whole_number<std::uint64_t>(parts[2]).value_or(1);
}

}  // namespace vl::edit
