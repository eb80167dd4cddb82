/*
 * Draws the comment properties form and works out which engine edits its changes call for. Each
 * frame, show lays out the title, the tabs, the controls of the open tab and the Locked box; the
 * controls write to state.edited, while state.read keeps the values to compare against. The tab
 * functions get a flag taken from the edited lock, and picks made while it is off are not stored.
 * At the end change_edit compares the two copies through changes and packs what differs into one
 * edit.
 */
#include "comment_props.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "desktop/canvas/comment_options.hpp"
#include "desktop/color_swatches.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/comment_list.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "render/inspect/pdf_date.hpp"
#include "shared/grid_row.hpp"

namespace vl::desktop::comment_props {
namespace {

using annot::CommentProperties;
using annot::LineEnding;
using render::inspect::AnnotationInfo;

constexpr std::string_view kLabel = "Change comment properties";
constexpr float kContentWidth = 500;
constexpr float kEndingWidth = 188;
constexpr float kTextWidth = 280;
constexpr float kNumberWidth = 120;
// Opacities closer than this count as equal, so floating-point noise makes no edit: 0.5 against
// 0.5000004 is no change, 0.5 against 0.501 is one.
constexpr double kOpacityStep = 0.000001;

// Looked up by LineEnding::style(), both for the combo rows and in line_ending_name, so the order
// has to follow the style values. The names stay in English here and are translated when the combo
// is filled.
constexpr std::array<std::string_view, LineEnding::kCount> kEndingNames = {"None",
                                                                           "Square",
                                                                           "Circle",
                                                                           "Diamond",
                                                                           "Open arrow",
                                                                           "Closed arrow",
                                                                           "Butt",
                                                                           "Reverse open arrow",
                                                                           "Reverse closed arrow",
                                                                           "Slash"};
// The combo's row number is used as the position here, and the icon's numeric value picks the row
// shown at first, so the order has to follow the values of NoteIcon.
constexpr std::array<annot::NoteIcon, 7> kIcons = {
    annot::NoteIcon::Comment, annot::NoteIcon::Note,         annot::NoteIcon::Help,     annot::NoteIcon::Insert,
    annot::NoteIcon::Key,     annot::NoteIcon::NewParagraph, annot::NoteIcon::Paragraph};

// Gives the new value if it differs from the old one, else nothing. When T is itself an optional,
// the result has two layers: the outer one says whether it changed, the inner one whether there is
// a value.
template <class T>
std::optional<T> if_changed(const T& before, const T& after) {
  return before == after ? std::nullopt : std::optional<T>(after);
}

// An annotation that replies to another is passed over even if page and index match. The pointer
// leads into the caller's span, so it holds no longer than that span's data; null means not found.
const AnnotationInfo* find(std::span<const AnnotationInfo> annotations, const CommentPropsState& state) {
  for (const AnnotationInfo& a : annotations) {
    if (a.page == state.page && a.index == state.index && !a.in_reply_to) return &a;
  }
  return nullptr;
}

void appearance_tab(Widgets& widgets, CommentProperties& props, bool enabled, const theme::Palette& palette) {
  if (!props.can_restyle) {
    widgets.paragraph(i18n::tr("This comment's appearance can't be changed yet."), ui_scale::px(kContentWidth),
                      palette.text_secondary);
  }
  // Two separate reasons switch the controls off: the comment is locked, or its look can't be
  // changed. In both cases the present values are still drawn.
  const bool on = enabled && props.can_restyle;
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ui_scale::px(6), ui_scale::px(5)));
  if (!ImGui::BeginTable("comment-props", 2, ImGuiTableFlags_SizingFixedFit)) {
    // The cell padding is pushed before the table begins, so this early way out has to pop it too.
    // EndTable is left out because ImGui wants it only after a BeginTable that returned true.
    ImGui::PopStyleVar();
    return;
  }
  // Disabled controls still answer automation: what they pick is dropped.
  if (!on) ImGui::BeginDisabled();
  // Rows appear only for properties this comment has: icon, thickness and line endings are
  // optionals, and the fill row depends on fillable.
  if (props.icon) {
    grid_row(widgets, "Icon");
    std::vector<std::string> names;
    for (const annot::NoteIcon icon : kIcons) names.emplace_back(annot::name(icon));
    std::size_t at = static_cast<std::size_t>(*props.icon);
    // The combo stands before the test of on, so that it is drawn in either case. With the test
    // first, the row would have no control while disabled.
    if (widgets.combo("##note-icon", names, at, ui_scale::px(kEndingWidth)) && on) props.icon = kIcons[at];
  }
  grid_row(widgets, "Colour");
  if (std::optional<annot::Rgb> colour = comments::color_swatches(widgets, "colour", props.colour, on, palette)) {
    props.colour = colour;
  }
  if (props.fillable) {
    grid_row(widgets, "Fill colour");
    // The outer optional tells whether something was picked this frame, the inner one is the new
    // interior, which may be empty. Taking off one layer keeps a picked empty interior apart from
    // no pick.
    if (std::optional<std::optional<annot::Rgb>> fill = comments::fill_picker(widgets, props.interior, palette, on)) {
      props.interior = *fill;
    }
  }
  grid_row(widgets, "Opacity");
  // Shown in percent with one decimal: 0.3337 becomes 333.7, rounds to 334 and shows as 33.4. The
  // rounded figure goes back to props only when the field reports a change, so just opening the
  // tab does not alter the opacity.
  double percent = std::round(std::clamp(props.opacity, 0.0, 1.0) * 1000) / 10;
  if (widgets.number("%##opacity", percent, 0, 100, ui_scale::px(kNumberWidth), on)) {
    set_opacity_percent(props, percent);
  }
  if (props.width) {
    grid_row(widgets, "Thickness");
    double width = *props.width;
    if (widgets.number("pt##thickness", width, 0.5, 12, ui_scale::px(kNumberWidth), on)) props.width = width;
  }
  if (props.line_endings && !props.line_endings->empty()) {
    grid_row(widgets, "Line ending");
    std::vector<std::string> names;
    for (const std::string_view name : kEndingNames) names.emplace_back(i18n::tr(name));
    for (std::size_t end = 0; end < props.line_endings->size(); ++end) {
      if (end > 0) ImGui::SameLine();
      // A reference into the edited copy, so the assignment below changes that end alone. The
      // number added to the widget's name keeps the combos apart for ImGui, as in "##line-ending0"
      // and "##line-ending1".
      LineEnding& ending = (*props.line_endings)[end];
      std::size_t at = ending.style();
      if (widgets.combo("##line-ending" + std::to_string(end), names, at, ui_scale::px(kEndingWidth)) && on) {
        ending = LineEnding(static_cast<LineEnding::Style>(at));
      }
    }
  }
  if (!on) ImGui::EndDisabled();
  ImGui::EndTable();
  ImGui::PopStyleVar();
}

void general_tab(Widgets& widgets, CommentProperties& props, bool enabled) {
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ui_scale::px(6), ui_scale::px(5)));
  if (!ImGui::BeginTable("comment-general", 2, ImGuiTableFlags_SizingFixedFit)) {
    ImGui::PopStyleVar();
    return;
  }
  if (!enabled) ImGui::BeginDisabled();
  const float text_width = ui_scale::px(kTextWidth);
  grid_row(widgets, "Author");
  std::string author = props.author.value_or("");
  widgets.text_input("##author", author, false, {}, {.width = text_width, .name = i18n::tr("Author")});
  // A missing author is shown as empty text and compared as such, so an untouched field stays
  // missing instead of turning into an empty string, which changes would take for an edit.
  // Clearing a present author does store an empty string.
  if (enabled && author != props.author.value_or("")) props.author = author;
  grid_row(widgets, "Subject");
  std::string subject = props.subject.value_or("");
  widgets.text_input("##subject", subject, false, {}, {.width = text_width, .name = i18n::tr("Subject")});
  if (enabled && subject != props.subject.value_or("")) props.subject = subject;
  // Ends before the date, which is a plain label and need not be greyed with the fields.
  if (!enabled) ImGui::EndDisabled();
  grid_row(widgets, "Modified");
  // As the Comments panel writes the date, not as the file stores it.
  widgets.label(props.modified ? render::inspect::format_pdf_date(*props.modified) : "\u2014");
  ImGui::EndTable();
  ImGui::PopStyleVar();
}

void history_tab(Widgets& widgets, const AnnotationInfo* comment, std::span<const AnnotationInfo> annotations,
                 const theme::Palette& palette) {
  std::vector<const AnnotationInfo*> entries;
  // Replies point to their comment by its name, so a comment that was not found or has no name has
  // no history to gather.
  if (comment && comment->name) {
    for (const AnnotationInfo& a : annotations) {
      // Keeps the replies that carry a status, leaving out those that is_marked_state reports.
      // They stay in the order of the annotations.
      if (a.in_reply_to == comment->name && a.state && !a.is_marked_state()) entries.push_back(&a);
    }
  }
  if (entries.empty()) {
    widgets.paragraph(i18n::tr("No status has been set."), ui_scale::px(kContentWidth), palette.text_secondary);
  }
  for (const AnnotationInfo* entry : entries) {
    widgets.label(std::string(i18n::tr(*entry->state)) + " \u2014 " + entry->author.value_or("") + "  " +
                  entry->modified.value_or(""));
  }
}

}  // namespace

// A style beyond the table falls back to the first name, "None", instead of reading past the end.
std::string_view line_ending_name(LineEnding ending) {
  const std::size_t at = ending.style();
  return at < kEndingNames.size() ? kEndingNames[at] : kEndingNames[0];
}

void set_opacity_percent(CommentProperties& props, double percent) {
  // The finite test has to come first: clamp would hand NaN through and turn infinity into 100.
  // For finite input, 45 gives 0.45 and 150 gives 1.
  if (std::isfinite(percent)) props.opacity = std::clamp(percent, 0.0, 100.0) / 100;
}

// Compares the two copies field by field. For example, a new colour and a new author on an
// unlocked comment give a StyleComment followed by a SetCommentInfo; equal copies give an empty
// list.
std::vector<engine::Edit> changes(const CommentPropsState& state) {
  const CommentProperties& a = state.read;
  const CommentProperties& b = state.edited;
  const engine::CommentAddress address{state.page, state.index};
  std::vector<engine::Edit> edits;
  // Unlocking goes in before the other edits and locking, further down, after them. At most one of
  // the two is made, since the tests exclude each other.
  if (a.locked && !b.locked) edits.emplace_back(engine::LockComment{address, false});
  if (a.can_restyle) {
    // The value_or folds the two layers of if_changed into one, so an empty field stands for an
    // untouched property. A property going from a value to none would look the same; the controls
    // for these fields only ever store values.
    engine::StyleComment style{
        .colour = if_changed(a.colour, b.colour).value_or(std::nullopt),
        .opacity = std::abs(a.opacity - b.opacity) > kOpacityStep ? std::optional(b.opacity) : std::nullopt,
        .width = if_changed(a.width, b.width).value_or(std::nullopt),
        .line_endings = if_changed(a.line_endings, b.line_endings).value_or(std::nullopt),
        .comment = address};
    if (style.colour || style.opacity || style.width || style.line_endings) edits.emplace_back(std::move(style));
    // An empty interior is a real choice here, so the two are compared directly and the new value
    // is passed on even when empty, instead of going through if_changed.
    if (a.fillable && a.interior != b.interior) edits.emplace_back(engine::FillComment{b.interior, address});
  }
  engine::SetCommentInfo info{if_changed(a.author, b.author).value_or(std::nullopt),
                              if_changed(a.subject, b.subject).value_or(std::nullopt), address,
                              if_changed(a.icon, b.icon).value_or(std::nullopt)};
  if (info.author || info.subject || info.icon) edits.emplace_back(std::move(info));
  if (!a.locked && b.locked) edits.emplace_back(engine::LockComment{address, true});
  return edits;
}

std::optional<engine::Edit> change_edit(const CommentPropsState& state) {
  std::vector<engine::Edit> edits = changes(state);
  if (edits.empty()) return std::nullopt;
  if (edits.size() == 1) return std::move(edits.front());
  // Several edits travel as one batch under kLabel; a single edit has gone out bare above, without
  // that label.
  return engine::Edit(engine::Batch{std::string(kLabel), std::move(edits)});
}

Widgets::ClosingButtons show(Widgets& widgets, CommentPropsState& state, std::span<const AnnotationInfo> annotations,
                             const theme::Palette& palette) {
  // Fields and boxes framed in the palette's colours, so that they show on
  // the dialog's own fill.
  ImGui::PushStyleColor(ImGuiCol_FrameBg, theme::packed(palette.hover_fill));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, ui_scale::px(1));
  const float width = ui_scale::px(kContentWidth);
  // An empty item of full width keeps the content from getting narrower on a tab with little in
  // it.
  ImGui::Dummy(ImVec2(width, 0));
  {
    // The heading font lasts until the end of this block, so the tabs below are back in the normal
    // one.
    const theme::FontScope title(theme::semibold(18));
    const std::string kind(i18n::tr(comments::subtype_label(state.read.subtype)));
    widgets.label(i18n::fill(i18n::tr("{kind} Properties"), {{"kind", kind}}));
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  constexpr std::array<std::string_view, 3> kTabs = {"Appearance", "General", "Review History"};
  for (std::uint8_t tab = 0; tab < kTabs.size(); ++tab) {
    if (tab > 0) ImGui::SameLine();
    // The choice is stored before the switch below, so a clicked tab shows its content in the same
    // frame.
    if (widgets.underline_tab(i18n::tr(kTabs[tab]), state.tab == tab, palette)) state.tab = tab;
  }
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  // A locked comment shows its properties; unticking Locked frees them.
  const bool enabled = !state.edited.locked;
  switch (state.tab) {
    case 0: appearance_tab(widgets, state.edited, enabled, palette); break;
    case 1: general_tab(widgets, state.edited, enabled); break;
    default: history_tab(widgets, find(annotations, state), annotations, palette); break;
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  // Drawn outside the tabs' disabled stretches, so the box can be cleared while the comment is
  // locked.
  widgets.checkbox(i18n::tr("Locked"), state.edited.locked);
  ImGui::PopStyleVar();
  // Takes off both colours pushed at the top. The pushes and pops have to stay matched, or the
  // colours would spill into whatever is drawn next.
  ImGui::PopStyleColor(2);
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  return widgets.closing_buttons(i18n::tr("OK"), ImGui::GetCursorPosX() + width, palette);
}

}  // namespace vl::desktop::comment_props
