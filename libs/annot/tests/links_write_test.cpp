// Writing link annotations: adding, changing, deleting, removing, and links
// for found web addresses.
#include <gtest/gtest.h>

#include <limits>

#include "annot/addressing.hpp"
#include "annot/links.hpp"
#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::annot::links {
namespace {

namespace names = cos::names;
using test::annotation_at;
using test::document_of;
using test::object_of;

// Two pages (3 and 4); page 3 holds a note (5), a link (6) and a link
// written into Annots.
cos::Document two_pages() {
  // Tests address annotations by their position in Annots: on page index 0 the note is 0, link 6
  // is 1 and the inline link is 2. Page index 1 has no Annots, so the first link added there gets
  // position 0. Link 6 carries both Border and Dest so that edits can show which of them goes.
  return document_of({{1, "<< /Type /Pages /Kids [3 0 R 4 0 R] >>"},
                      {3, "<< /Type /Page /Annots [5 0 R 6 0 R << /Subtype /Link /Rect [0 0 9 9] >>] >>"},
                      {4, "<< /Type /Page >>"},
                      {5, "<< /Subtype /Text /Rect [0 0 20 20] >>"},
                      {6, "<< /Subtype /Link /Rect [0 0 50 50] /Border [0 0 1] /Dest [4 0 R /Fit] >>"}});
}

LinkTarget page(std::size_t i) { return {LinkTarget::Page{i}}; }
LinkTarget uri(const char* text) { return {LinkTarget::Uri{text}}; }

TEST(AddLink, DictionaryInOrder) {
  cos::Document doc = two_pages();
  // The corners are given the wrong way round and the address is padded with spaces; both must be
  // put right in what is stored.
  const auto index = add_link(doc, 1, {100, 200, 50, 150}, uri("  https://example.org/a  "), LinkStyle{});
  ASSERT_TRUE(index.ok()) << index.error().fmt();
  EXPECT_EQ(*index, 0u);  // the page had no Annots
  const cos::Dictionary link = annotation_at(doc, 1, 0);
  std::vector<std::string> keys;
  for (const auto& [key, value] : link) keys.emplace_back(base::as_chars(key));
  // The keys are compared as a list, so their order counts as well as their presence. A page
  // target would end in Dest where this one ends in A.
  EXPECT_EQ(keys, (std::vector<std::string>{"Type", "Subtype", "Rect", "P", "F", "BS", "C", "H", "A"}));
  EXPECT_EQ(*link.get(names::kRect), object_of("[50.0 150.0 100.0 200.0]"));
  EXPECT_EQ(*link.get(names::kBS), object_of("<< /W 0.0 /S /S >>"));  // no visible border
  EXPECT_EQ(*link.get(names::kC), object_of("[0.0 0.0 1.0]"));
  EXPECT_EQ(*link.get(names::kH), object_of("/I"));
  EXPECT_EQ(*link.get(names::kA), object_of("<< /S /URI /URI (https://example.org/a) >>"));  // trimmed

  ASSERT_TRUE(add_link(doc, 0, {0, 0, 2, 2}, page(1), LinkStyle{}).ok());  // exactly 2 points
  // Page 0 already held three annotations, so the new link is at position 3. Page index 1 is
  // object 4, hence the reference in Dest.
  EXPECT_EQ(*annotation_at(doc, 0, 3).get(names::kDest), object_of("[4 0 R /Fit]"));
}

TEST(AddLink, StylesWritten) {
  // The rows show the limits on what is written: width 20 becomes 12 and 0.1 becomes 0.5, while
  // colour parts 1.5 and -0.2 become 1 and 0. Without a border the width is written as 0 although
  // the style says 2. A style both dashed and underlined is written as dashed, with its dash
  // array.
  const struct {
    LinkStyle style;
    const char* bs;
    const char* c;
    const char* h;
  } rows[] = {
      {{{0, 0, 1}, 20, LinkHighlight::None, true, false, false}, "<< /W 12.0 /S /S >>", "[0.0 0.0 1.0]", "/N"},
      {{{0, 0, 1}, 0.1, LinkHighlight::Outline, true, false, false}, "<< /W 0.5 /S /S >>", "[0.0 0.0 1.0]", "/O"},
      {{{1.5, -0.2, 0.3}, 2, LinkHighlight::Inset, false, false, true}, "<< /W 0.0 /S /U >>", "[1.0 0.0 0.3]", "/P"},
      {{{0, 0, 1}, 2, LinkHighlight::Invert, true, true, true}, "<< /W 2.0 /S /D /D [3] >>", "[0.0 0.0 1.0]", "/I"},
  };
  for (const auto& row : rows) {
    // A fresh document for each row keeps the new link at position 0.
    cos::Document doc = two_pages();
    ASSERT_TRUE(add_link(doc, 1, {0, 0, 10, 10}, uri("x.org"), row.style).ok());
    const cos::Dictionary link = annotation_at(doc, 1, 0);
    EXPECT_EQ(*link.get(names::kBS), object_of(row.bs)) << row.bs;
    EXPECT_EQ(*link.get(names::kC), object_of(row.c));
    EXPECT_EQ(*link.get(names::kH), object_of(row.h));
  }
  EXPECT_EQ(pdf_name(LinkHighlight::Inset), "P");
  EXPECT_EQ(label(LinkHighlight::Outline), "Outline");
}

TEST(AddLink, Refusals) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* why;
    std::uint64_t page;
    cos::Rect rect;
    LinkTarget target;
    const char* error;
  } rows[] = {
      {"1.9 points wide", 0, {0, 0, 1.9, 10}, uri("x.org"), "the link area is too small"},
      {"not finite", 0, {0, 0, inf, 10}, uri("x.org"), "the link area is too small"},
      {"no target", 0, {0, 0, 10, 10}, {LinkTarget::Other{"no action"}}, "choose a page or a web address"},
      {"an address of spaces", 0, {0, 0, 10, 10}, uri("   "), "type the web address first"},
      {"a page that does not exist", 0, {0, 0, 10, 10}, page(2), "page 3 does not exist"},
      {"on a page that does not exist", 5, {0, 0, 10, 10}, uri("x.org"), "page 6 does not exist"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    cos::Document doc = two_pages();
    // An unchanged next object number shows that a refused link has not left a stray object in the
    // document.
    const std::uint32_t before = doc.next_object_number();
    EXPECT_EQ(add_link(doc, row.page, row.rect, row.target, LinkStyle{}).error().fmt(), row.error);
    EXPECT_EQ(doc.next_object_number(), before);
    EXPECT_EQ(page_annots(doc, {3, 0}).size(), 3u);
  }
}

TEST(EditLink, PartsGivenOnly) {
  cos::Document doc = two_pages();
  // Only the look: Rect and Dest stay, Border goes.
  ASSERT_TRUE(edit_link(doc, 0, 1, std::nullopt, std::nullopt, LinkStyle{}).ok());
  // This is a copy of the dictionary, so it has to be read again after each later edit.
  cos::Dictionary link = annotation_at(doc, 0, 1);
  EXPECT_EQ(*link.get(names::kRect), object_of("[0 0 50 50]"));
  EXPECT_EQ(*link.get(names::kDest), object_of("[4 0 R /Fit]"));
  EXPECT_FALSE(link.contains_key(names::kBorder));
  // A web address replaces the destination; an Other target changes nothing.
  ASSERT_TRUE(edit_link(doc, 0, 1, cos::Rect{10, 10, 0, 0}, uri("a.org"), std::nullopt).ok());
  // The call succeeds here, although add_link refuses the same kind of target.
  ASSERT_TRUE(edit_link(doc, 0, 1, std::nullopt, LinkTarget{LinkTarget::Other{"x"}}, std::nullopt).ok());
  link = annotation_at(doc, 0, 1);
  EXPECT_EQ(*link.get(names::kRect), object_of("[0.0 0.0 10.0 10.0]"));  // kept its place
  // Subtype is entry 0, so finding Rect at 1 shows that its value was replaced without moving the
  // key to the end.
  EXPECT_EQ(link.iter()[1].first, base::to_vec("Rect"));
  EXPECT_FALSE(link.contains_key(names::kDest));
  EXPECT_EQ(*link.get(names::kA), object_of("<< /S /URI /URI (a.org) >>"));

  const cos::Dictionary before = annotation_at(doc, 0, 1);
  // Each failing edit pairs a bad part with a good one: a rectangle 1 point wide with a valid
  // address, then a blank address with a valid style. If the good part were written before the bad
  // one was checked, the comparison with the copy would fail.
  EXPECT_EQ(edit_link(doc, 0, 1, cos::Rect{0, 0, 1, 1}, uri("b.org"), std::nullopt).error().fmt(),
            "the link area is too small");
  EXPECT_EQ(edit_link(doc, 0, 1, std::nullopt, uri(" "), LinkStyle{}).error().fmt(), "type the web address first");
  EXPECT_EQ(annotation_at(doc, 0, 1), before);  // unchanged on failure
  // Position 0 is the note and position 2 the link written into Annots itself.
  EXPECT_EQ(edit_link(doc, 0, 0, std::nullopt, std::nullopt, LinkStyle{}).error().fmt(),
            "that annotation isn't a link");
  EXPECT_EQ(edit_link(doc, 0, 2, std::nullopt, std::nullopt, LinkStyle{}).error().fmt(),
            "an inline link can't be edited");
}

TEST(DeleteAndRemoveLinks, UnlistedNotDeleted) {
  cos::Document doc = two_pages();
  // Three annotations have positions 0 to 2, so 3 is the first one missing. The message counts
  // pages from 1 but gives the position as passed.
  EXPECT_EQ(delete_link(doc, 0, 3).error().fmt(), "there is no comment 3 on page 1");
  ASSERT_TRUE(delete_link(doc, 0, 1).ok());
  EXPECT_EQ(cos::Object(page_annots(doc, {3, 0})), object_of("[5 0 R << /Subtype /Link /Rect [0 0 9 9] >>]"));
  // Only the reference in Annots is gone; object 6 can still be read from the document.
  EXPECT_NE(doc.object(6)->as_dict(), nullptr);

  cos::Document all = two_pages();
  const std::uint64_t second[] = {1};
  EXPECT_EQ(remove_links(all, std::span<const std::uint64_t>(second)).value(), 0u);  // nothing on page 1
  // Without a page list every page is searched. The two are link 6 and the inline link, which can
  // be removed although it can't be edited; the note stays.
  EXPECT_EQ(remove_links(all, std::nullopt).value(), 2u);
  EXPECT_EQ(cos::Object(page_annots(all, {3, 0})), object_of("[5 0 R]"));
  EXPECT_EQ(remove_links(all, std::nullopt).value(), 0u);
  // A new document has no pages, which counts as nothing removed and not as an error.
  cos::Document empty = cos::Document::new_document();
  EXPECT_EQ(remove_links(empty, std::nullopt).value(), 0u);
}

TEST(AddAddressLinks, OneLinkPerRectangle) {
  cos::Document doc = two_pages();
  // The first address covers two rectangles on page index 1 and the second one rectangle on page
  // index 0, which makes three links.
  const AddressLinks found[] = {{{{0, 0, 40, 10}, {0, 20, 30, 30}}, 1, "http://www.example.org"},
                                {{{50, 50, 90, 60}}, 0, "https://a.example"}};
  EXPECT_EQ(add_address_links(doc, found, LinkStyle{}).value(), 3u);
  const std::vector<LinkInfo> links = list_links(doc);
  ASSERT_EQ(links.size(), 5u);
  // The listing goes by page, not by order of adding. Positions 0 and 1 are the two links page 0
  // already had, so the address added last comes third, before both links of page 1.
  EXPECT_EQ(links[2].target, uri("https://a.example"));
  EXPECT_EQ(links[3].page, 1u);
  EXPECT_EQ(links[4].target, uri("http://www.example.org"));
  // The first failure ends it; links made before stay.
  const AddressLinks bad[] = {{{{0, 0, 40, 10}, {0, 0, 1, 1}}, 1, "http://b.example"}};
  EXPECT_EQ(add_address_links(doc, bad, LinkStyle{}).error().fmt(), "the link area is too small");
  // The first rectangle of the failing address was large enough and had its link made, so the
  // count goes from 5 to 6. A caller that gets an error may therefore hold a changed document.
  EXPECT_EQ(list_links(doc).size(), 6u);
}

}  // namespace
}  // namespace vl::annot::links
