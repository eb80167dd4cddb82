// A date and time in UTC as certificates, signatures and time stamps carry
// it. Fields are unsigned as read and never range-checked; the arithmetic
// runs in signed 64-bit, so an out-of-range month (0 or 13 in a hostile
// time) gives a nearby date instead of a wrapped one.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vl::sign::der {

struct Time {
  std::uint32_t year = 1970;
  std::uint32_t month = 1;
  std::uint32_t day = 1;
  std::uint32_t hour = 0;
  std::uint32_t minute = 0;
  std::uint32_t second = 0;

  // Seconds since 1970-01-01 00:00:00 UTC.
  std::int64_t to_unix() const;
  static Time from_unix(std::int64_t seconds);
  // Saturates instead of overflowing.
  Time add_seconds(std::int64_t seconds) const;
  // "D:20240101120000+05'30'" and its shorter forms; nothing when the text
  // is no date.
  static std::optional<Time> from_pdf_date(std::string_view text);
  // "2026.03.05 09:07:02 UTC".
  std::string fmt() const;

  auto operator<=>(const Time&) const = default;
};

}  // namespace vl::sign::der
