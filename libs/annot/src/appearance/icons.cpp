/*
 * Builds the forms for sticky notes and file attachments from fixed path text. draw_note and
 * draw_attachment take the icon name and colour from the frame, fill in defaults, and append pen
 * set-up and picture to frame.content. The form is bounded by the icon box instead of frame.rect,
 * since the path numbers are in that box's units. Both move frame.resources out, so the frame is
 * spent afterwards.
 */
#include "appearance/icons.hpp"

#include "appearance/color.hpp"
#include "appearance/entries.hpp"
#include "appearance/form.hpp"
#include "appearance/frame.hpp"
#include "cos/names.hpp"

namespace vl::annot::appearance {

namespace names = cos::names;

namespace {

// The icons are drawn in this box; the viewer scales it into the Rect.
constexpr cos::Rect kIconBox{0, 0, 20, 20};

constexpr Rgb kNoteYellow{1, 0.82, 0};
constexpr Rgb kAttachmentBlue{0, 0.47, 0.84};

// Each picture carries its own painting operators: here B fills and outlines the balloon, then S
// strokes the three text lines with the same pen.
constexpr std::string_view kBalloon =
    "3 18.5 m 17 18.5 l 18.5 18.5 18.5 17 18.5 17 c 18.5 8 l 18.5 6.5 17 6.5 17 6.5 c 9.5 6.5 l 5 2 l "
    "5.5 6.5 l 3 6.5 l 1.5 6.5 1.5 8 1.5 8 c 1.5 17 l 1.5 18.5 3 18.5 3 18.5 c h B\n"
    "4.5 15 m 15.5 15 l 4.5 12.5 m 15.5 12.5 l 4.5 10 m 11.5 10 l S\n";
constexpr std::string_view kPage =
    "3 19 m 13 19 l 17 15 l 17 1 l 3 1 l h B\n13 19 m 13 15 l 17 15 l S\n"
    "5.5 12 m 14.5 12 l 5.5 9 m 14.5 9 l 5.5 6 m 11.5 6 l S\n";

constexpr std::string_view kPaperclip = "8 4 m 8 15 l 8 18 13 18 13 15 c 13 6 l 13 3 10 3 10 6 c 10 14 l S\n";
constexpr std::string_view kGraph = "3 3 m 3 17 l 3 3 m 17 3 l S\n5 3 3 6 re 9 3 3 10 re 13 3 3 13 re f\n";
constexpr std::string_view kTag =
    "3 10 m 8 15 l 17 15 l 17 5 l 8 5 l h S\n"
    "7.3 10 m 7.3 10.7 6.7 11.3 6 11.3 c 5.3 11.3 4.7 10.7 4.7 10 c 4.7 9.3 5.3 8.7 6 8.7 c "
    "6.7 8.7 7.3 9.3 7.3 10 c f\n";
constexpr std::string_view kPushPin =
    "10 2 m 10 9 l S\n6 9 m 14 9 l 14 11 l 12 12 l 12 16 l 13.5 17 l 13.5 18.5 l 6.5 18.5 l 6.5 17 l "
    "8 16 l 8 12 l 6 11 l h f\n";

}  // namespace

std::string note_icon(std::string_view name, const Rgb& color) {
  std::string out = fill_color(color);
  out += "0.25 0.25 0.25 RG 0.8 w 1 j 1 J\n";
  out += name == names::kComment ? kBalloon : kPage;
  return out;
}

std::string attachment_icon(std::string_view name, const Rgb& color) {
  // Both colours are set because the pictures differ: the paperclip is only stroked, while the
  // graph strokes its axes and fills its bars.
  std::string out = fill_color(color) + stroke_color(color);
  out += "1.2 w 1 j 1 J\n";
  if (name == names::kPaperclip) {
    out += kPaperclip;
  } else if (name == names::kGraph) {
    out += kGraph;
  } else if (name == names::kTag) {
    out += kTag;
  } else {
    out += kPushPin;
  }
  return out;
}

std::optional<cos::Stream> draw_note(Frame& frame) {
  // Without a readable name this becomes kNote, which note_icon draws as the page.
  const std::string name = name_text(frame.annotation, names::kName).value_or(std::string(names::kNote));
  frame.content += note_icon(name, frame.color.value_or(kNoteYellow));
  return form_xobject(kIconBox, frame.content, std::move(frame.resources));
}

std::optional<cos::Stream> draw_attachment(Frame& frame) {
  // kPushPin has no branch of its own in attachment_icon; it reaches its picture through the final
  // else, like an unknown name.
  const std::string name = name_text(frame.annotation, names::kName).value_or(std::string(names::kPushPin));
  frame.content += attachment_icon(name, frame.color.value_or(kAttachmentBlue));
  return form_xobject(kIconBox, frame.content, std::move(frame.resources));
}

}  // namespace vl::annot::appearance
