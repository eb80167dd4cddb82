#include "automation/args.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vl::automation {
namespace {

using Json = nlohmann::json;

// Runs one reader on the arguments and describes its outcome: the value as
// compact JSON, "none" when absent, or the error's message.
template <typename T>
std::string outcome(const args::Read<T>& read) {
  if (!read.ok()) return "error: " + read.error().message();
  if constexpr (requires { read.value().has_value(); }) {
    if (!read.value().has_value()) return "none";
    return Json(*read.value()).dump();
  } else {
    return Json(read.value()).dump();
  }
}

struct Case {
  const char* args;
  std::function<std::string(const Json&)> reader;
  const char* expected;
};

std::string int_of(const Json& a) { return outcome(args::req_int(a, "page")); }
std::string opt_int_of(const Json& a) { return outcome(args::opt_int(a, "page")); }
std::string f64_of(const Json& a) { return outcome(args::opt_f64(a, "zoom")); }
std::string bool_of(const Json& a) { return outcome(args::opt_bool(a, "flag")); }
std::string str_of(const Json& a) { return outcome(args::req_str(a, "path")); }
std::string opt_str_of(const Json& a) { return outcome(args::opt_str(a, "path")); }
std::string strs_of(const Json& a) { return outcome(args::req_str_list(a, "paths")); }
std::string ints_of(const Json& a) { return outcome(args::req_int_list(a, "pages")); }
std::string opt_ints_of(const Json& a) { return outcome(args::opt_int_list(a, "pages")); }
std::string positions_of(const Json& a) { return outcome(args::req_positions(a, "path")); }
std::string opt_positions_of(const Json& a) { return outcome(args::opt_positions(a, "parent")); }

TEST(Args, ReadersAcceptTheirTypesAndNameTheArgumentOtherwise) {
  const Case cases[] = {
      // A null value counts as absent, so a required reader misses it.
      {R"({"page": null})", int_of, "error: missing argument page"},
      // Absent entirely.
      {R"({})", int_of, "error: missing argument page"},
      // A plain integer, negative values included: the tool checks its range.
      {R"({"page": -2})", int_of, "-2"},
      // A string holding digits is not an integer.
      {R"({"page": "3"})", int_of, "error: page must be an integer"},
      // A whole number written with a fraction is not an integer.
      {R"({"page": 3.0})", int_of, "error: page must be an integer"},
      // Nor is one written with an exponent.
      {R"({"page": 1e3})", int_of, "error: page must be an integer"},
      // Past the signed 64-bit range.
      {R"({"page": 18446744073709551615})", int_of, "error: page must be an integer"},
      // The largest signed 64-bit value still fits.
      {R"({"page": 9223372036854775807})", int_of, "9223372036854775807"},
      // One past it does not.
      {R"({"page": 9223372036854775808})", int_of, "error: page must be an integer"},
      // The smallest signed value fits.
      {R"({"page": -9223372036854775808})", int_of, "-9223372036854775808"},
      // An optional integer that is absent.
      {R"({"other": 1})", opt_int_of, "none"},
      // Arguments that are not an object have no members at all.
      {R"([1, 2])", opt_int_of, "none"},
      // An integer reads as a number.
      {R"({"zoom": 2})", f64_of, "2.0"},
      // A fraction reads as it is.
      {R"({"zoom": 0.5})", f64_of, "0.5"},
      // A string is not a number.
      {R"({"zoom": "2"})", f64_of, "error: zoom must be a number"},
      // Booleans only, not their spellings.
      {R"({"flag": "true"})", bool_of, "error: flag must be true or false"},
      // Nor numbers standing for them.
      {R"({"flag": 1})", bool_of, "error: flag must be true or false"},
      // A real boolean.
      {R"({"flag": false})", bool_of, "false"},
      // The empty string is a string.
      {R"({"path": ""})", str_of, "\"\""},
      // A number is not converted to text.
      {R"({"path": 7})", str_of, "error: path must be a string"},
      // An optional string given as null means absent.
      {R"({"path": null})", opt_str_of, "none"},
      // A list of texts holding a number.
      {R"({"paths": ["a.pdf", 7]})", strs_of, "error: paths must be an array of strings"},
      // A single text in place of the list.
      {R"({"paths": "a.pdf"})", strs_of, "error: paths must be an array of strings"},
      // A null item is not a string either.
      {R"({"paths": ["a.pdf", null]})", strs_of, "error: paths must be an array of strings"},
      // An empty list of texts is a list.
      {R"({"paths": []})", strs_of, "[]"},
      // Order and repeats are kept.
      {R"({"pages": [3, 1, 3]})", ints_of, "[3,1,3]"},
      // A fraction inside a list of integers.
      {R"({"pages": [1, 2.5]})", ints_of, "error: pages must be an array of integers"},
      // A single integer in place of the list.
      {R"({"pages": 4})", opt_ints_of, "error: pages must be an array of integers"},
      // An optional list that is absent.
      {R"({})", opt_ints_of, "none"},
      // Positions come back 0-based.
      {R"({"path": [1, 1]})", positions_of, "[0,0]"},
      // A zero position is refused after the list reads as integers.
      {R"({"path": [2, 0]})", positions_of, "error: path must be 1-based positions"},
      // An empty path is refused.
      {R"({"path": []})", positions_of, "error: path must not be empty"},
      // A required path that is absent.
      {R"({})", positions_of, "error: missing argument path"},
      // A non-integer position fails as a list of integers does.
      {R"({"path": ["1"]})", positions_of, "error: path must be an array of integers"},
      // A null parent means the top level, not an error.
      {R"({"parent": null})", opt_positions_of, "none"},
      // An optional empty list stays an empty list.
      {R"({"parent": []})", opt_positions_of, "[]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.reader(Json::parse(c.args)), c.expected) << c.args;
  }
}

TEST(Args, ErrorsAreInvalidArgumentsAndNothingElse) {
  const Json bad = Json::parse(R"({"page": "x"})");
  EXPECT_EQ(args::req_int(bad, "page").error().kind(), ToolError::Kind::InvalidArgument);
  EXPECT_EQ(args::req_int(Json::object(), "page").error().kind(), ToolError::Kind::InvalidArgument);
  EXPECT_EQ(ToolError::unknown_tool("frobnicate").message(), "unknown tool frobnicate");
  EXPECT_EQ(ToolError::msg("no such document").kind(), ToolError::Kind::Failed);
}

TEST(Args, TextReadersViewTheArgumentsWithoutCopying) {
  const Json a = Json::parse(R"({"path": "in/a.pdf"})");
  const auto read = args::req_str(a, "path");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().data(), a["path"].get_ref<const std::string&>().data());
}

}  // namespace
}  // namespace vl::automation
