/*
 * Runs the signing dialog from choosing or adding a digital ID to writing the signed PDF. One
 * state object, tied to a document's id, holds the current step and all typed values; body() draws
 * the step it names, and the buttons move it on. Confirming leads to sign(), which opens the ID
 * with its password and then asks where to save. The signing itself happens in the save picker's
 * callback, after the dialog's state may be gone, so that callback carries its own copies. The
 * list of IDs outlives the dialog and is kept in the settings.
 */
#include "sign_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "core/settings_members.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "dialogs/sign/digital_id_files.hpp"
#include "dialogs/sign/digital_id_list.hpp"
#include "engine/engine.hpp"
#include "platform/staging.hpp"
#include "shared/button_row.hpp"
#include "shared/grid_row.hpp"
#include "shared/outlined_fields.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using sign_ui::SignDialog;
using sign_ui::SignStep;
using ui_scale::px;

constexpr float kWidth = 520;
constexpr float kListHeight = 220;
constexpr float kPreviewHeight = 96;
// The level that the certify command starts with. Levels run from 1 to 3 and permission_labels()
// is indexed one lower, so 2 is "Form fill-in and digital signatures".
constexpr std::uint8_t kCertifyDefault = 2;
constexpr std::size_t kCountryChars = 2;

void space(float points) { ImGui::Dummy(ImVec2(0, px(points))); }

void dialog_title(Widgets& widgets, std::string_view title) {
  {
    const theme::FontScope font(theme::semibold(18));
    widgets.label(title);
  }
  space(4);
  ImGui::Separator();
  space(8);
}

// An empty text counts as no error: sign() returns one when the save picker doesn't open, and the
// dialog then comes back without a red line.
void error_line(Widgets& widgets, const std::optional<std::string>& error) {
  if (!error || error->empty()) return;
  widgets.paragraph(*error, px(kWidth), theme::kErrorRed);
  space(4);
}

void muted(Widgets& widgets, const theme::Palette& palette, std::string_view text, float size = 12) {
  const theme::FontScope font(theme::proportional(size));
  widgets.paragraph(text, px(kWidth), palette.text_muted);
}

// Returns the field's entered flag, which callers use to submit. The label is also the ImGui id,
// hidden by "##", so labels within one grid must differ.
bool text_row(Widgets& widgets, std::string_view label, std::string& text, bool password, float width,
              std::string_view hint = {}) {
  grid_row(widgets, label);
  return widgets.text_input("##" + std::string(label), text, password, hint, {.width = px(width), .name = label})
      .entered;
}

bool begin_grid(const char* id) {
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(px(6), px(4)));
  const bool open = ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingFixedFit);
  // Popped here on failure because callers reach end_grid() only when this returned true.
  if (!open) ImGui::PopStyleVar();
  return open;
}

void end_grid() {
  ImGui::EndTable();
  ImGui::PopStyleVar();
}

// A visible signature's look: the name large on the left, the lines the
// stamp will carry beside it.
void appearance_preview(const theme::Palette& palette, const SignDialog& dialog, std::string_view name) {
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const ImVec2 max(min.x + px(kWidth), min.y + px(kPreviewHeight));
  // The background stays light in a dark theme too, because the text on it has fixed dark colours.
  list.AddRectFilled(min, max, palette.is_dark ? IM_COL32(244, 244, 244, 255) : IM_COL32_WHITE, px(4));
  list.AddRect(min, max, theme::packed(palette.border), px(4));
  const float pad = px(10);
  const ImVec2 content_min(min.x + pad, min.y + pad), content_max(max.x - pad, max.y - pad);
  const float middle = (content_min.x + content_max.x) / 2;
  float text_left = content_min.x;
  if (dialog.appearance.show_name) {
    const theme::FontScope font(theme::proportional(22));
    // Before scaling, the content is 520 - 2 * 10 = 500 wide. The name wraps at 250 - 6 = 244, and
    // the lines start 6 past the middle, which leaves them 244 as well.
    const float wrap = (content_max.x - content_min.x) * 0.5f - px(6);
    const ImVec2 size = ImGui::CalcTextSize(name.data(), name.data() + name.size(), false, wrap);
    const float top = (content_min.y + content_max.y - size.y) / 2;
    list.AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(content_min.x, top), IM_COL32_BLACK, name.data(),
                 name.data() + name.size(), wrap);
    text_left = middle + px(6);
  }
  // With the name switched off, text_left is still the left edge, so these lines get the full
  // width.
  const std::string lines = sign_ui::preview_lines(dialog.appearance, name, dialog.reason, dialog.location);
  const theme::FontScope font(theme::proportional(11));
  const float wrap = content_max.x - text_left;
  const ImVec2 size = ImGui::CalcTextSize(lines.data(), lines.data() + lines.size(), false, wrap);
  list.AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(text_left, (content_min.y + content_max.y - size.y) / 2),
               IM_COL32(32, 32, 32, 255), lines.data(), lines.data() + lines.size(), wrap);
  ImGui::Dummy(ImVec2(px(kWidth), px(kPreviewHeight)));
}

// Changes the flags in place. The preview is drawn before the switches, so a change shows in it
// from the next frame.
void appearance_switches(Widgets& widgets, sign::SignatureAppearance& look) {
  const std::pair<std::string_view, bool*> switches[] = {{"Name", &look.show_name},
                                                         {"Date", &look.show_date},
                                                         {"Reason", &look.show_reason},
                                                         {"Location", &look.show_location},
                                                         {"Distinguished name", &look.show_distinguished_name},
                                                         {"Labels", &look.show_labels}};
  bool first = true;
  for (const auto& [label, flag] : switches) {
    // Joins each switch to the one before it; the first has none and starts the line.
    if (!std::exchange(first, false)) ImGui::SameLine();
    widgets.checkbox(i18n::tr(label), *flag);
  }
}

// The order is fixed by meaning: an entry's index plus 1 is the certification level stored in the
// dialog, so entries can't be rearranged freely.
std::vector<std::string> permission_labels() {
  return {std::string(i18n::tr("No changes allowed")), std::string(i18n::tr("Form fill-in and digital signatures")),
          std::string(i18n::tr("Annotations, form fill-in, and digital signatures"))};
}

}  // namespace

void SignDialogUnit::attach(CommandTable& commands, Requests& requests) {
  commands.add("sign.certify_invisible",
               {[this](Ctx& ctx) { open(ctx, std::nullopt, std::nullopt, kCertifyDefault); }, nullptr});
  requests.answer<OpenDigitalSign>([this](Ctx& ctx, OpenDigitalSign asked) {
    std::optional<sign_ui::SignaturePlacement> target;
    // The rectangle counts only together with a page; without one the target stays empty and the
    // signature is invisible.
    if (asked.page) target = sign_ui::SignaturePlacement{*asked.page, asked.rect};
    open(ctx, target, std::move(asked.field), asked.certify);
  });
  // Both are asked at the end of the save callback in sign().
  requests.expect<ForgetRecoveryCopy>();
  requests.expect<DocumentWritten>();
}

void SignDialogUnit::attach_settings(SettingTable& settings) {
  settings.store(id(), "digital_ids",
                 {[this] { return stored::digital_ids_json(ids_); },
                  [this](const nlohmann::json& value) {
                    // A value that can't be read leaves the present list as it is.
                    if (auto ids = stored::read_digital_ids(value)) ids_ = std::move(*ids);
                  }});
}

// Starts the dialog anew for the active document, replacing whatever state an earlier opening
// left. Without an open document it does nothing.
void SignDialogUnit::open(Ctx& ctx, std::optional<sign_ui::SignaturePlacement> target, std::optional<std::string> field,
                          std::optional<std::uint8_t> certify) {
  const DocView* view = ctx.tabs().active_view();
  if (!view) return;
  // Must come before SignDialog::open(), which is given the list: the selection is an index into
  // ids_, and removing entries later could make it point at another ID.
  drop_store_ids(ids_);
  state_ = SignDialog::open(view->id, target, std::move(field), certify, ids_);
  // Marks this opening, so that a file picker started in an earlier one can't fill in the new
  // form.
  ++generation_;
  ctx.dialogs().open(Dialog{DialogKind::Sign});
}

// body() reads the active view's id without testing the pointer, so the dialog depends on a
// document being open.
bool SignDialogUnit::ready(const Ctx& ctx) const { return ctx.tabs().active_view() != nullptr; }

Answer SignDialogUnit::body(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  // Opened by name (a start-up setting): an invisible signature.
  if (!state_ || state_->document != view->id) {
    // Also reached when another document has become active: the state belongs to one document id,
    // so typed values are dropped instead of being applied to the wrong document.
    drop_store_ids(ids_);
    state_ = SignDialog::open(view->id, std::nullopt, std::nullopt, std::nullopt, ids_);
    ++generation_;
  }
  // An item without height that holds the dialog at the same width in every step.
  ImGui::Dummy(ImVec2(px(kWidth), 0));
  const OutlinedFields outlined(ctx.palette());
  // A step changes dialog.step while it draws, so the new step appears in the next frame.
  switch (state_->step) {
    case SignStep::Choose: return choose_step(ctx, *state_);
    case SignStep::Configure: return configure_step(ctx, *state_);
    case SignStep::SignAs: return sign_as_step(ctx, *state_);
  }
  return Answer::Open;
}

Answer SignDialogUnit::choose_step(Ctx& ctx, SignDialog& dialog) {
  Widgets& widgets = ctx.widgets();
  const std::vector<DigitalIdEntry>& ids = ids_;
  dialog_title(widgets, i18n::tr("Sign with a Digital ID"));
  widgets.label(i18n::tr("Choose the digital ID that you want to use for signing:"));
  space(6);
  // As high as its rows, up to the list's height, then it scrolls.
  const float rows = ids.empty() ? ImGui::GetTextLineHeightWithSpacing() : px(sign_ui::kIdRowHeight) * ids.size();
  // Three rows need 3 * 52 + 4 = 160 and get just that; five would need 264 and are held to 220.
  ImGui::BeginChild("digital-ids", ImVec2(px(kWidth), std::min(px(kListHeight), rows + px(4))));
  const sign_ui::IdListChoice chosen = sign_ui::digital_id_list(widgets, ids, dialog.selected, ctx.palette());
  ImGui::EndChild();
  // Applied before the double click is handled, so the next step finds the row that was
  // double-clicked already selected.
  if (chosen.clicked) dialog.selected = chosen.clicked;
  if (chosen.double_clicked) {
    dialog.step = SignStep::SignAs;
    dialog.error.reset();
  }
  space(10);
  const float left = ImGui::GetCursorPosX();
  if (widgets.pill_button(i18n::tr("Configure New Digital ID"), false, ctx.palette())) {
    dialog.step = SignStep::Configure;
    dialog.error.reset();
  }
  ImGui::SameLine();
  // The width taken by the button on the left, gap included; button_row() gets what remains of the
  // 520.
  const float used = ImGui::GetCursorPosX() - left;
  // The index is checked against the list as well, since it is stored apart from ids_. Whether the
  // ID is usable is checked in sign().
  const bool can_continue = dialog.selected && *dialog.selected < ids.size();
  const std::string_view pressed =
      button_row(widgets, ctx.palette(), px(kWidth) - used, "Continue", {"Cancel"}, can_continue);
  if (pressed == "Continue") {
    dialog.step = SignStep::SignAs;
    dialog.error.reset();
  }
  return pressed == "Cancel" ? Answer::Cancelled : Answer::Open;
}

// Shows one of two forms, chosen by create_new: the fields of a new ID, or the path and password
// of an existing file. Both live in the same NewIdForm, so switching between them loses nothing
// typed.
Answer SignDialogUnit::configure_step(Ctx& ctx, SignDialog& dialog) {
  Widgets& widgets = ctx.widgets();
  sign_ui::NewIdForm& form = dialog.new_id;
  dialog_title(widgets, i18n::tr("Configure a Digital ID for Signing"));
  if (widgets.radio(i18n::tr("Use a Digital ID from a file"), !form.create_new)) form.create_new = false;
  if (widgets.radio(i18n::tr("Create a new Digital ID (self-signed, saved to a password-protected file)"),
                    form.create_new)) {
    form.create_new = true;
  }
  space(8);
  bool submit = false;
  if (form.create_new) {
    if (begin_grid("new-id")) {
      // The |= matters: it evaluates text_row() even when submit is already true, whereas a
      // short-circuiting || would leave the remaining fields undrawn in that frame.
      submit |= text_row(widgets, "Name", form.name, false, 260);
      submit |= text_row(widgets, "Organizational Unit", form.organizational_unit, false, 260);
      submit |= text_row(widgets, "Organization Name", form.organization, false, 260);
      submit |= text_row(widgets, "Email Address", form.email, false, 260);
      submit |= text_row(widgets, "Country/Region", form.country, false, 60, "US");
      // Two characters at most, cut at a character, never inside one.
      const std::u32string country = base::utf8::decode(form.country);
      // Typing "USA" leaves "US". Shorter input isn't rewritten.
      if (country.size() > kCountryChars) {
        form.country.clear();
        for (std::size_t i = 0; i < kCountryChars; ++i) base::utf8::append(form.country, country[i]);
      }
      grid_row(widgets, "Key Algorithm");
      std::vector<std::string> keys;
      for (const sign_ui::KeyChoice& choice : sign_ui::kKeyChoices) keys.emplace_back(choice.label);
      widgets.combo("##key-alg", keys, form.key_algorithm, px(200), {}, "Key Algorithm");
      submit |= text_row(widgets, "Password", form.password, true, 200);
      submit |= text_row(widgets, "Confirm Password", form.confirm_password, true, 200);
      end_grid();
    }
    muted(widgets, ctx.palette(),
          i18n::tr("Valid for 5 years, for digital signatures. Self-signed IDs are usually not trusted by others."),
          11);
  } else if (begin_grid("id-file")) {
    grid_row(widgets, "File (.p12, .pfx)");
    submit |=
        widgets.text_input("##id-file", form.file_path, false, {}, {.width = px(220), .name = "File (.p12, .pfx)"})
            .entered;
    ImGui::SameLine();
    if (widgets.button(i18n::tr("Browse\u2026"))) browse(ctx);
    submit |= text_row(widgets, "Password", form.file_password, true, 200);
    end_grid();
  }
  space(6);
  error_line(widgets, dialog.error);
  float used = 0;
  // Without any IDs there is no list worth going back to, so Back is left out and used stays 0.
  if (!ids_.empty()) {
    const float left = ImGui::GetCursorPosX();
    if (widgets.pill_button(i18n::tr("Back"), false, ctx.palette())) {
      dialog.step = SignStep::Choose;
      dialog.error.reset();
    }
    ImGui::SameLine();
    used = ImGui::GetCursorPosX() - left;
  }
  // The label depends on the form, but both lead to submit_new_id(), which looks at create_new
  // itself.
  const std::string_view pressed =
      button_row(widgets, ctx.palette(), px(kWidth) - used, form.create_new ? "Save" : "Continue", {"Cancel"});
  // Tested first, so Cancel wins over an Enter in the same frame.
  if (pressed == "Cancel") return Answer::Cancelled;
  if (submit || pressed == "Save" || pressed == "Continue") submit_new_id(ctx, dialog);
  return Answer::Open;
}

// Adds the new or opened ID to the list, selects it and returns to the list. On failure the form
// keeps its values and only the error changes.
void SignDialogUnit::submit_new_id(Ctx& ctx, SignDialog& dialog) {
  const sign_ui::NewIdForm& form = dialog.new_id;
  // A placeholder that one of the branches below replaces.
  base::Result<DigitalIdEntry, std::string> entry = base::err(std::string());
  if (form.create_new) {
    entry = sign_ui::create_id_file(form, digital_id_folder(), ctx.engine().now_seconds().value_or(0));
  } else {
    // Opening the file proves the password and yields the certificate. The identity itself is not
    // kept: the entry gets the path, and sign() opens the file again with a password typed in the
    // last step.
    auto identity = sign_ui::open_id_file(fs::path(form.file_path), form.file_password);
    if (identity.ok())
      entry = DigitalIdEntry::from_certificate(form.file_path, identity.value().certificate);
    else
      entry = base::err(std::move(identity).error());
  }
  if (!entry.ok()) {
    dialog.error = std::move(entry).error();
    return;
  }
  // put_digital_id() changes the list and returns the index to select, so the selection matches
  // the list as it is now.
  dialog.selected = put_digital_id(ids_, std::move(entry).value());
  dialog.step = SignStep::Choose;
  dialog.error.reset();
  // Last, because form refers to this object; it empties the fields, passwords included.
  dialog.new_id = {};
}

void SignDialogUnit::browse(Ctx& ctx) {
  ctx.pickers().choose({.kind = PickerKind::OpenOne,
                        .title = std::string(i18n::tr("Digital ID")),
                        .filters = {{std::string(i18n::tr("Digital ID")), {"p12", "pfx"}}},
                        .typed = {"digital_id_request", "File", "", "Choose", 420, nullptr, nullptr}},
                       [this, asked = generation_](Ctx&, std::vector<fs::path> paths) {
                         // The answer can come after the dialog has closed or been opened again.
                         // It is dropped then, and also when no file was chosen.
                         if (!state_ || generation_ != asked || paths.empty()) return;
                         state_->new_id.file_path = paths.front().string();
                       });
}

Answer SignDialogUnit::sign_as_step(Ctx& ctx, SignDialog& dialog) {
  Widgets& widgets = ctx.widgets();
  const std::vector<DigitalIdEntry>& ids = ids_;
  // The entry is read by index below, so a missing or outdated selection goes back to the list
  // first.
  if (!dialog.selected || *dialog.selected >= ids.size()) {
    dialog.step = SignStep::Choose;
    return Answer::Open;
  }
  const DigitalIdEntry& id = ids[*dialog.selected];
  dialog_title(widgets, i18n::fill(i18n::tr("{verb} as \"{name}\""),
                                   {{"verb", i18n::tr(dialog.certify ? "Certify" : "Sign")}, {"name", id.name}}));
  if (dialog.visible()) {
    {
      const theme::FontScope font(theme::semibold(12.5f));
      widgets.label(i18n::tr("Appearance"));
    }
    appearance_preview(ctx.palette(), dialog, id.name);
    appearance_switches(widgets, dialog.appearance);
    space(6);
  } else {
    muted(widgets, ctx.palette(), i18n::tr("The signature will be invisible."));
  }
  bool sign_now = false;
  if (begin_grid("sign-as")) {
    if (dialog.certify) {
      grid_row(widgets, "Permitted actions after certifying");
      // Turns levels 1 to 3 into indexes 0 to 2, the clamp keeping any other value inside the
      // labels. Choosing the third entry gives level 2 and stores 2 + 1 = 3.
      std::size_t level = static_cast<std::size_t>(std::clamp<std::uint8_t>(*dialog.certify, 1, 3) - 1);
      if (widgets.combo("##certify-p", permission_labels(), level, px(300), {}, "Permitted actions after certifying")) {
        dialog.certify = static_cast<std::uint8_t>(level + 1);
      }
    }
    text_row(widgets, "Reason", dialog.reason, false, 260, i18n::tr("Optional"));
    text_row(widgets, "Location", dialog.location, false, 260, i18n::tr("Optional"));
    // Enter signs from the password field only; the results of the two optional fields above are
    // ignored.
    sign_now |= text_row(widgets, "Digital ID password", dialog.password, true, 200);
    end_grid();
  }
  space(6);
  error_line(widgets, dialog.error);
  const float left = ImGui::GetCursorPosX();
  if (widgets.pill_button(i18n::tr("Back"), false, ctx.palette())) {
    dialog.step = SignStep::Choose;
    dialog.error.reset();
  }
  ImGui::SameLine();
  const std::string_view pressed =
      button_row(widgets, ctx.palette(), px(kWidth) - (ImGui::GetCursorPosX() - left), "Sign", {"Cancel"});
  if (pressed == "Cancel") return Answer::Cancelled;
  // Confirmed only says that signing was asked for; the password and the selected ID are checked
  // in sign().
  return sign_now || pressed == "Sign" ? Answer::Confirmed : Answer::Open;
}

// Starts signing with the values typed in the dialog. The state is dropped only once the save
// picker is showing.
void SignDialogUnit::confirmed(Ctx& ctx) {
  if (!state_) return;
  if (std::optional<std::string> problem = sign(ctx)) {
    // Every typed value stays; the failure shows under the grid.
    state_->error = std::move(*problem);
    // Opened through the host and not through open(), which would replace the state and lose the
    // typed values and the error.
    ctx.dialogs().open(Dialog{DialogKind::Sign});
    return;
  }
  // The picker's callback holds the document id, identity and options itself, so it doesn't need
  // this state.
  state_.reset();
}

// GCC 12 at -O2 and above takes destroying the choice's empty typed-path
// functions for reading them unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Returns nothing once the save picker is showing, which is before anything has been signed. A
// returned text reopens the dialog; later failures can't do that and are shown as notices.
std::optional<std::string> SignDialogUnit::sign(Ctx& ctx) {
  const SignDialog& dialog = *state_;
  const engine::Document* document = ctx.engine().document(dialog.document);
  if (!document) return std::string("no document");
  const std::vector<DigitalIdEntry>& ids = ids_;
  // The last check of the selection: the steps before it test only that the index is in range, not
  // that the ID can sign.
  if (!dialog.selected || *dialog.selected >= ids.size() || ids[*dialog.selected].unusable) {
    return std::string("Choose a digital ID.");
  }
  // Opened before the picker is shown, so a wrong password is reported in the dialog and not after
  // a file name has been chosen.
  auto identity = sign_ui::open_id_file(fs::path(ids[*dialog.selected].path), dialog.password);
  if (!identity.ok()) return std::move(identity).error();
  // Shared, so copies of the callback refer to one identity, which lives until the last of them is
  // gone.
  auto held = std::make_shared<const sign::Identity>(std::move(identity).value());
  const engine::DocumentId id = dialog.document;
  const bool shown = ctx.pickers().choose(
      {.kind = PickerKind::SaveFile,
       .title = std::string(i18n::tr("Save the signed copy")),
       .filters = {{"PDF", {"pdf"}}},
       .file_name = sign_ui::signed_file_name(document->name()),
       .folder = document->path() ? fs::path(*document->path()).parent_path() : fs::path(),
       .typed = {"save_request", "File", "PDF", "Save", 420, nullptr, nullptr},
       .stamp = ctx.tabs().stamp_if(true, id),
       .waits = true},
      [id, held, options = sign_ui::sign_options(dialog)](Ctx& chosen_in, std::vector<fs::path> paths) {
        // The callback looks everything up through the context it is given and uses the document's
        // id, not the pointer from above, which may no longer be valid.
        engine::Engine& engine = chosen_in.engine();
        const fs::path& path = paths.front();
        auto signed_file = engine.sign_document(id, *held, options);
        if (!signed_file.ok()) return chosen_in.notices().show(signed_file.error().message());
        const engine::FileBytes bytes = std::move(signed_file).value();
        // Signing yields the whole file in memory first, so a failure there leaves the chosen path
        // untouched.
        const auto written = platform::staging::replace_file(path, *bytes, platform::staging::NameForm::Desktop);
        if (!written.ok()) return chosen_in.notices().show("Could not save: " + written.error().message);
        // The open document takes on the signed bytes and the new path. If this fails, the signed
        // file is already on disk but the requests below are not made.
        if (auto reopened = engine.mark_saved_clear_history(id, bytes, path); !reopened.ok()) {
          return chosen_in.notices().show(reopened.error().message());
        }
        // Asked only after the file is written and the document reopened; any earlier failure
        // returns before this and leaves the recovery copy alone.
        chosen_in.requests().ask(chosen_in, ForgetRecoveryCopy{id});
        chosen_in.requests().ask(chosen_in, DocumentWritten{id, path});
        chosen_in.notices().notify("Signed and saved to {path}", {{"path", path.string()}});
      });
  // The empty text brings the dialog back with its values but no message.
  if (!shown) return std::string();
  return std::nullopt;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace vl::desktop
