#include "object_selection_tool.hpp"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/models/object_selection.hpp"
#include "object_pointer.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

constexpr QuickToolTag kTags[] = {QuickToolTag::EditText};

// Points of the displayed page an arrow key moves the group by.
constexpr double kArrowStep = 1;
constexpr double kShiftArrowStep = 10;

bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

// Once a frame, before the first page: the press of a dialog or prompt is
// not the page's, and a change of the document other than the group's own
// move ends the selection.
void update(ObjectSelection& state, Ctx& ctx, const engine::Document& document) {
  object_ui::set_suspended(state, ctx.dialogs().on_screen(ctx).has_value() || ctx.dialogs().prompt_waiting(ctx));
  state.pointer_taken = false;
  if (!document.can_edit_content()) {
    object_ui::clear(state);
    return;
  }
  const std::uint64_t revision = document.revision();
  if (state.revision == revision) {
    // A move handed over and the revision still the same was refused: the
    // selection stays where it was. One from the keys, queued after the
    // canvas, is still waiting to be handed over.
    if (!state.pending) state.moved.reset();
    return;
  }
  state.page_objects.clear();
  state.drag.reset();
  const std::optional<std::vector<PageObject>> moved = std::exchange(state.moved, std::nullopt);
  std::optional<std::vector<PageObject>> found;
  if (state.page && moved) {
    // Listed afresh, not through the cache: the page has just changed.
    auto listed = document.page_objects(*state.page);
    if (listed.ok()) found = object_ui::find_moved(*listed, *moved);
  }
  if (found) {
    state.objects = std::move(*found);
  } else {
    object_ui::clear(state);
  }
  state.revision = revision;
}

}  // namespace

std::span<const QuickToolTag> ObjectSelectionTool::tags() const { return kTags; }

bool ObjectSelectionTool::pointer(PageCtx& page) {
  ObjectSelection& state = objects_of(page.view);
  const int frame = ImGui::GetFrameCount();
  if (state.frame != frame) {
    state.frame = frame;
    update(state, page.ctx, page.document);
  }
  if (!page.geometry || !page.document.can_edit_content()) return false;
  // An earlier tool took the page; a drag of the group goes on all the same.
  if (page.taken && !(state.drag && state.page == page.page)) return false;
  const bool took = object_ui::handle_page_input(page, state);
  if (took) page.holds_links = true;
  return took;
}

void ObjectSelectionTool::paint(PageCtx& page) {
  if (page.geometry) object_ui::paint(page.list, page.placement, *page.geometry, page.page, objects_of(page.view));
}

bool ObjectSelectionTool::keys(Ctx& ctx, DocView& view, bool typing) {
  ObjectSelection& state = objects_of(view);
  if (typing || !state.page || state.suspended) return false;
  const ImGuiIO& io = ImGui::GetIO();
  if (io.KeyCtrl || io.KeyAlt || io.KeySuper) return false;
  if (!io.KeyShift && pressed(shell::Key::Escape)) {
    object_ui::clear(state);
    return true;
  }
  if (state.objects.empty() || state.drag || state.pending) return false;
  std::array<float, 2> arrow{0, 0};
  if (pressed(shell::Key::ArrowLeft)) arrow = {-1, 0};
  if (pressed(shell::Key::ArrowRight)) arrow = {1, 0};
  if (pressed(shell::Key::ArrowUp)) arrow = {0, -1};
  if (pressed(shell::Key::ArrowDown)) arrow = {0, 1};
  if (arrow == std::array<float, 2>{0, 0}) return false;
  const canvas::PagePlacement* placement = placement_of(view, *state.page);
  const engine::Document* document = ctx.engine().document(view.id);
  if (!placement || !document) return false;
  // The screen direction on the displayed page, whatever the view's turn.
  const std::array<float, 2> origin{placement->rect[0], placement->rect[1]};
  const std::array<float, 2> a = placement->screen_to_page(origin[0], origin[1]);
  const std::array<float, 2> b = placement->screen_to_page(origin[0] + arrow[0], origin[1] + arrow[1]);
  const double du = b[0] - a[0], dv = b[1] - a[1];
  const double length = std::hypot(du, dv);
  if (!(length > 0)) return false;
  const double step = io.KeyShift ? kShiftArrowStep : kArrowStep;
  object_ui::queue_move(state, *document, *state.page, du / length * step, dv / length * step);
  return true;
}

void ObjectSelectionTool::after_canvas(Ctx& ctx, DocView& view) {
  ObjectSelection& state = objects_of(view);
  if (ctx.tools().current().tag != QuickToolTag::EditText) {
    object_ui::clear(state);
    state.pending.reset();
  }
  // Let go off every page in reach.
  if (state.drag && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) state.drag.reset();
  if (std::optional<engine::MoveObjects> move = std::exchange(state.pending, std::nullopt)) {
    ctx.edits().apply(view.id, std::move(*move));
    if (ctx.window()) ctx.window()->request_repaint();
  }
  if (std::optional<std::string> message = std::exchange(state.message, std::nullopt)) {
    ctx.notices().show(std::move(*message));
  }
}

void ObjectSelectionTool::state(nlohmann::json& out, const Ctx& ctx) const {
  const DocView* view = ctx.tabs().active_view();
  if (!view || !objects_of(*view).page) return;
  nlohmann::json selected = nlohmann::json::array();
  for (const PageObject& object : objects_of(*view).objects) {
    selected.push_back({{"label", object.label}, {"rect", object.rect}});
  }
  out["object_selection"] = {{"page", *objects_of(*view).page + 1}, {"objects", std::move(selected)}};
}

}  // namespace vl::desktop
