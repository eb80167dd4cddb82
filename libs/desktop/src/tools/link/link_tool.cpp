// The link tool as the program runs it: picked by its command with a
// notice saying how it works, the selection let go once another tool is
// current, and the link dialog asked for a new link's rectangle or a
// link's properties; links made at once from the web addresses in the
// text, and every link taken off the pages.
#include "link_tool.hpp"

#include <imgui.h>

#include <string>
#include <utility>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/dialogs.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

constexpr QuickToolTag kTags[] = {QuickToolTag::Link};

// Every web address written in the active document's text and not yet
// linked becomes a link, all of them one undo step.
void links_from_urls(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  if (!view) return;
  std::vector<engine::LinkCandidate> found = ctx.engine().find_unlinked_web_addresses(view->id);
  if (found.empty()) {
    ctx.notices().show(std::string(i18n::tr("No unlinked web addresses were found in the text")));
    return;
  }
  const std::uint64_t count = found.size();
  if (ctx.edits().apply(view->id, engine::CreateLinks{std::move(found), annot::links::LinkStyle{}})) {
    ctx.notices().show(i18n::current().tr_plural(count, "Created {n} link", "Created {n} links"));
  }
}

}  // namespace

void LinkTool::attach(CommandTable& commands, Requests& requests) {
  commands.add("edit.link", {[](Ctx& ctx) {
                               ctx.tools().current() = QuickTool{QuickToolTag::Link};
                               ctx.tools().held().reset();
                               ctx.notices().show(std::string(
                                   i18n::tr("Drag a rectangle to create a link; double-click a link to edit it")));
                             },
                             nullptr});
  commands.add("edit.links_from_urls", {[](Ctx& ctx) { links_from_urls(ctx); }, nullptr});
  commands.add("edit.remove_links", {[](Ctx& ctx) {
                                       if (const DocView* view = ctx.tabs().active_view())
                                         (void)ctx.edits().apply(view->id, engine::RemoveAllLinks{});
                                     },
                                     nullptr});
  requests.expect<OpenLinkDialog>();
}

std::span<const QuickToolTag> LinkTool::tags() const { return kTags; }

// A change may move other annotations into the selected link's place in
// Annots: the selection goes, so that Delete never removes another link.
LinkTool::Links& LinkTool::read(const engine::Document& document, engine::DocumentId id) {
  Links& links = links_.of(id);
  if (links.version == document.version_key()) return links;
  links.version = document.version_key();
  links.state.selected.reset();
  links.state.last_click.reset();
  const engine::ParsedDocument* parsed = document.parsed();
  links.list = parsed ? annot::links::list_links(parsed->document) : std::vector<annot::links::LinkInfo>();
  return links;
}

bool LinkTool::pointer(PageCtx& page) {
  Links& links = read(page.document, page.view.id);
  if (page.geometry && page.document.can_edit_content() &&
      link_ui::link_tool(links.state, page.input, page.placement, page.page, *page.geometry, links.list)) {
    page.holds_links = true;
  }
  return false;
}

void LinkTool::paint(PageCtx& page) {
  if (!page.geometry) return;
  const Links& links = read(page.document, page.view.id);
  link_ui::paint_links(page.list, links.state, page.input.pointer, page.placement, page.page, *page.geometry,
                       links.list);
}

bool LinkTool::keys(Ctx& ctx, DocView& view, bool typing) {
  const auto pressed = [](shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); };
  link_ui::LinkKeys keys =
      link_ui::link_keys(links_.of(view.id).state, typing,
                         pressed(shell::Key::Delete) || pressed(shell::Key::Backspace), pressed(shell::Key::Escape));
  if (keys.edit) ctx.edits().apply(view.id, std::move(*keys.edit));
  return keys.used;
}

void LinkTool::after_canvas(Ctx& ctx, DocView& view) {
  Links* links = links_.find(view.id);
  if (!links) return;
  link_ui::LinkToolState& state = links->state;
  if (ctx.tools().current().tag != QuickToolTag::Link) state.selected.reset();
  if (const std::optional<link_ui::NewLink> made = std::exchange(state.pending_new, std::nullopt)) {
    ctx.requests().ask(ctx, OpenLinkDialog{made->page, made->area, std::nullopt});
  }
  if (const std::optional<link_ui::LinkRef> link = std::exchange(state.pending_open, std::nullopt)) {
    ctx.requests().ask(ctx, OpenLinkDialog{link->page, std::nullopt, link->index});
  }
}

}  // namespace vl::desktop
