// The batch action tools: listing the built-in actions and the steps, and
// running an action over files into a folder. Each file runs in an engine of
// its own; the session's documents are never touched, and an output never
// takes the place of an existing file. A step follows each file; a stop
// asked between files ends the run, keeping what it wrote (each output is
// whole). "shard" ("I/N") keeps the listed files of one part of the batch
// (base/shard.hpp), so that several runs share a folder.
#include <algorithm>

#include "action_json.hpp"
#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "automation/limits.hpp"
#include "automation/paths.hpp"
#include "base/shard.hpp"
#include "base/utf8.hpp"
#include "handlers.hpp"
#include "output_files.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
namespace actions = engine::actions;

ToolRead<actions::Action> built_in(std::string_view name) {
  const auto& presets = actions::presets();
  const auto found = std::find_if(presets.begin(), presets.end(), [&](const auto& p) { return p.name == name; });
  if (found == presets.end()) return base::err(ToolError::msg("no built-in action " + automation::quoted(name)));
  if (!a11y::offered(*found))
    return base::err(ToolError::msg("built-in action " + automation::quoted(name) + " is not available yet"));
  return *found;
}

// The built-in action named by `action`, else the steps given; all of it
// checked before anything is written.
ToolRead<actions::Action> chosen_action(const Json& args) {
  VL_TRY(const auto name, args::opt_str(args, "action"));
  if (name) return built_in(*name);
  const Json* items = args::get(args, "steps");
  if (items == nullptr || !items->is_array()) return base::err(ToolError::invalid_argument("give action or steps"));
  if (items->size() > kMaxActionSteps) {
    return base::err(
        ToolError::invalid_argument("an action has at most " + std::to_string(kMaxActionSteps) + " steps"));
  }
  actions::Action custom{"Custom", "", {}, false};
  for (const Json& item : *items) {
    VL_TRY(actions::Step step, a11y::parse_step(item));
    custom.steps.push_back(std::move(step));
  }
  return custom;
}

Json failed(const std::string& path, std::string error) { return Json{{"error", std::move(error)}, {"path", path}}; }

// One listed file: its entry (the output and log, or why it failed), or a
// whole-run error when no output name is free or it cannot be written.
ToolRead<Json> run_listed(const Session& session, const actions::Action& action, const fs::path& folder,
                          const std::string& path_text) {
  std::string name = base::utf8::lossy(fs::path(path_text).filename().string());
  if (name.empty()) name = "document.pdf";
  const auto input = session.resolve_path(path_text, false);
  if (!input.ok()) return failed(path_text, input.error().message());
  auto bytes = read_bounded_file(session, input.value(), kMaxActionInputMiB);
  if (!bytes.ok()) return failed(path_text, bytes.error().message());
  actions::FileOutcome outcome = actions::run_on_file(action, name, std::move(bytes).value());
  if (const auto* refused = std::get_if<actions::FileFailed>(&outcome)) return failed(path_text, refused->error);
  const auto& done = std::get<actions::FileDone>(outcome);
  // Never an existing file, so never an input.
  const auto output = free_pdf_path(folder, name);
  if (!output.ok()) {
    return base::err(ToolError::msg(base::utf8::lossy(output.error().string()) + ": no unused output name available"));
  }
  VL_CHECK(write_output_file(session, output.value(), *done.bytes));
  return Json{{"log", done.report}, {"output", base::utf8::lossy(output.value().string())}, {"path", path_text}};
}

}  // namespace

JsonResult action_list(Session&, const Json&) {
  Json presets = Json::array();
  for (const auto& preset : actions::presets()) {
    if (a11y::offered(preset)) presets.push_back(a11y::preset_json(preset));
  }
  Json steps = Json::array();
  for (const auto& kind : actions::ActionKind::all()) {
    if (a11y::offered(kind)) steps.push_back(a11y::action_kind_json(kind));
  }
  return Json{{"actions", std::move(presets)}, {"steps", std::move(steps)}};
}

JsonResult action_run(Session& session, const Json& args) {
  VL_TRY(const actions::Action action, chosen_action(args));
  VL_TRY(const std::string_view folder_text, args::req_str(args, "folder"));
  VL_TRY(std::vector<std::string> paths, args::req_str_list(args, "paths"));
  if (paths.size() > kMaxActionPaths) {
    return base::err(ToolError::invalid_argument("paths holds at most " + std::to_string(kMaxActionPaths) + " files"));
  }
  VL_TRY(const std::optional<std::string_view> shard_text, args::opt_str(args, "shard"));
  if (shard_text) {
    auto shard = base::Shard::parse(*shard_text);
    if (!shard) return base::err(ToolError::invalid_argument(shard.error()));
    std::erase_if(paths, [&](const std::string& path) { return !shard->holds(path); });
  }
  VL_TRY(const fs::path folder, output_folder(session, folder_text));

  const base::Progress& progress = session.progress();
  Json files = Json::array();
  for (std::size_t k = 0; k < paths.size(); ++k) {
    if (progress.stop_requested()) return base::err(ToolError::msg("cancelled"));
    VL_TRY(Json entry, run_listed(session, action, folder, paths[k]));
    files.push_back(std::move(entry));
    progress.step(k + 1, paths.size(), "file " + std::to_string(k + 1) + " of " + std::to_string(paths.size()));
  }
  return Json{{"action", action.name}, {"files", std::move(files)}};
}

}  // namespace vl::automation
