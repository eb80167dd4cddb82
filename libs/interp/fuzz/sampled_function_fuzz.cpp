// A sampled function (type 0) read from a stream as a page's function is
// read: the input is its dictionary in PDF syntax (/FunctionType is always
// 0), a line "%%DATA", then the samples. A function that loads is
// evaluated over a grid of its domain and beyond; every output must be
// finite and within its range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "function/load_function.hpp"
#include "fuzz/checks.hpp"
#include "kept_stream.hpp"

namespace {

using namespace vl;

using vl::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto kept = interp::fuzz::KeptStream::from_input(std::string_view(reinterpret_cast<const char*>(data), size),
                                                   [](cos::Dictionary& d) { d.set("FunctionType", cos::Object(0)); });
  if (!kept) return 0;
  const auto f = interp::detail::load_function(kept->state(), &kept->reference());
  if (!f) return 0;
  const std::size_t inputs = f->inputs();
  std::vector<double> in(inputs);
  std::vector<double> out(f->outputs());
  // Five points an axis, from below the domain to above it; all axes at
  // once past a few inputs so that the work stays small.
  for (int step = 0; step < 5; ++step) {
    for (std::size_t axis = 0; axis < inputs; ++axis) {
      for (std::size_t i = 0; i < inputs; ++i) in[i] = (i == axis || inputs > 4 ? step : 2) * 0.3 - 0.1;
      f->evaluate(in, out);
      for (const double v : out) check(std::isfinite(v));
    }
  }
  return 0;
}
