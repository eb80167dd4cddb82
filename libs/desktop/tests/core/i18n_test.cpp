#include "desktop/i18n.hpp"

#include <gtest/gtest.h>

#include <map>

namespace vl::desktop::i18n {
namespace {

TEST(I18n, PluralRulesPickTheirForms) {
  const std::uint64_t counts[] = {0, 1, 2, 5, 11, 12, 21, 22, 101, 111};
  const std::map<PluralRule, std::vector<std::size_t>> expected = {
      {PluralRule::OneOther, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1}}, {PluralRule::Single, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {PluralRule::French, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},   {PluralRule::Czech, {2, 0, 1, 2, 2, 2, 2, 2, 2, 2}},
      {PluralRule::Russian, {2, 0, 1, 2, 2, 2, 0, 1, 0, 2}},  {PluralRule::Polish, {2, 0, 1, 2, 2, 2, 2, 1, 2, 2}},
      {PluralRule::Arabic, {0, 1, 2, 3, 4, 4, 4, 4, 5, 4}},
  };
  for (const auto& [rule, forms] : expected) {
    for (std::size_t i = 0; i < std::size(counts); ++i) {
      EXPECT_EQ(plural_index(rule, counts[i]), forms[i]) << static_cast<int>(rule) << " n=" << counts[i];
    }
  }
  const std::map<std::string, std::size_t> forms = {{"en", 2}, {"ja", 1}, {"cs", 3}, {"fr", 2}, {"ar", 6}, {"pl", 3}};
  for (const auto& [code, count] : forms) EXPECT_EQ(find_catalog(code)->plural_forms(), count) << code;
}

TEST(I18n, CatalogTableAndLanguageNames) {
  ASSERT_EQ(catalogs().size(), 17u);
  EXPECT_EQ(catalogs()[0].code(), "en");
  EXPECT_EQ(catalogs()[16].code(), "pl");
  EXPECT_TRUE(find_catalog("AR")->is_rtl());
  EXPECT_EQ(normalize_language("Auto"), "auto");
  EXPECT_EQ(normalize_language("ZH-Hant"), "zh-hant");
  EXPECT_FALSE(normalize_language("zh"));
  // Every shipped catalog reads without a refused row.
  for (const Catalog& catalog : catalogs()) EXPECT_TRUE(catalog.maps().errors.empty()) << catalog.code();
}

TEST(I18n, SystemLanguageFromTheEnvironment) {
  const struct {
    std::map<std::string, std::string> variables;
    std::string code;
  } cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LC_ALL", "C"}, {"LANG", "fr_FR"}}, "fr"},
      {{{"LANG", "zh_TW"}}, "zh-hant"},
      {{{"LANG", "zh"}}, "zh-hans"},
      {{{"LANG", "pt_PT"}}, "pt-br"},
      {{{"LANG", "xx_YY"}}, "en"},
      {{{"LANGUAGE", "xx:uk:de"}, {"LANG", "fr_FR"}}, "uk"},
      {{{"LANGUAGE", "C"}, {"LC_MESSAGES", "POSIX"}, {"LANG", "it_IT@euro"}}, "it"},
      {{{"LC_MESSAGES", " es_ES "}, {"LANG", "de"}}, "es"},
      {{}, "en"},
  };
  for (const auto& c : cases) {
    const Environment environment = [&c](const char* name) -> std::optional<std::string> {
      const auto found = c.variables.find(name);
      return found == c.variables.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    EXPECT_EQ(detect_system_catalog(environment).code(), c.code);
  }
  EXPECT_EQ(locale_candidates("de_AT.UTF-8"), (std::vector<std::string>{"de-at", "de"}));
  EXPECT_EQ(locale_candidates("zh-TW"), (std::vector<std::string>{"zh-tw", "zh-hant", "zh"}));
  EXPECT_EQ(catalog_for_locale("POSIX")->code(), "en");
  EXPECT_EQ(catalog_for_locale("xx"), nullptr);
}

TEST(I18n, FillingPlaceholders) {
  const struct {
    std::string text;
    std::string filled;
  } cases[] = {
      {"Couldn't open {name}: {e}", "Couldn't open a.pdf: {name}"},  // values are not filled again
      {"{missing} stays", "{missing} stays"},
      {"open { brace", "open { brace"},
      {"} alone {name}", "} alone a.pdf"},
      {"{{name}", "{{name}"},
  };
  for (const auto& c : cases) EXPECT_EQ(fill(c.text, {{"name", "a.pdf"}, {"e", "{name}"}, {"name", "b"}}), c.filled);
}

TEST(I18n, LookupsFollowTheCurrentCatalogOfTheThread) {
  set_current(english());
  EXPECT_EQ(tr("Open"), "Open");
  EXPECT_EQ(english().tr_plural(0, "{n} page", "{n} pages"), "0 pages");
  EXPECT_EQ(english().tr_plural(1, "{n} page", "{n} pages"), "1 page");
  set_current(*find_catalog("de"));
  EXPECT_EQ(tr("Open"), "Öffnen");
  EXPECT_EQ(tr("Not in the catalog"), "Not in the catalog");
  EXPECT_EQ(tr_key("Space"), "Leertaste");
  EXPECT_EQ(tr_key("Home"), "Home");
  EXPECT_EQ(current().tr_plural(2, "{n} page", "{n} pages"), "2 Seiten");
  set_current(english());
}

TEST(I18n, PluralLookupTakesTheFormItsRuleNames) {
  const Catalog french("xf", "X", "@plural\t{n} page|{n} pages\t{n} une|{n} plusieurs\n", PluralRule::French, false);
  const Catalog single("xs", "X", "@plural\t{n} page|{n} pages\t{n} mai\n", PluralRule::Single, false);
  const Catalog arabic("xa", "X", "@plural\t{n} page|{n} pages\tz{n}|o{n}|t{n}|f{n}|m{n}|h{n}\n", PluralRule::Arabic,
                       false);
  const struct {
    const Catalog& catalog;
    std::uint64_t count;
    std::string shown;
  } cases[] = {
      {french, 0, "0 une"},  {french, 1, "1 une"},  {french, 2, "2 plusieurs"}, {single, 0, "0 mai"},
      {single, 7, "7 mai"},  {arabic, 0, "z0"},     {arabic, 2, "t2"},          {arabic, 103, "f103"},
      {arabic, 111, "m111"}, {arabic, 100, "h100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.catalog.tr_plural(c.count, "{n} page", "{n} pages"), c.shown) << c.catalog.code() << " " << c.count;
  }
  // A row the catalog does not hold falls back to the English forms.
  EXPECT_EQ(french.tr_plural(0, "{n} file", "{n} files"), "0 files");
  EXPECT_TRUE(french.maps().errors.empty() && single.maps().errors.empty() && arabic.maps().errors.empty());
}

TEST(I18n, BadRowsAreLeftOutWithTheirLineNumbers) {
  const std::string text =
      "# comment\n"
      "\n"
      "\tOpen\tÖffnen\n"
      "\tOpen\tAufmachen\n"
      "\t\tleer\n"
      "\tSave\tSpeichern\\\n"
      "\tSave\tSp\\eichern\n"
      "\tPage {n}\tSeite {m}\n"
      "\tMore…\tMehr\n"
      "@plural\t{n} file|{n} files\t{n} Datei\n"
      "@plural\t{n} dot\t{n} Punkt|{n} Punkte\n"
      "@other\tx\ty\n"
      "only one field\n"
      "ctx\tTab\\tbed\tmit\\tTab\r\n"
      "@id\tfile.open\tDatei öffnen\n";
  const CatalogMaps maps = parse_catalog(text, 2);
  EXPECT_EQ(
      maps.errors,
      (std::vector<std::string>{
          "line 4: duplicate key  / Open", "line 5: source and translation must be nonempty",
          "line 6: trailing backslash; use \\\\ for a literal backslash",
          "line 7: unknown escape \\e; use \\n, \\t or \\\\", "line 8: placeholders differ from the English source",
          "line 9: trailing ellipsis differs from the English source", "line 10: expected 2 nonempty plural forms",
          "line 11: plural source must be one|other", "line 12: unknown reserved context @other",
          "line 13: expected `context<TAB>source<TAB>translation`"}));
  EXPECT_EQ(maps.plain.at("Open"), "Öffnen");
  EXPECT_EQ(maps.by_context.at("ctx").at("Tab\tbed"), "mit\tTab");
  EXPECT_EQ(maps.ids.at("file.open"), "Datei öffnen");
  EXPECT_EQ(maps.plain.size(), 1u);
}

}  // namespace
}  // namespace vl::desktop::i18n
