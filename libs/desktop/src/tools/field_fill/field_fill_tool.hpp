// Filling in the form on the page with the selection tool, outside form
// editing: a click on a check box or radio button sets it, a click on a
// text field, drop-down list or list box opens the in-place editor over
// it, Tab and Shift+Tab take the editor through the form's widgets. Each
// value filled in is one undo step, "Fill in {name}", through the same
// engine edit the command line's form_fill makes. Clear form and Flatten
// form fields run here too, as they end or fill in the open editor.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/page_tool.hpp"
#include "desktop/core/per_document.hpp"
#include "editor_frame.hpp"
#include "inline_editor.hpp"
#include "widget_hit.hpp"

namespace vl::desktop {

class FieldFillTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.field_fill"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override;
  int priority() const override { return 52; }
  // Over a widget: takes the pointer, and remembers a click on it.
  bool pointer(PageCtx& page) override;
  // The outline of the widget being edited and of a fillable one under
  // the pointer.
  void paint(PageCtx& page) override;
  // What the click asked for, then the editor's frame.
  void after_canvas(Ctx& ctx, DocView& view) override;
  void document_closed(engine::DocumentId document) override { states_.forget(document); }
  std::size_t documents_kept() const override { return states_.size(); }

  // The document's open editor and the one last committed (tests).
  const std::optional<forms_ui::InlineEditor>* editor(engine::DocumentId document) const;
  const std::optional<forms_ui::InlineEditor>* committed(engine::DocumentId document) const;

 private:
  struct FillState {
    std::optional<forms_ui::InlineEditor> editor;
    std::optional<forms_ui::InlineEditor> committed;
    forms_ui::EditorPopups popups;
    // The form as of the document revision it was read at.
    std::vector<forms::Field> fields;
    std::optional<std::uint64_t> version;
    // This frame's widget under the pointer and click.
    std::optional<forms_ui::WidgetHit> hover;
    std::optional<forms_ui::WidgetHit> click;
    bool reveal = false;  // Tab opened the editor: its widget is brought into sight
  };
  FillState& read(const engine::Document& document);
  // Whether the form tool edits the fields now.
  static bool authoring(Ctx& ctx);
  void act_on_click(Ctx& ctx, DocView& view, FillState& state, forms_ui::WidgetHit hit);
  void run_editor(Ctx& ctx, DocView& view, FillState& state);
  // The editor's value filled in, if it changed; the editor goes. False
  // when the engine refused the value.
  bool commit(Ctx& ctx, DocView& view, FillState& state);
  // tell: what the engine says of the edit becomes the notice.
  bool apply(Ctx& ctx, DocView& view, engine::Edit edit, bool tell = false);
  void move(Ctx& ctx, DocView& view, FillState& state, bool forward);

  PerDocument<FillState> states_;
};

}  // namespace vl::desktop
