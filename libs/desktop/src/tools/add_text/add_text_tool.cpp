/*
 * Lets the user add text and images to a page and change them later. Each document has a Doc with
 * its list of added items and the state of selection, drag and open text box. pointer() and keys()
 * change that state and yield edits, after_canvas draws the open text box, and draw_properties
 * shows the section for the selected item. Changes reach the document only as edits, and doc()
 * reads the items again once the revision has moved on.
 */
#include "add_text_tool.hpp"

#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "content_input.hpp"
#include "content_paint.hpp"
#include "content_sections.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/format_text.hpp"
#include "desktop/open_file.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/panels.hpp"
#include "desktop/requests/tools.hpp"
#include "shell/key.hpp"
#include "text_box_overlay.hpp"

namespace vl::desktop {
namespace {

using content_ui::ContentEditState;
using content_ui::ItemRef;

constexpr QuickToolTag kTags[] = {QuickToolTag::AddText};

bool current(const Ctx& ctx) { return ctx.tools().current().tag == QuickToolTag::AddText; }

void use_tool(Ctx& ctx) {
  ctx.tools().current() = QuickTool{QuickToolTag::AddText};
  ctx.tools().held().reset();
  ctx.requests().ask(ctx, ShowTool{"edit"});
}

int imgui_cursor(content_ui::ItemCursor cursor) {
  switch (cursor) {
    case content_ui::ItemCursor::Text: return ImGuiMouseCursor_TextInput;
    case content_ui::ItemCursor::Move: return ImGuiMouseCursor_ResizeAll;
    case content_ui::ItemCursor::ResizeNeSw: return ImGuiMouseCursor_ResizeNESW;
    case content_ui::ItemCursor::ResizeNwSe: break;
  }
  return ImGuiMouseCursor_ResizeNWSE;
}

std::size_t count_on_page(const std::vector<edit::added::AddedEntry>& entries, std::uint64_t page) {
  return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(),
                                                [page](const edit::added::AddedEntry& e) { return e.page == page; }));
}

}  // namespace

void AddTextTool::attach(CommandTable& commands, Requests& requests) {
  commands.add("edit.text", {[](Ctx& ctx) { use_tool(ctx); }, nullptr});
  commands.add("edit.image", {[this](Ctx& ctx) { place_image(ctx); }, nullptr});
  // drew is called only when something was drawn, so whoever asked can tell that the section was
  // empty.
  requests.answer<DrawAddedContentProperties>([this](Ctx& ctx, DrawAddedContentProperties asked) {
    if (draw_properties(ctx) && asked.drew) asked.drew();
  });
  requests.expect<ChooseImage>();
  requests.expect<ShowTool>();
}

std::span<const QuickToolTag> AddTextTool::tags() const { return kTags; }

AddTextTool::Doc& AddTextTool::doc(const engine::Document& document) {
  Doc& doc = docs_.of(document.id());
  // Listing the items walks every page, so it is done once a revision. A document that isn't
  // parsed gets an empty list, which also stays until the revision changes.
  if (doc.revision != document.revision()) {
    const engine::ParsedDocument* parsed = document.parsed();
    doc.entries = parsed ? edit::added::list_added_items(parsed->document) : std::vector<edit::added::AddedEntry>();
    doc.revision = document.revision();
  }
  return doc;
}

// Looks without creating: null for a document the tool has no state for.
const ContentEditState* AddTextTool::edit_state(engine::DocumentId document) const {
  const Doc* doc = docs_.find(document);
  return doc ? &doc->state : nullptr;
}

bool AddTextTool::pointer(PageCtx& page) {
  if (page.taken || !page.geometry || !page.document.can_edit_content()) return false;
  Doc& d = doc(page.document);
  const content_ui::ItemsPage items{page.placement, page.page, page.geometry->height, d.entries};
  content_ui::InputOutcome outcome = content_ui::canvas_input(d.state, items, page.input, page.here, new_style_);
  if (outcome.cursor) page.cursors.over = imgui_cursor(*outcome.cursor);
  if (outcome.edit) page.edits.push_back(std::move(*outcome.edit));
  if (outcome.consumed) page.holds_links = true;
  return outcome.consumed;
}

void AddTextTool::paint(PageCtx& page) {
  if (!page.geometry) return;
  Doc& d = doc(page.document);
  const content_ui::ItemsPage items{page.placement, page.page, page.geometry->height, d.entries};
  content_ui::paint_items(page.list, d.state, items, page.input.pointer);
}

bool AddTextTool::keys(Ctx& ctx, DocView& view, bool typing) {
  Doc* d = docs_.find(view.id);
  if (!d) return false;
  const auto pressed = [](shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); };
  const bool del = pressed(shell::Key::Delete) || pressed(shell::Key::Backspace);
  const bool escape = pressed(shell::Key::Escape);
  const bool had = d->state.selected.has_value();
  if (std::optional<engine::Edit> edit = content_ui::handle_keys(d->state, del, escape, typing)) {
    ctx.edits().apply(view.id, std::move(*edit));
    return true;
  }
  // The key also counts as used when it only cleared the selection, as no edit results from that.
  return had && !d->state.selected;
}

void AddTextTool::after_canvas(Ctx& ctx, DocView& view) {
  // A document the tool has not been used on holds no drag or text box:
  // its added items, a walk over every page, wait until the tool is used.
  const engine::Document* document = docs_.find(view.id) ? ctx.engine().document(view.id) : nullptr;
  if (!document) return;
  Doc& d = doc(*document);
  // With another tool chosen a drag can't go on, so it is dropped. An open text box stays.
  if (!current(ctx)) d.state.drag.reset();
  if (!d.state.editing) return;
  const std::uint64_t page = d.state.editing->page;
  // An edit may have removed the page the box was on; its index is checked before the height is
  // read.
  const double height = page < document->view().pages.size() ? document->view().pages[page].height : 0;
  content_ui::OverlayOutcome outcome = content_ui::text_box_overlay(ctx.widgets(), d.state, placement_of(view, page),
                                                                    height, d.entries, std::to_string(view.id));
  if (outcome.edit) ctx.edits().apply(view.id, std::move(*outcome.edit));
}

bool AddTextTool::draw_properties(Ctx& ctx) {
  DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  Doc* d = document ? &doc(*document) : nullptr;
  const edit::added::AddedItem* item = nullptr;
  std::optional<ItemRef> selected = d ? d->state.selected : std::nullopt;
  if (d && selected) {
    // The selected index counts items within their page, not within the list. With entries on
    // pages 0, 0 and 1, the reference {1, 0} means the third entry. A reference that no longer
    // matches leaves item null, and the code goes on as if nothing were selected.
    std::size_t seen = 0;
    for (const edit::added::AddedEntry& entry : d->entries) {
      if (entry.page != selected->page) continue;
      if (seen++ == selected->index) item = &entry.item;
    }
  }
  if (item && item->image()) {
    const edit::added::ImageItem image = *item->image();
    if (std::optional<content_ui::ImageAction> action = content_ui::edit_image_section(widgets, palette, image)) {
      if (std::holds_alternative<content_ui::ReplaceImage>(*action)) {
        const engine::DocumentId id = view->id;
        ChooseImage choose{ImagePurpose::ReplaceImage, {{}, {selected->page, selected->index}}, nullptr};
        // Runs later, when a file has been chosen. It captures the document's id and the item's
        // place by value, because the view and item pointers used here may be gone by then.
        choose.then = [id, at = *selected](Ctx& chosen, const std::filesystem::path& file) {
          auto bytes = read_document_file(file.string());
          if (!bytes.ok()) {
            chosen.notices().notify("Couldn't read {name}: {e}",
                                    {{"name", file.filename().string()}, {"e", bytes.error()}});
            return;
          }
          chosen.edits().apply(
              id, engine::ReplaceAddedImage{file.filename().string(), std::move(bytes).value(), at.page, at.index});
        };
        ctx.requests().ask(ctx, std::move(choose));
      } else {
        const auto* crop = std::get_if<content_ui::CropImage>(&*action);
        // A crop brings its finished image along; for the other actions turned() works out the new
        // one from the current image.
        edit::added::ImageItem changed = crop ? crop->image : content_ui::turned(image, *action);
        ctx.edits().apply(view->id, engine::EditAddedItem{edit::added::AddedItem(std::move(changed)), selected->page,
                                                          selected->index});
      }
    }
    return true;
  }
  if (item && item->text()) {
    const edit::added::TextItem& text = *item->text();
    if (std::optional<TextFormat> style = format_text_section(widgets, palette, content_ui::style_of(text))) {
      // The last style given to a text item is the one new text gets.
      new_style_ = *style;
      // If the item is open in the text box, the box has its own copy of the style and would
      // otherwise keep showing the old one.
      if (d->state.editing && d->state.editing->item == selected->index) d->state.editing->style = *style;
      ctx.edits().apply(view->id, engine::EditAddedItem{edit::added::AddedItem(content_ui::with_style(text, *style)),
                                                        selected->page, selected->index});
    }
    return true;
  }
  if (!current(ctx)) return false;
  content_ui::add_text_hint(widgets, palette);
  // Only a box for new text counts here, one that has no item yet. Its style is changed in place
  // without an edit, as the document doesn't hold the text so far.
  content_ui::TextBox* box = d && d->state.editing && !d->state.editing->item ? &*d->state.editing : nullptr;
  if (std::optional<TextFormat> style = format_text_section(widgets, palette, box ? box->style : new_style_)) {
    new_style_ = *style;
    if (box) box->style = *style;
  }
  return true;
}

void AddTextTool::place_image(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  if (!view) return;
  const engine::DocumentId id = view->id;
  ChooseImage choose{ImagePurpose::Place, {}, nullptr};
  // By the time a file is chosen the user may have closed the document or gone to another tab. The
  // image is placed only if the same document is still in front, on the page then current.
  choose.then = [this, id](Ctx& chosen, const std::filesystem::path& file) {
    DocView* shown = chosen.tabs().active_view();
    const engine::Document* document = chosen.engine().document(id);
    if (!shown || shown->id != id || !document) return;
    auto bytes = read_document_file(file.string());
    if (!bytes.ok()) {
      chosen.notices().notify("Couldn't read {name}: {e}", {{"name", file.filename().string()}, {"e", bytes.error()}});
      return;
    }
    const std::uint64_t page = shown->canvas.current_page;
    // Taken before the edit: with two items on the page, numbered 0 and 1, the new image gets
    // index 2, which is the count before it. This relies on a new item being listed last on its
    // page.
    const std::size_t before = count_on_page(doc(*document).entries, page);
    // A refused edit leaves the selection and the tool as they were.
    if (!chosen.edits().apply(
            id, engine::AddImage{std::nullopt, file.filename().string(), std::move(bytes).value(), page})) {
      return;
    }
    // The new image is selected with the tool that moves and resizes it.
    docs_.of(id).state.selected = ItemRef{page, before};
    use_tool(chosen);
  };
  ctx.requests().ask(ctx, std::move(choose));
}

}  // namespace vl::desktop
