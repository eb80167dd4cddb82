/*
 * Builds the service objects that scripts reach as xfa.host, xfa.layout, app and console. Their
 * functions fall into three groups: some convert their first argument to text and record a change
 * or a console line in the run's XfaContext, some answer from its document information, and the
 * rest give fixed answers or do nothing. Nothing here carries out a request during the run; it is
 * only noted, in call order. Each builder returns null as soon as one definition fails, and the
 * caller must then give up.
 */
#include "xfa_objects/host_objects.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "host/natives.hpp"
#include "js/xfa/host_name.hpp"
#include "js/xfa/som.hpp"
#include "spidermonkey/values.hpp"
#include "xfa_objects/node_object.hpp"
#include "xfa_objects/xfa_host.hpp"

namespace vl::js::xfa {

namespace {

using js::detail::no_op;
using js::detail::value_to_text;

// Fixed: not writable, not enumerable, not configurable; read-only: not
// writable, not enumerable, configurable.
constexpr unsigned kFixed = JSPROP_READONLY | JSPROP_PERMANENT;
constexpr unsigned kReadOnly = JSPROP_READONLY;

// A missing argument reads as undefined, so calling without arguments gives the empty text and not
// an error.
bool first_text(JSContext* cx, const JS::CallArgs& args, std::string& out) {
  return value_to_text(cx, args.get(0), out);
}

// Serves both xfa.host.messageBox and app.alert. Arguments after the first are ignored, and the
// answer is 1 at once, since nobody is asked during the run.
bool message_box(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string text;
  if (!first_text(cx, args, text) || !record_host_change(cx, {ChangeKind::Message, {}, cut_message(text), {}})) {
    return false;
  }
  args.rval().setInt32(1);
  return true;
}

// Splits the first argument at commas, trims each part and drops the empty ones: "A, B,,C" gives
// the names A, B and C. An empty or missing argument gives an empty list, and the change is still
// recorded.
bool reset_data(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string text;
  if (!first_text(cx, args, text)) return false;
  std::vector<std::string> names;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    // Without a further comma `comma` is npos, and substr then takes all that is left; the test
    // below ends the loop after that last part.
    std::string_view part = base::utf8::trim(rest.substr(0, comma));
    if (!part.empty()) names.emplace_back(part);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  args.rval().setUndefined();
  return record_host_change(cx, {ChangeKind::ResetData, {}, {}, std::move(names)});
}

// For requests that carry nothing but their kind; arguments are neither converted nor kept, so no
// script code runs here.
template <ChangeKind kind>
bool record_plain(JSContext* cx, unsigned argc, JS::Value* vp) {
  // The return slot shares its place with the callee, so a native that left it unset would return
  // its own function to the script.
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return record_host_change(cx, {kind, {}, {}, {}});
}

bool goto_url(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string text;
  if (!first_text(cx, args, text)) return false;
  args.rval().setUndefined();
  return record_host_change(cx, {ChangeKind::OpenUrl, {}, std::move(text), {}});
}

// Accepts a node object or a SOM expression and records the target's full path. An expression is
// resolved from the script's node and the first match wins; without a match the text is recorded
// as the script gave it.
bool set_focus(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  std::string focus;
  std::size_t index = 0;
  bool is_node = false;
  if (args.get(0).isObject()) {
    // A node object answers "__xfaNode"; any other object goes by its text.
    JS::RootedObject object(cx, &args.get(0).toObject());
    JS::RootedValue held(cx);
    // This read can run script code, a getter for example, so a failure has to be handed on.
    if (!JS_GetProperty(cx, object, "__xfaNode", &held)) return false;
    // Infinity, NaN and negative numbers are ruled out before the conversion to an index; a value
    // that fails this test sends the object down the text path.
    is_node = held.isNumber() && std::isfinite(held.toNumber()) && held.toNumber() >= 0;
    if (is_node) index = js::detail::index_from_number(held.toNumber());
  }
  if (!is_node && !first_text(cx, args, focus)) return false;
  XfaContext* context = xfa_context(cx);
  if (!context) return false;
  if (is_node) {
    const XfaNode* row = context->node(index);
    // An index with no row gives an empty target, and the change is recorded all the same.
    focus = row ? row->som : std::string();
  } else {
    std::vector<std::size_t> found = resolve_som(*context, context->script_node, focus);
    // When time runs out during resolving, the list may be incomplete, so the run ends here before
    // anything is recorded from it.
    if (context->out_of_time) return false;
    if (!found.empty()) focus = context->nodes[found.front()].som;
  }
  context->record_change({ChangeKind::SetFocus, std::move(focus), {}, {}});
  return true;
}

// Null is what a script sees when the user cancels the question, so scripts that test for it take
// their cancel branch.
bool response(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setNull();
  return true;
}

// Item names are compared exactly, case included: "Print" records a print request, while "print"
// matches nothing.
bool exec_menu_item(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string item;
  if (!first_text(cx, args, item)) return false;
  args.rval().setUndefined();
  if (item == "SaveAs" || item == "Save") return record_host_change(cx, {ChangeKind::Save, {}, {}, {}});
  if (item == "Print") return record_host_change(cx, {ChangeKind::Print, {}, {}, {}});
  // Other items succeed without recording anything, provided the run has its context.
  return xfa_context(cx) != nullptr;
}

bool println(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string text;
  if (!first_text(cx, args, text)) return false;
  XfaContext* context = xfa_context(cx);
  if (!context) return false;
  // Lines go through the same cut_message as message boxes, so both follow one limit.
  context->push_console_line(cut_message(std::move(text)));
  args.rval().setUndefined();
  return true;
}

// The page numbers, from the run's copy of the document information.
enum class PageAnswer { Page, AbsPage, Count };

// One native per answer, chosen at compile time. Arguments are ignored, so page(node) gives the
// document's current page whichever node is passed.
template <PageAnswer answer>
bool page_number(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  XfaContext* context = xfa_context(cx);
  if (!context) return false;
  const DocumentInfo& document = context->document;
  // The stored page counts from zero: with current_page 2, page() answers 3 and absPage() answers
  // 2, the same number as xfa.host.currentPage.
  const std::uint64_t number = answer == PageAnswer::Page      ? document.current_page + 1
                               : answer == PageAnswer::AbsPage ? document.current_page
                                                               : document.page_count;
  // Script numbers are doubles, which hold whole numbers exactly up to 2^53.
  args.rval().setNumber(static_cast<double>(number));
  return true;
}

// A failure part way leaves the earlier functions defined; the builders then drop the whole object
// by returning null.
bool define_functions(JSContext* cx, JS::HandleObject object, std::initializer_list<js::detail::Method> methods) {
  // The XFA objects' functions are writable, enumerable and configurable.
  for (const js::detail::Method& method : methods) {
    if (!JS_DefineFunction(cx, object, method.name, method.native, method.length, JSPROP_ENUMERATE)) return false;
  }
  return true;
}

bool define_text(JSContext* cx, JS::HandleObject object, const char* name, std::string_view text, unsigned attrs) {
  JS::RootedValue value(cx);
  return js::detail::set_text(cx, text, &value) && JS_DefineProperty(cx, object, name, value, attrs);
}

// For texts that are the same in every run. They are fixed for good, while the values taken from
// the document use kReadOnly and can still be redefined.
bool define_texts(JSContext* cx, JS::HandleObject object,
                  std::initializer_list<std::pair<const char*, const char*>> texts) {
  for (const auto& [name, text] : texts) {
    if (!define_text(cx, object, name, text, kFixed)) return false;
  }
  return true;
}

}  // namespace

// currentPage, numPages and title are copied from the document information when the object is
// built; they are plain values and do not follow later changes. The paging, focus and data
// exchange functions exist so that calls to them succeed, but they record nothing.
JSObject* host_object(JSContext* cx, const DocumentInfo& document) {
  JS::RootedObject host(cx, JS_NewPlainObject(cx));
  if (!host ||
      !define_functions(cx, host,
                        {{"messageBox", message_box, 4},
                         {"resetData", reset_data, 1},
                         {"print", record_plain<ChangeKind::Print>, 8},
                         {"beep", record_plain<ChangeKind::Beep>, 1},
                         {"gotoURL", goto_url, 2},
                         {"setFocus", set_focus, 1},
                         {"response", response, 4},
                         {"openList", no_op, 1},
                         {"exportData", no_op, 2},
                         {"importData", no_op, 1},
                         {"pageDown", no_op, 0},
                         {"pageUp", no_op, 0},
                         {"getFocus", no_op, 0}}) ||
      !JS_DefineProperty(cx, host, "currentPage", static_cast<double>(document.current_page), kReadOnly) ||
      !JS_DefineProperty(cx, host, "numPages", static_cast<double>(document.page_count), kReadOnly) ||
      !define_texts(cx, host,
                    {{"name", kHostName},
                     {"appType", "Exchange-Pro"},
                     {"version", "11"},
                     {"variation", "Full"},
                     {"language", "en"},
                     {"platform", "WIN"}}) ||
      !JS_DefineProperty(cx, host, "calculationsEnabled", JS::TrueHandleValue, kReadOnly) ||
      !JS_DefineProperty(cx, host, "validationsEnabled", JS::TrueHandleValue, kReadOnly) ||
      !define_text(cx, host, "title", document.title, kReadOnly)) {
    return nullptr;
  }
  return host;
}

// pageCount and absPageCount share one native and so always agree. The measuring functions answer
// zero for any node, and both relayout functions record the same kind of change.
JSObject* layout_object(JSContext* cx) {
  JS::RootedObject layout(cx, JS_NewPlainObject(cx));
  if (!layout ||
      !define_functions(cx, layout,
                        {{"page", page_number<PageAnswer::Page>, 1},
                         {"absPage", page_number<PageAnswer::AbsPage>, 1},
                         {"pageCount", page_number<PageAnswer::Count>, 0},
                         {"absPageCount", page_number<PageAnswer::Count>, 0},
                         {"relayout", record_plain<ChangeKind::Relayout>, 0},
                         {"relayoutPageArea", record_plain<ChangeKind::Relayout>, 0},
                         {"h", returns_zero, 2},
                         {"w", returns_zero, 2},
                         {"x", returns_zero, 2},
                         {"y", returns_zero, 2},
                         {"pageSpan", returns_zero, 1}}) ||
      !JS_DefineProperty(cx, layout, "ready", JS::TrueHandleValue, kFixed)) {
    return nullptr;
  }
  return layout;
}

// Shares its natives with the host object: alert is messageBox and launchURL is gotoURL, so either
// name leaves the same record. The timer functions do nothing, so a callback passed to them is
// never called.
JSObject* app_object(JSContext* cx) {
  JS::RootedObject app(cx, JS_NewPlainObject(cx));
  if (!app ||
      !define_functions(cx, app,
                        {{"alert", message_box, 4},
                         {"beep", record_plain<ChangeKind::Beep>, 1},
                         {"response", response, 1},
                         {"launchURL", goto_url, 2},
                         {"execMenuItem", exec_menu_item, 1},
                         {"setTimeOut", no_op, 2},
                         {"setInterval", no_op, 2},
                         {"clearTimeOut", no_op, 1},
                         {"clearInterval", no_op, 1}}) ||
      !define_texts(cx, app, {{"viewerType", "Exchange-Pro"}, {"viewerVariation", "Full"}}) ||
      !JS_DefineProperty(cx, app, "viewerVersion", 24, kFixed) ||
      !define_texts(cx, app, {{"platform", "WIN"}, {"language", "ENU"}})) {
    return nullptr;
  }
  return app;
}

// Only println has an effect; clear does not remove lines already written.
JSObject* console_object(JSContext* cx) {
  JS::RootedObject console(cx, JS_NewPlainObject(cx));
  if (!console ||
      !define_functions(cx, console,
                        {{"println", println, 1}, {"show", no_op, 0}, {"hide", no_op, 0}, {"clear", no_op, 0}})) {
    return nullptr;
  }
  return console;
}

}  // namespace vl::js::xfa
