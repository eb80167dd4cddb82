#include "arguments.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vl::cli {
namespace {

std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t space = text.find(' ', start);
    out.emplace_back(text.substr(start, space == text.npos ? text.npos : space - start));
    if (space == text.npos) break;
    start = space + 1;
  }
  return out;
}

constexpr OptionSpec kRenderOptions[] = {{"--page"}, {"--dpi"}, {"--out"}, {"--password"}};
constexpr OptionSpec kCheckOneOptions[] = {{"--dpi"}, {"--edit", false}};

TEST(CheckOptions, ReportsTheFirstUnknownOptionAndSkipsValues) {
  const struct {
    const char* args;
    bool check_one;        // else the render table
    const char* expected;  // "" when accepted
  } cases[] = {
      // A misspelt option is reported by name even before the file is looked at.
      {"file.pdf --pasword x", false, "render: unknown option --pasword"},
      // A value that looks like an option is skipped as the value it is.
      {"file.pdf --password --page 2", false, ""},
      // A value-taking option in the last position has no value.
      {"file.pdf --page", false, "render: --page needs a value"},
      {"file.pdf --page=", false, ""},
      // A bare "--" ends the options: what follows is not checked.
      {"file.pdf -- --pasword", false, ""},
      // Name and value may be joined by "="; an unknown name stays unknown.
      {"file.pdf --page=2", false, ""},
      {"file.pdf --pag=2", false, "render: unknown option --pag=2"},
      // A flag takes no value, joined or not.
      {"--edit=yes a.pdf", true, "check-one: --edit takes no value"},
      // An option given twice is refused, in either form.
      {"a.pdf --page 2 --page 3", false, "render: --page given more than once"},
      {"a.pdf --page=2 --page 3", false, "render: --page given more than once"},
      {"--edit a.pdf --edit", true, "check-one: --edit given more than once"},
      // Single-dash arguments are not options.
      {"- -x file.pdf", false, ""},
      // A flag takes no value, so what follows it is checked again.
      {"--edit --frob file.pdf", true, "check-one: unknown option --frob"},
      // The first of two unknown options is the one reported.
      {"--a --b", true, "check-one: unknown option --a"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> args = split(c.args);
    const Status status = c.check_one ? check_options("check-one", args, kCheckOneOptions)
                                      : check_options("render", args, kRenderOptions);
    EXPECT_EQ(status.ok() ? "" : status.error().message(), c.expected) << c.args;
  }
}

TEST(Positionals, SkipEveryOptionWithTheArgumentAfterIt) {
  const struct {
    const char* args;
    std::vector<std::string> expected;
  } cases[] = {
      // The option check took "--page" as the password; the positional walk
      // agrees, so "2" becomes a second positional.
      {"file.pdf --password --page 2 --out a.png", {"file.pdf", "2"}},
      // Single dashes are positional.
      {"- -x a.pdf", {"-", "-x", "a.pdf"}},
      // After a flag the next argument is not positional either.
      {"--edit a.pdf", {}},
      // Options last leave the files alone.
      {"a.pdf b.pdf --dpi", {"a.pdf", "b.pdf"}},
      // A value joined on with "=" takes no argument with it.
      {"--page=2 a.pdf", {"a.pdf"}},
      // After a lone "--" everything is positional, the "--" itself not.
      {"a.pdf -- --x.pdf - --", {"a.pdf", "--x.pdf", "-", "--"}},
  };
  for (const auto& c : cases) EXPECT_EQ(positionals(split(c.args)), c.expected) << c.args;
}

TEST(Positionals, AFlagOfTheTableTakesNoValue) {
  constexpr OptionSpec kTable[] = {{"--dpi"}, {"--edit", false}};
  EXPECT_EQ(positionals(split("--edit a.pdf --dpi 3 b.pdf"), kTable), (std::vector<std::string>{"a.pdf", "b.pdf"}));
  // An option the table does not name still takes the argument after it.
  EXPECT_EQ(positionals(split("--other a.pdf b.pdf"), kTable), std::vector<std::string>{"b.pdf"});
}

TEST(OptionValue, IsTheArgumentAfterTheFirstOccurrence) {
  const std::vector<std::string> twice = split("a.pdf --page 2 --page 3");
  EXPECT_EQ(option_value(twice, "--page"), "2");
  // The walk of values does not hide "--page" behind "--password".
  EXPECT_EQ(option_value(split("a.pdf --password --page 2"), "--page"), "2");
  EXPECT_EQ(option_value(split("a.pdf --page"), "--page"), std::nullopt);
  EXPECT_EQ(option_value(split("a.pdf"), "--page"), std::nullopt);
}

TEST(OptionValue, TakesAJoinedValueAndStopsAtTheEndOfOptions) {
  EXPECT_EQ(option_value(split("a.pdf --page=2"), "--page"), "2");
  EXPECT_EQ(option_value(split("--out= a.pdf"), "--out"), "");
  // Another option that begins with the name is not it.
  EXPECT_EQ(option_value(split("--pages=1 a.pdf"), "--page"), std::nullopt);
  EXPECT_EQ(option_value(split("a.pdf -- --page 3"), "--page"), std::nullopt);
  EXPECT_TRUE(has_flag(split("--raw a.pdf"), "--raw"));
  EXPECT_FALSE(has_flag(split("a.pdf -- --raw"), "--raw"));
}

TEST(ParsePageList, GivesZeroBasedIndicesOrQuotesTheBadItem) {
  const struct {
    const char* text;
    std::vector<std::size_t> pages;
    const char* error;  // nullptr when parsed
  } cases[] = {
      // One page.
      {"2", {1}, nullptr},
      // Order and repeats are kept.
      {"3,1,3", {2, 0, 2}, nullptr},
      // White space around items is trimmed.
      {" 4 , 5 ", {3, 4}, nullptr},
      // A leading plus is accepted.
      {"+2", {1}, nullptr},
      // Zero is no page.
      {"0", {}, "bad page number \"0\""},
      // Ranges are not page numbers.
      {"1,2-4", {}, "bad page number \"2-4\""},
      // The empty item after a trailing comma.
      {"1,", {}, "bad page number \"\""},
      // An empty text is one empty item.
      {"", {}, "bad page number \"\""},
      // The item is shown untrimmed, escapes and all.
      {"1, x\"", {}, "bad page number \" x\\\"\""},
      // Negative numbers are refused.
      {"-1", {}, "bad page number \"-1\""},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_page_list(c.text);
    if (c.error == nullptr) {
      ASSERT_TRUE(parsed.ok()) << c.text;
      EXPECT_EQ(parsed.value(), c.pages) << c.text;
    } else {
      ASSERT_FALSE(parsed.ok()) << c.text;
      EXPECT_EQ(parsed.error(), c.error) << c.text;
    }
  }
}

TEST(ParseNumbers, AcceptDecimalFormsOnly) {
  EXPECT_EQ(parse_unsigned("20"), 20u);
  EXPECT_EQ(parse_unsigned("+7"), 7u);
  EXPECT_EQ(parse_unsigned("18446744073709551615"), UINT64_MAX);
  for (const char* bad : {"", "+", "-5", " 5", "5 ", "5.0", "1e3", "++5", "18446744073709551616", "word"}) {
    EXPECT_EQ(parse_unsigned(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(parse_float("96"), 96.0f);
  EXPECT_EQ(parse_float("150.5"), 150.5f);
  EXPECT_EQ(parse_float("+1e2"), 100.0f);
  EXPECT_EQ(parse_float(".5"), 0.5f);
  EXPECT_TRUE(std::isinf(*parse_float("inf")));
  EXPECT_TRUE(std::isinf(*parse_float("1e50")));
  EXPECT_TRUE(std::isnan(*parse_float("NaN")));
  for (const char* bad : {"", "abc", "96dpi", " 96", "0x10", "nan(1)", "--5"}) {
    EXPECT_EQ(parse_float(bad), std::nullopt) << bad;
  }
}

TEST(FileStemName, DropsTheLastExtensionOnly) {
  const struct {
    const char* path;
    const char* stem;
  } cases[] = {
      // The usual case.
      {"in/report.pdf", "report"},
      // Only the last extension goes.
      {"a.tar.gz", "a.tar"},
      // A name that is all extension stays whole.
      {"dir/.pdf", ".pdf"},
      // ".." has no stem: the whole text.
      {"..", ".."},
      // A trailing separator still names the folder.
      {"dir/sub/", "sub"},
      // Bad UTF-8 is replaced.
      {"x\xff.pdf", "x\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(file_stem_name(c.path), c.stem) << c.path;
}

}  // namespace
}  // namespace vl::cli
