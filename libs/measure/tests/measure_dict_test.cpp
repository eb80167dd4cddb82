#include "measure/measure_dict.hpp"

#include <gtest/gtest.h>

#include <string>

#include "cos/writer.hpp"
#include "test_pages.hpp"
#include "testkit/pdf_objects.hpp"

namespace vl::measure {
namespace {

std::string pdf_text(const cos::Object& object) {
  base::ByteVec out;
  cos::writer::write_object(object, out);
  return std::string(base::as_chars(out));
}

const char* kFormat = "[<< /U (in) /C 1 >>]";

TEST(MeasureDictionaries, WriteTheInchScaleInKeyOrder) {
  const Scale inches = Scale::per_point(1.0 / 72, "in", 2).value();
  const cos::Dictionary m = measure_dict(inches).value();
  std::vector<std::string> keys;
  for (const auto& [key, value] : m) keys.emplace_back(base::as_chars(key));
  EXPECT_EQ(keys, (std::vector<std::string>{"Type", "Subtype", "R", "X", "D", "A"}));
  const std::string text = pdf_text(cos::Object(m));
  EXPECT_NE(text.find("<</Type /Measure/Subtype /RL/R (1 pt = 0.013888888888888888 in)/X ["), std::string::npos)
      << text;
  EXPECT_NE(text.find("/X [<</Type /NumberFormat/U (in)/C 0.013888888888888888/F /D/D 100/FD true/SS ()>>]/D"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("/A [<</Type /NumberFormat/U (in^2)/C 1/F /D/D 100/FD true/SS ()>>]>>"), std::string::npos)
      << text;

  const std::string r = pdf_text(number_format_array("in", 1, 0));
  EXPECT_NE(r.find("[<</Type /NumberFormat/U (in)/C 1/F /R/FD true/SS ()>>]"), std::string::npos) << r;
}

TEST(MeasureDictionaries, ReadBackWhatTheyWrite) {
  const cos::Document doc = test::one_page();
  Scale anisotropic = Scale::per_point(0.5, "\xC3\xA5ln", 3).value();  // a non-ASCII unit
  anisotropic.y = 2;
  anisotropic.distance_factor = 3;
  anisotropic.area_factor = 4;
  for (const Scale& s :
       {Scale::per_point(1.0 / 72, "in", 2).value(), Scale::per_point(1, "ft", 0).value(), anisotropic}) {
    SCOPED_TRACE(s.unit);
    const cos::Dictionary m = measure_dict(s).value();
    EXPECT_EQ(m.contains_key("Y"), s.x != s.y);
    const auto back = read_scale(doc, cos::Object(m));
    ASSERT_TRUE(back.ok()) << back.error().fmt();
    EXPECT_EQ(*back, s);
  }
}

TEST(MeasureDictionaries, ReadOnlyWhatAScaleCanHold) {
  struct Case {
    std::string measure;
    std::string error;   // empty: reads
    double y = 0;        // when it reads
    int precision = -1;  // when it reads and this is set
  };
  const std::string x = std::string("/X ") + kFormat;
  const std::string da = std::string(" /D ") + kFormat + " /A [<< /U (in^2) /C 1 >>]";
  const Case cases[] = {
      {"<< " + x + da + " >>", "", 1, 2},  // no /F, no /D: two decimals
      {"<< /Subtype /RL /X [<< /U (in) /C 1 /F /R >>]" + da + " >>", "", 1},
      {"<< /X [<< /U (in) /C 1 /F /D /D 1 >>] /D [<< /U (in) /C 1 /F /D /D 1 >>] /A [<< /U (a) /C 1 >>] >>", "", 1, 0},
      {"<< /X [<< /U (in) /C 1 /D 1000 >>] /D [<< /U (in) /C 1 /D 1000 >>] /A [<< /U (a) /C 1 >>] >>", "", 1, 3},
      {"<< " + x + " /D [<< /U (in) /C 1 /D 50 >>] /A [<< /U (a) /C 1 >>] >>", "unsupported measurement precision"},
      {"<< " + x + " /D [<< /U (in) /C 1 /D 10000000 >>] /A [<< /U (a) /C 1 >>] >>",
       "unsupported measurement precision"},
      {"<< " + x + " /D [<< /U (in) /C 1 /F /F >>] /A [<< /U (a) /C 1 >>] >>",
       "fractional measurement formats are not supported yet"},
      {"<< " + x + " /Y [<< /U (in) /C 3 >>] /CYX 0.5" + da + " >>", "", 1.5},
      {"<< " + x + " /Y [<< /U (in) /C 3 >>]" + da + " >>", "Y scale requires CYX for lengths and areas"},
      {"<< /X [<< /U (in) /C 1 >> << /U (ft) /C 12 >>]" + da + " >>",
       "compound measurement units are not supported yet"},
      {"<< /X << /U (in) /C 1 >>" + da + " >>", "invalid measurement number format"},
      {"<< /X [5]" + da + " >>", "invalid number format dictionary"},
      {"<< /X [<< /U (in) >>]" + da + " >>", "missing conversion factor"},
      {"<< /X [<< /U (in) /C 1 0 R >>]" + da + " >>", "missing conversion factor"},
      {"<< " + da + " >>", "measurement scale lacks a number format"},
      {"<< " + x + " /A [<< /U (a) /C 1 >>] >>", "measurement scale lacks a number format"},
      {"<< " + x + " /D [<< /U (ft) /C 1 >>] /A [<< /U (a) /C 1 >>] >>",
       "different coordinate and distance units are not supported yet"},
      {"<< " + x + " /D [<< /U (In) /C 1 >>] /A [<< /U (a) /C 1 >>] >>",
       "different coordinate and distance units are not supported yet"},
      {"<< /Subtype /GEO " + x + da + " >>", "only rectilinear measurement scales are supported"},
      {"[1 2]", "invalid measure dictionary"},
      {"<< /X [<< /U (in) /C 0 >>]" + da + " >>", "scale factors must be finite and between 1e-12 and 1e12"},
      {"<< /X [<< /U () /C 1 >>] /D [<< /U () /C 1 >>] /A [<< /U (a) /C 1 >>] >>",
       "unit labels must be 1 to 24 printable characters"},
  };
  const cos::Document doc = test::one_page();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measure);
    const auto s = read_scale(doc, testkit::object_of(c.measure));
    EXPECT_EQ(s.ok() ? "" : s.error().fmt(), c.error);
    if (!s.ok()) continue;
    EXPECT_DOUBLE_EQ(s->y, c.y);
    if (c.precision >= 0) {
      EXPECT_EQ(s->precision, c.precision);
    }
  }
}

TEST(MeasureDictionaries, FollowAnIndirectNumberFormatArray) {
  cos::Document doc = test::one_page();
  const cos::ObjectId format = doc.add_object(testkit::object_of(kFormat)).value();
  cos::Dictionary m = testkit::dict_of(std::string("<< /D ") + kFormat + " /A [<< /U (a) /C 1 >>] >>");
  m.set("X", cos::Object(format));
  const cos::ObjectId measure = doc.add_object(cos::Object(m)).value();
  const auto s = read_scale(doc, cos::Object(measure));
  ASSERT_TRUE(s.ok()) << s.error().fmt();
  EXPECT_EQ(s->unit, "in");
}

}  // namespace
}  // namespace vl::measure
