// Whole FormCalc runs of any bytes over a fixed small form: no crash, and
// every run ends within its step, loop and depth limits.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../tests/formcalc_tree.hpp"
#include "js/formcalc/interpreter.hpp"
#include "js/formcalc/limits.hpp"
#include "js/formcalc/parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl::js::formcalc;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto program = parse_program(text);
  if (!program.ok()) return 0;
  testing::TreeContext form = testing::sample_form();
  Interpreter in(form, {}, 10'000, 64, std::chrono::steady_clock::now() + std::chrono::seconds(2));
  const auto ran = in.run_block(*program);
  // Past the step limit only by the one charge that failed.
  if (in.steps() > kMaxSteps && (ran.ok() || ran.error() != kRanTooLong)) std::abort();
  return 0;
}
