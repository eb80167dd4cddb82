// The method table and the methods that act on the application as a whole.
#include <algorithm>
#include <array>

#include "command_table/commands.hpp"
#include "desktop/control/methods.hpp"
#include "desktop/control/screenshot.hpp"
#include "desktop/core/on_disk.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/requests/closing.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/prompts.hpp"

namespace vl::desktop::control {
namespace {

// Turns a message into a failed answer, the form in which the methods here report errors.
Answer fail(std::string message) { return base::err(std::move(message)); }

Outcome state(MethodContext& context) {
  Json result = state_json(context.app);
  const shell::Size size = context.ui.window_size();
  result["window"] =
      Json{{"width", size.width}, {"height", size.height}, {"pixels_per_point", context.ui.pixels_per_point()}};
  return Answer(std::move(result));
}

Outcome commands(MethodContext& context) {
  Json list = Json::array();
  for (const command_table::Command& command : command_table::all()) {
    Json entry = Json::object();
    entry["id"] = std::string(command.id);
    entry["label"] = std::string(command.label);
    // A command without a menu or shortcut still gets both keys, set to null, so a reader of the
    // list needn't test for missing ones.
    entry["menu"] = command.menu ? Json(std::string(*command.menu)) : Json(nullptr);
    entry["enabled"] = context.app.command_enabled(command.id);
    entry["shortcut"] = command.shortcut ? Json(command_table::shortcut_text(*command.shortcut, false)) : Json(nullptr);
    list.push_back(std::move(entry));
  }
  // ui.dock isn't taken from the command table, so it is listed by hand. The command method
  // likewise handles it before it looks in the table.
  list.push_back(Json{{"id", "ui.dock"},
                      {"label", "Arrange Panel"},
                      {"enabled", true},
                      {"params",
                       "action, or operation/panel; move: target/zone/before; float/moveFloating: rect; resizeSplit: "
                       "path/size; setStackOpen: open; resizeStack: height"}});
  return Answer(Json{{"commands", std::move(list)}});
}

Outcome command(const Json& params, MethodContext& context) {
  auto id = string_param(params, "ui.command", "id");
  if (!id.ok()) return fail(id.error());
  // The dock parameters may be nested under "params" or stand beside the id. {"id": "ui.dock",
  // "params": {...}} passes on the inner object; without that key the whole object goes through,
  // id included.
  if (id.value() == "ui.dock") {
    const auto inner = params.find("params");
    return dock(inner != params.end() ? *inner : params, context, false);
  }
  // The channel names a command that may not run now by its id, whatever
  // keeps it back; menus and keys show the user the reason.
  if (command_table::find(id.value()) && !context.app.command_enabled(id.value())) {
    return fail(CommandTable::disabled_text(id.value()));
  }
  const auto ran = context.app.run_command(id.value());
  if (!ran.ok()) return fail(ran.error());
  return Answer(Json{{"ran", id.value()}});
}

Outcome set(const Json& params, MethodContext& context) {
  // The value is looked up directly rather than with string_param because it may be of any JSON
  // type. Only a missing key fails; an explicit null counts as a value and becomes the text
  // "null".
  const auto value = params.is_object() ? params.find("value") : params.end();
  if (!params.is_object() || value == params.end()) return fail("ui.set: missing parameter value");
  auto key = string_param(params, "ui.set", "key");
  if (!key.ok()) return fail(key.error());
  // A string as it is, anything else as its JSON text (125, true, null).
  const std::string text = value->is_string() ? value->get<std::string>() : compact(*value);
  // The setting's own parser has the last word on the text, and its message becomes the failure.
  if (auto applied = context.app.apply_setting_override(key.value(), text); !applied.ok()) {
    return fail(applied.error());
  }
  return Answer(Json{{"set", key.value()}, {"value", text}});
}

// Opening gives no direct result, so success is read from what changed: one more document, a
// password prompt that is waiting, or the active tab already showing the same file. If none of
// these holds, the current notice explains the failure, or a general message if there is no
// notice.
Outcome open(const Json& params, MethodContext& context) {
  auto path = string_param(params, "ui.open", "path");
  if (!path.ok()) return fail(path.error());
  // Counted before the request, as the comparison below needs the number from before the file was
  // opened.
  const std::size_t before = context.app.documents().size();
  Ctx& ctx = context.app.ctx();
  ctx.requests().ask(ctx, OpenFile{path.value()});
  bool password_prompt = false;
  // The callback writes to a local variable, so this relies on ask running it before the function
  // returns. It has to follow OpenFile, which is what may bring the prompt up.
  ctx.requests().ask(ctx, ReadPasswordPrompt{[&password_prompt](bool waiting) { password_prompt = waiting; }});
  // A file open already has its tab made active instead.
  const DocView* active = context.app.active_view();
  // Each step may come up empty: there may be no active view, no document behind it, or a document
  // without a path. Any of these counts as not showing the file.
  const engine::Document* shown = active ? context.app.engine().document(active->id) : nullptr;
  const bool showing = shown && shown->path() && same_file(*shown->path(), path.value());
  if (context.app.documents().size() > before || password_prompt || showing) {
    return Answer(Json{{"opened", path.value()}, {"password_prompt", password_prompt}});
  }
  if (const auto& notice = context.app.notice()) return fail(notice->text);
  return fail("couldn't open " + path.value());
}

Outcome quit(const Json& params, MethodContext& context) {
  if (auto checked = check_params(params, "ui.quit", {}); !checked.ok()) return fail(checked.error());
  bool quitting = false;
  Ctx& ctx = context.app.ctx();
  // The flag starts out false, so if the callback reports no quit, the answer says that
  // confirmation is needed.
  ctx.requests().ask(ctx, RequestQuit{[&quitting](bool quit) { quitting = quit; }});
  return Answer(Json{{"quitting", quitting}, {"needs_confirmation", !quitting}});
}

Outcome resize(const Json& params, MethodContext& context) {
  // This refuses only unknown names. A missing width or height is caught by the loop below.
  if (auto checked = check_params(params, "ui.resize", {"width", "height"}); !checked.ok()) {
    return fail(checked.error());
  }
  float size[2] = {0, 0};
  const char* names[2] = {"width", "height"};
  for (int i = 0; i < 2; ++i) {
    const auto member = params.find(names[i]);
    // Both ends of the range are allowed, so 320 and 8192 pass and 319.5 fails. The size is
    // compared as a double, before it is narrowed to float, and nothing is resized unless both
    // sides pass.
    const bool usable =
        member != params.end() && member->is_number() && member->get<double>() >= 320 && member->get<double>() <= 8192;
    if (!usable) return fail(std::string("ui.resize: ") + names[i] + " must be between 320 and 8192 logical points");
    size[i] = member->get<float>();
  }
  context.ui.set_inner_size({size[0], size[1]});
  context.ui.request_repaint();
  // The answer repeats the requested size. What the window really became has to be read with
  // ui.state.
  return AfterFrames{2, Json{{"requested", {size[0], size[1]}}}};
}

Outcome screenshot(const Json& params, MethodContext& context) {
  std::optional<Rect> region;
  if (params.is_object()) {
    // A missing region and a null one mean the same: no region is set. One that is present but
    // malformed fails instead of falling back to that.
    if (const auto member = params.find("region"); member != params.end() && !member->is_null()) {
      auto parsed = parse_region(*member);
      if (!parsed.ok()) return fail(parsed.error());
      region = parsed.value();
    }
  }
  // Asks for a new frame, since the result only describes which picture is wanted and holds no
  // pixels yet.
  context.ui.request_repaint();
  return ScreenshotOf{region};
}

}  // namespace

// Only presence and type are checked, so an empty string passes. A number under the right name is
// reported as missing, just like no member at all.
base::Result<std::string, std::string> string_param(const Json& params, std::string_view method,
                                                    std::string_view name) {
  if (params.is_object()) {
    if (const auto member = params.find(std::string(name)); member != params.end() && member->is_string()) {
      return member->get<std::string>();
    }
  }
  return base::err(std::string(method) + ": missing string parameter " + std::string(name));
}

base::Status<std::string> check_params(const Json& params, std::string_view method,
                                       std::initializer_list<std::string_view> allowed) {
  // Leaving the parameters out altogether is fine only for a method that takes none. One with
  // allowed names needs an object, even an empty one.
  if (params.is_null() && allowed.size() == 0) return base::ok_status<std::string>();
  if (!params.is_object()) return base::err(std::string(method) + ": params must be an object");
  // With width and height allowed, {"width": 800, "depth": 1} fails and names depth. The values
  // themselves are left to the method.
  for (const auto& [name, value] : params.items()) {
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
      return base::err(std::string(method) + ": unknown parameter " + json_quoted(name));
    }
  }
  return base::ok_status<std::string>();
}

namespace {

// A method's name and what runs it.
struct Method {
  std::string_view name;
  // A plain function pointer, which is why the lambdas in the table capture nothing and the table
  // can be constexpr.
  Outcome (*run)(const Json& params, MethodContext& context);
};

// In the protocol's order.
constexpr std::array<Method, 17> kMethods = {{
    {"ui.state", [](const Json&, MethodContext& c) { return state(c); }},
    {"ui.commands", [](const Json&, MethodContext& c) { return commands(c); }},
    {"ui.command", command},
    {"ui.set", set},
    {"ui.open", open},
    {"ui.inspect", inspect},
    {"ui.click", click},
    {"ui.focus", focus},
    {"ui.resize", resize},
    {"ui.quit", quit},
    {"ui.drag", drag},
    {"ui.move", move},
    {"ui.type", type},
    {"ui.key", key},
    {"ui.screenshot", screenshot},
    {"ui.dock", [](const Json& p, MethodContext& c) { return dock(p, c, false); }},
    {"ui.dock.reset", [](const Json& p, MethodContext& c) { return dock(p, c, true); }},
}};

}  // namespace

// Names must match exactly. The parameters are passed on unchecked, so each method has to cope
// with null or a value that isn't an object.
Outcome dispatch(const std::string& method, const Json& params, MethodContext& context) {
  const auto found =
      std::find_if(kMethods.begin(), kMethods.end(), [&method](const Method& m) { return m.name == method; });
  if (found != kMethods.end()) return found->run(params, context);
  return fail("unknown method " + json_quoted(method) +
              " (ui.state, ui.inspect, ui.click, ui.focus, ui.resize, ui.quit, ui.move, ui.drag, ui.type, ui.key, "
              "ui.command, ui.commands, ui.set, ui.open, ui.screenshot)");
}

}  // namespace vl::desktop::control
