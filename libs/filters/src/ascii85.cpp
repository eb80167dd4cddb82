/*
 * Turns base-85 text back into bytes in one pass. Digits gather in a 64-bit value until five make
 * a group, which append_group writes as four bytes after testing the limit. Corrupt input returns
 * the bytes of the groups finished before it, while passing the limit returns no bytes.
 */
#include "ascii85.hpp"

#include <string>

#include "filters/byte_classes.hpp"

namespace vl::filters::ascii85 {
namespace {

constexpr std::string_view kName = "ASCII85Decode";
constexpr std::uint64_t kMaxGroup = 0xFFFFFFFF;

// Appends the top `count` bytes of a four-byte group, most significant first.
bool append_group(base::ByteVec& out, std::uint64_t value, int count, std::uint64_t limit) {
  // Tested before the first push, so a group is written whole or not at all.
  if (detail::passes_limit(out.size(), static_cast<std::uint64_t>(count), limit)) return false;
  for (int k = 0; k < count; ++k) out.push_back(static_cast<std::uint8_t>(value >> (24 - 8 * k)));
  return true;
}

}  // namespace

StepResult decode(base::ByteSpan input, std::uint64_t limit) {
  std::size_t start = 0;
  while (start < input.size() && is_whitespace(input[start])) ++start;
  if (input.size() - start >= 2 && input[start] == '<' && input[start + 1] == '~') start += 2;
  const base::ByteSpan body = input.subspan(start);

  base::ByteVec out;
  // Five characters make four bytes, and the extra 4 leave room for a short last group. A run of
  // 'z' can outgrow this, and the vector then grows as usual.
  out.reserve(detail::presize(body.size() / 5 * 4 + 4, limit));
  std::uint64_t value = 0;
  int count = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const std::uint8_t b = body[i];
    if (b >= '!' && b <= 'u') {
      // Five digits reach at most 85^5 - 1 = 4437053124, which is more than 32 bits hold, so the
      // sum needs 64 bits for the check below to see the excess.
      value = value * 85 + (b - '!');
      if (++count < 5) continue;
      if (value > kMaxGroup) {
        return detail::corrupt(kName, "group ending at " + std::to_string(i) + " exceeds 2^32", std::move(out));
      }
      if (!append_group(out, value, 4, limit)) return detail::limit_exceeded(limit);
      value = 0;
      count = 0;
    } else if (b == 'z') {
      // 'z' is a whole group by itself, so it may not follow one to four waiting digits.
      if (count != 0) {
        return detail::corrupt(kName, "'z' inside a group at " + std::to_string(i), std::move(out));
      }
      if (!append_group(out, 0, 4, limit)) return detail::limit_exceeded(limit);
    } else if (b == '~') {
      break;
    } else if (!is_whitespace(b)) {
      return detail::corrupt(kName, "invalid character 0x" + detail::hex_byte(b) + " at " + std::to_string(i),
                             std::move(out));
    }
  }
  // One digit carries less than a byte, so there is nothing to write for it.
  if (count == 1) return detail::corrupt(kName, "final group has a single character", std::move(out));
  if (count > 1) {
    // Pads with the highest digit so that the cut-off low bytes cannot pull the kept ones down.
    // "5l" gives 20 * 85 + 75 = 1775, padded to 1090685999, whose top byte is 65, 'A'.
    for (int k = count; k < 5; ++k) value = value * 85 + 84;
    if (value > kMaxGroup) return detail::corrupt(kName, "final group exceeds 2^32", std::move(out));
    if (!append_group(out, value, count - 1, limit)) return detail::limit_exceeded(limit);
  }
  return out;
}

}  // namespace vl::filters::ascii85
