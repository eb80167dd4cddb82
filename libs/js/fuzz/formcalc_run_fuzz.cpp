// Whole FormCalc runs of any bytes over a fixed small XFA form's node
// table: no crash, and every run ends within its step, loop and depth
// limits.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../tests/xfa_trees.hpp"
#include "formcalc/form_node_context.hpp"
#include "js/formcalc/interpreter.hpp"
#include "js/formcalc/limits.hpp"
#include "js/formcalc/parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl::js;
  using namespace vl::js::formcalc;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto program = parse_program(text);
  if (!program.ok()) return 0;
  xfa::XfaContext table = xfa::XfaContext::create(xfa::testing::order_form(), "form1[0].page1[0].total[0]", {});
  FormNodeContext form(table);
  Interpreter in(form, {}, 10'000, 64, std::chrono::steady_clock::now() + std::chrono::seconds(2));
  const auto ran = in.run_block(*program);
  // Past the step limit only by the one charge that failed.
  if (in.steps() > kMaxSteps && (ran.ok() || ran.error() != kRanTooLong)) std::abort();
  return 0;
}
