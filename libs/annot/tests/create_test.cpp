// Creating comments: the geometry check, the common entries, the entries of
// each kind, pop-ups of notes and the file objects of attachments.
#include "annot/create.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "annot/addressing.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::annot {
namespace {

namespace names = cos::names;
using K = AnnotKind;
using test::dict_at;
using test::object_of;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Gives the box or the error as text, so that both kinds of result fit one table column.
// std::to_string writes six decimals, so smaller differences do not show.
std::string geometry(const AnnotKind& kind, double width = 1) {
  AnnotStyle style;
  style.width = width;
  const auto rect = validate_geometry(kind, style);
  if (!rect.ok()) return rect.error().fmt();
  return std::to_string(rect->x0) + " " + std::to_string(rect->y0) + " " + std::to_string(rect->x1) + " " +
         std::to_string(rect->y1);
}

std::string box(double x0, double y0, double x1, double y1) {
  return std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " + std::to_string(y1);
}

TEST(ValidateGeometry, RectOrWhatIsWrong) {
  // Corners in the order upper left, upper right, lower left, lower right: (0, 10), (20, 10), (0,
  // 0), (20, 0). The box around them is 0 0 20 10.
  const Quad q{0, 10, 20, 10, 0, 0, 20, 0};
  // Out-of-range points end differently by kind: a drawing made of one such point reports that it
  // has no points, a note or a callout is refused as such. Three points on one line are no
  // polygon, and two equal points are no polyline.
  const struct {
    const char* why;
    AnnotKind kind;
    // Half of this width plus 1 is added around lines and strokes. At width 2 that is 2, so the
    // line from 0 0 to 1 0 gives -2 -2 3 2; an open arrow adds 6 + 3 × 2 = 12 more, which makes 14
    // on every side. Rows with width 0 leave the fixed part visible, as the polyline's 1.
    double width;
    // The callout row combines two boxes: its line ends at (30, 5) and grows by 7 even without an
    // ending, which gives 37 at the right and -2 and 12 in height, while the text box supplies the
    // 0 at the left.
    std::string result;
  } rows[] = {
      {"note icon below its corner", K::Note{NoteIcon::Note, {100, 700}}, 1, box(100, 680, 120, 700)},
      {"note off the sane range", K::Note{NoteIcon::Note, {1e7, 0}}, 1, "invalid position"},
      {"markup: box of the corners", K::TextMarkup{TextMarkupKind::Highlight, {q}}, 1, box(0, 0, 20, 10)},
      {"markup without quadrilaterals", K::TextMarkup{}, 1, "invalid text area (no quadrilaterals)"},
      {"rectangle normalised", K::Rectangle{{10, 10, 0, 0}}, 1, box(0, 0, 10, 10)},
      {"rectangle half a point wide", K::Rectangle{{0, 0, 0.5, 10}}, 1, "invalid rectangle (too small)"},
      {"picture half a point wide", K::PictureStamp{true, {0, 0, 0.5, 10}, {}, 1, 1, ""}, 1, box(0, 0, 0.5, 10)},
      {"picture of no height", K::PictureStamp{true, {0, 5, 10, 5}, {}, 1, 1, ""}, 1, "invalid rectangle (empty)"},
      {"caret too small", K::InsertedText{{0, 0, 0.5, 0.5}}, 1, "invalid caret"},
      {"line too short", K::Line{LineEnding::None, LineEnding::None, {0, 0}, {0.6, 0.6}}, 1,
       "invalid line (too short)"},
      {"line grown by half its width and 1", K::Line{LineEnding::None, LineEnding::None, {0, 0}, {1, 0}}, 2,
       box(-2, -2, 3, 2)},
      {"an arrow grows by 6 + 3w more", K::Line{LineEnding::None, LineEnding::OpenArrow, {0, 0}, {1, 0}}, 2,
       box(-14, -14, 15, 14)},
      {"drawing of empty strokes", K::Pencil{{{}, {}}}, 1, "invalid drawing (no points)"},
      {"drawing with an insane point", K::Signature{{{{1e7, 0}}}}, 1, "invalid drawing (no points)"},
      {"drawing of one point", K::Pencil{{{}, {{5, 5}}}}, 2, box(3, 3, 7, 7)},
      {"polygon of two points", K::Polygon{false, {{0, 0}, {10, 10}}}, 1, "invalid polygon (it needs three points)"},
      {"flat polygon", K::Polygon{false, {{0, 0}, {10, 0}, {20, 0}}}, 1, "invalid polygon (it needs three points)"},
      {"cloud grows by 1.5 × its arc", K::Polygon{true, {{0, 0}, {10, 0}, {0, 10}}}, 0, box(-10, -10, 20, 20)},
      {"polyline of one point", K::PolyLine{{}, {}, {{0, 0}}}, 1, "invalid connected lines (they need two points)"},
      {"polyline whose points coincide", K::PolyLine{{}, {}, {{3, 3}, {3, 3}}}, 1,
       "invalid connected lines (they need two points)"},
      {"polyline one point long", K::PolyLine{{}, {}, {{0, 0}, {1, 0}}}, 0, box(-1, -1, 2, 1)},
      {"callout: box and line grown", K::Callout{LineEnding::None, {0, 0, 10, 10}, {20, 5}, {30, 5}, 12}, 0,
       box(0, -2, 37, 12)},
      {"callout with an insane tip", K::Callout{LineEnding::None, {0, 0, 10, 10}, {20, 5}, {kNaN, 5}, 12}, 0,
       "invalid callout"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(geometry(row.kind, row.width), row.result);
  }
}

// One page (object 3) without Annots, rotated as asked.
cos::Document blank_page(int rotate = 0) {
  // Rotate stands on the parent node, so the page's turn is found only by inheritance. Without
  // Annots, the first comment has to create the array.
  return test::document_of({{1, "<< /Type /Pages /Kids [3 0 R] /Rotate " + std::to_string(rotate) + " >>"},
                            {3, "<< /Type /Page /Parent 1 0 R /MediaBox [0 0 612 792] >>"}});
}

const EditStamp kStamp{"7c9e6679-7425-40de-944b-e07fc1f90ae7", "D:20260105150700Z"};

// Creates the comment and returns its dictionary.
cos::Dictionary created(cos::Document& doc, NewAnnotation request) {
  const auto index = create_annotation(doc, request, kStamp);
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value. On failure the caller gets an empty dictionary.
  EXPECT_TRUE(index.ok()) << index.error().fmt();
  const std::vector<cos::Object> annots = page_annots(doc, {3, 0});
  if (!index.ok() || *index >= annots.size()) return {};
  return dict_at(doc, annots[*index].as_reference()->number);
}

NewAnnotation request(AnnotKind kind, AnnotStyle style = {}, std::string contents = "") {
  return NewAnnotation{style, std::move(contents), "Ann", std::move(kind), 0};
}

// Keeps the dictionary's own order, so comparing the result checks the order of the entries as
// well as their presence, and an extra key fails.
std::vector<std::string> keys_of(const cos::Dictionary& dict) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : dict) keys.emplace_back(base::as_chars(key));
  return keys;
}

TEST(CreateAnnotation, NoteWithItsPopup) {
  cos::Document doc = blank_page();
  const auto index = create_annotation(doc, request(K::Note{NoteIcon::Key, {100, 700}}, {}, "Look"), kStamp);
  ASSERT_TRUE(index.ok()) << index.error().fmt();
  EXPECT_EQ(*index, 0u);  // the page gained Annots
  const std::vector<cos::Object> annots = page_annots(doc, {3, 0});
  ASSERT_EQ(annots.size(), 2u);  // the note, then its pop-up
  const cos::Dictionary note = dict_at(doc, annots[0].as_reference()->number);
  EXPECT_EQ(keys_of(note), (std::vector<std::string>{"Type", "Subtype", "Rect", "Contents", "T", "M", "CreationDate",
                                                     "NM", "P", "F", "Subj", "C", "Name", "Open", "AP", "Popup"}));
  // The position 100 700 is the upper left corner of a 20 by 20 icon, so the box goes down to 680
  // and right to 120.
  EXPECT_EQ(*note.get(names::kRect), object_of("[100.0 680.0 120.0 700.0]"));
  // In the PDF annotation flags 28 is 4 + 8 + 16: Print, NoZoom and NoRotate, so the icon keeps
  // its size and stays upright.
  EXPECT_EQ(*note.get(names::kF), object_of("28"));  // replaced where the base put 4
  EXPECT_EQ(note.get(names::kSubj)->as_string()->to_text(), "Sticky Note");
  EXPECT_EQ(*note.get(names::kName), object_of("/Key"));
  EXPECT_EQ(*note.get(names::kNM), object_of("(7c9e6679-7425-40de-944b-e07fc1f90ae7)"));
  EXPECT_EQ(*note.get(names::kPopup), annots[1]);
  const cos::Dictionary popup = dict_at(doc, annots[1].as_reference()->number);
  EXPECT_EQ(keys_of(popup), (std::vector<std::string>{"Type", "Subtype", "Rect", "Parent", "Open", "F"}));
  // Starts 10 to the right of the icon (120 + 10 = 130), is 200 wide and 120 high, and shares its
  // top edge at 700.
  EXPECT_EQ(*popup.get(names::kRect), object_of("[130.0 580.0 330.0 700.0]"));
  EXPECT_EQ(*popup.get(names::kParent), annots[0]);
  EXPECT_EQ(*popup.get(names::kOpen), object_of("false"));
  EXPECT_EQ(*popup.get(names::kF), object_of("28"));
  // The normal appearance is a stream of the document.
  const cos::Dictionary* ap = note.get_dict(names::kAP);
  ASSERT_NE(ap, nullptr);
  EXPECT_NE(doc.object(ap->get_reference(names::kN)->number)->as_stream(), nullptr);

  // The next comment comes after both.
  EXPECT_EQ(create_annotation(doc, request(K::Rectangle{{10, 10, 50, 50}}), kStamp).value(), 2u);
}

TEST(CreateAnnotation, StyleChecksAndOpacity) {
  const struct {
    double opacity;
    // Opacity is first brought into 0 to 1, and 1 writes no CA because that is the default in PDF.
    // So 7 becomes 1 and leaves none, while -2 becomes 0 and is written.
    std::optional<double> ca;  // none: no CA
  } rows[] = {{0.5, 0.5}, {1, std::nullopt}, {7, std::nullopt}, {-2, 0.0}};
  for (const auto& row : rows) {
    cos::Document doc = blank_page();
    AnnotStyle style;
    style.opacity = row.opacity;
    style.fill = Rgb{2, -1, 0.5};
    const cos::Dictionary rect = created(doc, request(K::Rectangle{{10, 10, 50, 50}}, style));
    const cos::Object* ca = rect.get(names::kCA);
    EXPECT_EQ(ca != nullptr ? ca->as_f64() : std::nullopt, row.ca) << row.opacity;
    EXPECT_EQ(*rect.get(names::kIC), object_of("[1.0 0.0 0.5]"));  // the fill clamped
  }
  // Values a little off are clamped above, but an infinity, a NaN or a component of 1e7 refuses
  // the whole style.
  for (const AnnotStyle& bad :
       {AnnotStyle{std::nullopt, {1, 0, 0}, kInf, 1}, AnnotStyle{std::nullopt, {1, 0, 0}, 1, kNaN},
        AnnotStyle{std::nullopt, {1e7, 0, 0}, 1, 1}}) {
    cos::Document doc = blank_page();
    const std::uint32_t before = doc.next_object_number();
    EXPECT_EQ(create_annotation(doc, request(K::Rectangle{{10, 10, 50, 50}}, bad), kStamp).error().fmt(),
              "invalid style");
    EXPECT_EQ(doc.next_object_number(), before);  // nothing stored
  }
  cos::Document doc = blank_page();
  // Page index 1 is the second page, and the message counts from 1, hence page 2 for a document of
  // one page.
  EXPECT_EQ(create_annotation(doc, NewAnnotation{{}, "", "", K::Rectangle{{0, 0, 5, 5}}, 1}, kStamp).error().fmt(),
            "page 2 does not exist");
}

TEST(CreateAnnotation, EntriesByKind) {
  const Quad q{0, 10, 20, 10, 0, 0, 20, 0};
  AnnotStyle filled;
  // For a text box the fill goes into C, while the text colour stays in DA with the default 1 0.82
  // 0.
  filled.fill = Rgb{0, 0, 1};
  RedactStyle big;
  // Both extremes are pulled in: the size 1000 is stored as 400 in DA, and the alignment 9 becomes
  // 2 in Q. The overlay text " x " in that row keeps its blanks, unlike the trimmed name of an
  // attached file.
  big.font_size = 1000;
  big.font = StandardFont::Courier;
  big.align = 9;
  big.repeat = true;
  // Parts that cannot be used are dropped and the rest kept: the empty stroke is missing from
  // InkList, and the contour of two points from VLOutline, since it encloses nothing. A text box
  // size of 0.5 becomes 1, and one that is not a number 12.
  const struct {
    const char* why;
    // In the callout row the line runs from the tip (300, 125) over the knee (250, 125) to (200,
    // 125), the middle of the right edge of its box 100 100 200 150; the last point is worked out,
    // not asked for. Its LE is a single name where lines and polylines store two.
    NewAnnotation request;
    std::vector<std::pair<const char*, const char*>> entries;  // key and value; "-" for absent
  } rows[] = {
      {"line without endings",
       request(K::Line{LineEnding::None, LineEnding::None, {0, 0}, {50, 0}}),
       {{"Subj", "(Line)"}, {"L", "[0.0 0.0 50.0 0.0]"}, {"LE", "-"}, {"BS", "<< /W 1.0 /S /S >>"}}},
      {"arrow",
       request(K::Line{LineEnding::None, LineEnding::OpenArrow, {0, 0}, {50, 0}}),
       {{"Subj", "(Arrow)"}, {"LE", "[/None /OpenArrow]"}}},
      {"drawing leaves empty strokes out",
       request(K::Pencil{{{}, {{1, 1}, {2, 2}}}}),
       {{"Subj", "(Pencil)"}, {"InkList", "[[1.0 1.0 2.0 2.0]]"}, {"VLFillSign", "-"}}},
      {"signature", request(K::Signature{{{{1, 1}, {2, 2}}}}), {{"Subj", "(Signature)"}, {"VLFillSign", "true"}}},
      {"cloud",
       request(K::Polygon{true, {{0, 0}, {40, 0}, {0, 40}}}),
       {{"Subj", "(Cloud)"},
        {"IT", "/PolygonCloud"},
        {"BE", "<< /S /C /I 1 >>"},
        {"Vertices", "[0.0 0.0 40.0 0.0 0.0 40.0]"}}},
      {"polyline endings are a two-name array",
       request(K::PolyLine{LineEnding::Circle, LineEnding::None, {{0, 0}, {9, 9}}}),
       {{"Subj", "(Polygonal Line)"}, {"LE", "[/Circle /None]"}}},
      {"callout ending is one name",
       request(K::Callout{LineEnding::OpenArrow, {100, 100, 200, 150}, {250, 125}, {300, 125}, 10}),
       {{"Subj", "(Callout)"},
        {"IT", "/FreeTextCallout"},
        {"LE", "/OpenArrow"},
        {"CL", "[300.0 125.0 250.0 125.0 200.0 125.0]"},
        {"DA", "(1 0.82 0 rg /Helv 10 Tf)"},
        {"Q", "0"}}},
      {"text box font clamped up",
       request(K::TextBox{0.5, {0, 0, 100, 50}}),
       {{"Subj", "(Text Box)"}, {"DA", "(1 0.82 0 rg /Helv 1 Tf)"}}},
      {"text box size not a number", request(K::TextBox{kNaN, {0, 0, 100, 50}}), {{"DA", "(1 0.82 0 rg /Helv 12 Tf)"}}},
      {"text box fill is its background",
       request(K::TextBox{12, {0, 0, 100, 50}}, filled),
       {{"C", "[0.0 0.0 1.0]"}, {"DA", "(1 0.82 0 rg /Helv 12 Tf)"}}},
      {"typewriter",
       request(K::Typewriter{12, {0, 0, 100, 50}}),
       {{"Subj", "(Typewriter)"}, {"IT", "/FreeTextTypeWriter"}, {"VLFillSign", "true"}}},
      {"checkmark",
       request(K::Mark{FillSignMark::Checkmark, {0, 0, 20, 20}}),
       {{"Subj", "(Checkmark)"}, {"Name", "/VLCheck"}, {"VLFillSign", "true"}}},
      {"signing stamp",
       request(K::DynamicStamp{StampKind::SignHere, {0, 0, 120, 30}, "Ann"}),
       {{"Subj", "(Sign Here)"}, {"Name", "/VLSignHere"}, {"VLStamp", "true"}, {"VLByLine", "(Ann)"}}},
      {"typed signature drops short contours",
       request(K::TypedSignature{{0, 0, 100, 30}, {{{0, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}}}),
       {{"Name", "/VLTypedSignature"}, {"VLOutline", "[[0.0 0.0 1.0 0.0 1.0 1.0]]"}}},
      {"redaction without overlay text",
       request(K::Redact{{}, {q}, "", {}}),
       {{"IC", "[0.0 0.0 0.0]"},
        {"QuadPoints", "[0.0 10.0 20.0 10.0 0.0 0.0 20.0 0.0]"},
        {"OverlayText", "-"},
        {"DA", "-"}}},
      {"redaction overlay",
       request(K::Redact{big, {q}, " x ", {}}),
       {{"OverlayText", "( x )"}, {"DA", "(1 0 0 rg /Cour 400 Tf)"}, {"Q", "2"}, {"Repeat", "true"}}},
      {"inserted text", request(K::InsertedText{{0, 0, 10, 10}}), {{"Subj", "(Inserted Text)"}, {"Sy", "/None"}}},
      {"highlight", request(K::TextMarkup{TextMarkupKind::Highlight, {q}}), {{"C", "[1.0 0.82 0.0]"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    cos::Document doc = blank_page();
    const cos::Dictionary dict = created(doc, row.request);
    for (const auto& [key, value] : row.entries) {
      const cos::Object* stored = dict.get(key);
      if (std::string_view(value) == "-") {
        EXPECT_EQ(stored, nullptr) << key;
      } else {
        ASSERT_NE(stored, nullptr) << key;
        EXPECT_EQ(*stored, object_of(value)) << key;
      }
    }
  }
}

TEST(CreateAnnotation, PictureStamps) {
  const struct {
    const char* name;
    bool is_image;
    int rotate;
    // VLCustom followed by the ASCII letters and digits of the name. From "Café logo #2!" the
    // accented letter, the blanks and the signs go, which leaves Caflogo2.
    const char* stored_name;
    // The page's Rotate reduced to less than a full turn, 450 - 360 = 90, and left out at 0. It is
    // kept for images whose filtered name is Signature or Initials, so the trailing blank in
    // "Signature " does not matter here.
    std::optional<std::int64_t> rotation;
    // Stricter than the rotation: the name has to match exactly, so "Signature " with its blank
    // has a rotation but no VLFillSign. A picture that is a PDF page gets neither.
    bool fill_sign;
  } rows[] = {
      {"Signature", true, 450, "VLCustomSignature", 90, true},  // the page's turn, reduced
      {"Signature", true, 0, "VLCustomSignature", std::nullopt, true},
      {"Initials", true, 270, "VLCustomInitials", 270, true},
      {"Signature ", true, 90, "VLCustomSignature", 90, false},            // filtered name, but not a placed picture
      {"Signature", false, 90, "VLCustomSignature", std::nullopt, false},  // a PDF page
      {"Café logo #2!", true, 90, "VLCustomCaflogo2", std::nullopt, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    cos::Document doc = blank_page(row.rotate);
    const cos::ObjectId picture = doc.add_object(object_of("<< /Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                                           "/ColorSpace /DeviceGray /BitsPerComponent 8 >>"))
                                      .value();
    const cos::Dictionary dict =
        created(doc, request(K::PictureStamp{row.is_image, {0, 0, 50, 50}, picture, 10, 20, row.name}));
    EXPECT_EQ(*dict.get(names::kName), cos::Object::name(row.stored_name));
    EXPECT_EQ(*dict.get(names::kVLPicture), cos::Object(picture));
    EXPECT_EQ(*dict.get(names::kVLPictureSize), object_of("[10.0 20.0]"));
    const cos::Object* rotation = dict.get(names::kVLPictureRotate);
    EXPECT_EQ(rotation != nullptr ? rotation->as_i64() : std::nullopt, row.rotation);
    EXPECT_EQ(dict.contains_key(names::kVLFillSign), row.fill_sign);
    EXPECT_FALSE(dict.contains_key(names::kC));
  }
}

TEST(CreateAnnotation, FileAttachments) {
  cos::Document doc = blank_page();
  const std::uint32_t before = doc.next_object_number();
  const auto data = std::make_shared<const base::ReadOnlyBytes>(base::to_vec("minutes"));
  // The name is trimmed before it is checked, so three blanks count as no name.
  EXPECT_EQ(create_annotation(doc, request(K::FileAttachment{AttachmentIcon::Paperclip, {10, 50}, "   ", data}), kStamp)
                .error()
                .fmt(),
            "the attached file needs a name");
  EXPECT_EQ(doc.next_object_number(), before);  // nothing stored

  const cos::Dictionary dict =
      created(doc, request(K::FileAttachment{AttachmentIcon::Paperclip, {10, 50}, " notes.txt ", data}));
  EXPECT_EQ(*dict.get(names::kContents), object_of("(notes.txt)"));  // empty contents: the trimmed name
  EXPECT_EQ(*dict.get(names::kName), object_of("/Paperclip"));
  EXPECT_EQ(*dict.get(names::kF), object_of("28"));
  // The bytes are reached in steps: FS leads to the file specification, F in its EF to the
  // embedded stream.
  const cos::Dictionary spec = dict_at(doc, dict.get_reference(names::kFS)->number);
  EXPECT_EQ(*spec.get(names::kUF), object_of("(notes.txt)"));
  const cos::Document::ObjectPtr file = doc.object(spec.get_dict(names::kEF)->get_reference(names::kF)->number);
  ASSERT_NE(file->as_stream(), nullptr);
  EXPECT_EQ(file->as_stream()->decoded_content().value(), base::to_vec("minutes"));
  EXPECT_EQ(*file->as_stream()->dict.get_dict(names::kParams)->get(names::kSize), object_of("7"));

  cos::Document with_text = blank_page();
  // Text given by the caller wins; the file name steps in only for empty contents.
  const cos::Dictionary kept =
      created(with_text, request(K::FileAttachment{AttachmentIcon::Tag, {10, 50}, "a.txt", data}, {}, "see this"));
  EXPECT_EQ(*kept.get(names::kContents), object_of("(see this)"));
}

}  // namespace
}  // namespace vl::annot
