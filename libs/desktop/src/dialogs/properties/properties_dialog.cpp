/*
 * Draws the properties dialog one frame at a time over a pending copy of the document's values,
 * then turns that copy into one edit when the dialog is confirmed. body() fills the copy from the
 * active document, passes it to the row functions of the chosen tab and answers whether the dialog
 * stays open, is confirmed or is cancelled. Row buttons only record what they want done;
 * confirmed() applies the edit first and starts that action only if the edit was accepted. The
 * chosen tab travels in the dialog's payload, so changing tabs means opening the dialog again with
 * another payload.
 */
#include "properties_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/core.hpp"
#include "desktop/rtl_display.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/revisions.hpp"
#include "initial_view_editor.hpp"
#include "property_rows.hpp"
#include "property_texts.hpp"
#include "shared/scrolled_body.hpp"

namespace vl::desktop {
namespace {

using dialogs::property_row;
using dialogs::row_label;
using ui_scale::px;

// These sizes are unscaled and go through px() where they are used. The fields take 420 of the
// 640, which leaves 220 for the label column and the cell padding.
constexpr float kWidth = 640;
constexpr float kMaxHeight = 460;
constexpr float kFieldWidth = 420;

struct PageTab {
  PropertiesPage page;
  std::string_view label;
};
// The size of this table is also the bound body() checks a payload against, and heights_ has one
// slot per entry: a new page needs a change in both places and a case in page_rows().
constexpr std::array<PageTab, 5> kPageTabs = {{{PropertiesPage::Description, "Description"},
                                               {PropertiesPage::InitialView, "Initial View"},
                                               {PropertiesPage::Security, "Security"},
                                               {PropertiesPage::Fonts, "Fonts"},
                                               {PropertiesPage::Advanced, "Advanced"}}};

// Null when no tab is active, or when the engine has no document for the tab's id.
const engine::Document* active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? ctx.engine().document(view->id) : nullptr;
}

// Packs the page into the payload byte that body() reads back on each frame.
Dialog properties(PropertiesPage page) { return Dialog{DialogKind::Properties, static_cast<std::uint8_t>(page)}; }

std::string yes_no(bool yes) { return std::string(i18n::tr(yes ? "Yes" : "No")); }

// What the rows of one frame draw over.
struct Rows {
  Widgets& widgets;
  const theme::Palette& palette;
  const engine::Document& document;
  // The row functions take Rows as const, yet still write through these references: typed text
  // lands in `buffers` and `language`, a pressed button in `asked`.
  dialogs::PropertyBuffers& buffers;
  std::string& language;
  PropertiesFollowUp& asked;
};

void description_rows(const Rows& rows) {
  const engine::Document& document = rows.document;
  property_row(rows.widgets, "File", std::string(widgets::display_order(document.name())), rows.palette);
  const bool editable = document.can_edit_content();
  for (std::size_t i = 0; i < dialogs::kInfoKeys.size(); ++i) {
    // The same index picks the key here and its text in buffers.info, so both arrays must keep one
    // order.
    const std::string_view key = dialogs::kInfoKeys[i];
    if (!editable) {
      // A document that can't be edited shows its own entry rather than the pending copy, which
      // has no field to change it here.
      property_row(rows.widgets, key, document.info_entry(key).value_or(""), rows.palette);
      continue;
    }
    row_label(rows.widgets, key, rows.palette);
    // The field edits the pending copy in place; the document keeps its old entry until
    // confirmed() applies the differences. The key in the "##info" name tells the four fields
    // apart.
    rows.widgets.text_input("##info" + std::string(key), rows.buffers.info[i], false, {},
                            {.width = px(kFieldWidth), .name = i18n::tr(key)});
  }
  property_row(rows.widgets, "Application", document.view().creator.value_or(""), rows.palette);
  property_row(rows.widgets, "PDF producer", document.view().producer.value_or(""), rows.palette);
}

void security_rows(const Rows& rows) {
  Widgets& widgets = rows.widgets;
  const engine::Document& document = rows.document;
  const std::optional<engine::SecurityInfo> security = document.security();
  // The buttons that add, change or remove protection appear only with full permissions; the rest
  // of the tab is shown either way.
  const bool full = document.has_full_permissions();
  if (!security) {
    property_row(widgets, "Security method", i18n::tr("No security"), rows.palette);
    property_row(widgets, "Restrictions", i18n::tr("None \u2014 everything is allowed"), rows.palette);
    if (full) {
      row_label(widgets, {}, rows.palette);
      if (widgets.button(i18n::tr("Protect using password\u2026"))) rows.asked.command = "protect.password";
    }
    return;
  }
  property_row(widgets, "Security method", i18n::tr("Password security"), rows.palette);
  property_row(widgets, "Encryption", security->method, rows.palette);
  property_row(widgets, "Opened with", dialogs::opened_with_text(*security), rows.palette);
  if (full) {
    row_label(widgets, {}, rows.palette);
    // Setting up and changing protection share one command. It isn't run from here: body() sees
    // `asked` filled, and confirmed() queues the command once the typed values are written.
    if (widgets.button(i18n::tr("Change settings\u2026"))) rows.asked.command = "protect.password";
    ImGui::SameLine();
    if (widgets.button(i18n::tr("Remove security"))) rows.asked.command = "protect.remove";
  }
  const crypt::Permissions& p = security->permissions;
  property_row(widgets, "Printing", dialogs::printing_text(p), rows.palette);
  // Printing stands apart above because its text has three outcomes; these permissions are plain
  // yes or no.
  const std::pair<std::string_view, bool> allowed[] = {
      {"Changing the document", p.can_modify()},
      {"Document assembly", p.can_assemble()},
      {"Content copying", p.can_copy()},
      {"Content copying for accessibility", p.can_extract_for_accessibility()},
      {"Commenting", p.can_annotate()},
      {"Filling of form fields", p.can_fill_forms()}};
  for (const auto& [label, yes] : allowed) property_row(widgets, label, dialogs::allowed_text(yes), rows.palette);
}

void font_rows(const Rows& rows) {
  const std::vector<render::inspect::FontInfo>& fonts = rows.document.fonts();
  if (fonts.empty()) {
    property_row(rows.widgets, "Fonts", i18n::tr("No fonts are referenced by the pages."), rows.palette);
    return;
  }
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    // property_row() takes its id from the label, so two fonts with the same name would share one
    // without the index.
    ImGui::PushID(static_cast<int>(i));
    property_row(rows.widgets, fonts[i].name, dialogs::font_text(fonts[i]), rows.palette);
    ImGui::PopID();
  }
}

void revision_rows(const Rows& rows) {
  const std::size_t count = engine::revision_ends(rows.document).size();
  // A single revision is the document as it stands, so there is no earlier state to offer.
  if (count <= 1) return;
  row_label(rows.widgets, "Revisions", rows.palette);
  rows.widgets.label(std::to_string(count));
  // Revisions count from 1 and the last one gets no button: with 3 revisions the row shows "3" and
  // buttons for 1 and 2.
  for (const std::uint64_t n : dialogs::revision_buttons(count)) {
    if (rows.widgets.button(i18n::fill(i18n::tr("View revision {n}"), {{"n", std::to_string(n)}}))) {
      rows.asked.revision = n;
    }
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("%s", std::string(i18n::tr("Open the file as it was saved then")).c_str());
  }
}

void advanced_rows(const Rows& rows) {
  Widgets& widgets = rows.widgets;
  const engine::Document& document = rows.document;
  const render::inspect::OpenedDocument& view = document.view();
  const theme::Palette& palette = rows.palette;
  property_row(widgets, "PDF version", view.pdf_version, palette);
  property_row(widgets, "Location",
               document.path() ? std::string(widgets::display_order(document.path()->string())) : "", palette);
  property_row(widgets, "File size", dialogs::file_size_text(view.file_size), palette);
  // Only the first page's size is shown. The test for no pages must come before pages[0] is read;
  // the empty text then appears as a dash.
  property_row(widgets, "Page size",
               view.pages.empty() ? "" : dialogs::page_size_text(view.pages[0].width, view.pages[0].height), palette);
  property_row(widgets, "Number of pages", std::to_string(view.pages.size()), palette);
  property_row(widgets, "Tagged PDF", yes_no(view.tagged), palette);
  property_row(widgets, "Form fields", std::to_string(view.fields.size()), palette);
  property_row(widgets, "Comments", std::to_string(view.annotations.size()), palette);
  property_row(widgets, "Layers", std::to_string(view.layers.size()), palette);
  property_row(widgets, "Attachments", std::to_string(view.attachments.size()), palette);
  property_row(widgets, "JavaScript", yes_no(view.has_javascript), palette);
  revision_rows(rows);
  // Without a view that can be read for editing, the Binding and Language rows are left out
  // altogether.
  if (rows.buffers.view) {
    dialogs::binding_language_rows(widgets, *rows.buffers.view, rows.language, document.can_edit_content(), palette);
  }
  const std::vector<std::string> repairs = document.load_warnings();
  property_row(widgets, "Repairs", repairs.empty() ? std::string(i18n::tr("None")) : std::to_string(repairs.size()),
               palette);
  if (repairs.empty()) return;
  row_label(widgets, {}, palette);
  widgets.label(i18n::tr("Repair log"));
  for (std::size_t i = 0; i < repairs.size(); ++i) {
    // Log lines may repeat word for word, so each takes its id from its position.
    ImGui::PushID(static_cast<int>(i));
    widgets.label(repairs[i]);
    ImGui::PopID();
  }
}

void page_rows(PropertiesPage page, const Rows& rows) {
  switch (page) {
    case PropertiesPage::Description: return description_rows(rows);
    case PropertiesPage::InitialView:
      // The tab stays empty when the pending copy holds no view.
      if (rows.buffers.view) {
        dialogs::initial_view_rows(rows.widgets, *rows.buffers.view, rows.document.view().pages.size(),
                                   rows.document.can_edit_content());
      }
      return;
    case PropertiesPage::Security: return security_rows(rows);
    case PropertiesPage::Fonts: return font_rows(rows);
    case PropertiesPage::Advanced: return advanced_rows(rows);
  }
}

}  // namespace

void PropertiesDialog::attach(CommandTable& commands, Requests& requests) {
  // Declares the request that open_revision() makes later to put the opened revision in a tab.
  requests.expect<AddTab>();
  const auto opener = [this](PropertiesPage page) {
    // The action keeps `this`, so the dialog must outlive the command table; the page is copied
    // into it.
    return CommandAction{[this, page](Ctx& ctx) {
                           page_ = page;
                           ctx.dialogs().open(properties(page));
                         },
                         nullptr};
  };
  commands.add("file.properties", opener(PropertiesPage::Description));
  commands.add("protect.properties", opener(PropertiesPage::Security));
  commands.add("a11y.reading_options", opener(PropertiesPage::Advanced));
  commands.add("protect.remove", {[](Ctx& ctx) {
                                    const DocView* view = ctx.tabs().active_view();
                                    // The notice appears only when the edit was accepted. The
                                    // Security tab's Remove button reaches this same command
                                    // through its follow-up.
                                    if (view && ctx.edits().apply(view->id, engine::Edit(engine::RemoveSecurity{}))) {
                                      ctx.notices().notify("Security will be removed when you save", {});
                                    }
                                  },
                                  nullptr});
}

// Drops everything tied to one document. The measured tab heights stay, so the next opening starts
// from them.
void PropertiesDialog::close() {
  buffers_.reset();
  follow_up_.reset();
  language_.clear();
}

void PropertiesDialog::document_closed(engine::DocumentId document) {
  // Closing some other document leaves the typed values alone.
  if (buffers_ && buffers_->document == document) close();
}

Answer PropertiesDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const std::uint8_t payload = ctx.dialogs().current() ? ctx.dialogs().current()->payload : 0;
  // An unknown payload falls back to Description, which also keeps page_ within the bounds of
  // heights_ below.
  page_ = payload < kPageTabs.size() ? static_cast<PropertiesPage>(payload) : PropertiesPage::Description;
  const engine::Document* document = active_document(ctx);
  // Opened for another document (its tab was switched to): its own values.
  if (document && (!buffers_ || buffers_->document != document->id())) {
    // Runs once per document, not per frame, so typed text survives a change of tab inside the
    // dialog. Switching to another document replaces whatever was typed for the first and not
    // confirmed.
    buffers_ = dialogs::property_buffers(*document);
    language_ = buffers_->view ? buffers_->view->language.value_or("") : "";
  }
  const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  widgets.picture(i18n::tr("Document Properties"), {at.x, at.y, at.x + size.x, at.y + size.y});
  const float left = ImGui::GetCursorPosX();
  dialog_heading(widgets, "Document Properties");
  for (std::size_t i = 0; i < kPageTabs.size(); ++i) {
    if (i > 0) ImGui::SameLine(0, 0);
    if (widgets.underline_tab(i18n::tr(kPageTabs[i].label), kPageTabs[i].page == page_, palette)) {
      // page_ is left as it is here; body() takes the new page from the payload when it next runs.
      ctx.dialogs().open(properties(kPageTabs[i].page));
    }
  }
  ImGui::Separator();
  if (!document) {
    // With no active document there are no rows or closing buttons, and the empty item holds the
    // dialog at its usual width.
    ImGui::Dummy(ImVec2(px(kWidth), 0));
    return Answer::Open;
  }
  PropertiesFollowUp asked;
  const float last = heights_[static_cast<std::size_t>(page_)];
  {
    const ScrolledBody body("properties", px(kWidth));
    // A tab not yet measured has height 0 and starts at the maximum. Later, at scale 1, rows 300
    // high get an area of 300, while rows 600 high get 460 and scroll.
    ImGui::BeginChild("props_scroll", ImVec2(px(kWidth), last > 0 ? std::min(last, px(kMaxHeight)) : px(kMaxHeight)));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(px(9), px(4)));
    // Fields, boxes and combos outlined: their fill is the dialog's own.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    if (ImGui::BeginTable("props", 2, ImGuiTableFlags_None)) {
      ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed);
      ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
      // buffers_ is certain to be filled here, since a document is present and the check above has
      // loaded its values.
      page_rows(page_, Rows{widgets, palette, *document, *buffers_, language_, asked});
      ImGui::EndTable();
    }
    ImGui::PopStyleVar(2);
    // The area is as high as its rows were in the last frame, up to its most;
    // a new height is drawn at once rather than at the next input.
    const float height = ImGui::GetCursorPosY() + px(2);
    // The cursor position includes the scroll offset, so this measures all the rows and not just
    // the visible ones. From 0 to 300 asks for one more frame; that frame measures 300 again and
    // asks for none. The half-pixel margin keeps rounding from repainting without end.
    if (std::abs(height - last) > 0.5f && ctx.window()) ctx.window()->request_repaint();
    heights_[static_cast<std::size_t>(page_)] = height;
    ImGui::EndChild();
  }
  ImGui::Dummy(ImVec2(0, px(12)));
  // A row button confirms the dialog as OK would, even when nothing was typed. `asked` lives for
  // this frame only, so it moves to follow_up_ for confirmed() to find.
  if (asked.command || asked.revision) {
    follow_up_ = std::move(asked);
    return Answer::Confirmed;
  }
  const float right = left + px(kWidth);
  // Compared afresh on each frame: typing a letter in Title brings up OK and Cancel, and deleting
  // it again brings back the single Close button.
  if (!dialogs::property_edits(*document, *buffers_).empty()) {
    const Widgets::ClosingButtons pressed = widgets.closing_buttons(i18n::tr("OK"), right, palette);
    return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
  }
  const std::string_view close_label = i18n::tr("Close");
  // Starts the button its own width short of the right edge, so that it ends flush with the rows
  // above.
  ImGui::SetCursorPosX(right - Widgets::pill_size(close_label)[0]);
  return widgets.pill_button(close_label, true, palette) ? Answer::Cancelled : Answer::Open;
}

// Both members are emptied first, so a refused edit can't leave a stale follow-up behind. The
// document is looked up by the id in the buffers, not by the active tab, and if it is gone nothing
// is written or started.
void PropertiesDialog::confirmed(Ctx& ctx) {
  const std::optional<PropertiesFollowUp> follow_up = std::exchange(follow_up_, std::nullopt);
  std::optional<dialogs::PropertyBuffers> buffers = std::exchange(buffers_, std::nullopt);
  const engine::Document* document = buffers ? ctx.engine().document(buffers->document) : nullptr;
  if (!document) return close();
  // No edit comes back when nothing differs, as when Remove security is pressed with no field
  // touched; the follow-up then goes ahead directly.
  if (std::optional<engine::Edit> edit = dialogs::properties_edit(*document, *buffers)) {
    if (!ctx.edits().apply(buffers->document, std::move(*edit))) {
      // Refused (the notice says why): the dialog opens again with what
      // was typed, and nothing else happens.
      buffers_ = std::move(buffers);
      // page_ still names the tab last shown, and language_ was not cleared. As buffers_ matches
      // the document again, body() won't reload its values over them.
      ctx.dialogs().open(properties(page_));
      return;
    }
  }
  // Must come after the refusal branch, which still needs language_; the follow-up is held in a
  // local and is not lost.
  close();
  if (!follow_up) return;
  if (follow_up->command) ctx.commands().queue(ctx, *follow_up->command);
  if (follow_up->revision) open_revision(ctx, document->id(), *follow_up->revision);
}

void PropertiesDialog::open_revision(Ctx& ctx, engine::DocumentId id, std::uint64_t revision) {
  const engine::Document* document = ctx.engine().document(id);
  if (!document) return;
  // Opening can fail, and the error must be checked before value() is read. On failure the notice
  // names the revision and the reason, and no tab is asked for.
  auto opened = engine::open_revision(ctx.engine(), *document, revision);
  if (!opened.ok()) {
    return ctx.notices().notify("Couldn't open revision {n}: {e}",
                                {{"n", std::to_string(revision)}, {"e", opened.error().message()}});
  }
  ctx.requests().ask(ctx, AddTab{opened.value(), std::nullopt});
}

}  // namespace vl::desktop
