#include "edit/text/writing_mode.hpp"

#include <gtest/gtest.h>

#include "testkit/pdf_objects.hpp"
#include "text_fixture.hpp"

namespace vl::edit::text {
namespace {

std::string cmap(int number, std::string_view dict, std::string_view program) {
  return testkit::obj(number, "<< /Type /CMap " + std::string(dict) + " /Length " + std::to_string(program.size()) +
                                  " >>\nstream\n" + std::string(program) + "\nendstream");
}

// A chain of n CMap streams from object 40 on, each using the next.
std::string chain(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    const std::string use = i + 1 < n ? "/UseCMap " + std::to_string(41 + i) + " 0 R" : "";
    out += cmap(40 + i, use, "begincmap endcmap");
  }
  return out;
}

std::string answer(const cos::Document& document, std::string_view font) {
  auto vertical = is_vertical_font(document, testkit::dict_of(font));
  if (!vertical.ok()) return vertical.error().fmt();
  return *vertical ? "vertical" : "horizontal";
}

TEST(IsVerticalFont, FollowsTheEncodingChain) {
  struct Case {
    const char* what;
    std::string objects;
    std::string font;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"a simple font", "", "<< /Subtype /Type1 /Encoding /Identity-V >>", "horizontal"},
      {"Identity-V", "", "<< /Subtype /Type0 /Encoding /Identity-V >>", "vertical"},
      {"Identity-H", "", "<< /Subtype /Type0 /Encoding /Identity-H >>", "horizontal"},
      {"no encoding", "", "<< /Subtype /Type0 >>", "horizontal"},
      {"the program is read after a WMode 0 entry", cmap(40, "/WMode 0", "/WMode 1 def"),
       "<< /Subtype /Type0 /Encoding 40 0 R >>", "vertical"},
      {"a WMode 1 entry", cmap(40, "/WMode 1", ""), "<< /Subtype /Type0 /Encoding 40 0 R >>", "vertical"},
      {"usecmap in the program", cmap(40, "", "/Identity-V usecmap"), "<< /Subtype /Type0 /Encoding 40 0 R >>",
       "vertical"},
      {"usecmap Identity-H", cmap(40, "", "/Identity-H usecmap"), "<< /Subtype /Type0 /Encoding 40 0 R >>",
       "horizontal"},
      {"UseCMap wins over usecmap", cmap(40, "/UseCMap /Identity-H", "/Identity-V usecmap"),
       "<< /Subtype /Type0 /Encoding 40 0 R >>", "horizontal"},
      {"seven linked CMaps", chain(7), "<< /Subtype /Type0 /Encoding 40 0 R >>", "horizontal"},
      {"eight linked CMaps", chain(8), "<< /Subtype /Type0 /Encoding 40 0 R >>",
       "the text encoding is nested too deeply"},
      {"two naming each other", cmap(40, "/UseCMap 41 0 R", "") + cmap(41, "/UseCMap 40 0 R", ""),
       "<< /Subtype /Type0 /Encoding 40 0 R >>", "the text encoding is cyclic"},
      {"a dictionary", "", "<< /Subtype /Type0 /Encoding << /Type /CMap >> >>", "the text encoding is invalid"},
      {"WMode 2", cmap(40, "/WMode 2", ""), "<< /Subtype /Type0 /Encoding 40 0 R >>",
       "the text writing mode is invalid"},
      {"WMode def of a string", cmap(40, "", "/WMode (1) def"), "<< /Subtype /Type0 /Encoding 40 0 R >>",
       "the text writing mode is invalid"},
      {"a whole real counts", cmap(40, "/WMode 1.0", ""), "<< /Subtype /Type0 /Encoding 40 0 R >>", "vertical"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const cos::Document document = test::text_page(std::vector<std::string>{}, c.objects);
    EXPECT_EQ(answer(document, c.font), c.answer);
  }
}

TEST(IsVerticalFont, CMapOverItsDecodedSizeLimitIsRefused) {
  // 8 MiB of zeros and one byte more, Flate-compressed to a few kilobytes.
  const base::ByteVec big((std::size_t{8} << 20) + 1, '0');
  cos::Document document = test::text_page(std::vector<std::string>{});
  const cos::ObjectId id =
      *document.add_object(cos::Object(cos::Stream::new_compressed(testkit::dict_of("<< /Type /CMap >>"), big)));
  cos::Dictionary font = testkit::dict_of("<< /Subtype /Type0 >>");
  font.set("Encoding", cos::Object(id));
  auto vertical = is_vertical_font(document, font);
  ASSERT_FALSE(vertical.ok());
  EXPECT_EQ(vertical.error().fmt(), "the text encoding cannot be decoded within its size limit");
}

}  // namespace
}  // namespace vl::edit::text
