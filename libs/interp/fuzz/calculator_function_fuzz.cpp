// A PostScript calculator function (type 4) compiled from the input and
// run: the first byte picks how many inputs and outputs it has (one to
// four each), the rest is the program's text. A program that compiles is
// evaluated at inputs inside and outside its domain; every output must be
// finite, within the range, and the same on a second run.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "function/postscript_function.hpp"
#include "fuzz/checks.hpp"

namespace {

using namespace vl;
using namespace vl::interp::detail;

using vl::fuzz::check;

constexpr std::array<double, 8> kInputs{0, 1, 0.5, -1, 360, 1e300, -2.5e9, 7};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  auto program = PostScriptFunction::compile(base::ByteSpan(data + 1, size - 1));
  if (!program) return 0;
  const std::size_t inputs = 1 + data[0] % 4;
  const std::size_t outputs = 1 + data[0] / 4 % 4;
  const std::vector<Interval> domain(inputs, Interval{-1e6, 1e6});
  const std::vector<Interval> range(outputs, Interval{-1000, 1000});
  const PostScriptFunction f(domain, range, std::move(*program));
  check(f.inputs() == inputs && f.outputs() == outputs);
  std::array<double, 4> in{};
  for (std::size_t at = 0; at < kInputs.size(); ++at) {
    for (std::size_t i = 0; i < inputs; ++i) in[i] = kInputs[(at + i) % kInputs.size()];
    std::array<double, 4> out{};
    std::array<double, 4> again{};
    f.evaluate(std::span<const double>(in.data(), inputs), std::span<double>(out.data(), outputs));
    f.evaluate(std::span<const double>(in.data(), inputs), std::span<double>(again.data(), outputs));
    for (std::size_t o = 0; o < outputs; ++o) check(std::isfinite(out[o]) && out[o] >= -1000 && out[o] <= 1000);
    check(std::memcmp(out.data(), again.data(), sizeof out) == 0);
  }
  return 0;
}
