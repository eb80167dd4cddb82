// The form tool: "form.prepare" turns it on; the document's fields are
// outlined on the pages while it is on (or while fields are highlighted),
// clicks pick fields, a double-click asks for a field's properties, and a
// secondary click on a field opens the field menu (arrange, properties,
// duplicate, delete).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "desktop/core/page_tool.hpp"
#include "desktop/core/per_document.hpp"

namespace vl::desktop {

class FormFieldsTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.form_fields"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override { return {}; }
  int priority() const override { return 50; }
  // While on: picks fields; true over a field.
  bool pointer(PageCtx& page) override;
  void paint(PageCtx& page) override;
  // The properties a double-click asked for, and the field menu.
  void after_canvas(Ctx& ctx, DocView& view) override;
  void document_closed(engine::DocumentId document) override { menus_.forget(document); }
  std::size_t documents_kept() const override { return menus_.size(); }

  bool authoring() const { return authoring_; }
  // The field the last secondary click on the document's pages was on (tests).
  std::optional<std::string> context_field(engine::DocumentId document) const;

 private:
  // The field a secondary click was on and that click asking for the
  // menu; a double-click on a widget asking for its field's properties.
  struct FieldMenu {
    std::optional<std::string> field;
    std::uint64_t widget = 0;
    bool requested = false;
    std::optional<std::pair<std::string, std::uint64_t>> properties;
  };
  void draw_menu(Ctx& ctx, DocView& view, const engine::Document& document, FieldMenu& menu);

  bool authoring_ = false;
  PerDocument<FieldMenu> menus_;
};

}  // namespace vl::desktop
