#include "forms/af/script_args.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vl::forms::af {
namespace {

using Array = ScriptArg::Array;

ScriptArg num(double n) { return ScriptArg{n}; }
ScriptArg str(std::string s) { return ScriptArg{std::move(s)}; }

TEST(ScriptArgs, FindCallReadsLiterals) {
  struct Row {
    const char* script;
    std::optional<ScriptArgs> expected;
  };
  const Row rows[] = {
      // Numbers, both quotes, booleans and the two array spellings.
      {"f(2, -1.5e1, 'a', \"b\", true, false)",
       ScriptArgs{num(2), num(-15), str("a"), str("b"), ScriptArg{true}, ScriptArg{false}}},
      {"x = 1; f([1, [2]], new Array (\"c\"));",
       ScriptArgs{ScriptArg{Array{num(1), ScriptArg{Array{num(2)}}}}, ScriptArg{Array{str("c")}}}},
      // An empty list and a trailing comma are accepted.
      {"f()", ScriptArgs{}},
      {"f(1, )", ScriptArgs{num(1)}},
      // Text after the call is ignored.
      {"f(1) garbage(", ScriptArgs{num(1)}},
      // Overflow reads as infinity.
      {"f(1e999)", ScriptArgs{num(HUGE_VAL)}},
      // Escapes: \n \t, other bytes stand for themselves.
      {R"(f("a\nb\t\"\\\x\0"))", ScriptArgs{str("a\nb\t\"\\x0")}},
      // Unicode escapes: one, a surrogate pair, a lone high surrogate.
      {R"(f("\u00e9"))", ScriptArgs{str("\xC3\xA9")}},
      {R"(f("\ud83d\ude00"))", ScriptArgs{str("\xF0\x9F\x98\x80")}},
      {R"(f("\ud83dabcdefg"))", ScriptArgs{str("\xEF\xBF\xBD"
                                               "abcdefg")}},
      // Invalid UTF-8 bytes in a literal become U+FFFD.
      {"f(\"\xFF\")", ScriptArgs{str("\xEF\xBF\xBD")}},
      // Failures: identifiers, short escapes, unclosed literals and lists,
      // words that only begin like booleans.
      {"f(event.value)", std::nullopt},
      {R"(f("\u12"))", std::nullopt},
      {R"(f("\ud83d"))", std::nullopt},
      {"f(\"abc", std::nullopt},
      {"f(1, 2", std::nullopt},
      {"f(trueish)", std::nullopt},
      {"f(new Array 1)", std::nullopt},
      // The name must be a call of its own.
      {"myf(1)", std::nullopt},
      {"_f(1)", std::nullopt},
      {"\xC3\xA9"
       "f(1)",
       std::nullopt},
      {"f (1)", std::nullopt},
      {"a.f(1)", ScriptArgs{num(1)}},
  };
  for (const Row& row : rows) EXPECT_EQ(find_call(row.script, "f"), row.expected) << row.script;
}

TEST(ScriptArgs, ArraysNestSixtyFourDeep) {
  const auto nested = [](int depth) {
    return "f(" + std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + ")";
  };
  EXPECT_TRUE(find_call(nested(64), "f").has_value());
  EXPECT_FALSE(find_call(nested(65), "f").has_value());
  // Far past the bound the reader stops instead of recursing.
  EXPECT_FALSE(find_call(nested(100'000), "f").has_value());
}

TEST(ScriptArgs, Conversions) {
  EXPECT_EQ(str(" 12.5 ").as_number(), 12.5);
  EXPECT_EQ(str("+3").as_number(), 3);
  EXPECT_EQ(str("x").as_number(), std::nullopt);
  EXPECT_TRUE(std::isnan(*str("NaN").as_number()));
  EXPECT_EQ(ScriptArg{true}.as_number(), 1);
  EXPECT_EQ(ScriptArg{Array{}}.as_number(), std::nullopt);
  EXPECT_EQ(num(2).as_text(), "2");
  EXPECT_EQ(num(1.5).as_text(), "1.5");
  EXPECT_EQ(num(1e21).as_text(), "1000000000000000000000");
  EXPECT_EQ(ScriptArg{true}.as_text(), std::nullopt);
  EXPECT_FALSE(str("").truth());
  EXPECT_TRUE(str("0").truth());
  EXPECT_FALSE(num(0).truth());
  EXPECT_FALSE(ScriptArg{Array{}}.truth());
  // Small counts: cut towards zero, clamped, missing and NaN give 0.
  const ScriptArgs args{num(2.7), num(300), num(-1), str("NaN"), str("x")};
  EXPECT_EQ(small_count(args, 0), 2);
  EXPECT_EQ(small_count(args, 1), 255);
  EXPECT_EQ(small_count(args, 2), 0);
  EXPECT_EQ(small_count(args, 3), 0);
  EXPECT_EQ(small_count(args, 4), 0);
  EXPECT_EQ(small_count(args, 9), 0);
}

TEST(ScriptArgs, JsStringEscapesPerUtf16Unit) {
  EXPECT_EQ(js_string("a\"b\\c\td\ne\rf"), R"("a\"b\\c\td\ne\rf")");
  EXPECT_EQ(js_string("\x01"), R"("\u0001")");
  EXPECT_EQ(js_string("\xE2\x82\xAC"), R"("\u20AC")");
  EXPECT_EQ(js_string("\xF0\x9F\x98\x80"), R"("\uD83D\uDE00")");
  // What is written reads back as the same text.
  const std::string text = "\xE2\x82\xAC 5 \"q\" \\ \xF0\x9F\x98\x80\x7F";
  EXPECT_EQ(find_call("f(" + js_string(text) + ")", "f"), (ScriptArgs{str(text)}));
}

}  // namespace
}  // namespace vl::forms::af
