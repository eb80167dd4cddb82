#include "js/formcalc/run.hpp"

#include "js/formcalc/limits.hpp"
#include "js/formcalc/parser.hpp"
#include "js/time_limit.hpp"

namespace vl::js::formcalc {

bool is_limit_error(std::string_view message) {
  for (const std::string_view limit :
       {kRanTooLong, kNestedTooDeeply, kFunctionsTooDeep, kLoopedTooMuch, kListTooLong, kStringTooLong}) {
    if (message == limit) return true;
  }
  return false;
}

RunOutcome execute(std::string_view source, const EventTexts& event, NodeContext& context,
                   std::uint64_t loop_iterations, std::uint64_t recursion_depth,
                   std::optional<std::chrono::nanoseconds> time_limit) {
  RunOutcome outcome;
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
  if (result.kind != ValueKind::Null) outcome.result_flag = is_true(in, result);
  return outcome;
}

FormcalcRun run_formcalc(std::string source, EventTexts event, std::unique_ptr<NodeContext> context, RunLimits limits,
                         std::chrono::nanoseconds time_limit) {
  // Owned by the job, which may outlive this call.
  struct Inputs {
    std::string source;
    EventTexts event;
    std::unique_ptr<NodeContext> context;
    RunLimits limits;
    std::chrono::nanoseconds time_limit;
  };
  auto inputs =
      std::make_shared<Inputs>(Inputs{std::move(source), std::move(event), std::move(context), limits, time_limit});
  return run_with_time_limit(
      "vellarin-formcalc", time_limit,
      [inputs] {
        FormcalcRun run;
        run.outcome = execute(inputs->source, inputs->event, *inputs->context, inputs->limits.loop_iterations,
                              inputs->limits.recursion_depth, inputs->time_limit);
        run.context = std::move(inputs->context);
        return run;
      },
      [](std::string error, bool) {
        FormcalcRun run;
        run.outcome.error = std::move(error);
        return run;
      });
}

}  // namespace vl::js::formcalc
