// command_run and command_batch: the tools behind the desktop program's
// command ids, run by id with their own arguments; render_preview: a page
// as a PNG of bounded size, the document untouched.
#include <algorithm>
#include <cmath>

#include "automation/args.hpp"
#include "automation/dispatch.hpp"
#include "automation/limits.hpp"
#include "automation/tools/catalogue.hpp"
#include "handlers.hpp"
#include "page_png.hpp"

namespace vl::automation {
namespace {

// The longest side a preview may ask for, in pixels.
constexpr std::int64_t kMaxPreviewSide = 4096;
constexpr std::int64_t kDefaultPreviewSide = 1024;

// Missing params count as an empty object, while a value of another type is refused with the
// caller's message. The result is a copy, so command_run can erase keys from it without touching
// the arguments.
ToolRead<Json> params_of(const Json& args, const char* message) {
  const Json* params = args::get(args, "params");
  if (params == nullptr) return Json::object();
  if (!params->is_object()) return base::err(ToolError::invalid_argument(message));
  return *params;
}

// Adds the warnings to the first JSON object of the parts, else as a part
// of their own.
void attach_warnings(std::vector<ToolContent>& parts, const std::vector<std::string>& warnings) {
  for (ToolContent& part : parts) {
    Json* object = std::get_if<Json>(&part);
    if (object == nullptr || !object->is_object()) continue;
    Json list = Json::array();
    if (const auto old = object->find("warnings"); old != object->end()) {
      // Warnings the tool gave itself are kept and come first: an array is extended, and a single
      // value "a" followed by a new "b" becomes ["a", "b"].
      if (old->is_array()) {
        list = *old;
      } else {
        list.push_back(*old);
      }
    }
    for (const std::string& w : warnings) list.push_back(w);
    (*object)["warnings"] = std::move(list);
    // Only the first object is changed; later parts stay as the tool returned them.
    return;
  }
  parts.emplace_back(Json{{"warnings", warnings}});
}

}  // namespace

// Resolves the command id to a tool, drops the params that the tool's schema does not list, and
// dispatches the rest. An unknown param does not stop the run: the tool works as if it had not
// been given, and a warning names it.
ToolResult command_run(Session& session, const Json& args) {
  VL_TRY(const std::string_view id, args::req_str(args, "id"));
  const std::optional<std::string_view> name = tools::tool_for_command(id);
  if (!name) {
    return base::err(ToolError::msg("command " + std::string(id) + " has no headless tool; see command_list"));
  }
  const tools::Tool* tool = tools::find(*name);
  if (tool == nullptr) return base::err(ToolError::msg("command tool is unavailable"));
  VL_TRY(Json params, params_of(args, "params must be an object"));
  // The schema's property names decide which params are kept, so a tool without them is refused
  // here instead of having its whole input dropped.
  const auto properties = tool->input_schema.find("properties");
  if (properties == tool->input_schema.end() || !properties->is_object()) {
    return base::err(ToolError::msg("tool has no parameter schema"));
  }
  std::string accepted;
  for (const auto& [key, value] : properties->items()) accepted += (accepted.empty() ? "" : ", ") + key;
  std::vector<std::string> warnings;
  for (auto it = params.begin(); it != params.end();) {
    if (properties->contains(it.key())) {
      ++it;
      continue;
    }
    // The warning reads the key before the erase makes the iterator invalid. The erase returns the
    // next entry, which is why only the branch for kept keys advances by itself.
    warnings.push_back("unknown param " + it.key() + " for " + std::string(tool->name) + " (accepted: " + accepted +
                       ")");
    it = params.erase(it);
  }
  // A failing dispatch returns here, so warnings reach the caller only with a successful result.
  VL_TRY(std::vector<ToolContent> parts, dispatch(session, tool->name, std::move(params)));
  if (!warnings.empty()) attach_warnings(parts, warnings);
  return parts;
}

JsonResult command_batch(Session& session, const Json& args) {
  const Json* steps = args::get(args, "steps");
  if (steps == nullptr || !steps->is_array()) return base::err(ToolError::invalid_argument("steps must be an array"));
  if (steps->size() > kMaxBatchSteps) {
    return base::err(ToolError::invalid_argument("a batch has at most 1000 steps (" + std::to_string(steps->size()) +
                                                 " given); split it"));
  }
  // Every step is checked before the first runs.
  for (const Json& step : *steps) {
    // A malformed step refuses the whole batch, but only the form is checked: a text id and object
    // params. An id without a tool, or an argument the tool rejects, shows up when that step runs,
    // after earlier steps have taken effect.
    VL_CHECK(args::req_str(step, "id"));
    VL_CHECK(params_of(step, "step params must be an object"));
  }
  VL_TRY(const std::optional<bool> stop_on_error, args::opt_bool(args, "stop_on_error"));
  std::size_t completed = 0;
  std::size_t failed = 0;
  Json results = Json::array();
  for (const Json& step : *steps) {
    // A step has the same form as command_run's own arguments, so it is passed on whole. Nothing
    // here undoes earlier steps when a later one fails.
    auto ran = command_run(session, step);
    if (ran.ok()) {
      ++completed;
      // Only the first JSON part is reported; other content, such as an image, is left out, and a
      // step without JSON gets a null result.
      Json first = nullptr;
      for (const ToolContent& part : ran.value()) {
        if (const Json* json = std::get_if<Json>(&part)) {
          first = *json;
          break;
        }
      }
      results.push_back(Json{{"ok", true}, {"result", std::move(first)}});
      continue;
    }
    ++failed;
    results.push_back(Json{{"error", ran.error().message()}, {"ok", false}});
    // The failure is recorded before the loop stops, which is the default. With five steps and the
    // third failing, completed is 2, failed is 1 and results has three entries; the last two steps
    // appear nowhere.
    if (stop_on_error.value_or(true)) break;
  }
  // The batch itself succeeds even when steps failed, so callers must look at failed or at each
  // ok.
  return Json{{"completed", completed}, {"failed", failed}, {"results", std::move(results)}};
}

ToolResult render_preview(Session& session, const Json& args) {
  VL_TRY(const std::optional<std::int64_t> doc, args::opt_int(args, "doc"));
  const engine::Document* document = nullptr;
  if (doc) {
    VL_TRY(document, session.doc_arg(args));
  } else {
    const std::vector<const engine::Document*> open = session.engine().documents();
    // No open document is refused in the same way as several, since neither leaves a single
    // choice.
    if (open.size() != 1) {
      return base::err(
          ToolError::invalid_argument("give doc from doc_list (a single open document is selected automatically)"));
    }
    document = open.front();
  }
  VL_TRY(const std::optional<std::int64_t> page_arg, args::opt_int(args, "page"));
  const std::int64_t page = page_arg.value_or(1);
  if (page < 1) return base::err(ToolError::invalid_argument("page must be at least 1"));
  VL_TRY(const std::optional<std::int64_t> side_arg, args::opt_int(args, "max_side"));
  const std::int64_t max_side = side_arg.value_or(kDefaultPreviewSide);
  if (max_side < 1 || max_side > kMaxPreviewSide) {
    return base::err(ToolError::invalid_argument("max_side must be between 1 and 4096"));
  }
  const auto& pages = document->view().pages;
  // Pages count from one in the arguments, so a page equal to the count is the last one; the check
  // above makes the cast to unsigned lossless.
  if (static_cast<std::uint64_t>(page) > pages.size()) return base::err(ToolError::msg("page is out of range"));
  const auto& geometry = pages[static_cast<std::size_t>(page - 1)];
  const double longest = std::max(geometry.width, geometry.height);
  if (!std::isfinite(longest) || longest <= 0) return base::err(ToolError::msg("page has invalid dimensions"));
  // The cap at 1 means a page is shrunk but never enlarged: with the default side of 1024, a
  // longest side of 2048 gives 0.5 and one of 600 stays at 1.
  const double scale = std::min(static_cast<double>(max_side) / longest, 1.0);
  VL_TRY(render::raster::Renderer * renderer, session.renderer(document->id()));
  const render::raster::PageImage image = renderer->render({.page = static_cast<std::size_t>(page - 1),
                                                            .tag = 0,
                                                            .region = std::nullopt,
                                                            .scale = static_cast<float>(scale),
                                                            .text_only = false});
  // The renderer reports failure inside the image, so this must be checked before the pixels are
  // encoded.
  if (image.error) return base::err(ToolError::msg(*image.error));
  VL_TRY(ImageContent png, encode_png(image.width, image.height, image.pixels));
  return std::vector<ToolContent>{std::move(png)};
}

}  // namespace vl::automation
