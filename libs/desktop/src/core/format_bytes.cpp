#include "desktop/format_bytes.hpp"

#include <charconv>

namespace vl::desktop {
namespace {

constexpr std::uint64_t kKilo = 1024;
constexpr std::uint64_t kMega = 1024 * 1024;

// to_chars, unlike printf, ignores the locale's decimal separator.
std::string one_decimal(double value, std::string_view unit) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 1);
  return std::string(buffer, written.ptr) + std::string(unit);
}

}  // namespace

std::string format_bytes(std::uint64_t count) {
  if (count < kKilo) return std::to_string(count) + " bytes";
  // There is no larger unit than MB: 5 GB shows as "5120.0 MB".
  if (count < kMega) return one_decimal(static_cast<double>(count) / kKilo, " KB");
  return one_decimal(static_cast<double>(count) / kMega, " MB");
}

}  // namespace vl::desktop
