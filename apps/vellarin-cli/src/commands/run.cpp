// run: automation tools from the command line, one with key=value
// arguments or a steps file of several against the same session, each
// result printed as it comes.
#include "automation/dispatch.hpp"
#include "automation/json_text.hpp"
#include "base/utf8.hpp"
#include "commands/commands.hpp"
#include "files.hpp"
#include "output.hpp"
#include "session_with_root.hpp"

namespace vl::cli {
namespace {

using Json = nlohmann::json;

// A failure while printing: writing standard output failed (Error), or an
// image could not be saved (the tool's message).
using PrintStatus = base::Status<std::variant<Error, std::string>>;

PrintStatus print_tool_result(automation::Session& session, const std::vector<automation::ToolContent>& items,
                              const std::optional<std::string>& out) {
  for (const automation::ToolContent& item : items) {
    Status printed = base::Unit{};
    if (const auto* value = std::get_if<Json>(&item)) {
      printed = print_json(*value);
    } else {
      const auto& image = std::get<automation::ImageContent>(item);
      if (out) {
        auto written = session.write_output(*out, image.png);
        if (!written.ok()) return base::err(written.error().message());
        printed = print_line(automation::compact_json(
            Json{{"height", image.height}, {"image", base::utf8::lossy(written.value().string())}, {"width", image.width}}));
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

Status run_script(automation::Session& session, const std::string& path) {
  VL_TRY(const FileBytes bytes, read_input(path));
  const std::string text = base::utf8::lossy(*bytes);
  Json steps;
  try {
    steps = Json::parse(text);
  } catch (const Json::exception& e) {
    return fail(path + ": " + automation::json_parse_fault(e.what()));
  }
  if (!steps.is_array()) return fail(path + ": expected a JSON array of steps");
  for (std::size_t n = 1; n <= steps.size(); ++n) {
    const Json& step = steps[n - 1];
    const std::string number = std::to_string(n);
    const auto tool = step.is_object() ? step.find("tool") : step.end();
    if (!step.is_object() || tool == step.end() || !tool->is_string()) {
      return fail("step " + number + ": missing \"tool\"");
    }
    const std::string name = tool->get<std::string>();
    const auto args = step.find("args");
    auto items = automation::dispatch(session, name, args == step.end() ? Json() : *args);
    if (!items.ok()) return fail("step " + number + " (" + name + "): " + items.error().message());
    const auto out = step.find("out");
    const std::optional<std::string> out_path =
        out != step.end() && out->is_string() ? std::optional(out->get<std::string>()) : std::nullopt;
    auto printed = print_tool_result(session, items.value(), out_path);
    if (printed.ok()) continue;
    if (auto* error = std::get_if<Error>(&printed.error())) return base::err(std::move(*error));
    return fail("step " + number + " (" + name + "): " + std::get<std::string>(printed.error()));
  }
  return base::Unit{};
}

Status run_one(automation::Session& session, Args args) {
  const std::vector<std::string> words = positionals(args);
  if (words.empty()) return fail("run: missing tool name (see `vellarin-cli tools`)");
  Json arguments = Json::object();
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::size_t equals = words[i].find('=');
    if (equals == std::string::npos) return fail("run: expected key=value, got " + automation::quoted(words[i]));
    arguments[words[i].substr(0, equals)] = value_of(words[i].substr(equals + 1));
  }
  auto items = automation::dispatch(session, words[0], std::move(arguments));
  if (!items.ok()) return fail(items.error().message());
  auto printed = print_tool_result(session, items.value(), option_value(args, "--out"));
  if (printed.ok()) return base::Unit{};
  if (auto* error = std::get_if<Error>(&printed.error())) return base::err(std::move(*error));
  return fail(std::get<std::string>(printed.error()));
}

}  // namespace

Status cmd_run(Args args) {
  constexpr OptionSpec kOptions[] = {{"--root"}, {"--script"}, {"--out"}};
  VL_CHECK(check_options("run", args, kOptions));
  automation::Session session;
  VL_CHECK(confine_to_root(session, args));
  if (const auto script = option_value(args, "--script")) return run_script(session, *script);
  return run_one(session, args);
}

}  // namespace vl::cli
