// Selecting page text with the pointer under the tools that select text:
// the selection painted on its page, changed by the frame's pointer, and
// marked finished for the tools that act on it (text markup comments).
#pragma once

#include <cstdint>

#include "desktop/core/page_tool.hpp"
#include "desktop/core/per_document.hpp"

namespace vl::desktop {

class TextSelectTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.text_select"; }
  std::span<const QuickToolTag> tags() const override { return {}; }
  int priority() const override { return 70; }
  // Changes the selection, unless an earlier tool took the pointer.
  bool pointer(PageCtx& page) override;
  void paint(PageCtx& page) override;
  // After the tools before it have read that the selection finished.
  void after_canvas(Ctx& ctx, DocView& view) override;
  void document_closed(engine::DocumentId document) override { clicks_.forget(document); }
  std::size_t documents_kept() const override { return clicks_.size(); }

 private:
  // The click count of the last click on the document's page text, which
  // a quick next click raises to a word, a line, the page.
  PerDocument<std::uint32_t> clicks_;
};

}  // namespace vl::desktop
