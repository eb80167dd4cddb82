// The catalog text format: which lines are comments, entries or refused,
// with the message and line number each refusal logs, how line ends and
// a byte order mark are read, how placeholder lists compare, and the four
// lookups on the tables.
#include "desktop/i18n_catalog.hpp"

#include <gtest/gtest.h>

namespace vl::desktop::i18n::catalog {
namespace {

// The refusal shared by the rows that do not have exactly two tabs, whether they have too few or
// too many.
constexpr std::string_view kColumns = "expected `context<TAB>source<TAB>translation`";

// Every row is parsed as a catalog of its own, so no row can cause a duplicate or shift the line
// number of another.
TEST(Catalog, EachLineIsAcceptedOrRefusedWithItsReason) {
  const struct {
    std::string line;
    // How many forms the translation of a plural row must have. The English source keeps its two,
    // one|other, whatever this number is: with 1 a single form is wanted, with 6 all six, and an
    // empty form among them refuses the row.
    std::size_t forms;
    std::string error;  // empty: accepted
  } rows[] = {
      {"\tOpen\t\u00d6ffnen", 2, ""},
      {" #x", 2, std::string(kColumns)},  // only the first column makes a comment
      {" #\tx\ty", 2, ""},                // an entry in the context " #"
      {"\tOpen\t\u00d6ffnen\textra", 2, std::string(kColumns)},
      {"Open\t\u00d6ffnen", 2, std::string(kColumns)},
      {"\t\tleer", 2, "source and translation must be nonempty"},
      {"\tOpen\t", 2, "source and translation must be nonempty"},
      {"\tSave\tSpeichern\\", 2, "trailing backslash; use \\\\ for a literal backslash"},
      {"\tSave\tSp\\eichern", 2, "unknown escape \\e; use \\n, \\t or \\\\"},
      {"\tSave\tSp\\\u00e9", 2, "unknown escape \\\u00e9; use \\n, \\t or \\\\"},
      {"\tA\\tB\tC\\tD", 2, ""},
      {"\t{month} {day}, {y}\t{day}. {month} {y}", 2, ""},  // another order is the same list
      {"\t{month} {day}, {y}\t{day}. {month}", 2, "placeholders differ from the English source"},
      {"\t{n} of {n}\t{n}", 2, "placeholders differ from the English source"},  // repeats count
      {"\t{n}\t{n} von {n}", 2, "placeholders differ from the English source"},
      {"\t{}\t{}", 2, ""},
      {"\tMore\u2026\tMehr...", 2, "trailing ellipsis differs from the English source"},
      {"\tMore...\tMehr\u2026", 2, "trailing ellipsis differs from the English source"},
      {"@id\tfile.open\t{x} \u00d6ffnen\u2026", 2, ""},  // no checks on command labels
      {"@plural\t{n} page|{n} pages\t{n} Seite|{n} Seiten", 2, ""},
      {"@plural\t{n} page|{n} pages\t{n} Seite", 2, "expected 2 nonempty plural forms"},
      {"@plural\t{n} page|{n} pages\t{n} \u30da\u30fc\u30b8|{n} \u30da\u30fc\u30b8", 1,
       "expected 1 nonempty plural forms"},
      {"@plural\t{n} page|{n} pages\ta{n}|b{n}||d{n}|e{n}|f{n}", 6, "expected 6 nonempty plural forms"},
      {"@plural\t{n} page|{n} pages\ta{n}|b{n}|c{n}|d{n}|e{n}|f{n}", 6, ""},
      {"@plural\t{n} page\t{n} Seite|{n} Seiten", 2, "plural source must be one|other"},
      {"@plural\ta|b|c\tx|y", 2, "plural source must be one|other"},
      {"@plural\tone page|{n} pages\tx|{n} y", 2,
       "English plural forms must be nonempty and have matching placeholders"},
      {"@plural\t{n} page|{n} pages\t{n} Seite|{m} Seiten", 2, "plural placeholders differ from the English source"},
      {"@ID\tfile.open\tx", 2, "unknown reserved context \"@ID\""},
      {"@Plural\ta|b\tx|y", 2, "unknown reserved context \"@Plural\""},
      {" @id\tfile.open\tx", 2, ""},  // an ordinary context
  };
  for (const auto& row : rows) {
    const std::string text = "# first line\n" + row.line + "\n";
    const Parsed parsed = parse(text, row.forms);
    if (row.error.empty()) {
      EXPECT_TRUE(parsed.errors.empty()) << row.line << ": " << parsed.errors.front();
    } else {
      // The whole list is compared, so a refused line must log one message and no more, even where
      // several checks could object to it.
      EXPECT_EQ(parsed.errors, std::vector<std::string>{"line 2: " + row.error}) << row.line;
    }
  }
}

// The same eleven lines are read with LF ends, with CRLF ends and behind a byte order mark, and
// must give the same entries and the same line numbers each time.
TEST(Catalog, LinesAreNumberedAndReadWhateverTheirEnds) {
  const std::string lf =
      "# Deutsch\n"
      "\n"
      "\tOpen\t\u00d6ffnen\n"
      " \t \n"
      "\u3000\n"
      "key\tSpace\tLeertaste\n"
      "\tOpen\tAufmachen\n"
      "x\tOpen\tAuf\n"
      " # not a comment\n"
      "\tTrailing\tHinten  \n"
      "@plural\t{n} page|{n} pages\t{n} Seite|{n} Seiten";
  std::string crlf;
  // The text holds no CR of its own, so putting one before each line feed gives a pure CRLF copy.
  for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& text : {lf, crlf, "\xEF\xBB\xBF" + lf}) {
    const Parsed parsed = parse(text, 2);
    EXPECT_EQ(parsed.errors,
              (std::vector<std::string>{"line 7: duplicate key \"\" / \"Open\"", "line 9: " + std::string(kColumns)}));
    const Translations& t = parsed.translations;
    EXPECT_EQ(t.get("Open"), "\u00d6ffnen");  // the first of the two stays
    // Spaces at the end of a translation are part of it. In the CRLF copy this also shows that the
    // CR is taken off and the spaces before it are not.
    EXPECT_EQ(t.get("Trailing"), "Hinten  ");
    EXPECT_EQ(t.get_ctx("key", "Space"), "Leertaste");
    EXPECT_EQ(t.get_ctx("x", "Open"), "Auf");
    // The last argument is the index of a form, not a count: 1 picks the second form.
    EXPECT_EQ(t.get_plural("{n} page", "{n} pages", 1), "{n} Seiten");
    // Only "Open" and "Trailing" are in the plain table; entries with a context and plural rows
    // are held in tables of their own.
    EXPECT_EQ(t.plain.size(), 2u);
  }
  // A byte order mark before a first entry is no part of its context.
  EXPECT_EQ(parse("\xEF\xBB\xBF\tOpen\tAuf\n", 2).translations.get("Open"), "Auf");
  // A CR that ends the text is not before a line feed: it is text.
  EXPECT_EQ(parse("\tOpen\tAuf\r", 2).translations.get("Open"), "Auf\r");
  // Texts without an entry are valid: they give no errors and leave all four tables empty.
  for (const std::string text : {"", "# only\n\n# comments\n", "\n\n"}) {
    const Parsed parsed = parse(text, 2);
    EXPECT_TRUE(parsed.errors.empty() && parsed.translations.plain.empty() && parsed.translations.contexts.empty() &&
                parsed.translations.plurals.empty() && parsed.translations.ids.empty());
  }
}

TEST(Catalog, DuplicatesCountOnlyAcceptedLinesAndQuoteTheirKey) {
  std::string text;
  for (int line = 1; line <= 20; ++line) {
    if (line == 5) text += "ctx\tSame\tbad {x}\n";    // refused: does not block line 10
    if (line == 10) text += "ctx\tSame\tfirst\n";     // kept
    if (line == 12) text += "other\tSame\tsecond\n";  // another context, another entry
    if (line == 20) text += "ctx\tSame\tthird\n";
    // Each pass adds exactly one line, so the loop counter is the line number that the errors
    // name.
    if (line != 5 && line != 10 && line != 12 && line != 20) text += "# filler\n";
  }
  text += "a\"b\\\\\tq\\t\"\tz\n";
  text += "a\"b\\\\\tq\\t\"\tzz\n";
  const Parsed parsed = parse(text, 2);
  EXPECT_EQ(parsed.errors, (std::vector<std::string>{"line 5: placeholders differ from the English source",
                                                     "line 20: duplicate key \"ctx\" / \"Same\"",
                                                     "line 22: duplicate key \"a\\\"b\\\\\" / \"q\\t\\\"\""}));
  EXPECT_EQ(parsed.translations.get_ctx("ctx", "Same"), "first");
  EXPECT_EQ(parsed.translations.get_ctx("other", "Same"), "second");
  EXPECT_EQ(parsed.translations.get_ctx("ctx", "Other"), std::nullopt);
  EXPECT_EQ(parsed.translations.get("Same"), std::nullopt);  // no fallback to the plain table
  // Quoting writes a control character by its code in braces and a newline as \n, but leaves a
  // printable letter beyond ASCII as it is.
  EXPECT_EQ(quoted("\x01\u00e9\n"), "\"\\u{1}\u00e9\\n\"");
}

TEST(Catalog, PlaceholderListsAreSortedByBytesWithRepeats) {
  const struct {
    std::string text;
    std::vector<std::string_view> names;
  } rows[] = {
      {"no braces", {}},
      {"{b} and {a} and {b}", {"a", "b", "b"}},
      {"{}", {""}},
      {"{a{b} c}", {"a{b"}},
      {"open { only", {}},
      {"{x} then { open", {"x"}},
      {"{\u00e9} {z} {Z}", {"Z", "z", "\u00e9"}},
      {"}{n}", {"n"}},
  };
  for (const auto& row : rows) EXPECT_EQ(placeholders(row.text), row.names) << row.text;
}

TEST(Catalog, LookupsAnswerFromTheirOwnTable) {
  // One plain row, one command label and one plural row with three forms, so that each lookup has
  // an entry it must find and entries of the others it must not.
  const Parsed parsed = parse(
      "\tOpen\t\u00d6ffnen\n"
      "@id\tfile.open\tDatei \u00f6ffnen\n"
      "@plural\t{n} page|{n} pages\t{n} \u0441\u0442\u0440\u0430\u043d\u0438\u0446\u0430|{n} "
      "\u0441\u0442\u0440\u0430\u043d\u0438\u0446\u044b|{n} \u0441\u0442\u0440\u0430\u043d\u0438\u0446\n",
      3);
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
  const Translations& t = parsed.translations;
  EXPECT_EQ(t.get_id("file.open"), "Datei \u00f6ffnen");
  EXPECT_EQ(t.get("file.open"), std::nullopt);
  EXPECT_EQ(t.get_id("Open"), std::nullopt);
  EXPECT_EQ(t.get_plural("{n} page", "{n} pages", 0), "{n} \u0441\u0442\u0440\u0430\u043d\u0438\u0446\u0430");
  // An index past the end gives the last form: 5 is answered with the third of three.
  EXPECT_EQ(t.get_plural("{n} page", "{n} pages", 5), "{n} \u0441\u0442\u0440\u0430\u043d\u0438\u0446");
  EXPECT_EQ(t.get_plural("{n} file", "{n} files", 0), std::nullopt);
}

}  // namespace
}  // namespace vl::desktop::i18n::catalog
