// The translation runtime: every visible text is written as its English
// source and looked up just before it is drawn. The catalogs are compiled
// in; each is parsed on its first lookup, a bad row costing only that row
// (it shows in English and is logged). The current catalog is per thread;
// every thread starts with English.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "desktop/environment.hpp"
#include "desktop/i18n_catalog.hpp"

namespace vl::desktop::i18n {

enum class PluralRule { OneOther, Single, French, Czech, Russian, Polish, Arabic };
// The index of the form to use for the count.
std::size_t plural_index(PluralRule rule, std::uint64_t n);

class Catalog {
 public:
  Catalog(std::string_view code, std::string_view name, std::string_view text, PluralRule rule, bool rtl)
      : code_(code), name_(name), text_(text), rule_(rule), rtl_(rtl) {}
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  std::string_view code() const { return code_; }
  std::string_view name() const { return name_; }
  bool is_rtl() const { return rtl_; }
  PluralRule rule() const { return rule_; }
  // One more than the largest index the rule gives for 0 to 999.
  std::size_t plural_forms() const;
  // The lookup tables, built on the first use and kept for the run.
  const catalog::Translations& maps() const;
  // Why rows of the text were left out ("line 4: ..."), in line order.
  const std::vector<std::string>& errors() const;
  // Parses the text, logs each refused row as a warning and, for a
  // right-to-left language, puts every translation into display order.
  catalog::Parsed build_maps() const;

  bool has(std::string_view english) const;
  // The translation, else the text itself (which must outlive the answer).
  std::string_view tr(std::string_view english) const;
  std::string_view tr_ctx(std::string_view context, std::string_view english) const;
  // The form for the count with {n} filled in.
  std::string tr_plural(std::uint64_t count, std::string_view one, std::string_view other) const;

 private:
  std::string_view code_;
  std::string_view name_;
  std::string_view text_;
  PluralRule rule_;
  bool rtl_;
  mutable std::once_flag parsed_;
  mutable std::unique_ptr<catalog::Parsed> maps_;
};

// The 17 catalogs, English first.
std::span<const Catalog> catalogs();
const Catalog& english();
// By code, ignoring ASCII case.
const Catalog* find_catalog(std::string_view code);
// "auto" (any ASCII case) or a catalog's own code; none otherwise.
std::optional<std::string> normalize_language(std::string_view value);
// The catalog the setting names, else the system's.
const Catalog& catalog_for_setting(std::string_view setting);

// "hans" and "hant", the script parts of a Chinese tag.
bool is_script_part(std::string_view part);
// "tw", "hk" and "mo": regions written in Traditional Chinese.
bool is_traditional_region(std::string_view part);
// The Portuguese catalog's code, "pt-br".
bool is_pt_br(std::string_view code);

// "de_AT.UTF-8" gives de-at, de; Chinese and Portuguese get their script
// or country catalog before the bare language.
std::vector<std::string> locale_candidates(std::string_view locale);
// English for C and POSIX; the first candidate with a catalog; else none.
const Catalog* catalog_for_locale(std::string_view locale);
// From LC_ALL, LC_MESSAGES and LANG, in that order, skipping C, POSIX and
// unknown languages; then the first entry of LANGUAGE (the user's list of
// languages, colon-separated) that names one; else English.
const Catalog& detect_system_catalog(const Environment& environment);
// detect_system_catalog of the process environment, chosen once.
const Catalog& system_catalog();

const Catalog& current();
void set_current(const Catalog& catalog);

std::string_view tr(std::string_view english);
std::string_view tr_key(std::string_view key);
// {name} placeholders filled from the first pair of that name; unknown
// names stay in their braces; inserted values are not scanned again.
std::string fill(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> pairs);

// An edit's label: the known "Insert pages from {name}"-like shapes and
// "Change Title" to "Change Keywords" translated by parts (the name is
// not), any other label whole.
std::string tr_action(std::string_view label);
// An undo or redo label: "Undo " or "Redo " and the edit's tr_action.
std::string tr_phrase(std::string_view label);
// A command's label: the catalog's "@id" entry for the command id, else
// tr_phrase of its English label.
std::string tr_id(std::string_view id, std::string_view label);
// A translated noun put into a sentence: lower case, except in German,
// which writes its nouns with a capital.
std::string lower_unless_german(std::string_view text);

}  // namespace vl::desktop::i18n
