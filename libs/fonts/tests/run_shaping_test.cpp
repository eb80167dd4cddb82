// Runs shaped in a face the caller holds give the glyphs, offsets and
// advances HarfBuzz's own shaper (hb-shape) gives for them; bytes that
// hold no face give none.
#include "fonts/run_shaping.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "testkit/peer_tool.hpp"

namespace vl::fonts {
namespace {

constexpr const char* kNotoTelugu = "/usr/share/fonts/truetype/noto/NotoSansTelugu-Regular.ttf";

// hb-shape's "[159+1031|572@-320,0+0|…]" as glyphs.
std::vector<RunGlyph> hb_shape(const std::string& text) {
  // Numeric glyph ids and no cluster suffixes keep the output in the form the pattern below can
  // read.
  const testkit::ProcessResult run =
      testkit::run_tool({"hb-shape", "--no-glyph-names", "--no-clusters", kNotoTelugu, text}, {.seconds = 30});
  std::vector<RunGlyph> glyphs;
  // Groups are glyph id, x offset, y offset and advance. The offset part is optional: "159+1031"
  // matches with groups 2 and 3 unset.
  static const std::regex glyph(R"((\d+)(?:@(-?\d+),(-?\d+))?\+(-?\d+))");
  for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), glyph); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    // The advance comes second here though it stands last in the text: "572@-320,0+0" becomes
    // {572, 0, -320, 0}.
    glyphs.push_back({static_cast<std::uint32_t>(std::stoul(m[1])), std::stoi(m[4]), m[2].matched ? std::stoi(m[2]) : 0,
                      m[3].matched ? std::stoi(m[3]) : 0});
  }
  return glyphs;
}

TEST(RunShaping, TeluguRunsGetTheGlyphsAndPlacesHbShapeGives) {
  // A missing font or tool skips the test instead of failing it, as neither is part of the
  // program.
  if (!std::filesystem::exists(kNotoTelugu)) GTEST_SKIP() << "fonts-noto-core is not installed";
  if (!testkit::tool_available("hb-shape")) GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
  std::ifstream in(kNotoTelugu, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // face only views bytes, which must stay alive until the shaping is done.
  const base::ByteSpan face = base::as_bytes(bytes);
  // "Preferences", "Print" and a run with a zero-width non-joiner.
  const std::vector<std::string> runs = {"\u0C2A\u0C4D\u0C30\u0C3E\u0C27\u0C3E\u0C28\u0C4D\u0C2F\u0C24\u0C32\u0C41",
                                         "\u0C2E\u0C41\u0C26\u0C4D\u0C30\u0C3F\u0C02\u0C1A\u0C41",
                                         "\u0C15\u0C4D\u200C\u0C37"};
  const auto shaped = shape_runs(face, 0, runs);
  ASSERT_TRUE(shaped.has_value());
  // Results are matched to runs by index, so the counts must agree before the loop.
  ASSERT_EQ(shaped->size(), runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(runs[i]);
    const std::vector<RunGlyph> expected = hb_shape(runs[i]);
    // If hb-shape fails or prints no glyphs the list is empty; without this check an equally empty
    // shaped run would pass.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ((*shaped)[i], expected);
  }
  const std::string junk = "not a font";
  // Bytes that are no font fail the whole call, rather than giving an empty glyph list for each
  // run.
  EXPECT_FALSE(shape_runs(base::as_bytes(junk), 0, runs).has_value());
}

}  // namespace
}  // namespace vl::fonts
