/*
 * Recognises a few well-known button scripts by their text and turns them into button actions,
 * without running anything. The tests go from loose to strict: printing, then calls of resetForm,
 * app.alert and app.launchURL found by find_call, then comparisons of the whole script with white
 * space removed. The first match decides, so a script that both prints and resets counts as
 * printing. What matches nothing is kept as JavaScript with its trimmed text.
 */
#include "forms/af/button_script.hpp"

#include "base/utf8.hpp"
#include "forms/af/script_args.hpp"

namespace vl::forms::af {

namespace {

namespace actions = button_actions;

// The first argument may be one name or an array of names, and array items without a text are
// skipped. A call without arguments still gives a reset action, with an empty field list.
std::optional<ButtonAction> reset_action(std::string_view script) {
  auto args = find_call(script, "this.resetForm");
  if (!args) args = find_call(script, "resetForm");
  if (!args) return std::nullopt;
  actions::ResetForm reset;
  if (const ScriptArg* first = arg_at(*args, 0)) {
    if (const std::string* name = std::get_if<std::string>(&first->value)) {
      reset.fields.push_back(*name);
    } else if (const ScriptArg::Array* items = std::get_if<ScriptArg::Array>(&first->value)) {
      for (const ScriptArg& item : *items) {
        if (auto text = item.as_text()) reset.fields.push_back(std::move(*text));
      }
    }
  }
  return reset;
}

// The first argument's text of a call of name, when it has one.
std::optional<std::string> first_text(std::string_view script, std::string_view name) {
  // A call whose first argument is missing or has no text gives none, so parse_button_script goes
  // on with its next test.
  const auto args = find_call(script, name);
  const ScriptArg* first = args ? arg_at(*args, 0) : nullptr;
  return first ? first->as_text() : std::nullopt;
}

}  // namespace

ButtonAction parse_button_script(std::string_view script) {
  const std::string_view trimmed = base::utf8::trim(script);
  // A bare print( counts at the very start alone, so a longer name that ends in "print(" is not
  // taken for it. Later in the script, this.print( must follow a semicolon directly or after one
  // space.
  if (trimmed.starts_with("this.print(") || trimmed.starts_with("print(") ||
      trimmed.find(";this.print(") != std::string_view::npos ||
      trimmed.find("; this.print(") != std::string_view::npos) {
    return actions::Named{"Print"};
  }
  if (auto reset = reset_action(trimmed)) return std::move(*reset);
  if (auto text = first_text(trimmed, "app.alert")) return actions::Alert{std::move(*text)};
  if (auto uri = first_text(trimmed, "app.launchURL")) return actions::Uri{std::move(*uri)};
  // White space and trailing semicolons are dropped so that spacing doesn't matter: "this.pageNum
  // ++ ;" becomes "this.pageNum++". The comparisons below need the whole script to match, so one
  // with a further statement stays JavaScript.
  std::string compact;
  for (std::size_t at = 0; at < trimmed.size();) {
    const std::size_t start = at;
    if (!base::utf8::is_white_space(base::utf8::next_char(trimmed, at)))
      compact.append(trimmed.substr(start, at - start));
  }
  while (!compact.empty() && compact.back() == ';') compact.pop_back();
  if (compact == "event.target.buttonImportIcon()") return actions::ImportIcon{};
  if (compact == "this.pageNum++" || compact == "pageNum++") return actions::Named{"NextPage"};
  if (compact == "this.pageNum--" || compact == "pageNum--") return actions::Named{"PrevPage"};
  if (compact == "this.pageNum=0") return actions::Named{"FirstPage"};
  return actions::JavaScript{std::string(trimmed)};
}

}  // namespace vl::forms::af
