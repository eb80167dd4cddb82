/*
 * Describes each kind of comment: its label for people, the subtype it is stored under, its first
 * style and whether it belongs to Fill & Sign. The small enums are looked up in tables by their
 * numeric value, so a table's rows must stay in the order of its enum. The larger set of kinds is
 * a variant, answered by visiting it. Three of the four visits list each alternative, so a new
 * kind doesn't compile until it has an answer there.
 */
#include "annot/kind.hpp"

#include <array>

#include "base/overloaded.hpp"
#include "cos/names.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

// Serves text markups and fill-in marks alike. For a mark, the first field holds the name that
// tells marks apart, not its annotation subtype, which is Stamp.
struct MarkupRow {
  std::string_view subtype;
  std::string_view label;
};

// By TextMarkupKind.
constexpr std::array<MarkupRow, 4> kMarkups = {{
    {names::kHighlight, "Highlight"},
    {names::kUnderline, "Underline"},
    {names::kStrikeOut, "Strikethrough"},
    {names::kSquiggly, "Squiggly"},
}};

// By NoteIcon.
constexpr std::array<std::string_view, 7> kNoteIcons = {
    names::kComment, names::kNote, names::kHelp, names::kInsert, names::kKey, names::kNewParagraph, names::kParagraph,
};

// By AttachmentIcon.
constexpr std::array<std::string_view, 4> kAttachmentIcons = {names::kPushPin, names::kPaperclip, names::kGraph,
                                                              names::kTag};

// By FillSignMark.
constexpr std::array<MarkupRow, 4> kMarks = {{
    {names::kVLCheck, "Checkmark"},
    {names::kVLCross, "Cross"},
    {names::kVLDot, "Dot"},
    {names::kVLLine, "Line"},
}};

// The default colours of new comments.
constexpr Rgb kNoteYellow{1, 0.82, 0};
// Used for highlights alone; sticky notes have their own, slightly deeper yellow.
constexpr Rgb kHighlightYellow{1, 0.94, 0};
// Shared by underlines, inserted text and file attachments, so a change here shows in all three.
constexpr Rgb kBlue{0, 0.47, 0.84};
// Shared by strike-outs, the drawn shapes and lines, and one of the two colours of a redaction.
constexpr Rgb kRed{0.89, 0.13, 0.13};
constexpr Rgb kGreen{0.18, 0.62, 0.36};
constexpr Rgb kPencilBlue{0, 0.4, 0.87};
constexpr Rgb kBlack{0, 0, 0};

// By TextMarkupKind.
constexpr std::array<Rgb, 4> kMarkupColors = {kHighlightYellow, kBlue, kRed, kGreen};

// Picture names that place a signature or initials.
constexpr std::string_view kSignaturePicture = "Signature";
// Both names are compared exactly, case included, in is_fill_sign_kind.
constexpr std::string_view kInitialsPicture = "Initials";

// Leaves the optional first colour empty and sets the number before the width to 1. Each default
// but that of Redact, which needs both colours, is built here.
AnnotStyle style(Rgb color, double width) { return AnnotStyle{std::nullopt, color, 1, width}; }

}  // namespace

// The enum value is the row number and isn't checked, so a new TextMarkupKind needs a row in
// kMarkups and a colour in kMarkupColors at the same position.
std::string_view subtype(TextMarkupKind kind) { return kMarkups[static_cast<std::size_t>(kind)].subtype; }

std::string_view label(TextMarkupKind kind) { return kMarkups[static_cast<std::size_t>(kind)].label; }

std::string_view name(NoteIcon icon) { return kNoteIcons[static_cast<std::size_t>(icon)]; }

// The reverse of name(NoteIcon): the position found is the enum value. The match is exact, and an
// unknown or empty name gives nullopt, leaving the fallback to the caller.
std::optional<NoteIcon> note_icon_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kNoteIcons.size(); ++i) {
    if (kNoteIcons[i] == name) return static_cast<NoteIcon>(i);
  }
  return std::nullopt;
}

std::string_view name(AttachmentIcon icon) { return kAttachmentIcons[static_cast<std::size_t>(icon)]; }

// Gives the mark's own name from the table; AnnotKind::subtype returns Stamp for each mark.
std::string_view name(FillSignMark mark) { return kMarks[static_cast<std::size_t>(mark)].subtype; }

std::string_view label(FillSignMark mark) { return kMarks[static_cast<std::size_t>(mark)].label; }

bool AnnotKind::FileAttachment::operator==(const FileAttachment& other) const {
  // The same pointer, or two null ones, settle it without reading the bytes. Otherwise both must
  // be set and the contents equal, so two separately loaded copies of a file still match, while
  // null against an empty file doesn't.
  const bool same_data = data == other.data || (data && other.data && *data == *other.data);
  return icon == other.icon && position == other.position && file_name == other.file_name && same_data;
}

// Visiting needs one return type from all lambdas. Those that return a literal therefore spell out
// string_view, as they would otherwise return const char*.
std::string_view AnnotKind::label() const {
  return std::visit(base::Overloaded{
                        [](const Note&) -> std::string_view { return "Sticky Note"; },
                        [](const TextMarkup& k) { return annot::label(k.markup); },
                        [](const Rectangle&) -> std::string_view { return "Rectangle"; },
                        [](const Oval&) -> std::string_view { return "Oval"; },
                        [](const Line& k) -> std::string_view {
                          // Just a plain start with an open arrow at the end counts as an arrow.
                          // The same line drawn the other way round, or with arrows at both ends,
                          // is a "Line".
                          return k.start == LineEnding::None && k.end == LineEnding::OpenArrow ? "Arrow" : "Line";
                        },
                        [](const Pencil&) -> std::string_view { return "Pencil"; },
                        [](const TextBox&) -> std::string_view { return "Text Box"; },
                        [](const Typewriter&) -> std::string_view { return "Typewriter"; },
                        [](const Mark& k) { return annot::label(k.mark); },
                        [](const Signature&) -> std::string_view { return "Signature"; },
                        [](const DynamicStamp& k) -> std::string_view {
                          // There is no default case, so a compiler can warn when a category is
                          // added. Standard leaves the switch and gets the plain "Stamp" below it.
                          switch (k.stamp.category()) {
                            case StampCategory::Dynamic: return "Dynamic stamp";
                            case StampCategory::SignHere: return "Sign Here";
                            case StampCategory::Standard: break;
                          }
                          return "Stamp";
                        },
                        [](const TypedSignature&) -> std::string_view { return "Signature"; },
                        [](const PictureStamp&) -> std::string_view { return "Stamp"; },
                        [](const Redact&) -> std::string_view { return "Redact"; },
                        [](const Polygon& k) -> std::string_view { return k.cloud ? "Cloud" : "Polygon"; },
                        [](const PolyLine&) -> std::string_view { return "Polygonal Line"; },
                        [](const Callout&) -> std::string_view { return "Callout"; },
                        [](const InsertedText&) -> std::string_view { return "Inserted Text"; },
                        [](const FileAttachment&) -> std::string_view { return "File Attachment"; },
                    },
                    value_);
}

// Several kinds share a subtype: text box, typewriter and callout are FreeText, pencil and
// signature are Ink, and marks, typed signatures, pictures and dynamic stamps are Stamp. The kind
// therefore can't be told from the subtype alone.
std::string_view AnnotKind::subtype() const {
  return std::visit(base::Overloaded{
                        [](const Note&) { return names::kText; },
                        [](const TextMarkup& k) { return annot::subtype(k.markup); },
                        [](const Rectangle&) { return names::kSquare; },
                        [](const Oval&) { return names::kCircle; },
                        [](const Line&) { return names::kLine; },
                        [](const Pencil&) { return names::kInk; },
                        [](const TextBox&) { return names::kFreeText; },
                        [](const Typewriter&) { return names::kFreeText; },
                        [](const Mark&) { return names::kStamp; },
                        [](const Signature&) { return names::kInk; },
                        [](const DynamicStamp&) { return names::kStamp; },
                        [](const TypedSignature&) { return names::kStamp; },
                        [](const PictureStamp&) { return names::kStamp; },
                        [](const Redact&) { return names::kRedact; },
                        [](const Polygon&) { return names::kPolygon; },
                        [](const PolyLine&) { return names::kPolyLine; },
                        [](const Callout&) { return names::kFreeText; },
                        [](const InsertedText&) { return names::kCaret; },
                        [](const FileAttachment&) { return names::kFileAttachment; },
                    },
                    value_);
}

// Text and picture kinds start with width 0, which leaves them without a border width; a callout
// gets 1. A text markup takes its colour from the table, so a strike-out, third in it, is red,
// while a dynamic stamp brings its own colour.
AnnotStyle AnnotKind::default_style() const {
  return std::visit(base::Overloaded{
                        [](const Note&) { return style(kNoteYellow, 1); },
                        [](const TextMarkup& k) { return style(kMarkupColors[static_cast<std::size_t>(k.markup)], 1); },
                        [](const Rectangle&) { return style(kRed, 2); },
                        [](const Oval&) { return style(kRed, 2); },
                        [](const Line&) { return style(kRed, 2); },
                        [](const Pencil&) { return style(kPencilBlue, 2); },
                        [](const TextBox&) { return style(kBlack, 0); },
                        [](const Typewriter&) { return style(kBlack, 0); },
                        [](const Mark&) { return style(kBlack, 1.5); },
                        [](const Signature&) { return style(kBlack, 1.5); },
                        [](const DynamicStamp& k) { return style(k.stamp.default_color(), 2); },
                        [](const TypedSignature&) { return style(kBlack, 0); },
                        [](const PictureStamp&) { return style(kBlack, 0); },
                        [](const Redact&) {
                          // The one default that fills the optional first colour: black there,
                          // with red as the main colour.
                          return AnnotStyle{kBlack, kRed, 1, 1};
                        },
                        [](const Polygon&) { return style(kRed, 2); },
                        [](const PolyLine&) { return style(kRed, 2); },
                        [](const Callout&) { return style(kBlack, 1); },
                        [](const InsertedText&) { return style(kBlue, 1); },
                        [](const FileAttachment&) { return style(kBlue, 1); },
                    },
                    value_);
}

// The generic lambda at the end catches the kinds not named, since an exact non-template match
// wins over it. A new kind thus counts as outside Fill & Sign without any compile error, and has
// to be added here by hand if it belongs.
bool AnnotKind::is_fill_sign_kind() const {
  return std::visit(base::Overloaded{
                        [](const Typewriter&) { return true; },
                        [](const Mark&) { return true; },
                        [](const Signature&) { return true; },
                        [](const TypedSignature&) { return true; },
                        [](const PictureStamp& k) {
                          // Both conditions are needed: an image named "Logo" is an ordinary
                          // stamp, and so is a picture named "Signature" that isn't an image.
                          return k.is_image && (k.name == kSignaturePicture || k.name == kInitialsPicture);
                        },
                        [](const auto&) { return false; },
                    },
                    value_);
}

}  // namespace vl::annot
