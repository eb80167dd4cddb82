/*
 * Pins down how a filter string resolves to a level for a target, that filtered-out messages are
 * never evaluated, and that VL_TRY hands an error on to the caller. The filter tests query Filter
 * objects of their own, while the sink test sets the filter and sink that VL_LOG itself uses.
 */
#include "base/log.hpp"

#include <gtest/gtest.h>

#include "base/result.hpp"

namespace vl::base {

using base::log::Filter;
using base::log::Level;

TEST(LogFilter, DefaultFilterRaisesOwnTargetsToInfo) {
  Filter f = Filter::parse(base::log::kDefaultFilter);
  EXPECT_EQ(f.level_for("vellarin::cos"), Level::Info);
  EXPECT_EQ(f.level_for("vellarin"), Level::Info);
  EXPECT_EQ(f.level_for("tbb"), Level::Warn);
}

TEST(LogFilter, MostSpecificDirectiveWins) {
  Filter f = Filter::parse("error, vellarin*=info, vellarin::cos=trace, junk=nonsense");
  EXPECT_EQ(f.level_for("vellarin::cos"), Level::Trace);
  // A target's rule covers its modules.
  EXPECT_EQ(f.level_for("vellarin::cos::parser"), Level::Trace);
  // A plain name covers itself and what follows it after "::", not longer words, so cosmos falls
  // back to the vellarin* rule.
  EXPECT_EQ(f.level_for("vellarin::cosmos"), Level::Info);
  EXPECT_EQ(f.level_for("other"), Level::Error);
}

TEST(LogFilter, PrecedenceTable) {
  struct Row {
    const char* filter;
    const char* target;
    Level level;
  };
  // Among equal directives the last wins. An empty target or unknown level has no effect, and
  // Error applies when nothing matches. A bare word that is no level names a target and opens it
  // to Trace.
  const Row rows[] = {
      {"warn,vellarin*=info", "vellarin", Level::Info},
      {"warn,vellarin*=info", "vellarin_render::raster", Level::Info},
      {"warn,vellarin*=info", "tbb", Level::Warn},
      {"debug,vellarin=warn", "vellarin::single_instance", Level::Warn},
      {"debug,vellarin=warn", "vellarin_render::raster", Level::Debug},
      {"a=info,a=debug", "a", Level::Debug},
      {"vellarin=info,vellarin::sub=off", "vellarin::sub", Level::Off},
      {"vellarin=info,vellarin::sub=off", "vellarin::other", Level::Info},
      {"=info,x=loud", "x", Level::Error},
      {"WARN", "x", Level::Warn},
      {"info,warn", "x", Level::Warn},
      {"noisy", "noisy::part", Level::Trace},
      {"", "x", Level::Error},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Filter::parse(row.filter).level_for(row.target), row.level) << row.filter << " / " << row.target;
  }
}

TEST(LogSink, MessagesBelowTheFilterAreNotBuilt) {
  base::log::set_filter(Filter::parse("warn"));
  std::vector<std::string> seen;
  base::log::set_sink(
      [&](Level, std::string_view t, std::string_view m) { seen.push_back(std::string(t) + ":" + std::string(m)); });
  int built = 0;
  // The counter is a side effect inside the message expression, so built shows whether that
  // expression ran at all.
  auto count = [&] { return ++built; };
  VL_LOG(Debug, "x", "debug " << count());
  VL_LOG(Warn, "x", "warn " << count());
  // The sink captures seen by reference and must be removed before seen goes out of scope.
  base::log::set_sink({});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "x:warn 1");
  EXPECT_EQ(built, 1);
}

namespace {
base::Result<int, std::string> parse_digit(char c) {
  if (c < '0' || c > '9') return base::err(std::string("not a digit"));
  return c - '0';
}
base::Result<int, std::string> sum_two(char a, char b) {
  // On success this declares x; on failure it returns parse_digit's error from sum_two, and the
  // second digit is not parsed.
  VL_TRY(int x, parse_digit(a));
  VL_TRY(int y, parse_digit(b));
  return x + y;
}
}  // namespace

TEST(Result, TryPropagatesTheFirstError) {
  EXPECT_EQ(sum_two('3', '4').value(), 7);
  // The first digit parses, so the error comes through the second VL_TRY.
  auto r = sum_two('3', 'x');
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "not a digit");
}

}  // namespace vl::base
