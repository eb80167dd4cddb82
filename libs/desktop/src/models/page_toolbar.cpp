/*
 * Holds the rules behind the page toolbar: which control a command stands for, when it can act,
 * and what it asks for. A request is either an engine edit or, for inserting a file, extracting
 * and splitting, a PageAction; leave_request returns the first and stores the second in the state.
 * Check pages_control_enabled before building a request, because pages_control_request reads the
 * first and last acted page without testing for an empty list. The remaining functions choose the
 * status text, fit the bar into its room and step the grid zoom.
 */
#include "desktop/models/page_toolbar.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/i18n.hpp"

namespace vl::desktop::organise {
namespace {

constexpr PagesControlInfo kControls[] = {
    {PagesControl::RotateCounterclockwise, "rotate-ccw", "Rotate counterclockwise"},
    {PagesControl::RotateClockwise, "rotate-cw", "Rotate clockwise"},
    {PagesControl::Delete, "trash-2", "Delete pages (Delete)"},
    {PagesControl::InsertBlank, "file-plus", "Insert a blank page after the selection"},
    {PagesControl::InsertFile, "file-input", "Insert pages from a file\u2026"},
    {PagesControl::Extract, "file-output", "Extract pages to a new document"},
    {PagesControl::Split, "scissors", "Split into files\u2026"},
    {PagesControl::MoveEarlier, "chevron-left", "Move earlier"},
    {PagesControl::MoveLater, "chevron-right", "Move later"},
};

struct CommandControl {
  std::string_view id;
  PagesControl control;
};
// Not a mirror of kControls: Duplicate is reached by command but has no entry there, while
// Extract, Split and the two moves have no command id here.
constexpr CommandControl kCommands[] = {
    {"page.rotate", PagesControl::RotateClockwise}, {"page.rotate_ccw", PagesControl::RotateCounterclockwise},
    {"page.delete", PagesControl::Delete},          {"page.insert_blank", PagesControl::InsertBlank},
    {"page.insert", PagesControl::InsertFile},      {"page.duplicate", PagesControl::Duplicate},
};

// In the first number 0 takes all pages, 1 the even and 2 the odd ones; in the second 0 takes both
// shapes, 1 landscape and 2 portrait. None carries no pair at all, which keeps it apart from the
// {0, 0} of all pages.
constexpr SelectEntry kSelectEntries[] = {
    {"All pages", std::pair<std::uint8_t, std::uint8_t>{0, 0}},
    {"Odd pages", std::pair<std::uint8_t, std::uint8_t>{2, 0}},
    {"Even pages", std::pair<std::uint8_t, std::uint8_t>{1, 0}},
    {"Landscape pages", std::pair<std::uint8_t, std::uint8_t>{0, 1}},
    {"Portrait pages", std::pair<std::uint8_t, std::uint8_t>{0, 2}},
    {"None", std::nullopt},
};

engine::PageList copy_of(std::span<const std::uint64_t> pages) { return {pages.begin(), pages.end()}; }

}  // namespace

std::span<const PagesControlInfo> pages_controls() { return kControls; }

std::optional<PagesControl> pages_control_for_command(std::string_view id) {
  for (const CommandControl& command : kCommands) {
    if (command.id == id) return command.control;
  }
  return std::nullopt;
}

// The acted pages must be in ascending order, since the first and last are taken as the lowest and
// highest. In a five-page document MoveLater is off once page 4 is among them, as 4 + 1 is not
// below 5.
bool pages_control_enabled(PagesControl control, std::span<const std::uint64_t> acted, std::uint64_t page_count) {
  if (acted.empty()) return false;
  switch (control) {
    case PagesControl::Delete: return acted.size() < page_count;  // a document keeps one page
    case PagesControl::MoveEarlier: return acted.front() > 0;
    case PagesControl::MoveLater: return acted.back() + 1 < page_count;
    default: return true;
  }
}

// Needs at least one acted page, in ascending order. MoveEarlier also needs the first to be above
// 0, because the page numbers are unsigned and 0 - 1 would wrap to a huge target.
PagesRequest pages_control_request(PagesControl control, std::span<const std::uint64_t> acted,
                                   std::span<const render::inspect::PageGeometry> pages) {
  const std::uint64_t first = acted.front(), last = acted.back();
  switch (control) {
    case PagesControl::RotateCounterclockwise: return engine::Edit(engine::RotatePages{copy_of(acted), -90});
    case PagesControl::RotateClockwise: return engine::Edit(engine::RotatePages{copy_of(acted), 90});
    case PagesControl::Delete: return engine::Edit(engine::DeletePages{copy_of(acted)});
    case PagesControl::InsertBlank: {
      render::Rect box;
      // The blank page follows the last acted page and copies its size; the absolute differences
      // below allow for a box with its corners swapped.
      if (last < pages.size()) box = pages[last].page_box;
      // A page without width or height still gives a usable blank page.
      const float width = std::max(std::abs(box.x1 - box.x0), 1.0f);
      const float height = std::max(std::abs(box.y1 - box.y0), 1.0f);
      return engine::Edit(engine::InsertBlankPage{last + 1, width, height});
    }
    case PagesControl::InsertFile: return PageAction{PageActionKind::InsertFile};
    case PagesControl::Extract: return PageAction{PageActionKind::ExtractPages};
    case PagesControl::Split: return PageAction{PageActionKind::SplitFiles};
    // Targets count among the pages that stay, as in drop_move. Of five pages, moving {2, 3}
    // earlier targets 1 and gives 0, 2, 3, 1, 4; moving them later targets 3 and gives 0, 1, 4, 2,
    // 3.
    case PagesControl::MoveEarlier: return engine::Edit(engine::MovePages{copy_of(acted), first - 1});
    case PagesControl::MoveLater: return engine::Edit(engine::MovePages{copy_of(acted), first + 1});
    case PagesControl::Duplicate: return engine::Edit(engine::DuplicatePages{copy_of(acted)});
  }
  // Reached only by a control value that has no case above.
  return PageAction{PageActionKind::InsertFile};
}

// An edit goes back to the caller and leaves page_action as it was; an action replaces whatever
// page_action held and returns nothing to apply.
std::optional<engine::Edit> leave_request(OrganiseState& state, PagesRequest request) {
  if (auto* edit = std::get_if<engine::Edit>(&request)) return std::move(*edit);
  state.page_action = std::get<PageAction>(request);
  return std::nullopt;
}

std::span<const SelectEntry> select_entries() { return kSelectEntries; }

std::string organise_status_text(std::size_t selected, std::uint64_t current_page, std::uint64_t page_count) {
  if (selected == 0) {
    return i18n::fill(i18n::tr("Page {p} of {n}"),
                      {{"p", std::to_string(current_page + 1)}, {"n", std::to_string(page_count)}});
  }
  return i18n::current().tr_plural(selected, "{n} page selected", "{n} pages selected");
}

// Gives up space in steps and returns the first layout that fits: the status box shrinks to its
// text, then zoom goes and controls drop off from the end in favour of the more button, then the
// status is cut, and last the close button becomes an icon.
OrganiseBarFit fit_organise_bar(const OrganiseBarWidths& widths, float room) {
  float controls = 0;
  for (const float width : widths.controls) controls += width;
  const std::size_t all = widths.controls.size();
  const float end = widths.save + widths.close;
  if (widths.status_box + controls + widths.zoom + end <= room) return {widths.status_box, all, true, false};
  const float status = std::min(widths.status_box, widths.status_text);
  if (status + controls + widths.zoom + end <= room) return {status, all, true, false};
  // What is left for controls beside the shortened status. With room 220, status 60, more 30 and
  // save plus close 50, that is 80, so two of three controls 30 wide are shown. A negative value
  // means even the status does not fit in full.
  float left = room - status - widths.more - end;
  std::size_t shown = 0;
  while (shown < all && widths.controls[shown] <= left) left -= widths.controls[shown++];
  if (left >= 0) return {status, shown, false, true};
  const float cut = room - widths.more - end;
  // No controls are shown here and the status takes the remaining width, or none if that is under
  // status_least.
  if (cut >= 0) return {cut >= widths.status_least ? cut : 0, 0, false, true};
  if (widths.more + widths.save + widths.close_icon <= room) return {0, 0, false, true, true, false};
  return {0, 0, false, true, false, false};
}

std::optional<float> grid_zoom_in(float scale) {
  // Written as a negated comparison so that a NaN scale also gives nothing; grid_zoom_out does the
  // same.
  if (!(scale < kMaxGridZoom)) return std::nullopt;
  return scale * kGridZoomStep;
}

std::optional<float> grid_zoom_out(float scale) {
  if (!(scale > kMinGridZoom)) return std::nullopt;
  return scale / kGridZoomStep;
}

}  // namespace vl::desktop::organise
