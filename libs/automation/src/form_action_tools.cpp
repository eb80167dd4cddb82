// The tools of a field's actions and scripts: listing and replacing the
// widget actions by trigger, and setting the JavaScript of a field event.
#include <algorithm>
#include <array>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "forms/actions/field_actions.hpp"
#include "handlers.hpp"

namespace vl::automation {
namespace {

namespace fa = forms::actions;
namespace kinds = forms::actions::kinds;

// Read in both directions: trigger_name goes from trigger to word and action_item from word to
// trigger. A row added here therefore serves listing and setting alike.
constexpr std::array<std::pair<fa::Trigger, std::string_view>, 6> kTriggerNames = {{
    {fa::Trigger::MouseUp, "mouse_up"},
    {fa::Trigger::MouseDown, "mouse_down"},
    {fa::Trigger::MouseEnter, "mouse_enter"},
    {fa::Trigger::MouseExit, "mouse_exit"},
    {fa::Trigger::OnFocus, "on_focus"},
    {fa::Trigger::OnBlur, "on_blur"},
}};

std::string_view trigger_name(fa::Trigger trigger) {
  for (const auto& [t, name] : kTriggerNames) {
    if (t == trigger) return name;
  }
  // A trigger missing from the table is listed with an empty name rather than failing the whole
  // listing.
  return {};
}

// Turns an action into an object with one key for its kind plus "trigger". std::visit needs a call
// operator for every alternative of the variant, so a new kind of action has to be given its key
// here before this compiles.
Json field_action_json(const fa::TriggerAction& pair) {
  struct Member {
    Json operator()(const kinds::JavaScript& a) const { return {{"javascript", a.script}}; }
    Json operator()(const kinds::Uri& a) const { return {{"url", a.address}}; }
    Json operator()(const kinds::ResetForm& a) const { return {{"reset", a.fields}}; }
    Json operator()(const kinds::Named& a) const { return {{"menu", a.name}}; }
    // Stored page indices count from zero and reported ones from one; action_item takes the one
    // off again.
    Json operator()(const kinds::GoTo& a) const { return {{"page", a.page + 1}}; }
    // Showing and hiding are one kind with a flag, and the flag picks the key.
    Json operator()(const kinds::Hide& a) const { return {{a.hide ? "hide" : "show", a.fields}}; }
    Json operator()(const kinds::SubmitForm& a) const { return {{"submit", a.address}}; }
    // This key can be listed but not set: "other" is not among kItemKeys, so check_item_keys
    // refuses it when a listing is passed back.
    Json operator()(const kinds::Other& a) const { return {{"other", a.type}}; }
  };
  Json record = std::visit(Member{}, pair.second);
  record["trigger"] = trigger_name(pair.first);
  return record;
}

// The string items of an array; anything else names no field.
std::vector<std::string> field_names_of(const Json* value) {
  // Items of other types are skipped without an error: ["a", 3, "b"] gives a and b. A value that
  // is no array gives an empty list, the same as an empty array.
  std::vector<std::string> out;
  if (value == nullptr || !value->is_array()) return out;
  for (const Json& item : *value) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

ToolError bad(std::string message) { return ToolError::invalid_argument(std::move(message)); }

// The keys an action item may hold, in byte order: its trigger and the
// kinds of action.
constexpr std::array<std::string_view, 9> kItemKeys = {"hide", "javascript", "menu",    "page", "reset",
                                                       "show", "submit",     "trigger", "url"};

// A key no item takes is refused, as an unknown argument is; items count
// from 1.
base::Status<ToolError> check_item_keys(const Json& item, std::size_t number) {
  // An item that is no object has no keys to check; judging it is left to action_item.
  if (!item.is_object()) return base::ok_status<ToolError>();
  for (const auto& [key, value] : item.items()) {
    if (std::find(kItemKeys.begin(), kItemKeys.end(), key) != kItemKeys.end()) continue;
    // The list of accepted keys is built only once an unknown one turns up, and the first such key
    // ends the check.
    std::string expected;
    for (const std::string_view known : kItemKeys) expected += (expected.empty() ? "" : ", ") + std::string(known);
    return base::err(bad("action " + std::to_string(number) + ": unknown key " + automation::quoted(key) +
                         " (expected: " + expected + ")"));
  }
  return base::ok_status<ToolError>();
}

// Builds the action from the first usable key in a fixed order: javascript, url, reset, menu,
// page, show, hide, submit. An item with both url and page becomes a link to the address, whatever
// order the keys were written in.
ToolRead<fa::TriggerAction> action_item(const Json& item) {
  const Json* t = args::get(item, "trigger");
  // A missing trigger, or one that is not a string, becomes empty text. That matches no table
  // entry, so it ends in the same error as a misspelt name.
  const std::string trigger = t != nullptr && t->is_string() ? t->get<std::string>() : std::string();
  const auto found = std::find_if(kTriggerNames.begin(), kTriggerNames.end(),
                                  [&](const auto& entry) { return entry.second == trigger; });
  if (found == kTriggerNames.end()) return base::err(bad("unknown trigger " + trigger));
  // Gives null for a value of the wrong type, so such a key is passed over and the later kinds are
  // tried. The keys reset, show and hide are taken by presence alone, with field_names_of sorting
  // out their values.
  const auto text = [&](std::string_view key) -> const Json* {
    const Json* v = args::get(item, key);
    return v != nullptr && v->is_string() ? v : nullptr;
  };
  if (const Json* js = text("javascript"))
    return fa::TriggerAction{found->first, kinds::JavaScript{js->get<std::string>()}};
  if (const Json* url = text("url")) return fa::TriggerAction{found->first, kinds::Uri{url->get<std::string>()}};
  if (const Json* reset = args::get(item, "reset")) {
    return fa::TriggerAction{found->first, kinds::ResetForm{field_names_of(reset), false}};
  }
  if (const Json* menu = text("menu")) return fa::TriggerAction{found->first, kinds::Named{menu->get<std::string>()}};
  if (const Json* page = args::get(item, "page"); page != nullptr && page->is_number_integer()) {
    const std::int64_t n = page->get<std::int64_t>();
    // Page 3 becomes index 2, and both 1 and 0 become index 0. Negative numbers fall through to
    // the keys below; the max keeps the subtraction from going under zero before the cast to
    // unsigned.
    if (n >= 0) {
      return fa::TriggerAction{found->first, kinds::GoTo{static_cast<std::uint64_t>(std::max<std::int64_t>(n, 1) - 1)}};
    }
  }
  if (const Json* show = args::get(item, "show"))
    return fa::TriggerAction{found->first, kinds::Hide{field_names_of(show), false}};
  if (const Json* hide = args::get(item, "hide"))
    return fa::TriggerAction{found->first, kinds::Hide{field_names_of(hide), true}};
  if (const Json* submit = text("submit"))
    return fa::TriggerAction{found->first, kinds::SubmitForm{submit->get<std::string>()}};
  return base::err(bad(trigger + ": give one action (javascript, url, reset, menu, page, show, hide or submit)"));
}

}  // namespace

JsonResult form_actions(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::string_view field, args::req_str(args, "field"));
  Json list = Json::array();
  // An unknown field, or a document that cannot be read, has no actions.
  if (auto parsed = session.engine().parsed_document(document->id()); parsed.ok()) {
    if (auto read = fa::read_field_actions(**parsed, field); read.ok()) {
      for (const fa::TriggerAction& pair : *read) list.push_back(field_action_json(pair));
    }
  }
  return Json{{"actions", std::move(list)}, {"field", field}};
}

// All items are parsed and checked before the edit is applied, so one bad item leaves the field as
// it was. The edit carries the whole list at once, as one change.
JsonResult form_set_actions(Session& session, const Json& args) {
  const Json* items = args::get(args, "actions");
  if (items == nullptr || !items->is_array()) return base::err(bad("actions must be an array"));
  std::vector<fa::TriggerAction> list;
  for (std::size_t i = 0; i < items->size(); ++i) {
    VL_CHECK(check_item_keys((*items)[i], i + 1));
    VL_TRY(fa::TriggerAction pair, action_item((*items)[i]));
    list.push_back(std::move(pair));
  }
  VL_TRY(const std::string_view field, args::req_str(args, "field"));
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  // A page past the end is refused here, in the tool's own words.
  const std::size_t count = document->view().pages.size();
  for (const fa::TriggerAction& pair : list) {
    // The stored index is compared with the count: in a document of 5 pages, page 6 has index 5
    // and is refused, and the message adds one again to show the caller's number. Only page
    // actions are looked at.
    if (const auto* go = std::get_if<kinds::GoTo>(&pair.second); go != nullptr && go->page >= count) {
      return base::err(bad("page " + std::to_string(go->page + 1) + " is out of range: the document has " +
                           std::to_string(count) + " pages"));
    }
  }
  // Only the actions are filled in; the other properties stay at their defaults.
  forms::FieldProps props;
  props.actions = std::move(list);
  VL_CHECK(session.apply_edit(
      args,
      engine::SetFieldProperties{std::string(field), std::make_shared<const forms::FieldProps>(std::move(props))}));
  // The answer is read back from the edited document using the same arguments, so it shows the
  // actions as stored rather than echoing the request.
  return form_actions(session, args);
}

JsonResult form_set_script(Session& session, const Json& args) {
  VL_TRY(const std::string_view field, args::req_str(args, "field"));
  VL_TRY(const std::string_view event, args::req_str(args, "event"));
  VL_TRY(const std::optional<std::string_view> script, args::opt_str(args, "script"));
  // An absent script is passed as an empty optional, which the edit can tell apart from an empty
  // string. A failed edit returns its error here, so the fixed answer below is given only after
  // success.
  VL_CHECK(
      session.apply_edit(args, engine::SetFieldScript{std::string(field), std::string(event),
                                                      script ? std::optional<std::string>(*script) : std::nullopt}));
  // Scripts run natively here: an edit leaves no console lines or errors.
  return Json{{"console", Json::array()}, {"errors", Json::array()}, {"event", event}, {"field", field}};
}

}  // namespace vl::automation
