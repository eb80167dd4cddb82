// A steps file run as the run command runs one: the input is the file's
// text, the session confined to a folder holding doc.pdf, a small PDF the
// steps can open, change, render, search and save. No crash, no hang; a
// run ends either after its last step or with one fault naming the step.
// Images a step gives are written where its "out" says.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "automation/steps.hpp"
#include "base/utf8.hpp"
#include "fuzz/checks.hpp"
#include "fuzz_root.hpp"

namespace {

using namespace vl;

using vl::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  automation::Session session;
  check(session.with_root(automation::fuzz::fresh_root()).ok());
  session.engine().set_fixed_clock([] { return std::int64_t{1700000000}; });
  const auto steps = automation::parse_steps(base::utf8::lossy(base::ByteSpan(data, size)));
  if (!steps.ok()) {
    check(!steps.error().empty());
    return 0;
  }
  std::size_t next = 1;
  const auto ran =
      automation::run_steps(session, steps.value(),
                            [&](const automation::Step& step,
                                const std::vector<automation::ToolContent>& items) -> std::optional<std::string> {
                              check(step.number == next++);
                              for (const automation::ToolContent& item : items) {
                                const auto* image = std::get_if<automation::ImageContent>(&item);
                                if (!image || !step.out) continue;
                                auto written = session.write_output(*step.out, image->png);
                                if (!written.ok()) return written.error().message();
                              }
                              return std::nullopt;
                            });
  check(ran.ok() ? next == steps.value().size() + 1 : ran.error().starts_with("step "));
  return 0;
}
