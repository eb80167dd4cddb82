// The form tool as the canvas and the command reach it: fields outlined on
// the pages, picked by clicks, and the field menu a secondary click opens,
// whose entries arrange or delete the picked fields or ask for their
// properties dialog or for duplicating one.
#include "form_fields_tool.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/canvas/field_arrange.hpp"
#include "desktop/canvas/field_marks.hpp"
#include "desktop/canvas/page_overlays.hpp"
#include "desktop/canvas/select_all.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop {
namespace {

constexpr ImU32 kSelectionLine = IM_COL32(58, 123, 240, 255);
constexpr ImU32 kFieldFill = IM_COL32(110, 142, 245, 48);
constexpr ImU32 kFieldLine = IM_COL32(110, 142, 245, 255);
constexpr ImU32 kRequiredLine = IM_COL32(227, 34, 34, 255);

// The widgets of the document's revision, read again after every change.
void refresh_field_marks(DocView& view, const engine::Document& document, bool form_authoring) {
  if ((!view.highlight_fields && !form_authoring) || view.field_marks_version == document.version_key()) return;
  view.field_marks_version = document.version_key();
  view.field_marks = canvas::field_marks(document.fields());
}

}  // namespace

void FormFieldsTool::attach(CommandTable& commands, Requests& requests) {
  commands.add("form.prepare", {[this](Ctx& ctx) {
                                  authoring_ = !authoring_;
                                  for (DocView& view : ctx.tabs().views()) view.selected_fields.clear();
                                },
                                [](const Ctx& ctx) {
                                  const DocView* view = ctx.tabs().active_view();
                                  return view && ctx.engine().document(view->id) != nullptr;
                                }});
  requests.answer<ReadFormMode>([this](Ctx&, ReadFormMode asked) { asked.read(authoring_); });
  requests.answer<SelectAll>([this](Ctx& ctx, SelectAll) {
    DocView* view = ctx.tabs().active_view();
    const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
    if (document) canvas::select_all(*view, *document, authoring_);
  });
  requests.expect<OpenFieldProperties>();
  requests.expect<OpenSharedFieldProperties>();
  requests.expect<OpenDuplicateField>();
}

// Clicks pick fields, and a secondary click on one asks for the field
// menu; whether the pointer was over a field.
bool FormFieldsTool::pointer(PageCtx& page) {
  DocView& view = page.view;
  refresh_field_marks(view, page.document, authoring_);
  const Widgets::Sense& sense = page.sense;
  const bool clicked = page.input.clicked;
  if (!authoring_ || !page.here || !page.geometry || (!clicked && !sense.secondary_clicked)) return false;
  const std::array<float, 2> unit = page.placement.screen_to_page(sense.pointer[0], sense.pointer[1]);
  const auto [x, y] = page.geometry->pixel_to_page(unit[0], unit[1]);
  const canvas::FieldMark* mark = canvas::mark_at(view.field_marks, page.page, x, y);
  const std::optional<std::string> hit = mark ? std::optional(mark->field) : std::nullopt;
  FieldMenu& menu = menus_.of(view.id);
  if (clicked) canvas::click_field(view.selected_fields, hit, sense.shift);
  if (clicked && sense.clicks >= 2 && mark) menu.properties = {{mark->field, mark->widget}};
  if (sense.secondary_clicked && hit) {
    menu.field = hit;
    menu.widget = mark->widget;
    if (std::find(view.selected_fields.begin(), view.selected_fields.end(), *hit) == view.selected_fields.end()) {
      view.selected_fields = {*hit};
    }
    menu.requested = true;
  }
  return hit.has_value();
}

void FormFieldsTool::paint(PageCtx& page) {
  const DocView& view = page.view;
  refresh_field_marks(page.view, page.document, authoring_);
  if ((!view.highlight_fields && !authoring_) || !page.geometry) return;
  for (const canvas::FieldMark& mark : view.field_marks) {
    if (mark.page != page.page) continue;
    const canvas::Rect screen = canvas::pdf_rect_to_screen(page.placement, *page.geometry, mark.rect);
    if (authoring_ &&
        std::find(view.selected_fields.begin(), view.selected_fields.end(), mark.field) != view.selected_fields.end()) {
      page.list.AddRect(ImVec2(screen[0] - 1, screen[1] - 1), ImVec2(screen[2] + 1, screen[3] + 1), kSelectionLine, 0,
                        0, 2);
    }
    const canvas::FieldOutline o = canvas::field_outline(mark, screen);
    const ImU32 line = mark.required ? kRequiredLine : kFieldLine;
    if (o.circle) {
      page.list.AddCircleFilled(ImVec2(o.centre[0], o.centre[1]), o.fill_radius, kFieldFill);
      page.list.AddCircle(ImVec2(o.centre[0], o.centre[1]), o.stroke_radius, line, 0, o.line);
    } else {
      page.list.AddRectFilled(ImVec2(o.fill[0], o.fill[1]), ImVec2(o.fill[2], o.fill[3]), kFieldFill, 1);
      page.list.AddRect(ImVec2(o.stroke[0], o.stroke[1]), ImVec2(o.stroke[2], o.stroke[3]), line, 1, 0, o.line);
    }
  }
}

void FormFieldsTool::after_canvas(Ctx& ctx, DocView& view) {
  FieldMenu* menu = menus_.find(view.id);
  const engine::Document* document = ctx.engine().document(view.id);
  if (!authoring_ || !menu || !document) return;
  if (auto asked = std::exchange(menu->properties, std::nullopt)) {
    ctx.requests().ask(ctx, OpenFieldProperties{asked->first, asked->second});
  }
  draw_menu(ctx, view, *document, *menu);
}

std::optional<std::string> FormFieldsTool::context_field(engine::DocumentId document) const {
  const FieldMenu* menu = menus_.find(document);
  return menu ? menu->field : std::nullopt;
}

void FormFieldsTool::draw_menu(Ctx& ctx, DocView& view, const engine::Document& document, FieldMenu& menu) {
  Widgets& widgets = ctx.widgets();
  if (std::exchange(menu.requested, false)) ImGui::OpenPopup("field-menu");
  if (!ImGui::BeginPopup("field-menu")) return;
  const bool editable = document.can_edit_content();
  if (!view.selected_fields.empty() && menu.field) {
    using canvas::FieldArrangement;
    struct Entry {
      std::string_view label;
      FieldArrangement how;
    };
    struct Group {
      std::string_view title;
      std::vector<Entry> entries;
    };
    static const Group kGroups[] = {
        {"Align",
         {{"Left", FieldArrangement::AlignLeft},
          {"Right", FieldArrangement::AlignRight},
          {"Top", FieldArrangement::AlignTop},
          {"Bottom", FieldArrangement::AlignBottom},
          {"Center vertically", FieldArrangement::CentreVertically},
          {"Center horizontally", FieldArrangement::CentreHorizontally}}},
        {"Distribute",
         {{"Horizontally", FieldArrangement::DistributeHorizontally},
          {"Vertically", FieldArrangement::DistributeVertically}}},
        {"Set Fields to Same Size",
         {{"Height", FieldArrangement::SameHeight},
          {"Width", FieldArrangement::SameWidth},
          {"Both", FieldArrangement::SameSize}}},
    };
    for (const Group& group : kGroups) {
      widgets.label(i18n::tr(group.title));
      ImGui::Indent();
      for (const Entry& entry : group.entries) {
        const std::string label = std::string(i18n::tr(entry.label)) + "##" + std::string(group.title);
        if (!widgets.button(label, editable)) continue;
        view.organise.pending_edit =
            canvas::arrange_fields_edit(*menu.field, document.fields(), view.selected_fields, entry.how);
        ImGui::CloseCurrentPopup();
      }
      ImGui::Unindent();
    }
    ImGui::Separator();
  }
  // One field has its own dialog, several share one.
  if (!view.selected_fields.empty() && widgets.button(i18n::tr("Properties…"))) {
    if (view.selected_fields.size() > 1) {
      ctx.requests().ask(ctx, OpenSharedFieldProperties{view.selected_fields});
    } else {
      const std::string& name = view.selected_fields.front();
      ctx.requests().ask(ctx, OpenFieldProperties{name, menu.field == name ? menu.widget : 0});
    }
    ImGui::CloseCurrentPopup();
  }
  if (widgets.button(i18n::tr("Duplicate…"), editable && menu.field.has_value())) {
    ctx.requests().ask(ctx, OpenDuplicateField{*menu.field});
    ImGui::CloseCurrentPopup();
  }
  const bool several = !view.selected_fields.empty();
  if (widgets.button(i18n::tr(several ? "Delete selected fields" : "Delete"), editable)) {
    const std::vector<std::string> names =
        several ? view.selected_fields : std::vector<std::string>{menu.field.value_or("")};
    std::vector<engine::Edit> deletes;
    for (const std::string& name : names) deletes.emplace_back(engine::DeleteField{name});
    if (deletes.size() == 1) {
      view.organise.queue(std::move(deletes.front()));
    } else {
      view.organise.queue(engine::Batch{std::string(i18n::tr("Delete fields")), std::move(deletes)});
    }
    view.selected_fields.clear();
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace vl::desktop
