#include "desktop/i18n.hpp"

#include <array>

#include "base/ascii.hpp"
#include "base/log.hpp"
#include "base/utf8.hpp"
#include "desktop/rtl_display.hpp"
#include "i18n_texts.hpp"

namespace vl::desktop::i18n {
namespace {

constexpr const char* kLogTarget = "vellarin_i18n";

const std::array<Catalog, 17>& table() {
  static const std::array<Catalog, 17> catalogs = {{
      {"en", "English", "", PluralRule::OneOther, false},
      {"ja", "日本語", "", PluralRule::Single, false},
      {"zh-hans", "简体中文", "", PluralRule::Single, false},
      {"zh-hant", "繁體中文", "", PluralRule::Single, false},
      {"cs", "Čeština", "", PluralRule::Czech, false},
      {"pt-br", "Português (Brasil)", "", PluralRule::French, false},
      {"de", "Deutsch", kGermanCatalog, PluralRule::OneOther, false},
      {"es", "Español", "", PluralRule::OneOther, false},
      {"fr", "Français", "", PluralRule::French, false},
      {"ru", "Русский", "", PluralRule::Russian, false},
      {"bg", "Български", "", PluralRule::OneOther, false},
      {"te", "తెలుగు", "", PluralRule::OneOther, false},
      {"hu", "Magyar", "", PluralRule::OneOther, false},
      {"uk", "Українська", "", PluralRule::Russian, false},
      {"it", "Italiano", "", PluralRule::OneOther, false},
      {"ar", "العربية", "", PluralRule::Arabic, true},
      {"pl", "Polski", "", PluralRule::Polish, false},
  }};
  return catalogs;
}

thread_local const Catalog* current_catalog = nullptr;

template <typename Map>
std::string_view lookup(const Map& map, std::string_view key, std::string_view fallback) {
  const auto found = map.find(std::string(key));
  return found == map.end() ? fallback : std::string_view(found->second);
}

}  // namespace

std::size_t plural_index(PluralRule rule, std::uint64_t n) {
  const std::uint64_t t = n % 100;
  const std::uint64_t u = n % 10;
  switch (rule) {
    case PluralRule::OneOther: return n == 1 ? 0 : 1;
    case PluralRule::Single: return 0;
    case PluralRule::French: return n <= 1 ? 0 : 1;
    case PluralRule::Czech: return n == 1 ? 0 : (n >= 2 && n <= 4) ? 1 : 2;
    case PluralRule::Russian:
      if (t >= 11 && t <= 14) return 2;
      return u == 1 ? 0 : (u >= 2 && u <= 4) ? 1 : 2;
    case PluralRule::Polish:
      if (n == 1) return 0;
      return ((t >= 12 && t <= 14) || u < 2 || u > 4) ? 2 : 1;
    case PluralRule::Arabic:
      if (n <= 2) return static_cast<std::size_t>(n);
      if (t >= 3 && t <= 10) return 3;
      return (t >= 11 && t <= 99) ? 4 : 5;
  }
  return 0;
}

std::size_t Catalog::plural_forms() const {
  std::size_t largest = 0;
  for (std::uint64_t n = 0; n < 1000; ++n) largest = std::max(largest, plural_index(rule_, n));
  return largest + 1;
}

const CatalogMaps& Catalog::maps() const {
  std::call_once(parsed_, [this] {
    maps_ = std::make_unique<CatalogMaps>(parse_catalog(text_, plural_forms()));
    for (const std::string& error : maps_->errors) {
      VL_LOG(Warn, kLogTarget, code_ << " interface catalog: " << error << "; that entry shows in English");
    }
    // Once here, so that lookups hand out the stored texts as they are.
    if (rtl_) {
      for (auto& [english, text] : maps_->plain) text = widgets::rtl_display(text);
      for (auto& [context, texts] : maps_->by_context) {
        for (auto& [english, text] : texts) text = widgets::rtl_display(text);
      }
      for (auto& [key, text] : maps_->ids) text = widgets::rtl_display(text);
      for (auto& [english, forms] : maps_->plurals) {
        for (std::string& form : forms) form = widgets::rtl_display(form);
      }
    }
  });
  return *maps_;
}

bool Catalog::has(std::string_view english) const { return maps().plain.contains(std::string(english)); }

std::string_view Catalog::tr(std::string_view english) const {
  if (text_.empty()) return english;
  return lookup(maps().plain, english, english);
}

std::string_view Catalog::tr_ctx(std::string_view context, std::string_view english) const {
  if (text_.empty()) return english;
  const auto found = maps().by_context.find(std::string(context));
  if (found == maps().by_context.end()) return tr(english);
  return lookup(found->second, english, tr(english));
}

std::string Catalog::tr_plural(std::uint64_t count, std::string_view one, std::string_view other) const {
  std::string_view form = count == 1 ? one : other;
  if (!text_.empty()) {
    const auto found = maps().plurals.find(std::string(one) + "|" + std::string(other));
    if (found != maps().plurals.end() && !found->second.empty()) {
      const std::size_t index = std::min(plural_index(rule_, count), found->second.size() - 1);
      form = found->second[index];
    }
  }
  const std::string n = std::to_string(count);
  return fill(form, {{"n", n}});
}

std::span<const Catalog> catalogs() { return table(); }
const Catalog& english() { return table()[0]; }

const Catalog* find_catalog(std::string_view code) {
  for (const Catalog& catalog : table()) {
    if (base::equals_ignoring_ascii_case(catalog.code(), code)) return &catalog;
  }
  return nullptr;
}

std::optional<std::string> normalize_language(std::string_view value) {
  if (base::equals_ignoring_ascii_case(value, "auto")) return std::string("auto");
  if (const Catalog* catalog = find_catalog(value)) return std::string(catalog->code());
  return std::nullopt;
}

const Catalog& catalog_for_setting(std::string_view setting) {
  if (const Catalog* catalog = find_catalog(setting)) return *catalog;
  return system_catalog();
}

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
  const auto has_subtag = [&subtags](std::initializer_list<std::string_view> names) {
    return std::any_of(subtags.begin(), subtags.end(), [&names](const std::string& subtag) {
      return std::find(names.begin(), names.end(), subtag) != names.end();
    });
  };
  const auto insert_before_last = [&candidates](std::string code) {
    candidates.insert(candidates.end() - 1, std::move(code));
  };
  if (subtags[0] == "zh" && !has_subtag({"hans", "hant"})) {
    insert_before_last(has_subtag({"tw", "hk", "mo"}) ? "zh-hant" : "zh-hans");
  }
  if (subtags[0] == "pt" && std::find(candidates.begin(), candidates.end(), "pt-br") == candidates.end()) {
    insert_before_last("pt-br");
  }
  return candidates;
}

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
    if (candidates.front() == "c" || candidates.front() == "posix") return nullptr;
    return catalog_for_locale(value);
  };
  if (const std::optional<std::string> list = environment("LANGUAGE"); list && base::utf8::is_valid(*list)) {
    std::size_t start = 0;
    while (start <= list->size()) {
      const std::size_t end = std::min(list->find(':', start), list->size());
      const std::string_view entry = std::string_view(*list).substr(start, end - start);
      if (!base::utf8::trim(entry).empty()) {
        if (const Catalog* catalog = from_value(entry)) return *catalog;
      }
      start = end + 1;
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = environment(name);
    if (!value || !base::utf8::is_valid(*value)) continue;
    if (const Catalog* catalog = from_value(*value)) return *catalog;
  }
  return english();
}

const Catalog& system_catalog() {
  static const Catalog& chosen = detect_system_catalog(process_environment);
  return chosen;
}

const Catalog& current() { return current_catalog ? *current_catalog : english(); }
void set_current(const Catalog& catalog) { current_catalog = &catalog; }

std::string_view tr(std::string_view english) { return current().tr(english); }
std::string_view tr_key(std::string_view key) { return current().tr_ctx("key", key); }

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
      out += text.substr(at);
      return out;
    }
    out += text.substr(at, open - at);
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const auto pair = std::find_if(pairs.begin(), pairs.end(), [name](const auto& p) { return p.first == name; });
    if (pair != pairs.end()) {
      out += pair->second;
    } else {
      out += text.substr(open, close - open + 1);
    }
    at = close + 1;
  }
}

}  // namespace vl::desktop::i18n
