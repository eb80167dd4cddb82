#include "js/precheck.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vl::js {
namespace {

const std::string kTooDeep = "the script is nested too deeply to run safely";

std::string refusal(const std::string& text) {
  auto checked = precheck_script(text);
  return checked ? "" : checked.error();
}

TEST(Precheck, LengthLimit) {
  EXPECT_EQ(refusal(std::string(262'144, ' ')), "");
  EXPECT_EQ(refusal(std::string(262'145, ' ')), "the script is too long (256 KiB; the limit is 256 KiB)");
  EXPECT_EQ(refusal(std::string(300'000, ' ')), "the script is too long (292 KiB; the limit is 256 KiB)");
}

TEST(Precheck, NestingTable) {
  const struct {
    std::string text;
    bool refused;
  } table[] = {
      {std::string(64, '(') + std::string(64, ')'), false},   // 64 brackets pass
      {std::string(65, '['), true},                           // the 65th is refused
      {"'" + std::string(100, '{') + "'", false},             // inside a string
      {"/*" + std::string(100, '(') + "*/", false},           // inside a block comment
      {"//" + std::string(100, '(') + "\nx", false},          // inside a line comment
      {std::string(100, ')') + std::string(64, '('), false},  // surplus closers leave 0
      {std::string(64, '!'), false},                          // 64 unary operators
      {std::string(65, '-'), true},
      {std::string(32, '+') + " /* c */ \n" + std::string(33, '~'), true},  // blanks and comments keep the run
      {std::string(40, '!') + "x" + std::string(40, '!'), false},           // anything else ends it
      {std::string(40, '!') + "'s'" + std::string(40, '!'), false},         // so does a string
      {[] {
         std::string s;
         for (int i = 0; i < 4096; ++i) s += "a?";
         return s;
       }(),
       false},  // 4,096 question marks however far apart
      {std::string(4097, '?'), true},
      {"'never closed " + std::string(100, '(') + "\n" + std::string(10, '('), false},  // a quote ends at the line
      {"'a\\'" + std::string(100, '(') + "'", false},  // an escaped quote does not close
  };
  for (const auto& row : table) {
    EXPECT_EQ(refusal(row.text), row.refused ? kTooDeep : "") << row.text.substr(0, 80);
  }
}

}  // namespace
}  // namespace vl::js
