// The document JavaScript tools: the JavaScript switch, running a script
// in an open document as the console or a button does, and listing and
// editing the document-level scripts.
#include "automation/args.hpp"
#include "handlers.hpp"
#include "js/outcome.hpp"

namespace vl::automation {
namespace {

// One request of the viewer as a one-key object; the page is 1-based.
Json request_json(const ::vl::js::ScriptAction& action) {
  // The lambda names its return type because the branches return braced lists, from which no type
  // could be deduced. A list of pairs that start with a string becomes a JSON object.
  return std::visit(
      [](const auto& request) -> Json {
        using T = std::decay_t<decltype(request)>;
        // js_run leaves resets out before it calls this function, but the branch has to exist:
        // visit covers every alternative, and ResetForm would otherwise reach the static_assert
        // and stop the build.
        if constexpr (std::is_same_v<T, ::vl::js::ResetForm>) {
          return {{"reset", request.fields}};
        } else if constexpr (std::is_same_v<T, ::vl::js::Print>) {
          return {{"print", true}};
        } else if constexpr (std::is_same_v<T, ::vl::js::GoToPage>) {
          return {{"page", request.page + 1}};
        } else if constexpr (std::is_same_v<T, ::vl::js::LaunchUrl>) {
          return {{"url", request.url}};
        } else if constexpr (std::is_same_v<T, ::vl::js::SubmitForm>) {
          return {{"submit", request.url}};
        } else if constexpr (std::is_same_v<T, ::vl::js::SetFocus>) {
          return {{"focus", request.field}};
        } else if constexpr (std::is_same_v<T, ::vl::js::Beep>) {
          return {{"beep", true}};
        } else {
          // Makes the last branch stand for SaveAs alone. A new kind of request fails to compile
          // here until it gets a branch, where it would otherwise be reported as save_as.
          static_assert(std::is_same_v<T, ::vl::js::SaveAs>);
          return {{"save_as", true}};
        }
      },
      action);
}

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json document_script_json(const forms::scripting::DocumentScript& entry) {
  return {{"name", entry.name}, {"script", entry.script}};
}

// Shared by the listing and the editing tool, so both answer in the same form. A document without
// scripts gives an empty array.
Json document_scripts_json(const engine::Document& document) {
  Json scripts = Json::array();
  for (const auto& entry : document.document_scripts()) scripts.push_back(document_script_json(entry));
  return Json{{"scripts", std::move(scripts)}};
}

}  // namespace

// Without the argument this just reads the switch. The answer is read back from the engine after
// any change. The switch belongs to the session's engine and not to one document, which is why no
// document is asked for.
JsonResult js_enabled(Session& session, const Json& args) {
  VL_TRY(const auto enabled, args::opt_bool(args, "enabled"));
  if (enabled) session.engine().set_javascript_enabled(*enabled);
  return Json{{"enabled", session.engine().javascript_enabled()}};
}

// All arguments are read before the script runs, so a bad one has no side effects. There are two
// kinds of failure: if the engine cannot run the script the tool itself fails, while an error in
// the run's outcome comes back in "error" of a normal answer, next to the alerts and console lines
// gathered with it.
JsonResult js_run(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::string_view script, args::req_str(args, "script"));
  VL_TRY(const auto field, args::opt_str(args, "field"));
  // The field is passed on as an owned string, or as nullopt when the argument is absent.
  auto run = session.engine().run_javascript(document->id(), script,
                                             field ? std::optional<std::string>(*field) : std::nullopt);
  if (!run) return base::err(ToolError::from_error(run.error()));
  // Resets were carried out by the script's edit; the rest is reported.
  Json requests = Json::array();
  for (const ::vl::js::ScriptAction& action : run->actions) {
    if (!std::holds_alternative<::vl::js::ResetForm>(action)) requests.push_back(request_json(action));
  }
  return Json{{"alerts", run->messages},
              {"console", run->console_lines},
              {"error", optional_text(run->error)},
              {"requests", std::move(requests)},
              {"result", optional_text(run->result)}};
}

JsonResult js_document_scripts(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  return document_scripts_json(*document);
}

// Answers with the full list of scripts after the edit and not with the edit's own summary.
JsonResult js_set_document_script(Session& session, const Json& args) {
  VL_TRY(const std::string_view name, args::req_str(args, "name"));
  if (name.empty()) return base::err(ToolError::invalid_argument("name must not be empty"));
  VL_TRY(const std::optional<std::string_view> script, args::opt_str(args, "script"));
  // A missing script goes to the engine as nullopt and an empty one as "", so the two stay
  // distinct.
  VL_CHECK(session.apply_edit(
      args, engine::SetDocumentScript{std::string(name), script ? std::optional<std::string>(*script) : std::nullopt}));
  // Looked up after the edit, so that the list shows the scripts as the edit left them.
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  return document_scripts_json(*document);
}

}  // namespace vl::automation
