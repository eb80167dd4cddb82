/*
 * Turns a modification time and the current time, both in seconds since 1970, into a short
 * translated phrase, and falls back to a plain UTC date once a week has passed.
 */
#include "desktop/models/relative_time.hpp"

#include <chrono>
#include <cstdio>

#include "desktop/i18n.hpp"

namespace vl::desktop {
namespace {

constexpr std::int64_t kMinute = 60, kHour = 3600, kDay = 86400;

std::string counted(std::string_view english, std::int64_t n) {
  return i18n::fill(i18n::tr(english), {{"n", std::to_string(n)}});
}

}  // namespace

std::string relative_time(std::int64_t modified, std::int64_t now) {
  // A modification time ahead of the clock counts as no time elapsed and reads "just now".
  const std::int64_t elapsed = now > modified ? now - modified : 0;
  if (elapsed < kMinute) return std::string(i18n::tr("just now"));
  if (elapsed < kHour) return counted("{n} min ago", elapsed / kMinute);
  if (elapsed < kDay) return counted("{n} h ago", elapsed / kHour);
  // This goes by elapsed hours, not calendar days: 24 up to 48 hours.
  if (elapsed < 2 * kDay) return std::string(i18n::tr("yesterday"));
  if (elapsed < 7 * kDay) return counted("{n} days ago", elapsed / kDay);
  using namespace std::chrono;
  // Flooring keeps times before 1970 on the right day: -1 gives 1969-12-31.
  const year_month_day date{floor<days>(sys_seconds(seconds(modified)))};
  char text[16];
  std::snprintf(text, sizeof(text), "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

}  // namespace vl::desktop
