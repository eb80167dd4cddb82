/*
 * Reads catalog texts: tab-separated lines of context, English source and translation. A line is
 * split, unescaped and checked against its English before it is accepted; a refused line becomes
 * an error with its line number and reading goes on. parse then sorts the accepted entries into
 * tables by context: empty for plain texts, @id, @plural, or a named context. The Translations
 * lookups return views into those tables, which must therefore outlive the results.
 */
#include "desktop/i18n_catalog.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "base/utf8.hpp"
#include "unicode/uchar.h"

namespace vl::desktop::i18n::catalog {
namespace {

constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Keeps empty parts, and n separators give n + 1 parts. Empty text gives one empty part. The parts
// are views into the text.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// Picks out characters that would not show, or not reliably, when a catalog text is quoted in an
// error.
bool hidden(char32_t c) {
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return true;
    default: return false;
  }
}

template <typename Map>
std::optional<std::string_view> find_in(const Map& map, std::string_view key) {
  const auto found = map.find(key);
  if (found == map.end()) return std::nullopt;
  return std::string_view(found->second);
}

}  // namespace

std::optional<std::string_view> Translations::get(std::string_view source) const { return find_in(plain, source); }

std::optional<std::string_view> Translations::get_ctx(std::string_view context, std::string_view source) const {
  const auto table = contexts.find(context);
  if (table == contexts.end()) return std::nullopt;
  return find_in(table->second, source);
}

std::optional<std::string_view> Translations::get_id(std::string_view id) const { return find_in(ids, id); }

std::optional<std::string_view> Translations::get_plural(std::string_view one, std::string_view other,
                                                         std::size_t index) const {
  std::string key;
  key.reserve(one.size() + 1 + other.size());
  // The key has the same one|other shape as the source column of an @plural entry, which parse
  // stores unchanged.
  key.append(one).append("|").append(other);
  const auto found = plurals.find(key);
  if (found == plurals.end() || found->second.empty()) return std::nullopt;
  // An index past the end takes the last form instead of reading outside the list.
  return std::string_view(found->second[std::min(index, found->second.size() - 1)]);
}

// Sorted, so that two texts match when they hold the same names in another order. Repeats are
// kept: "{a} {b} {a}" gives a, a, b and does not match "{a} {b}". Braces are paired the same way
// as in fill.
std::vector<std::string_view> placeholders(std::string_view text) {
  std::vector<std::string_view> names;
  std::size_t at = 0;
  while ((at = text.find('{', at)) != std::string_view::npos) {
    const std::size_t end = text.find('}', at + 1);
    if (end == std::string_view::npos) break;
    names.push_back(text.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string quoted(std::string_view text) { return base::utf8::quoted(text, hidden); }

// Only \\, \n and \t are known. Another escape is refused, not passed through, so that a typing
// error shows up when the catalog is read.
base::Result<std::string, std::string> unescape(std::string_view column) {
  std::string out;
  out.reserve(column.size());
  for (std::size_t i = 0; i < column.size(); ++i) {
    if (column[i] != '\\') {
      out += column[i];
      continue;
    }
    // Must come before the read of the next character, which would lie past the end.
    if (i + 1 == column.size()) return base::err(std::string("trailing backslash; use \\\\ for a literal backslash"));
    const char next = column[++i];
    if (next == '\\') {
      out += '\\';
    } else if (next == 'n') {
      out += '\n';
    } else if (next == 't') {
      out += '\t';
    } else {
      // The whole character after the backslash, not just its first byte.
      std::size_t end = i + 1;
      while (end < column.size() && (static_cast<unsigned char>(column[end]) & 0xC0) == 0x80) ++end;
      return base::err("unknown escape \\" + std::string(column.substr(i, end - i)) + "; use \\n, \\t or \\\\");
    }
  }
  return out;
}

// Returns the reason to refuse an entry, or nullopt to accept it. plural_forms is the count the
// language's rule needs.
std::optional<std::string> check_entry(const Entry& entry, std::size_t plural_forms) {
  const std::string_view context = entry.context;
  // The source here is an id and not English text, so there are no placeholders to compare.
  if (context == "@id") return std::nullopt;
  if (context == "@plural") {
    const std::vector<std::string_view> english = split(entry.source, '|');
    if (english.size() != 2) return std::string("plural source must be one|other");
    if (english[0].empty() || english[1].empty() || placeholders(english[0]) != placeholders(english[1])) {
      return std::string("English plural forms must be nonempty and have matching placeholders");
    }
    // With the Czech rule three forms are needed, as in "a|b|c"; "a|b" and "a||c" are refused.
    // Columns are already unescaped here, so a form cannot contain a bar of its own.
    const std::vector<std::string_view> forms = split(entry.translation, '|');
    if (forms.size() != plural_forms ||
        std::any_of(forms.begin(), forms.end(), [](std::string_view form) { return form.empty(); })) {
      return "expected " + std::to_string(plural_forms) + " nonempty plural forms";
    }
    // Either English form would do, since they were found to match above.
    const std::vector<std::string_view> wanted = placeholders(english[1]);
    for (const std::string_view form : forms) {
      if (placeholders(form) != wanted) return std::string("plural placeholders differ from the English source");
    }
    return std::nullopt;
  }
  // Comes after the two known @ contexts, so a misspelled one is reported instead of becoming a
  // table nobody asks for.
  if (context.starts_with('@')) return "unknown reserved context " + quoted(context);
  // A placeholder that is missing or misspelled in the translation would lose its value or show
  // its braces to the user.
  if (placeholders(entry.source) != placeholders(entry.translation)) {
    return std::string("placeholders differ from the English source");
  }
  if (std::string_view(entry.source).ends_with(kEllipsis) != std::string_view(entry.translation).ends_with(kEllipsis)) {
    return std::string("trailing ellipsis differs from the English source");
  }
  return std::nullopt;
}

// Tabs are split before unescaping, so an escaped tab inside a column does not start a new one.
// The context may be empty, which marks a plain text.
base::Result<Entry, std::string> parse_line(std::string_view line, std::size_t plural_forms) {
  const std::vector<std::string_view> columns = split(line, '\t');
  if (columns.size() != 3) return base::err(std::string("expected `context<TAB>source<TAB>translation`"));
  Entry entry;
  for (const auto& [column, text] : {std::pair{columns[0], &entry.context}, std::pair{columns[1], &entry.source},
                                     std::pair{columns[2], &entry.translation}}) {
    auto unescaped = unescape(column);
    if (!unescaped.ok()) return base::err(std::move(unescaped).error());
    *text = std::move(unescaped).value();
  }
  if (entry.source.empty() || entry.translation.empty()) {
    return base::err(std::string("source and translation must be nonempty"));
  }
  if (std::optional<std::string> refused = check_entry(entry, plural_forms)) return base::err(std::move(*refused));
  return entry;
}

Entries parse_entries(std::string_view text, std::size_t plural_forms) {
  // An editor's byte order mark is no part of the first line: left in, it
  // would make a first comment an entry and a first entry's context
  // U+FEFF, which no lookup asks for.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  Entries out;
  std::set<std::pair<std::string, std::string>, std::less<>> seen;
  std::size_t number = 0;
  for (std::string_view line : split(text, '\n')) {
    // Counted before blank lines and comments are skipped, so that errors give the line's place in
    // the text.
    ++number;
    // The last line has no line feed after it, so a CR there is text.
    if (line.end() != text.end() && line.ends_with('\r')) line.remove_suffix(1);
    // A comment needs its # in the first column; with a space before it the line is read as an
    // entry.
    if (base::utf8::trim(line).empty() || line.starts_with('#')) continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    base::Result<Entry, std::string> entry = parse_line(line, plural_forms);
    if (!entry.ok()) {
      out.errors.push_back(where + entry.error());
      continue;
    }
    // The first entry for a key wins. Only accepted lines get this far, so a refused line does not
    // block a later good one with the same key. The same source may appear again under another
    // context.
    if (!seen.emplace(entry->context, entry->source).second) {
      out.errors.push_back(where + "duplicate key " + quoted(entry->context) + " / " + quoted(entry->source));
      continue;
    }
    out.entries.push_back(std::move(entry).value());
  }
  return out;
}

Parsed parse(std::string_view text, std::size_t plural_forms) {
  Entries read = parse_entries(text, plural_forms);
  Parsed parsed;
  parsed.errors = std::move(read.errors);
  Translations& tables = parsed.translations;
  for (Entry& entry : read.entries) {
    if (entry.context.empty()) {
      // emplace would drop a second entry for a key, but parse_entries has already refused
      // duplicates.
      tables.plain.emplace(std::move(entry.source), std::move(entry.translation));
    } else if (entry.context == "@id") {
      tables.ids.emplace(std::move(entry.source), std::move(entry.translation));
    } else if (entry.context == "@plural") {
      std::vector<std::string> forms;
      // Copied into strings, because the split parts are views into an entry that goes away with
      // this function.
      for (const std::string_view form : split(entry.translation, '|')) forms.emplace_back(form);
      tables.plurals.emplace(std::move(entry.source), std::move(forms));
    } else {
      tables.contexts[entry.context].emplace(std::move(entry.source), std::move(entry.translation));
    }
  }
  return parsed;
}

}  // namespace vl::desktop::i18n::catalog
