// Date patterns, the date languages and the engine's date settings.
#include "engine/dates.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/engine.hpp"

namespace vl::engine::dates {
namespace {

// Folds both outcomes into one string so that a table row can expect either. The "accepted: "
// prefix keeps a pattern apart from an error message, and what follows it is the pattern as the
// check returns it, with the outer white space gone.
std::string message_of(std::string_view pattern) {
  auto checked = validate_format(pattern);
  return checked ? std::string("accepted: ") + std::string(*checked) : checked.error();
}

// The rows fix the order of the checks: empty, too long, time letter, no date letter, bad run
// length. For example, "yyy s" has both a bad run and a time letter, and only the time letter is
// reported.
TEST(DatePattern, CheckMessagesFirstFailureWins) {
  std::string cjk64;
  // Each of these characters takes three bytes in UTF-8, so a limit counted in bytes would refuse
  // this pattern, although in characters it stands exactly at the limit.
  for (int i = 0; i < 60; ++i) cjk64 += "年";
  // Without a date code the pattern would be refused for showing no year, month or day, and the
  // length limit would go untested.
  cjk64 += "yyyy";
  const struct {
    std::string pattern;
    std::string expected;
  } rows[] = {
      {"   ", "the date format is empty"},
      {"\t\u3000", "the date format is empty"},  // Unicode white space counts
      {" dd.mm.yyyy ", "accepted: dd.mm.yyyy"},
      {std::string(65, 'd'), "the date format is longer than 64 characters"},
      // Too long wins over a time letter.
      {std::string(64, 'H') + "d", "the date format is longer than 64 characters"},
      {cjk64, "accepted: " + cjk64},  // 64 characters, 188 bytes
      {"HH:mm dd", "`H` is a time letter (H h M s t); put \\ before it to show it as is"},
      {"MM/dd/yyyy", "`M` is a time letter (H h M s t); put \\ before it to show it as is"},
      {"yyyy-mm-dd hh", "`h` is a time letter (H h M s t); put \\ before it to show it as is"},
      {"yyyy-mm-dd \\at", "`t` is a time letter (H h M s t); put \\ before it to show it as is"},
      {"yyyy-mm-dd \\a\\t", "accepted: yyyy-mm-dd \\a\\t"},
      {"dd \\H", "accepted: dd \\H"},
      // A time letter wins over a missing date letter and a bad run.
      {"s", "`s` is a time letter (H h M s t); put \\ before it to show it as is"},
      {"yyy s", "`s` is a time letter (H h M s t); put \\ before it to show it as is"},
      {"Week of D", "the date format shows no year (y), month (m) or day (d)"},
      {"\\y", "the date format shows no year (y), month (m) or day (d)"},
      {"yyy", "`yyy` is not a date code; use yy or yyyy"},
      {"y", "`y` is not a date code; use yy or yyyy"},
      {"ddddd", "`ddddd` is not a date code; use d, dd, ddd or dddd"},
      {"d mmmmm yyy", "`mmmmm` is not a date code; use m, mm, mmm or mmmm"},
      {"Ddd", "accepted: Ddd"},
  };
  for (const auto& row : rows) EXPECT_EQ(message_of(row.pattern), row.expected) << row.pattern;
}

TEST(DatePattern, TokensAndEscapes) {
  using T = Token;
  // A token is a run length, the character and whether it was escaped. Equal date letters next to
  // each other join into one run, so "dd" is one token of length 2.
  EXPECT_EQ(tokens("dd.mm"), (std::vector<T>{{2, 'd', false}, {1, '.', false}, {2, 'm', false}}));
  // An escaped letter never joins the run before it: "d\d" is a day code and then a plain letter
  // d, not the two-digit day "dd".
  EXPECT_EQ(tokens("d\\d"), (std::vector<T>{{1, 'd', false}, {1, 'd', true}}));
  EXPECT_EQ(tokens("mmm\\m"), (std::vector<T>{{3, 'm', false}, {1, 'm', true}}));
  EXPECT_EQ(tokens("\\\\"), (std::vector<T>{{1, '\\', true}}));
  EXPECT_EQ(tokens("d\\"), (std::vector<T>{{1, 'd', false}, {1, '\\', true}}));  // a final backslash stands for itself
  // Escaped characters don't join each other either; each is a token of length 1.
  EXPECT_EQ(tokens("\\d\\d"), (std::vector<T>{{1, 'd', true}, {1, 'd', true}}));
}

TEST(DateFormat, EnglishAndRussianExamples) {
  // A Tuesday with a one-digit day and month, so that padded and unpadded codes give different
  // text: "d" is 5 and "dd" is 05.
  const CivilDate day{2024, 3, 5};
  const DateLanguage& en = *language("en");
  const DateLanguage& ru = *language("ru");
  // Letters that are not codes are copied as they are, and case matters: in "Ddd" the capital D is
  // plain text and "dd" is the day, which gives "D05".
  const struct {
    const DateLanguage& language;
    const char* pattern;
    const char* expected;
  } rows[] = {
      {en, "m/d/yyyy", "3/5/2024"},
      {en, "dd.mm.yy", "05.03.24"},
      {en, "dddd, mmmm d, yyyy", "Tuesday, March 5, 2024"},
      {en, "ddd d mmm", "Tue 5 Mar"},
      {en, "yyyy-mm-dd \\a\\t", "2024-03-05 at"},
      {en, "dd \\H", "05 H"},
      {en, "Ddd", "D05"},
      {ru, "d mmmm yyyy", "5 марта 2024"},  // a numeric day takes the day-bound form
      {ru, "mmmm yyyy", "март 2024"},
      {ru, "dddd mmmm", "вторник март"},  // a day name is no numeric day
      {*language("ja"), "mmm", "3月"},
      {*language("ja"), "mmmm", "3月"},
  };
  for (const auto& row : rows) EXPECT_EQ(format_date(row.pattern, day, row.language), row.expected) << row.pattern;
}

TEST(DateFormat, NumbersPadAndFallBack) {
  const DateLanguage& en = fallback_language();
  EXPECT_EQ(format_date("dd/mm/yyyy", {5, 1, 2}, en), "02/01/0005");
  EXPECT_EQ(format_date("yy", {-1, 1, 2}, en), "99");  // Euclidean remainder
  // Four-digit years are held between 0 and 9999. 12345 becomes 9999, not its last four digits,
  // and -3 in the next check becomes 0000.
  EXPECT_EQ(format_date("yyyy", {12345, 1, 2}, en), "9999");
  EXPECT_EQ(format_date("yyyy", {-3, 1, 2}, en), "0000");
  EXPECT_EQ(format_date("dddd mmmm", {0, 1, 2}, en), "2 January");  // year 0: no weekday
  // With month 13 there is neither a month name nor a weekday, so "mmm" falls back to the number
  // 13 and "ddd" to the day number 2.
  EXPECT_EQ(format_date("ddd mmm mm", {2024, 13, 2}, en), "2 13 13");
  // The weekday counts on past the end of the month: 31 February 2024 falls where 2 March does, on
  // a Saturday.
  EXPECT_EQ(format_date("dddd", {2024, 2, 31}, en), "Saturday");  // the day is not checked against the month
}

// Rows must stand in the order of kLanguages, because the loop pairs them by index. A new language
// needs its row at the same place.
TEST(DateLanguages, EveryLanguageOnTwoDates) {
  const struct {
    const char* code;
    const char* long_march;
    const char* long_january;
    const char* short_march;
    const char* short_january;
  } rows[] = {
      {"en", "Tuesday 5 March 2024", "Monday 1 January 2024", "Tue Mar", "Mon Jan"},
      {"ja", "火曜日 5 3月 2024", "月曜日 1 1月 2024", "火 3月", "月 1月"},
      {"zh-hans", "星期二 5 三月 2024", "星期一 1 一月 2024", "周二 3月", "周一 1月"},
      {"zh-hant", "星期二 5 三月 2024", "星期一 1 一月 2024", "週二 3月", "週一 1月"},
      {"cs", "úterý 5 března 2024", "pondělí 1 ledna 2024", "út bře", "po led"},
      {"pt-br", "terça-feira 5 março 2024", "segunda-feira 1 janeiro 2024", "ter mar", "seg jan"},
      {"de", "Dienstag 5 März 2024", "Montag 1 Januar 2024", "Di. März", "Mo. Jan."},
      {"es", "martes 5 marzo 2024", "lunes 1 enero 2024", "mar mar", "lun ene"},
      {"fr", "mardi 5 mars 2024", "lundi 1 janvier 2024", "mar. mars", "lun. janv."},
      {"ru", "вторник 5 марта 2024", "понедельник 1 января 2024", "вт март", "пн янв."},
      {"bg", "вторник 5 март 2024", "понеделник 1 януари 2024", "вт март", "пн яну"},
      {"te", "మంగళవారం 5 మార్చి 2024", "సోమవారం 1 జనవరి 2024", "మంగళ మార్చి", "సోమ జన"},
      {"hu", "kedd 5 március 2024", "hétfő 1 január 2024", "K márc.", "H jan."},
      {"uk", "вівторок 5 березня 2024", "понеділок 1 січня 2024", "вт бер.", "пн січ."},
      {"it", "martedì 5 marzo 2024", "lunedì 1 gennaio 2024", "mar mar", "lun gen"},
      {"ar", "الثلاثاء 5 مارس 2024", "الاثنين 1 يناير 2024", "الثلاثاء مارس", "الاثنين يناير"},
      {"pl", "wtorek 5 marca 2024", "poniedziałek 1 stycznia 2024", "wt. mar", "pon. sty"},
  };
  // Must stop the test when the sizes differ, or the loop below could read past the end of `rows`.
  ASSERT_EQ(std::size(rows), kLanguages.size());
  for (std::size_t i = 0; i < kLanguages.size(); ++i) {
    const auto& row = rows[i];
    const DateLanguage& record = kLanguages[i];
    EXPECT_EQ(record.code, row.code);  // table order
    EXPECT_EQ(format_date("dddd d mmmm yyyy", {2024, 3, 5}, record), row.long_march) << row.code;
    EXPECT_EQ(format_date("dddd d mmmm yyyy", {2024, 1, 1}, record), row.long_january) << row.code;
    EXPECT_EQ(format_date("ddd mmm", {2024, 3, 5}, record), row.short_march) << row.code;
    EXPECT_EQ(format_date("ddd mmm", {2024, 1, 1}, record), row.short_january) << row.code;
    // These four languages have a second set of month names for use beside a numeric day, such as
    // "5 марта" where the month alone is "март". The others must leave the set empty, and their
    // plain name then serves in both places, as in Bulgarian "5 март".
    const bool day_bound = record.code == "cs" || record.code == "ru" || record.code == "uk" || record.code == "pl";
    EXPECT_EQ(record.genitive_months.has_value(), day_bound) << row.code;
  }
  const DateLanguage& uk = *language("uk");
  // Day names are indexed from Sunday as 0, so 5 is Friday. The apostrophe must be the letter
  // U+02BC, not the ASCII quote.
  EXPECT_EQ(uk.days[5], "п\u02BCятниця");
  const DateLanguage& hu = *language("hu");
  EXPECT_EQ(hu.short_days[0], "V");
  EXPECT_EQ(hu.short_days[6], "Szo");
  // Months are indexed from 0, so 2 is March.
  EXPECT_EQ(language("de")->months[2], "M\u00E4rz");
  EXPECT_EQ(language("de")->name, "Deutsch");
  EXPECT_EQ(language("zh-hant")->name, "繁體中文");
}

TEST(DateLanguages, LookupIgnoresAsciiCaseOnly) {
  // Outer spaces are dropped as well as case. The whole code must match, though: "pt" below finds
  // nothing, although "pt-br" exists.
  EXPECT_EQ(language(" PT-BR ")->code, "pt-br");
  EXPECT_EQ(language("ZH-Hant")->code, "zh-hant");
  EXPECT_EQ(language("pt"), nullptr);
  EXPECT_EQ(language(""), nullptr);
  // Compares addresses: the fallback is the table's own English record, not a copy.
  EXPECT_EQ(&fallback_language(), language("en"));
  // The message repeats the code as it was given, with its case and trailing space, hence the two
  // spaces before the bracket. The codes follow in table order, so adding or moving a language
  // changes this text.
  EXPECT_EQ(
      unknown_language_error("Xx "),
      "unknown date language Xx  (use one of en, ja, zh-hans, zh-hant, cs, pt-br, de, es, fr, ru, bg, te, hu, uk, "
      "it, ar, pl)");
}

TEST(DateLanguages, WeekdayIsTheGregorianCalendarsOverEveryDay) {
  namespace ch = std::chrono;
  const ch::sys_days first = ch::year{1} / ch::January / 1;
  const ch::sys_days last = ch::year{9999} / ch::December / 31;
  // Mismatches are counted and checked once after the loop, so that a broken formula gives one
  // failure instead of one for each of millions of days.
  std::size_t wrong = 0;
  for (ch::sys_days day = first; day <= last; day += ch::days{1}) {
    const ch::year_month_day ymd{day};
    const auto ours =
        weekday(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    // Both sides number the days from Sunday as 0. An empty result also differs from any number,
    // so a day without a weekday counts as wrong.
    if (ours != ch::weekday{day}.c_encoding()) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  // Outside years 1 to 9999, or with a month or day that no calendar has, there is no weekday;
  // format_date then prints the day number in its place.
  EXPECT_EQ(weekday(0, 12, 31), std::nullopt);
  EXPECT_EQ(weekday(10000, 1, 1), std::nullopt);
  EXPECT_EQ(weekday(2024, 0, 1), std::nullopt);
  EXPECT_EQ(weekday(2024, 1, 32), std::nullopt);
}

TEST(UnencodableChars, ListsEachUndrawableCharacterOnce) {
  EXPECT_EQ(unencodable_chars("Łódź ?"), "Łź");
  EXPECT_EQ(unencodable_chars("àéîõü ÆØß \u20AC\t\u2026"), "");
  // Upper and lower case are separate characters, listed in the order they first appear.
  EXPECT_EQ(unencodable_chars("żżŻż"), "żŻ");
  // A question mark in the text is an ordinary drawable character and must not be taken for a sign
  // of one that couldn't be encoded.
  EXPECT_EQ(unencodable_chars("??"), "");
  EXPECT_EQ(unencodable_chars("火曜日"), "火曜日");
}

// 2024-03-05 00:00 UTC.
constexpr std::int64_t kMarchFifth = 1709596800;

TEST(EngineDates, SettingsAreCheckedBeforeTheyAreStored) {
  Engine engine;
  // The trimmed pattern is what gets stored, not the text as typed.
  EXPECT_TRUE(engine.set_date_format(" dd.mm.yyyy ").ok());
  EXPECT_EQ(engine.date_format(), "dd.mm.yyyy");
  EXPECT_EQ(engine.set_date_format("HH").error(),
            "`H` is a time letter (H h M s t); put \\ before it to show it as is");
  EXPECT_EQ(engine.date_format(), "dd.mm.yyyy");  // unchanged
  EXPECT_TRUE(engine.set_date_format("  m/d/yyyy ").ok());
  EXPECT_EQ(engine.date_format(), "m/d/yyyy");
  EXPECT_TRUE(engine.set_date_format("yyyy").ok());
  EXPECT_TRUE(engine.set_date_format("m/d/yyyy").ok());
  EXPECT_EQ(engine.date_format(), "m/d/yyyy");

  // The table's own spelling of the code is stored, so "EN " reads back as "en".
  EXPECT_TRUE(engine.set_date_language("EN ").ok());
  EXPECT_EQ(engine.date_language(), "en");
  EXPECT_EQ(engine.set_date_language("xx").error(), unknown_language_error("xx"));
  EXPECT_EQ(engine.date_language(), "en");
  // No value is accepted and clears the setting; it is not treated as an unknown language.
  EXPECT_TRUE(engine.set_date_language(std::nullopt).ok());
  EXPECT_EQ(engine.date_language(), std::nullopt);
}

TEST(EngineDates, TodayUnderPatternsAndLanguages) {
  Engine engine;
  engine.set_fixed_clock([] { return kMarchFifth; });
  // Nothing has been set yet, so this is the default: "m/d/yyyy" in English.
  EXPECT_EQ(engine.format_now().value(), "3/5/2024");
  // A pattern passed for one call goes through the same check as a stored one.
  EXPECT_EQ(engine.format_now("yyy").error(), "`yyy` is not a date code; use yy or yyyy");
  EXPECT_EQ(engine.format_now(" mmmm yyyy ", "nope").value(), "March 2024");  // an unknown language is English
  ASSERT_TRUE(engine.set_date_language("ru").ok());
  ASSERT_TRUE(engine.set_date_format("d mmmm").ok());
  EXPECT_EQ(engine.format_now().value(), "5 марта");
  // Each argument stands in for its own setting only: the pattern is still the stored "d mmmm",
  // while German replaces the stored Russian for this call.
  EXPECT_EQ(engine.format_now(std::nullopt, "de").value(), "5 März");

  EXPECT_EQ(engine.format_now_drawable(std::nullopt, "de").value(), "5 März");
  // What counts is the finished text, not the language: a numeric pattern in Japanese gives only
  // digits and dots, which can be drawn.
  EXPECT_EQ(engine.format_now_drawable("dd.mm.yyyy", "ja").value(), "05.03.2024");
  // The message quotes the whole text but lists each character that can't be drawn once, so the
  // repeated day name appears a single time in the brackets.
  EXPECT_EQ(engine.format_now_drawable("dddd dddd", "ja").error(),
            "\"火曜日 火曜日\" can't be written into the PDF yet: Fill & Sign text is Western European only (火曜日); "
            "pick a numeric format such as dd.mm.yyyy");
  // A bad pattern is reported before drawability matters, with the same message format_now gives.
  EXPECT_EQ(engine.format_now_drawable("H").error(), engine.format_now("H").error());
}

}  // namespace
}  // namespace vl::engine::dates
