/*
 * Tests the way from a language setting to the text shown. A locale tag or the environment picks a
 * catalog, and the catalog turns English text, key names, command labels and counts into its
 * language, with English wherever it has no entry. The free lookup functions take no catalog: they
 * read the one last given to set_current, so the tests that change it put English back at their
 * end.
 */
#include "desktop/i18n.hpp"

#include <gtest/gtest.h>

#include <map>

#include "base/log.hpp"

namespace vl::desktop::i18n {
namespace {

TEST(I18n, PluralRulesPickTheirForms) {
  // The larger counts tell apart the rules that look at the last digits. Russian gives 21 the form
  // of 1 but 11 the form of 5; Polish gives 22 the form of 2 but 21 the form of 5; Arabic gives
  // 101 its sixth form and 111 its fifth.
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
  // This count is also what the parser asks of each plural row in that catalog, so a rule and the
  // rows written for it must change together.
  const std::map<std::string, std::size_t> forms = {
      {"en", 2}, {"ja", 1}, {"zh-hans", 1}, {"zh-hant", 1}, {"cs", 3}, {"pt-br", 2}, {"de", 2}, {"es", 2}, {"fr", 2},
      {"ru", 3}, {"bg", 2}, {"te", 2},      {"hu", 2},      {"uk", 3}, {"it", 2},    {"ar", 6}, {"pl", 3}};
  for (const auto& [code, count] : forms) EXPECT_EQ(find_catalog(code)->plural_forms(), count) << code;
}

TEST(I18n, CatalogTableAndLanguageNames) {
  // The size and both ends of the table are pinned, so adding, removing or moving a language at
  // either end means updating these lines.
  ASSERT_EQ(catalogs().size(), 17u);
  EXPECT_EQ(catalogs()[0].code(), "en");
  EXPECT_EQ(catalogs()[16].code(), "pl");
  // Catalog codes are found whatever their case.
  EXPECT_TRUE(find_catalog("AR")->is_rtl());
  // "auto" is accepted beside the catalog codes, and the result is in lower case. A bare "zh" is
  // refused because the catalogs are zh-hans and zh-hant; only the locale lookup resolves it to
  // one of them.
  EXPECT_EQ(normalize_language("Auto"), "auto");
  EXPECT_EQ(normalize_language("ZH-Hant"), "zh-hant");
  EXPECT_FALSE(normalize_language("zh"));
  // Every shipped catalog reads without a refused row.
  for (const Catalog& catalog : catalogs()) {
    EXPECT_TRUE(catalog.errors().empty()) << catalog.code() << ": " << catalog.errors().front();
  }
  EXPECT_EQ(find_catalog("de")->tr("File"), "Datei");
  EXPECT_TRUE(find_catalog("ar")->has("File"));
}

// LC_ALL, LC_MESSAGES and LANG are read before the colon-separated LANGUAGE, whose entries are
// tried in turn: "xx:uk:de" gives uk, the first with a catalog. Spaces around a value and a suffix
// such as "@euro" are dropped, and English is the answer when nothing matches.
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
      {{{"LANGUAGE", "xx:uk:de"}, {"LANG", "fr_FR"}}, "fr"},  // the variables before the list of languages
      {{{"LANGUAGE", "xx:uk:de"}, {"LANG", "C"}}, "uk"},
      {{{"LANGUAGE", "C"}, {"LC_MESSAGES", "POSIX"}, {"LANG", "it_IT@euro"}}, "it"},
      {{{"LC_MESSAGES", " es_ES "}, {"LANG", "de"}}, "es"},
      {{}, "en"},
  };
  for (const auto& c : cases) {
    // The lookup reads the case's own map instead of the real environment, so the result does not
    // depend on the machine. A name that is not in the map counts as unset.
    const Environment environment = [&c](const char* name) -> std::optional<std::string> {
      const auto found = c.variables.find(name);
      return found == c.variables.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    EXPECT_EQ(detect_system_catalog(environment).code(), c.code);
  }
  // Candidates go from the most specific to the bare language, and the first with a catalog is
  // taken: there is none for de-at, so de serves.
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
  // "name" is given twice and the first value wins, so "b" must never appear. A placeholder
  // without a value stays as written, and so does "{{name}", where the inner braces are not filled
  // on their own.
  for (const auto& c : cases) EXPECT_EQ(fill(c.text, {{"name", "a.pdf"}, {"e", "{name}"}, {"name", "b"}}), c.filled);
}

TEST(I18n, LookupsFollowTheCurrentCatalogOfTheThread) {
  set_current(english());
  EXPECT_EQ(tr("Open"), "Open");
  // The English source itself is the pair of forms: 0 takes the second, and {n} is then replaced
  // by the count.
  EXPECT_EQ(english().tr_plural(0, "{n} page", "{n} pages"), "0 pages");
  EXPECT_EQ(english().tr_plural(1, "{n} page", "{n} pages"), "1 page");
  set_current(*find_catalog("de"));
  EXPECT_EQ(tr("Open"), "Öffnen");
  EXPECT_EQ(tr("Not in the catalog"), "Not in the catalog");
  // Key names are looked up apart from ordinary text, so "Delete" on a key can be "Entf" whatever
  // the verb is in a menu.
  EXPECT_EQ(tr_key("Delete"), "Entf");
  EXPECT_EQ(tr_key("Home"), "Pos1");
  EXPECT_EQ(tr_key("Not a key"), "Not a key");
  EXPECT_EQ(current().tr_plural(2, "{n} page", "{n} pages"), "2 Seiten");
  // The current catalog outlives the test, so a later one in the same process would otherwise
  // start in German.
  set_current(english());
}

// A row that is missing uses the English rule as well as the English words: 0 gives "0 files"
// below, although the French rule puts 0 with 1.
TEST(I18n, PluralLookupTakesTheFormItsRuleNames) {
  // Small catalogs made for the test keep the expected words independent of the shipped
  // translations.
  const Catalog french("xf", "X", "@plural\t{n} page|{n} pages\t{n} une|{n} plusieurs\n", PluralRule::French, false);
  const Catalog single("xs", "X", "@plural\t{n} page|{n} pages\t{n} mai\n", PluralRule::Single, false);
  // Each form starts with its own letter, so the result shows which index was picked: 103 ends in
  // 03 and gives f, index 3; 111 ends in 11 and gives m, index 4; 100 ends in 00 and gives h,
  // index 5.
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
  // The rows hold two, one and six forms, as their rules require; with another number they would
  // be refused and the cases above would show English.
  EXPECT_TRUE(french.errors().empty() && single.errors().empty() && arabic.errors().empty());
}

// A tag is put in lower case with hyphens, and its encoding or modifier is cut off. Chinese then
// gets a script part from its region unless it names one, so zh_TW tries zh-tw, zh-hant and zh.
// Portuguese gets pt-br, the only Portuguese catalog in the table.
TEST(I18n, LocaleTagsPickTheirCatalogs) {
  const struct {
    std::string locale;
    std::vector<std::string> candidates;
    std::string catalog;  // empty: none
  } rows[] = {
      {"zh_TW.UTF-8", {"zh-tw", "zh-hant", "zh"}, "zh-hant"},
      {"zh_CN", {"zh-cn", "zh-hans", "zh"}, "zh-hans"},
      {"zh-Hant-HK", {"zh-hant-hk", "zh-hant", "zh"}, "zh-hant"},  // its own script part, none inserted
      {"zh_MO", {"zh-mo", "zh-hant", "zh"}, "zh-hant"},
      {"zh_Hans_HK", {"zh-hans-hk", "zh-hans", "zh"}, "zh-hans"},
      {"zh", {"zh-hans", "zh"}, "zh-hans"},
      {"pt_PT", {"pt-pt", "pt-br", "pt"}, "pt-br"},
      {"pt_BR", {"pt-br", "pt"}, "pt-br"},  // no second pt-br
      {"pt", {"pt-br", "pt"}, "pt-br"},
      {"de_AT@euro", {"de-at", "de"}, "de"},
      {"C", {"c"}, "en"},
      {"POSIX", {"posix"}, "en"},
      {"tlh_QO", {"tlh-qo", "tlh"}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.locale);
    EXPECT_EQ(locale_candidates(row.locale), row.candidates);
    const Catalog* catalog = catalog_for_locale(row.locale);
    // A locale without a catalog gives a null pointer, which is shown here as an empty string so
    // that both outcomes fit one comparison.
    EXPECT_EQ(catalog ? std::string(catalog->code()) : std::string(), row.catalog);
  }
  // From the environment C and POSIX name nothing, so the next variable decides.
  for (const char* plain : {"C", "POSIX", "c.UTF-8"}) {
    // LC_ALL comes before LANG, so reaching pt-br proves that the plain value was passed over and
    // not taken as English. "c.UTF-8" shows that case and encoding do not matter for this.
    const std::map<std::string, std::string> variables = {{"LC_ALL", plain}, {"LANG", "pt_PT.UTF-8"}};
    const Environment environment = [&variables](const char* name) -> std::optional<std::string> {
      const auto found = variables.find(name);
      return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    EXPECT_EQ(detect_system_catalog(environment).code(), "pt-br") << plain;
  }
  // These helpers expect a part that is already in lower case with hyphens; "Hant" and "pt_BR" are
  // not recognised.
  EXPECT_TRUE(is_script_part("hant") && is_script_part("hans") && !is_script_part("Hant") && !is_script_part("tw"));
  EXPECT_TRUE(is_traditional_region("mo") && !is_traditional_region("cn") && !is_traditional_region("hant"));
  EXPECT_TRUE(is_pt_br("pt-br") && !is_pt_br("pt_BR") && !is_pt_br("pt"));
}

// Warnings of the translation module while it lives.
class LoggedWarnings {
 public:
  // The filter is set to let warnings through, and the sink captures this object by pointer, so
  // the object must stay in place until its destructor has taken the sink away.
  LoggedWarnings() {
    base::log::set_filter(base::log::Filter::parse("warn"));
    base::log::set_sink([this](base::log::Level level, std::string_view target, std::string_view message) {
      // Other levels and targets are dropped, so a test can compare the whole list. The message
      // arrives as a view and is copied into a string to be kept.
      if (level == base::log::Level::Warn && target == "vellarin_i18n") lines.emplace_back(message);
    });
  }
  // The empty sink goes in first, so nothing can write to the lines once they are gone. The filter
  // returns to the default, not to whatever was set before.
  ~LoggedWarnings() {
    base::log::set_sink({});
    base::log::set_filter(base::log::Filter::parse(base::log::kDefaultFilter));
  }
  std::vector<std::string> lines;
};

TEST(I18n, EachRefusedRowIsLoggedOnceAndShowsInEnglish) {
  // Declared before the catalog, so it catches warnings whether they come when the catalog is
  // built or at the first lookup.
  LoggedWarnings warnings;
  const Catalog catalog("xx", "X",
                        "# test\n"
                        "\tOpen\tAuf\n"
                        "\tSave {name}\tSichern\n",
                        PluralRule::OneOther, false);
  EXPECT_EQ(catalog.tr("Open"), "Auf");
  // The translation lost {name}, so the row was refused and the source text comes back, with its
  // placeholder still unfilled.
  EXPECT_EQ(catalog.tr("Save {name}"), "Save {name}");
  EXPECT_EQ(catalog.tr("Open"), "Auf");  // the maps are built once: still one warning
  EXPECT_EQ(warnings.lines, (std::vector<std::string>{"xx interface catalog: line 3: placeholders differ from the "
                                                      "English source; that entry shows in English"}));
}

// A label such as "Undo Change Title" has no entry of its own. The part after "Undo " is
// translated first, by "Change {key}" with "Title" as the key, and the result is then put into
// "Undo {action}".
TEST(I18n, UndoLabelsAndCommandLabelsAreTranslatedByParts) {
  // There is an "Undo {action}" row but on purpose none for "Redo {action}", so the table covers
  // both ways: a pattern that places the action, and the plain word followed by a space and the
  // action.
  const Catalog german("de", "Deutsch",
                       "\tUndo\tR\u00fcckg\u00e4ngig\n"
                       "\tRedo\tWiederholen\n"
                       "\tUndo {action}\t{action} r\u00fcckg\u00e4ngig machen\n"
                       "\tChange {key}\t{key} \u00e4ndern\n"
                       "\tTitle\tTitel\n"
                       "\tRotate pages\tSeiten drehen\n"
                       "\tInsert pages from {name}\tSeiten aus {name} einf\u00fcgen\n"
                       "\tImport {name}\t{name} importieren\n"
                       "\tColour\tFarbe\n"
                       "\tSignature\tUnterschrift\n"
                       "@id\tpage.rotate\tIm Uhrzeigersinn drehen\n",
                       PluralRule::OneOther, false);
  const Catalog french("fr", "Fran\u00e7ais", "\tSignature\tSignature \u00c9CRITE\n", PluralRule::French, false);
  const struct {
    const Catalog& catalog;
    // The helpers share one signature, so a single table can test all three.
    std::string (*helper)(std::string_view);
    std::string label;
    std::string shown;
  } rows[] = {
      {german, tr_action, "Rotate pages", "Seiten drehen"},
      {german, tr_action, "Insert pages from Bericht.pdf", "Seiten aus Bericht.pdf einf\u00fcgen"},
      {german, tr_action, "Import Title", "Title importieren"},  // the name is not translated
      {german, tr_action, "Change Title", "Titel \u00e4ndern"},
      {german, tr_action, "Change Colour", "Change Colour"},  // outside the six keys: looked up whole
      {german, tr_phrase, "Undo Change Title", "Titel \u00e4ndern r\u00fcckg\u00e4ngig machen"},
      {german, tr_phrase, "Redo Rotate pages", "Wiederholen Seiten drehen"},  // no "Redo {action}" entry
      {german, tr_phrase, "Undo", "R\u00fcckg\u00e4ngig"},
      {german, tr_phrase, "Undo ", " r\u00fcckg\u00e4ngig machen"},
      {german, tr_phrase, "Undone things", "Undone things"},
      {german, lower_unless_german, "Unterschrift", "Unterschrift"},
      {french, lower_unless_german, "Signature \u00c9CRITE", "signature \u00e9crite"},
      {english(), tr_phrase, "Undo Change Title", "Undo Change Title"},
      {english(), lower_unless_german, "Text Box", "text box"},
  };
  for (const auto& row : rows) {
    // The helpers take only the label, so the catalog of the row must be made current before each
    // call.
    set_current(row.catalog);
    EXPECT_EQ(row.helper(row.label), row.shown) << row.catalog.code() << ": " << row.label;
  }
  set_current(german);
  // An entry for the command id wins over the label passed in. "edit.undo" has none, so its label
  // is translated by parts, as tr_phrase does.
  EXPECT_EQ(tr_id("page.rotate", "Rotate pages clockwise"), "Im Uhrzeigersinn drehen");
  EXPECT_EQ(tr_id("edit.undo", "Undo Change Title"), "Titel \u00e4ndern r\u00fcckg\u00e4ngig machen");
  // The German and French catalogs are locals of this test, so English becomes current again
  // before they are destroyed.
  set_current(english());
  EXPECT_EQ(tr_id("page.rotate", "Rotate pages clockwise"), "Rotate pages clockwise");
}

}  // namespace
}  // namespace vl::desktop::i18n
