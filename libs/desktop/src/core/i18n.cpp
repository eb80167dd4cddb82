/*
 * Picks the interface language and turns English source texts into it. A static table holds the
 * catalogs, and a catalog parses its text on the first lookup that needs it. The current catalog
 * is a per-thread pointer, changed by set_current and read by tr, tr_action, tr_phrase and tr_id.
 * A text without a translation comes back in English. To find the system's language, a locale name
 * is turned into a list of candidate codes, which are tried in order against the table.
 */
#include "desktop/i18n.hpp"

#include <algorithm>
#include <array>
#include <iterator>

#include "base/ascii.hpp"
#include "base/log.hpp"
#include "base/utf8.hpp"
#include "desktop/rtl_display.hpp"
#include "i18n_texts.hpp"
#include "unicode/locid.h"
#include "unicode/unistr.h"

namespace vl::desktop::i18n {
namespace {

constexpr const char* kLogTarget = "vellarin_i18n";

// Built on first use and not moved afterwards, so pointers, references and spans into it stay good
// while the program runs. English must stay in the first row, because english() takes row 0.
const std::array<Catalog, 17>& table() {
  static const std::array<Catalog, 17> catalogs = {{
      {"en", "English", "", PluralRule::OneOther, false},
      {"ja", "日本語", catalog_text("ja"), PluralRule::Single, false},
      {"zh-hans", "简体中文", catalog_text("zh-hans"), PluralRule::Single, false},
      {"zh-hant", "繁體中文", catalog_text("zh-hant"), PluralRule::Single, false},
      {"cs", "Čeština", catalog_text("cs"), PluralRule::Czech, false},
      {"pt-br", "Português (Brasil)", catalog_text("pt-br"), PluralRule::French, false},
      {"de", "Deutsch", catalog_text("de"), PluralRule::OneOther, false},
      {"es", "Español", catalog_text("es"), PluralRule::OneOther, false},
      {"fr", "Français", catalog_text("fr"), PluralRule::French, false},
      {"ru", "Русский", catalog_text("ru"), PluralRule::Russian, false},
      {"bg", "Български", catalog_text("bg"), PluralRule::OneOther, false},
      {"te", "తెలుగు", catalog_text("te"), PluralRule::OneOther, false},
      {"hu", "Magyar", catalog_text("hu"), PluralRule::OneOther, false},
      {"uk", "Українська", catalog_text("uk"), PluralRule::Russian, false},
      {"it", "Italiano", catalog_text("it"), PluralRule::OneOther, false},
      {"ar", "العربية", catalog_text("ar"), PluralRule::Arabic, true},
      {"pl", "Polski", catalog_text("pl"), PluralRule::Polish, false},
  }};
  return catalogs;
}

// Null stands for English. The pointer is per thread, so a language set on one thread does not
// reach another.
thread_local const Catalog* current_catalog = nullptr;

// Edit labels whose ending is a name: translated around the name.
constexpr std::pair<std::string_view, std::string_view> kNamedActions[] = {
    {"Insert pages from ", "Insert pages from {name}"},
    {"Fill in ", "Fill in {name}"},
    {"Set the image of ", "Set the image of {name}"},
    {"Edit script of ", "Edit script of {name}"},
    {"Import ", "Import {name}"},
};
// A "Change " label that ends in one of these has the key translated on its own; see tr_action.
constexpr std::string_view kInfoKeys[] = {"Title", "Author", "Subject", "Keywords", "Creator", "Producer"};
constexpr std::pair<std::string_view, std::string_view> kSteps[] = {{"Undo", "Undo {action}"},
                                                                    {"Redo", "Redo {action}"}};

}  // namespace

// Gives the zero-based position of the form for n, in the order an @plural translation lists its
// forms. The numbering must agree with the catalogs, since a changed index picks another form.
std::size_t plural_index(PluralRule rule, std::uint64_t n) {
  const std::uint64_t t = n % 100;
  const std::uint64_t u = n % 10;
  switch (rule) {
    case PluralRule::OneOther: return n == 1 ? 0 : 1;
    case PluralRule::Single: return 0;
    case PluralRule::French: return n <= 1 ? 0 : 1;
    // Zero falls through to form 2, together with 5 and above.
    case PluralRule::Czech: return n == 1 ? 0 : (n >= 2 && n <= 4) ? 1 : 2;
    case PluralRule::Russian:
      if (t >= 11 && t <= 14) return 2;
      return u == 1 ? 0 : (u >= 2 && u <= 4) ? 1 : 2;
    case PluralRule::Polish:
      if (n == 1) return 0;
      // Here 21 gives 2, unlike in the Russian rule, as form 0 is for 1 alone. 22 gives 1, while
      // 12 gives 2 despite its last digit.
      return ((t >= 12 && t <= 14) || u < 2 || u > 4) ? 2 : 1;
    case PluralRule::Arabic:
      // 0, 1 and 2 are their own form numbers. Above that the last two digits decide: 103 gives 3,
      // 111 gives 4 and 100 gives 5.
      if (n <= 2) return static_cast<std::size_t>(n);
      if (t >= 3 && t <= 10) return 3;
      return (t >= 11 && t <= 99) ? 4 : 5;
  }
  return 0;
}

// Finds the number of forms by running the rule, so no second table has to agree with
// plural_index. The rules look at small values or at n modulo 100, so 1000 tries reach each form:
// Single gives 1, Czech 3, Arabic 6.
std::size_t Catalog::plural_forms() const {
  std::size_t largest = 0;
  for (std::uint64_t n = 0; n < 1000; ++n) largest = std::max(largest, plural_index(rule_, n));
  return largest + 1;
}

// Refused lines are logged and left out of the tables, so one bad entry does not cost the rest of
// the catalog.
catalog::Parsed Catalog::build_maps() const {
  catalog::Parsed parsed = catalog::parse(text_, plural_forms());
  for (const std::string& error : parsed.errors) {
    VL_LOG(Warn, kLogTarget, code_ << " interface catalog: " << error << "; that entry shows in English");
  }
  // Once here, so that lookups hand out the stored texts as they are.
  if (rtl_) {
    catalog::Translations& tables = parsed.translations;
    // Just the translations are converted. The keys stay as they are, because lookups search by
    // the English text.
    for (auto& [english, text] : tables.plain) text = widgets::visual_text(text);
    for (auto& [context, texts] : tables.contexts) {
      for (auto& [english, text] : texts) text = widgets::visual_text(text);
    }
    for (auto& [id, text] : tables.ids) text = widgets::visual_text(text);
    for (auto& [english, forms] : tables.plurals) {
      for (std::string& form : forms) form = widgets::visual_text(form);
    }
  }
  return parsed;
}

const catalog::Translations& Catalog::maps() const {
  // The flag lets one thread parse while others wait for it. After that the tables are read
  // without a lock, so they must not change.
  std::call_once(parsed_, [this] { maps_ = std::make_unique<catalog::Parsed>(build_maps()); });
  return maps_->translations;
}

const std::vector<std::string>& Catalog::errors() const {
  (void)maps();
  // The maps() call above has to come first: until it has run, maps_ points to nothing.
  return maps_->errors;
}

bool Catalog::has(std::string_view english) const { return !text_.empty() && maps().get(english).has_value(); }

// The result is a view into either the catalog or the argument. On a miss it lives no longer than
// the caller's text.
std::string_view Catalog::tr(std::string_view english) const {
  if (text_.empty()) return english;
  return maps().get(english).value_or(english);
}

// Tries the context first, then the plain entry for the same text, then the English itself.
std::string_view Catalog::tr_ctx(std::string_view context, std::string_view english) const {
  if (text_.empty()) return english;
  if (const std::optional<std::string_view> found = maps().get_ctx(context, english)) return *found;
  return tr(english);
}

// The catalog is searched by both English forms together, and the count picks the form. With the
// Russian rule a count of 22 takes form 1. On a miss the English form is used, and {n} is filled
// in either way.
std::string Catalog::tr_plural(std::uint64_t count, std::string_view one, std::string_view other) const {
  std::string_view form = count == 1 ? one : other;
  if (!text_.empty()) form = maps().get_plural(one, other, plural_index(rule_, count)).value_or(form);
  const std::string n = std::to_string(count);
  return fill(form, {{"n", n}});
}

std::span<const Catalog> catalogs() { return table(); }
const Catalog& english() { return table()[0]; }

// Compares whole codes, so "PT-BR" is found but "pt" is not; shortening a locale is the work of
// locale_candidates. Null when no code matches.
const Catalog* find_catalog(std::string_view code) {
  for (const Catalog& catalog : table()) {
    if (base::equals_ignoring_ascii_case(catalog.code(), code)) return &catalog;
  }
  return nullptr;
}

// Returns the table's own spelling, so "DE" becomes "de". An unknown language gives nullopt, and
// the caller decides what to do with it.
std::optional<std::string> normalize_language(std::string_view value) {
  if (base::equals_ignoring_ascii_case(value, "auto")) return std::string("auto");
  if (const Catalog* catalog = find_catalog(value)) return std::string(catalog->code());
  return std::nullopt;
}

// "auto" is not a code in the table, so it ends up at the system's language, as does an unknown
// code.
const Catalog& catalog_for_setting(std::string_view setting) {
  if (const Catalog* catalog = find_catalog(setting)) return *catalog;
  return system_catalog();
}

bool is_script_part(std::string_view part) { return part == "hans" || part == "hant"; }
bool is_traditional_region(std::string_view part) { return part == "tw" || part == "hk" || part == "mo"; }
bool is_pt_br(std::string_view code) { return code == "pt-br"; }

// Lists the codes to try for a locale, longest first. "de_AT.UTF-8" loses its encoding, becomes
// "de-at" and gives "de-at", "de". The list has at least one entry, even for empty input, so
// callers may read its front.
std::vector<std::string> locale_candidates(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::string text = base::ascii_lower(locale);
  std::replace(text.begin(), text.end(), '_', '-');
  std::vector<std::string> subtags;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find('-', start);
    subtags.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  std::vector<std::string> candidates;
  for (std::size_t i = subtags.size(); i >= 1; --i) {
    std::string joined = subtags[0];
    for (std::size_t j = 1; j < i; ++j) joined += "-" + subtags[j];
    candidates.push_back(std::move(joined));
  }
  const auto has_subtag = [&subtags](bool (*test)(std::string_view)) {
    return std::any_of(subtags.begin(), subtags.end(), [test](const std::string& subtag) { return test(subtag); });
  };
  const auto insert_before_last = [&candidates](std::string code) {
    // The last candidate is the bare language, so the new code goes after the more specific ones
    // and ahead of that one.
    candidates.insert(candidates.end() - 1, std::move(code));
  };
  // The table has no bare "zh", so the script is worked out from the region. "zh_TW" gives
  // "zh-tw", "zh-hant", "zh"; "zh_CN" and plain "zh" lead to "zh-hans". A script named in the
  // locale is left to decide by itself.
  if (subtags[0] == "zh" && !has_subtag(is_script_part)) {
    insert_before_last(has_subtag(is_traditional_region) ? "zh-hant" : "zh-hans");
  }
  // Brazilian is the one Portuguese catalog, so "pt_PT" gives "pt-pt", "pt-br", "pt". The test
  // keeps "pt-br" from being listed twice.
  if (subtags[0] == "pt" && std::none_of(candidates.begin(), candidates.end(),
                                         [](const std::string& candidate) { return is_pt_br(candidate); })) {
    insert_before_last("pt-br");
  }
  return candidates;
}

// C and POSIX count as English here, while an unknown language gives null. detect_system_catalog
// treats the two differently for its first three variables.
const Catalog* catalog_for_locale(std::string_view locale) {
  const std::vector<std::string> candidates = locale_candidates(locale);
  if (candidates.front() == "c" || candidates.front() == "posix") return &english();
  for (const std::string& candidate : candidates) {
    if (const Catalog* catalog = find_catalog(candidate)) return catalog;
  }
  return nullptr;
}

const Catalog& detect_system_catalog(const Environment& environment) {
  // One locale of the environment: none for C, POSIX and unknown ones.
  const auto from_value = [](std::string_view value) -> const Catalog* {
    value = base::utf8::trim(value);
    const std::vector<std::string> candidates = locale_candidates(value);
    // Tested before catalog_for_locale, which would answer English and end the search before the
    // later variables were read.
    if (candidates.front() == "c" || candidates.front() == "posix") return nullptr;
    return catalog_for_locale(value);
  };
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = environment(name);
    if (!value || !base::utf8::is_valid(*value)) continue;
    if (const Catalog* catalog = from_value(*value)) return *catalog;
  }
  // The user's own list of languages stands for the system's.
  if (const std::optional<std::string> list = environment("LANGUAGE"); list && base::utf8::is_valid(*list)) {
    std::size_t start = 0;
    // Entries are split at colons and empty ones skipped. For "xx:fr" the first entry finds no
    // catalog, start moves to 3 and "fr" is chosen. The last step puts start past the size, which
    // ends the loop.
    while (start <= list->size()) {
      const std::size_t end = std::min(list->find(':', start), list->size());
      const std::string_view entry = std::string_view(*list).substr(start, end - start);
      if (!entry.empty()) {
        if (const Catalog* catalog = catalog_for_locale(entry)) return *catalog;
      }
      start = end + 1;
    }
  }
  return english();
}

const Catalog& system_catalog() {
  // Worked out once, so a later change to the environment has no effect in a running program.
  static const Catalog& chosen = detect_system_catalog(process_environment);
  return chosen;
}

const Catalog& current() { return current_catalog ? *current_catalog : english(); }
void set_current(const Catalog& catalog) { current_catalog = &catalog; }

std::string_view tr(std::string_view english) { return current().tr(english); }
std::string_view tr_key(std::string_view key) { return current().tr_ctx("key", key); }

// Replaces {name} by its value in one pass. Inserted values are not searched again, so a file name
// holding braces comes out as it is.
std::string fill(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  std::string out;
  std::size_t at = 0;
  while (true) {
    const std::size_t open = text.find('{', at);
    if (open == std::string_view::npos) {
      out += text.substr(at);
      return out;
    }
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) {
      // An opening brace that is not closed is plain text, along with what follows it.
      out += text.substr(at);
      return out;
    }
    out += text.substr(at, open - at);
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const auto pair = std::find_if(pairs.begin(), pairs.end(), [name](const auto& p) { return p.first == name; });
    if (pair != pairs.end()) {
      out += pair->second;
    } else {
      // A name that was not passed keeps its braces in the output.
      out += text.substr(open, close - open + 1);
    }
    at = close + 1;
  }
}

// Looks for a name at the end of the label first, as a label with a file name in it has no entry
// of its own. "Import logo.png" is looked up as "Import {name}" and then filled with "logo.png".
std::string tr_action(std::string_view label) {
  for (const auto& [prefix, shape] : kNamedActions) {
    if (label.starts_with(prefix)) return fill(tr(shape), {{"name", label.substr(prefix.size())}});
  }
  if (label.starts_with("Change ")) {
    const std::string_view key = label.substr(7);
    // Other labels that start with "Change " are looked up whole.
    if (std::find(std::begin(kInfoKeys), std::end(kInfoKeys), key) != std::end(kInfoKeys)) {
      return fill(tr("Change {key}"), {{"key", tr(key)}});
    }
  }
  return std::string(tr(label));
}

std::string tr_phrase(std::string_view label) {
  for (const auto& [word, shape] : kSteps) {
    // The space is required, so a bare "Undo" is looked up as a whole label below.
    if (!label.starts_with(word) || label.substr(word.size(), 1) != " ") continue;
    const std::string action = tr_action(label.substr(word.size() + 1));
    // The catalog's shape can put the action before the word. Without an entry for it, the word
    // and the translated action are joined in English order.
    if (current().has(shape)) return fill(tr(shape), {{"action", action}});
    return std::string(tr(word)) + " " + action;
  }
  return std::string(tr(label));
}

// A translation by id wins over one by text. English holds no ids, so it goes on to the label.
std::string tr_id(std::string_view id, std::string_view label) {
  if (const std::optional<std::string_view> found = current().maps().get_id(id)) return std::string(*found);
  return tr_phrase(label);
}

// German writes its nouns with capitals, so its text is kept. Elsewhere ICU lowers letters beyond
// ASCII too, and the root locale keeps the result the same on each machine.
std::string lower_unless_german(std::string_view text) {
  if (current().code() == "de") return std::string(text);
  std::string lower;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(lower);
  return lower;
}

}  // namespace vl::desktop::i18n
