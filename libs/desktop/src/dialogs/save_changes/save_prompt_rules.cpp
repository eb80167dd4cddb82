#include "save_prompt_rules.hpp"

#include <vector>

namespace vl::desktop {
namespace {

constexpr std::size_t kWholeNameCharacters = 80;
constexpr std::size_t kHeadCharacters = 59;
constexpr std::size_t kTailCharacters = 20;

// Byte offsets where the UTF-8 characters of text start.
std::vector<std::size_t> character_starts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  return starts;
}

}  // namespace

std::string prompt_short_name(std::string_view name) {
  const std::vector<std::size_t> starts = character_starts(name);
  if (starts.size() <= kWholeNameCharacters) return std::string(name);
  const std::string_view head = name.substr(0, starts[kHeadCharacters]);
  const std::string_view tail = name.substr(starts[starts.size() - kTailCharacters]);
  return std::string(head) + "\u2026" + std::string(tail);
}

std::optional<CloseChoice> prompt_key_choice(const PromptKeys& keys) {
  if (keys.enter) return CloseChoice::Save;
  if (keys.escape) return CloseChoice::Cancel;
  if ((keys.command && keys.d) || (keys.alt && (keys.d || keys.n))) return CloseChoice::DontSave;
  return std::nullopt;
}

}  // namespace vl::desktop
