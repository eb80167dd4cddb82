/*
 * Rewrites a PDF date as YYYY-MM-DD HH:mm, dropping seconds and time zone. Without twelve digits
 * after the optional "D:" the text is returned unchanged; the digits are not checked for range.
 */
#include "render/inspect/pdf_date.hpp"

#include <algorithm>

namespace vl::render::inspect {

std::string format_pdf_date(std::string_view text) {
  std::string_view rest = text;
  if (rest.substr(0, 2) == "D:") rest.remove_prefix(2);
  constexpr std::size_t kDigits = 12;  // YYYYMMDDHHmm
  if (rest.size() < kDigits ||
      !std::all_of(rest.begin(), rest.begin() + kDigits, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::string(text);
  }
  std::string out;
  out.reserve(16);
  out.append(rest.substr(0, 4)).append("-").append(rest.substr(4, 2)).append("-").append(rest.substr(6, 2));
  out.append(" ").append(rest.substr(8, 2)).append(":").append(rest.substr(10, 2));
  return out;
}

}  // namespace vl::render::inspect
