// The step kinds of batch actions and the built-in presets.
#include "engine/actions.hpp"

#include <array>

namespace vl::engine::actions {
namespace {

// One kind's fixed facts. takes_text decides whether an ActionKind carries text at all, and
// available is what run_step checks before it touches the engine.
struct KindRow {
  Tag tag;
  std::string_view id;
  std::string_view label;
  bool takes_text;
  bool available;
};

// By tag.
constexpr std::array<KindRow, kKindCount> kKinds{{
    {Tag::RecognizeText, "recognize_text", "Recognize text", false, true},
    {Tag::RotateClockwise, "rotate_clockwise", "Rotate all pages clockwise", false, true},
    {Tag::RotateCounterclockwise, "rotate_counterclockwise", "Rotate all pages counterclockwise", false, true},
    {Tag::RotateHalfTurn, "rotate_half_turn", "Rotate all pages 180 degrees", false, true},
    {Tag::ReversePages, "reverse_pages", "Reverse page order", false, true},
    {Tag::ReduceFileSize, "reduce_file_size", "Reduce file size", false, true},
    {Tag::RemoveHiddenInformation, "remove_hidden_information", "Remove hidden information", false, true},
    {Tag::Sanitize, "sanitize", "Sanitize document", false, true},
    {Tag::FlattenComments, "flatten_comments", "Flatten comments", false, true},
    {Tag::FlattenFields, "flatten_fields", "Flatten form fields", false, true},
    {Tag::AddWatermark, "add_watermark", "Add watermark", true, true},
    {Tag::AddFooter, "add_footer", "Add footer", true, true},
    {Tag::AddHeader, "add_header", "Add header", true, true},
    {Tag::SetTitle, "set_title", "Set document title", true, true},
    {Tag::DetectFormFields, "detect_form_fields", "Detect form fields", false, true},
    {Tag::RunJavascript, "run_javascript", "Run a JavaScript", true, true},
}};

// The tag's number is the index, with no search or bounds check, so the rows must stand in the
// order of the Tag values; a row out of place would give a kind another's id and label.
const KindRow& row(Tag tag) { return kKinds[static_cast<std::size_t>(tag)]; }

// A kind that takes no text drops the one given: from_id("flatten_fields", "x") has none, while
// "add_header" keeps "x".
ActionKind with_text(Tag tag, std::string_view text) {
  ActionKind kind(tag);
  if (kind.text()) kind.text_mut() = std::string(text);
  return kind;
}

// Stored as the footer's plain text; the marks are not filled in here.
constexpr std::string_view kPageNumbers = "Page <<1>> of <<n>>";

}  // namespace

// A kind that takes text starts with an empty one, not with none, and with_text relies on this to
// tell the two sorts apart.
ActionKind::ActionKind(Tag tag) : tag_(tag) {
  if (row(tag).takes_text) text_.emplace();
}

std::vector<ActionKind> ActionKind::all() {
  std::vector<ActionKind> kinds;
  for (const KindRow& r : kKinds) {
    // The table has watermark, footer, header; skipping the last two here and adding them after
    // the watermark gives watermark, header, footer, each once.
    if (r.tag != Tag::AddFooter && r.tag != Tag::AddHeader) kinds.emplace_back(r.tag);
    // The editor offers the header first.
    if (r.tag == Tag::AddWatermark) {
      kinds.emplace_back(Tag::AddHeader);
      kinds.emplace_back(Tag::AddFooter);
    }
  }
  return kinds;
}

// The id must match a row exactly, case included; an unknown one gives no kind rather than a
// default.
std::optional<ActionKind> ActionKind::from_id(std::string_view id, std::string_view text) {
  for (const KindRow& r : kKinds) {
    if (r.id == id) return with_text(r.tag, text);
  }
  return std::nullopt;
}

std::string_view ActionKind::id() const { return row(tag_).id; }
std::string_view ActionKind::label() const { return row(tag_).label; }
bool ActionKind::available() const { return row(tag_).available; }

Preset preset(std::string name, std::string description, std::vector<Step> steps) {
  return Preset{std::move(name), std::move(description), std::move(steps), true};
}

// Built once, on the first call, and then shared; the reference stays good until the program ends.
const std::vector<Preset>& presets() {
  static const std::vector<Preset> kPresets = [] {
    const ActionKind footer = with_text(Tag::AddFooter, kPageNumbers);
    const ActionKind reduce(Tag::ReduceFileSize);
    // Steps run in the order listed. Pages are reversed before they are numbered, so in a 4-page
    // file the old page 4 comes first and takes number 1. Where reduce appears it is last, so the
    // optimised copy includes the earlier steps' changes.
    return std::vector<Preset>{
        preset("Prepare for Distribution",
               "Remove hidden information and flatten comments and form fields, so recipients see only the pages.",
               {ActionKind(Tag::RemoveHiddenInformation), ActionKind(Tag::FlattenComments),
                ActionKind(Tag::FlattenFields)}),
        preset("Optimize Scanned Documents", "Make scans searchable, then make them smaller.",
               {ActionKind(Tag::RecognizeText), reduce}),
        preset("Add Page Numbers", "Number every page in the footer.", {footer}),
        preset("Mark as Confidential", "A diagonal CONFIDENTIAL watermark on every page.",
               {with_text(Tag::AddWatermark, "CONFIDENTIAL")}),
        preset("Draft Review", "Mark drafts and add page numbers.", {with_text(Tag::AddWatermark, "DRAFT"), footer}),
        preset("Compact Review Copy", "Flatten comments and fields, then optimize a separate copy.",
               {ActionKind(Tag::FlattenComments), ActionKind(Tag::FlattenFields), reduce}),
        preset("Searchable Numbered Scans", "Recognize scan text, add page numbers and optimize.",
               {ActionKind(Tag::RecognizeText), footer, reduce}),
        preset("Rotate Scans Clockwise", "Rotate every page 90 degrees clockwise.", {ActionKind(Tag::RotateClockwise)}),
        preset("Reverse and Number", "Reverse pages before applying new page numbers.",
               {ActionKind(Tag::ReversePages), footer}),
        preset("Compact Confidential Copy", "Add a confidentiality watermark, then optimize.",
               {with_text(Tag::AddWatermark, "CONFIDENTIAL"), reduce}),
        preset("Sanitize Documents",
               "Remove hidden information, metadata, scripts and embedded content, and rewrite the files.",
               {ActionKind(Tag::Sanitize)}),
    };
  }();
  return kPresets;
}

}  // namespace vl::engine::actions
