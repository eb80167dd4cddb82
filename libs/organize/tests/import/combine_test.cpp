// Combining documents: page order, the combined outline, attachments and
// form fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_support.hpp"
#include "organize/import.hpp"
#include "organize/outline.hpp"

namespace vl::organize::import {
namespace {

using test::entry;
using test::inlined_text;
using test::load_objects;
using test::obj;
using test::page_numbers;
using Indices = std::vector<std::uint64_t>;

// A document named `name` of `count` pages (3, 4, ...), each marked with
// name and index and using one shared font (object 90); catalog entries and
// further objects as given.
cos::Document named_document(const std::string& name, int count, const std::string& catalog_extra = "",
                             const std::string& more = "") {
  // Page i becomes object 3 + i and carries /Mark (name + i), so named_document("a", 3) gives
  // objects 3, 4 and 5 marked (a0), (a1) and (a2). Objects 1, 2 and 90 are taken as well, so
  // whatever a test passes in `more` must use other numbers.
  std::string kids;
  std::string pages;
  for (int i = 0; i < count; ++i) {
    kids += std::to_string(3 + i) + " 0 R ";
    pages += obj(3 + i, "<< /Type /Page /Parent 2 0 R /Mark (" + name + std::to_string(i) +
                            ") /Resources << /Font << /F 90 0 R >> >> >>");
  }
  return load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R " + catalog_extra + " >>") +
                      obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>") + pages +
                      obj(90, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") + more);
}

// Follows page_numbers, so the result shows the page order of the document and not the order of
// its object numbers. The strings come back as written in PDF, parentheses included, which is why
// the tests compare with "(a0)" and not "a0".
std::vector<std::string> marks(const cos::Document& document) {
  std::vector<std::string> found;
  for (const std::uint32_t number : page_numbers(document)) found.push_back(entry(document, number, "Mark"));
  return found;
}

std::vector<std::string> top_titles(const cos::Document& document) {
  std::vector<std::string> titles;
  for (const outline::OutlineItem& item : outline::top_items(document)) titles.push_back(item.title);
  return titles;
}

// Walks the objects by number instead of going through page resources, so a second copy of a font
// raises the count even if no page uses it. Objects that are no dictionary, or have no /Type, are
// passed over.
std::size_t fonts(const cos::Document& document) {
  std::size_t found = 0;
  for (const std::uint32_t number : document.object_numbers()) {
    const cos::Dictionary* dict = document.object(number)->as_dict();
    if (dict && dict->get("Type") && dict->get("Type")->is_name("Font")) ++found;
  }
  return found;
}

// Three inputs but two sources: the first and the third share source number 1 and the same
// document.
TEST(Combine, InputsOfOneSourceAreCopiedTogether) {
  const cos::Document a = named_document("a", 3);
  const cos::Document b = named_document("b", 2);
  // Indices count from zero, and nullopt takes the whole document, here both pages of b. The page
  // order follows the inputs, so a2 comes last although its source was already met first.
  const std::vector<CombineInput> inputs{
      {"A", &a, 1, Indices{0, 1}}, {"B", &b, 2, std::nullopt}, {"A again", &a, 1, Indices{2}}};
  auto combined = combine(inputs);
  ASSERT_TRUE(combined.ok()) << combined.error().fmt();
  EXPECT_EQ(marks(*combined), (std::vector<std::string>{"(a0)", "(a1)", "(b0)", "(b1)", "(a2)"}));
  // combine gives one outline item per source, so "A again" adds its page but no third title. B
  // opens at index 2, after the two pages of A.
  EXPECT_EQ(top_titles(*combined), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(outline::top_items(*combined)[0].page, 0u);
  EXPECT_EQ(outline::top_items(*combined)[1].page, 2u);
  // a and b each bring their own object 90 with the same content, yet one font is left: equal
  // fonts of different sources end up as one object.
  EXPECT_EQ(fonts(*combined), 1u);

  auto concatenated = concatenate(inputs);
  ASSERT_TRUE(concatenated.ok());
  EXPECT_EQ(marks(*concatenated), marks(*combined));
  // concatenate differs from combine in the outline alone here: it gives one item per input, and
  // the third points at index 4, the page after a0, a1, b0 and b1.
  EXPECT_EQ(top_titles(*concatenated), (std::vector<std::string>{"A", "B", "A again"}));
  EXPECT_EQ(outline::top_items(*concatenated)[2].page, 4u);
  EXPECT_EQ(fonts(*concatenated), 1u);
}

// The form field of a, object 40, is also a widget but stands on no page yet; the last block puts
// it on one.
TEST(Combine, EmptyInputsBadIndicesAndFields) {
  const cos::Document a = named_document("a", 2, "/AcroForm << /Fields [40 0 R] >>",
                                         obj(40, "<< /FT /Tx /T (Name) /Subtype /Widget /Rect [0 0 1 1] >>"));
  const cos::Document b = named_document("b", 5);
  {
    // An empty index list takes no page, unlike nullopt, and an input without pages gets no
    // outline item either. Index 4 is the last of b's five pages.
    const std::vector<CombineInput> inputs{{"A", &a, 1, Indices{}}, {"B", &b, 2, Indices{4}}};
    auto combined = combine(inputs);
    ASSERT_TRUE(combined.ok());
    EXPECT_EQ(marks(*combined), std::vector<std::string>{"(b4)"});
    EXPECT_EQ(top_titles(*combined), std::vector<std::string>{"B"});
  }
  {
    // Two indices are out of range for five pages, and the first of them is reported. The message
    // counts pages from one, so index 9 reads as page 10.
    const std::vector<CombineInput> inputs{{"A", &a, 1, std::nullopt}, {"B", &b, 2, Indices{1, 9, 12}}};
    auto refused = combine(inputs);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().fmt(), "page 10 does not exist");
  }
  {
    // The sources are read together; the first input at fault is named.
    const cos::Document no_pages = load_objects(obj(1, "<< /Type /Catalog >>"));
    // Both inputs are faulty in different ways: index 7 is past the end of b, and the other
    // document has a catalog without /Pages. Swapping them below must swap the error too, which
    // shows that the order of the inputs decides.
    const std::vector<CombineInput> inputs{{"B", &b, 2, Indices{7}}, {"N", &no_pages, 3, std::nullopt}};
    auto refused = concatenate(inputs);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().fmt(), "page 8 does not exist");
    const std::vector<CombineInput> swapped{inputs[1], inputs[0]};
    auto no_tree = concatenate(swapped);
    ASSERT_FALSE(no_tree.ok());
    EXPECT_EQ(no_tree.error().fmt(), "the document has no page tree");
  }
  {
    // Fields of two sources with one name sit side by side.
    cos::Document with_widget = a.clone();
    ASSERT_TRUE(with_widget
                    .update_dictionary(3, 0,
                                       [](cos::Dictionary& d) {
                                         d.set("Annots", cos::Object::Array{cos::ObjectId{40, 0}});
                                       })
                    .ok());
    // One document under two source numbers counts as two sources, so its objects are copied
    // twice. With the same number in both inputs this would not test fields of two sources.
    const std::vector<CombineInput> inputs{{"A", &with_widget, 1, Indices{0}}, {"A2", &with_widget, 2, Indices{0}}};
    auto combined = concatenate(inputs);
    ASSERT_TRUE(combined.ok());
    // The catalog must name the form by reference, since the next step looks it up as an object of
    // its own.
    const cos::Object* form = combined->object(combined->root_id()->number)->as_dict()->get("AcroForm");
    ASSERT_NE(form, nullptr);
    const cos::Object::Array& fields = *combined->object(form->as_reference()->number)->as_dict()->get_array("Fields");
    ASSERT_EQ(fields.size(), 2u);
    // The two entries must be different objects, yet both keep the name (Name): fields of equal
    // name are neither merged nor renamed.
    EXPECT_NE(fields[0], fields[1]);
    for (const cos::Object& field : fields) EXPECT_EQ(entry(*combined, field.as_reference()->number, "T"), "(Name)");
  }
}

// An annotation met inside another object is still copied as one: its /P
// dropped and its link pointed at the page's copy.
TEST(Combine, AnnotationsInsideOtherObjectsStayAnnotations) {
  const cos::Document a = named_document("a", 2);
  // Object 40 is a link the first page lists in /Annots. Object 41 is an array with a second link
  // written in place and without /Type, reached only through the page's /Extra key. The two jump
  // to different pages, 4 and 3, so a mixed-up target would show.
  cos::Document b =
      named_document("b", 2, "",
                     obj(40, "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /P 3 0 R /Dest [4 0 R /Fit] >>") +
                         obj(41, "[<< /Subtype /Link /Rect [0 0 1 1] /P 4 0 R /Dest [3 0 R /Fit] >>]"));
  ASSERT_TRUE(b.update_dictionary(3, 0, [](cos::Dictionary& d) {
                 d.set("Annots", cos::Object::Array{cos::ObjectId{40, 0}});
                 d.set("Extra", cos::ObjectId{41, 0});
               }).ok());
  const std::vector<CombineInput> inputs{{"A", &a, 1, std::nullopt}, {"B", &b, 2, std::nullopt}};
  auto combined = concatenate(inputs);
  ASSERT_TRUE(combined.ok()) << combined.error().fmt();
  const std::vector<std::uint32_t> pages = page_numbers(*combined);
  ASSERT_EQ(pages.size(), 4u);
  // Gives the first element of an array as a dictionary, whether it is a reference or written in
  // place, and null for a missing value, a non-array or an empty array. The assertion below then
  // fails cleanly instead of following a null pointer.
  const auto link = [&](const cos::Object* value) -> const cos::Dictionary* {
    if (const cos::Object::Array* array = value ? value->as_array() : nullptr; array && !array->empty()) {
      const cos::Object& first = array->front();
      return first.as_reference() ? combined->object(first.as_reference()->number)->as_dict() : first.as_dict();
    }
    return nullptr;
  };
  // The pages of a take places 0 and 1, so b's page 3 is pages[2] and its page 4 is pages[3].
  const cos::Dictionary& page = *combined->object(pages[2])->as_dict();
  const cos::Document::ObjectPtr extra = combined->object(page.get_reference("Extra")->number);
  const cos::Dictionary* listed = link(page.get("Annots"));
  const cos::Dictionary* inside = link(extra.get());
  ASSERT_TRUE(listed && inside);
  // The listed link has a /P that names the copied page. The link inside /Extra belongs to no
  // page's list and stays without /P, though it had one in the source. Both destinations name
  // copies.
  EXPECT_EQ(listed->get_reference("P"), (cos::ObjectId{pages[2], 0}));
  EXPECT_EQ(listed->get_array("Dest")->front().as_reference(), (cos::ObjectId{pages[3], 0}));
  EXPECT_FALSE(inside->contains_key("P"));
  EXPECT_EQ(inside->get_array("Dest")->front().as_reference(), (cos::ObjectId{pages[2], 0}));
}

TEST(CombinedOutline, SourceBookmarksBeneathOnePerSource) {
  // Bookmarks of a 3-page source: 61 open with three children, 62 jumping to
  // a named destination, 63 to a page not copied, 64 a web link, 65 with a
  // chain that loops back.
  const std::string objects =
      obj(60, "<< /Type /Outlines /First 61 0 R /Last 65 0 R /Count 5 >>") +
      obj(61,
          "<< /Title (open) /Parent 60 0 R /Next 62 0 R /First 70 0 R /Last 72 0 R /Count 3 "
          "/Dest [3 0 R /Fit] /C [1 0 0] /F 2 >>") +
      obj(62, "<< /Title (named) /Parent 60 0 R /Prev 61 0 R /Next 63 0 R /Dest (Chapter2) >>") +
      obj(63, "<< /Title (left behind) /Parent 60 0 R /Next 64 0 R /A << /S /GoTo /D [5 0 R /Fit] >> >>") +
      obj(64, "<< /Title 66 0 R /Parent 60 0 R /Next 65 0 R /A << /S /URI /URI (http://x) >> >>") +
      obj(65, "<< /Title (loop) /Parent 60 0 R /Next 61 0 R /First 73 0 R /Last 73 0 R /Count -1 >>") +
      obj(66, "(indirect title)") + obj(70, "<< /Title (c1) /Parent 61 0 R /Next 71 0 R >>") +
      obj(71, "<< /Title (c2) /Parent 61 0 R /Next 72 0 R >>") + obj(72, "<< /Title (c3) /Parent 61 0 R >>") +
      obj(73, "<< /Title (closed child) /Parent 65 0 R >>");
  // The name Chapter2 leads to object 4, the second page, so the bookmark "named" must come out at
  // page index 1.
  const cos::Document source =
      named_document("s", 3, "/Outlines 60 0 R /Dests << /Chapter2 [4 0 R /XYZ 0 0 0] >>", objects);
  const cos::Document plain = named_document("p", 1);
  // Pages 3 and 4 are taken and page 5 stays behind, which leaves bookmark 63 without a target.
  // The page of "Plain" follows at index 2.
  const std::vector<CombineInput> inputs{{"Source", &source, 1, Indices{0, 1}}, {"Plain", &plain, 2, std::nullopt}};
  auto combined = combine(inputs);
  ASSERT_TRUE(combined.ok()) << combined.error().fmt();
  const outline::OutlinePage read = outline::read_outline(*combined, 8, 0);
  std::vector<std::string> lines;
  for (const outline::OutlineItem& item : read.items) {
    // Writes an item as one line: a space for each level below the top, the title, then the page
    // index or "-", and "open" if it is expanded. An item with a path of two elements gets one
    // space.
    std::string line = std::string(item.path.size() - 1, ' ') + item.title;
    line += item.page ? " p" + std::to_string(*item.page) : " -";
    if (item.open) line += " open";
    lines.push_back(line);
  }
  // Bookmarks without a copied target keep their title and place and lose only the page. The title
  // held in object 66 is resolved, and the /Next of "loop" back to "open" does not list the items
  // a second time, while its own child is kept.
  EXPECT_EQ(lines, (std::vector<std::string>{"Source p0", " open p0 open", "  c1 -", "  c2 -", "  c3 -", " named p1",
                                             " left behind -", " indirect title -", " loop -", "  closed child -",
                                             "Plain p2"}));
  // Positions in this list follow the lines above: 1 is "open", 7 is "indirect title". Colour and
  // style flags of a bookmark are carried over.
  const outline::OutlineItem& open = read.items[1];
  EXPECT_EQ(entry(*combined, open.id.number, "C"), "[1 0 0]");
  EXPECT_EQ(entry(*combined, open.id.number, "F"), "2");
  // The web link of this bookmark is not carried over: the item has no /A in the result, which
  // entry shows as "-".
  EXPECT_EQ(entry(*combined, read.items[7].id.number, "A"), "-");
  const cos::Dictionary& catalog = *combined->object(combined->root_id()->number)->as_dict();
  // The combined document asks viewers to show the outline when it is opened. The source's /Dests
  // is not needed in it, since the named jump was turned into a page.
  EXPECT_TRUE(catalog.get("PageMode")->is_name("UseOutlines"));
  EXPECT_FALSE(catalog.contains_key("Dests"));
  // Top-level items of the combined outline start closed.
  EXPECT_EQ(entry(*combined, read.items[0].id.number, "Count"), "-5");
  // "Plain" has no bookmarks beneath it and so no /Count. The root counts 2 because both top-level
  // items are closed and nothing below them is visible.
  EXPECT_EQ(entry(*combined, read.items.back().id.number, "Count"), "-");
  EXPECT_EQ(entry(*combined, outline::outline_root(*combined)->number, "Count"), "2");
}

TEST(CombinedOutline, DeepOutlinesStopAtTheirLimit) {
  // The chain runs from object 100 to 139, each item the only child of the one before, titled l0
  // to l39. Numbers from 100 up stay clear of the font at 90.
  std::string objects = obj(60, "<< /Type /Outlines /First 100 0 R /Last 100 0 R >>");
  for (int level = 0; level < 40; ++level) {
    // The last level gets no /First, so the chain ends properly and only the depth limit can cut
    // it short.
    const std::string child = level + 1 < 40 ? " /First " + std::to_string(101 + level) + " 0 R" : "";
    objects += obj(100 + level, "<< /Title (l" + std::to_string(level) + ")" + child + " /Count 1 >>");
  }
  const cos::Document source = named_document("s", 1, "/Outlines 60 0 R", objects);
  const std::vector<CombineInput> inputs{{"S", &source, 1, std::nullopt}};
  // Going past the limit is no error: the combination succeeds and the levels from l33 on are left
  // out.
  auto combined = combine(inputs);
  ASSERT_TRUE(combined.ok());
  const outline::OutlinePage read = outline::read_outline(*combined, 100, 0);
  // The item of the source, then its levels 0..32.
  EXPECT_EQ(read.items.size(), 34u);
}

TEST(CombinedAttachments, UniqueNamesInOneTree) {
  // The catalog names object 70 as the root of the attachment tree, so `tree_objects` must define
  // that object.
  const auto attaching = [](const std::string& name, const std::string& tree_objects) {
    return named_document(name, 1, "/Names << /EmbeddedFiles 70 0 R >>", tree_objects);
  };
  // Writes the keys in the order given, without sorting, so a case can hand over an unsorted leaf.
  // The values are numbered f0, f1 and so on in the same order.
  const auto leaf = [](std::initializer_list<std::string> keys) {
    std::string pairs;
    int n = 0;
    for (const std::string& key : keys)
      pairs += "(" + key + ") << /Type /Filespec /F (f" + std::to_string(n++) + ") >> ";
    return obj(70, "<< /Names [" + pairs + "] >>");
  };
  // Reads the names in the order the result stores them. It looks for /Names directly in the root
  // node, so it expects the combined tree to be a single leaf. A catalog without a name dictionary
  // gives an empty list.
  const auto names_of = [](const cos::Document& document) {
    std::vector<std::string> found;
    const cos::Dictionary* names = document.object(document.root_id()->number)->as_dict()->get_dict("Names");
    if (!names) return found;
    const cos::Object::Array& pairs =
        *document.object(names->get_reference("EmbeddedFiles")->number)->as_dict()->get_array("Names");
    // Keys and values alternate in the array, so the keys are at the even places.
    for (std::size_t i = 0; i < pairs.size(); i += 2) found.emplace_back(base::as_chars(pairs[i].as_string()->bytes));
    return found;
  };
  struct Case {
    const char* what;
    std::vector<std::string> trees;  // object 70 of each source
    std::vector<std::string> expected;
  };
  // A repeated name gets the next free number, counted from 2. In the third case "x (2)" is
  // already an attachment of the first source, so the second "x" becomes "x (3)". Sorting by bytes
  // puts "C" (0x43) before "a" (0x61). Where objects 70 and 71 list each other, a node read twice
  // would show as an extra "self (2)".
  const Case cases[] = {
      {"one name twice", {leaf({"data.csv"}), leaf({"data.csv"})}, {"data.csv", "data.csv (2)"}},
      {"one name thrice", {leaf({"a.txt"}), leaf({"a.txt"}), leaf({"a.txt"})}, {"a.txt", "a.txt (2)", "a.txt (3)"}},
      {"a numbered name taken first", {leaf({"x (2)", "x"}), leaf({"x"})}, {"x", "x (2)", "x (3)"}},
      {"sorted by bytes", {leaf({"b", "a", "C"})}, {"C", "a", "b"}},
      {"leaves below kids, in tree order",
       {obj(70, "<< /Kids [71 0 R 72 0 R] >>") + obj(71, "<< /Names [(k1) 5] >>") + obj(72, "<< /Names [(k2) 6] >>")},
       {"k1", "k2"}},
      {"a tree listing itself is read once",
       {obj(70, "<< /Kids [70 0 R 71 0 R 70 0 R 71 0 R] >>") +
        obj(71, "<< /Kids [70 0 R 71 0 R] /Names [(self) 5] >>")},
       {"self"}},
      {"no attachments", {obj(70, "<< >>")}, {}},
  };
  for (const Case& c : cases) {
    // The vector is filled completely before an address is taken from it. Pointers taken while it
    // grows would dangle after a reallocation.
    std::vector<cos::Document> sources;
    for (std::size_t i = 0; i < c.trees.size(); ++i) sources.push_back(attaching("s" + std::to_string(i), c.trees[i]));
    std::vector<CombineInput> inputs;
    // The index serves as the source number, so the trees count as separate sources although the
    // inputs share the title "s".
    for (std::size_t i = 0; i < sources.size(); ++i) inputs.push_back({"s", &sources[i], i, std::nullopt});
    auto combined = combine(inputs);
    ASSERT_TRUE(combined.ok()) << c.what;
    EXPECT_EQ(names_of(*combined), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace vl::organize::import
