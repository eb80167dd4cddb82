/*
 * Exercises the fallback that finds objects by scanning the file when its cross-reference data
 * cannot be used. The tests go from the parts to the whole: recognising one "N G obj" marker,
 * scanning a text for markers while stepping over stream bodies, choosing a trailer whose /Root is
 * known, and loading a document through all of these. Expected log messages are part of the
 * contract, including their order.
 */
#include <gtest/gtest.h>

#include "murrelet/limits.hpp"
#include "reader.hpp"
#include "reader_test_support.hpp"

namespace vl::murrelet {
namespace {

using test::bytes;

// Keeps the object numbers in the order of the scan, so a test can compare which markers were seen
// and which were passed over.
std::vector<std::uint32_t> marker_numbers(const std::string& text) {
  std::vector<std::uint32_t> out;
  for (const auto& m : Reader::scan_object_markers(bytes(text))) out.push_back(m.number);
  return out;
}

TEST(ObjectMarker, Forms) {
  struct Case {
    const char* text;
    bool marker;
  };
  // The number must fit 32 bits and have at most ten digits, and the generation must fit 16 bits.
  // White space is needed before "obj", and a letter or digit right after it spoils the marker,
  // while "<<" does not.
  const Case cases[] = {
      {"12 0 obj", true},          {"12\t0\r\nobj<<", true},     {"12 0 obj1", false},   {"12 0 objx", false},
      {"12 0obj", false},          {"12 65536 obj", false},      {"12 65535 obj", true}, {"4294967295 0 obj", true},
      {"4294967296 0 obj", false}, {"00000000001 0 obj", false},  // eleven digits
      {"12\f0 obj", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Reader::parse_object_marker(bytes(c.text)).has_value(), c.marker) << c.text;
}

TEST(ObjectMarkerScan, LineStartsAndStreamBodies) {
  // Blanks and tabs may precede a marker on its line; any other character, like the x here, hides
  // it.
  EXPECT_EQ(marker_numbers("  \t12 0 obj\nx12 0 obj\n"), std::vector<std::uint32_t>{12});
  // Stream data holding a marker line is stepped over up to "endstream".
  EXPECT_EQ(marker_numbers("1 0 obj\n<<>>stream\n5 0 obj\nendstream\nendobj\n2 0 obj\n"),
            (std::vector<std::uint32_t>{1, 2}));
  // "endstream" is no stream start.
  EXPECT_EQ(marker_numbers("endstream\n3 0 obj\n"), std::vector<std::uint32_t>{3});
  // No "endstream": a direct /Length steps over the body (16 bytes, to
  // just before "8 0 obj", which is then no longer at a line start).
  const std::string direct = "1 0 obj\n<< /Length 16>>stream\r\n5 0 obj\n7 0 obj\n8 0 obj\n9 0 obj\n";
  EXPECT_EQ(marker_numbers(direct), (std::vector<std::uint32_t>{1, 9}));
  // A /Length given as a reference is refused.
  const std::string indirect = "1 0 obj\n<< /Length 7 0 R>>stream\n5 0 obj\n";
  // With the reference refused, scanning goes on right after the stream keyword, so object 5
  // inside the body is reported.
  EXPECT_EQ(marker_numbers(indirect), (std::vector<std::uint32_t>{1, 5}));
}

TEST(ObjectMarkerScan, ManyStreamKeywordsWithoutEndAreOnePass) {
  // Each "stream" without a later "endstream" asks for the last "obj" and
  // "/Length" before it; answering that afresh each time would take minutes.
  std::string text = "1 0 obj\n<< /Length 3 0 R >>\n";
  for (int i = 0; i < 100000; ++i) text += "stream\n";
  text += "2 0 obj\n";
  EXPECT_EQ(marker_numbers(text), (std::vector<std::uint32_t>{1, 2}));
  // Eight bytes cover "5 0 obj" and its line end. The blank line after them puts object 3 at a
  // line start, so it is found. The long filler places the dictionary far before the keyword, and
  // the lookup must still reach it.
  const std::string direct = "1 0 obj\n<< /Length 8>>\n" + std::string(200000, 'x') + "stream\n5 0 obj\n\n3 0 obj\n";
  EXPECT_EQ(marker_numbers(direct), (std::vector<std::uint32_t>{1, 3}));
}

TEST(ObjectMarkerScan, NumberCapWarnsOnce) {
  test::LogCapture log;
  // The cap itself, 1000000, is still accepted; two numbers above it share one warning.
  EXPECT_EQ(marker_numbers("1000001 0 obj\n1000002 0 obj\n1000000 0 obj\n"), std::vector<std::uint32_t>{1000000});
  EXPECT_EQ(log.messages(), std::vector<std::string>{"ignoring object headers numbered above 1000000"});
}

TEST(FindTrailer, PassesOverTrailersWithoutAKnownRoot) {
  Xref table;
  // Only object 1 is known, so a trailer that names 9 as its root does not qualify.
  table.insert(1, XrefEntry::normal(0, 0));
  const std::string text = "trailer\n<< /Root 1 0 R /Size 2 >>\ntrailer << /Root 9 0 R >>\ntrailer";
  auto found = Reader::find_trailer(bytes(text), table);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->get("Size").value()->as_i64().value(), 2);

  std::string many = "trailer\n<< /Root 1 0 R >>\n";
  for (int i = 0; i < 16; ++i) many += "trailer\n<< /Root 9 0 R >>\n";
  // Trailers are tried from the end of the file, and sixteen useless ones use up the attempts
  // before the good one is reached.
  EXPECT_FALSE(Reader::find_trailer(bytes(many), table));
  // Erases from the last trailer to the end, leaving fifteen bad ones, so the good trailer is the
  // sixteenth tried.
  many.erase(many.rfind("trailer"));
  EXPECT_TRUE(Reader::find_trailer(bytes(many), table));
}

TEST(Rebuild, LastDefinitionWinsAndWarningsComeInOrder) {
  test::LogCapture log;
  std::string text = "%PDF-1.4\n";
  text += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  text += "2 0 obj\n<< /Type /Pages /Kids [4 0 R] /Count 1 >>\nendobj\n";
  text += "4 0 obj\n(old)\nendobj\n";
  const std::size_t later = text.size();
  text += "4 0 obj\n<< /Type /Page /Parent 2 0 R >>\nendobj\n";
  text += "trailer\n<< /Root 1 0 R >>\n%%EOF\n";  // no xref, no startxref
  auto doc = Document::load_with_options(bytes(text), LoadOptions{});
  ASSERT_TRUE(doc.ok()) << doc.error().debug();
  // Both copies of object 4 are in the file; the offset must be that of the second one.
  EXPECT_EQ(doc.value().reference_table.get(4)->offset, later);
  // Zero because no cross-reference section was read.
  EXPECT_EQ(doc.value().xref_start, 0u);
  EXPECT_EQ(doc.value().get_pages().size(), 1u);
  auto messages = log.messages();
  // The table is rebuilt before the recovery is reported, so its object count (1, 2 and 4) is
  // logged first.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "reconstructed cross-reference table with 3 objects by scanning for indirect objects");
  EXPECT_EQ(messages[1],
            "cross-reference resolution failed (failed parsing cross reference table); recovered by scanning for "
            "indirect objects");
}

TEST(Rebuild, WithoutTrailerTheChainErrorIsReturned) {
  const std::string text = "%PDF-1.4\n1 0 obj\n<< >>\nendobj\n";
  auto doc = Document::load_with_options(bytes(text), LoadOptions{});
  ASSERT_FALSE(doc.ok());
  // Without a trailer there is no root to rebuild around, and the caller gets the first failure,
  // not one from the scan.
  EXPECT_EQ(doc.error(), Error::xref(XrefError::Start));
}

}  // namespace
}  // namespace vl::murrelet
