/*
 * Gives edits their date text, a stream of 64-bit numbers and names for new items. The numbers
 * follow from a seed fixed in the constructor, whereas names take their bytes from the operating
 * system and can fail.
 */
#include "engine/edit_context.hpp"

#include <bit>
#include <chrono>
#include <span>

#include "cos/pdf_date.hpp"
#include "platform/os_random.hpp"

namespace vl::engine {

// Without a time the seed depends on the key alone, so equal keys repeat the same numbers. With
// one, the current clock is mixed in too.
EditContext::EditContext(std::optional<std::int64_t> time, std::uint64_t key) : seed_(key ^ 0x9E3779B97F4A7C15ULL) {
  if (time) {
    seed_ ^= std::rotl(static_cast<std::uint64_t>(*time), 17);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    seed_ ^= static_cast<std::uint64_t>(now > 0 ? now : 0) << 32;
    date_text = cos::writer::pdf_date(*time);
  }
}

std::uint64_t EditContext::next_u64() {
  // 2^64 draws in one application cannot happen; wrapping is harmless.
  ++counter_;
  // These mixing steps are all reversible, so different counter values give different results.
  std::uint64_t z = seed_ + counter_ * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

base::Result<ItemStamp, EngineError> EditContext::new_item() {
  VL_TRY(auto bytes, random_bytes());
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  // For example, 0xFF becomes 0xBF here, and 0xAB in byte 6 becomes 0x4B.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  std::string name;
  name.reserve(36);
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < 16; ++i) {
    // Gives the usual 8-4-4-4-12 grouping; only the first 16 of the 32 bytes are used.
    if (i == 4 || i == 6 || i == 8 || i == 10) name += '-';
    name += kHex[bytes[i] >> 4];
    name += kHex[bytes[i] & 15];
  }
  return ItemStamp{std::move(name), date_text};
}

base::Result<std::array<std::uint8_t, 32>, EngineError> EditContext::random_bytes() {
  std::array<std::uint8_t, 32> bytes{};
  if (!platform::random_bytes(bytes)) {
    return base::err(EngineError(EngineError::Message{"the system's random number generator failed"}));
  }
  return bytes;
}

}  // namespace vl::engine
