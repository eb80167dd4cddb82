/*
 * Carries out a button's action by visiting its variant and passing each kind on to a command, a
 * request, an edit, a change of view or a notice. Resets and hides are first resolved against the
 * document's fields, as they may name them by exclusion or by parent. Addresses and scripts are
 * handed over as requests, not opened or run here. Submitting a form ends in a notice, followed by
 * a prompt when there is a mail address.
 */
#include "button_press.hpp"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/utf8.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/named_pages.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/requests/scripts.hpp"
#include "engine/engine.hpp"
#include "engine/form_edits.hpp"
#include "engine/links.hpp"
#include "engine/script_rules.hpp"

namespace vl::desktop::forms_ui {
namespace {

namespace ba = forms::button_actions;

void run_command(Ctx& ctx, std::string_view id) {
  // Success is silent here; a command that fails has its error shown as a notice.
  if (auto ran = ctx.commands().run(ctx, id); !ran.ok()) ctx.notices().show(ran.error());
}

// The fields a reset names, or every field but them; none: all of them.
std::optional<std::vector<std::string>> reset_names(const ba::ResetForm& reset, std::span<const forms::Field> fields) {
  // An empty list without exclude becomes nullopt, which stands for the whole form. With exclude
  // the result is a list even when it comes out empty, and that must stay distinct from nullopt.
  if (!reset.exclude) return reset.fields.empty() ? std::nullopt : std::optional(reset.fields);
  std::vector<std::string> names;
  for (const forms::Field& field : fields) {
    // The same name test as in hide_edit, so excluding a parent also keeps the fields under it out
    // of the reset. For fields A, B and C with B excluded, the list is A and C.
    if (!engine::js::names_match(field.name, reset.fields)) names.push_back(field.name);
  }
  return names;
}

// The named fields, and those under them, hidden or shown as a script
// would set their display: one step, "Hide a field" or "Show a field".
std::optional<engine::Edit> hide_edit(const ba::Hide& hide, std::span<const forms::Field> fields) {
  engine::RunJavaScript changes;
  for (const forms::Field& field : fields) {
    if (!engine::js::names_match(field.name, hide.fields)) continue;
    forms::scripting::FieldChange change;
    change.name = field.name;
    // The numbers follow the display property of Acrobat JavaScript, where 1 is hidden and 0 is
    // visible.
    change.display = hide.hide ? std::uint8_t{1} : std::uint8_t{0};
    changes.changes.push_back(std::move(change));
  }
  // When no field matches there is no edit, so press_button applies nothing and no empty undo step
  // appears.
  if (changes.changes.empty()) return std::nullopt;
  // All the field changes sit in one RunJavaScript edit; the Batch around it carries the step's
  // name.
  return engine::Edit(engine::Batch{hide.hide ? "Hide a field" : "Show a field", {engine::Edit(std::move(changes))}});
}

void run_named(Ctx& ctx, DocView& view, const std::string& button, const std::string& name) {
  const engine::Document* document = ctx.engine().document(view.id);
  // A document the engine does not find counts as having no pages.
  const std::uint64_t count = document ? document->view().pages.size() : 0;
  if (name == "Print") return run_command(ctx, "print.dialog");
  if (name == "SaveAs") return run_command(ctx, "file.save_as");
  // Tried after the two commands; a true result means the name was dealt with as a page turn. Any
  // other name ends in the notice below.
  if (canvas::turn_to_named_page(view, name, count)) return;
  ctx.notices().notify("{name}: the {other} action isn't supported yet", {{"name", button}, {"other", name}});
}

// Nothing is sent. A form that goes by e-mail is said so; with an address
// the user may still open their own e-mail app at it, once they agree.
void submit_form(Ctx& ctx, const std::string& button, const std::string& target) {
  if (!engine::links::is_mail(target)) {
    ctx.notices().notify(
        "{name} submits the form to {url}; Vellarin doesn't send form data. Save the document to keep your entries.",
        {{"name", button}, {"url", target}});
    return;
  }
  // is_mail has already accepted the target, so the scheme is cut off by its length, not compared
  // again.
  const std::string_view rest = std::string_view(target).substr(std::string_view("mailto:").size());
  // Anything from the question mark on is dropped: "mailto:office?subject=Form" gives "office".
  // Without a question mark find returns npos and the whole rest is kept.
  const std::string_view address = base::utf8::trim(rest.substr(0, rest.find('?')));
  // With no address there is nothing to open a mail app at, so the notice stands alone and no
  // prompt follows.
  if (address.empty()) {
    ctx.notices().notify(
        "This button sends the form by e-mail; Vellarin does not send e-mail: export the data with Export form data",
        {});
    return;
  }
  ctx.notices().notify(
      "This button sends the form by e-mail to {address}; Vellarin does not send e-mail: export the data with Export "
      "form data",
      {{"address", address}});
  // The prompt gets the whole target, including a subject or other parts after the question mark;
  // the trimmed address serves the notice alone.
  ctx.requests().ask(ctx, ConfirmAddress{target, LinkSource::Button});
}

}  // namespace

void press_button(Ctx& ctx, DocView& view, const std::string& button, const forms::ButtonAction& action,
                  std::span<const forms::Field> fields) {
  // The branches are chosen at compile time because each reads members that its own action type
  // has. There is no final else: a kind of action without a branch compiles and does nothing, so a
  // new one needs its branch here.
  std::visit(
      [&](const auto& asked) {
        using Action = std::decay_t<decltype(asked)>;
        if constexpr (std::is_same_v<Action, ba::ResetForm>) {
          ctx.edits().apply(view.id, engine::ClearForm{reset_names(asked, fields)});
        } else if constexpr (std::is_same_v<Action, ba::Named>) {
          run_named(ctx, view, button, asked.name);
        } else if constexpr (std::is_same_v<Action, ba::Uri>) {
          ctx.requests().ask(ctx, ConfirmAddress{asked.uri, LinkSource::Button});
        } else if constexpr (std::is_same_v<Action, ba::GoToPage>) {
          // The page count comes from the open document; if the engine does not find it, the view
          // stays where it is.
          if (const engine::Document* document = ctx.engine().document(view.id)) {
            canvas::go_to_page(view, asked.page, document->view().pages.size());
          }
        } else if constexpr (std::is_same_v<Action, ba::Hide>) {
          if (std::optional<engine::Edit> edit = hide_edit(asked, fields)) ctx.edits().apply(view.id, *edit);
        } else if constexpr (std::is_same_v<Action, ba::SetOcgState>) {
          // The layers shown change, not the file: no undo step, as a link's.
          std::vector<std::pair<std::uint8_t, cos::ObjectId>> states;
          // The states are passed on in the order the action lists them.
          for (const ba::OcgState& state : asked.states) states.emplace_back(state.operation, state.group);
          ctx.engine().apply_layer_states(view.id, states, asked.preserve_rb);
        } else if constexpr (std::is_same_v<Action, ba::Alert>) {
          ctx.notices().show(asked.text);
        } else if constexpr (std::is_same_v<Action, ba::SubmitForm>) {
          submit_form(ctx, button, asked.target);
        } else if constexpr (std::is_same_v<Action, ba::ImportIcon>) {
          // The button's own name goes along as the field the chosen icon is meant for.
          ctx.requests().ask(ctx, ChooseImage{ImagePurpose::FieldIcon, {.field = button}});
        } else if constexpr (std::is_same_v<Action, ba::JavaScript>) {
          ctx.requests().ask(ctx, RunFieldScript{view.id, button, asked.script});
        }
      },
      action);
}

}  // namespace vl::desktop::forms_ui
