/*
 * Tests the removal of navigation that leads nowhere or is not used: link annotations, bookmark
 * destinations and named destinations. Small documents are built with a known catalog, reloaded
 * and passed to the functions in links, which edit them in place. The checks compare the returned
 * counts and then read the document again, so a wrong count and a wrong edit both show.
 */
#include "optimize/links.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annot/addressing.hpp"
#include "cos/resolve.hpp"
#include "fixtures.hpp"

namespace vl::optimize {
namespace {

// Five pages; the first carries one link annotation whose entries are given.
// The catalog's /Names /Dests tree defines (chapter1) and (unused).
cos::Document five_pages_with_link(const std::string& link) {
  testkit::PdfBuilder builder;
  const cos::ObjectId first =
      builder.add_page("", "/MediaBox [0 0 10 10] /Annots [<< /Subtype /Link /Rect [0 0 1 1] " + link + " >>]");
  for (int i = 0; i < 4; ++i) builder.add_page("");
  const std::string page_ref = std::to_string(first.number) + " 0 R";
  // Keys in a name tree must be sorted, as these two are. Both lead to the first page, so nothing
  // but their use sets them apart.
  const cos::ObjectId tree =
      builder.add("<< /Names [(chapter1) [" + page_ref + " /Fit] (unused) [" + page_ref + " /Fit]] >>");
  // Object 2 is the builder's catalog. Its dictionary is copied, extended and put back, so the
  // entries it already has survive.
  cos::Dictionary catalog = *builder.file().object(2)->as_dict();
  catalog.set("Names", testkit::cos_object("<< /Dests " + std::to_string(tree.number) + " 0 R >>"));
  builder.set(cos::ObjectId{2, 0}, cos::Object(std::move(catalog)));
  return test::reload(builder);
}

std::size_t annotation_count(const cos::Document& document) {
  const auto pages = annot::page_ids(document).value();
  return annot::page_annots(document, pages[0]).size();
}

TEST(InvalidLinksTest, LinksWhoseDestinationLeadsNowhereAreRemoved) {
  struct Case {
    std::string link;
    bool kept;
  };
  // Five pages make 0 to 4 the valid page numbers. URI and GoToR actions lead out of the document
  // and can't be checked against its pages, so they stay, as does a link with no destination at
  // all.
  const std::vector<Case> cases = {
      {"/Dest [4 /Fit]", true},
      {"/Dest [5 /Fit]", false},  // pages count from 0
      {"/Dest [-1 /Fit]", false},
      {"/Dest []", false},
      {"/Dest [999 0 R /XYZ 0 0 0]", false},  // not a page of the list
      {"/Dest (chapter1)", true},
      {"/Dest /chapter1", true},  // a name matches the same key
      {"/Dest (chapter2)", false},
      {"/A << /S /GoTo /D (chapter1) >>", true},
      {"/A << /S /GoTo /D (nowhere) >>", false},
      {"/A << /S /URI /URI (https://example.com) >>", true},
      {"/A << /S /GoToR /F (x.pdf) /D [0 /Fit] >>", true},
      {"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    cos::Document document = five_pages_with_link(c.link);
    const auto pages = annot::page_ids(document).value();
    const auto result = links::remove_invalid_links(document, pages);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->links_removed, c.kept ? 0u : 1u);
    EXPECT_EQ(annotation_count(document), c.kept ? 1u : 0u);
  }
}

TEST(InvalidLinksTest, BookmarksLoseOnlyABrokenDestinationAndCyclesEnd) {
  testkit::PdfBuilder builder;
  builder.add_page("");
  // Items 1 and 2 point at each other through /Next; 2 has a broken /Dest.
  const cos::ObjectId one = builder.add("<< /Title (one) /Dest [0 /Fit] >>");
  const cos::ObjectId two = builder.add("<< /Title (two) /Dest (missing) >>");
  // Each /Next needs the other item's number, so both items are added first and then set again
  // with the link in place.
  builder.set(one,
              testkit::cos_object("<< /Title (one) /Dest [0 /Fit] /Next " + std::to_string(two.number) + " 0 R >>"));
  builder.set(two,
              testkit::cos_object("<< /Title (two) /Dest (missing) /Next " + std::to_string(one.number) + " 0 R >>"));
  const cos::ObjectId outlines = builder.add("<< /Type /Outlines /First " + std::to_string(one.number) + " 0 R >>");
  cos::Dictionary catalog = *builder.file().object(2)->as_dict();
  catalog.set("Outlines", cos::Object(outlines));
  builder.set(cos::ObjectId{2, 0}, cos::Object(std::move(catalog)));
  // Saving keeps the cycle: it is the reading that must end.
  cos::Document document = test::reload(builder);
  const auto pages = annot::page_ids(document).value();
  const auto result = links::remove_invalid_links(document, pages);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->bookmarks_cleared, 1u);
  std::size_t with_dest = 0;
  std::size_t titled = 0;
  // Goes through the object numbers instead of following /Next, which would never end on this
  // cycle.
  for (const std::uint32_t number : document.object_numbers()) {
    const cos::Dictionary* dict = document.object(number)->as_dict();
    if (dict == nullptr || !dict->contains_key("Title")) continue;
    ++titled;
    with_dest += dict->contains_key("Dest") ? 1 : 0;
  }
  // Both items must still be there: a bookmark with a broken destination loses its /Dest but not
  // its title or its place.
  EXPECT_EQ(titled, 2u);
  EXPECT_EQ(with_dest, 1u);
}

TEST(UnusedDestsTest, UnusedNamesAreDroppedAndTheTreeRebuiltFlat) {
  cos::Document document = five_pages_with_link("/Dest (chapter1)");
  const auto removed = links::remove_unused_dests(document);
  ASSERT_TRUE(removed.ok());
  EXPECT_EQ(*removed, 1u);
  const auto catalog =
      cos::dictionary(document, cos::Resolved<cos::Object>(document.object(document.root_id()->number)));
  const auto names = cos::dictionary(document, catalog, "Names");
  const auto tree = cos::dictionary(document, names, "Dests");
  ASSERT_TRUE(tree);
  const auto* flat = tree->get_array("Names");
  ASSERT_NE(flat, nullptr);
  // The array holds keys and values in turn, so one remaining name makes two elements.
  ASSERT_EQ(flat->size(), 2u);
  EXPECT_EQ((*flat)[0].as_string()->bytes, base::to_vec("chapter1"));

  // With every name used the tree stays exactly as it was.
  cos::Document all_used = five_pages_with_link("/Dest (chapter1) /A << /S /GoToR /F (x.pdf) /D (unused) >>");
  // The /D of a GoToR action counts as a use as well, so neither name can go. An unchanged next
  // number shows that no object was added for a new tree.
  const std::uint32_t before = all_used.next_object_number();
  // A failure becomes 99, which can't pass for the expected 0.
  EXPECT_EQ(links::remove_unused_dests(all_used).value_or(99), 0u);
  EXPECT_EQ(all_used.next_object_number(), before);
}

}  // namespace
}  // namespace vl::optimize
