/*
 * Tests the lookup of a table inside an OpenType file, first on small files put together from
 * strings, then on the standard faces. For the faces, the CFF table found by the lookup is parsed
 * by itself and compared with the Type 1 file of the same family. Recorder turns drawn outlines
 * into plain number lists, so that two programs can be compared with ==.
 */
#include "opentype_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fonts/parsed_font.hpp"
#include "substitute_faces.hpp"
#include "testkit/corpus.hpp"

namespace vl::fonts::detail {
namespace {

// Big-endian, as sfnt files store numbers: 44 becomes the bytes 00 00 00 2C.
std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// An sfnt header of `count` tables, then their records.
std::string sfnt(std::uint16_t count, const std::string& records) {
  // Twelve bytes in all: the signature, the table count and six zero bytes in place of the search
  // fields.
  return "OTTO" + std::string{static_cast<char>(count >> 8), static_cast<char>(count)} + std::string(6, '\0') + records;
}

// Sixteen bytes, with a checksum of 0. Four characters are read from the tag, so a short name
// needs its blank, as in "CFF ".
std::string record(const char* tag, std::uint32_t offset, std::uint32_t length) {
  return std::string(tag, 4) + be32(0) + be32(offset) + be32(length);
}

TEST(OpentypeTable, TablesAreFoundInsideTheFileOnly) {
  // Two records end at byte 44; the tables' bytes follow.
  const std::string two = record("head", 44, 4) + record("CFF ", 48, 3);
  struct Case {
    const char* label;
    std::string file;
    const char* tag;
    std::optional<std::string> expected;
  };
  // Whole, the file has 51 bytes: 12 + 2 * 16 = 44, then 4 and 3 bytes of tables. One byte less
  // and "CFF " would end at 51 of 50. 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, which would look
  // like an end inside the file. Three records need 60 bytes, so the lookup gives nothing even
  // though the "CFF " record itself is there.
  const Case cases[] = {
      {"second table", sfnt(2, two) + "HEADcff", "CFF ", "cff"},
      {"first table", sfnt(2, two) + "HEADcff", "head", "HEAD"},
      {"absent tag", sfnt(2, two) + "HEADcff", "glyf", std::nullopt},
      {"table past the end", sfnt(2, two) + "HEADcf", "CFF ", std::nullopt},
      {"offset past the end", sfnt(1, record("CFF ", 0xFFFFFFF0, 0x20)), "CFF ", std::nullopt},
      {"records past the end", sfnt(3, two) + "HEADcff", "CFF ", std::nullopt},
      {"no sfnt", "%!PS-AdobeFont-1.0" + std::string(40, ' '), "CFF ", std::nullopt},
      {"empty", "", "CFF ", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto table = opentype_table(base::as_bytes(c.file), c.tag);
    ASSERT_EQ(table.has_value(), c.expected.has_value()) << c.label;
    if (table) {
      EXPECT_EQ(std::string(base::as_chars(*table)), *c.expected) << c.label;
    }
  }
}

// Records every outline command with its points.
class Recorder : public OutlineSink {
 public:
  // Each command starts with its own number, 1 to 5, followed by a fixed count of coordinates, so
  // equal lists mean the same commands with the same points.
  std::vector<double> steps;
  void move_to(double x, double y) override { steps.insert(steps.end(), {1, x, y}); }
  void line_to(double x, double y) override { steps.insert(steps.end(), {2, x, y}); }
  void quad_to(double x1, double y1, double x, double y) override { steps.insert(steps.end(), {3, x1, y1, x, y}); }
  void cubic_to(double x1, double y1, double x2, double y2, double x, double y) override {
    steps.insert(steps.end(), {4, x1, y1, x2, y2, x, y});
  }
  void close() override { steps.push_back(5); }
};

std::vector<double> outline(const ParsedFont& face, std::uint32_t glyph) {
  Recorder recorder;
  face.draw_normalised(glyph, recorder);
  return recorder.steps;
}

// The stand-ins read out of OpenType files must draw and encode exactly
// as the Type 1 files they replace: same names, built-in encodings,
// widths and outlines.
TEST(StandardFaces, OpenTypeProgramsAreTheirType1Files) {
  int compared = 0;
  for (const Face& face : standard_faces()) {
    const auto cff = opentype_table(face.data(), "CFF ");
    // Faces without a CFF table have nothing to compare; the count checked at the end keeps the
    // test from passing when all are skipped.
    if (!cff) continue;
    const auto type1_bytes = testkit::read_file(std::filesystem::path(VL_URW_TYPE1_DIR) / (face.family() + ".t1"));
    const auto ours = ParsedFont::parse(*cff);
    const auto type1 = ParsedFont::parse(type1_bytes);
    ASSERT_TRUE(ours && type1) << face.family();
    EXPECT_EQ(ours->format(), FontFormat::Cff) << face.family();
    ASSERT_EQ(ours->glyph_count(), type1->glyph_count()) << face.family();
    for (std::uint32_t glyph = 0; glyph < type1->glyph_count(); ++glyph) {
      const std::string name = type1->glyph_name(glyph);
      // Glyphs are paired by name because their order may differ between the two files.
      const auto same = ours->glyph_by_name(name);
      ASSERT_TRUE(same) << face.family() << " " << name;
      EXPECT_EQ(ours->normalised_advance(*same), type1->normalised_advance(glyph)) << face.family() << " " << name;
      EXPECT_EQ(outline(*ours, *same), outline(*type1, glyph)) << face.family() << " " << name;
    }
    ASSERT_EQ(ours->charmaps(), type1->charmaps()) << face.family();
    for (const CharmapId map : type1->charmaps()) {
      const std::uint32_t codes = map.platform == 7 ? 256 : 0x10000;  // Adobe's maps, else Unicode
      for (std::uint32_t code = 0; code < codes; ++code) {
        const auto a = ours->glyph_in_charmap(map, code);
        const auto b = type1->glyph_in_charmap(map, code);
        // A missing glyph stands as an empty name, so a code that one file maps to a named glyph
        // and the other leaves out shows up as a difference.
        EXPECT_EQ(a ? ours->glyph_name(*a) : "", b ? type1->glyph_name(*b) : "")
            << face.family() << " map " << map.platform << "," << map.encoding << " code " << code;
      }
    }
    ++compared;
  }
  EXPECT_GT(compared, 0) << "no standard face is read out of an OpenType file";
}

}  // namespace
}  // namespace vl::fonts::detail
