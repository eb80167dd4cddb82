/*
 * Builds the plain `app` and `console` objects whose methods scripts call. Messages, beeps, links
 * and console lines are only added to the host state, so no call here waits for a person or opens
 * anything. Methods with nothing to record return a fixed answer or do nothing. Both builders
 * return null as soon as a step fails.
 */
#include "host/app_console.hpp"

#include "host/host_state.hpp"
#include "host/natives.hpp"
#include "spidermonkey/values.hpp"

namespace vl::js::detail {

namespace {

// The message is converted before the host is fetched, so a failed conversion records nothing. The
// answer is 1 whatever other arguments the script passed.
bool app_alert(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string text;
  if (!named_argument_text(cx, args.get(0), "cMsg", text)) return false;
  HostState* host = host_state(cx);
  if (!host) return false;
  host->add_message(std::move(text));
  args.rval().setInt32(1);
  return true;
}

// The arguments are not read, so beeps of different kinds are recorded alike.
bool app_beep(JSContext* cx, unsigned argc, JS::Value* vp) {
  HostState* host = host_state(cx);
  if (!host) return false;
  host->add_action(Beep{});
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

// Nobody is asked, so the script gets null at once, whatever question or default it passed.
bool app_response(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setNull();
  return true;
}

// Only the address is read; the second argument that the declared length announces is ignored.
bool app_launch_url(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string url;
  if (!named_argument_text(cx, args.get(0), "cURL", url)) return false;
  HostState* host = host_state(cx);
  if (!host) return false;
  host->add_action(LaunchUrl{std::move(url)});
  args.rval().setUndefined();
  return true;
}

// Timers are accepted and never fire.
bool app_set_timer(JSContext* cx, unsigned argc, JS::Value* vp) {
  // Each call returns a new empty object, so a script has something to store and pass to the clear
  // functions. The code and delay it passed are not read.
  JSObject* timer = JS_NewPlainObject(cx);
  if (!timer) return false;
  JS::CallArgsFromVp(argc, vp).rval().setObject(*timer);
  return true;
}

// Prints the first argument only; further ones are ignored.
bool console_println(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string line;
  if (!value_to_text(cx, args.get(0), line)) return false;
  HostState* host = host_state(cx);
  if (!host) return false;
  host->add_console_line(std::move(line));
  args.rval().setUndefined();
  return true;
}

bool console_clear(JSContext* cx, unsigned argc, JS::Value* vp) {
  HostState* host = host_state(cx);
  if (!host) return false;
  // Drops the lines recorded so far; messages and actions are kept.
  host->console_lines.clear();
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

}  // namespace

// Both timer methods share one native and both clear methods share no_op, as there is no timer to
// stop.
JSObject* app_object(JSContext* cx) {
  JS::RootedObject app(cx, JS_NewPlainObject(cx));
  if (!app || !define_methods(cx, app,
                              {{"alert", app_alert, 1},
                               {"beep", app_beep, 0},
                               {"response", app_response, 1},
                               {"launchURL", app_launch_url, 2},
                               {"setTimeOut", app_set_timer, 2},
                               {"setInterval", app_set_timer, 2},
                               {"clearTimeOut", no_op, 1},
                               {"clearInterval", no_op, 1}})) {
    return nullptr;
  }
  // One rooted value serves all the texts: each property has taken its string before the next
  // overwrites it, and rooting keeps a new string alive while it is being defined.
  JS::RootedValue text(cx);
  for (auto [name, value] : {std::pair{"viewerType", "Exchange-Pro"}, std::pair{"viewerVariation", "Full"}}) {
    if (!set_text(cx, value, &text) || !JS_DefineProperty(cx, app, name, text, kFixedValueAttributes)) return nullptr;
  }
  if (!JS_DefineProperty(cx, app, "viewerVersion", 24, kFixedValueAttributes) ||
      !JS_DefineProperty(cx, app, "formsVersion", 24, kFixedValueAttributes)) {
    return nullptr;
  }
  for (auto [name, value] : {std::pair{"platform", "WIN"}, std::pair{"language", "ENU"}}) {
    if (!set_text(cx, value, &text) || !JS_DefineProperty(cx, app, name, text, kFixedValueAttributes)) return nullptr;
  }
  return app;
}

// Showing and hiding are accepted without effect; only println and clear touch the host state.
JSObject* console_object(JSContext* cx) {
  JS::RootedObject console(cx, JS_NewPlainObject(cx));
  if (!console ||
      !define_methods(
          cx, console,
          {{"println", console_println, 1}, {"show", no_op, 0}, {"hide", no_op, 0}, {"clear", console_clear, 0}})) {
    return nullptr;
  }
  return console;
}

}  // namespace vl::js::detail
