// The form tool: "form.prepare" turns it on, clicks pick fields, a
// secondary click on a field opens the field menu, Properties… opens
// Shared Field Properties for the picked fields (OK changes every field in
// one undo step) or the properties dialog of one picked field, and
// Duplicate… copies the field onto other pages.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "desktop/app.hpp"
#include "desktop/canvas/field_arrange.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop {

void App::draw_field_menu(DocView& view, const engine::Document& document) {
  // Requests are taken with exchange, so each is acted on in one frame and not again in the next.
  if (auto request = std::exchange(view.field_props_requested, std::nullopt)) {
    open_field_properties(request->first, request->second);
  }
  // OpenPopup and BeginPopup must run at the same level of ImGui's ID stack, or the popup is not
  // found. EndPopup belongs only to a BeginPopup that returned true, hence the early return.
  if (std::exchange(view.field_menu_requested, false)) ImGui::OpenPopup("field-menu");
  if (!ImGui::BeginPopup("field-menu")) return;
  // Switches off the buttons that change the document. Properties… does not depend on it and can
  // be opened either way.
  const bool editable = document.can_edit_content();
  if (!view.selected_fields.empty() && view.context_field) {
    using canvas::FieldArrangement;
    struct Entry {
      std::string_view label;
      FieldArrangement how;
    };
    struct Group {
      std::string_view title;
      std::vector<Entry> entries;
    };
    // Built once and kept, so it holds the untranslated texts; they are translated on each draw
    // and follow a change of language.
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
      widgets_.label(i18n::tr(group.title));
      ImGui::Indent();
      for (const Entry& entry : group.entries) {
        // ImGui shows the text before "##" but uses the whole label as the ID, as in
        // "Left##Align". The group title keeps entries of different groups apart even if their
        // translations are the same.
        const std::string label = std::string(i18n::tr(entry.label)) + "##" + std::string(group.title);
        if (!widgets_.button(label, editable)) continue;
        // The edit is only left on the view here, not applied to the document while the menu is
        // being drawn.
        view.organise.pending_edit =
            canvas::arrange_fields_edit(*view.context_field, document.fields(), view.selected_fields, entry.how);
        ImGui::CloseCurrentPopup();
      }
      ImGui::Unindent();
    }
    ImGui::Separator();
  }
  // One field has its own dialog, several share one.
  if (!view.selected_fields.empty() && widgets_.button(i18n::tr("Properties…"))) {
    if (view.selected_fields.size() > 1) {
      open_bulk_field_properties(view.selected_fields);
    } else {
      const std::string& name = view.selected_fields.front();
      // The widget belongs to the field that was clicked, so it is passed on only when that is the
      // selected field; otherwise 0 is passed.
      open_field_properties(name, view.context_field == name ? view.context_widget : 0);
    }
    ImGui::CloseCurrentPopup();
  }
  // Works on the clicked field alone, whatever is selected. The dereference below relies on a
  // disabled button not reporting a click.
  if (widgets_.button(i18n::tr("Duplicate…"), editable && view.context_field.has_value())) {
    requests_.ask(ctx_, OpenDuplicateField{*view.context_field});
    ImGui::CloseCurrentPopup();
  }
  // True from one selected field on, so the selection takes precedence over the clicked field even
  // when it holds a single name.
  const bool several = !view.selected_fields.empty();
  if (widgets_.button(i18n::tr(several ? "Delete selected fields" : "Delete"), editable)) {
    const std::vector<std::string> names =
        several ? view.selected_fields : std::vector<std::string>{view.context_field.value_or("")};
    std::vector<engine::Edit> deletes;
    for (const std::string& name : names) deletes.emplace_back(engine::DeleteField{name});
    // One deletion is queued as it is; two or more go into a single Batch so that they are queued
    // as one edit.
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
