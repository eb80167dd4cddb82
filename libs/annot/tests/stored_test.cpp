// Reading stored comments: texts, line endings, points, flags, border
// widths and placed signature pictures.
#include "annot/stored.hpp"

#include <gtest/gtest.h>

#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::annot {
namespace {

namespace names = cos::names;
using test::dict_of;
using test::document_of;

// Blanks and NULs are cut from both ends after the value is decoded, and a text with nothing left
// counts as missing, so callers have a single empty case to handle. Object 3 exists for the row
// that reaches its text through a reference; the blanks inside it are trimmed just the same.
TEST(ReadText, StringsAndNamesTrimmed) {
  const cos::Document doc = document_of({{3, "(  followed  )"}});
  const struct {
    const char* dict;
    std::optional<std::string> text;
  } rows[] = {
      {"<< /T (Ann) >>", "Ann"},
      {"<< /T <2020 00> >>", std::nullopt},  // two blanks and a NUL: nothing left
      {"<< /T <00 41 6E 6E 00> >>", "Ann"},  // NULs at both ends
      {"<< /T /Approved >>", "Approved"},    // a name reads as text
      {"<< /T <FEFF00E9> >>", "é"},          // UTF-16 with its mark
      {"<< /T 3 0 R >>", "followed"},        // through a reference
      {"<< /T 5 >>", std::nullopt},          // another kind
      {"<< >>", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(read_text(doc, dict_of(row.dict), names::kT), row.text) << row.dict;
}

// The rule is a list of exceptions: an empty or unknown subtype counts as a comment. A new kind
// that must not be treated as one therefore has to be added to the exceptions. Only closed shapes
// can be filled, which is why Polygon passes and PolyLine doesn't.
TEST(IsCommentSubtype, LinksWidgetsPopupsAndMediaAreNot) {
  for (const char* s :
       {"Link", "Widget", "Popup", "Screen", "Movie", "RichMedia", "3D", "PrinterMark", "TrapNet", "Watermark"}) {
    EXPECT_FALSE(is_comment_subtype(s)) << s;
  }
  for (const char* s : {"Caret", "Stamp", "Text", "Sound", "", "Unknown"}) EXPECT_TRUE(is_comment_subtype(s)) << s;
  EXPECT_TRUE(is_fillable_subtype("Polygon"));
  EXPECT_FALSE(is_fillable_subtype("PolyLine"));
}

// A missing LE means the default None, once per end, but an LE that is present and malformed gives
// no endings at all instead of the default. One unknown name spoils the whole pair. A FreeText
// counts as a callout only if it has CL, and then has a single ending.
TEST(LineEndings, ByKindAndShape) {
  using E = LineEnding;
  const struct {
    const char* dict;
    std::optional<std::vector<LineEnding>> endings;
  } rows[] = {
      {"<< /Subtype /Line >>", std::vector<E>{E::None, E::None}},  // without LE
      {"<< /Subtype /Line /LE [/Circle /OpenArrow] >>", std::vector<E>{E::Circle, E::OpenArrow}},
      {"<< /Subtype /PolyLine /LE [/OpenArrow /Foo] >>", std::nullopt},     // an unknown name
      {"<< /Subtype /Line /LE [/OpenArrow] >>", std::nullopt},              // one name
      {"<< /Subtype /Line /LE /OpenArrow >>", std::nullopt},                // not an array
      {"<< /Subtype /FreeText /CL [1 2 3 4] >>", std::vector<E>{E::None}},  // a callout without LE
      {"<< /Subtype /FreeText /CL [1 2 3 4] /LE /Square >>", std::vector<E>{E::Square}},
      {"<< /Subtype /FreeText /CL [1 2 3 4] /LE /Foo >>", std::nullopt},
      {"<< /Subtype /FreeText >>", std::nullopt},  // a text box has none
      {"<< /Subtype /Square /LE [/None /None] >>", std::nullopt},
      {"<< /LE [/None /None] >>", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(line_endings(dict_of(row.dict)), row.endings) << row.dict;
}

// The count is checked after other elements are skipped: [1 2 /X 3 4] has five elements but four
// numbers, so it gives two points. At least two points are needed. The function gets no document,
// so it can't follow 3 0 R.
TEST(ReadPoints, PairsOfFiniteNumbers) {
  const struct {
    const char* value;
    std::optional<std::vector<Point>> points;
  } rows[] = {
      {"[1 2 3]", std::nullopt},                             // too few
      {"[1 2 3 4 5]", std::nullopt},                         // odd
      {"[1 2 /X 3 4]", std::vector<Point>{{1, 2}, {3, 4}}},  // other elements skipped
      {"[1 2 3 4 5 6]", std::vector<Point>{{1, 2}, {3, 4}, {5, 6}}},
      {"3 0 R", std::nullopt},  // only a direct array
  };
  for (const auto& row : rows) {
    EXPECT_EQ(read_points(dict_of(std::string("<< /L ") + row.value + " >>"), names::kL), row.points) << row.value;
  }
}

// Flags of the wrong type read as 0, and a width without BS is 1. The 5 in Border is ignored, so
// the last result is the default and not a clamped value.
TEST(FlagsAndBorderWidth, FollowedAndDefaulted) {
  const cos::Document doc = document_of({{3, "<< /W 2.5 >>"}, {4, "6"}});
  EXPECT_EQ(dictionary_flags(doc, dict_of("<< /F 4 0 R >>")), 6);
  EXPECT_EQ(dictionary_flags(doc, dict_of("<< /F (4) >>")), 0);
  EXPECT_EQ(border_width(doc, dict_of("<< /BS 3 0 R >>")), 2.5);      // BS followed
  EXPECT_EQ(border_width(doc, dict_of("<< /BS << /W -2 >> >>")), 0);  // negative is 0
  EXPECT_EQ(border_width(doc, dict_of("<< /Border [0 0 5] >>")), 1);  // Border is not read
}

// Annots mixes references, a direct dictionary and an array that is no comment. Each element keeps
// its place, so object 9 is index 5. Index 6 is the first one past the end; the message counts
// pages from 1 but comments from 0.
TEST(SignaturePictures, PlacedPictureAndItsRotation) {
  const cos::Document doc = document_of(
      {{1, "<< /Type /Pages /Kids [3 0 R] >>"},
       {3, "<< /Type /Page /Annots [4 0 R 5 0 R << /Subtype /Stamp /VLPictureRotate -90 >> 7 0 R 8 0 R 9 0 R] >>"},
       {4, "<< /Subtype /Stamp /Name /VLCustomSignature /VLPictureImage true /VLPicture 6 0 R /VLPictureRotate 450 >>"},
       {5, "<< /Subtype /Stamp /Name /VLCustomInitials /VLPicture 6 0 R /VLPictureRotate 100 >>"},
       {7, "<< /Subtype /Stamp >>"},
       {8, "[1]"},
       {9, "<< /Subtype /Stamp /VLPictureRotate 90.5 >>"}});
  // Object 6 isn't in this document: the reference is handed back as it stands, without loading
  // the picture.
  EXPECT_EQ(signature_picture(doc, 0, 0).value(), (cos::ObjectId{6, 0}));
  EXPECT_EQ(signature_picture(doc, 0, 1).value(), std::nullopt);  // not an image
  EXPECT_EQ(signature_picture(doc, 0, 4).value(), std::nullopt);  // not a dictionary
  EXPECT_EQ(signature_picture(doc, 0, 6).error().fmt(), "there is no comment 6 on page 1");
  // Rotations come back as one of the quarter turns: 450 - 360 = 90, and -90 + 360 = 270. The 100
  // becomes 90 instead of being dropped, and index 1 shows that the rotation is read even where no
  // image is reported. Without a usable whole number the answer is 0.
  const struct {
    std::uint64_t index;
    int rotation;
  } rows[] = {{0, 90}, {1, 90}, {2, 270}, {3, 0}, {4, 0}, {5, 0}};  // 450, 100, -90, missing, no dict, not whole
  for (const auto& row : rows) EXPECT_EQ(picture_rotation(doc, 0, row.index).value(), row.rotation) << row.index;
}

}  // namespace
}  // namespace vl::annot
