/*
 * Connects the crop steps to the tool host: the command makes crop the current tool, and pointer
 * runs the steps for a page and queues the edit they yield. Drags are kept per document, so one
 * tab's drag does not show in another. A double-click is only noted during the page pass and
 * becomes a request once the canvas is done.
 */
#include "crop_tool.hpp"

#include <string>
#include <utility>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/dialogs.hpp"

namespace vl::desktop {
namespace {

constexpr QuickToolTag kTags[] = {QuickToolTag::Crop};

}  // namespace

void CropTool::attach(CommandTable& commands, Requests& requests) {
  commands.add("page.crop", {[](Ctx& ctx) {
                               ctx.tools().current() = QuickTool{QuickToolTag::Crop};
                               ctx.tools().held().reset();
                               ctx.notices().show(std::string(i18n::tr(
                                   "Drag a rectangle on a page to crop it; double-click a page for Set Page Boxes")));
                             },
                             nullptr});
  requests.expect<OpenPageBoxes>();
}

std::span<const QuickToolTag> CropTool::tags() const { return kTags; }

bool CropTool::pointer(PageCtx& page) {
  if (!page.geometry) return false;
  crop::CropOutcome outcome = crop::crop_tool(page.list, drags_.of(page.view.id), page.input, page.placement, page.page,
                                              *page.geometry, page.document.can_change_pages());
  if (outcome.edit) page.edits.push_back(std::move(*outcome.edit));
  if (outcome.page_boxes) {
    // The request carries no page number, so the double-clicked page is made the current one
    // before it is sent.
    page.view.canvas.current_page = page.page;
    boxes_asked_ = true;
  }
  return false;
}

void CropTool::after_canvas(Ctx& ctx, DocView&) {
  // The exchange clears the flag as it reads it, so one double-click asks once and not again in
  // each later frame.
  if (std::exchange(boxes_asked_, false)) ctx.requests().ask(ctx, OpenPageBoxes{});
}

std::optional<crop::CropDrag> CropTool::drag(engine::DocumentId document) const {
  // A document without an entry and one whose entry holds no drag both give nullopt.
  const std::optional<crop::CropDrag>* drag = drags_.find(document);
  return drag ? *drag : std::nullopt;
}

}  // namespace vl::desktop
