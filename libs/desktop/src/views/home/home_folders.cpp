// Home's pinned folders: the heading with "Pin a folder…", each folder's
// row with its unpin button and its newest PDFs, and the rescan that lists
// them on the worker "vellarin-folders" every few seconds while Home shows.
#include <imgui.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/format_bytes.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/models/relative_time.hpp"
#include "desktop/palette.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/panels.hpp"
#include "desktop/settings.hpp"
#include "desktop/text_fit.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "home_view.hpp"
#include "shell/context.hpp"

namespace vl::desktop {
namespace {

using folders_ui::FolderListing;
using folders_ui::PdfEntry;
using ui_scale::px;

// The middle of the row is 19, and pdf_row relies on that number: the icon's box runs from 9 to 29
// and the name is centred on 19. Another height needs those changed as well.
constexpr float kPdfRow = 38;
constexpr theme::Colour kFileRed = {224, 62, 62, 255};

double seconds_now() {
  // A steady clock does not jump when the system time is set, so the wait between rescans stays
  // even. Its values can only be compared with each other, not with file times.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t wall_seconds_now() {
  // Unlike seconds_now this is calendar time, which is what the age of a file has to be measured
  // against.
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string home_folder() {
  const char* home = std::getenv("HOME");
  // getenv gives null when HOME is unset, and a string must not be built from null.
  return home ? home : "";
}

// What the folders section was asked this frame, done after it is drawn.
struct FolderAsks {
  // Copies, not references: unpinning changes the list the folder names come from while the
  // request is still being carried out.
  std::optional<std::string> open;
  std::optional<std::string> unpin;
  std::optional<std::string> toggle;
  bool pin = false;
};

void caption(Ctx& ctx, std::string_view text, const theme::Colour& colour, float width) {
  ImGui::Dummy(ImVec2(0, px(2)));
  ctx.widgets().paragraph(text, width, colour);
}

// One PDF: icon, name, and how long ago it changed with its size at the right.
void pdf_row(Ctx& ctx, const PdfEntry& file, float width, std::int64_t now, FolderAsks& asks) {
  const theme::Palette& palette = ctx.palette();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float height = px(kPdfRow);
  // The row is placed before anything is painted, since the hover fill depends on its answer and
  // has to lie under the icon and the text. The full path goes in with the label, so files of the
  // same name in two folders stay apart.
  const Widgets::PaintedPress press =
      ctx.widgets().painted_row("pdf" + file.path, file.name, file.path, {width, height}, false);
  if (press.pressed) asks.open = file.path;
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 end(at.x + width, at.y + height);
  if (press.hovered) list.AddRectFilled(at, end, theme::packed(palette.hover_fill), px(8));
  icons::paint(list, {at.x + px(32), at.y + px(9), at.x + px(52), at.y + px(29)}, "file-text", px(18),
               theme::packed(kFileRed));
  std::string detail = format_bytes(file.size);
  // File times are divided by a billion to get the whole seconds that now is in. A file without a
  // time shows its size alone.
  if (file.modified) detail = relative_time(*file.modified / 1'000'000'000, now) + "  \u00b7  " + detail;
  const theme::Font small = theme::proportional(12), name_font = theme::proportional(13);
  const float detail_left = end.x - px(12) - text_width(small, detail);
  list.AddText(small.face, small.size, ImVec2(detail_left, at.y + height / 2 - small.size / 2),
               theme::packed(palette.text_muted), detail.c_str());
  // The detail at the right is measured first and the name gets what remains. In a row 400 wide at
  // scale 1 with a detail of 100, the detail starts at 288 and the name at 62, which leaves 288 -
  // 16 - 62 = 210. A narrow row gives 0, not a negative width.
  const float name_left = at.x + px(62), room = std::max(detail_left - px(16) - name_left, 0.0f);
  std::string name = one_line(file.name);
  if (text_width(name_font, name) > room) {
    name = shorten_to_fit(name, "\u2026", [&](std::string_view text) { return text_width(name_font, text) <= room; });
  }
  list.AddText(name_font.face, name_font.size, ImVec2(name_left, at.y + px(19) - name_font.size / 2),
               theme::packed(palette.text), name.c_str());
}

// The folder's icon, name and where it is, and its unpin button.
void folder_row(Ctx& ctx, const std::string& folder, float width, FolderAsks& asks) {
  const theme::Palette& palette = ctx.palette();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const float height = px(28);
  icons::paint(list, {at.x, at.y + px(3), at.x + px(22), at.y + px(25)}, "folder", px(20),
               theme::packed(palette.accent));
  const std::string name = folders_ui::folder_name(folder);
  const theme::Font name_font = theme::semibold(14), place_font = theme::proportional(12);
  const float name_left = at.x + px(30);
  // The name may take the row less 140 and the location gets the rest, up to 110 from the right
  // edge. With a width of 500 at scale 1, a name of 100 puts the location at 138 with room for
  // 252. A name at its limit of 360 puts it at 398, past the edge at 390, so its room is 0.
  const float name_width = std::min(text_width(name_font, name), std::max(width - px(140), 0.0f));
  ImGui::SetCursorScreenPos(ImVec2(name_left, at.y + height / 2 - name_font.size / 2));
  ctx.widgets().fitted_label(name, {name_width + px(2), name_font.size + px(4)}, name_font, palette.text);
  const float place_left = name_left + name_width + px(8);
  const float place_room = std::max(at.x + width - px(110) - place_left, 0.0f);
  std::string place = folders_ui::folder_location(folder, home_folder());
  if (text_width(place_font, place) > place_room) {
    place = shorten_to_fit(place, "\u2026",
                           [&](std::string_view text) { return text_width(place_font, text) <= place_room; });
  }
  list.AddText(place_font.face, place_font.size, ImVec2(place_left, at.y + height / 2 - place_font.size / 2),
               theme::packed(palette.text_muted), place.c_str());
  ImGui::SetCursorScreenPos(ImVec2(at.x + width - px(28), at.y));
  if (ctx.widgets().icon_button("x", i18n::fill(i18n::tr("Unpin {folder}"), {{"folder", name}}))) asks.unpin = folder;
  // The label and button were placed by hand, so the cursor is set to the foot of the row and an
  // empty item tells ImGui that the row reaches there.
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + height));
  ImGui::Dummy(ImVec2(width, 0));
}

// "Show {n} more" or "Show less", and once expanded how many of how many
// PDFs the list holds when it was cut.
void list_footer(Ctx& ctx, const FolderListing& listing, bool expanded, const std::string& folder, float width,
                 FolderAsks& asks) {
  const std::size_t kept = listing.files.size();
  // The smaller of the two is subtracted so that a short list gives 0 instead of wrapping below
  // zero.
  const std::size_t hidden = expanded ? 0 : kept - std::min(kept, folders_ui::kShownRows);
  // An expanded list hides nothing, so its length decides whether "Show less" is offered. One that
  // a rescan has shortened to kShownRows or fewer loses its button.
  if (hidden == 0 && kept <= folders_ui::kShownRows) return;
  const std::string toggle = expanded ? std::string(i18n::tr("Show less"))
                                      : i18n::fill(i18n::tr("Show {n} more"), {{"n", std::to_string(hidden)}});
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x + px(30), ImGui::GetCursorScreenPos().y));
  // ImGui does not show what follows the two hash signs but makes it part of the id, so the same
  // words under two folders are two buttons.
  if (ctx.widgets().icon_text_button({}, toggle + "##toggle" + folder, ctx.palette())) asks.toggle = folder;
  if (expanded && kept < listing.total) {
    caption(ctx,
            i18n::fill(i18n::tr("The newest {n} of {total} PDFs"),
                       {{"n", std::to_string(kept)}, {"total", std::to_string(listing.total)}}),
            ctx.palette().text_muted, width);
  }
}

}  // namespace

void HomeView::attach(CommandTable& commands, Requests& requests) {
  commands.add("file.pin_folder", {[this](Ctx& ctx) { pick_folder(ctx); }, nullptr});
  requests.expect<OpenFile>();
  requests.expect<ShowTool>();
}

void HomeView::pick_folder(Ctx& ctx) {
  // The choice arrives later through the function, which uses the context it is called with and
  // not the one from this call. It holds on to this view, so the view must still exist then. An
  // empty answer pins nothing.
  ctx.pickers().choose({.kind = PickerKind::ChooseFolder,
                        .title = std::string(i18n::tr("Pin a folder to Home")),
                        .typed = {"pin_folder_request", "Folder", {}, "Pin", 420, nullptr, nullptr},
                        .about = PinChoice{}},
                       [this](Ctx& ctx, std::vector<std::filesystem::path> paths) {
                         if (!paths.empty()) pin(ctx, paths.front().string());
                       });
}

void HomeView::pin(Ctx& ctx, const std::string& folder) {
  const folders_ui::PinOutcome outcome = folders_ui::pin_folder(ctx.settings().pinned_folders, folder);
  // A new pin skips the wait for the next rescan. The notice is shown whether or not the folder
  // was pinned.
  if (outcome.pinned) folders_.rescan = true;
  ctx.notices().show(outcome.notice);
}

void HomeView::unpin(Ctx& ctx, const std::string& folder) {
  // folder must not refer to an entry of the pinned list, because that entry is gone before the
  // two lines below compare with it. draw_folders passes its own copy.
  folders_ui::unpin_folder(ctx.settings().pinned_folders, folder);
  std::erase_if(folders_.listings, [&](const auto& entry) { return folders_ui::same_folder(entry.first, folder); });
  std::erase_if(folders_.expanded, [&](const std::string& open) { return folders_ui::same_folder(open, folder); });
}

void HomeView::scan_if_due(Ctx& ctx, double now) {
  const std::vector<std::string>& pinned = ctx.settings().pinned_folders;
  // Comes before rescan is cleared, so a folder pinned during a scan keeps its request until that
  // scan is over.
  if (folders_.scanning) return;
  if (pinned.empty()) {
    folders_.listings.clear();
    return;
  }
  if (!folders_.rescan && !folders_ui::due_for_rescan(folders_.last_scan, now)) return;
  folders_.rescan = false;
  // The wait is counted from the start of a scan, not its end, and a scan that could not start
  // also waits its turn.
  folders_.last_scan = now;
  using Listings = std::vector<FolderListing>;
  JobSpec spec;
  spec.name = "folders";
  spec.thread = "vellarin-folders";
  spec.slot = "folders";
  spec.background = true;
  // The worker gets its own copy of the pinned folders, as the list may change while it reads the
  // disk. For the same reason the results are taken in against the list as it is at the end. The
  // scanning flag is set after start returns, which relies on the second function running later
  // and not inside start.
  const base::Status<std::string> started = ctx.jobs().start<Listings>(
      std::move(spec),
      [folders = pinned](JobProgress&) -> base::Result<Listings, std::string> {
        Listings found;
        for (const std::string& folder : folders) found.push_back(folders_ui::scan_folder(folder));
        return found;
      },
      [this](Ctx& ctx, base::Result<Listings, std::string> found) {
        // Cleared for a failed scan too, or no other would ever start.
        folders_.scanning = false;
        // A scan that failed leaves the lists as they were; the next one is due soon.
        if (found.ok()) folders_ui::take_scan(folders_, ctx.settings().pinned_folders, std::move(found).value());
      });
  // One that could not start is tried again when next due.
  folders_.scanning = started.ok();
}

void HomeView::draw_folders(Ctx& ctx, float width) {
  const theme::Palette& palette = ctx.palette();
  Widgets& widgets = ctx.widgets();
  scan_if_due(ctx, seconds_now());
  // The next rescan needs a frame of its own while nothing else moves.
  if (shell::Context* window = ctx.window()) window->request_repaint_after(folders_ui::kRescanSeconds);
  // Presses are noted here and acted on after the loop, because unpinning changes the very list
  // and listings the loop is reading.
  FolderAsks asks;
  const ImVec2 top = ImGui::GetCursorScreenPos();
  {
    // The braces end the heading's font before the button beside it is drawn.
    const theme::FontScope font(theme::semibold(17));
    widgets.label(i18n::tr("Folders"));
  }
  // Remembers where the layout continues, since the button is put back up on the heading's line,
  // 130 from the right edge.
  const ImVec2 below = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(top.x + width - px(130), top.y - px(6)));
  if (widgets.icon_text_button("folder-plus", std::string(i18n::tr("Pin a folder\u2026")) + "##pin", palette)) {
    asks.pin = true;
  }
  ImGui::SetCursorScreenPos(below);
  ImGui::Dummy(ImVec2(0, px(4)));
  const std::vector<std::string>& pinned = ctx.settings().pinned_folders;
  if (pinned.empty()) {
    widgets.paragraph(i18n::tr("Pin a folder to list its newest PDFs here, such as where your scanner or a synced "
                               "cloud drive saves them."),
                      width, palette.text_muted);
  }
  // Read once, so the ages in all rows are measured from the same moment.
  const std::int64_t now = wall_seconds_now();
  for (const std::string& folder : pinned) {
    ImGui::Dummy(ImVec2(0, px(6)));
    folder_row(ctx, folder, width, asks);
    const auto found = folders_.listings.find(folder);
    // No entry means that no scan has reported on this folder yet. That is kept apart from a
    // folder that could not be read and from one that holds no PDFs, both of which have an entry.
    if (found == folders_.listings.end()) {
      caption(ctx, i18n::tr("Looking for PDFs\u2026"), palette.text_muted, width);
      continue;
    }
    const FolderListing& listing = found->second;
    if (listing.unavailable) {
      caption(ctx,
              i18n::tr("This folder isn't available right now. It may have moved, or its drive or cloud sync is "
                       "offline."),
              palette.text_muted, width);
      continue;
    }
    if (listing.files.empty()) {
      caption(ctx, i18n::tr("No PDFs in this folder yet"), palette.text_muted, width);
      continue;
    }
    const bool expanded = folders_.expanded.contains(folder);
    const std::size_t rows = expanded ? listing.files.size() : std::min(listing.files.size(), folders_ui::kShownRows);
    for (std::size_t row = 0; row < rows; ++row) pdf_row(ctx, listing.files[row], width, now, asks);
    list_footer(ctx, listing, expanded, folder, width, asks);
  }
  if (asks.pin) pick_folder(ctx);
  if (asks.unpin) unpin(ctx, *asks.unpin);
  // erase returns how many it removed: 1 means the folder was expanded and is now collapsed, 0
  // means it was not, so it is added.
  if (asks.toggle && !folders_.expanded.erase(*asks.toggle)) folders_.expanded.insert(*asks.toggle);
  if (asks.open) ctx.requests().ask(ctx, OpenFile{*asks.open});
}

}  // namespace vl::desktop
