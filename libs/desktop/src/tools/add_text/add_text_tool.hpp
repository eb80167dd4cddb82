// The Add text tool ("edit.text"): a click on empty page space opens a text
// box, a double click reopens a text item the program added; the added
// text and images can be selected, moved, resized from their corners and
// deleted, each change one engine edit. "edit.image" places a chosen
// picture on the current page and selects it. For the Edit properties
// section of the Tools panel the tool draws what it has selected or is
// about to add: "Edit image" for an image item, "Format text" for a text
// item, or, while it is the current tool, for the open box or new text.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "content_edit_state.hpp"
#include "desktop/core/page_tool.hpp"
#include "desktop/core/per_document.hpp"

namespace vl::desktop {

class AddTextTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.add_text"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override;
  int priority() const override { return 45; }
  bool pointer(PageCtx& page) override;
  void paint(PageCtx& page) override;
  bool keys(Ctx& ctx, DocView& view, bool typing) override;
  // Shows the open box's editor, whatever tool is current, so that what
  // was typed is never dropped unasked.
  void after_canvas(Ctx& ctx, DocView& view) override;
  void document_closed(engine::DocumentId document) override { docs_.forget(document); }
  std::size_t documents_kept() const override { return docs_.size(); }

  // Tests: the document's selection, box and drag; the style new boxes get.
  const content_ui::ContentEditState* edit_state(engine::DocumentId document) const;
  content_ui::TextStyle& new_text_style() { return new_style_; }

 private:
  struct Doc {
    content_ui::ContentEditState state;
    // The document's added items, as of this revision.
    std::optional<std::uint64_t> revision;
    std::vector<edit::added::AddedEntry> entries;
  };
  // The document's state with its item list brought up to date.
  Doc& doc(const engine::Document& document);
  // Whether it drew a section.
  bool draw_properties(Ctx& ctx);
  void place_image(Ctx& ctx);

  PerDocument<Doc> docs_;
  content_ui::TextStyle new_style_ = content_ui::default_new_text_style();
};

}  // namespace vl::desktop
