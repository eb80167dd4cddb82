/*
 * Checks which faces are offered for a script and in what order. The first tests hand small tables
 * of made-up faces to the detail functions, which return pointers into the table, and compare the
 * names in order; a table therefore has to outlive the lists made from it. The ProgramFaces tests
 * call the functions that take no table, parse the real font data and check that the choices agree
 * with each other.
 */
#include "fonts/script_faces.hpp"

#include <gtest/gtest.h>

#include <deque>

#include "face_queries.hpp"
#include "fonts/parsed_font.hpp"

namespace vl::fonts {
namespace {

// Faces for the selection rules; their files are never read.
Face fake(std::string family, std::string style, std::vector<std::string> scripts) {
  // The path must not exist: the selection tests need only names and scripts, while the FaceData
  // test relies on the read failing.
  return Face(std::move(family), std::move(style), std::move(scripts), "/nonexistent/face.ttf");
}

// Keeps order and duplicates, so one comparison with the expected names checks the sequence and
// that no face is missing or repeated.
std::vector<std::string> names(const std::vector<const Face*>& faces) {
  std::vector<std::string> out;
  for (const Face* f : faces) out.push_back(face_name(*f));
  return out;
}

// BIZ UDMincho stands before Shippori Mincho here, but the expected lists have them the other way
// round, which shows that the order comes from the rule and not from the table.
class JapaneseTable : public testing::Test {
 protected:
  std::vector<Face> table = {
      fake("BIZ UDPGothic", "Regular", {"Jpan"}),
      fake("BIZ UDPGothic", "Bold", {"Jpan"}),
      fake("BIZ UDMincho", "Regular", {"Jpan"}),
      fake("Shippori Mincho", "Regular", {"Jpan"}),
  };
};

// The flags are serif, then bold. A bold request puts both gothics first, the bold one leading; a
// regular request moves the bold gothic to the very end, behind both minchos. All four faces stay
// in the list either way.
TEST_F(JapaneseTable, SansFallbackPrefersTheGothicOfTheWeight) {
  EXPECT_EQ(names(detail::japanese_fallback(table, false, true)),
            (std::vector<std::string>{"BIZ UDPGothic Bold", "BIZ UDPGothic Regular", "Shippori Mincho Regular",
                                      "BIZ UDMincho Regular"}));
  EXPECT_EQ(names(detail::japanese_fallback(table, false, false)),
            (std::vector<std::string>{"BIZ UDPGothic Regular", "Shippori Mincho Regular", "BIZ UDMincho Regular",
                                      "BIZ UDPGothic Bold"}));
}

TEST_F(JapaneseTable, SerifFallbackStartsWithTheMinchos) {
  const auto list = detail::japanese_fallback(table, true, false);
  EXPECT_EQ(names(list), (std::vector<std::string>{"Shippori Mincho Regular", "BIZ UDMincho Regular",
                                                   "BIZ UDPGothic Regular", "BIZ UDPGothic Bold"}));
  // Lists refer to the table's entries themselves.
  EXPECT_EQ(list[0], &table[3]);
}

TEST_F(JapaneseTable, GothicFirstAmongJapaneseFaces) {
  // Other comes first in this table yet last in the result, and the Arabic face drops out. The two
  // gothics keep their table order, bold before regular, since no weight is asked for.
  std::vector<Face> reordered = {fake("Other", "Regular", {"Jpan"}), fake("BIZ UDPGothic", "Bold", {"Jpan"}),
                                 fake("Arabic", "Regular", {"Arab"}), fake("BIZ UDPGothic", "Regular", {"Jpan"})};
  EXPECT_EQ(names(detail::japanese_faces(reordered)),
            (std::vector<std::string>{"BIZ UDPGothic Bold", "BIZ UDPGothic Regular", "Other Regular"}));
}

// The flag set to true prefers Hans, false prefers Jpan. Pan CJK lists both scripts, so it belongs
// to the preferred group each time and must still appear only once; the Telugu face never appears.
TEST(CjkFaces, PreferredScriptFirstThenGothicThenTableOrder) {
  const std::vector<Face> table = {
      fake("Sans SC", "Regular", {"Hans"}),       fake("Other JP", "Regular", {"Jpan"}),
      fake("BIZ UDPGothic", "Regular", {"Jpan"}), fake("Pan CJK", "Regular", {"Hans", "Jpan"}),
      fake("Telugu", "Regular", {"Telu"}),
  };
  EXPECT_EQ(
      names(detail::cjk_faces(table, true)),
      (std::vector<std::string>{"Sans SC Regular", "Pan CJK Regular", "BIZ UDPGothic Regular", "Other JP Regular"}));
  // Pan CJK now counts among the Japanese faces but follows Other JP, which stands earlier in the
  // table.
  EXPECT_EQ(
      names(detail::cjk_faces(table, false)),
      (std::vector<std::string>{"BIZ UDPGothic Regular", "Other JP Regular", "Pan CJK Regular", "Sans SC Regular"}));
  EXPECT_EQ(names(detail::faces_listing(table, "Telu")), (std::vector<std::string>{"Telugu Regular"}));
}

// No match gives an empty list, so callers have to check before taking front().
TEST(FaceQueries, EmptyTableFindsNothing) {
  const std::vector<Face> empty;
  EXPECT_TRUE(detail::cjk_faces(empty, true).empty());
  EXPECT_TRUE(detail::faces_listing(empty, "Arab").empty());
  EXPECT_TRUE(detail::japanese_faces(empty).empty());
  EXPECT_TRUE(detail::japanese_fallback(empty, false, true).empty());
}

TEST(FaceData, UnreadableFileGivesNoBytes) { EXPECT_TRUE(fake("X", "Regular", {}).data().empty()); }

// A character each script's faces must have.
char32_t sample_char(const Face& face) {
  // The first listed script decides: a face with both Jpan and Hans is tested for hiragana alone.
  if (face.lists("Jpan")) return U'\u3042';  // hiragana a
  if (face.lists("Hans")) return U'\u6C49';  // han
  if (face.lists("Arab")) return U'\u0628';  // beh
  if (face.lists("Telu")) return U'\u0C05';  // telugu a
  return U'A';
}

TEST(ProgramFaces, EveryFaceParsesAsNamedAndCoversItsScript) {
  ASSERT_FALSE(faces().empty());
  for (const Face& face : faces()) {
    SCOPED_TRACE(face_name(face));
    auto font = ParsedFont::parse(face.data(), face.index());
    // The parsed font is dereferenced below, so the first face that does not parse ends the whole
    // test.
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), face.family());
    EXPECT_EQ(font->style(), face.style());
    EXPECT_TRUE(font->glyph_index(sample_char(face)).has_value());
  }
}

TEST(ProgramFaces, FallbackChoices) {
  const Face* arabic = builtin_face();
  ASSERT_NE(arabic, nullptr);
  // Pointers are compared, not names: both functions must give the same Face object.
  EXPECT_EQ(arabic, arabic_faces().front());
  EXPECT_TRUE(arabic->lists("Arab"));
  EXPECT_FALSE(telugu_faces().empty());
  ASSERT_FALSE(cjk_faces(true).empty());
  EXPECT_TRUE(cjk_faces(true).front()->lists("Hans"));
  ASSERT_FALSE(cjk_faces(false).empty());
  EXPECT_TRUE(cjk_faces(false).front()->lists("Jpan"));
  const Face* japanese = default_japanese_face();
  ASSERT_NE(japanese, nullptr);
  // The default is the first choice for serif text of regular weight.
  EXPECT_EQ(japanese, japanese_fallback(true, false).front());
  // The fallback order only rearranges the Japanese faces, so both lists have the same length.
  EXPECT_EQ(japanese_faces().size(), japanese_fallback(false, false).size());
}

}  // namespace
}  // namespace vl::fonts
