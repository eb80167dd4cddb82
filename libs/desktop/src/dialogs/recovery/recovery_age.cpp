/*
 * Turns two timestamps in seconds into a translated age, rounding down to whole minutes or hours.
 */
#include "recovery_age.hpp"

#include "desktop/i18n.hpp"

namespace vl::desktop {

std::string recovery_age(std::uint64_t now, std::uint64_t saved_at) {
  // Compared first because the unsigned subtraction would wrap round to a huge age. 59 seconds
  // give 0 minutes, 119 give 1.
  const std::uint64_t minutes = now > saved_at ? (now - saved_at) / 60 : 0;
  if (minutes == 0) return std::string(i18n::tr("just now"));
  if (minutes < 60) return i18n::fill(i18n::tr("{n} min ago"), {{"n", std::to_string(minutes)}});
  // Rounds down again: 119 minutes read as 1 h, and there is no larger unit, so two days read as
  // 48 h.
  return i18n::fill(i18n::tr("{n} h ago"), {{"n", std::to_string(minutes / 60)}});
}

}  // namespace vl::desktop
