// FormCalc has no peer to compare with: Python's own number formatting,
// float reading, calendar, URL quoting and case mapping stand in, over
// generated values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "formcalc_run_support.hpp"
#include "js/formcalc/dates.hpp"
#include "js/formcalc/value.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::js::formcalc {
namespace {

// Two lower-case hex digits a byte, so "é" becomes "c3a9". The cast matters: where char is signed,
// a byte from 0x80 up would be sign-extended and its first digits would come out as "ff".
std::string hex_of(std::string_view bytes) {
  std::string out;
  char two[3];
  for (const char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
    out += two;
  }
  return out;
}

// Runs the Python program with one input line per case; its output lines.
std::vector<std::string> python(const std::string& program, const std::vector<std::string>& lines) {
  testkit::ScratchDir dir;
  const auto input = dir.path() / "in.txt";
  {
    std::ofstream out(input);
    for (const auto& l : lines) out << l << "\n";
  }
  const auto result = testkit::run_tool({"python3", "-c", program}, {.input_file = input.string()});
  // ASSERT cannot be used in a function that returns a value, so a failed run is only recorded
  // here. The callers' ASSERT_EQ on the line count then stops them before they index past the end.
  EXPECT_TRUE(result.ok()) << result.describe() << result.err;
  std::vector<std::string> out;
  std::istringstream read(result.out);
  for (std::string l; std::getline(read, l);) out.push_back(l);
  return out;
}

// A macro because GTEST_SKIP returns from the function it is written in; inside a helper it would
// leave the helper alone and the test would go on.
#define SKIP_WITHOUT_PYTHON() \
  if (!testkit::tool_available("python3")) GTEST_SKIP() << "python3 is not installed"

// "%a" writes a finite double exactly, so nothing is lost on the way to Python's float.fromhex.
// Comparing two such texts also tells -0 from 0, which == would not.
std::string hex_double(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a", x);
  return buffer;
}

TEST(FormcalcDifferential, NumberToTextAgainstPythonFormat) {
  SKIP_WITHOUT_PYTHON();
  std::mt19937_64 random(53);
  // 4e-13, 5e-13 and 6e-13 lie around half of the twelfth decimal, where the result turns from 0
  // to 0.000000000001; 1e15 is the first whole number that Python's integer branch leaves out.
  std::vector<double> xs = {0.5, -0.5, 1e15, 1e15 + 0.5, 0.0001220703125, 123456.789, 4e-13, 5e-13, 6e-13};
  for (int i = 0; i < 3000; ++i) {
    const double mantissa = std::uniform_real_distribution<double>(-10, 10)(random);
    const int exponent = std::uniform_int_distribution<int>(-14, 22)(random);
    xs.push_back(mantissa * std::pow(10.0, exponent));
    xs.push_back(std::round(mantissa * 1000) / 1000);
  }
  std::vector<std::string> lines;
  for (const double x : xs) lines.push_back(hex_double(x));
  // The rule to match: a whole number below 1e15 in plain digits, else twelve decimals without
  // trailing zeros or a bare point. -4e-13 formats as "-0.000000000000", shrinks to "-0" and is
  // then written "0".
  const auto expected = python(
      "import sys\n"
      "for l in sys.stdin:\n"
      "  x = float.fromhex(l.strip())\n"
      "  if x == int(x) and abs(x) < 1e15: print(int(x)); continue\n"
      "  s = format(x, '.12f').rstrip('0').rstrip('.')\n"
      "  print('0' if s in ('', '-0') else s)\n",
      lines);
  ASSERT_EQ(expected.size(), xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(number_to_text(xs[i]), expected[i]) << lines[i];
}

TEST(FormcalcDifferential, TextToNumberAgainstPythonFloat) {
  SKIP_WITHOUT_PYTHON();
  std::mt19937_64 random(530);
  const std::string alphabet = "0123456789..eE+-- x";
  // 1e999 overflows and has to count as no number, while 1e-400 underflows to an ordinary 0. "1e+"
  // reads as 1, since the unfinished exponent is left out.
  std::vector<std::string> texts = {"1e999", "-1e999", "1e-400", ".5", "5.", "1.e5", "e5", "+-1", "1e+"};
  for (int i = 0; i < 4000; ++i) {
    std::string t;
    const int length = std::uniform_int_distribution<int>(0, 10)(random);
    for (int k = 0; k < length; ++k)
      t += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    texts.push_back(t);
  }
  std::vector<std::string> lines;
  for (const auto& t : texts) lines.push_back(hex_of(t));
  // re.match is tied to the start of the text but not to its end, so "12x" gives 12 and "x12"
  // gives none.
  const auto expected = python(
      "import sys, re, math\n"
      "for l in sys.stdin:\n"
      "  s = bytes.fromhex(l.strip()).decode().strip()\n"
      "  m = re.match(r'[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?', s)\n"
      "  v = float(m.group(0)) if m else None\n"
      "  print('none' if v is None or math.isinf(v) else v.hex())\n",
      lines);
  ASSERT_EQ(expected.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto n = text_to_number(texts[i]);
    // Python pads its hex form, as in 0x1.8000000000000p+1, so its text is read back and spelled
    // again by hex_double before the two are compared.
    EXPECT_EQ(n ? hex_double(*n) : "none", expected[i] == "none" ? "none" : hex_double(std::stod(expected[i], nullptr)))
        << "[" << texts[i] << "]";
  }
}

TEST(FormcalcDifferential, DayNumbersAgainstPythonOrdinals) {
  SKIP_WITHOUT_PYTHON();
  // Every 97th day of years 1 to 9999, and both ends.
  std::vector<std::string> lines;
  std::vector<std::int64_t> days;
  // Python's ordinal 1 is 1 January of year 1, and 3,652,059 is 31 December 9999. Subtracting
  // 693,595 puts day 1 on 1 January 1900, so the days run from -693,594 to 2,958,464.
  const std::int64_t first = 1 - 693'595, last = 3'652'059 - 693'595;
  for (std::int64_t n = first; n <= last; n += 97) days.push_back(n);
  // Steps of 97 end 8 days short of the last day, so it is added here and does not come twice.
  days.push_back(last);
  for (const auto n : days) lines.push_back(std::to_string(n));
  const auto expected = python(
      "import sys, datetime\n"
      "for l in sys.stdin:\n"
      "  d = datetime.date.fromordinal(int(l) + 693595)\n"
      "  print(d.year, d.month, d.day)\n",
      lines);
  ASSERT_EQ(expected.size(), days.size());
  for (std::size_t i = 0; i < days.size(); ++i) {
    const CivilDate date = days_to_date(days[i]);
    EXPECT_EQ(std::to_string(date.year) + " " + std::to_string(date.month) + " " + std::to_string(date.day),
              expected[i])
        << days[i];
    EXPECT_EQ(date_to_days(date), days[i]);
  }
  if (!testkit::tool_available("node")) return;
  // JavaScript's own calendar counts the same days (setUTCFullYear, since
  // Date.UTC reads years below 100 as 1900 onwards).
  testkit::ScratchDir dir;
  const auto input = dir.path() / "days.txt";
  {
    std::ofstream out(input);
    for (const auto& e : expected) out << e << "\n";
  }
  // The dates Python printed go in and day numbers come out. 1 January 1900 lies 25,567 days
  // before 1970, so it gives -25,567 + 25,568 = 1.
  const auto node = testkit::run_tool(
      {"node", "-e",
       "const lines = require('fs').readFileSync(process.argv[1], 'utf8').trim().split('\\n');"
       "console.log(lines.map(l => { const [y, m, d] = l.split(' ').map(Number); const t = new Date(0);"
       "t.setUTCFullYear(y, m - 1, d); return Math.round(t.getTime() / 86400000) + 25568; }).join('\\n'));",
       input.string()});
  ASSERT_TRUE(node.ok()) << node.describe() << node.err;
  std::istringstream read(node.out);
  for (const auto n : days) {
    // A missing line leaves 0 here, and 0 is not among the tested days (the nearest are -44 and
    // 53), so short output fails.
    std::int64_t theirs = 0;
    read >> theirs;
    EXPECT_EQ(theirs, n);
  }
}

TEST(FormcalcDifferential, UrlEncodingAgainstPythonQuote) {
  SKIP_WITHOUT_PYTHON();
  std::mt19937_64 random(5300);
  // Broken escapes ("%4", "%zz") and bytes that are no UTF-8 by themselves ("%e9", "%FF") are
  // mixed with good ones. Neighbours can also join: "%4" before "0" makes "%40", which decodes to
  // "@". No piece holds a double quote, so wrapping a text in quotes makes a literal.
  const std::vector<std::string> pieces = {
      "a",   "Z",   "0", " ", "&", "%", "%4", "%41",      "%e9",          "%C3%A9",
      "%FF", "%zz", "-", "_", ".", "~", "/",  "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  std::vector<std::string> texts;
  for (int i = 0; i < 1500; ++i) {
    std::string t;
    const int length = std::uniform_int_distribution<int>(0, 8)(random);
    for (int k = 0; k < length; ++k)
      t += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    texts.push_back(t);
  }
  std::vector<std::string> lines;
  for (const auto& t : texts) lines.push_back(hex_of(t));
  // The safe argument replaces quote's default, so "/" becomes %2F as well. With errors='replace',
  // undecodable bytes turn into U+FFFD, which the script's decode has to match.
  const auto expected = python(
      "import sys, urllib.parse\n"
      "for l in sys.stdin:\n"
      "  s = bytes.fromhex(l.strip()).decode()\n"
      "  print(urllib.parse.quote(s, safe='-_.~'), urllib.parse.unquote(s, errors='replace').encode().hex())\n",
      lines);
  ASSERT_EQ(expected.size(), texts.size());
  testing::TreeContext form = testing::sample_form();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The texts travel as FormCalc string literals: quotes doubled.
    const std::string literal = "\"" + texts[i] + "\"";
    const std::string encoded = testing::run_over(form, "encode(" + literal + ")");
    const std::string decoded = testing::run_over(form, "decode(" + literal + ")");
    EXPECT_EQ(encoded + " " + hex_of(decoded), expected[i]) << texts[i];
  }
}

// The fixed words cover mappings that change the length, such as "ß" to "SS" in upper case. The
// "e" of "straße" is a separate literal because "\x9Fe" would be read as one escape.
TEST(FormcalcDifferential, CaseMappingAgainstPythonStr) {
  SKIP_WITHOUT_PYTHON();
  // Latin, Greek (the final sigma among them) and Cyrillic letters in words.
  std::vector<std::string> texts = {"\xCE\x9F\xCE\xA3 \xCE\xA3\xCE\x91\xCE\xA3",
                                    "stra\xC3\x9F"
                                    "e",
                                    "\xC4\xB0stanbul"};
  std::mt19937_64 random(53000);
  const std::vector<std::pair<char32_t, char32_t>> ranges = {
      {0x41, 0x7A}, {0xC0, 0x24F}, {0x391, 0x3C9}, {0x400, 0x45F}};
  for (int i = 0; i < 800; ++i) {
    std::string t;
    for (int k = 0; k < 6; ++k) {
      const auto& r = ranges[std::uniform_int_distribution<std::size_t>(0, ranges.size() - 1)(random)];
      const auto c = static_cast<char32_t>(std::uniform_int_distribution<std::uint32_t>(r.first, r.second)(random));
      if (c >= 0x3A2 && c <= 0x3A2) continue;  // unassigned
      base::utf8::append(t, c);
      if (k == 2) t += ' ';
    }
    texts.push_back(t);
  }
  std::vector<std::string> lines;
  for (const auto& t : texts) lines.push_back(hex_of(t));
  // Python's lower depends on the place in the word: "ΟΣ ΣΑΣ" becomes "ος σας", with the final
  // sigma only at the word ends.
  const auto expected = python(
      "import sys\n"
      "for l in sys.stdin:\n"
      "  s = bytes.fromhex(l.strip()).decode()\n"
      "  print(s.lower().encode().hex(), s.upper().encode().hex())\n",
      lines);
  ASSERT_EQ(expected.size(), texts.size());
  testing::TreeContext form = testing::sample_form();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string literal = "\"" + texts[i] + "\"";
    EXPECT_EQ(hex_of(testing::run_over(form, "lower(" + literal + ")")) + " " +
                  hex_of(testing::run_over(form, "upper(" + literal + ")")),
              expected[i])
        << texts[i];
  }
}

TEST(FormcalcDifferential, FinancialAgainstClosedForms) {
  SKIP_WITHOUT_PYTHON();
  std::mt19937_64 random(530000);
  std::vector<std::string> lines;
  std::vector<std::string> scripts;
  for (int i = 0; i < 300; ++i) {
    const double a = std::uniform_real_distribution<double>(1, 10000)(random);
    const double r = std::uniform_real_distribution<double>(0.0005, 0.2)(random);
    const double n = std::uniform_int_distribution<int>(1, 360)(random);
    const double b = a * std::uniform_real_distribution<double>(1.5, 30)(random);
    char line[256];
    // 17 significant digits bring a double back unchanged, so both sides work on the same inputs.
    std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g", a, r, n, b);
    lines.push_back(line);
    char script[2048];
    // Numbered arguments such as %1$ are a POSIX addition to printf and let one value appear in
    // several calls. The argument order differs by function: npv and cterm take the rate first.
    // The seven calls must stay in the order of Python's print, since results are paired by
    // position.
    std::snprintf(
        script, sizeof script,
        "concat(str(fv(%1$.17g, %2$.17g, %3$.17g), 60, 20), \" \", str(pv(%1$.17g, %2$.17g, %3$.17g), 60, 20), "
        "\" \", str(pmt(%1$.17g, %2$.17g, %3$.17g), 60, 20), \" \", str(npv(%2$.17g, %1$.17g, %4$.17g), 60, "
        "20), \" \", str(term(%1$.17g, %2$.17g, %4$.17g), 60, 20), \" \", str(cterm(%2$.17g, %4$.17g, "
        "%1$.17g), 60, 20), \" \", str(rate(%4$.17g, %1$.17g, %3$.17g), 60, 20))",
        a, r, n, b);
    scripts.push_back(script);
  }
  const auto expected = python(
      "import sys, math\n"
      "for l in sys.stdin:\n"
      "  a, r, n, b = map(float, l.split())\n"
      "  print(a*((1+r)**n-1)/r, a*(1-(1+r)**-n)/r, a*r/(1-(1+r)**-n), a/(1+r) + b/(1+r)**2,\n"
      "        math.log(b*r/a+1)/math.log(1+r), math.log(b/a)/math.log(1+r), (b/a)**(1/n)-1)\n",
      lines);
  ASSERT_EQ(expected.size(), scripts.size());
  testing::TreeContext form = testing::sample_form();
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    std::istringstream ours(testing::run_over(form, scripts[i]));
    std::istringstream theirs(expected[i]);
    for (int k = 0; k < 7; ++k) {
      double x = 0, y = 0;
      ours >> x;
      theirs >> y;
      // An error text from the script reads as 0 and fails, since all seven formulas give values
      // above 0. The tolerance scales with the expected value: for 5,000 it is 0.000005.
      EXPECT_NEAR(x, y, 1e-9 * std::fabs(y)) << lines[i] << " function " << k;
    }
  }
}

}  // namespace
}  // namespace vl::js::formcalc
