// The form tool: "form.prepare" turns Prepare Form on for the active
// document (each document has its own mode and opens filling); its
// fields are outlined on the pages while it is on (or while fields are
// highlighted). In Prepare Form the form.add.* commands place new fields,
// widgets are picked by click, Shift or Ctrl click and marquee, moved and
// resized with the mouse, deleted with Delete, a double-click asks for a
// field's properties, and a secondary click opens the field menu
// (arrange, properties, duplicate, delete).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "desktop/canvas/field_marks.hpp"
#include "desktop/core/page_tool.hpp"
#include "desktop/core/per_document.hpp"
#include "desktop/models/field_kinds.hpp"
#include "desktop/models/field_selection.hpp"

namespace vl::desktop {

class FormFieldsTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.form_fields"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override { return {}; }
  int priority() const override { return 50; }
  // In Prepare Form: picks, moves, resizes and adds fields; true while it
  // holds the pointer on the page.
  bool pointer(PageCtx& page) override;
  void paint(PageCtx& page) override;
  // Delete and Escape for the selection.
  bool keys(Ctx& ctx, DocView& view, bool typing) override;
  // The selection kept in step with the fields, the properties a
  // double-click asked for, and the field menu.
  void after_canvas(Ctx& ctx, DocView& view) override;
  void document_closed(engine::DocumentId document) override { docs_.forget(document); }
  std::size_t documents_kept() const override { return docs_.size(); }

  // Whether the document is in Prepare Form.
  bool authoring(engine::DocumentId document) const;
  // The field the last secondary click on the document's pages was on (tests).
  std::optional<std::string> context_field(engine::DocumentId document) const;
  // The document's selection (tests); null before its first frame.
  const prepare::PrepareState* selection(engine::DocumentId document) const;
  // The fields the document's pages outline while fields are highlighted
  // (tests); empty before a frame outlined them.
  std::span<const canvas::FieldMark> field_marks(engine::DocumentId document) const;

 private:
  // The field a secondary click was on and that click asking for the
  // menu; a double-click on a widget asking for its field's properties.
  struct FieldMenu {
    std::optional<std::string> field;
    std::uint64_t widget = 0;
    bool requested = false;
    std::optional<prepare::WidgetKey> properties;
  };
  // What the tool keeps for one document: its selection, its menu, the
  // fields of the revision last read, and the fields outlined while
  // highlighted with the revision they were read from.
  struct Prepared {
    bool authoring = false;
    prepare::PrepareState state;
    FieldMenu menu;
    std::vector<forms::Field> fields;
    std::optional<std::uint64_t> fields_version;
    // The revision a field was added on: the selection waits for the next.
    std::optional<std::uint64_t> added_on;
    std::vector<canvas::FieldMark> marks;
    std::optional<std::uint64_t> marks_version;
  };
  Prepared& prepared(const DocView& view, const engine::Document& document);
  void add_kind(Ctx& ctx, prepare::FieldKind kind);
  void draw_menu(Ctx& ctx, DocView& view, const engine::Document& document, Prepared& prepared);

  PerDocument<Prepared> docs_;
};

}  // namespace vl::desktop
