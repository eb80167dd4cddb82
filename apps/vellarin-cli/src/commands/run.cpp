// run: automation tools from the command line, one with key=value
// arguments or a steps file of several against the same session, each
// result printed as it comes, the progress of long ones on standard error
// (progress_display.hpp). --shard or --shards hands a batch tool the part
// of its files to work on, as its "shard" argument.
#include "automation/dispatch.hpp"
#include "automation/json_text.hpp"
#include "automation/steps.hpp"
#include "base/utf8.hpp"
#include "commands/commands.hpp"
#include "files.hpp"
#include "output.hpp"
#include "process_end.hpp"
#include "progress_display.hpp"
#include "session_with_root.hpp"
#include "shard_option.hpp"

namespace vl::cli {
namespace {

using Json = nlohmann::json;

// A failure while printing: writing standard output failed (Error), or an
// image could not be saved (the tool's message).
using PrintStatus = base::Status<std::variant<Error, std::string>>;

// A result's warnings (a fill's failed field scripts, say) also go to
// standard error, where a shell user sees them.
void print_warnings(const Json& value) {
  if (!value.is_object()) return;
  const auto warnings = value.find("warnings");
  if (warnings == value.end() || !warnings->is_array()) return;
  for (const Json& warning : *warnings) {
    if (warning.is_string()) print_diagnostic("warning: " + warning.get<std::string>());
  }
}

PrintStatus print_tool_result(automation::Session& session, const std::vector<automation::ToolContent>& items,
                              const std::optional<std::string>& out) {
  for (const automation::ToolContent& item : items) {
    Status printed = base::Unit{};
    if (const auto* value = std::get_if<Json>(&item)) {
      printed = print_json(*value);
      print_warnings(*value);
    } else {
      const auto& image = std::get<automation::ImageContent>(item);
      if (out) {
        auto written = session.write_output(*out, image.png);
        if (!written.ok()) return base::err(written.error().message());
        printed = print_line(automation::compact_json(Json{
            {"height", image.height}, {"image", base::utf8::lossy(written.value().string())}, {"width", image.width}}));
      } else {
        printed = print_line(automation::compact_json(Json{{"bytes", image.png.size()},
                                                           {"height", image.height},
                                                           {"hint", "pass --out file.png to save it"},
                                                           {"image", "png"},
                                                           {"width", image.width}}));
      }
    }
    if (!printed.ok()) return base::err(std::move(printed).error());
  }
  return base::Unit{};
}

// The value a key=value text spells: JSON when it is JSON, else the text.
Json value_of(const std::string& text) {
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return Json(text);
  return value;
}

// A step's image goes to its own "out", else to the command's --out,
// which holds one image: a second step that would write there is refused.
Status run_script(automation::Session& session, const std::string& path, const std::optional<std::string>& out,
                  ProgressDisplay& display) {
  VL_TRY(const FileBytes bytes, read_input(path));
  auto steps = automation::parse_steps(base::utf8::lossy(*bytes));
  if (!steps.ok()) return fail(path + ": " + steps.error());
  // A failure to write standard output is reported as it is, not as the
  // step's fault.
  std::optional<Error> output_failure;
  bool out_taken = false;
  auto ran =
      automation::run_steps(session, steps.value(),
                            [&](const automation::Step& step,
                                const std::vector<automation::ToolContent>& items) -> std::optional<std::string> {
                              display.end();
                              std::optional<std::string> target = step.out;
                              const bool image = std::any_of(items.begin(), items.end(), [](const auto& item) {
                                return std::holds_alternative<automation::ImageContent>(item);
                              });
                              if (!target && image && out) {
                                if (out_taken) {
                                  return "--out holds one image and step " + std::to_string(step.number) +
                                         " gives another: give that step an \"out\" of its own";
                                }
                                target = out;
                                out_taken = true;
                              }
                              auto printed = print_tool_result(session, items, target);
                              if (printed.ok()) return std::nullopt;
                              if (auto* error = std::get_if<Error>(&printed.error())) {
                                output_failure = std::move(*error);
                                return std::string();
                              }
                              return std::get<std::string>(printed.error());
                            });
  if (output_failure) return base::err(std::move(*output_failure));
  if (!ran.ok()) return fail(ran.error());
  return base::Unit{};
}

Status run_one(automation::Session& session, Args args, std::span<const OptionSpec> options, ProgressDisplay& display) {
  const std::vector<std::string> words = positionals(args, options);
  if (words.empty()) return fail("run: missing tool name (see `vellarin-cli tools`)");
  Json arguments = Json::object();
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::size_t equals = words[i].find('=');
    if (equals == std::string::npos) return fail("run: expected key=value, got " + automation::quoted(words[i]));
    arguments[words[i].substr(0, equals)] = value_of(words[i].substr(equals + 1));
  }
  auto shard = shard_option(args);
  if (!shard.ok()) return fail("run: " + shard.error());
  if (*shard) arguments["shard"] = shard.value()->text();
  auto items = automation::dispatch(session, words[0], std::move(arguments));
  display.end();
  if (!items.ok()) return fail(items.error().message());
  auto printed = print_tool_result(session, items.value(), option_value(args, "--out"));
  if (printed.ok()) return base::Unit{};
  if (auto* error = std::get_if<Error>(&printed.error())) return base::err(std::move(*error));
  return fail(std::get<std::string>(printed.error()));
}

}  // namespace

Status cmd_run(Args args) {
  constexpr OptionSpec kOptions[] = {
      {"--root"}, {"--script"}, {"--out"}, {"--shard"}, {"--shards"}, {"--quiet", false}, {"--progress=json", false}};
  VL_CHECK(check_options("run", args, kOptions));
  // The session, its documents and what the engine finishes with go with
  // the process (process_end.hpp).
  const auto session = std::make_shared<automation::Session>();
  leave_to_process_end(session);
  session->engine().set_leave_finished(leave_to_process_end);
  VL_CHECK(confine_to_root(*session, args));
  // A long tool's progress goes where a shell user sees it, beside the
  // results on standard output.
  ProgressDisplay display(progress_form(args), "");
  session->set_progress(display.progress());
  if (const auto script = option_value(args, "--script")) {
    return run_script(*session, *script, option_value(args, "--out"), display);
  }
  return run_one(*session, args, kOptions, display);
}

}  // namespace vl::cli
