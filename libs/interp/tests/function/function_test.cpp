// PDF functions read from built dictionaries and evaluated.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "function/load_function.hpp"
#include "function/postscript_function.hpp"
#include "interp/context.hpp"
#include "run/run_state.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::interp {
namespace {

using testkit::PdfBuilder;

struct FunctionCase {
  const char* dictionary;  // the function, or its stream dictionary
  std::string data;        // stream data; empty for a dictionary
  std::vector<double> in;
  std::vector<double> out;
};

void PrintTo(const FunctionCase& c, std::ostream* os) { *os << c.dictionary; }

class EvaluatesFunction : public ::testing::TestWithParam<FunctionCase> {};

TEST_P(EvaluatesFunction, ToExpectedOutputs) {
  const FunctionCase& c = GetParam();
  PdfBuilder builder;
  const auto id = c.data.empty() ? builder.add(c.dictionary) : builder.add_stream(c.dictionary, c.data);
  // Saving keeps only what the page reaches.
  builder.add_page("", "/MediaBox [0 0 10 10] /Keep " + std::to_string(id.number) + " 0 R");
  const auto doc = builder.document();
  Cache cache;
  Context context(*doc, content::Matrix::identity(), cos::Rect{0, 0, 10, 10}, cache, {});
  const auto f = detail::load_function(context.state(), doc->page(0)->dictionary.get("Keep"));
  ASSERT_TRUE(f);
  ASSERT_EQ(f->outputs(), c.out.size());
  std::vector<double> out(f->outputs());
  f->evaluate(c.in, out);
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.out[i], 1e-6) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Types, EvaluatesFunction,
    ::testing::Values(
        // Exponential, linear.
        FunctionCase{"<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 0.5 0] /N 1 >>", "", {0.5}, {0.5, 0.25, 0}},
        // Exponential, squared; the input is clipped to the domain.
        FunctionCase{"<< /FunctionType 2 /Domain [0 1] /N 2 >>", "", {2}, {1}},
        // Stitching: two halves of a ramp, the second encoded backwards.
        FunctionCase{"<< /FunctionType 3 /Domain [0 1] /Functions [<< /FunctionType 2 /Domain [0 1] /N 1 >> "
                     "<< /FunctionType 2 /Domain [0 1] /N 1 >>] /Bounds [0.5] /Encode [0 1 1 0] >>",
                     "",
                     {0.75},
                     {0.5}},
        // Sampled, 8 bits, interpolated between its two samples.
        FunctionCase{"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>",
                     std::string("\x00\xff", 2),
                     {0.25},
                     {0.25}},
        // Sampled, two inputs: bilinear between four samples.
        FunctionCase{"<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8 >>",
                     std::string("\x00\xff\xff\x00", 4),
                     {0.5, 0.5},
                     {0.5}},
        // Sampled, samples narrower than a byte and across byte boundaries:
        // 4 bits (0, 15, 8), 12 bits (0, 0x800, 0xfff), 1 bit (0, 1, 0),
        // 32 bits (0, 2^31).
        FunctionCase{"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 4 >>",
                     std::string("\x0f\x80", 2),
                     {1},
                     {8.0 / 15}},
        FunctionCase{"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 12 >>",
                     std::string("\x00\x08\x00\xff\xf0", 5),
                     {0.5},
                     {2048.0 / 4095}},
        FunctionCase{"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 12 >>",
                     std::string("\x00\x08\x00\xff\xf0", 5),
                     {1},
                     {1}},
        FunctionCase{"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 1 >>",
                     std::string("\x40", 1),
                     {0.5},
                     {1}},
        FunctionCase{"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 32 >>",
                     std::string("\x00\x00\x00\x00\x80\x00\x00\x00", 8),
                     {1},
                     {2147483648.0 / 4294967295.0}},
        // Sampled, data ending early: the missing sample reads 0.
        FunctionCase{"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 16 >>",
                     std::string("\xff\xff", 2),
                     {1},
                     {0}},
        // Calculator: arithmetic and stack operators.
        FunctionCase{"<< /FunctionType 4 /Domain [0 10 0 10] /Range [0 100 0 100] >>",
                     "{ 2 copy mul 3 1 roll add }",
                     {3, 4},
                     {12, 7}},
        // Calculator: ifelse picks the branch, comparisons give booleans.
        FunctionCase{"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>",
                     "{ dup 0.5 gt { pop 1 } { pop 0 } ifelse }",
                     {0.7},
                     {1}},
        // Calculator: trigonometry in degrees, the result clipped to the range.
        FunctionCase{"<< /FunctionType 4 /Domain [0 360] /Range [-1 1] >>", "{ sin 2 mul }", {90}, {1}}));

TEST(Function, BrokenCalculatorProgramsDoNotCompile) {
  EXPECT_FALSE(detail::PostScriptFunction::compile(base::as_bytes("{ 1 2 add")));  // unclosed
  EXPECT_FALSE(detail::PostScriptFunction::compile(base::as_bytes("{ { 1 } }")));  // brace without if
  EXPECT_FALSE(detail::PostScriptFunction::compile(base::as_bytes("{ frob }")));   // unknown operator
  EXPECT_TRUE(detail::PostScriptFunction::compile(base::as_bytes("{ }")));
}

// Operators that underflow the stack end the run without harm.
TEST(Function, CalculatorStackUnderflowIsHarmless) {
  PdfBuilder builder;
  const auto id =
      builder.add_stream("<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1] >>", "{ pop pop pop add roll index }");
  builder.add_page("", "/MediaBox [0 0 10 10] /Keep " + std::to_string(id.number) + " 0 R");
  const auto doc = builder.document();
  Cache cache;
  Context context(*doc, content::Matrix::identity(), cos::Rect{0, 0, 10, 10}, cache, {});
  const auto f = detail::load_function(context.state(), doc->page(0)->dictionary.get("Keep"));
  ASSERT_TRUE(f);
  std::vector<double> out(2);
  const double in[1] = {0.5};
  f->evaluate(in, out);
  EXPECT_EQ(out, (std::vector<double>{0, 0}));
}

}  // namespace
}  // namespace vl::interp
