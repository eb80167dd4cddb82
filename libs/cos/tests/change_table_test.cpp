// Editing a document through its change table: numbering, deletions,
// read-modify-write of dictionaries and the preparation of stored streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "document_fixtures.hpp"
#include "test_support.hpp"

namespace vl::cos {
namespace {

using test::load_ok;
using test::simple_pdf;
using test::text_of;

constexpr std::uint32_t kLastNumber = std::numeric_limits<std::uint32_t>::max();

// Objects 1 to 10 (/Size 11): catalog, pages, an array, an integer, a
// stream, then plain dictionaries.
std::string ten_objects() {
  std::string body(test::kCatalogAndPages);
  body += "3 0 obj\n[1 2 3]\nendobj\n";
  body += "4 0 obj\n42\nendobj\n";
  body += "5 0 obj\n<< /Length 5 /Kind /Data >>\nstream\nhello\nendstream\nendobj\n";
  for (int n = 6; n <= 10; ++n) body += std::to_string(n) + " 0 obj\n<< /N " + std::to_string(n) + " >>\nendobj\n";
  return simple_pdf(body, "/Size 11 /Root 1 0 R");
}

ObjectId add(Document& doc, Object value) {
  auto id = doc.add_object(std::move(value));
  EXPECT_TRUE(id.ok()) << id.error().fmt();
  return id.ok() ? *id : ObjectId{};
}

TEST(ChangeTable, AddObjectTakesNumbersFromTheCounter) {
  Document doc = load_ok(ten_objects());
  EXPECT_EQ(add(doc, Object(1)), (ObjectId{11, 0}));
  EXPECT_EQ(add(doc, Dictionary()), (ObjectId{12, 0}));
  EXPECT_EQ(text_of(*doc.object(11)), "1");
  EXPECT_EQ(text_of(*doc.object(12)), "<<>>");
  EXPECT_EQ(doc.next_object_number(), 13u);
}

// A compressed object stream (object 20, member 21) holding member_text,
// listed by a cross-reference stream numbered 99.
std::string packed_member(std::string_view member_text) {
  const std::string data = "21 0 " + std::string(member_text) + "\n";
  Stream packed = Stream::new_compressed(
      Dictionary::from_iter({{"Type", Object::name("ObjStm")}, {"N", Object(1)}, {"First", Object(5)}}),
      base::as_bytes(data));
  packed.dict.set("Length", Object(static_cast<std::int64_t>(packed.data.size())));
  return test::fill_pdf("%PDF-1.5\n" + std::string(test::kCatalogAndPages) + "%objstm 20: 21\n20 0 obj\n" +
                        text_of(Object(std::move(packed))) +
                        "\nendobj\n{{xref_stream 99 /Root 1 0 R}}{{startxref}}\n%%EOF\n");
}

// A reference to a number the file does not hold reads as null; an added
// object taking that number would become what it names.
TEST(ChangeTable, AddedObjectsAreNumberedPastEveryNumberTheFileRefersTo) {
  struct Case {
    const char* what;
    std::string pdf;
    std::uint32_t first_added;
  };
  const Case cases[] = {
      {"a kid past the table",
       simple_pdf("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                  "2 0 obj\n<< /Type /Pages /Kids [3 0 R 12 0 R] /Count 1 >>\nendobj\n"
                  "3 0 obj\n<< /Type /Page /Parent 2 0 R >>\nendobj\n",
                  "/Size 4 /Root 1 0 R"),
       13},
      {"a member of a compressed object stream", packed_member("<< /P 150 0 R >>"), 151},
      {"a number no session counts up to",
       simple_pdf(std::string(test::kCatalogAndPages) + "3 0 obj\n[4000000000 0 R]\nendobj\n", "/Size 4 /Root 1 0 R"),
       4},
  };
  for (const Case& c : cases) {
    Document doc = load_ok(c.pdf);
    EXPECT_EQ(add(doc, Object(1)).number, c.first_added) << c.what;
    EXPECT_EQ(add(doc, Object(2)).number, c.first_added + 1) << c.what;
  }
}

TEST(ChangeTable, SetObjectRaisesTheCounterOnlyPastIt) {
  Document doc = load_ok(ten_objects());
  doc.set_object(5, 0, Object(7));
  EXPECT_EQ(doc.next_object_number(), 11u);
  EXPECT_EQ(text_of(*doc.object(5)), "7");
  doc.set_object(50, 2, Object(true));
  EXPECT_EQ(doc.next_object_number(), 51u);
  EXPECT_EQ(add(doc, Object(0)), (ObjectId{51, 0}));
  EXPECT_EQ(doc.generation(50), 2);
}

TEST(ChangeTable, DeletedNumbersReadAsNullAndAreNeverHandedOutAgain) {
  Document doc = load_ok(ten_objects());
  const ObjectId added = add(doc, Object(5));
  doc.delete_object(added.number, 0);
  EXPECT_TRUE(doc.object(added.number)->is_null());
  EXPECT_GT(add(doc, Object(6)).number, added.number);
  // A number that never existed still gets a deletion entry.
  doc.delete_object(999, 0);
  EXPECT_TRUE(doc.is_changed(999));
  EXPECT_EQ(doc.next_object_number(), 13u);
}

TEST(ChangeTable, DeletionRaisesTheGenerationWithoutWrapping) {
  struct Row {
    std::uint16_t given;
    std::uint16_t stored;
  };
  for (const Row row : {Row{0, 1}, Row{7, 8}, Row{65534, 65535}, Row{65535, 65535}}) {
    Document doc = Document::new_document();
    doc.delete_object(1, row.given);
    const Change* change = doc.changes().find(1);
    ASSERT_NE(change, nullptr);
    ASSERT_TRUE(change->is_deletion());
    EXPECT_EQ(change->generation, row.stored) << row.given;
  }
}

TEST(ChangeTable, IsChangedCountsDeletionsButNotReads) {
  Document doc = load_ok(ten_objects());
  (void)doc.object(6);
  EXPECT_FALSE(doc.is_changed(6));
  doc.delete_object(7, 0);
  EXPECT_TRUE(doc.is_changed(7));
  EXPECT_TRUE(doc.has_changes());
}

TEST(ChangeTable, UpdateDictionaryEditsAStreamsDictionaryAndKeepsItsData) {
  Document doc = load_ok(ten_objects());
  const auto before = doc.object(5);
  ASSERT_TRUE(doc.update_dictionary(5, 0, [](Dictionary& d) { d.set("Kind", Object::name("Edited")); }).ok());
  const auto after = doc.object(5);
  ASSERT_NE(after->as_stream(), nullptr);
  EXPECT_TRUE(after->as_stream()->dict.get("Kind")->is_name("Edited"));
  // The same bytes of the same buffer: the edit never copies stream data.
  EXPECT_EQ(after->as_stream()->data.buffer(), before->as_stream()->data.buffer());
  EXPECT_EQ(test::str(after->as_stream()->data.bytes()), "hello");
  // The object read before the edit is untouched.
  EXPECT_TRUE(before->as_stream()->dict.get("Kind")->is_name("Data"));
}

TEST(ChangeTable, UpdateDictionaryStoresTheCallersGeneration) {
  Document doc = load_ok(ten_objects());
  ASSERT_TRUE(doc.update_dictionary(6, 3, [](Dictionary& d) { d.set("Extra", Object(1)); }).ok());
  ASSERT_TRUE(doc.changes().contains(6));
  EXPECT_EQ(doc.changes().find(6)->generation, 3);
  EXPECT_EQ(text_of(*doc.object(6)), "<</N 6/Extra 1>>");
}

TEST(ChangeTable, UpdateDictionaryRefusesEverythingButDictionariesAndRunsNothing) {
  Document doc = load_ok(ten_objects());
  doc.delete_object(8, 0);
  const ChangeTable before = doc.changes();
  for (const std::uint32_t number : {3u, 4u, 8u, 77u}) {  // array, integer, deleted, missing
    bool ran = false;
    auto r = doc.update_dictionary(number, 0, [&](Dictionary&) { ran = true; });
    ASSERT_FALSE(r.ok()) << number;
    EXPECT_EQ(r.error(), Error(Error::NotADictionary{ObjectId{number, 0}}));
    EXPECT_EQ(r.error().fmt(), "object " + std::to_string(number) + " 0 R is not a dictionary");
    EXPECT_FALSE(ran);
  }
  EXPECT_EQ(doc.changes().size(), before.size());
  EXPECT_FALSE(doc.is_changed(3));
}

// Setting one key changes a stored dictionary where it lies only while the
// document alone holds it: an object read before, a clone's table, a file's
// own object and another generation all keep what they had.
TEST(ChangeTable, SetDictionaryEntryChangesInPlaceOnlyWhatNoOneElseHolds) {
  Document doc = load_ok(ten_objects());
  const ObjectId cloned = add(doc, Object(Dictionary::from_iter({{"N", Object(3)}})));
  const Document clone = doc.clone();
  const ObjectId alone = add(doc, Object(Dictionary::from_iter({{"N", Object(1)}})));
  const Object* place = doc.object(alone.number).get();
  const ObjectId held = add(doc, Object(Dictionary::from_iter({{"N", Object(2)}})));
  const Document::ObjectPtr holder = doc.object(held.number);

  ASSERT_TRUE(doc.set_dictionary_entry(alone.number, 0, "P", Object(7)).ok());
  EXPECT_EQ(doc.object(alone.number).get(), place);
  EXPECT_EQ(text_of(*doc.object(alone.number)), "<</N 1/P 7>>");

  ASSERT_TRUE(doc.set_dictionary_entry(held.number, 0, "P", Object(7)).ok());
  EXPECT_EQ(text_of(*holder), "<</N 2>>");
  EXPECT_EQ(text_of(*doc.object(held.number)), "<</N 2/P 7>>");

  ASSERT_TRUE(doc.set_dictionary_entry(cloned.number, 0, "P", Object(7)).ok());
  EXPECT_EQ(text_of(*clone.object(cloned.number)), "<</N 3>>");
  EXPECT_EQ(text_of(*doc.object(cloned.number)), "<</N 3/P 7>>");

  ASSERT_TRUE(doc.set_dictionary_entry(6, 0, "P", Object(7)).ok());  // the file's own
  EXPECT_EQ(text_of(*doc.object(6)), "<</N 6/P 7>>");
  EXPECT_EQ(text_of(*clone.object(6)), "<</N 6>>");

  const Document::ObjectPtr before = doc.object(alone.number);
  ASSERT_TRUE(doc.set_dictionary_entry(alone.number, 2, "Q", Object(8)).ok());  // another generation
  EXPECT_EQ(text_of(*before), "<</N 1/P 7>>");
  EXPECT_EQ(doc.changes().find(alone.number)->generation, 2);
  EXPECT_EQ(text_of(*doc.object(alone.number)), "<</N 1/P 7/Q 8>>");

  const auto refused = doc.set_dictionary_entry(3, 0, "P", Object(7));  // an array
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), Error(Error::NotADictionary{ObjectId{3, 0}}));
}

// Only an object the change table alone holds is handed out to be changed
// in place: not while a reader holds it, not a file's own object, not under
// another generation, not once deleted.
TEST(ChangeTable, AnObjectIsHandedOutForChangeInPlaceOnlyWhileNoOneElseHoldsIt) {
  Document doc = load_ok(ten_objects());
  const ObjectId array = add(doc, Object(Object::Array{Object(1)}));
  const Object* place = doc.object(array.number).get();
  EXPECT_EQ(doc.object_held_alone(array.number, 0), place);
  {
    const Document::ObjectPtr holder = doc.object(array.number);
    EXPECT_EQ(doc.object_held_alone(array.number, 0), nullptr);
  }
  EXPECT_EQ(doc.object_held_alone(array.number, 0), place);
  EXPECT_EQ(doc.object_held_alone(array.number, 1), nullptr);
  EXPECT_EQ(doc.object_held_alone(6, 0), nullptr);
  doc.delete_object(array.number, 0);
  EXPECT_EQ(doc.object_held_alone(array.number, 1), nullptr);
}

TEST(ChangeTable, StreamsViewingPartOfAForeignBufferGetTheirOwnBytes) {
  const Document doc = load_ok(ten_objects());
  const Document other = load_ok(ten_objects());
  const auto foreign = other.object(5);
  const StreamData& view = foreign->as_stream()->data;
  ASSERT_LT(view.size(), view.buffer()->size());

  const Object prepared = doc.prepare_object(*foreign);
  EXPECT_NE(prepared.as_stream()->data.buffer(), view.buffer());
  EXPECT_EQ(prepared.as_stream()->data.buffer()->size(), view.size());
  EXPECT_EQ(test::str(prepared.as_stream()->data.bytes()), "hello");

  // A view of the document's own file bytes stays a view.
  const Object own = doc.prepare_object(*doc.object(5));
  EXPECT_EQ(own.as_stream()->data.buffer(), doc.data());
  // So does a stream that views its buffer whole.
  const Object whole(Stream(Dictionary(), base::to_vec("abc")));
  EXPECT_EQ(doc.prepare_object(whole).as_stream()->data.buffer(), whole.as_stream()->data.buffer());
}

TEST(ChangeTable, StoredStreamsNoLongerPinAForeignFile) {
  Document doc = Document::new_document();
  std::weak_ptr<const base::ReadOnlyBytes> foreign_file;
  {
    const Document other = load_ok(ten_objects());
    foreign_file = other.data();
    add(doc, *other.object(5));
  }
  EXPECT_TRUE(foreign_file.expired());
  EXPECT_EQ(test::str(doc.object(3)->as_stream()->data.bytes()), "hello");
}

TEST(ChangeTable, ADocumentSharingForeignBuffersStoresTheViewItself) {
  Document doc = Document::new_document();
  doc.share_foreign_buffers();
  std::weak_ptr<const base::ReadOnlyBytes> foreign_file;
  {
    const Document other = load_ok(ten_objects());
    foreign_file = other.data();
    add(doc, *other.object(5));
  }
  ASSERT_FALSE(foreign_file.expired());
  const StreamData& stored = doc.object(3)->as_stream()->data;
  EXPECT_EQ(stored.buffer(), foreign_file.lock());
  EXPECT_EQ(test::str(stored.bytes()), "hello");
}

// A file holding the last number could not be loaded again.
TEST(ChangeTable, TheLastNumberIsNeverHandedOut) {
  Document doc = Document::new_document();
  doc.set_object(kLastNumber - 2, 0, Object(1));
  EXPECT_EQ(add(doc, Object(2)), (ObjectId{kLastNumber - 1, 0}));
  EXPECT_EQ(doc.next_object_number(), kLastNumber);
  auto refused = doc.add_object(Object(3));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(test::syntax_message(refused.error()), "too many objects");
  EXPECT_TRUE(doc.object(kLastNumber)->is_null());
}

TEST(ChangeTable, StoringTheLastNumberLeavesNothingToAdd) {
  Document doc = Document::new_document();
  doc.set_object(kLastNumber, 0, Object(1));
  EXPECT_EQ(doc.next_object_number(), kLastNumber);
  EXPECT_FALSE(doc.add_object(Object(2)).ok());
  EXPECT_EQ(text_of(*doc.object(kLastNumber)), "1");
}

TEST(ChangeTable, ACopysEditsStayInTheCopy) {
  const Document doc = load_ok(ten_objects());
  Document copy = doc.clone();
  copy.set_object(6, 0, Object(0));
  copy.delete_object(7, 0);
  EXPECT_FALSE(doc.has_changes());
  EXPECT_EQ(text_of(*doc.object(6)), "<</N 6>>");
  EXPECT_EQ(text_of(*copy.object(6)), "0");
}

// Whatever the order and size of the numbers, the table reads back as an
// ordered map holding the last change of each number would.
TEST(ChangeTable, MatchesAnOrderedMapWhateverTheNumbers) {
  const std::vector<std::vector<std::uint32_t>> orders = {
      {1, 2, 3, 4, 5},
      {5, 4, 3, 2, 1, 0},
      {3, 3, 1, 3},
      {kLastNumber, 0, 2147483648u, 1, 7, kLastNumber},
      {100000, 3, 99999, 5000, 4, 100000, 0},
  };
  for (const auto& order : orders) {
    ChangeTable table;
    std::map<std::uint32_t, std::uint16_t> expected;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const auto generation = static_cast<std::uint16_t>(i + 1);
      table.set(order[i], i % 2 ? Change::deletion(generation) : Change::replacement(generation, nullptr));
      expected.insert_or_assign(order[i], generation);
    }
    std::vector<std::pair<std::uint32_t, std::uint16_t>> read;
    for (const auto& [number, change] : table) read.emplace_back(number, change.generation);
    EXPECT_EQ(read, (std::vector<std::pair<std::uint32_t, std::uint16_t>>(expected.begin(), expected.end())));
    for (const auto& [number, generation] : expected) {
      ASSERT_NE(table.find(number), nullptr) << number;
      EXPECT_EQ(table.find(number)->generation, generation) << number;
      // Odd positions stored deletions; the replacement's null became Null.
      EXPECT_EQ(table.find(number)->is_deletion(), generation % 2 == 0) << number;
    }
    EXPECT_EQ(table.size(), expected.size());
    EXPECT_EQ(table.highest(), expected.rbegin()->first);
    for (const std::uint32_t absent : {2u, 6u, 8u, 4096u, 2147483647u}) {
      EXPECT_EQ(table.contains(absent), expected.contains(absent)) << absent;
    }
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.begin(), table.end());
    EXPECT_EQ(table.highest(), 0u);
  }
}

// Numbers first held in the map move into the vector as it grows over
// them, keeping their changes.
TEST(ChangeTable, MapEntriesMoveIntoTheGrowingVector) {
  ChangeTable table;
  table.set(9000, Change::deletion(9));
  table.set(20000, Change::deletion(20));
  for (std::uint32_t n = 1; n < 15000; ++n) {
    if (n != 9000) table.set(n, Change::replacement(1, nullptr));
  }
  EXPECT_EQ(table.find(9000)->generation, 9);
  EXPECT_EQ(table.find(20000)->generation, 20);
  std::vector<std::uint32_t> numbers;
  for (const auto& [number, change] : table) numbers.push_back(number);
  ASSERT_EQ(numbers.size(), 15000u);
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  EXPECT_EQ(numbers.back(), 20000u);
}

// A detached read gives what object() gives: edits first, deletions and
// missing numbers as Null, file objects whether cached or not.
TEST(ChangeTable, DetachedReadsGiveWhatObjectGives) {
  Document doc = load_ok(ten_objects());
  doc.set_object(6, 0, Object(PdfString::literal("edited")));
  doc.delete_object(7, 0);
  (void)doc.object(8);  // cached before the detached read
  const struct {
    std::uint32_t number;
    std::string text;
  } rows[] = {
      {3, "[1 2 3]"}, {4, "42"}, {6, "(edited)"}, {7, "null"}, {8, "<</N 8>>"}, {10, "<</N 10>>"}, {77, "null"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(text_of(doc.detached_object(row.number)), row.text) << row.number;
    EXPECT_EQ(text_of(doc.detached_object(row.number)), text_of(*doc.object(row.number))) << row.number;
  }
  const Object stream = doc.detached_object(5);
  ASSERT_NE(stream.as_stream(), nullptr);
  EXPECT_EQ(test::str(stream.as_stream()->data.bytes()), "hello");
}

}  // namespace
}  // namespace vl::cos
