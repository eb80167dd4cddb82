#include "engine/edit_context.hpp"

#include <bit>
#include <chrono>
#include <cstdio>
#include <span>

#include "cos/pdf_date.hpp"
#include "platform/os_random.hpp"

namespace vl::engine {

EditContext::EditContext(std::optional<std::int64_t> time, std::uint64_t key) : seed_(key ^ 0x9E3779B97F4A7C15ULL) {
  if (time) {
    seed_ ^= std::rotl(static_cast<std::uint64_t>(*time), 17);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    seed_ ^= static_cast<std::uint64_t>(now > 0 ? now : 0) << 32;
    date_text = cos::writer::pdf_date(*time);
  }
}

std::uint64_t EditContext::next_u64() {
  // 2^64 draws in one application cannot happen; wrapping is harmless.
  ++counter_;
  std::uint64_t z = seed_ + counter_ * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

ItemStamp EditContext::new_item() {
  const std::uint64_t b = next_u64();
  const std::uint64_t a = next_u64();
  char name[37];
  std::snprintf(name, sizeof name, "%08llx-%04llx-4%03llx-%04llx-%012llx",
                static_cast<unsigned long long>(b >> 32), static_cast<unsigned long long>((b >> 16) & 0xFFFF),
                static_cast<unsigned long long>(b & 0xFFF),
                static_cast<unsigned long long>(((a >> 48) & 0x3FFF) | 0x8000),
                static_cast<unsigned long long>(a & 0xFFFFFFFFFFFFULL));
  return ItemStamp{name, date_text};
}

base::Result<std::array<std::uint8_t, 32>, EngineError> EditContext::random_bytes() {
  std::array<std::uint8_t, 32> bytes{};
  if (!platform::random_bytes(bytes)) {
    return base::err(EngineError(EngineError::Message{"the system's random number generator failed"}));
  }
  return bytes;
}

}  // namespace vl::engine
