/*
 * Turns raw document bytes and strings into values the engine can use: text, titles, dates and the
 * local zone offset. The functions don't depend on each other, except that the date reader uses
 * the strict number parser.
 */
#include "engine/text.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "crypt/pdfdoc.hpp"

namespace vl::engine {
namespace {

template <typename T>
std::optional<T> number(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters refuse the whole text, so "1x" isn't read as 1.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string text_from_bytes(base::ByteSpan bytes) {
  const std::string_view chars = base::as_chars(bytes);
  // Valid UTF-8 is kept as it is; otherwise the bytes are read one by one as PDFDocEncoding and
  // written as UTF-8.
  if (base::utf8::is_valid(chars)) return std::string(chars);
  std::string out;
  for (std::uint8_t b : bytes) base::utf8::append(out, crypt::pdfdoc_to_char(b));
  return out;
}

bool is_placeholder_title(std::string_view title) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!title.empty() && space(title.front())) title.remove_prefix(1);
  while (!title.empty() && space(title.back())) title.remove_suffix(1);
  // A blank title isn't a placeholder.
  if (title.empty()) return false;
  const std::string lower = base::ascii_lower(title);
  return lower == "untitled" || lower.starts_with("about:") || lower.starts_with("blob:") || lower.starts_with("data:");
}

std::optional<CivilDate> pdf_date_ymd(std::string_view text) {
  if (text.starts_with("D:")) text.remove_prefix(2);
  // Year, month and day must all be there: D:20240305120000 gives 2024, 3 and 5, and D:2024 gives
  // nothing.
  if (text.size() < 8) return std::nullopt;
  const auto year = number<std::int64_t>(text.substr(0, 4));
  const auto month = number<std::uint32_t>(text.substr(4, 2));
  const auto day = number<std::uint32_t>(text.substr(6, 2));
  if (!year || !month || !day) return std::nullopt;
  return CivilDate{*year, *month, *day};
}

std::int64_t local_utc_offset() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  return local.tm_gmtoff;
}

}  // namespace vl::engine
