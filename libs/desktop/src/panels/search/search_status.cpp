/*
 * Picks between no text, progress alone and a count, with the progress added while pages remain.
 */
#include "search_status.hpp"

#include "base/utf8.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop {

std::string search_status(std::string_view query, std::size_t matches, std::uint64_t searched, std::uint64_t pages) {
  // A query of nothing but blanks counts as empty too.
  if (base::utf8::trim(query).empty()) return {};
  const bool more = searched < pages;
  const std::string s = std::to_string(searched), p = std::to_string(pages);
  if (matches == 0 && more) return i18n::fill(i18n::tr("Searching\u2026 {s} of {p} pages"), {{"s", s}, {"p", p}});
  // A finished search without matches also gets here and reports its count of zero.
  std::string status = i18n::current().tr_plural(matches, "{n} instance", "{n} instances");
  if (more) status += i18n::fill(i18n::tr(" (searching\u2026 {s} of {p} pages)"), {{"s", s}, {"p", p}});
  return status;
}

}  // namespace vl::desktop
