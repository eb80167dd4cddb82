// Editing the page's own text ("Edit text & images"): the paragraph pass
// outlines every paragraph of the pages in reach, a click opens one in
// the on-page editor, a drag moves or rewraps it; each change is one undo
// step, "Edit text", the same engine edit the command line's edit_text
// makes. An image pass registered under the same tool with a lower
// priority is asked first on each page; a page whose pointer it took is
// left to it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/page_tool.hpp"
#include "desktop/core/per_document.hpp"
#include "desktop/models/text_edit_state.hpp"
#include "edit/text/paragraphs.hpp"
#include "paragraph_pass.hpp"

namespace vl::desktop {

class EditTextTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.edit_text"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override;
  int priority() const override { return 47; }
  bool pointer(PageCtx& page) override;
  // Applies what the pass left, in order, opens what was clicked, then
  // runs the editor.
  void after_canvas(Ctx& ctx, DocView& view) override;
  void document_closed(engine::DocumentId document) override { states_.forget(document); }
  std::size_t documents_kept() const override { return states_.size(); }
  // "edit_text_told": what the card shows, while it shows.
  void state(nlohmann::json& out, const Ctx& ctx) const override;

  // The drag in progress (tests).
  const std::optional<edit_text::TextDrag>* drag(engine::DocumentId document) const;
  // The edits waiting for the end of the frame, in the order they came
  // (tests); null before the tool met the document.
  std::vector<engine::Edit>* pending(engine::DocumentId document);

 private:
  struct State {
    edit_text::PassMemory pass;
    // Each page's paragraphs as of the document revision they were read at.
    std::map<std::uint64_t, std::vector<edit::text::Paragraph>> runs;
    std::optional<std::uint64_t> version;
    // What the last applied paragraph edit told, while the document is as
    // that edit left it (version); typed is the editor as it was
    // committed, for Edit again.
    struct Told {
      std::string text;
      std::uint64_t version = 0;
      edit_text::TextEditState typed;
      // The card has been drawn: opening another paragraph keeps the edit.
      bool shown = false;
    };
    std::optional<Told> told;
  };
  const std::vector<edit::text::Paragraph>& runs(State& state, const engine::Document& document, std::uint64_t page);
  // Applies what the open editor hands back, if anything; false when the
  // engine refused it, which leaves the editor open as typed.
  bool commit_editor(Ctx& ctx, DocView& view, State& state, std::optional<engine::EditParagraph> edit);
  bool commit_editor(Ctx& ctx, DocView& view, State& state);
  // The open paragraph's box and lines as the engine reads them now.
  void refresh_editor(Ctx& ctx, DocView& view, State& state);
  void open_editor(Ctx& ctx, DocView& view, State& state, std::uint64_t page, std::size_t run);
  void run_editor(Ctx& ctx, DocView& view, State& state);
  // The card of what the last edit told once the editor closed, or a
  // notice when another paragraph's editor opened meanwhile.
  void show_told(Ctx& ctx, DocView& view, State& state);

  PerDocument<State> states_;
};

}  // namespace vl::desktop
