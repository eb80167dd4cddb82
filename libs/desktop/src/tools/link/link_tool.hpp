// The link tool: picked by its command with a notice saying how it works;
// every link of a drawn page outlined, a rectangle dragged on a page
// asking for the link dialog over it, a link selected by a click and
// opened for its properties by a double-click, and Delete or Backspace
// deleting the selected link.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "annot/links.hpp"
#include "desktop/core/page_tool.hpp"
#include "desktop/core/per_document.hpp"
#include "link_steps.hpp"

namespace vl::desktop {

class LinkTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.link"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override;
  int priority() const override { return 30; }
  bool pointer(PageCtx& page) override;
  void paint(PageCtx& page) override;
  bool keys(Ctx& ctx, DocView& view, bool typing) override;
  // The link dialog asked for a new link or a link's properties; the
  // selection let go once another tool is current.
  void after_canvas(Ctx& ctx, DocView& view) override;
  void document_closed(engine::DocumentId document) override { links_.forget(document); }
  std::size_t documents_kept() const override { return links_.size(); }
  // The tool's state over the document's pages (tests), beside the
  // ui.state writer it would otherwise hide.
  using PageToolUnit::state;
  link_ui::LinkToolState& state(engine::DocumentId document) { return links_.of(document).state; }

 private:
  // The document's links with their places in the pages' Annots, as of
  // the revision that was read.
  struct Links {
    link_ui::LinkToolState state;
    std::vector<annot::links::LinkInfo> list;
    std::optional<std::uint64_t> version;
  };
  Links& read(const engine::Document& document, engine::DocumentId id);
  PerDocument<Links> links_;
};

}  // namespace vl::desktop
