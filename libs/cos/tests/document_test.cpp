// The document record: copies, warnings, identity, versions for saving;
// and the queries and bounded reading over all objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cos/document.hpp"
#include "cos/document_snapshot.hpp"
#include "document_fixtures.hpp"

namespace vl::cos {
namespace {

using test::fill_pdf;
using test::load_ok;
using test::simple_pdf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Small PDF texts are built in memory and loaded, and the resulting documents are queried, edited
// and read. The first tests separate what clones share (bytes, cached objects, identity) from what
// each keeps for itself (trailer, changes, warnings). Later ones check the index before and after
// edits, where revisions end, and reading through snapshots, which hold a cache of their own.
// Pointer equality stands for "served from a cache" throughout, so those tests keep the first
// pointer alive while they compare. The catalog is object 1 and the page tree object 2, so added
// objects start at 3.
const std::string kThreeObjects = std::string(test::kCatalogAndPages) + "3 0 obj\n(three)\nendobj\n";

TEST(Document, CopiesShareCachesButNotTrailerOrChanges) {
  Document doc = load_ok(simple_pdf(kThreeObjects, "/Size 4 /Root 1 0 R"));
  Document copy = doc.clone();
  const auto through_copy = copy.object(3);
  EXPECT_EQ(doc.object(3).get(), through_copy.get());  // found in the shared cache

  copy.trailer_mut().set("Extra", Object(1));
  // Object 3 is already in the shared cache here. The copy must prefer its own change over that
  // cached string, and the document must go on seeing the string.
  copy.set_object(3, 0, Object(7));
  EXPECT_FALSE(doc.trailer().contains_key("Extra"));
  EXPECT_FALSE(doc.has_changes());
  EXPECT_EQ(doc.object(3)->as_string()->bytes, base::to_vec("three"));
  EXPECT_EQ(copy.object(3)->as_i64(), 7);
  EXPECT_EQ(doc.data().get(), copy.data().get());  // the bytes are never copied
}

TEST(Document, WarningsAreCopiedOnWrite) {
  Document doc = load_ok(simple_pdf(test::kCatalogAndPages));
  Document copy = doc.clone();
  copy.add_warning("one");
  // The second warning checks that the copy goes on appending to its own list, in order, after the
  // first one separated it from the document's.
  copy.add_warning("two");
  EXPECT_THAT(doc.warnings(), IsEmpty());
  EXPECT_THAT(copy.warnings(), ElementsAre("one", "two"));
}

TEST(Document, IdentityIsSharedByCopiesAndEndsWithThem) {
  // Declared outside the block so that it outlives both documents and can show that it does not
  // keep the identity alive.
  IdentityHandle handle;
  {
    const Document doc = load_ok(simple_pdf(test::kCatalogAndPages));
    handle = doc.identity();
    const Document copy = doc.clone();
    EXPECT_TRUE(copy.has_identity(handle));
    // The same text loaded again has another identity: it belongs to one load and its clones, not
    // to the content.
    EXPECT_FALSE(load_ok(simple_pdf(test::kCatalogAndPages)).has_identity(handle));
    EXPECT_FALSE(Document::new_document().has_identity(handle));
  }
  EXPECT_TRUE(handle.expired());
}

TEST(Document, UnencryptedDocumentHasNoSecurity) {
  const Document doc = load_ok(simple_pdf(test::kCatalogAndPages));
  EXPECT_EQ(doc.security_handler(), nullptr);
  EXPECT_FALSE(doc.permissions().has_value());
  EXPECT_EQ(doc.effective_security_handler(), nullptr);
  EXPECT_FALSE(doc.effective_security().encrypt_object.has_value());
  // Loading alone must neither count as a security change nor force a full save.
  EXPECT_FALSE(doc.security_changed());
  EXPECT_FALSE(doc.full_save_required());
}

TEST(Document, RequireFullSaveSticks) {
  Document doc = Document::new_document();
  doc.require_full_save();
  EXPECT_TRUE(doc.full_save_required());
  EXPECT_TRUE(doc.clone().full_save_required());
}

TEST(Document, VersionForSaveIsAlwaysDigitDotDigit) {
  struct Case {
    std::string header;  // bytes after %PDF-
    std::string read;
    std::string plain;
    std::string with_object_streams;
  };
  // The rows fit a reading of three bytes with white space trimmed: " 1.5" gives "1." and "1.77"
  // gives "1.7". What is not digit, dot, digit is saved as 1.4, and object streams raise a lower
  // version to 1.5, so 1.3 becomes 1.5 while 2.0 stays. The last expected text is two literals
  // because a hex escape takes in every hex digit after it, and "12" would be read as part of BD.
  const Case cases[] = {
      {"1.7", "1.7", "1.7", "1.7"},
      {"2.0", "2.0", "2.0", "2.0"},
      {"1.3", "1.3", "1.3", "1.5"},
      {" 1.5", "1.", "1.4", "1.5"},
      {"1\n", "1", "1.4", "1.5"},
      {"abc", "abc", "1.4", "1.5"},
      {"1.77", "1.7", "1.7", "1.7"},
      {"\xff\x31\x32",
       "\xEF\xBF\xBD"
       "12",
       "1.4", "1.5"},
  };
  for (const Case& c : cases) {
    const Document doc = load_ok(fill_pdf("%PDF-" + c.header + "\n" + std::string(test::kCatalogAndPages) +
                                          "{{xref}}trailer\n<< /Size 3 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n"));
    EXPECT_EQ(doc.version(), c.read) << c.header;
    EXPECT_EQ(doc.version_for_save(false), c.plain) << c.header;
    EXPECT_EQ(doc.version_for_save(true), c.with_object_streams) << c.header;
  }
  EXPECT_EQ(Document::new_document().version_for_save(false), "1.7");
}

// ---- Queries over the index ------------------------------------------------

TEST(DocumentEnumeration, LiveNumbersAndGenerations) {
  // 0 free, 1 to 3 in the file, 4 free in the file.
  const std::string pdf = fill_pdf("%PDF-1.7\n" + kThreeObjects +
                                   "{{section_start}}xref\n0 5\n0000000000 65535 f\r\n{{offset 1}} 00000 n\r\n"
                                   "{{offset 2}} 00000 n\r\n{{offset 3}} 00004 n\r\n0000000000 00002 f\r\n"
                                   "trailer\n<< /Size 5 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
  Document doc = load_ok(pdf);
  EXPECT_EQ(doc.object_numbers(), (std::vector<std::uint32_t>{1, 2, 3}));
  // The generation comes from the table row, 4, although the object's own header says 0.
  EXPECT_EQ(doc.generation(3), 4);
  EXPECT_EQ(doc.generation(4), 2);
  // A number without an entry also reports generation 0; only xref_entry tells it apart from an
  // entry that exists.
  EXPECT_EQ(doc.generation(99), 0);
  EXPECT_EQ(doc.xref_entry(4), XrefEntry::free(2));
  EXPECT_FALSE(doc.xref_entry(99).has_value());

  doc.set_object(4, 3, Object(1));   // replaces a free entry
  doc.delete_object(3, 4);           // deletes a file object
  doc.delete_object(2, 65535);       // the generation never wraps
  doc.set_object(10, 0, Object(2));  // only in memory
  // 4 has come alive and 10 is new, while the deleted 2 and 3 are gone.
  EXPECT_EQ(doc.object_numbers(), (std::vector<std::uint32_t>{1, 4, 10}));
  EXPECT_EQ(doc.generation(4), 3);
  // Deleting raises the generation by one, from 4 to 5, for a later reuse of the number.
  EXPECT_EQ(doc.generation(3), 5);
  EXPECT_EQ(doc.generation(2), 65535);
  // Deletions count as changes too, and the list is ascending although the edits came in the order
  // 4, 3, 2, 10.
  EXPECT_EQ(doc.changed_number_list(), (std::vector<std::uint32_t>{2, 3, 4, 10}));
  std::vector<std::uint32_t> iterated;
  for (std::uint32_t n : doc.changed_numbers()) iterated.push_back(n);
  EXPECT_EQ(iterated, doc.changed_number_list());
}

TEST(DocumentEnumeration, ObjectStreamMembersHaveGenerationZero) {
  const Document doc =
      load_ok(fill_pdf("%PDF-1.5\n" + std::string(test::kCatalogAndPages) + test::object_stream(20, {{21, "1"}}) +
                       "{{xref_stream 99 /Root 1 0 R}}{{startxref}}\n%%EOF\n"));
  EXPECT_EQ(doc.generation(21), 0);
  // The object stream 20 and the cross-reference stream 99 are listed as objects in their own
  // right, next to member 21.
  EXPECT_EQ(doc.object_numbers(), (std::vector<std::uint32_t>{1, 2, 20, 21, 99}));
}

TEST(DocumentEnumeration, RevisionEnds) {
  const std::string rev = "{{xref}}trailer\n<< /Size 4 /Root 1 0 R >>\n{{startxref}}\n%%EOF\r\n";
  const std::string rev2 = "{{xref}}trailer\n<< /Size 4 /Root 1 0 R /Prev {{section 0}} >>\n{{startxref}}\n%%EOF\r\n";
  const std::string rev3 = "{{xref}}trailer\n<< /Size 4 /Root 1 0 R /Prev {{section 1}} >>\n{{startxref}}\n%%EOF\n\n\n";
  const std::string pdf =
      fill_pdf("%PDF-1.7\n" + kThreeObjects + rev + "3 0 obj\n(b)\nendobj\n" + rev2 + "3 0 obj\n(c)\nendobj\n" + rev3);
  const Document doc = load_ok(pdf);
  // Five bytes of marker and two of CR LF belong to the revision, hence 7.
  const auto first = pdf.find("%%EOF") + 7;
  const auto second = pdf.find("%%EOF", first) + 7;
  const auto third = pdf.find("%%EOF", second) + 7;  // two of the three line feeds
  // Ends are listed from the oldest revision to the newest, though loading starts at the newest
  // section and follows /Prev back.
  EXPECT_EQ(doc.revision_ends(), (std::vector<std::uint64_t>{first, second, third}));
  EXPECT_TRUE(Document::new_document().revision_ends().empty());
}

TEST(DocumentEnumeration, RevisionEndsDropEndsThatAreNotGreater) {
  // The newest section lies before the older one (as in a linearized file):
  // both find the same %%EOF.
  const std::string pdf =
      fill_pdf("%PDF-1.7\n" + kThreeObjects +
               "{{section_start}}xref\n3 1\n{{offset 3}} 00000 n\r\n"
               "trailer\n<< /Size 4 /Root 1 0 R /Prev {{section 1}} >>\n"
               "{{section_start}}xref\n0 4\n0000000000 65535 f\r\n{{offset 1}} 00000 n\r\n{{offset 2}} 00000 n\r\n"
               "{{offset 3}} 00000 n\r\ntrailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n{{section 0}}\n%%EOF\n");
  const Document doc = load_ok(pdf);
  EXPECT_EQ(doc.xref_offsets().size(), 2u);
  // Two sections but one end, since the second would equal the first. The line feed after the
  // marker is included, which makes the end the file size.
  EXPECT_EQ(doc.revision_ends(), (std::vector<std::uint64_t>{pdf.size()}));
}

// ---- Bounded reading -----------------------------------------------------------

std::string many_objects_pdf(int count, std::size_t string_size = 1) {
  std::string body(test::kCatalogAndPages);
  for (int n = 3; n < 3 + count; ++n) {
    body += std::to_string(n) + " 0 obj\n(" + std::string(string_size, 'a') + ")\nendobj\n";
  }
  // /Size is one above the highest number: 200 objects take 3 to 202, so it is 203.
  return simple_pdf(body, "/Size " + std::to_string(3 + count) + " /Root 1 0 R");
}

TEST(DocumentEnumeration, SnapshotKeepsTheObjectsItReadFirst) {
  // A save reads every object twice in one order: what fits in the
  // snapshot's cache is parsed only once.
  const Document doc = load_ok(many_objects_pdf(200));
  DocumentSnapshot snap = doc.snapshot();
  const auto first = Document::read_bounded(snap, 3);
  ASSERT_TRUE(first.ok());
  for (std::uint32_t n = 4; n < 3 + 200; ++n) ASSERT_TRUE(Document::read_bounded(snap, n).ok());
  // first still owns its object, so an equal pointer means the cached object itself and not a new
  // one at a reused address.
  EXPECT_EQ(Document::read_bounded(snap, 3)->get(), first->get());
  // The document's own cache was never involved.
  EXPECT_NE(doc.object(3).get(), first->get());
}

TEST(Document, ObjectCacheGivesWayPastItsBound) {
  // Six objects of 1 MiB in one of the cache's shards (numbers 16 apart)
  // overflow that shard's share; a small object in another shard stays.
  std::string body(test::kCatalogAndPages);
  body += "17 0 obj\n(small)\nendobj\n";
  // 16, 32, 48, 64, 80 and 96 are the six numbers; 17 leaves remainder 1 when divided by 16 and so
  // falls in another shard.
  for (int n = 16; n <= 96; n += 16)
    body += std::to_string(n) + " 0 obj\n(" + std::string(1 << 20, 'a') + ")\nendobj\n";
  const Document doc = load_ok(simple_pdf(body, "/Size 97 /Root 1 0 R"));
  const auto small = doc.object(17);
  // Holding this pointer keeps the address taken after the cache drops the object, so a second
  // parse is sure to show a different one.
  const auto big = doc.object(16);
  ASSERT_TRUE(big->as_string());
  EXPECT_EQ(doc.object(16).get(), big.get());  // cached
  for (int n = 32; n <= 96; n += 16) ASSERT_TRUE(doc.object(static_cast<std::uint32_t>(n))->as_string());
  EXPECT_NE(doc.object(16).get(), big.get());  // given way, read again
  EXPECT_EQ(doc.object(16)->as_string()->bytes, big->as_string()->bytes);
  EXPECT_EQ(doc.object(17).get(), small.get());
}

TEST(DocumentEnumeration, StreamDataInTheFileBufferCostsNothing) {
  std::string body(test::kCatalogAndPages);
  // Three streams of 3 MiB each. Object 3 must still be cached after the other two are read, so
  // data that stays in the file buffer is not charged to the snapshot's cache.
  const std::string data(3 << 20, 'x');
  for (int n = 3; n < 6; ++n) {
    body += std::to_string(n) + " 0 obj\n<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
            "\nendstream\nendobj\n";
  }
  const Document doc = load_ok(simple_pdf(body, "/Size 6 /Root 1 0 R"));
  DocumentSnapshot snap = doc.snapshot();
  const auto first = Document::read_bounded(snap, 3);
  for (std::uint32_t n = 4; n < 6; ++n) ASSERT_TRUE(Document::read_bounded(snap, n).ok());
  EXPECT_EQ(Document::read_bounded(snap, 3)->get(), first->get());
}

TEST(DocumentEnumeration, ReadsStayRightWhileObjectStreamsAreTrimmed) {
  // 130 object streams of one member each, then a second member of the first.
  std::string body;
  for (int s = 0; s < 130; ++s) {
    // Streams get the even numbers 100 to 358 and their members the odd numbers 101 to 359, each
    // member holding its own number as its value.
    const auto n = static_cast<std::uint32_t>(100 + 2 * s);
    body += test::object_stream(n, {{n + 1, std::to_string(n + 1)}});
  }
  const Document doc = load_ok(fill_pdf("%PDF-1.5\n" + std::string(test::kCatalogAndPages) + body +
                                        "{{xref_stream 99 /Root 1 0 R}}{{startxref}}\n%%EOF\n"));
  SnapshotObjects all = doc.read_objects({101, 103});
  // A failed read is recorded as -2 and a value that is no integer as -1, so either shows up in
  // the comparison below.
  std::vector<std::int64_t> values;
  while (auto item = all.next()) values.push_back(item->second.ok() ? (*item->second)->as_i64().value_or(-1) : -2);
  EXPECT_EQ(values, (std::vector<std::int64_t>{101, 103}));
  // Reading through 130 streams keeps memory bounded and every read right.
  SnapshotObjects every = doc.read_all_objects();
  std::size_t read = 0;
  while (auto item = every.next()) {
    ASSERT_TRUE(item->second.ok()) << item->first.number;
    // Picks out the members: 99 is the cross-reference stream, and the even numbers are the object
    // streams themselves.
    if (item->first.number > 100 && item->first.number % 2 == 1) {
      EXPECT_EQ((*item->second)->as_i64(), item->first.number);
    }
    ++read;
  }
  // Catches skipped objects, which the checks in the loop cannot see.
  EXPECT_EQ(read, doc.object_numbers().size());
}

TEST(DocumentEnumeration, StoredObjectsIgnoreTheChangeTable) {
  Document doc = load_ok(simple_pdf(kThreeObjects, "/Size 4 /Root 1 0 R"));
  // Generation 2 differs from the file's 0, so the results show which source the id came from as
  // well as the value.
  doc.set_object(3, 2, Object(5));
  doc.set_object(7, 0, Object(6));
  SnapshotObjects stored = doc.read_stored_objects({3, 7});
  auto three = stored.next();
  ASSERT_TRUE(three && three->second.ok());
  EXPECT_EQ(three->first, (ObjectId{3, 0}));
  EXPECT_EQ((*three->second)->as_string()->bytes, base::to_vec("three"));
  auto seven = stored.next();
  ASSERT_TRUE(seven && seven->second.ok());
  // A number that exists only as a change still yields an item, a successful Null with generation
  // 0, so the results stay in step with the numbers asked for.
  EXPECT_EQ(seven->first, (ObjectId{7, 0}));
  EXPECT_TRUE((*seven->second)->is_null());
  EXPECT_FALSE(stored.next().has_value());

  SnapshotObjects current = doc.read_objects({3});
  auto edited = current.next();
  EXPECT_EQ(edited->first, (ObjectId{3, 2}));
  EXPECT_EQ((*edited->second)->as_i64(), 5);
}

TEST(DocumentEnumeration, ObjectOrNullHidesErrors) {
  std::string pdf = simple_pdf(kThreeObjects, "/Size 4 /Root 1 0 R");
  // The replacement has the same length, so all offsets in the table stay right and only the
  // header of object 3 is damaged. Loading still succeeds; the error appears when that object is
  // read.
  pdf.replace(pdf.find("3 0 obj"), 7, "3 0 obx");
  const Document doc = load_ok(pdf);
  DocumentSnapshot snap = doc.snapshot();
  EXPECT_FALSE(Document::read_bounded(snap, 3).ok());
  EXPECT_TRUE(Document::object_or_null(snap, 3)->is_null());
}

}  // namespace
}  // namespace vl::cos
