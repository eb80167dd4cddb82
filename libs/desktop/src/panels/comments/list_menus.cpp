/*
 * Draws the contents of two popup menus and leaves the results with the caller. A sort choice is
 * written straight into the view, while a chosen command is returned as an id for the caller to
 * run. The filter menu edits sets of hidden values, so an empty set hides nothing and a value met
 * for the first time starts out ticked.
 */
#include "list_menus.hpp"

#include <imgui.h>

#include "desktop/color_swatches.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"

namespace vl::desktop::comments {
namespace {

float px(float points) { return ui_scale::px(points); }

// The comment commands the menu offers, where the program has them.
struct MenuCommand {
  std::string_view id;
  std::string_view label;
};
// Listed in menu order. The labels are English keys, translated when they are drawn.
constexpr MenuCommand kCommands[] = {
    {"comment.hide_all", "Hide all comments"},
    {"comment.summarize", "Create PDF comment summary\u2026"},
    {"comment.export", "Export all to data file\u2026"},
    {"comment.import", "Import comments\u2026"},
};

void small_label(Ctx& ctx, std::string_view text) {
  ctx.widgets().fitted_label(i18n::tr(text), {px(190), ImGui::GetTextLineHeight()}, theme::proportional(11.5f),
                             ctx.palette().text_muted);
}

// A tick box per value: ticked while the value is not hidden.
void section(Ctx& ctx, std::string_view title, const std::string& value, std::string_view shown,
             std::set<std::string, std::less<>>& hidden) {
  // The box shows the reverse of what is stored: unticking inserts the value into the hidden set
  // and ticking erases it. The part after "##" is ImGui's undisplayed id, and the title in it
  // keeps equal values of two filters apart.
  bool ticked = !hidden.contains(value);
  if (ctx.widgets().checkbox(std::string(shown) + "##" + std::string(title) + "-" + value, ticked)) {
    if (ticked) {
      hidden.erase(value);
    } else {
      hidden.insert(value);
    }
  }
}

}  // namespace

std::optional<std::string> more_options_menu(Ctx& ctx, CommentsView& view) {
  Widgets& widgets = ctx.widgets();
  ImGui::Dummy(ImVec2(px(220), 0));
  small_label(ctx, "Sort by");
  for (const SortMode mode : kSortModes) {
    if (widgets.menu_item(i18n::tr(sort_label(mode)), {}, true, view.sort == mode)) {
      view.sort = mode;
      ImGui::CloseCurrentPopup();
    }
  }
  std::optional<std::string> chosen;
  bool separated = false;
  const DocView* active = ctx.tabs().active_view();
  // With no open document this stays null and the menu keeps the "Hide all comments" label.
  const engine::Document* document = active ? ctx.engine().document(active->id) : nullptr;
  const bool hidden = document && document->comments_hidden();
  for (const MenuCommand& command : kCommands) {
    if (!ctx.commands().has(command.id)) continue;
    // The exchange returns false once, so the separator comes before the first command the program
    // has, and is left out when it has none of them.
    if (!std::exchange(separated, true)) ImGui::Separator();
    // The hiding command shows them again while they are hidden.
    const std::string_view label = hidden && command.id == "comment.hide_all" ? "Show all comments" : command.label;
    if (widgets.menu_item(i18n::tr(label), {}, ctx.commands().enabled(ctx, command.id))) {
      chosen = std::string(command.id);
      ImGui::CloseCurrentPopup();
    }
  }
  return chosen;
}

void filter_menu(Ctx& ctx, const Present& present, Filters& filters) {
  ImGui::Dummy(ImVec2(px(200), 0));
  small_label(ctx, "Type");
  for (const std::string& kind : present.kinds) section(ctx, "type", kind, i18n::tr(kind), filters.kinds);
  ImGui::Separator();
  small_label(ctx, "Author");
  for (const std::string& author : present.authors) {
    // The empty name remains the key in the hidden set; the replacement text is for display.
    section(ctx, "author", author, author.empty() ? i18n::tr("Unknown author") : std::string_view(author),
            filters.authors);
  }
  ImGui::Separator();
  small_label(ctx, "Status");
  for (const std::string_view status : kStatusFilterLabels) {
    // The untranslated label is the stored key, so a change of language leaves the filter
    // matching.
    section(ctx, "status", std::string(status), i18n::tr(status), filters.statuses);
  }
  ImGui::Separator();
  small_label(ctx, "Colour");
  for (const auto& [key, colour] : present.colours) {
    // Falls back from the colour's name to "#" and the key. Two keys with one name still get
    // separate boxes, because the key is part of the box's id.
    std::string shown = key.empty() ? std::string(i18n::tr("No colour")) : "#" + key;
    if (colour) {
      if (const auto name = colour_name({(*colour)[0], (*colour)[1], (*colour)[2]})) shown = i18n::tr(*name);
    }
    section(ctx, "colour", key, shown, filters.colours);
    if (colour) {
      // The colour's swatch after its box.
      ImGui::SameLine();
      const ImVec2 at = ImGui::GetCursorScreenPos();
      // Centres the swatch on the box: in a frame 24 high, a side of 12 starts 6 down.
      const float side = px(12), y = at.y + (ImGui::GetFrameHeight() - side) / 2;
      ImGui::GetWindowDrawList()->AddRectFilled(
          ImVec2(at.x, y), ImVec2(at.x + side, y + side),
          IM_COL32(colour_byte((*colour)[0]), colour_byte((*colour)[1]), colour_byte((*colour)[2]), 255), px(2));
      // Draw list shapes take no room in the layout, so this reserves the swatch's place.
      ImGui::Dummy(ImVec2(side, side));
    }
  }
  ImGui::Separator();
  small_label(ctx, "Checkmark");
  for (const std::string_view mark : {checkmark_label(false), checkmark_label(true)}) {
    section(ctx, "checkmark", std::string(mark), i18n::tr(mark), filters.checkmarks);
  }
  if (filters.active()) {
    ImGui::Separator();
    if (ctx.widgets().button(i18n::tr("Show all"))) filters = {};
  }
}

}  // namespace vl::desktop::comments
