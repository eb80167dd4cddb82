// What every appearance shares: which dictionaries get one, the form's
// dictionary, its box and resources, and the translucency state.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "annot/appearance.hpp"
#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::annot::appearance {
namespace {

namespace names = cos::names;
using test::content_of;
using test::dict_of;

std::vector<std::string> keys_of(const cos::Dictionary& dict) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : dict) keys.push_back(test::str(key));
  return keys;
}

std::vector<double> numbers_of(const cos::Object* value) {
  std::vector<double> numbers;
  for (const cos::Object& e : *value->as_array()) numbers.push_back(*e.as_f64());
  return numbers;
}

TEST(BuildAppearance, WhichDictionariesGetNone) {
  const char* rows[] = {
      // Measurements written by another program keep their look.
      "<< /Subtype /Line /Rect [0 0 10 10] /L [0 0 10 10] /C [1 0 0] /Measure << >> >>",
      // Subtype missing, not a name, or not UTF-8.
      "<< /Rect [0 0 10 10] /C [1 0 0] >>",
      "<< /Subtype (Square) /Rect [0 0 10 10] >>",
      "<< /Subtype /Squ#FFare /Rect [0 0 10 10] >>",
      // Rect not four numbers.
      "<< /Subtype /Square /Rect [0 0 10] >>",
      "<< /Subtype /Square /Rect [0 0 10 10 5] >>",
      "<< /Subtype /Square /Rect [0 0 10 /X] >>",
      "<< /Subtype /Square /Rect 9 0 R >>",
      // Clouds on anything but a polygon.
      "<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] /BE << /S /C >> >>",
      // An unusable colour.
      "<< /Subtype /Square /Rect [0 0 10 10] /C [1 0] >>",
      // Kinds drawn by viewers or other parts of the program.
      "<< /Subtype /Popup /Rect [0 0 10 10] >>",
      "<< /Subtype /Link /Rect [0 0 10 10] >>",
      "<< /Subtype /Widget /Rect [0 0 10 10] >>",
      "<< /Subtype /Sound /Rect [0 0 10 10] >>",
      "<< /Subtype /square /Rect [0 0 10 10] /C [1 0 0] >>",
  };
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(build_appearance(dict_of(row)).has_value());
  }
  // With the measurement text the program writes, the same line is drawn.
  EXPECT_TRUE(build_appearance(dict_of("<< /Subtype /Line /Rect [0 0 10 10] /L [0 0 10 10] /C [1 0 0] "
                                       "/Measure << >> /VLMeasureValue (3 cm) >>"))
                  .has_value());
}

TEST(BuildAppearance, GeometryThatIsNotFiniteGetsNone) {
  // A number past the double range reads as infinite; it must never reach
  // the form as BBox or the content as "inf".
  const std::string huge(400, '9');
  const std::string rows[] = {
      "<< /Subtype /Square /Rect [0 0 " + huge + " 10] /C [1 0 0] >>",
      "<< /Subtype /Highlight /Rect [0 0 10 10] /C [1 1 0] /QuadPoints [0 10 " + huge + " 10 0 0 10 0] >>",
      "<< /Subtype /Ink /Rect [0 0 10 10] /C [0 0 1] /InkList [[1 1 2 2 " + huge + " 3]] >>",
      "<< /Subtype /Polygon /Rect [0 0 10 10] /C [0 0 1] /Vertices [0 0 10 0 10 -" + huge + "] >>",
      "<< /Subtype /Line /Rect [0 0 10 10] /C [0 0 1] /L [0 0 " + huge + " 10] >>",
      "<< /Subtype /FreeText /Rect [0 0 100 100] /CL [0 0 " + huge + " 10] /RD [1 1 1 1] >>",
      "<< /Subtype /FreeText /Rect [0 0 100 100] /CL [0 0 10 10] /RD [1 1 " + huge + " 1] >>",
      "<< /Subtype /Stamp /Rect [0 0 10 10] /VLPicture 5 0 R /VLPictureSize [" + huge + " 10] >>",
  };
  for (const std::string& row : rows) {
    SCOPED_TRACE(row.substr(0, 60));
    EXPECT_FALSE(build_appearance(dict_of(row)).has_value());
  }
}

TEST(BuildAppearance, FormDictionaryKeysInOrder) {
  const std::optional<cos::Stream> square =
      build_appearance(dict_of("<< /Subtype /Square /Rect [10 20 0 0] /C [1 0 0] >>"));
  ASSERT_TRUE(square.has_value());
  EXPECT_EQ(keys_of(square->dict),
            (std::vector<std::string>{"Type", "Subtype", "FormType", "BBox", "Resources", "Filter"}));
  EXPECT_TRUE(square->dict.get(names::kType)->is_name("XObject"));
  EXPECT_TRUE(square->dict.get(names::kSubtype)->is_name("Form"));
  EXPECT_EQ(square->dict.get(names::kFormType)->kind(), cos::Object::Kind::Integer);
  EXPECT_TRUE(square->dict.get(names::kFilter)->is_name("FlateDecode"));
  // Rect [10 20 0 0] normalised; the box numbers are reals.
  EXPECT_EQ(numbers_of(square->dict.get(names::kBBox)), (std::vector<double>{0, 0, 10, 20}));
  EXPECT_EQ((*square->dict.get(names::kBBox)->as_array())[0].kind(), cos::Object::Kind::Real);
  // Opaque: an empty resource dictionary and no graphics state.
  EXPECT_TRUE(square->dict.get_dict(names::kResources)->is_empty());
  EXPECT_EQ(content_of(*square).find("gs"), std::string::npos);

  // A turned picture stamp carries Matrix, before Filter.
  const std::optional<cos::Stream> picture =
      build_appearance(dict_of("<< /Subtype /Stamp /Rect [100 100 300 200] /VLPicture 7 0 R /VLPictureImage true "
                               "/VLPictureRotate 450 >>"));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(keys_of(picture->dict),
            (std::vector<std::string>{"Type", "Subtype", "FormType", "BBox", "Resources", "Matrix", "Filter"}));
}

TEST(BuildAppearance, TranslucencyAndHighlightBlending) {
  const struct {
    const char* dict;
    bool has_state;
    bool multiply;
    double alpha;
  } rows[] = {
      {"<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] /CA 0.5 >>", true, false, 0.5},  // translucent
      {"<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] /CA 1 >>", false, false, 1},     // opaque
      {"<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] >>", false, false, 1},           // CA absent
      {"<< /Subtype /Highlight /Rect [0 0 10 10] /C [1 1 0] /QuadPoints [0 10 10 10 0 0 10 0] >>", true, true, 1},
      {"<< /Subtype /Highlight /Rect [0 0 10 10] /C [1 1 0] /CA 0.3 /QuadPoints [0 10 10 10 0 0 10 0] >>", true, true,
       0.3},
      {"<< /Subtype /Text /Rect [0 0 10 10] /CA 0.25 >>", true, false, 0.25},  // icons too
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dict);
    const std::optional<cos::Stream> form = build_appearance(dict_of(row.dict));
    ASSERT_TRUE(form.has_value());
    const cos::Dictionary* resources = form->dict.get_dict(names::kResources);
    const std::string content = content_of(*form);
    if (!row.has_state) {
      EXPECT_EQ(resources->get(names::kExtGState), nullptr);
      EXPECT_FALSE(content.starts_with("/GS0 gs\n"));
      continue;
    }
    // First in the content, so that every later operator is translucent.
    EXPECT_TRUE(content.starts_with("/GS0 gs\n")) << content;
    const cos::Dictionary* gs = resources->get_dict(names::kExtGState)->get_dict(names::kGS0);
    ASSERT_NE(gs, nullptr);
    const std::vector<std::string> expected_keys = row.multiply ? std::vector<std::string>{"Type", "BM", "CA", "ca"}
                                                                : std::vector<std::string>{"Type", "CA", "ca"};
    EXPECT_EQ(keys_of(*gs), expected_keys);
    EXPECT_EQ(gs->get(names::kCA)->as_f64(), row.alpha);
    EXPECT_EQ(gs->get(names::kca)->as_f64(), row.alpha);
    EXPECT_EQ(gs->get(names::kCA)->kind(), cos::Object::Kind::Real);
    if (row.multiply) {
      EXPECT_TRUE(gs->get(names::kBM)->is_name("Multiply"));
    }
  }
}

TEST(BuildAppearance, BoxIsRectExceptForIcons) {
  const struct {
    const char* dict;
    std::vector<double> box;
  } rows[] = {
      {"<< /Subtype /Text /Rect [100 100 124 132] >>", {0, 0, 20, 20}},    // note icon
      {"<< /Subtype /FileAttachment /Rect [5 5 9 9] >>", {0, 0, 20, 20}},  // attachment icon
      {"<< /Subtype /Caret /Rect [50 60 40 70] >>", {40, 60, 50, 70}},     // the working rectangle
      {"<< /Subtype /FreeText /Rect [0 0 200 50] >>", {0, 0, 200, 50}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dict);
    const std::optional<cos::Stream> form = build_appearance(dict_of(row.dict));
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(numbers_of(form->dict.get(names::kBBox)), row.box);
  }
}

TEST(BuildAppearance, DefaultColoursWhenCIsAbsent) {
  const struct {
    const char* dict;
    const char* colour;  // the first colour operator written
  } rows[] = {
      {"<< /Subtype /Text /Rect [0 0 20 20] >>", "1 0.82 0 rg"},               // note yellow
      {"<< /Subtype /FileAttachment /Rect [0 0 20 20] >>", "0 0.47 0.84 rg"},  // attachment blue
      {"<< /Subtype /Caret /Rect [0 0 20 20] >>", "0 0.47 0.84 rg"},           // caret blue
      {"<< /Subtype /Redact /Rect [0 0 20 20] /QuadPoints [0 1 1 1 0 0 1 0] >>", "0.89 0.13 0.13 RG"},
      {"<< /Subtype /Stamp /Rect [0 0 20 20] /Name /VLCheck >>", "0 0 0 RG"},                          // marks black
      {"<< /Subtype /Stamp /Rect [0 0 20 20] /VLOutline [[0 0 1 1 1 0]] >>", "0 0 0 rg"},              // outlines black
      {"<< /Subtype /Stamp /Rect [0 0 90 30] /VLStamp true /Name /Draft >>", "0.892 0.916 0.964 rg"},  // blue, tinted
      {"<< /Subtype /Stamp /Rect [0 0 90 30] /VLStamp true /Name /VLVoid >>", "0.976 0.892 0.892 rg"},  // red
      {"<< /Subtype /Stamp /Rect [0 0 90 30] /VLStamp true /Name /VLWitness >>", "0.85 0.35 0.05 rg"},  // orange tag
      {"<< /Subtype /Stamp /Rect [0 0 90 30] /VLStamp true /Name /VLDynReceived >>", "0.896 0.946 0.896 rg"},  // green
      {"<< /Subtype /FreeText /Rect [0 0 90 30] >>", "0 0 0 rg"},  // text black
      {"<< /Subtype /Polygon /Rect [0 0 90 30] /Vertices [0 0 9 9] /VLMeasureValue (1) >>",
       "0 0.47 0.84 rg"},  // label blue
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dict);
    const std::optional<std::string> content = test::appearance_content(row.dict);
    ASSERT_TRUE(content.has_value());
    // The first line that sets a colour.
    std::istringstream lines(*content);
    std::string line;
    while (std::getline(lines, line) && !line.ends_with(" rg") && !line.ends_with(" RG")) {
    }
    EXPECT_EQ(line, row.colour) << *content;
  }
}

}  // namespace
}  // namespace vl::annot::appearance
