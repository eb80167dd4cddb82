// Home: the greeting, the recommended tools and the Open file tile, the
// pinned folders, the recent files and the privacy note, drawn from the
// settings every frame. Clicks are acted on after the whole screen is
// drawn, so a list never changes while it is drawn.
#include "home_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <optional>

#include "command_table/tool_hub.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/format_bytes.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/palette.hpp"
#include "desktop/recent.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/panels.hpp"
#include "desktop/rtl_display.hpp"
#include "desktop/settings.hpp"
#include "desktop/text_fit.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "home_card.hpp"

namespace vl::desktop {
namespace {

using ui_scale::px;

// Looked up by id in the tool table, and shown in this order. An id the table does not know, or
// whose tool is not available, gives no tile and leaves no hole in the row.
constexpr std::array<std::string_view, 5> kRecommended = {"organize", "comment", "form", "edit", "protect"};
constexpr float kTileWidth = 190, kTileHeight = 104, kOpenTileWidth = 170, kTileGap = 14;
// The offsets inside recent_row are set for this height: the icon runs from 11 to 35, centred on
// 23, and the two text lines are centred on 15 and 32. A new height means new offsets.
constexpr float kRecentRow = 46;
constexpr theme::Colour kFileRed = {224, 62, 62, 255};

using Tool = command_table::ToolHubEntry;
using command_table::ToolStatus;

// What a click on Home asked for, done once the screen is drawn.
struct Asked {
  // Copies of paths and ids rather than references, because acting on one answer can change the
  // list the rows were drawn from.
  std::optional<std::string> open;
  std::optional<std::string> forget;
  std::optional<std::string> tool;
  bool open_file = false;
  bool clear = false;
};

bool available(const ToolStatus& status) { return status.kind == ToolStatus::Kind::Available; }

// The first three built items of the tool's first group.
std::string tool_description(const Tool& tool) {
  std::string text;
  if (tool.sections.empty()) return text;
  int taken = 0;
  for (const command_table::ToolHubItem& item : tool.sections.front().items) {
    // Items that are not available are passed over without being counted. With A, B (not
    // available), C, D and E the text becomes A, C and D: the separator goes in front of each item
    // taken but the first, and E finds the count at 3.
    if (!available(item.status) || taken == 3) continue;
    if (taken++ > 0) text += " \u00b7 ";
    text += i18n::tr(item.label);
  }
  return text;
}

std::string cut_to(const theme::Font& font, std::string_view text, float width) {
  // Text that fits comes back whole; longer text is shortened with an ellipsis, each candidate
  // being measured in the font it will be drawn in.
  if (text_width(font, text) <= width) return std::string(text);
  return shorten_to_fit(text, "\u2026",
                        [&](std::string_view candidate) { return text_width(font, candidate) <= width; });
}

void paint_text(ImDrawList& list, const theme::Font& font, ImVec2 at, const theme::Colour& colour,
                std::string_view text, float wrap = 0) {
  // Drawn straight into the draw list: no ImGui item is made and the cursor stays put, so callers
  // give the place themselves. The end pointer is passed because a string_view need not end in a
  // null, and a wrap of 0 means no wrapping.
  list.AddText(font.face, font.size, at, theme::packed(colour), text.data(), text.data() + text.size(), wrap);
}

// One recommended tool: its icon in its accent colour, title, what it
// offers first and "Use now"; a click shows the tool's page.
void tool_tile(Ctx& ctx, const Tool& tool, Asked& asked) {
  const theme::Palette& palette = ctx.palette();
  const std::string title(i18n::tr(tool.title));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = px(kTileWidth), height = px(kTileHeight);
  // The button comes before the painting because the fill colour depends on its hover state. The
  // id keeps tiles apart whatever their titles are in the current language.
  const Widgets::PaintedPress press =
      ctx.widgets().painted_button(std::string("tool-") + std::string(tool.id), title, {width, height});
  if (press.pressed) asked.tool = std::string(tool.id);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 end(at.x + width, at.y + height);
  list.AddRectFilled(at, end, theme::packed(press.hovered ? palette.hover_fill : palette.panel), px(10));
  list.AddRect(at, end, theme::packed(palette.outline), px(10), 0, px(1));
  const theme::Colour accent = {tool.accent[0], tool.accent[1], tool.accent[2], 255};
  icons::paint(list, {at.x + px(14), at.y + px(14), at.x + px(36), at.y + px(36)}, tool.icon, px(21),
               theme::packed(accent));
  const theme::Font title_font = theme::semibold(13.5f);
  paint_text(list, title_font, ImVec2(at.x + px(44), at.y + px(25) - title_font.size / 2), palette.text,
             cut_to(title_font, title, width - px(58)));
  paint_text(list, theme::proportional(11.5f), ImVec2(at.x + px(14), at.y + px(46)), palette.text_muted,
             tool_description(tool), width - px(28));
  const theme::Font footer = theme::proportional(12);
  paint_text(list, footer, ImVec2(at.x + px(14), end.y - px(14) - footer.size / 2), palette.accent,
             i18n::tr("Use now"));
}

void open_file_tile(Ctx& ctx, Asked& asked) {
  const theme::Palette& palette = ctx.palette();
  const std::string label(i18n::tr("Open file"));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = px(kOpenTileWidth), height = px(kTileHeight);
  const Widgets::PaintedPress press = ctx.widgets().painted_button("open-file", label, {width, height});
  if (press.pressed) asked.open_file = true;
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 end(at.x + width, at.y + height);
  list.AddRectFilled(at, end, theme::packed(press.hovered ? palette.hover_fill : palette.canvas_background), px(10));
  list.AddRect(at, end, theme::packed(palette.outline), px(10), 0, px(1));
  const float centre_x = at.x + width / 2, centre_y = at.y + height / 2;
  icons::paint(list, {centre_x - px(14), centre_y - px(30), centre_x + px(14), centre_y - px(2)}, "folder-open", px(26),
               theme::packed(palette.text));
  const theme::Font font = theme::semibold(13);
  const float text = text_width(font, label);
  paint_text(list, font, ImVec2(centre_x - text / 2, centre_y + px(22) - font.size / 2), palette.text, label);
}

// The tiles in a row that wraps at the card's width.
void tools_row(Ctx& ctx, float width, Asked& asked) {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  float x = 0, y = 0;
  // Places the next tile and moves x past it and its gap. At scale 1 and a width of 600, three
  // tools start at 0, 204 and 408; the third ends at 598 and fits, the fourth would start at 612,
  // so it goes to x 0, y 118. The x > 0 test keeps a tile wider than the row from wrapping off an
  // empty line.
  const auto place = [&](float tile) {
    if (x > 0 && x + tile > width) {
      x = 0;
      y += px(kTileHeight + kTileGap);
    }
    ImGui::SetCursorScreenPos(ImVec2(start.x + x, start.y + y));
    x += tile + px(kTileGap);
  };
  for (const std::string_view id : kRecommended) {
    const Tool* tool = command_table::find_tool(id);
    // Only tools that are built are recommended.
    if (!tool || !available(tool->status)) continue;
    place(px(kTileWidth));
    tool_tile(ctx, *tool, asked);
  }
  place(px(kOpenTileWidth));
  open_file_tile(ctx, asked);
}

// One recent file: icon, name over path, pages and size at the right, and
// while the pointer is over it a button that removes it.
void recent_row(Ctx& ctx, const RecentFile& file, float width, Asked& asked) {
  const theme::Palette& palette = ctx.palette();
  Widgets& ui = ctx.widgets();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float height = px(kRecentRow);
  const ImVec2 end(at.x + width, at.y + height);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  // Hover is worked out from the rectangle, as the row's own item is submitted later.
  // IsWindowHovered keeps a row from lighting up while another window or popup covers it.
  const bool inside = ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(at, end);
  if (inside) list.AddRectFilled(at, end, theme::packed(palette.hover_fill), px(8));
  // The remove button first, so that it takes the pointer over the row.
  if (inside) {
    // A square of 28 whose right edge is 12 points from the row's end. The summary ends 48 points
    // from it, which leaves 8 between them.
    const ImVec2 box(end.x - px(26) - px(14), at.y + height / 2 - px(14));
    ImGui::SetCursorScreenPos(box);
    const Widgets::PaintedPress remove =
        ui.painted_button("remove-recent" + file.path,
                          i18n::fill(i18n::tr("Remove {name} from Recent"), {{"name", file.name}}), {px(28), px(28)});
    if (remove.hovered) {
      list.AddRectFilled(box, ImVec2(box.x + px(28), box.y + px(28)), theme::packed(palette.raised_fill), px(6));
    }
    icons::paint(list, {box.x, box.y, box.x + px(28), box.y + px(28)}, "x", px(16), theme::packed(palette.text));
    if (remove.pressed) asked.forget = file.path;
  }
  ImGui::SetCursorScreenPos(at);
  // The path is in the id because two files may share a name. A removal noted earlier in this
  // frame wins over opening, so one click does not do both.
  if (ui.painted_row("recent" + file.path, file.name, file.path, {width, height}, false).pressed && !asked.forget) {
    asked.open = file.path;
  }
  icons::paint(list, {at.x + px(10), at.y + px(11), at.x + px(34), at.y + px(35)}, "file-text", px(22),
               theme::packed(kFileRed));
  const theme::Font summary_font = theme::proportional(12);
  const std::string summary = recent_summary(file);
  // Measured first, because what the summary leaves is the room for name and path. At scale 1, a
  // row of 600 and a summary of 100 put its left at 452, and the text gets 452 - 16 - 46 = 390. A
  // very narrow row gives 0, not a negative width.
  const float summary_width = text_width(summary_font, summary);
  const float summary_left = end.x - px(48) - summary_width;
  paint_text(list, summary_font, ImVec2(summary_left, at.y + height / 2 - summary_font.size / 2), palette.text_muted,
             summary);
  const float text_left = at.x + px(46), room = std::max(summary_left - px(16) - text_left, 0.0f);
  const theme::Font name_font = theme::medium(13.5f), path_font = theme::proportional(11);
  // The name is put on one line and in display order before it is cut, so the width is measured on
  // the text as drawn. The path below is treated the same way.
  paint_text(list, name_font, ImVec2(text_left, at.y + px(15) - name_font.size / 2), palette.text,
             cut_to(name_font, std::string(widgets::display_order(one_line(file.name))), room));
  paint_text(list, path_font, ImVec2(text_left, at.y + px(32) - path_font.size / 2), palette.text_secondary,
             cut_to(path_font, std::string(widgets::display_order(one_line(file.path))), room));
}

void muted(Ctx& ctx, std::string_view english, float width) {
  ctx.widgets().paragraph(i18n::tr(english), width, ctx.palette().text_muted);
}

void heading(Ctx& ctx, std::string_view english, float size) {
  const theme::FontScope font(theme::semibold(size));
  ctx.widgets().label(i18n::tr(english));
}

void gap(float points) { ImGui::Dummy(ImVec2(0, px(points))); }

}  // namespace

std::string recent_summary(const RecentFile& file) {
  return i18n::current().tr_plural(file.pages, "{n} page", "{n} pages") + "  \u00b7  " + format_bytes(file.size);
}

void HomeView::draw(Ctx& ctx, canvas::Rect area) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  ImGui::SetCursorScreenPos(ImVec2(area[0], area[1]));
  // The child window takes its padding when it begins, so the value is pushed before and popped
  // right after, leaving windows opened inside with the usual padding. A child without a border
  // ignores padding unless the flag asks for it.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(px(36), px(28)));
  // ImGui reads a child size of 0 as the rest of the room and a negative one as a distance from
  // the far edge, so a collapsed area is held at 1.
  ImGui::BeginChild("home-view", ImVec2(std::max(area[2] - area[0], 1.0f), std::max(area[3] - area[1], 1.0f)), false,
                    ImGuiWindowFlags_AlwaysUseWindowPadding);
  ImGui::PopStyleVar();
  const float width = ImGui::GetContentRegionAvail().x;
  Asked asked;

  heading(ctx, "Welcome to Vellarin", 24);
  {
    const theme::FontScope font(theme::proportional(14));
    muted(ctx, "An open-source PDF workbench \u2014 local, private, and scriptable.", width);
  }
  gap(14);
  {
    HomeCard card(palette, width, 14);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    icons::paint(*ImGui::GetWindowDrawList(), {at.x, at.y, at.x + px(28), at.y + px(28)}, "file-text", px(22),
                 theme::packed(palette.text));
    ImGui::SetCursorScreenPos(ImVec2(at.x + px(40), at.y));
    // The group holds the indent: without it the second line would start at the card's left edge,
    // under the icon. The text's width gives up 68 points, the 40 of this indent and twice the
    // card's 14.
    ImGui::BeginGroup();
    heading(ctx, "Your documents, your workspace", 15);
    muted(ctx, "Open a PDF to read, comment, fill forms, or organize pages.", width - px(68));
    ImGui::EndGroup();
  }
  gap(22);
  {
    HomeCard card(palette, width, 18);
    heading(ctx, "Recommended tools", 15);
    gap(10);
    tools_row(ctx, width - px(36), asked);
  }
  gap(26);
  draw_folders(ctx, width);
  gap(26);

  // A reference to the settings' own list, not a copy. It must stay unchanged until the loop below
  // has ended, which is why the rows and the Clear button merely fill in asked.
  const std::vector<RecentFile>& recent = ctx.settings().recent;
  const ImVec2 header = ImGui::GetCursorScreenPos();
  heading(ctx, "Recent", 17);
  if (!recent.empty()) {
    const ImVec2 after = ImGui::GetCursorScreenPos();
    const std::string clear = std::string(i18n::tr("Clear")) + "##clear-recent";
    ImGui::SetCursorScreenPos(ImVec2(header.x + width - px(80), header.y - px(6)));
    if (widgets.icon_text_button("trash-2", clear, palette)) asked.clear = true;
    ImGui::SetCursorScreenPos(after);
  }
  gap(8);
  if (recent.empty()) muted(ctx, "Files you open in Vellarin appear here. Drop a PDF anywhere to open it.", width);
  for (const RecentFile& file : recent) recent_row(ctx, file, width, asked);
  gap(20);
  widgets.section_heading("Privacy", palette);
  muted(ctx, "Vellarin works offline. No telemetry, no account, and no cloud processing unless you add a provider.",
        width);
  // ImGui wants EndChild whatever BeginChild returned, so nothing above may return early.
  ImGui::EndChild();

  if (asked.open) ctx.requests().ask(ctx, OpenFile{*asked.open});
  if (asked.forget) forget_recent(ctx.settings().recent, *asked.forget);
  if (asked.clear) {
    if (auto ran = ctx.commands().run(ctx, "file.clear_recent"); !ran.ok()) ctx.notices().show(ran.error());
  }
  if (asked.tool) ctx.requests().ask(ctx, ShowTool{*asked.tool});
  if (asked.open_file) {
    if (auto ran = ctx.commands().run(ctx, "file.open"); !ran.ok()) ctx.notices().show(ran.error());
  }
}

}  // namespace vl::desktop
