// The date-and-time line printed on review stamps.
#include <algorithm>
#include <array>

#include "cos/pdf_date.hpp"
#include "engine/engine.hpp"
#include "engine/text.hpp"

namespace vl::engine {

namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The number at date[at, at + length), 0 where it holds no digits.
int field(std::string_view date, std::size_t at, std::size_t length) {
  int value = 0;
  for (std::size_t i = at; i < at + length && i < date.size(); ++i) {
    if (date[i] >= '0' && date[i] <= '9') value = value * 10 + (date[i] - '0');
  }
  return value;
}

std::string two_digits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

bool is_blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace

std::string Engine::stamp_time_text(std::string_view name) const {
  // A fixed clock is already the time to show; the system clock is moved
  // into the local zone.
  std::int64_t seconds = now_seconds().value_or(0);
  if (!fixed_clock_) seconds += local_utc_offset();
  const std::string date = cos::writer::pdf_date(seconds);  // "D:YYYYMMDDHHmmSS..."
  const int year = field(date, 2, 4);
  const int month = std::clamp(field(date, 6, 2), 1, 12);
  const int day = field(date, 8, 2);
  const int hour = field(date, 10, 2);
  const int minute = field(date, 12, 2);
  std::string text;
  if (!is_blank(name)) text = "By " + std::string(name) + " ";
  text += "at " + std::to_string(hour % 12 == 0 ? 12 : hour % 12) + ":" + two_digits(minute) +
          (hour < 12 ? " am, " : " pm, ") + kMonths[month - 1] + " " + two_digits(day) + ", " + std::to_string(year);
  return text;
}

}  // namespace vl::engine
