/*
 * Places a built-in or custom stamp where the user clicks. pointer() merely remembers the
 * document, page and PDF point, and after_canvas() builds the edit that fits the current tool and
 * applies it. The tool's payload says which stamp is meant: a kind tag for built-in stamps, an
 * index into the settings' list for custom ones.
 */
#include "stamp_tool.hpp"

#include <utility>

#include "annot/create.hpp"
#include "annot/stamp_kind.hpp"
#include "desktop/canvas/page_input.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/requests/panels.hpp"
#include "desktop/settings.hpp"
#include "engine/comment_edits.hpp"

namespace vl::desktop {
namespace {

constexpr QuickToolTag kTags[] = {QuickToolTag::Stamp, QuickToolTag::CustomStamp};

// The built-in stamp at its own size, centred on the point; the dated
// ones carry the author and the time.
std::optional<engine::Edit> built_in_stamp(Ctx& ctx, std::uint64_t tag, std::uint64_t page, std::array<double, 2> at) {
  // The payload is narrowed to eight bits for the lookup; a tag with no stamp kind gives no edit.
  const std::optional<annot::StampKind> kind = annot::StampKind::from_tag(static_cast<std::uint8_t>(tag));
  if (!kind) return std::nullopt;
  const annot::StampKind::Size size = kind->default_size();
  // Half the size goes to each side: a 100 by 40 stamp clicked at (200, 300) gets {150, 280, 250,
  // 320}.
  const annot::Rect rect{at[0] - size.width / 2, at[1] - size.height / 2, at[0] + size.width / 2,
                         at[1] + size.height / 2};
  const std::string& author = ctx.settings().author;
  std::optional<std::string> by_line;
  if (kind->category() == annot::StampCategory::Dynamic) by_line = ctx.engine().stamp_time_text(author);
  annot::AnnotKind shape(annot::AnnotKind::DynamicStamp{*kind, rect, std::move(by_line)});
  // The style has to be taken from the shape before the shape is moved into the annotation.
  annot::AnnotStyle look = shape.default_style();
  return engine::AddComment{annot::NewAnnotation{std::move(look), "", author, std::move(shape), page}};
}

// The custom stamp's picture centred on the point at its natural size.
std::optional<engine::Edit> custom_stamp(Ctx& ctx, std::uint64_t index, std::uint64_t page, std::array<double, 2> at) {
  const std::vector<CustomStamp>& stamps = ctx.settings().custom_stamps;
  // The index was stored when the tool was picked, so it is checked against the list as it is now.
  if (index >= stamps.size()) return std::nullopt;
  const CustomStamp& stamp = stamps[index];
  return engine::AddPictureStamp{stamp.name,
                                 engine::PictureSource{stamp.file, stamp.data, stamp.page},
                                 stamp.category,
                                 page,
                                 {at[0], at[1], at[0], at[1]},
                                 ctx.settings().author};
}

}  // namespace

void StampTool::attach(CommandTable& commands, Requests& requests) {
  requests.expect<ShowTool>();
  commands.add("comment.stamp", {[](Ctx& ctx) { ctx.requests().ask(ctx, ShowTool{"stamp"}); }, nullptr});
}

std::span<const QuickToolTag> StampTool::tags() const { return kTags; }

bool StampTool::pointer(PageCtx& page) {
  if (page.taken || !page.geometry || !page.here || !page.document.can_comment()) return false;
  // Set while the pointer is merely over the page, before any click, as long as a stamp could be
  // placed there.
  page.holds_links = true;
  if (!page.input.clicked) return false;
  clicked_ = Click{page.view.id, page.page, canvas::screen_to_pdf(page.placement, *page.geometry, *page.here)};
  return true;
}

void StampTool::after_canvas(Ctx& ctx, DocView& view) {
  // A click waits here until the pass for its own document; passes for other views leave it alone.
  if (!clicked_ || clicked_->document != view.id) return;
  // The click is used up even if no edit can be built or the edit fails, so it is not retried on
  // later frames.
  const Click click = *std::exchange(clicked_, std::nullopt);
  QuickTool& tool = ctx.tools().current();
  std::optional<engine::Edit> edit;
  if (tool.tag == QuickToolTag::Stamp) edit = built_in_stamp(ctx, tool.payload, click.page, click.at);
  if (tool.tag == QuickToolTag::CustomStamp) edit = custom_stamp(ctx, tool.payload, click.page, click.at);
  // tool is a reference to the host's current tool, so this assignment deselects the stamp. If the
  // edit is not applied the stamp stays picked and the user can click again.
  if (edit && ctx.edits().apply(view.id, std::move(*edit))) tool = QuickTool{};
}

}  // namespace vl::desktop
