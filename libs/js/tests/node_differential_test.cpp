// The script host against node as an oracle, over generated inputs: the
// dates util.printd writes, the case mapping of util.printx, and the texts
// numbers become when a script stores them in a field. Both engines read
// the same clock zone from the environment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "script_runs.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::js {
namespace {

using testing::console_run;
using testing::result_of;

// This is a macro because GTEST_SKIP returns from the function it stands in. Inside a helper it
// would leave only the helper, and the test body would run on.
#define SKIP_WITHOUT_NODE() \
  if (!testkit::tool_available("node")) GTEST_SKIP() << "node is not installed"

// The output keeps the newline console.log ends with, so callers must allow for it. A failed run
// is recorded but still returns what was printed.
std::string node(const std::string& program) {
  const testkit::ProcessResult ran = testkit::run_tool({"node", "-e", program});
  EXPECT_TRUE(ran.ok()) << ran.describe() << ran.err;
  return ran.out;
}

// Seventeen significant digits read back as the same double, so both engines start from equal
// values: 0.1 is written 0.10000000000000001.
std::string js_number(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

TEST(NodeDifferential, PrintdFieldsMatchTheDate) {
  SKIP_WITHOUT_NODE();
  std::mt19937_64 random(20);
  // Milliseconds since 1970, so times before that year are negative.
  std::uniform_int_distribution<long long> when(-2208988800000LL, 4102444800000LL);  // 1900..2100
  std::string times;
  for (int i = 0; i < 400; ++i) times += (i ? "," : "") + std::to_string(when(random));
  const std::string ours = result_of(
      "[" + times + "].map(function (t) { return util.printd('yyyy/mm/dd HH:MM:ss h tt', new Date(t)); }).join('\\n')");
  // The hour 0 gives 0 % 12 || 12, which is 12 am, and 13 gives 1 pm. getMonth counts from 0,
  // hence the + 1.
  const std::string theirs = node(
      "const p = (n) => String(n).padStart(2, '0');"
      "console.log([" +
      times +
      "].map((t) => { const d = new Date(t); const h = d.getHours();"
      " return `${d.getFullYear()}/${p(d.getMonth() + 1)}/${p(d.getDate())} "
      "${p(h)}:${p(d.getMinutes())}:${p(d.getSeconds())} ${h % 12 || 12} "
      "${h < 12 ? 'am' : 'pm'}`; }).join('\\n'))");
  EXPECT_EQ(ours + "\n", theirs);
}

TEST(NodeDifferential, PrintxCaseMappingMatchesTheStringMethods) {
  SKIP_WITHOUT_NODE();
  // Letters whose mappings differ between scripts and lengths: ß, ŉ and ǰ
  // grow, İ and the Greek and Cyrillic letters change script blocks.
  const char32_t pool[] = {U'a',      U'Z',      U'm',      U'\u00df', U'\u00e9', U'\u00c0', U'\u0130', U'\u0149',
                           U'\u01f0', U'\u03b1', U'\u0391', U'\u0436', U'\u0416', U'\u0101', U'\u1e9e', U'7'};
  std::mt19937 random(7);
  std::vector<std::string> words;
  for (int i = 0; i < 200; ++i) {
    std::string word;
    for (int k = 0; k < 6; ++k) {
      char buffer[16];
      // Four hex digits suffice because every letter in the pool lies below U+10000; a larger one
      // would need a surrogate pair.
      std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(pool[random() % std::size(pool)]));
      word += buffer;
    }
    words.push_back("'" + word + "'");
  }
  std::string list;
  for (const std::string& w : words) list += (list.empty() ? "" : ",") + w;
  const std::string ours = result_of("[" + list +
                                     "].map(function (s) { return util.printx('>*', s) + ' ' + "
                                     "util.printx('<*', s); }).join('\\n')");
  // Each character is mapped alone, so its neighbours cannot affect the expected text, while one
  // letter may still become several, as ß becomes SS.
  const std::string theirs = node("console.log([" + list +
                                  "].map((s) => [...s].map((c) => c.toUpperCase()).join('') + ' ' + "
                                  "[...s].map((c) => c.toLowerCase()).join('')).join('\\n'))");
  EXPECT_EQ(ours + "\n", theirs);
}

TEST(NodeDifferential, NumbersStoredInFieldsReadAsTheirScriptText) {
  SKIP_WITHOUT_NODE();
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> exponent(-30, 30);
  std::vector<FieldSnapshot> fields;
  std::string values;
  for (int i = 0; i < 300; ++i) {
    // A uniform exponent spreads the magnitudes from 1e-30 to 1e30, reaching both plain and
    // exponent notation; String changes over at 1e21 and below 1e-6.
    const double x = std::pow(10.0, exponent(random)) * (random() % 2 ? 1 : -1);
    // Every third value is whole. Small ones round to zero, and -0.3 becomes -0, which String
    // writes as 0.
    const double shown = i % 3 == 0 ? std::round(x) : x;
    values += (i ? "," : "") + js_number(shown);
    fields.push_back(FieldSnapshot::create("f" + std::to_string(i), kTextField, {}));
  }
  const ScriptOutcome outcome =
      console_run("[" + values + "].forEach(function (x, i) { getField('f' + i).value = x; })", fields);
  ASSERT_FALSE(outcome.error) << *outcome.error;
  std::string ours;
  // The fields must all be reported, in creation order, for the lines to pair with node's.
  for (const FieldSnapshot& f : outcome.changed_fields) ours += (f.values.empty() ? "" : f.values[0]) + "\n";
  EXPECT_EQ(ours, node("console.log([" + values + "].map(String).join('\\n'))"));
}

}  // namespace
}  // namespace vl::js
