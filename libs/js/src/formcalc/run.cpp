/*
 * Runs a FormCalc script and turns its last value, or its failure, into an outcome. The outer
 * entry packs copies of its inputs into a job and hands that to the time limiter. The job builds
 * the XFA context, wraps it for node access and passes both to the inner run, which checks the
 * size, parses, interprets and converts the value to text. The context is shared by the whole run
 * and is read once more at the end to finish the outcome.
 */
#include "js/formcalc/run.hpp"

#include "formcalc/form_node_context.hpp"
#include "js/formcalc/limits.hpp"
#include "js/formcalc/parser.hpp"
#include "js/time_limit.hpp"
#include "js/xfa/context.hpp"

namespace vl::js::formcalc {

// Compares whole messages, so a limit text with anything added before or after it is not
// recognised.
bool is_limit_error(std::string_view message) {
  for (const std::string_view limit :
       {kRanTooLong, kNestedTooDeeply, kFunctionsTooDeep, kLoopedTooMuch, kListTooLong, kStringTooLong}) {
    if (message == limit) return true;
  }
  return false;
}

RunOutcome execute(std::string_view source, const xfa::ScriptEvent& event, NodeContext& context,
                   std::uint64_t loop_iterations, std::uint64_t recursion_depth,
                   std::optional<std::chrono::nanoseconds> time_limit) {
  RunOutcome outcome;
  // Tested before parsing, so an oversized source costs no parse work.
  if (source.size() > kMaxSourceBytes) {
    outcome.error = "the script is too long (" + std::to_string(source.size() / 1024) + " KiB; the limit is " +
                    std::to_string(kMaxSourceBytes / 1024) + " KiB)";
    return outcome;
  }
  auto program = parse_program(source);
  if (!program.ok()) {
    outcome.error = std::move(program).error();
    return outcome;
  }
  std::optional<std::chrono::steady_clock::time_point> deadline;
  const auto now = std::chrono::steady_clock::now();
  // The room left on the clock is compared first, so the addition below cannot overflow. A
  // negative or enormous limit sets no deadline, while zero sets one that is due at once.
  if (time_limit && *time_limit >= std::chrono::nanoseconds::zero() &&
      *time_limit < std::chrono::steady_clock::time_point::max() - now) {
    deadline = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(*time_limit);
  }
  Interpreter in(context, event, loop_iterations, recursion_depth, deadline);
  auto ran = in.run_block(*program);
  if (!ran.ok()) {
    outcome.error = std::move(ran).error();
    return outcome;
  }
  const Value result = resolve_value(in, ran->value);
  outcome.result = value_to_text(in, result);
  // A null result leaves the flag untouched, which keeps "no value" apart from false.
  if (result.kind != ValueKind::Null) outcome.result_flag = is_true(in, result);
  return outcome;
}

xfa::XfaOutcome execute(std::string_view source, const xfa::ScriptEvent& event, const xfa::DocumentInfo& document,
                        xfa::ScriptNode tree, std::uint64_t loop_iterations, std::uint64_t recursion_depth,
                        std::optional<std::chrono::nanoseconds> time_limit) {
  xfa::XfaContext context = xfa::XfaContext::create(std::move(tree), event.node_som, document);
  FormNodeContext nodes(context);
  RunOutcome ran = execute(source, event, nodes, loop_iterations, recursion_depth, time_limit);
  xfa::XfaOutcome outcome;
  if (!ran.error.empty()) {
    outcome.error = std::move(ran.error);
  } else {
    outcome.result = std::move(ran.result);
    outcome.result_flag = ran.result_flag;
  }
  // Runs after a failed script as well, so it must stay outside the branches above.
  xfa::finish_outcome(context, outcome);
  return outcome;
}

xfa::XfaOutcome run_formcalc(std::string_view source, const xfa::ScriptEvent& event, const xfa::DocumentInfo& document,
                             xfa::ScriptNode tree, const RunLimits& limits, std::chrono::nanoseconds time_limit) {
  // The view is copied into a string so that the job does not depend on the caller's buffer. The
  // tree is moved out when the job runs, so the job is good for one run.
  auto job = [source = std::string(source), event, document, tree = std::move(tree), limits, time_limit]() mutable {
    return execute(source, event, document, std::move(tree), limits.loop_iterations, limits.recursion_depth,
                   time_limit);
  };
  return run_with_time_limit("vellarin-formcalc", time_limit, std::move(job), xfa::stopped_outcome);
}

}  // namespace vl::js::formcalc
