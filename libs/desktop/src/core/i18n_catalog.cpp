// Reading a catalog text into its lookup maps, and the check every row
// passes first.
#include <set>

#include "desktop/i18n.hpp"

namespace vl::desktop::i18n {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

std::set<std::string_view> placeholders(std::string_view text) {
  std::set<std::string_view> names;
  std::size_t at = 0;
  while ((at = text.find('{', at)) != std::string_view::npos) {
    const std::size_t end = text.find('}', at + 1);
    if (end == std::string_view::npos) break;
    names.insert(text.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return names;
}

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

// "\\", "\n" and "\t"; the message for any other escape.
std::optional<std::string> unescape(std::string_view field, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (i + 1 == field.size()) return std::string("trailing backslash; use \\\\ for a literal backslash");
    const char next = field[++i];
    if (next == '\\') {
      out += '\\';
    } else if (next == 'n') {
      out += '\n';
    } else if (next == 't') {
      out += '\t';
    } else {
      return "unknown escape \\" + std::string(1, next) + "; use \\n, \\t or \\\\";
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> check_row(std::string_view context, std::string_view source, std::string_view translation,
                                     std::size_t plural_forms) {
  if (context == "@id") return std::nullopt;
  if (context == "@plural") {
    const std::vector<std::string_view> english = split(source, '|');
    if (english.size() != 2) return std::string("plural source must be one|other");
    if (english[0].empty() || english[1].empty() || placeholders(english[0]) != placeholders(english[1])) {
      return std::string("English plural forms must be nonempty and have matching placeholders");
    }
    const std::vector<std::string_view> forms = split(translation, '|');
    if (forms.size() != plural_forms ||
        std::any_of(forms.begin(), forms.end(), [](std::string_view form) { return form.empty(); })) {
      return "expected " + std::to_string(plural_forms) + " nonempty plural forms";
    }
    const auto wanted = placeholders(english[0]);
    for (std::string_view form : forms) {
      if (placeholders(form) != wanted) return std::string("plural placeholders differ from the English source");
    }
    return std::nullopt;
  }
  if (context.starts_with('@')) return "unknown reserved context " + std::string(context);
  if (placeholders(source) != placeholders(translation)) {
    return std::string("placeholders differ from the English source");
  }
  if (source.ends_with(kEllipsis) != translation.ends_with(kEllipsis)) {
    return std::string("trailing ellipsis differs from the English source");
  }
  return std::nullopt;
}

CatalogMaps parse_catalog(std::string_view text, std::size_t plural_forms) {
  CatalogMaps maps;
  std::set<std::pair<std::string, std::string>> seen;
  std::size_t number = 0;
  std::string fields[3];
  for (std::string_view line : split(text, '\n')) {
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find_first_not_of(" \t\r\f\v") == std::string_view::npos || line.starts_with('#')) continue;
    const auto reject = [&maps, number](const std::string& message) {
      maps.errors.push_back("line " + std::to_string(number) + ": " + message);
    };
    const std::vector<std::string_view> raw = split(line, '\t');
    if (raw.size() != 3) {
      reject("expected `context<TAB>source<TAB>translation`");
      continue;
    }
    std::optional<std::string> bad;
    for (std::size_t i = 0; i < 3 && !bad; ++i) bad = unescape(raw[i], fields[i]);
    if (!bad && (fields[1].empty() || fields[2].empty())) bad = "source and translation must be nonempty";
    if (!bad) bad = check_row(fields[0], fields[1], fields[2], plural_forms);
    if (bad) {
      reject(*bad);
      continue;
    }
    if (!seen.emplace(fields[0], fields[1]).second) {
      reject("duplicate key " + fields[0] + " / " + fields[1]);
      continue;
    }
    if (fields[0].empty()) {
      maps.plain.emplace(fields[1], fields[2]);
    } else if (fields[0] == "@id") {
      maps.ids.emplace(fields[1], fields[2]);
    } else if (fields[0] == "@plural") {
      std::vector<std::string> forms;
      for (std::string_view form : split(fields[2], '|')) forms.emplace_back(form);
      maps.plurals.emplace(fields[1], std::move(forms));
    } else {
      maps.by_context[fields[0]].emplace(fields[1], fields[2]);
    }
  }
  return maps;
}

}  // namespace vl::desktop::i18n
