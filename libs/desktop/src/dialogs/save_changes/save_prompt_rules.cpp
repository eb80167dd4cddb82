/*
 * Shortens a document name by counting UTF-8 characters instead of bytes, and turns one frame's
 * keys into an answer by testing them in a fixed order.
 */
#include "save_prompt_rules.hpp"

#include <vector>

namespace vl::desktop {
namespace {

// Byte offsets where the UTF-8 characters of text start.
std::vector<std::size_t> character_starts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A UTF-8 continuation byte has 10 as its top two bits; any other byte starts a character, so
    // "aé" gives 0 and 1.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  return starts;
}

}  // namespace

std::string elide_middle(std::string_view text, std::size_t max) {
  const std::vector<std::size_t> starts = character_starts(text);
  if (starts.size() <= max) return std::string(text);
  if (max == 0) return std::string();
  const std::size_t tail = max / 4;
  // The 1 is for the ellipsis: "abcdefgh" with max 5 has tail 1 and head 3, so "abc…h".
  const std::size_t head = max - tail - 1;
  const std::string_view front = text.substr(0, starts[head]);
  // Below max 4 the tail is 0, and starts[starts.size()] would be past the end.
  const std::string_view back = tail == 0 ? std::string_view() : text.substr(starts[starts.size() - tail]);
  return std::string(front) + "\u2026" + std::string(back);
}

std::optional<CloseChoice> prompt_key_choice(const PromptKeys& keys) {
  if (keys.enter) return CloseChoice::Save;
  if (keys.escape) return CloseChoice::Cancel;
  if ((keys.command && keys.d) || (keys.alt && (keys.d || keys.n))) return CloseChoice::DontSave;
  return std::nullopt;
}

}  // namespace vl::desktop
