// The fill-and-sign tools: picked by their commands or from the quick
// tool strip's Fill & Sign button and its menu; a click on a page with one
// places its mark, today's date, the saved signature or initials (or asks
// for them first), or starts a text typed in place. Each is one undo step.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "desktop/core/page_tool.hpp"
#include "desktop/core/per_document.hpp"
#include "desktop/models/signature_texture.hpp"
#include "placement.hpp"
#include "text_box.hpp"

namespace vl::desktop {

class FillSignTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.fill_sign"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override;
  int priority() const override { return 40; }
  bool pointer(PageCtx& page) override;
  // Places what the click asked for, shows the picture under the pointer
  // and the text being typed.
  void after_canvas(Ctx& ctx, DocView& view) override;
  void strip_button(Ctx& ctx, float size, std::optional<std::string>& command) override;
  void document_closed(engine::DocumentId document) override { pending_text_.forget(document); }
  std::size_t documents_kept() const override { return pending_text_.size(); }
  // Frees the pointer picture's textures once no frame draws them.
  void upkeep(Ctx& ctx) override;
  // The text being typed on the document's pages (tests).
  const std::optional<fill_sign::PendingText>& pending_text(engine::DocumentId document) const;

 private:
  void preview_picture(Ctx& ctx, const DocView& view, const engine::Document& document,
                       const fill_sign::PageClick& hover, fill_sign::FillSignTool tool);

  // The pointer and the click over the pages this frame.
  fill_sign::PagePointer pointer_;
  PerDocument<std::optional<fill_sign::PendingText>> pending_text_;
  fill_sign::SignatureTexture texture_;
  // Replaced picture textures: those of this frame, and those of the frame
  // before, which nothing draws any more.
  std::vector<shell::TextureId> retired_;
  std::vector<shell::TextureId> undrawn_;
};

}  // namespace vl::desktop
