/*
 * Selects and changes the images already on a page while the text editing tool is current. The
 * page pass and the keys only queue edits, a menu or a file request in the document's state;
 * after_canvas then carries them out. The menu, the properties section and the Delete key all name
 * an image by page and index, and build their edits with image_edit. Replacing and saving go on
 * through a file request, whose callback finishes the work.
 */
#include "edit_images_tool.hpp"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/image_action_row.hpp"
#include "desktop/models/image_selection.hpp"
#include "desktop/open_file.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/tools.hpp"
#include "image_hit.hpp"
#include "platform/staging.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

using edit_text::ImageAsk;

constexpr QuickToolTag kTags[] = {QuickToolTag::EditText};
constexpr char kMenu[] = "image-menu";

bool current(const Ctx& ctx) { return ctx.tools().current().tag == QuickToolTag::EditText; }

}  // namespace

void EditImagesTool::attach(CommandTable&, Requests& requests) {
  requests.expect<ChooseImage>();
  requests.expect<ChooseSaveFile>();
  // The asker's drew callback runs only if the section was really drawn, which tells it whether
  // this tool had anything to show.
  requests.answer<DrawPageImageProperties>([this](Ctx& ctx, const DrawPageImageProperties& asked) {
    if (draw_section(ctx) && asked.drew) asked.drew();
  });
}

std::span<const QuickToolTag> EditImagesTool::tags() const { return kTags; }

// Lists a page's images once per document version. Any change of the version key drops the lists
// of all pages, since an edit can shift the indexes; a page is listed again when next asked for.
// The result refers into the cache, so it must not be held across an edit.
const std::vector<edit::images::ImageObject>& EditImagesTool::images(State& state, const engine::Document& document,
                                                                     std::uint64_t page) {
  if (state.version != document.version_key()) {
    state.images.clear();
    state.version = document.version_key();
  }
  const auto found = state.images.find(page);
  if (found != state.images.end()) return found->second;
  return state.images.emplace(page, document.page_images(page)).first->second;
}

bool EditImagesTool::pointer(PageCtx& page) {
  // Leaves the pointer alone where another tool has taken it, and where the document does not
  // allow its content to be edited.
  if (page.taken || !page.geometry || !page.document.can_edit_content()) return false;
  State& state = states_.of(page.view.id);
  return edit_text::image_pass(page, images(state, page.document, page.page), state.pass);
}

// Deletes the selected image on Delete or Backspace and returns true only when it used the key.
// Nothing happens in the middle of a drag, which still needs its selection.
bool EditImagesTool::keys(Ctx&, DocView& view, bool typing) {
  State* state = states_.find(view.id);
  std::optional<edit_text::ImageSelection>& selection = image_selection_of(view);
  // Typing in the paragraph editor keeps its keys.
  if (!state || !selection || selection->drag || typing) return false;
  const auto pressed = [](shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); };
  if (!pressed(shell::Key::Delete) && !pressed(shell::Key::Backspace)) return false;
  state->pass.edits.push_back(
      edit_text::image_edit({engine::ImageAction::Delete{}}, selection->page, selection->index));
  // The index could name a different image once this one is gone, so the selection goes with it.
  selection.reset();
  return true;
}

void EditImagesTool::after_canvas(Ctx& ctx, DocView& view) {
  // Leaving the tool drops the selection and the whole state, with its cached lists and anything
  // still queued.
  if (!current(ctx)) {
    image_selection_of(view).reset();
    states_.forget(view.id);
    return;
  }
  State* found = states_.find(view.id);
  const engine::Document* document = ctx.engine().document(view.id);
  if (!found || !document) return;
  State& state = *found;
  // Each its own step, in the order they came.
  for (engine::Edit& edit : std::exchange(state.pass.edits, {})) ctx.edits().apply(view.id, std::move(edit));
  draw_menu(ctx, view, state, *document);
  if (const auto ask = std::exchange(state.pass.ask, std::nullopt)) {
    const auto [page, index] = ask->second;
    if (ask->first == ImageAsk::Replace) {
      replace(ctx, view.id, page, index);
    } else {
      save_as(ctx, *document, page, index);
    }
  }
}

// Reports the active tab's selected image, and writes nothing if there is none or its index is
// past the page's list. The page is counted from 1 and the index from 0, so the first image of the
// first page gives page 1, index 0. The list is asked of the document directly, so no tool state
// is needed.
void EditImagesTool::state(nlohmann::json& out, const Ctx& ctx) const {
  const DocView* view = ctx.tabs().active_view();
  if (!view || !image_selection_of(*view)) return;
  const engine::Document* document = ctx.engine().document(view->id);
  if (!document) return;
  const auto [page, index] = std::pair{image_selection_of(*view)->page, image_selection_of(*view)->index};
  const std::vector<edit::images::ImageObject> list = document->page_images(page);
  if (index >= list.size()) return;
  out["image_selection"] = {
      {"page", page + 1}, {"index", index}, {"rect", list[index].rect}, {"raster", edit_text::is_raster(list[index])}};
}

void EditImagesTool::draw_menu(Ctx& ctx, DocView& view, State& state, const engine::Document& document) {
  // The request lasts one frame but the popup stays open for many, so its image is copied to
  // menu_for, which the later frames read. OpenPopup is called just once per request.
  if (const auto asked = std::exchange(state.pass.menu, std::nullopt)) {
    state.pass.menu_for = asked;
    ImGui::OpenPopup(kMenu);
  }
  if (!ImGui::BeginPopup(kMenu)) return;
  // EndPopup is owed once BeginPopup has returned true, even when there is no image to show
  // entries for.
  if (!state.pass.menu_for) {
    ImGui::EndPopup();
    return;
  }
  const auto [page, index] = *state.pass.menu_for;
  const std::vector<edit::images::ImageObject>& list = images(state, document, page);
  // An index past the list counts as not raster, which turns off Replace and Save As.
  const bool raster = index < list.size() && edit_text::is_raster(list[index]);
  Widgets& widgets = ctx.widgets();
  for (const edit_text::ImageTurnEntry& entry : edit_text::image_turns()) {
    if (!widgets.menu_item(i18n::tr(entry.label), {})) continue;
    state.pass.edits.push_back(edit_text::image_edit(entry.action, page, index));
    ImGui::CloseCurrentPopup();
  }
  if (widgets.menu_item(i18n::tr("Replace Image…"), {}, raster)) {
    state.pass.ask = std::pair{ImageAsk::Replace, std::pair{page, index}};
    ImGui::CloseCurrentPopup();
  }
  if (widgets.menu_item(i18n::tr("Save Image As…"), {}, raster)) {
    state.pass.ask = std::pair{ImageAsk::SaveAs, std::pair{page, index}};
    ImGui::CloseCurrentPopup();
  }
  ImGui::Separator();
  if (widgets.menu_item(i18n::tr("Delete"), {})) {
    image_selection_of(view).reset();
    state.pass.edits.push_back(edit_text::image_edit({engine::ImageAction::Delete{}}, page, index));
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

// Draws the properties section for the selected image and returns whether it did. It returns
// false, with nothing drawn, when the tool is not current, nothing is selected or the image is not
// in the page's list.
bool EditImagesTool::draw_section(Ctx& ctx) {
  DocView* view = ctx.tabs().active_view();
  if (!current(ctx) || !view || !image_selection_of(*view)) return false;
  const engine::Document* document = ctx.engine().document(view->id);
  State* state = states_.find(view->id);
  if (!document || !state) return false;
  const auto [page, index] = std::pair{image_selection_of(*view)->page, image_selection_of(*view)->index};
  const std::vector<edit::images::ImageObject>& list = images(*state, *document, page);
  // An image gone since it was picked shows nothing until another is.
  if (index >= list.size()) return false;
  Widgets& widgets = ctx.widgets();
  widgets.section_heading("Edit image", ctx.palette());
  // The page's images keep their picture whole: there is no crop row.
  const std::optional<content_ui::ImageButton> pressed =
      content_ui::image_action_row(widgets, ctx.palette(), edit_text::is_raster(list[index]));
  if (pressed) {
    using content_ui::ImageButton;
    using engine::ImageAction;
    if (*pressed == ImageButton::Replace) {
      replace(ctx, view->id, page, index);
    } else {
      // Rotation counts clockwise quarter turns, so one turn counterclockwise is three clockwise:
      // 3 x 90 = 270 degrees. The last case takes every button not named before it.
      const ImageAction action = *pressed == ImageButton::RotateCounterclockwise ? ImageAction{ImageAction::Rotate{3}}
                                 : *pressed == ImageButton::RotateClockwise      ? ImageAction{ImageAction::Rotate{1}}
                                 : *pressed == ImageButton::FlipHorizontal       ? ImageAction{ImageAction::Flip{true}}
                                                                           : ImageAction{ImageAction::Flip{false}};
      // Applied at once and not queued, unlike the edits from the menu and the keys.
      ctx.edits().apply(view->id, edit_text::image_edit(action, page, index));
    }
  }
  return true;
}

// Asks for a picture file and swaps it in when one is chosen. The callback runs later, so it
// captures the document's id and the image's position by value and holds no pointer to a view or
// document that may be closed by then.
void EditImagesTool::replace(Ctx& ctx, engine::DocumentId document, std::uint64_t page, std::size_t index) {
  ChooseImage choose{ImagePurpose::ReplaceCanvasImage, {{}, {page, index}}, nullptr};
  choose.then = [document, page, index](Ctx& chosen, const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    auto bytes = read_document_file(file.string());
    // A file that cannot be read ends in a notice, and the document is left as it was.
    if (!bytes.ok())
      return chosen.notices().notify("Couldn't read {name}: {e}", {{"name", name}, {"e", bytes.error()}});
    // The engine refuses what is no picture, or too large a one, with its
    // message, and changes nothing then.
    chosen.edits().apply(
        document, edit_text::image_edit({engine::ImageAction::Replace{name, std::move(bytes).value()}}, page, index));
  };
  ctx.requests().ask(ctx, std::move(choose));
}

// Exports the image before asking where to save it, so a failed export is reported without a file
// dialog. The callback owns the exported bytes, so what it writes is the image as it was when
// asked for, even if the document is edited or closed in the meantime.
void EditImagesTool::save_as(Ctx& ctx, const engine::Document& document, std::uint64_t page, std::size_t index) {
  auto exported = document.export_image(page, index);
  if (!exported.ok()) return ctx.notices().notify("Couldn't save the image: {e}", {{"e", exported.error()}});
  engine::ExportedImage image = std::move(exported).value();
  ctx.requests().ask(
      ctx, ChooseSaveFile{document.id(),
                          edit_text::saved_image_name(page, index, image.extension),
                          {},
                          [bytes = std::move(image.bytes)](Ctx& chosen, const std::filesystem::path& path) {
                            const auto written =
                                platform::staging::replace_file(path, bytes, platform::staging::NameForm::Desktop);
                            if (written.ok()) {
                              chosen.notices().notify("Saved {name}", {{"name", path.string()}});
                            } else {
                              chosen.notices().notify("Couldn't save: {e}", {{"e", written.error().message}});
                            }
                          }});
}

}  // namespace vl::desktop
