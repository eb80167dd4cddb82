#include "desktop/models/command_search.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "base/ascii.hpp"
#include "command_table/tool_hub.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::search {
namespace {

constexpr std::uint64_t kInOrder = 100;
constexpr std::uint64_t kIdOffset = 50;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool ascii_only(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether lowering anything beyond ASCII would change the text; labels
// are mostly ASCII with an ellipsis, which stays as it is.
bool needs_unicode_lowering(std::string_view text) {
  std::int32_t at = 0;
  const auto length = static_cast<std::int32_t>(text.size());
  while (at < length) {
    UChar32 c = 0;
    U8_NEXT(text.data(), at, length, c);
    if (c >= 0x80 && u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_LOWERCASED)) return true;
  }
  return false;
}

bool in_order(std::string_view lowered, std::string_view query) {
  std::size_t at = 0;
  for (const char c : query) {
    at = lowered.find(c, at);
    if (at == std::string_view::npos) return false;
    ++at;
  }
  return true;
}

std::optional<std::uint64_t> words_match(std::string_view lowered, std::string_view query) {
  std::optional<std::uint64_t> best;
  std::size_t at = 0;
  while (at < query.size()) {
    while (at < query.size() && is_space(query[at])) ++at;
    std::size_t end = at;
    while (end < query.size() && !is_space(query[end])) ++end;
    if (end == at) break;
    const std::size_t found = lowered.find(query.substr(at, end - at));
    if (found == std::string_view::npos) return std::nullopt;
    best = std::min<std::uint64_t>(best.value_or(found), found);
    at = end;
  }
  return best;
}

std::optional<std::uint64_t> plus(std::optional<std::uint64_t> score, std::uint64_t more) {
  return score ? std::optional(*score + more) : std::nullopt;
}

}  // namespace

std::string lower(std::string_view text) {
  if (!needs_unicode_lowering(text)) return base::ascii_lower(text);
  const icu::UnicodeString lowered =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size()))).toLower();
  std::string out;
  lowered.toUTF8String(out);
  return out;
}

std::string cut_query(std::string_view typed) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < typed.size(); ++at) {
    // A byte that starts a character (not a continuation byte).
    if ((static_cast<unsigned char>(typed[at]) & 0xC0) != 0x80 && characters++ == kQueryLimit) {
      return std::string(typed.substr(0, at));
    }
  }
  return std::string(typed);
}

std::string query_of(std::string_view typed) {
  const std::string cut = cut_query(typed);
  std::string_view trimmed = cut;
  while (!trimmed.empty() && is_space(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && is_space(trimmed.back())) trimmed.remove_suffix(1);
  return lower(trimmed);
}

std::optional<std::uint64_t> label_matches(std::string_view label, std::string_view query, bool words) {
  if (query.empty()) return 0;
  const std::string lowered = lower(label);
  if (const std::size_t found = lowered.find(query); found != std::string::npos) return found;
  if (words && ascii_only(query)) {
    if (const std::optional<std::uint64_t> score = words_match(lowered, query)) return score;
  }
  if (in_order(lowered, query)) return kInOrder;
  return std::nullopt;
}

std::optional<std::uint64_t> command_score(std::string_view translated, std::string_view english, std::string_view id,
                                           std::string_view query, bool words) {
  if (const auto score = label_matches(translated, query, words)) return score;
  if (translated != english) {
    if (const auto score = label_matches(english, query, words)) return score;
  }
  return plus(label_matches(id, query, words), kIdOffset);
}

std::vector<Entry> rank(std::string_view query, const Sources& sources) {
  std::vector<Entry> entries;
  struct Scored {
    const command_table::Command& command;
    std::string label;
    std::optional<std::uint64_t> score;
  };
  const auto score_command = [&](const command_table::Command& command) {
    std::string english = sources.label(command);
    std::string translated(sources.translate(english));
    std::optional<std::uint64_t> score = command_score(translated, english, command.id, query, sources.words);
    return Scored{command, std::move(translated), score};
  };
  for (const command_table::Command& command : command_table::all()) {
    Scored scored = score_command(command);
    if (!scored.score) continue;
    const std::optional<command_table::Shortcut>& keys = command.shortcut;
    std::string secondary = keys           ? sources.shortcut(*keys)
                            : command.menu ? std::string(sources.translate(*command.menu))
                                           : std::string(sources.translate("Command"));
    entries.push_back({*scored.score, std::move(scored.label), std::move(secondary), command.icon, std::nullopt,
                       command.id, sources.available(command)});
  }
  for (const command_table::ToolHubEntry& tool : command_table::tools()) {
    const std::string_view title = sources.translate(tool.title);
    const bool plain = tool.status.kind == command_table::ToolStatus::Kind::Available;
    std::optional<std::uint64_t> score = label_matches(title, query, sources.words);
    if (!score && title != tool.title) score = label_matches(tool.title, query, sources.words);
    if (score) {
      entries.push_back({*score, std::string(title), std::string(sources.translate("Tool")), tool.icon, tool.id,
                         std::nullopt, plain});
    }
    for (const command_table::ToolHubSection& section : tool.sections) {
      for (const command_table::ToolHubItem& item : section.items) {
        const command_table::Command* command = command_table::find(item.command);
        if (!command) continue;
        Scored scored = score_command(*command);
        if (!scored.score) continue;
        entries.push_back({*scored.score + 1, std::move(scored.label), std::string(title), item.icon, tool.id,
                           command->id, item.status.kind == command_table::ToolStatus::Kind::Available});
      }
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::pair(a.score, !a.available) < std::pair(b.score, !b.available);
  });
  if (entries.size() > kShownEntries) entries.resize(kShownEntries);
  return entries;
}

}  // namespace vl::desktop::search

namespace vl::desktop::commands {

std::string shortcut_label(const command_table::Shortcut& shortcut) {
  std::string text;
  const auto part = [&text](std::string_view name) {
    if (!text.empty()) text += '+';
    text += name;
  };
  if (shortcut.primary || shortcut.control) part(i18n::tr_key("Ctrl"));
  if (shortcut.shift) part(i18n::tr_key("Shift"));
  part(i18n::tr_key(shortcut.key));
  return text;
}

std::string_view ctrl_label() { return i18n::tr_key("Ctrl"); }

std::optional<std::string> shortcut_for_id(std::string_view id) {
  const command_table::Command* command = command_table::find(id);
  if (!command || !command->shortcut) return std::nullopt;
  return shortcut_label(*command->shortcut);
}

}  // namespace vl::desktop::commands
