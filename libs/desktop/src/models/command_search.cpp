/*
 * Finds and ranks the commands and tools that fit what was typed, and spells out keyboard
 * shortcuts. query_of cuts, trims and lowers the typed text; rank then scores each label through
 * label_matches, where a lower score is better, and sorts, removes repeated commands and shortens
 * the list. label_matches lowers only the label, so the query has to arrive already lowered. It
 * tries the query as one piece, then word by word if asked, then as pieces that begin words.
 */
#include "desktop/models/command_search.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <set>

#include "base/ascii.hpp"
#include "command_table/tool_hub.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::search {
namespace {

// The flat score of an in_order match, which puts it behind any label holding the query before
// position 100.
constexpr std::uint64_t kInOrder = 100;
// Added when only the id matched: found at position 3 it scores 53, found by in_order 150.
constexpr std::uint64_t kIdOffset = 50;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool ascii_only(std::string_view text) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative and pass the test.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether lowering anything beyond ASCII would change the text; labels
// are mostly ASCII with an ellipsis, which stays as it is.
bool needs_unicode_lowering(std::string_view text) {
  std::int32_t at = 0;
  const auto length = static_cast<std::int32_t>(text.size());
  while (at < length) {
    UChar32 c = 0;
    // Moves at past the character. A malformed sequence yields a negative c, which the test below
    // skips.
    U8_NEXT(text.data(), at, length, c);
    if (c >= 0x80 && u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_LOWERCASED)) return true;
  }
  return false;
}

bool is_word_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Capitals are left out, so the text must be lowered first. Each byte beyond ASCII counts as
  // part of a word, so an accented letter does not split one.
  return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z');
}

// Where a word may begin: the label's start, after a space or a mark, and
// at every character of the scripts written without spaces (CJK).
std::vector<bool> word_starts(std::string_view lowered) {
  std::vector<bool> starts(lowered.size() + 1, false);
  std::int32_t at = 0;
  const auto length = static_cast<std::int32_t>(lowered.size());
  while (at < length) {
    const std::int32_t begin = at;
    UChar32 c = 0;
    U8_NEXT(lowered.data(), at, length, c);
    // Looks at the byte before: in "open recent" the starts are 0 and 5.
    const bool after_mark = begin == 0 || !is_word_byte(lowered[static_cast<std::size_t>(begin) - 1]);
    starts[static_cast<std::size_t>(begin)] =
        is_word_byte(lowered[static_cast<std::size_t>(begin)]) && (after_mark || c >= 0x2E80);
  }
  return starts;
}

// The query's characters in order, in pieces that each begin a word:
// "opr" finds "Open Recent", but letters strewn through unrelated words
// ("rotate" in "Remove hidden information") find nothing.
bool in_order(std::string_view lowered, std::string_view typed) {
  // Typed spaces only part the pieces.
  std::string query(typed);
  std::erase_if(query, is_space);
  // One flag per byte of the label, so positions here are byte offsets.
  const std::vector<bool> starts = word_starts(lowered);
  // reached[q]: the earliest label position after which the rest of the
  // query from q may start; pieces are tried from the shortest.
  std::vector<std::size_t> reached(query.size() + 1, std::string_view::npos);
  reached[0] = 0;
  // For "opr" in "open recent", the piece "op" at 0 sets reached[2] to 2; from there the next
  // start is 5, where "r" sets reached[3] to 6, and the query is used up.
  for (std::size_t q = 0; q < query.size(); ++q) {
    // No piece ends just before q, so none can begin there.
    if (reached[q] == std::string_view::npos) continue;
    for (std::size_t word = reached[q]; word < lowered.size(); ++word) {
      if (!starts[word]) continue;
      for (std::size_t k = 0; q + k < query.size() && word + k < lowered.size() && lowered[word + k] == query[q + k];
           ++k) {
        // Each prefix of a piece is recorded, since the next piece may begin after any of them.
        // The earliest end suffices: a later one only leaves fewer starts to choose from.
        reached[q + k + 1] = std::min(reached[q + k + 1], word + k + 1);
      }
    }
  }
  return reached[query.size()] != std::string_view::npos;
}

// Each word may stand anywhere and in any order; the score is the earliest position among them.
// "file open" in "open file" finds 5 and 0, so it scores 0.
std::optional<std::uint64_t> words_match(std::string_view lowered, std::string_view query) {
  std::optional<std::uint64_t> best;
  std::size_t at = 0;
  while (at < query.size()) {
    while (at < query.size() && is_space(query[at])) ++at;
    std::size_t end = at;
    while (end < query.size() && !is_space(query[end])) ++end;
    // Only spaces were left after the last word.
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
  // Lowering can change the length in bytes, so match positions refer to the lowered text and not
  // to the label.
  const icu::UnicodeString lowered =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size()))).toLower();
  std::string out;
  lowered.toUTF8String(out);
  return out;
}

std::string cut_query(std::string_view typed) {
  std::size_t characters = 0;
  // Cuts at the first byte of the character after the limit, so no UTF-8 sequence is split. The
  // counter moves only on bytes that start a character.
  for (std::size_t at = 0; at < typed.size(); ++at) {
    // A byte that starts a character (not a continuation byte).
    if ((static_cast<unsigned char>(typed[at]) & 0xC0) != 0x80 && characters++ == kQueryLimit) {
      return std::string(typed.substr(0, at));
    }
  }
  return std::string(typed);
}

std::string query_of(std::string_view typed) {
  // Cut before trimming, so leading spaces use up part of the limit.
  const std::string cut = cut_query(typed);
  std::string_view trimmed = cut;
  while (!trimmed.empty() && is_space(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && is_space(trimmed.back())) trimmed.remove_suffix(1);
  return lower(trimmed);
}

std::optional<std::uint64_t> label_matches(std::string_view label, std::string_view query, bool words) {
  // An empty query matches everything with the same score, which leaves the order to availability
  // and the table.
  if (query.empty()) return 0;
  const std::string lowered = lower(label);
  if (const std::size_t found = lowered.find(query); found != std::string::npos) return found;
  if (words && ascii_only(query)) {
    if (const std::optional<std::uint64_t> score = words_match(lowered, query)) return score;
  }
  if (in_order(lowered, query)) return kInOrder;
  return std::nullopt;
}

// The first text that matches decides, even if a later one would score better: an in_order match
// of the translation gives 100 although the English label may begin with the query.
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
  // The tools list registry commands too; each is offered once, from here.
  for (const command_table::Command& command : command_table::all()) {
    const std::string english = sources.label(command);
    std::string translated(sources.translate(english));
    const std::optional<std::uint64_t> score = command_score(translated, english, command.id, query, sources.words);
    if (!score) continue;
    const std::optional<command_table::Shortcut>& keys = command.shortcut;
    // The second text is the shortcut if there is one, else the menu's name, else a plain
    // "Command".
    std::string secondary = keys           ? sources.shortcut(*keys)
                            : command.menu ? std::string(sources.translate(*command.menu))
                                           : std::string(sources.translate("Command"));
    entries.push_back({*score, std::move(translated), std::move(secondary), command.icon, std::nullopt, command.id,
                       sources.available(command)});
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
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Negated because false sorts before true: at equal scores the available entries come first.
    // Remaining ties keep the order of insertion, commands before tools.
    return std::pair(a.score, !a.available) < std::pair(b.score, !b.available);
  });
  // One row per command: of commands that read alike only the best stays,
  // since two rows with one label cannot be told apart.
  std::set<std::string> labels;
  // The list is sorted by now, so the first of each label is its best. Tools carry no command, so
  // they are neither removed nor entered in the set.
  std::erase_if(entries, [&labels](const Entry& entry) { return entry.command && !labels.insert(entry.label).second; });
  // Shortened last, so that repeats do not take up rows.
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
  // Both flags read as "Ctrl", written once even if both are set.
  if (shortcut.primary || shortcut.control) part(i18n::tr_key("Ctrl"));
  if (shortcut.shift) part(i18n::tr_key("Shift"));
  part(i18n::tr_key(shortcut.key));
  return text;
}

std::string_view ctrl_label() { return i18n::tr_key("Ctrl"); }

// Gives nothing both for an unknown id and for a command without a shortcut.
std::optional<std::string> shortcut_for_id(std::string_view id) {
  const command_table::Command* command = command_table::find(id);
  if (!command || !command->shortcut) return std::nullopt;
  return shortcut_label(*command->shortcut);
}

}  // namespace vl::desktop::commands
