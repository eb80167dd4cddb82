/*
 * Tests the in-memory document: the cross-reference table, following references, the page tree,
 * and resources inherited through /Parent. The documents are built by hand from short object
 * texts, with no file loading, so an object can be missing, loop back or nest deeply on purpose.
 * Lookups share one object map: catalog starts from the trailer's /Root, get_pages walks down
 * /Kids from there, and the resource functions climb /Parent from a given page. Much of the file
 * deals with how these walks end, by a step limit, by noticing a visited node or by reporting a
 * cycle.
 */
#include "murrelet/document.hpp"

#include <gtest/gtest.h>

#include "parser.hpp"
#include "reader_test_support.hpp"

namespace vl::murrelet {
namespace {

// Text that does not parse marks the test failed and gives a default object, so the caller can
// carry on.
Object parse(std::string_view text) {
  auto o = parser::direct_object(test::bytes(text));
  EXPECT_TRUE(o) << text;
  return o ? *o : Object();
}

// The tests here use generation 0 throughout, so the number alone identifies an object.
ObjectId id(std::uint32_t n) { return ObjectId{n, 0}; }

TEST(Xref, InsertRaisesSizeAndMergeKeepsNewerEntries) {
  Xref newer;
  newer.insert(3, XrefEntry::normal(30, 0));
  EXPECT_EQ(newer.size, 4u);
  // Size is normally the number plus one. For the largest 32-bit number that would wrap to 0, so
  // it stays at 4294967295.
  newer.insert(std::numeric_limits<std::uint32_t>::max(), XrefEntry::normal(1, 0));
  EXPECT_EQ(newer.size, std::numeric_limits<std::uint32_t>::max());
  Xref older;
  older.insert(3, XrefEntry::normal(99, 0));
  older.insert(5, XrefEntry::compressed(3, 1));
  // Merging fills gaps only: object 3 keeps offset 30 although the older table says 99, while
  // object 5 is taken over.
  newer.merge(older);
  EXPECT_EQ(*newer.get(3), XrefEntry::normal(30, 0));
  EXPECT_EQ(*newer.get(5), XrefEntry::compressed(3, 1));
  EXPECT_EQ(Xref().max_id(), 0u);
}

TEST(Document, NewDocumentDefaults) {
  Document d;
  EXPECT_EQ(d.version, "1.4");
  EXPECT_EQ(d.binary_mark, (base::ByteVec{0xBB, 0xAD, 0xC0, 0xDE}));
  EXPECT_TRUE(d.objects.empty());
  EXPECT_FALSE(d.crypt_state);
  // A new document has an empty trailer, so asking for the catalog is an error and not an empty
  // result.
  auto catalog = d.catalog();
  ASSERT_FALSE(catalog.ok());
  EXPECT_EQ(catalog.error().message(), "missing required dictionary key \"Root\"");
}

TEST(Document, ReferenceChainsAreBoundedAt128) {
  for (std::uint32_t length : {128u, 129u}) {
    SCOPED_TRACE(length);
    // Following "1 0 R" through objects 1..length-1, each a reference to the
    // next, takes `length` steps to reach object `length`.
    Document d;
    for (std::uint32_t n = 1; n < length; ++n) d.objects[id(n)] = Object::reference(id(n + 1));
    // The chain ends in a plain value, so the two lengths differ in nothing but the number of
    // steps.
    d.objects[id(length)] = Object::integer(42);
    auto r = d.dereference(Object::reference(id(1)));
    if (length == 128) {
      ASSERT_TRUE(r.ok());
      EXPECT_EQ(r.value().second->as_i64().value(), 42);
      // The returned id is that of the last object reached, not the one the caller asked for.
      EXPECT_EQ(r.value().first, id(128));
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().kind(), Error::Kind::ReferenceLimit);
    }
  }
  Document self;
  // A reference to itself is stopped by the same step limit, so it is reported as ReferenceLimit
  // and not as a cycle.
  self.objects[id(1)] = Object::reference(id(1));
  EXPECT_EQ(self.get_object(id(1)).error().kind(), Error::Kind::ReferenceLimit);
  EXPECT_EQ(self.get_object(id(2)).error(), Error::object_not_found(id(2)));
  auto direct = self.dereference(Object::integer(1));
  // A direct value was never looked up in the object map, so no id comes with it.
  EXPECT_FALSE(direct.value().first);
}

TEST(Document, GetDictionaryAndCatalog) {
  Document d;
  d.trailer.set("Root", Object::reference(id(1)));
  d.objects[id(1)] = parse("<< /Type /Catalog >>");
  d.objects[id(2)] = parse("[1]");
  EXPECT_TRUE(d.catalog().value()->has_type("Catalog"));
  EXPECT_EQ(d.get_dictionary(id(2)).error().type_mismatch()->found, "Array");
  // A direct value as /Root is a type error; the catalog has to be given by reference.
  d.trailer.set("Root", Object::integer(1));
  EXPECT_EQ(d.catalog().error().type_mismatch()->expected, "Reference");
}

TEST(Document, ObjectMutAndDictionaryDeref) {
  Document d;
  d.objects[id(1)] = parse("<< /A 2 0 R >>");
  d.objects[id(2)] = parse("3 0 R");
  d.objects[id(3)] = parse("(x)");
  // Follows two references, 2 and then 3, and reports 3 as the place where the value was found.
  auto deref = d.get_dictionary(id(1)).value()->get_deref("A", d);
  ASSERT_TRUE(deref.ok());
  EXPECT_EQ(deref.value().first, id(3));
  EXPECT_EQ(*deref.value().second, Object::string("x"));
  *d.get_object_mut(id(2)).value() = Object::integer(9);
  // get_object_mut follows references too: writing through object 2 changes object 3 and leaves
  // the reference in 2 alone.
  EXPECT_EQ(d.objects[id(3)], Object::integer(9));
}

// Builds a document from "number: object" pairs with /Root 1 0 R.
Document make(const std::vector<std::pair<std::uint32_t, std::string>>& objects) {
  // With an empty list /Root still points at object 1, which then does not exist.
  Document d;
  d.trailer.set("Root", Object::reference(id(1)));
  for (const auto& [n, text] : objects) d.objects[id(n)] = parse(text);
  return d;
}

std::vector<std::uint32_t> page_numbers(const Document& d) {
  std::vector<std::uint32_t> out;
  // The map is ordered by page position, so the object numbers come out in page order. The
  // position itself is dropped.
  for (const auto& [n, page] : d.get_pages()) out.push_back(page.number);
  return out;
}

TEST(Document, PagesInTreeOrder) {
  Document d = make({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                     {2, "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R 9 0 R 7] >>"},
                     {3, "<< /Type /Page >>"},
                     {4, "<< /Type /Pages /Kids [5 0 R] >>"},
                     {5, "<< /Type /Page >>"},
                     {6, "<< /Type /Page >>"},
                     {8, "<< /Type /Page >>"}});
  // Node 4 is opened where it stands, so 5 comes between 3 and 6. The missing object 9 and the
  // bare number 7 are passed over, and page 8 is left out because no node lists it.
  EXPECT_EQ(page_numbers(d), (std::vector<std::uint32_t>{3, 5, 6}));
  // Page positions are counted from 1, not from 0.
  EXPECT_EQ(d.get_pages().begin()->first, 1u);
  // A missing catalog gives no pages rather than an error.
  EXPECT_TRUE(make({}).get_pages().empty());
}

TEST(Document, LoopingPageTreeListsEachPageOnce) {
  // Node 6 points back up to the root and to itself; kids are also listed
  // twice and through an indirect array.
  Document d = make({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                     {2, "<< /Type /Pages /Kids [3 0 R 4 0 R 3 0 R 6 0 R] >>"},
                     {3, "<< /Type /Page >>"},
                     {4, "<< /Type /Page >>"},
                     {5, "<< /Type /Page >>"},
                     {6, "<< /Type /Pages /Kids 7 0 R >>"},
                     {7, "[5 0 R 2 0 R 6 0 R]"}});
  // The second mention of 3 adds nothing. Node 6 then gives 5 from the array in object 7, and its
  // links back to 2 and 6 are not followed again.
  EXPECT_EQ(page_numbers(d), (std::vector<std::uint32_t>{3, 4, 5}));
}

TEST(Document, DeepPageTreeChainsAreWalked) {
  // Each /Pages node is the last kid of its parent: nothing is pushed.
  std::vector<std::pair<std::uint32_t, std::string>> objects = {{1, "<< /Type /Catalog /Pages 2 0 R >>"}};
  // Nodes 2 to 1001 form a chain with the single page 1002 at its end; a fixed limit on depth
  // would lose that page.
  const std::uint32_t depth = 1000;
  for (std::uint32_t n = 2; n < 2 + depth; ++n) {
    objects.push_back({n, "<< /Type /Pages /Kids [" + std::to_string(n + 1) + " 0 R] >>"});
  }
  objects.push_back({2 + depth, "<< /Type /Page >>"});
  EXPECT_EQ(make(objects).get_pages().size(), 1u);
}

TEST(Document, DeepTreesWithWaitingKidsAreWalkedWhole) {
  // Node n has kids [n+1, its own leaf]: every level leaves a kid waiting.
  std::vector<std::pair<std::uint32_t, std::string>> objects = {{1, "<< /Type /Catalog /Pages 2 0 R >>"}};
  // Nodes 2 to 301 each keep a leaf waiting while the walk goes deeper, so up to 300 kids wait at
  // once.
  const std::uint32_t levels = 300;
  for (std::uint32_t n = 2; n < 2 + levels; ++n) {
    objects.push_back(
        {n, "<< /Type /Pages /Kids [" + std::to_string(n + 1) + " 0 R " + std::to_string(n + 10000) + " 0 R] >>"});
    objects.push_back({n + 10000, "<< /Type /Page >>"});
  }
  objects.push_back({2 + levels, "<< /Type /Page >>"});
  const std::vector<std::uint32_t> numbers = page_numbers(make(objects));
  // 300 leaves and the one page at the bottom make 301; fewer would mean that waiting kids were
  // dropped.
  ASSERT_EQ(numbers.size(), levels + 1);
  EXPECT_EQ(numbers.front(), 2 + levels);  // the deepest page comes first
  // The leaf of node 301, the deepest one, comes next as 10301. The walk then returns upwards and
  // ends with 10002, the leaf of the root node.
  EXPECT_EQ(numbers[1], 10000 + 1 + levels);
  EXPECT_EQ(numbers.back(), 10002u);
}

TEST(Document, PageResourcesAndFonts) {
  Document d = make({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                     {2, "<< /Type /Pages /Resources 10 0 R >>"},
                     {3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 20 0 R >> >> >>"},
                     {4, "<< /Type /Page /Parent 2 0 R /Resources 11 0 R >>"},
                     {10, "<< /Font << /F1 21 0 R /F2 22 0 R /F3 99 0 R >> >>"},
                     {11, "<< /Font 12 0 R >>"},
                     {12, "<< /F9 << /Type /Font /Name /direct >> >>"},
                     {20, "<< /Type /Font /Name /page >>"},
                     {21, "<< /Type /Font /Name /parent >>"},
                     {22, "<< /Type /Font /Name /parent2 >>"}});
  auto resources = d.get_page_resources(id(3)).value();
  ASSERT_TRUE(resources.own);
  // Page 3 has its resources inline, so they appear as own; those of its parent are given as an
  // object id.
  EXPECT_EQ(resources.referenced, std::vector<ObjectId>{id(10)});
  auto fonts = d.get_page_fonts(id(3)).value();
  // /F1 is defined by page and parent, and the page's font wins. /F2 is inherited, and /F3 is left
  // out because object 99 does not exist.
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(test::str(fonts.at(test::vec("F1"))->find("Name")->as_name().value()), "page");
  EXPECT_EQ(test::str(fonts.at(test::vec("F2"))->find("Name")->as_name().value()), "parent2");
  auto other = d.get_page_fonts(id(4)).value();
  // /F9 is written directly in the font dictionary and counts like the referenced /F1 and /F2 of
  // the parent.
  EXPECT_EQ(other.size(), 3u);
  // The nearest resources come first: the page's own object 11, then the parent's 10.
  EXPECT_EQ(d.get_page_resources(id(4)).value().referenced, (std::vector<ObjectId>{id(11), id(10)}));
}

TEST(Document, ParentChainLimits) {
  Document cycle = make({
      {3, "<< /Type /Page /Parent 4 0 R >>"},
      {4, "<< /Type /Pages /Parent 3 0 R >>"},
  });
  // Going up from 3 leads to 4 and back to 3. The error names 4, the node whose /Parent closes the
  // loop.
  EXPECT_EQ(cycle.get_page_resources(id(3)).error(), Error::reference_cycle(id(4)));
  EXPECT_EQ(cycle.get_page_fonts(id(3)).error(), Error::reference_cycle(id(4)));

  std::vector<std::pair<std::uint32_t, std::string>> chain;
  // Objects 1 to 101 each point to the next, and 102 ends the chain, so no cycle is involved and
  // the length alone causes the error.
  for (std::uint32_t n = 1; n <= 101; ++n) chain.push_back({n, "<< /Parent " + std::to_string(n + 1) + " 0 R >>"});
  chain.push_back({102, "<< >>"});
  EXPECT_EQ(make(chain).get_page_resources(id(1)).error().kind(), Error::Kind::RecursionLimit);
  // Keeps objects 1 to 99 and ends the chain at a new object 100, a length that must still be
  // accepted.
  chain.resize(99);
  chain.push_back({100, "<< >>"});
  EXPECT_TRUE(make(chain).get_page_resources(id(1)).ok());
}

}  // namespace
}  // namespace vl::murrelet
