// The comment vocabulary: kinds with their labels, subtypes and default
// looks, the small name tables, stamp sizes, error texts and the number and
// rectangle helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "annot/error.hpp"
#include "annot/geometry.hpp"
#include "annot/kind.hpp"
#include "annot/review_state.hpp"
#include "annot/style.hpp"
#include "cos/object.hpp"

namespace vl::annot {
namespace {

using K = AnnotKind;

// The rows below expect these three shades to the digit, so changing a kind's default colour in
// the library means changing it here too. Each component runs from 0 to 1.
constexpr Rgb kRed{0.89, 0.13, 0.13};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0.47, 0.84};

TEST(AnnotKind, TagsLabelsSubtypesAndDefaultLooks) {
  const struct {
    AnnotKind kind;
    // Variants of one kind share a tag: the arrow and the plain lines are all 4, Sign Here and
    // Draft both 10, Cloud and Polygon both 14. Label and subtype therefore depend on what the
    // kind holds, not on the tag alone. Nor does a subtype name one kind: Text Box, Typewriter and
    // Callout are all FreeText.
    std::uint8_t tag;
    const char* label;  // also the Subj of a new comment
    const char* subtype;
    AnnotStyle style;
  } rows[] = {
      {K::Note{}, 0, "Sticky Note", "Text", {std::nullopt, {1, 0.82, 0}, 1, 1}},
      {K::TextMarkup{TextMarkupKind::Highlight, {}}, 1, "Highlight", "Highlight", {std::nullopt, {1, 0.94, 0}, 1, 1}},
      {K::TextMarkup{TextMarkupKind::Underline, {}}, 1, "Underline", "Underline", {std::nullopt, kBlue, 1, 1}},
      {K::TextMarkup{TextMarkupKind::Strikethrough, {}}, 1, "Strikethrough", "StrikeOut", {std::nullopt, kRed, 1, 1}},
      {K::TextMarkup{TextMarkupKind::Squiggly, {}},
       1,
       "Squiggly",
       "Squiggly",
       {std::nullopt, {0.18, 0.62, 0.36}, 1, 1}},
      {K::Rectangle{}, 2, "Rectangle", "Square", {std::nullopt, kRed, 1, 2}},
      {K::Oval{}, 3, "Oval", "Circle", {std::nullopt, kRed, 1, 2}},
      // An arrow is a line whose only ending is an open arrow at its end.
      {K::Line{LineEnding::None, LineEnding::OpenArrow, {}, {}}, 4, "Arrow", "Line", {std::nullopt, kRed, 1, 2}},
      {K::Line{LineEnding::OpenArrow, LineEnding::None, {}, {}}, 4, "Line", "Line", {std::nullopt, kRed, 1, 2}},
      {K::Line{LineEnding::None, LineEnding::ClosedArrow, {}, {}}, 4, "Line", "Line", {std::nullopt, kRed, 1, 2}},
      {K::Pencil{}, 5, "Pencil", "Ink", {std::nullopt, {0, 0.4, 0.87}, 1, 2}},
      {K::TextBox{}, 6, "Text Box", "FreeText", {std::nullopt, kBlack, 1, 0}},
      {K::Typewriter{}, 7, "Typewriter", "FreeText", {std::nullopt, kBlack, 1, 0}},
      {K::Mark{FillSignMark::Dot, {}}, 8, "Dot", "Stamp", {std::nullopt, kBlack, 1, 1.5}},
      {K::Signature{}, 9, "Signature", "Ink", {std::nullopt, kBlack, 1, 1.5}},
      // Dynamic stamps are labelled by their group and coloured as the kind.
      {K::DynamicStamp{StampKind::SignHere, {}, {}},
       10,
       "Sign Here",
       "Stamp",
       {std::nullopt, {0.85, 0.35, 0.05}, 1, 2}},
      {K::DynamicStamp{StampKind::DynReviewed, {}, {}},
       10,
       "Dynamic stamp",
       "Stamp",
       {std::nullopt, {0.13, 0.55, 0.13}, 1, 2}},
      {K::DynamicStamp{StampKind::Draft, {}, {}}, 10, "Stamp", "Stamp", {std::nullopt, {0.1, 0.3, 0.7}, 1, 2}},
      {K::TypedSignature{}, 11, "Signature", "Stamp", {std::nullopt, kBlack, 1, 0}},
      {K::PictureStamp{}, 12, "Stamp", "Stamp", {std::nullopt, kBlack, 1, 0}},
      // The only kind with a fill by default.
      {K::Redact{}, 13, "Redact", "Redact", {kBlack, kRed, 1, 1}},
      {K::Polygon{true, {}}, 14, "Cloud", "Polygon", {std::nullopt, kRed, 1, 2}},
      {K::Polygon{false, {}}, 14, "Polygon", "Polygon", {std::nullopt, kRed, 1, 2}},
      {K::PolyLine{}, 15, "Polygonal Line", "PolyLine", {std::nullopt, kRed, 1, 2}},
      {K::Callout{}, 16, "Callout", "FreeText", {std::nullopt, kBlack, 1, 1}},
      {K::InsertedText{}, 17, "Inserted Text", "Caret", {std::nullopt, kBlue, 1, 1}},
      {K::FileAttachment{}, 18, "File Attachment", "FileAttachment", {std::nullopt, kBlue, 1, 1}},
  };
  for (const auto& row : rows) {
    // Line, Signature and Stamp each label two rows, so after a failure there, look at the printed
    // values as well as the trace.
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.kind.tag(), row.tag);
    EXPECT_EQ(row.kind.label(), row.label);
    EXPECT_EQ(row.kind.subtype(), row.subtype);
    EXPECT_EQ(row.kind.default_style(), row.style);
  }
  // A style without a kind.
  EXPECT_EQ(AnnotStyle{}, (AnnotStyle{std::nullopt, {1, 0.82, 0}, 1, 1}));
  // A default redaction style has pure red (1, 0, 0), not the 0.89, 0.13, 0.13 that the Redact
  // kind takes from default_style().
  EXPECT_EQ(RedactStyle{}, (RedactStyle{0, {1, 0, 0}, 1, StandardFont::Helvetica, false}));
}

TEST(AnnotKind, FillAndSignKinds) {
  // Varies just the two things that decide the answer for a picture stamp, whether it is an image
  // and its name; the rest stays empty or 0. Both must fit: an image named "Signature" counts, a
  // non-image with that name doesn't, and neither does an image whose name has a trailing blank.
  const auto picture = [](bool image, const char* name) { return K::PictureStamp{image, {}, {}, 0, 0, name}; };
  const struct {
    AnnotKind kind;
    bool fill_sign;
  } rows[] = {
      {K::Typewriter{}, true},
      {K::Mark{}, true},
      {K::Signature{}, true},
      {K::TypedSignature{}, true},
      {picture(true, "Signature"), true},  // a placed signature picture
      {picture(true, "Initials"), true},
      {picture(true, "Signature "), false},  // the name as given, not filtered
      {picture(false, "Signature"), false},  // a PDF page is no placed picture
      {K::Pencil{}, false},
      {K::TextBox{}, false},
      {K::DynamicStamp{}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind.label());
    EXPECT_EQ(row.kind.is_fill_sign_kind(), row.fill_sign);
  }
}

TEST(NameTables, IconsMarksFontsAndStates) {
  const char* note_icons[] = {"Comment", "Note", "Help", "Insert", "Key", "NewParagraph", "Paragraph"};
  // Casting the loop counter pins the numeric order of the enumerators along with their names. An
  // icon inserted in the middle would shift the ones after it and fail here, even with every name
  // still right. The loops below do the same for their enums.
  for (std::uint8_t i = 0; i < 7; ++i) {
    EXPECT_EQ(name(static_cast<NoteIcon>(i)), note_icons[i]);
    // Note icons are checked in both directions, so a name written to a file leads back to the
    // same icon.
    EXPECT_EQ(note_icon_from_name(note_icons[i]), static_cast<NoteIcon>(i));
  }
  EXPECT_EQ(note_icon_from_name("key"), std::nullopt);  // exact
  const char* attachment_icons[] = {"PushPin", "Paperclip", "Graph", "Tag"};
  for (std::uint8_t i = 0; i < 4; ++i) EXPECT_EQ(name(static_cast<AttachmentIcon>(i)), attachment_icons[i]);
  // Each pair holds what name() gives, with its VL prefix, and then the text shown to users from
  // label().
  const char* marks[][2] = {{"VLCheck", "Checkmark"}, {"VLCross", "Cross"}, {"VLDot", "Dot"}, {"VLLine", "Line"}};
  for (std::uint8_t i = 0; i < 4; ++i) {
    EXPECT_EQ(name(static_cast<FillSignMark>(i)), marks[i][0]);
    EXPECT_EQ(label(static_cast<FillSignMark>(i)), marks[i][1]);
  }
  const char* states[] = {"None", "Accepted", "Rejected", "Cancelled", "Completed"};
  for (std::uint8_t i = 0; i < 5; ++i) EXPECT_EQ(label(static_cast<ReviewState>(i)), states[i]);

  EXPECT_EQ(resource_name(StandardFont::Times), "TiRo");
  EXPECT_EQ(label(StandardFont::Times), "Times Roman");
  // Several spellings lead to one font. An unknown, empty or wrongly cased name falls back to
  // Helvetica, so the caller gets a font in these cases, where note_icon_from_name gives nullopt.
  const struct {
    const char* name;
    StandardFont font;
  } fonts[] = {
      {"TiRo", StandardFont::Times},     {"Times-Roman", StandardFont::Times}, {"TimesRoman", StandardFont::Times},
      {"Cour", StandardFont::Courier},   {"Courier", StandardFont::Courier},   {"Helv", StandardFont::Helvetica},
      {"", StandardFont::Helvetica},     {"Arial", StandardFont::Helvetica},  // anything else
      {"tiro", StandardFont::Helvetica},                                      // exact
  };
  for (const auto& row : fonts) EXPECT_EQ(standard_font_from_name(row.name), row.font) << row.name;
}

TEST(StampKind, DefaultSizesOfNewStamps) {
  // A short label still gets 80 points; the signing group is 30 high, dated
  // stamps 42; long labels grow with their text at 16 points.
  EXPECT_EQ(StampKind(StampKind::Void).default_size().width, 80);  // VOID measures 68
  // Most widths here are checked as bounds, because exact values would tie the test to the
  // measured text widths. Void can be exact: its 68 lies under the floor of 80.
  EXPECT_GE(StampKind(StampKind::Witness).default_size().width, 80);
  EXPECT_EQ(StampKind(StampKind::Witness).default_size().height, 30);
  EXPECT_EQ(StampKind(StampKind::DynRevised).default_size().height, 42);
  EXPECT_EQ(StampKind(StampKind::Void).default_size().height, 30);
  const StampKind::Size long_label = StampKind(StampKind::NotForPublicRelease).default_size();
  EXPECT_GT(long_label.width, 200);
  // The same label measures the same in the standard and dated groups.
  EXPECT_EQ(StampKind(StampKind::DynConfidential).default_size().width,
            StampKind(StampKind::Confidential).default_size().width);
  // The strict comparison below needs Initial Here to measure more than the floor of 80. Were both
  // labels raised to the floor, they would come out equal and the check would fail.
  const double sign_here = StampKind(StampKind::SignHere).default_size().width;
  const double initial_here = StampKind(StampKind::InitialHere).default_size().width;
  EXPECT_GT(initial_here, sign_here);  // a longer label
}

TEST(Error, DisplayTextsExactly) {
  // Page indices start at 0 and are shown one higher, while the comment index is shown as it is:
  // NoComment{2, 5} reads "comment 5 on page 3". The free function invalid() puts "invalid "
  // before its text, whereas Error::invalid() takes the whole sentence.
  const struct {
    Error error;
    const char* text;
  } rows[] = {
      {Error::NoPageTree{}, "the document has no page tree"},
      {Error::PageOutOfRange{7}, "page 8 does not exist"},          // counted from 1, as users count
      {Error::NoComment{2, 5}, "there is no comment 5 on page 3"},  // index first, then page
      {Error::CannotRestyle{""}, " comments can't be restyled yet (their appearance can't be regenerated)"},
      {Error::CannotRestyle{"Widget"}, "Widget comments can't be restyled yet (their appearance can't be regenerated)"},
      {invalid("rectangle (too small)"), "invalid rectangle (too small)"},
      {Error::invalid("the comment is locked"), "the comment is locked"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.error.fmt(), row.text);
}

TEST(Geometry, SaneNumbersRectanglesAndArrays) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The range is open at both ends: -9,999,999.5 passes, but exactly ten million of either sign
  // fails. Infinity and NaN fail too, so one call covers both finiteness and size.
  const struct {
    double value;
    bool sane;
  } numbers[] = {
      {0, true},
      {-9'999'999.5, true},
      {10'000'000, false},  // strictly below
      {-10'000'000, false},
      {inf, false},
      {nan, false},
  };
  for (const auto& row : numbers) EXPECT_EQ(is_sane(row.value), row.sane) << row.value;
  // An empty list holds nothing that could fail, so it passes. A caller that needs at least one
  // number must check that separately.
  EXPECT_TRUE(all_sane({}));

  // Each axis is ordered by itself: x 100 and 50 become 50 and 100, y 200 and 150 become 150 and
  // 200.
  EXPECT_EQ(normalize_rect({100, 200, 50, 150}), (Rect{50, 150, 100, 200}));
  // A flat rectangle is accepted. Every side moves out by 2, so a height of 0 becomes 4, from -2
  // to 2.
  EXPECT_EQ(inflate_rect({0, 0, 1, 0}, 2), (Rect{-2, -2, 3, 2}));
  const double three[] = {1, 2, 3};
  EXPECT_EQ(rect_from_numbers(three), std::nullopt);
  // Four numbers are needed and a fifth is ignored. The result may have its corners swapped, as
  // here with x from 4 to 2, so code that relies on x0 <= x1 must call normalize_rect itself.
  const double five[] = {4, 3, 2, 1, 0};
  EXPECT_EQ(rect_from_numbers(five), (Rect{4, 3, 2, 1}));  // as given, not normalised
  // The corners are given in reverse, yet the quadrilateral comes out ordered: top left (0, 20),
  // top right (10, 20), bottom left (0, 0), bottom right (10, 0).
  EXPECT_EQ(quad_from_rect({10, 20, 0, 0}), (Quad{0, 20, 10, 20, 0, 0, 10, 0}));

  // Written numbers are reals, colours clamped.
  EXPECT_EQ(rgb_array({1.5, -0.2, 0.3}),
            cos::Object(cos::Object::Array{cos::Object(1.0), cos::Object(0.0), cos::Object(0.3)}));
  // Whole numbers must still become reals: 1 is stored as 1.0 and not as an integer object.
  const cos::Object rect = rect_array({1, 2, 3, 4});
  for (const cos::Object& n : *rect.as_array()) EXPECT_EQ(n.kind(), cos::Object::Kind::Real);
}

}  // namespace
}  // namespace vl::annot
