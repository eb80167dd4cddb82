// The reader's fast paths (plain numbers, names, strings, hex strings,
// small dictionaries and flat arrays read without the object parser) give exactly what the
// object parser gives: the same operations, operands (kind and value, bit
// for bit), spans and dropped count.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "content/content.hpp"
#include "reference_reader.hpp"

namespace vl::content {
namespace {

TEST(ReaderIdentity, TrickyOperands) {
  const char* inputs[] = {
      "1 2 3 re",                                  // integers
      "-0 0 R -0 1 m",                             // -0 counts as 0 and starts a reference
      "12 0 R 12 0 Rx 12 0 % c\n R m",             // references, a longer keyword, a comment between
      "4294967296 0 R 1 m",                        // a number past 32 bits before "0 R"
      "123456789012345678 1234567890123456789 m",  // 18 digits, then 19
      "0.5 .5 -.5 5. -5. 0.0 -0.0 m",              // the forms of reals
      "1.2345678901234 1.23456789012345678 m",     // 15 and 18 digits
      "0.1 0.2 0.3 0.7 1.1 2.675 m",               // values whose rounding matters
      "+5 +.5 --5 1.2.3 1e5 5- m",                 // what the parser reads its own way
      "/Name /N#41me /# /A#4 /a/b m",              // names with and without escapes
      "(plain) (with \\) escape) (nested (paren)) (cr\rlf) (cr\r\nlf) () Tj",  // strings
      "<41> <414> <41 42> <4G> <> Tj",                               // hex strings: odd, spaced, invalid, empty
      "/P <</MCID 3>> BDC /P <</A/B/C 1.5/D (s)/E<41>/F>> BDC EMC",  // small dictionaries
      "/P <</A 1 0 R>> BDC /P <</A [1]>> BDC /P <</A <</B 1>> >> BDC /P <</A true /B null>> BDC",  // left to the parser
      "/P << /A 1 /A 2 >> BDC /P << 7 /A 1 >> BDC /P <</A#20 1>> BDC",  // repeated and odd keys
      "null true false nullx m",                                        // keyword operands
      "[1 (a) <41> /N] TJ [(a) -250 (b)] TJ",                           // arrays
      "[1 0 R] TJ [1 [2]] TJ [/A#20 (a\\)] TJ [<< /A 1 >>] TJ [true] TJ [ ] TJ [1 % c\n 2] TJ",  // arrays left to the
                                                                                                 // parser, an empty
                                                                                                 // one, a comment
      "[(a) 1 0 R] TJ [(a)-1.5(b)] TJ [(a) (b",  // a reference after a string, no spaces, an unterminated one
      "1 2 ) 3 } re",                            // stray delimiters
      "BI /W 1 /H 1 /CS /G /BPC 8 ID x EI Q",    // inline image
      "1 2 (unterminated",                       // a string to the end
      "1 2 <41",                                 // a hex string to the end
      "1 2 << /A 1",                             // a dictionary to the end
      "[[[[ 1 2 m",                              // broken arrays
  };
  for (const char* input : inputs) EXPECT_TRUE(test::identical(base::as_bytes(input))) << input;
}

// Random content built from the pieces real pages use, then damaged byte by
// byte: the fast reader follows the parser through every break.
TEST(ReaderIdentity, RandomContentAndDamage) {
  const std::string pieces[] = {"1 ",
                                "-2.5 ",
                                ".75 ",
                                "0 0 R ",
                                "/F1 ",
                                "/A#42 ",
                                "(ab) ",
                                "(a\\)b) ",
                                "<4142> ",
                                "<< /MCID 1 >> ",
                                "[1 (x)] ",
                                "true ",
                                "Tj ",
                                "cm ",
                                "BT ",
                                "ET ",
                                "% note\n",
                                "\n",
                                "123456789012345678901 ",
                                "3.14159265358979323846 ",
                                ") ",
                                "<<",
                                ">>"};
  std::mt19937 random(12345);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += pieces[random() % std::size(pieces)];
    ASSERT_TRUE(test::identical(base::as_bytes(text))) << text;
    for (int damage = 0; damage < 20; ++damage) {
      std::string broken = text;
      broken[random() % broken.size()] = static_cast<char>(random() % 256);
      ASSERT_TRUE(test::identical(base::as_bytes(broken))) << broken;
    }
  }
}

}  // namespace
}  // namespace vl::content
