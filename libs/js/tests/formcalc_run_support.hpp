// Runs a FormCalc script over a test form: the result text, or the error
// after "error: ".
#pragma once

#include <string>
#include <string_view>

#include "formcalc_tree.hpp"
#include "js/formcalc/run.hpp"

namespace vl::js::formcalc::testing {

inline std::string run_over(TreeContext& form, std::string_view script, std::uint64_t loops = 100'000,
                            std::uint64_t depth = 64) {
  const RunOutcome out =
      execute(script, xfa::ScriptEvent{"calculate", "", "new", "prev"}, form, loops, depth, std::chrono::seconds(60));
  return out.error.empty() ? out.result : "error: " + out.error;
}

inline std::string run_script(std::string_view script) {
  TreeContext form = sample_form();
  return run_over(form, script);
}

}  // namespace vl::js::formcalc::testing
