// The text of one interface catalog and its lookup tables. A catalog is
// lines of context TAB English TAB translation; a line that breaks a rule
// is left out with one error line saying why and where, so its text shows
// in English, and the rest of the catalog still loads.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.hpp"

namespace vl::desktop::i18n::catalog {

// Looked up by a view of the text, without making a string of it.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// One accepted line, its columns unescaped.
struct Entry {
  std::string context;
  std::string source;
  std::string translation;
};

struct Translations {
  TextMap<std::string> plain;                 // empty context
  TextMap<TextMap<std::string>> contexts;     // an ordinary context
  TextMap<std::string> ids;                   // "@id": command id to its label
  TextMap<std::vector<std::string>> plurals;  // "@plural": "one|other" to the forms

  std::optional<std::string_view> get(std::string_view source) const;
  // Only that context's table: the plain one is the caller's fallback.
  std::optional<std::string_view> get_ctx(std::string_view context, std::string_view source) const;
  std::optional<std::string_view> get_id(std::string_view id) const;
  // The form of that index, the last one past the end.
  std::optional<std::string_view> get_plural(std::string_view one, std::string_view other, std::size_t index) const;
};

struct Parsed {
  Translations translations;
  std::vector<std::string> errors;  // "line 7: ...", in line order
};

struct Entries {
  std::vector<Entry> entries;
  std::vector<std::string> errors;
};

// Never fails as a whole; plural_forms is the language's number of forms.
Parsed parse(std::string_view text, std::size_t plural_forms);
// Line by line: comments and blank lines skipped, the first of two lines
// with the same context and source kept.
Entries parse_entries(std::string_view text, std::size_t plural_forms);
// One line that is not a comment or blank; why it is refused otherwise.
base::Result<Entry, std::string> parse_line(std::string_view line, std::size_t plural_forms);
// \\, \n and \t; any other backslash is refused.
base::Result<std::string, std::string> unescape(std::string_view column);
// The rules of the entry's kind (command label, plural, plain or in a
// context); the reason it is refused, none when it passes.
std::optional<std::string> check_entry(const Entry& entry, std::size_t plural_forms);
// The names between { and the next }, sorted by their bytes, repeats kept.
std::vector<std::string_view> placeholders(std::string_view text);
// Between double quotes with the characters that would not show escaped,
// for the messages that name a context or a source.
std::string quoted(std::string_view text);

}  // namespace vl::desktop::i18n::catalog
