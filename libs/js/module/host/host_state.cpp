/*
 * Collects what a run's scripts do in lists with fixed caps, so that a script in a loop cannot
 * grow them without end. What a cap drops or cuts is counted instead, and notes turns the counters
 * into text. Fields are found by name through an index of positions, which set_fields builds and
 * which holds only while names and order stay unchanged.
 */
#include "host/host_state.hpp"

#include "js/limits.hpp"
#include "spidermonkey/context.hpp"
#include "spidermonkey/values.hpp"

namespace vl::js::detail {

void HostState::add_message(std::string text) {
  // Checked before the cut, so a message dropped here counts as left out and not also as cut.
  if (messages.size() >= kMaxMessages) {
    ++messages_left_out;
    return;
  }
  bool cut = false;
  messages.push_back(cut_text(std::move(text), kMaxMessageChars, cut));
  texts_cut += cut;
}

void HostState::add_console_line(std::string text) {
  if (console_lines.size() >= kMaxConsoleLines) {
    ++console_lines_left_out;
    return;
  }
  bool cut = false;
  console_lines.push_back(cut_text(std::move(text), kMaxMessageChars, cut));
  // Adds 1 for a cut text and 0 otherwise; messages and console lines share this counter.
  texts_cut += cut;
}

void HostState::add_action(ScriptAction action) {
  if (actions.size() >= kMaxActions) {
    ++actions_left_out;
    return;
  }
  actions.push_back(std::move(action));
}

// Each counter above zero gives one line, so the result is empty when no cap was reached.
std::vector<std::string> HostState::notes() const {
  std::vector<std::string> lines;
  if (messages_left_out) {
    lines.push_back("the script showed more than " + std::to_string(kMaxMessages) + " messages; " +
                    std::to_string(messages_left_out) + " more were left out");
  }
  if (console_lines_left_out) {
    lines.push_back("the script printed more than " + std::to_string(kMaxConsoleLines) + " console lines; " +
                    std::to_string(console_lines_left_out) + " more were left out");
  }
  if (actions_left_out) {
    lines.push_back("the script made more than " + std::to_string(kMaxActions) + " requests; " +
                    std::to_string(actions_left_out) + " more were left out");
  }
  if (texts_cut) {
    lines.push_back("the script showed or printed " + std::to_string(texts_cut) + " text(s) longer than " +
                    std::to_string(kMaxMessageChars) + " characters; they were cut");
  }
  return lines;
}

// The list given must match the one passed to set_fields in size and order. Only positions in
// `changed` are copied back, so code that alters a field copy has to record its index there.
void HostState::forget_effects(const std::vector<FieldSnapshot>& given) {
  // Names and their order stay as they were, so the name index holds.
  for (const std::size_t index : changed) fields[index] = given[index];
  changed.clear();
  messages.clear();
  console_lines.clear();
  actions.clear();
  messages_left_out = 0;
  console_lines_left_out = 0;
  actions_left_out = 0;
  texts_cut = 0;
}

void HostState::set_fields(std::vector<FieldSnapshot> copies) {
  fields = std::move(copies);
  first_by_name.clear();
  first_by_name.reserve(fields.size());
  // emplace leaves an existing entry alone, so for duplicates the lowest index wins: the same name
  // at 0 and 3 maps to 0.
  for (std::size_t i = 0; i < fields.size(); ++i) first_by_name.emplace(fields[i].name, i);
}

// The pointer leads into the index itself and dangles once set_fields rebuilds it.
const std::size_t* HostState::find_field(const std::string& name) const {
  const auto found = first_by_name.find(name);
  return found == first_by_name.end() ? nullptr : &found->second;
}

HostState* host_state(JSContext* cx) {
  Context& context = Context::of(cx);
  // A stop, not an error: no exception, so the script cannot catch it.
  if (!context.count_host_call()) return nullptr;
  auto* host = static_cast<HostState*>(context.host());
  if (!host) type_error(cx, "the script host is not set up");
  return host;
}

// On failure `index` is left untouched.
bool field_index(JSContext* cx, const HostState& host, const std::string& name, std::size_t& index) {
  if (const std::size_t* found = host.find_field(name)) {
    index = *found;
    return true;
  }
  return type_error(cx, "no field named " + name);
}

}  // namespace vl::js::detail
