// command_list: the desktop program's commands with their availability now
// and the tool that automates each.
#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "automation/tools/catalogue.hpp"
#include "base/ascii.hpp"
#include "command_table/commands.hpp"
#include "handlers.hpp"

namespace vl::automation {
namespace {

Json command_record(const command_table::Command& command, const engine::Engine& engine,
                    std::optional<engine::DocumentId> document) {
  Json tool = nullptr;
  Json params = nullptr;
  const std::optional<std::string_view> name = tools::tool_for_command(command.id);
  if (name) {
    tool = std::string(*name);
    params = tools::find(*name)->input_schema;
  }
  // A command no tool carries out cannot be run from here, whatever the
  // document's state.
  const bool enabled = name.has_value() && command_table::is_available(command, engine, document);
  return Json{
      {"enabled", enabled},
      {"id", command.id},
      {"label", command_table::label(command, engine, document)},
      {"menu", command.menu ? Json(*command.menu) : Json(nullptr)},
      {"params", std::move(params)},
      {"shortcut", command.shortcut ? Json(command_table::shortcut_text(*command.shortcut, false)) : Json(nullptr)},
      {"tool", std::move(tool)}};
}

// Kept when enabled (or all are asked for) and when the filter occurs in the
// JSON text of the id, label or menu, quotes and escapes included.
bool command_filter(bool enabled_only, const std::string& filter, const Json& record) {
  if (enabled_only && record["enabled"] != true) return false;
  if (filter.empty()) return true;
  for (const char* key : {"id", "label", "menu"}) {
    if (base::ascii_lower(compact_json(record[key])).find(filter) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

JsonResult command_list(Session& session, const Json& args) {
  VL_TRY(const auto doc, args::opt_int(args, "doc"));
  std::optional<engine::DocumentId> document;
  if (doc) {
    VL_TRY(const engine::Document* open, session.doc_arg(args));
    document = open->id();
  }
  VL_TRY(const auto filter, args::opt_str(args, "filter"));
  const std::string wanted = base::ascii_lower(filter.value_or(""));
  VL_TRY(const auto enabled_only, args::opt_bool(args, "enabled_only"));
  Json kept = Json::array();
  for (const command_table::Command& command : command_table::all()) {
    Json record = command_record(command, session.engine(), document);
    if (command_filter(enabled_only.value_or(false), wanted, record)) kept.push_back(std::move(record));
  }
  return Json{{"commands", std::move(kept)}};
}

}  // namespace vl::automation
