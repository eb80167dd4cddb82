// The form tool as the canvas and the commands reach it: fields outlined
// on the pages, and in Prepare Form the fields added, picked, moved,
// resized and deleted on the page, and the field menu a secondary click
// opens, whose entries arrange or delete the picked fields or ask for
// their properties dialog or for duplicating one.
#include "form_fields_tool.hpp"

#include <imgui.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "desktop/canvas/page_overlays.hpp"
#include "desktop/canvas/select_all.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/field_arrange.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/requests/panels.hpp"
#include "desktop/requests/tools.hpp"
#include "prepare_paint.hpp"
#include "prepare_pointer.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

// The fill's alpha is 48 of 255, so what the page shows under a field can still be read; the lines
// are opaque.
constexpr ImU32 kFieldFill = IM_COL32(110, 142, 245, 48);
constexpr ImU32 kFieldLine = IM_COL32(110, 142, 245, 255);
constexpr ImU32 kRequiredLine = IM_COL32(227, 34, 34, 255);

// The field menu's arranging submenus, entries in the menu's order; each
// edit is labelled by its operation's group ("Align fields").
using Op = prepare::ArrangeOp;
constexpr Op kAlign[] = {Op::Left, Op::Right, Op::Top, Op::Bottom, Op::CentreVertically, Op::CentreHorizontally};
constexpr Op kDistribute[] = {Op::DistributeHorizontally, Op::DistributeVertically};
constexpr Op kSameSize[] = {Op::MatchHeight, Op::MatchWidth, Op::MatchBoth};
struct ArrangeMenu {
  std::string_view title;
  std::span<const Op> ops;
};
// The spans view the arrays above, which last as long as the program, so the table owns nothing.
// draw_menu walks it in this order.
constexpr ArrangeMenu kArrangeMenus[] = {
    {"Align", kAlign}, {"Distribute", kDistribute}, {"Set Fields to Same Size", kSameSize}};

// The payload serves as an index into kFieldKinds, while add_kind stores the kind's enum value in
// it, so that array must list the kinds in the order of their values. A payload past its end
// counts as no kind being added.
std::optional<prepare::FieldKind> adding_kind(const Ctx& ctx) {
  const QuickTool& tool = ctx.tools().current();
  if (tool.tag != QuickToolTag::AddField || tool.payload >= prepare::kFieldKinds.size()) return std::nullopt;
  return prepare::kFieldKinds[tool.payload];
}

// Prepare Form has the pointer and the keys unless another quick tool
// (the hand, a comment tool) was picked meanwhile.
bool prepares(const Ctx& ctx) {
  const QuickToolTag tool = ctx.tools().current().tag;
  return tool == QuickToolTag::None || tool == QuickToolTag::AddField;
}

// Crosshair shares the four-way arrow with Move, as ImGui has no crosshair among its standard
// cursors.
int cursor_of(prepare::PointerShape shape) {
  switch (shape) {
    case prepare::PointerShape::Crosshair:
    case prepare::PointerShape::Move: return ImGuiMouseCursor_ResizeAll;
    case prepare::PointerShape::ResizeNwse: return ImGuiMouseCursor_ResizeNWSE;
    case prepare::PointerShape::ResizeNesw: return ImGuiMouseCursor_ResizeNESW;
    case prepare::PointerShape::Default: break;
  }
  return ImGuiMouseCursor_Arrow;
}

// The fields outlined as a person filling the form sees them highlighted.
void paint_highlights(PageCtx& page, std::span<const canvas::FieldMark> marks) {
  for (const canvas::FieldMark& mark : marks) {
    // The marks cover the whole document, and this runs for one page at a time.
    if (mark.page != page.page) continue;
    const canvas::Rect screen = canvas::pdf_rect_to_screen(page.placement, *page.geometry, mark.rect);
    const canvas::FieldOutline o = canvas::field_outline(mark, screen);
    const ImU32 line = mark.required ? kRequiredLine : kFieldLine;
    if (o.circle) {
      page.list.AddCircleFilled(ImVec2(o.centre[0], o.centre[1]), o.fill_radius, kFieldFill);
      page.list.AddCircle(ImVec2(o.centre[0], o.centre[1]), o.stroke_radius, line, 0, o.line);
    } else {
      page.list.AddRectFilled(ImVec2(o.fill[0], o.fill[1]), ImVec2(o.fill[2], o.fill[3]), kFieldFill, 1);
      page.list.AddRect(ImVec2(o.stroke[0], o.stroke[1]), ImVec2(o.stroke[2], o.stroke[3]), line, 1, 0, o.line);
    }
  }
}

// The selected fields' properties: one field has its own dialog, several
// share one.
void open_properties(Ctx& ctx, const prepare::PrepareState& selection) {
  // Counted by field name and not by widget: two picked widgets of one field give one name and so
  // open the single-field dialog, on the primary's widget or on widget 0 without a primary.
  const std::vector<std::string> names = prepare::unique_names(selection);
  if (names.size() > 1) {
    ctx.requests().ask(ctx, OpenSharedFieldProperties{names});
  } else if (!names.empty()) {
    ctx.requests().ask(ctx, OpenFieldProperties{names.front(), selection.primary ? selection.primary->widget : 0});
  }
}

}  // namespace

void FormFieldsTool::attach(CommandTable& commands, Requests& requests) {
  commands.add("form.prepare", {[this](Ctx& ctx) {
                                  DocView* view = ctx.tabs().active_view();
                                  if (!view) return;
                                  Prepared& p = docs_.of(view->id);
                                  // Works as a switch, unlike add_kind, which only ever turns the
                                  // mode on. Both ways the selection and a drag under way are
                                  // dropped with the state, while the fields and marks already
                                  // read are kept.
                                  p.authoring = !p.authoring;
                                  p.state = {};
                                  // Leaving the mode also puts down a field-adding tool, since
                                  // pointer ignores it outside Prepare Form and it would stay
                                  // picked without effect. Another quick tool, such as the hand,
                                  // is left as it is.
                                  if (!p.authoring && adding_kind(ctx)) ctx.tools().current() = QuickTool{};
                                },
                                [](const Ctx& ctx) {
                                  const DocView* view = ctx.tabs().active_view();
                                  return view && ctx.engine().document(view->id) != nullptr;
                                }});
  for (const prepare::FieldKind kind : prepare::kFieldKinds) {
    // The kind is captured by value, because the command runs long after the loop variable is
    // gone.
    commands.add(prepare::command_id(kind), {[this, kind](Ctx& ctx) { add_kind(ctx, kind); }, nullptr});
  }
  commands.add("form.field.properties", {[this](Ctx& ctx) {
                                           DocView* view = ctx.tabs().active_view();
                                           const engine::Document* document =
                                               view ? ctx.engine().document(view->id) : nullptr;
                                           // With nothing selected this opens no dialog, as
                                           // open_properties asks only when it has a name.
                                           if (document) open_properties(ctx, prepared(*view, *document).state);
                                         },
                                         nullptr});
  // The active document's mode: the tools and panels asking draw it.
  requests.answer<ReadFormMode>([this](Ctx& ctx, ReadFormMode asked) {
    const DocView* view = ctx.tabs().active_view();
    asked.read(view && authoring(view->id));
  });
  // Counts fields and not widgets, so three picked widgets of one field read as 1. No active
  // document, or one the tool has kept nothing for, reads as 0.
  requests.answer<ReadFieldSelection>([this](Ctx& ctx, ReadFieldSelection asked) {
    const DocView* view = ctx.tabs().active_view();
    const prepare::PrepareState* state = view ? selection(view->id) : nullptr;
    asked.read(state ? prepare::unique_names(*state).size() : 0);
  });
  // One request with two meanings: while filling it goes to the canvas's own select-all, and in
  // Prepare Form it picks the widgets of the current page only.
  requests.answer<SelectAll>([this](Ctx& ctx, SelectAll) {
    DocView* view = ctx.tabs().active_view();
    const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
    if (!document) return;
    if (!authoring(view->id)) {
      canvas::select_all(*view, *document);
      return;
    }
    // Goes through prepared so that the widgets picked are those of the document's present
    // revision.
    Prepared& p = prepared(*view, *document);
    prepare::select_all_on_page(p.state, p.fields, view->canvas.current_page);
  });
  // These are the requests the tool itself asks, in add_kind, open_properties, after_canvas and
  // draw_menu.
  requests.expect<ShowTool>();
  requests.expect<OpenFieldProperties>();
  requests.expect<OpenSharedFieldProperties>();
  requests.expect<OpenDuplicateField>();
}

// The kind's tool takes the pointer, with the active document in Prepare
// Form and the form tools shown.
void FormFieldsTool::add_kind(Ctx& ctx, prepare::FieldKind kind) {
  const DocView* view = ctx.tabs().active_view();
  if (!view) return;
  // Set and not toggled, so choosing a second kind while already in Prepare Form keeps the mode
  // and the selection. A new field can then take the selected one as its model.
  docs_.of(view->id).authoring = true;
  ctx.tools().current() = QuickTool{QuickToolTag::AddField, static_cast<std::uint64_t>(kind)};
  ctx.tools().held().reset();
  ctx.requests().ask(ctx, ShowTool{"form"});
  ctx.notices().notify("Click on the page to add a {tool}, or drag to set its size",
                       {{"tool", i18n::lower_unless_german(i18n::tr(prepare::label(kind)))}});
}

// The fields are read again only when the version key differs from the one kept; the empty key of
// a new record makes the first call read. The selection is not touched here, so it may name fields
// that are gone until after_canvas has run.
FormFieldsTool::Prepared& FormFieldsTool::prepared(const DocView& view, const engine::Document& document) {
  Prepared& p = docs_.of(view.id);
  if (p.fields_version != document.version_key()) {
    p.fields_version = document.version_key();
    p.fields = document.fields();
  }
  return p;
}

// First refreshes the marks that paint and field_marks use, then, in Prepare Form, hands the
// page's input to handle_pointer and acts on its outcome. The marks come before the early return
// because they are wanted while filling, when the rest does not run.
bool FormFieldsTool::pointer(PageCtx& page) {
  DocView& view = page.view;
  // The widgets of the document's revision, read again after every change.
  if (view.highlight_fields) {
    Prepared& p = docs_.of(view.id);
    if (p.marks_version != page.document.version_key()) {
      p.marks_version = page.document.version_key();
      p.marks = canvas::field_marks(*page.document.field_list());
    }
  }
  if (!authoring(view.id) || !page.geometry || page.taken || !prepares(page.ctx)) return false;
  Prepared& p = prepared(view, page.document);
  const ImGuiIO& io = ImGui::GetIO();
  const prepare::PagePointer at{.page = page.page,
                                .placement = page.placement,
                                .geometry = *page.geometry,
                                .input = page.input,
                                .here = page.here.has_value(),
                                .shift = io.KeyShift,
                                .ctrl = io.KeyCtrl};
  const std::optional<prepare::FieldKind> adding = adding_kind(page.ctx);
  prepare::PointerOutcome out = prepare::handle_pointer(p.state, p.fields, adding, at);
  // The edit is only queued on the page here, so p.fields still describes the revision before it
  // for the rest of this call.
  if (out.edit) page.edits.push_back(std::move(*out.edit));
  if (out.added) {
    // Remembers the revision without the new field, so that after_canvas leaves the selection
    // alone until a later one has been read. The tool is then put down: each pick of a kind adds
    // one field.
    p.added_on = p.fields_version;
    page.ctx.tools().current() = QuickTool{};
  }
  // Only noted here and asked for in after_canvas. handle_pointer has just selected the
  // double-clicked widget, so the primary is the one meant.
  if (out.open_properties && p.state.primary) p.menu.properties = p.state.primary;
  // The default shape leaves the page's cursor untouched, so one chosen elsewhere is not
  // overwritten with the arrow.
  if (out.shape != prepare::PointerShape::Default) page.cursors.first = cursor_of(out.shape);
  // A secondary click on a widget picks it, unless it is picked already,
  // and asks for the field menu.
  if (page.here && page.input.secondary_clicked && !adding) {
    if (const auto hit = prepare::widget_at(p.fields, page.page, page.placement, *page.geometry, *page.here)) {
      // Keeping a widget that is already picked preserves a selection of several, which the menu's
      // arranging and deleting entries act on.
      if (!prepare::is_selected(p.state, *hit)) prepare::select(p.state, *hit, false);
      // The clicked field is kept apart from the selection, because Duplicate is about this one
      // field however many are picked.
      p.menu.field = hit->name;
      p.menu.widget = hit->widget;
      p.menu.requested = true;
    }
  }
  // Only ever raised here, so a claim already made on the page stands.
  page.holds_links = page.holds_links || out.consumed;
  return out.consumed;
}

void FormFieldsTool::paint(PageCtx& page) {
  if (!page.geometry) return;
  const Prepared* p = docs_.find(page.view.id);
  if (!p || !p->authoring) {
    // Draws the marks pointer last read; before any were read the list is empty and nothing is
    // outlined. In Prepare Form the overlay below takes the place of these highlights.
    if (p && page.view.highlight_fields) paint_highlights(page, p->marks);
    return;
  }
  prepare::paint_overlay(
      page.list, p->state, p->fields,
      {.page = page.page, .placement = page.placement, .geometry = *page.geometry, .pointer = page.input.pointer});
}

// Escape works in two steps: it first calls off a marquee drag, and only without one does it clear
// the selection. Keys typed into a text field are left alone, so Backspace there deletes no form
// field.
bool FormFieldsTool::keys(Ctx& ctx, DocView& view, bool typing) {
  Prepared* p = docs_.find(view.id);
  if (!p || !p->authoring || typing || !prepares(ctx)) return false;
  const auto pressed = [](shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); };
  const bool escape = pressed(shell::Key::Escape);
  // Tested before the primary, because a marquee begun without Shift or Ctrl has already cleared
  // the selection and the check below would then return early.
  if (p->state.saved && escape) {
    prepare::cancel_drag(p->state);
    return true;
  }
  if (!p->state.primary) return false;
  if (pressed(shell::Key::Delete) || pressed(shell::Key::Backspace)) {
    if (std::optional<engine::Edit> edit = prepare::delete_edit(p->state)) ctx.edits().apply(view.id, std::move(*edit));
    // The key counts as used even when delete_edit gives no edit.
    return true;
  }
  if (!escape) return false;
  prepare::clear_selection(p->state);
  return true;
}

// The order matters: the fields are brought up to date, the selection is matched to them, and only
// then do the dialog request and the menu make use of both.
void FormFieldsTool::after_canvas(Ctx& ctx, DocView& view) {
  const engine::Document* document = ctx.engine().document(view.id);
  if (!document || !authoring(view.id)) return;
  Prepared& p = prepared(view, *document);
  // The added field shows in the list once its edit has been applied.
  if (p.added_on != p.fields_version) {
    // With added_on at 7 this is skipped while fields_version is 7 and runs once it is 8. With
    // added_on empty it runs every frame.
    p.added_on.reset();
    prepare::sync_selection(p.state, p.fields);
  }
  // Emptied as it is read, so one double-click asks for the dialog once and not on every frame.
  if (auto asked = std::exchange(p.menu.properties, std::nullopt)) {
    ctx.requests().ask(ctx, OpenFieldProperties{asked->name, asked->widget});
  }
  draw_menu(ctx, view, *document, p);
}

bool FormFieldsTool::authoring(engine::DocumentId document) const {
  const Prepared* p = docs_.find(document);
  return p && p->authoring;
}

std::optional<std::string> FormFieldsTool::context_field(engine::DocumentId document) const {
  const Prepared* p = docs_.find(document);
  return p ? p->menu.field : std::nullopt;
}

// The pointer leads into the tool's own record of the document, so it must not be kept past
// document_closed.
const prepare::PrepareState* FormFieldsTool::selection(engine::DocumentId document) const {
  const Prepared* p = docs_.find(document);
  return p ? &p->state : nullptr;
}

// The span views the record's own list, which pointer replaces when it reads a new revision, so it
// is good for use at once but not for keeping.
std::span<const canvas::FieldMark> FormFieldsTool::field_marks(engine::DocumentId document) const {
  const Prepared* p = docs_.find(document);
  return p ? std::span<const canvas::FieldMark>(p->marks) : std::span<const canvas::FieldMark>();
}

void FormFieldsTool::draw_menu(Ctx& ctx, DocView& view, const engine::Document& document, Prepared& p) {
  Widgets& widgets = ctx.widgets();
  FieldMenu& menu = p.menu;
  // The popup is opened once per request and ImGui keeps it open afterwards. OpenPopup and
  // BeginPopup have to run in the same window, as ImGui derives the popup's identity from it.
  if (std::exchange(menu.requested, false)) ImGui::OpenPopup("field-menu");
  if (!ImGui::BeginPopup("field-menu")) return;
  const bool editable = document.can_edit_content();
  const std::vector<std::string> names = prepare::unique_names(p.state);
  // Arranging needs a primary, the widget that arrange is given apart from the others.
  if (p.state.primary && menu.field) {
    for (const ArrangeMenu& submenu : kArrangeMenus) {
      if (!widgets.submenu(i18n::tr(submenu.title), editable)) continue;
      for (const prepare::ArrangeOp op : submenu.ops) {
        if (!widgets.menu_item(i18n::tr(prepare::menu_label(op)), {}, editable)) continue;
        // No edit may come back, and then the menu just closes.
        if (std::optional<engine::Edit> edit = prepare::arrange(p.fields, *p.state.primary, p.state.others, op)) {
          ctx.edits().apply(view.id, std::move(*edit));
        }
        ImGui::CloseCurrentPopup();
      }
      widgets.end_submenu();
    }
    ImGui::Separator();
  }
  // Offered even when the content cannot be edited, unlike the entries that change the document.
  if (!names.empty() && widgets.menu_item(i18n::tr("Properties…"), {})) {
    open_properties(ctx, p.state);
    ImGui::CloseCurrentPopup();
  }
  if (widgets.menu_item(i18n::tr("Duplicate…"), {}, editable && menu.field.has_value())) {
    ctx.requests().ask(ctx, OpenDuplicateField{*menu.field});
    ImGui::CloseCurrentPopup();
  }
  if (widgets.menu_item(i18n::tr(names.size() > 1 ? "Delete selected fields" : "Delete"), {},
                        editable && !names.empty())) {
    // The edit is built from the selection, so it has to come before the selection is cleared.
    if (std::optional<engine::Edit> edit = prepare::delete_edit(p.state)) ctx.edits().apply(view.id, std::move(*edit));
    prepare::clear_selection(p.state);
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace vl::desktop
