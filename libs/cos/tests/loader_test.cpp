// Loading: header and version, the choice between the file's cross-reference
// data and a repair, the catalog test, limits, security, new documents.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "document_fixtures.hpp"

namespace vl::cos {
namespace {

using test::fill_pdf;
using test::load_ok;
using test::shared;
using test::simple_pdf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Builds small PDF files as text, loads them, and compares the version, header offset, warnings,
// trailer and object numbering with exact values. The bytes come from simple_pdf, or from fill_pdf
// where a test writes the header, table or trailer itself. The warning list shows which path
// loading took: a "rebuilt" line means the objects were found by their headers instead of through
// the file's cross-reference data. Tests that expect an error call Document::load directly and
// inspect the result, while load_ok serves the files that have to open.
constexpr std::uint64_t kGiB = 1073741824;

TEST(Loader, CleanFile) {
  const Document doc = load_ok(simple_pdf(test::kCatalogAndPages));
  EXPECT_EQ(doc.version(), "1.7");
  EXPECT_EQ(doc.header_offset(), 0u);
  EXPECT_THAT(doc.warnings(), IsEmpty());
  EXPECT_TRUE(doc.has_catalog());
  EXPECT_FALSE(doc.has_changes());
  EXPECT_FALSE(doc.is_read_only());
  EXPECT_EQ(doc.next_object_number(), 3u);
}

TEST(Loader, HeaderAndVersion) {
  // The version is whatever three bytes follow "%PDF-", valid or not. In "%PDF- 1.5" they are "
  // 1.", which trims to "1."; in "%PDF-1\n" they run over the line end into the first object's
  // number.
  struct Case {
    std::string prefix;  // bytes before the body's objects
    std::string version;
    std::uint64_t header_offset;
  };
  const Case cases[] = {
      {"%PDF-1.6\n", "1.6", 0},
      {std::string(100, 'z') + "%PDF-2.0\n", "2.0", 100},
      {"%PDF- 1.5\n", "1.", 0},  // trimmed after three bytes
      {"%PDF-\xff\x31\x32\n",
       "\xEF\xBF\xBD"
       "12",
       0},                      // invalid UTF-8 replaced
      {"%PDF-1\n", "1\n1", 0},  // the next line starts with "1 0 obj"
  };
  for (const Case& c : cases) {
    const std::string pdf = fill_pdf(c.prefix + std::string(test::kCatalogAndPages) +
                                     "{{xref}}trailer\n<< /Size 3 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
    const Document doc = load_ok(pdf);
    // An empty list shows that neither leading junk nor an odd version sends the file to the
    // repair.
    EXPECT_THAT(doc.warnings(), IsEmpty()) << c.prefix;
    EXPECT_EQ(doc.version(), c.version) << c.prefix;
    EXPECT_EQ(doc.header_offset(), c.header_offset) << c.prefix;
    EXPECT_TRUE(doc.has_catalog()) << c.prefix;
  }
}

TEST(Loader, FileEndingRightAfterTheVersion) {
  // Only one byte follows "%PDF-", so the version is cut at the end of the data. The header also
  // starts at byte 36, behind the only object, and there is no startxref, so loading depends on
  // finding "1 0 obj".
  auto r = Document::load(shared("1 0 obj\n<< /Type /Catalog >>\nendobj\n%PDF-1"));
  ASSERT_TRUE(r.ok()) << r.error().fmt();
  EXPECT_EQ(r->version(), "1");
}

TEST(Loader, HeaderMustLieInTheFirst1024Bytes) {
  // "%PDF-" from byte 1020 ends past the window.
  const std::string objects =
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
  // One "%", 1018 fillers and a newline fill bytes 0 to 1019, so the header's five bytes are 1020
  // to 1024 and the last lies outside the window of 0 to 1023. The " obj" that follows soon after
  // still lets the file in.
  std::string pdf = "%" + std::string(1018, 'x') + "\n%PDF-1.7\n" + objects;
  const Document doc = load_ok(pdf);
  EXPECT_EQ(doc.version(), "1.4");
  EXPECT_EQ(doc.header_offset(), 0u);
  // Only the first warning is compared, because a file without cross-reference data is also
  // repaired, which adds warnings of its own.
  EXPECT_EQ(doc.warnings().front(), "the %PDF- header is missing; reading the file as PDF 1.4");

  // Without " obj" in the first 4096 bytes either, the file is refused.
  pdf = std::string(5000, ' ') + simple_pdf(objects);
  auto r = Document::load(shared(pdf));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), Error(Error::NotPdf{}));
  EXPECT_EQ(r.error().fmt(), "not a PDF file (no %PDF- header)");
}

TEST(Loader, EmptyInputIsNotAPdf) {
  // A default-constructed handle and a handle to zero bytes are different inputs that must give
  // the same error.
  for (auto bytes : {base::SharedBytes(), shared("")}) {
    auto r = Document::load(bytes);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().is<Error::NotPdf>());
  }
}

TEST(Loader, ChainWithoutACatalogIsRepaired) {
  struct Case {
    const char* root_object;
    std::uint32_t repaired_root;  // the trailer's /Root counts when it names any dictionary
  };
  // An array and a stream are not dictionaries, so the repair passes over the trailer's /Root and
  // finds the catalog in object 2. The /Other dictionary fails the catalog test that starts the
  // repair, yet the repair keeps it as root 1.
  for (const Case c :
       {Case{"[1 2]", 2}, Case{"<< /Type /Other >>", 1}, Case{"<< /Length 0 >>\nstream\n\nendstream", 2}}) {
    const std::string root = c.root_object;
    const std::string pdf = simple_pdf("1 0 obj\n" + std::string(root) + "\nendobj\n" +
                                           "2 0 obj\n<< /Type /Catalog /Pages 3 0 R >>\nendobj\n"
                                           "3 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n",
                                       "/Size 4 /Root 1 0 R");
    const Document doc = load_ok(pdf);
    EXPECT_THAT(doc.warnings(),
                ElementsAre("cross-reference data does not lead to a valid catalog; rebuilding from object headers",
                            "rebuilt cross-reference index from 3 object headers"))
        << root;
    EXPECT_EQ(doc.root_id(), (ObjectId{c.repaired_root, 0})) << root;
  }
}

TEST(Loader, CatalogNeedsTypeCatalogOrPages) {
  // The root has no /Type, but its /Pages entry is enough. The /Other dictionary in the test above
  // has neither /Type /Catalog nor /Pages, and that file is repaired.
  const std::string pdf = simple_pdf("1 0 obj\n<< /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages >>\nendobj\n");
  const Document doc = load_ok(pdf);
  EXPECT_THAT(doc.warnings(), IsEmpty());
  EXPECT_TRUE(doc.has_catalog());
}

TEST(Loader, UnreadableChainGivesOnlyItsOwnWarning) {
  std::string pdf = simple_pdf(test::kCatalogAndPages);
  // Four bytes replace four, so no offset moves: startxref still leads to the section, whose
  // keyword can no longer be read.
  pdf.replace(pdf.find("xref\n"), 4, "xxxx");
  const Document doc = load_ok(pdf);
  ASSERT_EQ(doc.warnings().size(), 2u);
  EXPECT_THAT(doc.warnings()[0], HasSubstr("cross-reference data unreadable (syntax error at byte "));
  EXPECT_THAT(doc.warnings()[0], HasSubstr("); rebuilding from object headers"));
  EXPECT_EQ(doc.warnings()[1], "rebuilt cross-reference index from 2 object headers");
}

TEST(Loader, EmptyChainRepairsWithoutTheCatalogWarning) {
  // A table with no rows: nothing to say about a catalog.
  const std::string pdf = fill_pdf("%PDF-1.7\n" + std::string(test::kCatalogAndPages) +
                                   "{{section_start}}xref\ntrailer\n<< /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
  // The section parses without error but lists no object, so the repair runs and reports only its
  // result.
  const Document doc = load_ok(pdf);
  EXPECT_THAT(doc.warnings(), ElementsAre("rebuilt cross-reference index from 2 object headers"));
}

TEST(Loader, DecodeLimit) {
  const auto bytes = shared(simple_pdf(test::kCatalogAndPages));
  struct Case {
    std::uint64_t limit;
    bool read_only;
  };
  // Only a limit below 1 GiB makes the document read-only. A limit of 2 GiB is accepted but
  // lowered to 1 GiB, and 268435456 is kept as given.
  for (const Case c : {Case{2 * kGiB, false}, Case{kGiB, false}, Case{268435456, true}}) {
    auto doc = Document::load_with_limit(bytes, std::nullopt, c.limit);
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(doc->is_read_only(), c.read_only) << c.limit;
    EXPECT_EQ(doc->decode_limit(), std::min(c.limit, kGiB));
  }
}

TEST(Loader, NextObjectNumber) {
  // /Size counts only when it is a usable number above the highest object. With objects 1 to 3, a
  // /Size of 10 gives 10, while 3, -5 or no /Size gives 3 + 1 = 4. The real 7.0 is taken as 7, and
  // 4294967296 no longer fits in 32 bits.
  struct Case {
    const char* size;
    std::uint32_t next;
  };
  // Objects 1 to 3 are in the map.
  // A claim far past the map would leave new objects no numbers.
  const Case cases[] = {
      {"/Size 10", 10}, {"/Size 3", 4},          {"/Size -5", 4},         {"", 4},
      {"/Size 7.0", 7}, {"/Size 4294967296", 4}, {"/Size 4294967295", 4}, {"/Size 80000000000000000000000", 4}};
  for (const Case& c : cases) {
    const std::string pdf =
        simple_pdf(std::string(test::kCatalogAndPages) + "3 0 obj\n1\nendobj\n", std::string("/Root 1 0 R ") + c.size);
    EXPECT_EQ(load_ok(pdf).next_object_number(), c.next) << c.size;
  }
  // The highest object number in the map decides when /Size is smaller.
  const std::string pdf =
      simple_pdf(std::string(test::kCatalogAndPages) + "7 0 obj\n1\nendobj\n", "/Root 1 0 R /Size 3");
  EXPECT_EQ(load_ok(pdf).next_object_number(), 8u);
}

TEST(Loader, LastObjectNumberInUseIsRefused) {
  const std::string pdf = fill_pdf("%PDF-1.7\n" + std::string(test::kCatalogAndPages) +
                                   "{{section_start}}xref\n0 3\n0000000000 65535 f\r\n{{offset 1}} 00000 n\r\n"
                                   "{{offset 2}} 00000 n\r\n4294967295 1\n{{offset 1}} 00000 n\r\n"
                                   "trailer\n<< /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
  // Object 4294967295 is the largest 32-bit number, so no number is left after it for a new
  // object. The load fails instead of wrapping round to 0.
  auto r = Document::load(shared(pdf));
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().is<Error::Syntax>());
}

TEST(Loader, EncryptNamingAMissingObjectOpensUnencrypted) {
  const std::string warning =
      "the trailer names an /Encrypt dictionary that does not exist; reading the file as unencrypted";
  {
    const Document doc = load_ok(simple_pdf(test::kCatalogAndPages, "/Size 3 /Root 1 0 R /Encrypt 40 0 R"));
    EXPECT_THAT(doc.warnings(), ElementsAre(warning));
    EXPECT_FALSE(doc.trailer().contains_key("Encrypt"));
    EXPECT_EQ(doc.security_handler(), nullptr);
  }
  {
    // The same after a repair, which meets the /Encrypt first: said once.
    std::string pdf = simple_pdf(test::kCatalogAndPages, "/Size 3 /Root 1 0 R /Encrypt 40 0 R");
    // The misspelled keyword has the same length but hides the start of the chain, which forces
    // the repair. The repair adds warnings, so this block counts the one message instead of
    // comparing the whole list.
    pdf.replace(pdf.find("startxref"), 9, "startxrex");
    const Document doc = load_ok(pdf);
    const auto warnings = doc.warnings();
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), warning), 1);
    EXPECT_FALSE(doc.trailer().contains_key("Encrypt"));
  }
}

TEST(Loader, NewDocument) {
  const Document doc = Document::new_document();
  EXPECT_EQ(doc.version(), "1.7");
  EXPECT_EQ(doc.next_object_number(), 3u);
  // A new document has no file data behind it, so its two objects exist only as changes; this is
  // also why xref_offsets and data are empty.
  EXPECT_TRUE(doc.has_changes());
  EXPECT_TRUE(doc.xref_offsets().empty());
  EXPECT_FALSE(doc.is_read_only());
  EXPECT_TRUE(doc.data()->empty());
  EXPECT_EQ(doc.trailer().len(), 1u);
  EXPECT_EQ(doc.root_id(), (ObjectId{2, 0}));
  EXPECT_EQ(test::text_of(*doc.object(1)),
            test::text_of(Object(Dictionary::from_iter(
                {{"Type", Object::name("Pages")}, {"Kids", Object(Object::Array{})}, {"Count", Object(0)}}))));
  EXPECT_EQ(doc.object(2)->as_dict()->get_reference("Pages"), (ObjectId{1, 0}));
  EXPECT_TRUE(doc.has_catalog());
  // Objects that exist only as changes are listed too.
  EXPECT_EQ(doc.object_numbers(), (std::vector<std::uint32_t>{1, 2}));
}

}  // namespace
}  // namespace vl::cos
