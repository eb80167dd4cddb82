/*
 * Turns pointer input over a document's form widgets into fill edits, with one FillState per
 * document that holds the open editor, the cached fields and this frame's hover and click. Within
 * a frame, pointer stores what lies under the mouse, paint outlines it, and after_canvas then
 * consumes the click and draws the editor. Values reach the engine through apply, which reads the
 * form again straight afterwards. That may replace state.fields, so code that commits must look
 * its field up again by name instead of keeping a pointer or reference to it.
 */
#include "field_fill_tool.hpp"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "button_press.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/told_edit.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/requests/scripts.hpp"
#include "desktop/requests/tools.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/content_edits.hpp"
#include "engine/form_edits.hpp"
#include "tab_order.hpp"

namespace vl::desktop {
namespace {

using forms_ui::InlineEditor;
using forms_ui::WidgetHit;

// Has static storage because tags() returns a span that points into it.
constexpr QuickToolTag kTags[] = {QuickToolTag::None};
// The one colour of the form overlays; under the pointer at 0.8.
constexpr ImU32 kEditing = IM_COL32(20, 115, 230, 255);
// An alpha of 204 is 0.8 of 255.
constexpr ImU32 kHovered = IM_COL32(20, 115, 230, 204);
constexpr float kEditingLine = 2;
constexpr float kEditingGrow = 1;  // the outline lies outside the widget grown by this

// Null for a page index past the end; run_editor then draws nothing and keeps the editor for a
// later frame.
const render::inspect::PageGeometry* geometry_of(const engine::Document& document, std::uint64_t page) {
  const auto& pages = document.view().pages;
  return page < pages.size() ? &pages[page] : nullptr;
}

void outline(ImDrawList& list, const canvas::Rect& r, float outside, ImU32 colour, float rounding, float line) {
  list.AddRect(ImVec2(r[0] - outside, r[1] - outside), ImVec2(r[2] + outside, r[3] + outside), colour, rounding, 0,
               line);
}

// Room kept between a widget Tab went to and the canvas's edge.
constexpr float kRevealMargin = 24;

// Asks the canvas to scroll by as much as brings the rectangle (screen
// points) inside it with a margin, its top-left first when it is larger;
// whether it had to.
bool reveal(DocView& view, const canvas::Rect& rect) {
  const canvas::Rect& shown = view.viewport;
  const float margin = ui_scale::px(kRevealMargin);
  // The scroll distance along one axis, 0 when the span already sits inside the margins. With a
  // margin of 24 and a view from 0 to 500, a span from 490 to 520 gives 520 - 500 + 24 = 44, and
  // one from 10 to 40 gives 10 - 0 - 24 = -14. A span longer than 500 - 48 = 452 is aligned by its
  // start, so the size test has to stand before the test of the far edge.
  const auto shift = [margin](float low, float high, float from, float to) {
    if (low < from + margin || high - low > to - from - 2 * margin) return low - from - margin;
    if (high > to - margin) return high - to + margin;
    return 0.0f;
  };
  const float dx = shift(rect[0], rect[2], shown[0], shown[2]);
  const float dy = shift(rect[1], rect[3], shown[1], shown[3]);
  // Added, not assigned, so that scrolling already asked for on this canvas is kept.
  view.canvas.scroll_dx += dx;
  view.canvas.scroll_dy += dy;
  return dx != 0 || dy != 0;
}

}  // namespace

void FieldFillTool::attach(CommandTable& commands, Requests& requests) {
  // What is being typed into a field goes unsaved when the form is
  // cleared, and is filled in first when the fields are flattened. Each
  // ends with a notice of what it did.
  commands.add("form.clear", {[this](Ctx& ctx) {
                                DocView* view = ctx.tabs().active_view();
                                if (!view) return;
                                FillState& state = states_.of(view->id);
                                // Dropped before the edit is applied, so that no later commit can
                                // put the typed text back into the cleared form.
                                state.editor.reset();
                                state.popups = {};
                                (void)apply(ctx, *view, engine::ClearForm{}, true);
                              },
                              nullptr});
  commands.add("form.flatten", {[this](Ctx& ctx) {
                                  DocView* view = ctx.tabs().active_view();
                                  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
                                  // Reading first lets commit compare the editor with the current
                                  // fields. A value the engine refuses ends the command here,
                                  // before anything is flattened.
                                  if (!document || !commit(ctx, *view, read(*document))) return;
                                  (void)apply(ctx, *view, engine::Flatten{.fields = true}, true);
                                },
                                nullptr});
  requests.expect<ReadFormMode>();
  requests.expect<ConfirmAddress>();
  requests.expect<ChooseImage>();
  requests.expect<RunFieldScript>();
}

std::span<const QuickToolTag> FieldFillTool::tags() const { return kTags; }

// The callback writes to a local by reference, so the answer has to arrive before ask returns.
// Without an answer the result is false and filling goes on.
bool FieldFillTool::authoring(Ctx& ctx) {
  bool editing = false;
  ctx.requests().ask(ctx, ReadFormMode{[&editing](bool on) { editing = on; }});
  return editing;
}

// The cache is keyed by the document's version: the first call finds no version and so reads the
// fields, and later calls read again once the key differs. A reload replaces the vector, which
// invalidates pointers into state.fields and may leave stored WidgetHit indexes pointing at other
// fields or past the end.
FieldFillTool::FillState& FieldFillTool::read(const engine::Document& document) {
  FillState& state = states_.of(document.id());
  if (state.version != document.version_key()) {
    state.fields = document.fields();
    state.version = document.version_key();
  }
  return state;
}

bool FieldFillTool::pointer(PageCtx& page) {
  if (page.taken || !page.here || !page.geometry || authoring(page.ctx)) return false;
  FillState& state = read(page.document);
  const std::optional<WidgetHit> hit =
      forms_ui::widget_under(state.fields, page.page, page.placement, *page.geometry, *page.here);
  if (!hit) return false;
  state.hover = hit;
  // The click is just remembered here. after_canvas acts on it, so the edit it leads to can't
  // replace the fields while this hit is still in use for the frame's painting.
  if (page.input.clicked) state.click = hit;
  page.holds_links = true;
  const forms::Field& field = state.fields[hit->field];
  const bool allowed = page.document.can_fill_forms();
  // Decides the cursor and nothing else: a click on a widget that can't be filled has been stored
  // all the same, so that act_on_click can answer it with a notice. Push buttons need their own
  // test because fillable leaves them out.
  const bool clickable = (allowed && forms_ui::fillable(field)) ||
                         (field.kind == forms::FieldKind::PushButton && !field.is_read_only() && field.button_action);
  page.cursors.over = !clickable                             ? ImGuiMouseCursor_NotAllowed
                      : field.kind == forms::FieldKind::Text ? ImGuiMouseCursor_TextInput
                                                             : ImGuiMouseCursor_Hand;
  return true;
}

// Draws from the fields as they were last read, without reading them again, so names and indexes
// are checked before use.
void FieldFillTool::paint(PageCtx& page) {
  FillState* state = states_.find(page.document.id());
  if (!state || !page.geometry) return;
  if (state->editor) {
    const forms::Field* field = forms_ui::field_named(state->fields, state->editor->name);
    if (field && state->editor->widget < field->widgets.size() &&
        field->widgets[state->editor->widget].page == page.page) {
      const canvas::Rect r =
          forms_ui::widget_on_screen(field->widgets[state->editor->widget], page.placement, *page.geometry);
      // The stroke runs centred on its path, so half its width is added: 1 + 2 / 2 = 2 outside the
      // widget, which leaves the line's inner edge about 1 away from it, before scaling.
      outline(page.list, r, ui_scale::px(kEditingGrow + kEditingLine / 2), kEditing, ui_scale::px(2),
              ui_scale::px(kEditingLine));
    }
  }
  const std::optional<WidgetHit>& hover = state->hover;
  if (!hover || !page.here || hover->field >= state->fields.size()) return;
  const forms::Field& field = state->fields[hover->field];
  const forms::Widget& widget = field.widgets[hover->widget];
  // The widget being edited already has the stronger outline, so the hover outline is left out
  // there. Another widget of the same field still gets it.
  const bool editing = state->editor && state->editor->name == field.name && state->editor->widget == hover->widget;
  if (widget.page != page.page || editing || !forms_ui::fillable(field)) return;
  const canvas::Rect r = forms_ui::widget_on_screen(widget, page.placement, *page.geometry);
  outline(page.list, r, ui_scale::px(0.5f), kHovered, ui_scale::px(1), ui_scale::px(1));
}

void FieldFillTool::after_canvas(Ctx& ctx, DocView& view) {
  // Nothing to do for a document whose pages the tool never saw.
  const engine::Document* document = ctx.engine().document(view.id);
  if (!states_.find(view.id) || !document) return;
  FillState& state = read(*document);
  // Painting is over, so the hover is cleared; unless pointer finds a widget again next frame, no
  // outline stays behind.
  state.hover.reset();
  // Taken out before the authoring test, so a click made just as form editing starts is dropped
  // instead of being acted on later.
  const std::optional<WidgetHit> click = std::exchange(state.click, std::nullopt);
  if (authoring(ctx)) {
    // Unlike a click elsewhere, this closes the editor without filling in what was typed.
    state.editor.reset();
    return;
  }
  // The read above may have loaded a shorter list of fields than the one the hit was found in,
  // hence the range check.
  if (click && click->field < state.fields.size()) act_on_click(ctx, view, state, *click);
  run_editor(ctx, view, state);
}

void FieldFillTool::act_on_click(Ctx& ctx, DocView& view, FillState& state, WidgetHit hit) {
  const engine::Document* document = ctx.engine().document(view.id);
  // A copy, because commit may replace state.fields while the name is still needed below. Keep and
  // Sign have no branch here and so change nothing.
  const forms::Field field = state.fields[hit.field];
  const forms_ui::ClickOutcome outcome =
      forms_ui::click_outcome(field, hit.widget, document->can_fill_forms(), state.editor);
  if (const auto* refused = std::get_if<forms_ui::clicks::Refused>(&outcome)) {
    ctx.notices().notify(refused->notice, {{"name", refused->name}});
  } else if (const auto* toggle = std::get_if<forms_ui::clicks::Toggle>(&outcome)) {
    // The result is ignored on purpose of the flow below: even when the engine refuses the typed
    // value, the editor is gone and the toggle still goes ahead.
    commit(ctx, view, state);
    if (toggle->edit) apply(ctx, view, *toggle->edit);
  } else if (std::holds_alternative<forms_ui::clicks::Edit>(outcome)) {
    commit(ctx, view, state);
    // The form as the commit left it: a calculation may have changed the
    // field now opened.
    if (const forms::Field* now = forms_ui::field_named(state.fields, field.name)) {
      // The widget index comes from before the commit; should the field now have fewer widgets,
      // run_editor closes the editor again.
      state.editor = InlineEditor::open(*now, hit.widget);
    }
  } else if (const auto* press = std::get_if<forms_ui::clicks::Press>(&outcome)) {
    // The button acts on the form with the value typed last filled in;
    // a value the engine refused leaves the button unpressed.
    if (!commit(ctx, view, state)) return;
    forms_ui::press_button(ctx, view, field.name, press->action, state.fields);
    // The document is looked up anew, since the button's action may have changed it or left none
    // under this id.
    if (const engine::Document* now = ctx.engine().document(view.id)) read(*now);
  }
}

// Finds the editor's field by name every frame, as the form can change underneath it. An editor
// whose field is gone, no longer takes an editor or has lost the widget is closed without a
// commit.
void FieldFillTool::run_editor(Ctx& ctx, DocView& view, FillState& state) {
  if (!state.editor) return;
  const engine::Document* document = ctx.engine().document(view.id);
  const forms::Field* field = forms_ui::field_named(state.fields, state.editor->name);
  if (!field) {
    state.editor.reset();
    return;
  }
  if (!forms_ui::opens_editor(*field) || state.editor->widget >= field->widgets.size()) {
    state.editor.reset();
    return;
  }
  const forms::Widget& widget = field->widgets[state.editor->widget];
  const canvas::PagePlacement* placement = widget.page ? placement_of(view, *widget.page) : nullptr;
  const render::inspect::PageGeometry* geometry = widget.page ? geometry_of(*document, *widget.page) : nullptr;
  // Off screen the editor waits for its page.
  if (!placement || !geometry) return;
  // The placement is measured on the screen, where a quarter turn swaps the sides. A page of 612
  // by 792 turned by 90 and drawn 1584 wide has a zoom of 1584 / 792 = 2. The lower bound of 1
  // keeps the division below from dividing by zero.
  const bool turned = placement->rotation == 90 || placement->rotation == 270;
  const float page_width = std::max(turned ? geometry->height : geometry->width, 1.0f);
  const engine::CivilDate today = ctx.engine().clock();
  const forms_ui::EditorPlace place{
      .widget = forms_ui::widget_on_screen(widget, *placement, *geometry),
      .zoom = (placement->rect[2] - placement->rect[0]) / page_width,
      .document = view.id,
      .today = {static_cast<std::int32_t>(today.year), today.month},
      .today_day = today.day,
  };
  // The widget Tab went to comes into sight, at any zoom, before its
  // editor takes the keys.
  if (std::exchange(state.reveal, false) && reveal(view, place.widget)) {
    // place.widget was worked out before the scroll, so the editor isn't drawn at that spot. Its
    // request for the keyboard stays pending until the next frame.
    if (ctx.window()) ctx.window()->request_repaint();
    return;
  }
  forms_ui::EditorOutcome outcome =
      forms_ui::editor_frame(ctx.widgets(), ctx.palette(), *state.editor, *field, place, state.popups);
  if (ctx.window() && outcome.step != forms_ui::EditorStep::Stay) ctx.window()->request_repaint();
  // Each step but Stay may replace state.fields, so field and widget must not be used after this
  // point.
  switch (outcome.step) {
    case forms_ui::EditorStep::Stay: break;
    case forms_ui::EditorStep::Close:
      state.editor.reset();
      // The edit belongs to the outcome, not to the editor, so it outlives the reset.
      if (outcome.edit) apply(ctx, view, std::move(*outcome.edit));
      break;
    case forms_ui::EditorStep::Commit: commit(ctx, view, state); break;
    case forms_ui::EditorStep::Next: move(ctx, view, state, true); break;
    case forms_ui::EditorStep::Previous: move(ctx, view, state, false); break;
  }
}

// True also when there is nothing to fill in, so callers may go on in that case.
bool FieldFillTool::commit(Ctx& ctx, DocView& view, FillState& state) {
  if (!state.editor) return true;
  // Taken out of the state first, so the editor is closed whatever the engine answers.
  InlineEditor editor = *std::exchange(state.editor, std::nullopt);
  // A calendar rectangle left behind would make text_box answer Stay when a later editor loses the
  // keyboard with the mouse over that spot.
  state.popups = {};
  std::optional<engine::Edit> edit = forms_ui::commit_value(editor, state.fields);
  if (!edit) return true;
  // Recorded before the engine answers, so a refused value is kept here as well.
  state.committed = std::move(editor);
  return apply(ctx, view, std::move(*edit));
}

bool FieldFillTool::apply(Ctx& ctx, DocView& view, engine::Edit edit, bool tell) {
  const bool applied =
      tell ? apply_and_tell(ctx, view.id, std::move(edit)) : ctx.edits().apply(view.id, std::move(edit));
  // Read again at once: what opens next shows the values the edit left.
  if (const engine::Document* document = ctx.engine().document(view.id)) read(*document);
  return applied;
}

// Needs an open editor, which run_editor guarantees. The copy keeps the name and widget to start
// from, since commit empties state.editor.
void FieldFillTool::move(Ctx& ctx, DocView& view, FillState& state, bool forward) {
  const InlineEditor from = *state.editor;
  commit(ctx, view, state);
  const auto field = std::find_if(state.fields.begin(), state.fields.end(),
                                  [&from](const forms::Field& f) { return f.name == from.name; });
  if (field == state.fields.end()) return;
  const std::vector<forms_ui::TabStop> stops = forms_ui::tab_stops(state.fields);
  const std::optional<forms_ui::TabStop> next =
      forms_ui::next_stop(stops, static_cast<std::size_t>(field - state.fields.begin()), from.widget, forward);
  // Without a further stop the value stays committed and no editor is open.
  if (!next) return;
  state.editor = InlineEditor::open(state.fields[next->field], next->widget);
  state.reveal = true;
  const engine::Document* document = ctx.engine().document(view.id);
  // When the page has no placement yet, run_editor returns before it takes the reveal flag, so the
  // scroll into sight still happens once the page is placed.
  if (document && !placement_of(view, next->page)) canvas::go_to_page(view, next->page, document->view().pages.size());
}

// Null means the tool holds no state for the document; an empty optional means it does, but no
// editor is open.
const std::optional<forms_ui::InlineEditor>* FieldFillTool::editor(engine::DocumentId document) const {
  const FillState* state = states_.find(document);
  return state ? &state->editor : nullptr;
}

const std::optional<forms_ui::InlineEditor>* FieldFillTool::committed(engine::DocumentId document) const {
  const FillState* state = states_.find(document);
  return state ? &state->committed : nullptr;
}

}  // namespace vl::desktop
