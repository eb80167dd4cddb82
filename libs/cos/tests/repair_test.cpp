// Rebuilding the cross-reference index by scanning object headers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "document_fixtures.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"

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
    const std::string pdf = std::string(c.text) + "\n" + std::string(kPages) +
                            "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n";
    const Document doc = load_ok(pdf);
    if (c.entry) {
      ASSERT_EQ(doc.xref().count(12), 1u) << c.text;
      EXPECT_EQ(doc.xref().at(12), *c.entry) << c.text;
    } else {
      EXPECT_EQ(doc.xref().count(12), 0u) << c.text;
    }
  }
}

TEST(Repair, NumbersBeyond32BitsAreSkipped) {
  const std::string pdf = "4294967296 0 obj 1 endobj\n" + std::string(kPages) +
                          "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n";
  const Document doc = load_ok(pdf);
  EXPECT_EQ(doc.xref().size(), 2u);
  EXPECT_EQ(doc.xref().rbegin()->first, 2u);
}

TEST(Repair, LaterHeaderWinsEvenInsideStreamData) {
  const std::string pdf = "%PDF-1.4\n" + std::string(kPages) +
                          "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n"
                          "4 0 obj\n(first)\nendobj\n"
                          "6 0 obj\n<< /Length 22 >>\nstream\n4 0 obj\n(in a stream)\nendstream\nendobj\n";
  const Document doc = load_ok(pdf);
  EXPECT_EQ(doc.xref().at(4).position, pdf.find("4 0 obj\n(in"));
  EXPECT_EQ(doc.object(4)->as_string()->bytes, base::to_vec("in a stream"));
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
  EXPECT_EQ(doc.xref().at(21).kind, XrefEntry::kInFile);
  EXPECT_EQ(doc.xref().at(22), XrefEntry::in_object_stream(20, 1));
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
                                         "rebuilt cross-reference index from " +
                                             std::to_string(r->xref().size()) + " object headers"));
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

TEST(Repair, RepeatedTrailerKeywordsCostLinearTime) {
  // Every "trailer <<" opens a dictionary that runs to the end of the file;
  // parsing each to the end would take hours.
  const auto outcome = testkit::run_in_child(
      [] {
        std::string pdf = "%PDF-1.4\n" + std::string(kPages) + "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n";
        for (int i = 0; i < 200000; ++i) pdf += "trailer <<";
        auto r = Document::load(shared(pdf));
        if (!r.ok()) return r.error().fmt();
        return std::string("root ") + std::to_string(r->root_id().value_or(ObjectId{}).number);
      },
      {120, 0});
  EXPECT_TRUE(outcome.ok()) << outcome.describe();
  EXPECT_EQ(outcome.out, "root 2");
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
