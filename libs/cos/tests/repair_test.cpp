// Rebuilding the cross-reference index by scanning object headers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "cos/resolve.hpp"
#include "document_fixtures.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::cos {
namespace {

using test::load_ok;
using test::shared;
using test::syntax_message;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::string_view kPages = "1 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";

TEST(Repair, ObjectsOnlyFileGetsATrailerFromTheFirstCatalog) {
  const std::string pdf = "%PDF-1.4\n" + std::string(kPages) +
                          "5 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n"
                          "3 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n";
  const Document doc = load_ok(pdf);
  EXPECT_THAT(doc.warnings(),
              ElementsAre("cross-reference data unreadable (syntax error at byte " + std::to_string(pdf.size()) +
                              ": no startxref); rebuilding from object headers",
                          "rebuilt cross-reference index from 3 object headers"));
  EXPECT_EQ(doc.root_id(), (ObjectId{3, 0}));
  EXPECT_EQ(doc.trailer().len(), 1u);
  EXPECT_TRUE(doc.xref_offsets().empty());
  EXPECT_EQ(doc.next_object_number(), 6u);
}

TEST(Repair, WhichTextCountsAsAHeader) {
  struct Case {
    const char* text;
    std::optional<XrefEntry> entry;  // of object 12, the text placed at byte 0 or after "x\n"
  };
  const Case cases[] = {
      {"12 0 obj 1 endobj", XrefEntry::in_file(0, 0)},
      {"x12 0 obj 1 endobj", std::nullopt},
      {">>12 0 obj 1 endobj", XrefEntry::in_file(2, 0)},
      {"\n12 % c\n 3 obj 1 endobj", XrefEntry::in_file(1, 3)},
      {"12 0 objx", std::nullopt},
      {"12 +0 obj 1 endobj", std::nullopt},
      {"12 70000 obj 1 endobj", XrefEntry::in_file(0, 0)},
  };
  for (const Case& c : cases) {
    const std::string pdf =
        std::string(c.text) + "\n" + std::string(kPages) + "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n";
    const Document doc = load_ok(pdf);
    if (c.entry) {
      ASSERT_TRUE(doc.xref().contains(12)) << c.text;
      EXPECT_EQ(test::entry_of(doc.xref(), 12), *c.entry) << c.text;
    } else {
      EXPECT_FALSE(doc.xref().contains(12)) << c.text;
    }
  }
}

TEST(Repair, NumbersBeyond32BitsAreSkipped) {
  const std::string pdf =
      "4294967296 0 obj 1 endobj\n" + std::string(kPages) + "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n";
  const Document doc = load_ok(pdf);
  EXPECT_EQ(doc.xref().size(), 2u);
  EXPECT_EQ(doc.xref().highest(), 2u);
}

// Stream data is data: header text inside it (a content stream that shows
// "4 0 obj", an embedded file) is no object, whether /Length gives the data's
// end or the scan finds it at endstream.
TEST(Repair, HeaderTextInsideStreamDataIsNoObject) {
  const char* const lengths[] = {"22", "3", "7 0 R"};
  for (const char* length : lengths) {
    const std::string pdf = "%PDF-1.4\n" + std::string(kPages) +
                            "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n"
                            "4 0 obj\n(first)\nendobj\n"
                            "6 0 obj\n<< /Length " +
                            length + " >>\nstream\n4 0 obj\n(in a stream)\nendstream\nendobj\n";
    const Document doc = load_ok(pdf);
    EXPECT_EQ(test::entry_of(doc.xref(), 4).value().position, pdf.find("4 0 obj\n(first")) << length;
    EXPECT_EQ(doc.object(4)->as_string()->bytes, base::to_vec("first")) << length;
    EXPECT_TRUE(doc.object(6)->as_stream()) << length;
  }
  // A string is no stream data: a header there still counts.
  const Document in_string = load_ok("%PDF-1.4\n" + std::string(kPages) +
                                     "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n"
                                     "4 0 obj\n(first)\nendobj\n6 0 obj\n[( 4 0 obj (second) endobj)]\nendobj\n");
  EXPECT_EQ(in_string.object(4)->as_string()->bytes, base::to_vec("second"));
}

// Object stream 20 holds 21 and 22; 21 also has a header of its own.
std::string object_stream_file(int extra_members) {
  std::vector<std::pair<std::uint32_t, std::string>> members = {{21, "(packed 21)"}, {22, "(packed 22)"}};
  for (int i = 0; i < extra_members; ++i) members.emplace_back(100 + i, std::to_string(i));
  return "%PDF-1.5\n" + std::string(kPages) + "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n" +
         "21 0 obj\n(own 21)\nendobj\n" + test::object_stream(20, members);
}

TEST(Repair, ObjectStreamMembersFillGaps) {
  const Document doc = load_ok(object_stream_file(0));
  EXPECT_EQ(test::entry_of(doc.xref(), 21).value().kind, XrefEntry::kInFile);
  EXPECT_EQ(test::entry_of(doc.xref(), 22), XrefEntry::in_object_stream(20, 1));
  EXPECT_EQ(doc.object(21)->as_string()->bytes, base::to_vec("own 21"));
  EXPECT_EQ(doc.object(22)->as_string()->bytes, base::to_vec("packed 22"));
}

TEST(Repair, MessageCountsHeadersAndMembers) {
  // Headers 1, 2, 21, 20 and members 22 and 100..139 (21 is already there).
  const Document doc = load_ok(object_stream_file(40));
  EXPECT_THAT(doc.warnings(), ::testing::Contains("rebuilt cross-reference index from 45 object headers"));
}

TEST(Repair, LastTrailerWithAWorkingRootWins) {
  const std::string pdf = "%PDF-1.4\n" + std::string(kPages) +
                          "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n"
                          "3 0 obj\n<< /Pages 1 0 R >>\nendobj\n"
                          "4 0 obj\n<< /Length 0 >>\nstream\n\nendstream\nendobj\n"
                          "trailer\n<< /Root 2 0 R /Which 1 >>\n"
                          "trailer\n<< /Root 3 0 R /Which 2 /Prev 7 /XRefStm 9 >>\n"
                          "trailer\n<< /Root 4 0 R /Which 3 >>\n"   // a stream: passed over
                          "trailer\n<< /Root 99 0 R /Which 4 >>\n"  // missing: passed over
                          "trailer\n[1 2]\n";
  const Document doc = load_ok(pdf);
  EXPECT_EQ(doc.trailer().get_i64("Which"), 2);
  EXPECT_FALSE(doc.trailer().contains_key("Prev"));
  EXPECT_FALSE(doc.trailer().contains_key("XRefStm"));
}

// A file whose cross-reference stream carries the only trailer keys, with a
// startxref that points nowhere.
std::string damaged_stream_trailer_file(const std::string& encrypt_entry) {
  return test::fill_pdf("%PDF-1.5\n" + std::string(kPages) +
                        "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n"
                        "3 0 obj\n<< /Title (info) >>\nendobj\n"
                        "5 0 obj\n<< /Filter /Standard /V 1 /R 2 /O <00> /U <00> /P -4 >>\nendobj\n"
                        "{{xref_stream 9 /Root 2 0 R /Info 3 0 R /ID [<0102> <0102>]" +
                        encrypt_entry + "}}startxref\n12\n%%EOF\n");
}

TEST(Repair, StreamTrailerKeysSurviveARepair) {
  const Document doc = load_ok(damaged_stream_trailer_file(""));
  EXPECT_THAT(doc.warnings(), ::testing::Contains(HasSubstr("rebuilt cross-reference index")));
  EXPECT_EQ(doc.root_id(), (ObjectId{2, 0}));
  EXPECT_EQ(doc.trailer().get_reference("Info"), (ObjectId{3, 0}));
  EXPECT_TRUE(doc.trailer().contains_key("ID"));
  for (const char* gone : {"Type", "W", "Index", "Length"}) EXPECT_FALSE(doc.trailer().contains_key(gone)) << gone;
}

TEST(Repair, DamagedEncryptedFileKeepsItsEncryptEntry) {
  // Losing /Encrypt would open the file as unencrypted and hand out
  // ciphertext as text; the repaired trailer keeps it, so a password is
  // asked for.
  auto r = Document::load(shared(damaged_stream_trailer_file(" /Encrypt 5 0 R")));
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().is<Error::PasswordRequired>()) << r.error().fmt();
}

TEST(Repair, DamagedEncryptedFileWithObjectStreamsOpens) {
  VL_SKIP_WITHOUT_CORPUS();
  // An AES file whose catalog's /Pages lives in an object stream, with its
  // startxref broken: the object streams can only be listed once the key is
  // known, after the repair found /Encrypt in a cross-reference stream.
  std::ifstream in(std::filesystem::path(VL_CORPUS_DIR) / "pdfium__encrypted.pdf", std::ios::binary);
  std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(pdf.empty());
  const auto sound = Document::load_with_password(shared(pdf), "1234");
  ASSERT_TRUE(sound.ok()) << sound.error().fmt();
  pdf = pdf.substr(0, pdf.rfind("startxref")) + "startxref\n12\n%%EOF\n";
  auto r = Document::load_with_password(shared(pdf), "1234");
  ASSERT_TRUE(r.ok()) << r.error().fmt();
  EXPECT_NE(r->security_handler(), nullptr);
  EXPECT_EQ(r->trailer().get("ID")->as_array()->front(), sound->trailer().get("ID")->as_array()->front());
  const auto pages = r->object(r->root_id().value().number)->as_dict()->get_reference("Pages");
  ASSERT_TRUE(pages.has_value());
  EXPECT_EQ(r->object(pages->number)->as_dict()->get_i64("Count"), 1);
  EXPECT_THAT(r->warnings(), ElementsAre(HasSubstr("cross-reference data unreadable"),
                                         "rebuilt cross-reference index from " + std::to_string(r->xref().size()) +
                                             " object headers"));
}

TEST(Repair, Failures) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"%PDF-1.4\nnothing here obj\n", "no objects found"},
      {"%PDF-1.4\n1 0 obj\n<< /Type /Pages >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n", nullptr},
      {"%PDF-1.4\n1 0 obj\n[1 2]\nendobj\ntrailer\n<< /Root 1 0 R >>\n", "no document catalog found"},
  };
  for (const Case& c : cases) {
    auto r = Document::load(shared(c.text));
    if (!c.message) {
      EXPECT_TRUE(r.ok()) << c.text;  // a trailer whose /Root is a dictionary suffices
      continue;
    }
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error(), Error::syntax(c.message, 0)) << c.text;
  }
}

// ASCII85 of the bytes, without the end marker.
std::string ascii85(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::size_t n = std::min<std::size_t>(4, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = v << 8 | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0);
    char group[5];
    for (int k = 4; k >= 0; --k, v /= 85) group[k] = static_cast<char>('!' + v % 85);
    out.append(group, n + 1);
  }
  return out;
}

// A one-page file whose cross-reference stream is ASCII85 data with a bad
// byte after its first two rows: only the catalog's row survives a tolerant
// decoding, and the page tree is lost. A trailer keyword lets the peers
// rebuild it too.
std::string damaged_xref_stream_pdf() {
  std::string pdf = test::fill_pdf(
      "%PDF-1.5\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>\nendobj\n"
      "{{xref_stream 4 /Root 1 0 R}}trailer\n<< /Size 5 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
  const std::size_t data = pdf.find("stream\n", pdf.find("/Type /XRef")) + 7;
  const std::size_t end = pdf.find("\nendstream", data);
  constexpr std::size_t kRow = 7;
  std::string encoded = ascii85(std::string_view(pdf).substr(data, 2 * kRow)) + "\x7F" +
                        ascii85(std::string_view(pdf).substr(data + 2 * kRow, end - data - 2 * kRow)) + "~>";
  pdf.replace(data, end - data, encoded);
  const std::size_t length = pdf.find("/Length", pdf.find("/Type /XRef"));
  const std::size_t length_end = pdf.find_first_of(" >", length + 8);
  pdf.replace(length, length_end - length, "/Filter /ASCII85Decode /Length " + std::to_string(encoded.size()));
  return pdf;
}

TEST(Repair, CrossReferenceStreamThatDecodesOnlyPartlyIsRepaired) {
  const std::string pdf = damaged_xref_stream_pdf();
  const testkit::ScratchDir dir;
  const bool peers = testkit::tool_available("pdfinfo") && testkit::tool_available("qpdf");
  if (peers) {
    // The peers read the page.
    ASSERT_TRUE(testkit::write_file(dir / "damaged.pdf", base::as_bytes(pdf)));
    EXPECT_THAT(testkit::run_tool({"pdfinfo", (dir / "damaged.pdf").string()}).out, HasSubstr("Pages:           1"));
    EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", (dir / "damaged.pdf").string()}).out, "1\n");
  }
  const Document doc = load_ok(pdf);
  EXPECT_THAT(doc.warnings(), ::testing::Contains(HasSubstr("cross-reference data unreadable (stream data could "
                                                            "not be decoded: ASCII85Decode: corrupt data")));
  const Resolved<Dictionary> catalog = dictionary(doc, Resolved<Object>(doc.object(doc.root_id()->number)));
  EXPECT_EQ(integer(doc, dictionary(doc, catalog, "Pages"), "Count"), 1);
  // The saved file keeps the page.
  auto saved = doc.save(SaveOptions::defaults());
  ASSERT_TRUE(saved.ok()) << saved.error().fmt();
  if (peers) {
    ASSERT_TRUE(testkit::write_file(dir / "saved.pdf", saved->bytes));
    const auto check = testkit::run_tool({"qpdf", "--check", (dir / "saved.pdf").string()});
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", (dir / "saved.pdf").string()}).out, "1\n");
  }
}

TEST(Repair, CatalogWithoutItsPageTreeLeadsToARepair) {
  // The newest section reads; the older one, which held the page tree's
  // row, is damaged, so the catalog resolves and its /Pages does not.
  std::string pdf = test::fill_pdf(
      "%PDF-1.4\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R >>\nendobj\n"
      "{{xref}}trailer\n<< /Size 4 >>\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "{{xref}}trailer\n<< /Size 4 /Root 1 0 R /Prev {{section 0}} >>\n{{startxref}}\n%%EOF\n");
  pdf.replace(pdf.find("xref\n0 "), 4, "xraf");
  const Document doc = load_ok(pdf);
  EXPECT_THAT(doc.warnings(),
              ElementsAre(HasSubstr("older cross-reference section at"),
                          "the catalog's /Pages does not lead to a page tree; rebuilding from object headers",
                          "rebuilt cross-reference index from 3 object headers"));
  EXPECT_EQ(doc.object(2)->as_dict()->get_i64("Count"), 1);
  // A catalog whose page tree is missing from the file as well keeps the
  // cross-reference data it was read with.
  std::string no_tree = test::simple_pdf("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n", "/Size 2 /Root 1 0 R");
  const Document kept = load_ok(no_tree);
  EXPECT_THAT(kept.warnings(), ElementsAre(HasSubstr("the object headers lead to none either")));
  EXPECT_FALSE(kept.xref_offsets().empty());
}

// A tree root stored as a stream is read as the page tree reads it, through
// its dictionary. Taking it for no tree sent the file to the header search,
// which here finds the text in the stream's data as the last object 2.
TEST(Repair, APageTreeRootStoredAsAStreamIsNotRebuilt) {
  std::string pdf = test::simple_pdf(
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 /Length 20 >>\nstream\n2 0 obj\n<< /Nu 1 >>\nendstream\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R >>\nendobj\n",
      "/Size 4 /Root 1 0 R");
  test::set_xref_row(pdf, 2, pdf.find("2 0 obj"));
  const Document doc = load_ok(pdf);
  EXPECT_THAT(doc.warnings(), ElementsAre());
  const auto root = doc.object(2);
  ASSERT_NE(root->as_stream(), nullptr);
  EXPECT_EQ(root->as_dict()->get_i64("Count"), 1);
}

// The pages under the catalog's tree, by object number in order.
void collect_pages(const Document& doc, std::uint32_t number, int depth, std::vector<std::uint32_t>& out) {
  const Dictionary* node = doc.object(number)->as_dict();
  if (node == nullptr || depth > 8) return;
  if (node->get("Type") != nullptr && node->get("Type")->is_name("Page")) {
    out.push_back(number);
    return;
  }
  if (const Object::Array* kids = node->get_array("Kids")) {
    for (const Object& kid : *kids) {
      if (const auto id = kid.as_reference()) collect_pages(doc, id->number, depth + 1, out);
    }
  }
}

std::vector<std::uint32_t> page_numbers(const Document& doc) {
  std::vector<std::uint32_t> out;
  const auto root = doc.root_id();
  const Dictionary* catalog = root ? doc.object(root->number)->as_dict() : nullptr;
  const auto tree = catalog ? catalog->get_reference("Pages") : std::nullopt;
  if (tree) collect_pages(doc, tree->number, 0, out);
  return out;
}

std::string decoded_contents(const Document& doc, std::uint32_t page) {
  const auto contents = doc.object(page)->as_dict()->get_reference("Contents");
  const Stream* stream = contents ? doc.object(contents->number)->as_stream() : nullptr;
  const auto decoded = stream ? stream->decoded_content() : base::Result<base::ByteVec, Error>(base::ByteVec{});
  return decoded.ok() ? std::string(base::as_chars(*decoded)) : "";
}

// A page tree named as /Root, one page whose content stream shows the text
// of a catalog, a page tree and a page of 50 × 50. The peers read such a
// file as having no pages.
constexpr std::string_view kShownObjects =
    "BT (real) Tj ET\n"
    " 7 0 obj << /Type /Catalog /Pages 8 0 R >> endobj\n"
    " 8 0 obj << /Type /Pages /Kids [9 0 R] /Count 1 >> endobj\n"
    " 9 0 obj << /Type /Page /Parent 8 0 R /MediaBox [0 0 50 50] >> endobj\n";

std::string page_tree_as_root(std::string_view object_2, std::string_view content_dict, std::string_view content) {
  return test::fill_pdf(
      "%PDF-1.7\n1 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n2 0 obj\n" + std::string(object_2) +
      "\nendobj\n3 0 obj\n<< /Type /Page /Parent 1 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>"
      "\nendobj\n4 0 obj\n<< /Length " +
      std::to_string(content.size()) + std::string(content_dict) + " >>\nstream\n" + std::string(content) +
      "\nendstream\nendobj\n{{xref}}trailer\n<< /Size 5 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
}

// Neither the repair of the file nor that of a saved copy takes a catalog
// from a content stream: the document keeps the pages it has, and so does
// its saved copy, here and for qpdf. (A saved copy whose content stream was
// stored decoded used to reopen with the page the stream's text describes.)
TEST(Repair, APageTreeAsRootNeverTakesACatalogFromAContentStream) {
  const Stream compressed = Stream::new_compressed(Dictionary(), base::as_bytes(kShownObjects));
  const std::string flate(base::as_chars(compressed.data.bytes()));
  struct Case {
    const char* name;
    std::string pdf;
    std::vector<std::uint32_t> pages;
    bool store_decoded;  // the content stream is stored decoded before saving
  };
  const Case cases[] = {
      {"no catalog", page_tree_as_root("<< /Producer (x) >>", "", kShownObjects), {}, false},
      {"no catalog, compressed content",
       page_tree_as_root("<< /Producer (x) >>", " /Filter /FlateDecode", flate),
       {},
       true},
      {"a catalog, shown again in the content",
       page_tree_as_root("<< /Type /Catalog /Pages 1 0 R >>", "",
                         " 2 0 obj << /Type /Catalog /Pages 8 0 R >> endobj\n" + std::string(kShownObjects)),
       {3},
       false},
  };
  const testkit::ScratchDir dir;
  const bool qpdf = testkit::tool_available("qpdf");
  for (const Case& c : cases) {
    const Document doc = load_ok(c.pdf);
    EXPECT_EQ(page_numbers(doc), c.pages) << c.name;
    Document edited = doc;
    if (c.store_decoded) {
      const auto decoded = doc.object(4)->as_stream()->decoded_content();
      ASSERT_TRUE(decoded.ok()) << c.name;
      edited.set_object(4, 0, Object(Stream(Dictionary(), *decoded)));
    }
    auto saved = edited.save(SaveOptions::defaults());
    ASSERT_TRUE(saved.ok()) << c.name << ": " << saved.error().fmt();
    auto reread = Document::load(std::make_shared<const base::ReadOnlyBytes>(saved->bytes));
    ASSERT_TRUE(reread.ok()) << c.name << ": " << reread.error().fmt();
    EXPECT_EQ(page_numbers(*reread), c.pages) << c.name;
    for (const std::uint32_t page : c.pages) {
      EXPECT_EQ(decoded_contents(*reread, page), decoded_contents(doc, page)) << c.name;
    }
    ASSERT_TRUE(testkit::write_file(dir / "original.pdf", base::as_bytes(c.pdf)));
    ASSERT_TRUE(testkit::write_file(dir / "saved.pdf", saved->bytes));
    if (qpdf) {
      const std::string count = std::to_string(c.pages.size()) + "\n";
      if (c.pages.empty()) {
        EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", (dir / "original.pdf").string()}).out, count) << c.name;
      }
      EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", (dir / "saved.pdf").string()}).out, count) << c.name;
    }
    if (testkit::tool_available("pdfinfo")) {
      // pdfinfo finds no page tree under a /Root that is one, in the file
      // as in its copy, and the copy's pages otherwise.
      const auto saved_info = testkit::run_tool({"pdfinfo", (dir / "saved.pdf").string()});
      if (c.pages.empty()) {
        EXPECT_EQ(saved_info.exit_code, testkit::run_tool({"pdfinfo", (dir / "original.pdf").string()}).exit_code)
            << c.name;
        EXPECT_THAT(saved_info.out, ::testing::Not(HasSubstr("Pages:"))) << c.name;
      } else {
        EXPECT_THAT(saved_info.out, HasSubstr("Pages:           " + std::to_string(c.pages.size()))) << c.name;
      }
    }
  }
}

// A linearised file of four pages that lost its main cross-reference
// section: the last startxref points past the end, and the first-page
// trailer left names the linearisation dictionary as its /Root.
std::string linearised_without_main_section(std::string_view first_page_root) {
  std::string pdf =
      "%PDF-1.4\n"
      "1 0 obj\n<< /Linearized 1 /L 900 /O 3 /E 400 /N 4 /T 800 /H [300 40] >>\nendobj\n"
      "xref\n1 4\n0000000009 00000 n \n0000000000 00000 n \n0000000000 00000 n \n"
      "0000000000 00000 n \ntrailer\n<< /Size 10 /Root ";
  pdf += first_page_root;
  pdf +=
      " /Prev 5000 >>\nstartxref\n0\n%%EOF\n"
      "2 0 obj\n<< /Type /Catalog /Pages 5 0 R >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 5 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>\nendobj\n"
      "4 0 obj\n<< /Length 10 >>\nstream\n0 0 m 9 9 l\nendstream\nendobj\n"
      "5 0 obj\n<< /Type /Pages /Kids [3 0 R 6 0 R 7 0 R 8 0 R] /Count 4 >>\nendobj\n";
  for (const char* number : {"6", "7", "8"}) {
    pdf += std::string(number) + " 0 obj\n<< /Type /Page /Parent 5 0 R /MediaBox [0 0 200 200] >>\nendobj\n";
  }
  return pdf + "startxref\n99999\n%%EOF\n";
}

TEST(Repair, TrailerRootWithoutPagesGivesWayToTheScannedCatalog) {
  const Document doc = load_ok(linearised_without_main_section("1 0 R"));
  EXPECT_THAT(doc.warnings(), ::testing::Contains("the rebuilt trailer's /Root leads to no pages; the catalog found at "
                                                  "object 2 is used instead"));
  EXPECT_EQ(doc.root_id(), (ObjectId{2, 0}));
  // The trailer's other keys stay; a /Root that leads to pages is kept
  // without a word.
  EXPECT_EQ(doc.trailer().get_i64("Size"), 10);
  const Document sound = load_ok(linearised_without_main_section("2 0 R"));
  EXPECT_THAT(sound.warnings(), ::testing::Not(::testing::Contains(HasSubstr("leads to no pages"))));
  // What is saved reads as four pages elsewhere too.
  auto saved = doc.save(SaveOptions::defaults());
  ASSERT_TRUE(saved.ok()) << saved.error().fmt();
  if (testkit::tool_available("pdfinfo")) {
    const testkit::ScratchDir dir;
    ASSERT_TRUE(testkit::write_file(dir / "saved.pdf", saved->bytes));
    EXPECT_THAT(testkit::run_tool({"pdfinfo", (dir / "saved.pdf").string()}).out, HasSubstr("Pages:           4"));
  }
}

// The repair accepts a /Root that is some other dictionary. Its saved copy
// has sound cross-reference data but still no catalog, and a header text
// inside a stream that now comes after the object it names: reading it
// back keeps that data instead of repairing the copy into nothing.
TEST(Repair, DocumentWithoutACatalogSavesAFileThatReadsBack) {
  const Document doc = load_ok(
      "%PDF-1.4\n2 0 obj\n<< /Length 14 >>\nstream\n1 0 obj\n[0 1]\n\nendstream\nendobj\n"
      "1 0 obj\n<< /Type /Page /Contents 2 0 R >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n");
  auto saved = doc.save(SaveOptions::defaults());
  ASSERT_TRUE(saved.ok()) << saved.error().fmt();
  auto reread = Document::load(std::make_shared<const base::ReadOnlyBytes>(saved->bytes));
  ASSERT_TRUE(reread.ok()) << reread.error().fmt();
  EXPECT_TRUE(reread->object(1)->as_dict()->get("Type")->is_name("Page"));
  EXPECT_EQ(reread->object(2)->as_stream()->data, doc.object(2)->as_stream()->data);
}

TEST(Repair, EncryptTextInAPlainFileIsNotTakenForItsSecurity) {
  // Damaged plain files (no startxref) holding, inside a stream, text that
  // looks like a trailer with /Encrypt: unusable as a revision 0 handler,
  // or asking for a password. The chosen trailer has no /Encrypt, so none
  // of it is used; with no trailer at all, a candidate without /Root is no
  // trailer either.
  for (const std::string encrypt : {"<< /Filter /Standard /V 1 /R 0 /O <00> /U <00> /P -4 >>",
                                    "<< /Filter /Standard /V 1 /R 2 /O <00> /U <00> /P -4 >>"}) {
    for (const bool real_trailer : {true, false}) {
      SCOPED_TRACE(encrypt + (real_trailer ? " with a trailer" : " without a trailer"));
      const std::string text = "trailer << /Encrypt " + encrypt + " >>";
      std::string pdf = "%PDF-1.4\n" + std::string(test::kCatalogAndPages) + "3 0 obj\n<< /Length " +
                        std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream\nendobj\n";
      if (real_trailer) pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\n";
      auto r = Document::load(shared(pdf));
      ASSERT_TRUE(r.ok()) << r.error().fmt();
      EXPECT_EQ(r->security_handler(), nullptr);
      EXPECT_FALSE(r->trailer().contains_key("Encrypt"));
      EXPECT_EQ(r->root_id(), (ObjectId{1, 0}));
    }
  }
}

TEST(Repair, NestedHeadersCostLinearTime) {
  // Every header opens a dictionary that runs to the end of the file, so
  // reading each header's object would cross the rest of the file.
  const auto outcome = testkit::run_in_child(
      [] {
        std::string pdf =
            "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
            "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
        for (int n = 3; n < 100000; ++n) pdf += std::to_string(n) + " 0 obj <<\n";
        auto r = Document::load(shared(pdf));
        if (!r.ok()) return r.error().fmt();
        const auto warnings = r->warnings();
        const auto said = std::count(warnings.begin(), warnings.end(),
                                     "reading the objects found while rebuilding stopped: its work budget for this "
                                     "file is spent");
        return "root " + std::to_string(r->root_id().value_or(ObjectId{}).number) + ", said " + std::to_string(said);
      },
      {120, 0});
  EXPECT_TRUE(outcome.ok()) << outcome.describe();
  EXPECT_EQ(outcome.out, "root 1, said 1");
}

TEST(Repair, RepeatedTrailerKeywordsCostLinearTime) {
  // Every "trailer <<" opens a dictionary that runs to the end of the file;
  // parsing each to the end would take hours.
  const auto outcome = testkit::run_in_child(
      [] {
        std::string pdf = "%PDF-1.4\n" + std::string(kPages) + "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n";
        for (int i = 0; i < 200000; ++i) pdf += "trailer <<";
        auto r = Document::load(shared(pdf));
        if (!r.ok()) return r.error().fmt();
        // The search stops early, and the document says so.
        const auto warnings = r->warnings();
        const auto said = std::count(warnings.begin(), warnings.end(),
                                     "trailer search stopped: its work budget for this file is spent");
        return "root " + std::to_string(r->root_id().value_or(ObjectId{}).number) + ", said " + std::to_string(said);
      },
      {120, 0});
  EXPECT_TRUE(outcome.ok()) << outcome.describe();
  EXPECT_EQ(outcome.out, "root 2, said 1");
}

TEST(Repair, StreamDataSkippingCostsLinearTime) {
  // Every stream below lacks its own end, so each would search up to the
  // one endstream at the end of the file (or to the end, without it), and
  // every dictionary would be parsed again for each: hours in all.
  const auto outcome = testkit::run_in_child(
      [] {
        std::string out;
        for (const bool endstream : {true, false}) {
          std::string pdf = "%PDF-1.4\n" + std::string(kPages) + "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n";
          for (int n = 3; n < 100003; ++n) pdf += std::to_string(n) + " 0 obj << /Length 1 >>stream\n";
          if (endstream) pdf += "endstream\n";
          auto r = Document::load(shared(pdf));
          if (!r.ok()) return r.error().fmt();
          out += "objects " + std::to_string(r->xref().size()) + "; ";
        }
        return out;
      },
      {120, 0});
  EXPECT_TRUE(outcome.ok()) << outcome.describe();
  EXPECT_EQ(outcome.out, "objects 100002; objects 100002; ");
}

TEST(Repair, HeaderScanCostsLinearTimeOverCraftedCommentRuns) {
  // Every "1" below could start a header; checking it skips white space and
  // comments up to the next token, which for most of them lies at the end
  // of the file, after a long token. Skipping or reading that far for each
  // would take hours.
  const auto outcome = testkit::run_in_child(
      [] {
        std::string pdf = "%PDF-1.4\n" + std::string(kPages) + "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n";
        for (int i = 0; i < 100000; ++i) pdf += i % 2 == 0 ? "% 1 %\n" : "% 1 a\n";
        pdf += std::string(1 << 20, 'z') + " 0 obj\n";
        auto r = Document::load(shared(pdf));
        if (!r.ok()) return r.error().fmt();
        return std::string("objects ") + std::to_string(r->xref().size());
      },
      {120, 0});
  EXPECT_TRUE(outcome.ok()) << outcome.describe();
  EXPECT_EQ(outcome.out, "objects 2");
}

}  // namespace
}  // namespace vl::cos
