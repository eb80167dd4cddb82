// Bookmarks and destinations of opened documents.
#include <gtest/gtest.h>

#include "inspect_test_support.hpp"

namespace vl::render::inspect {
namespace {

using test::obj;

// An outline whose items (objects 100...) are given; /Outlines is object 99.
std::string with_outline(std::string_view first, std::string_view items, int pages = 3,
                         std::string_view catalog_extra = "") {
  return test::document("/Outlines 99 0 R " + std::string(catalog_extra), pages) +
         obj(99, "<< /Type /Outlines /First " + std::string(first) + " >>") + std::string(items);
}

TEST(Outline, DestinationsInAllTheirForms) {
  struct Case {
    std::string dest;  // the item's /Dest
    std::optional<Destination> expected;
  };
  const Case cases[] = {
      // A page reference with left and zoom null/0: only the top stays.
      {"[3 0 R /XYZ null 700 0]", Destination{0, view::Xyz{std::nullopt, 700.f, std::nullopt}}},
      // A bare page index is taken without looking at the page tree.
      {"[2 /Fit]", Destination{2, view::Fit{}}},
      {"[4 0 R /FitBH 50]", Destination{1, view::FitH{50.f}}},
      {"[5 0 R /FitV]", Destination{2, view::FitV{std::nullopt}}},
      // A rectangle is normalised; one with three numbers shows the page only.
      {"[3 0 R /FitR 500 100 100 500]", Destination{0, view::FitR{100, 100, 500, 500}}},
      {"[3 0 R /FitR 1 2 3]", Destination{0, view::PageOnly{}}},
      {"[3 0 R /Unknown 1]", Destination{0, view::PageOnly{}}},
      // A reference that is no page, and a negative index, lead nowhere.
      {"[99 0 R /Fit]", std::nullopt},
      {"[-1 /Fit]", std::nullopt},
      // Names: the name tree wins over the catalog's old /Dests.
      {"/both", Destination{2, view::Fit{}}},
      {"(old)", Destination{1, view::Fit{}}},
      // A name that leads back to itself gives up.
      {"/loop", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dest);
    const std::string objects =
        with_outline("100 0 R", obj(100, "<< /Title (x) /Dest " + c.dest + " >>"), 3,
                     "/Names << /Dests 50 0 R >> /Dests << /both [3 0 R /Fit] /old [4 0 R /Fit] >>") +
        obj(50, "<< /Kids [51 0 R] >>") + obj(51, "<< /Names [(both) [5 0 R /Fit] (loop) << /D /loop >>] >>");
    const OpenedDocument doc = test::open(objects);
    ASSERT_EQ(doc.outline.size(), 1u);
    EXPECT_EQ(doc.outline[0].destination, c.expected);
  }
}

TEST(Outline, ItemsKeepTheirOrderNestingAndOpenState) {
  const OpenedDocument doc = test::open(with_outline(
      "100 0 R",
      obj(100, "<< /Title (\\000  O\\000ne \\000) /Next 101 0 R /First 102 0 R /Count 1 /Dest [3 0 R /Fit] >>") +
          obj(101, "<< /Title <FEFF00540077006F> /A << /S /URI /URI (x) /D [4 0 R /Fit] >> >>") +
          obj(102, "<< /Title (Child) /Count -2 >>")));
  ASSERT_EQ(doc.outline.size(), 2u);
  EXPECT_EQ(doc.outline[0].title, "One");  // NUL dropped, white space trimmed for display
  EXPECT_TRUE(doc.outline[0].open);
  ASSERT_EQ(doc.outline[0].children.size(), 1u);
  EXPECT_EQ(doc.outline[0].children[0].title, "Child");
  EXPECT_FALSE(doc.outline[0].children[0].open);
  EXPECT_EQ(doc.outline[1].title, "Two");
  // The action's type is not checked: its /D still gives the destination.
  EXPECT_EQ(doc.outline[1].destination, (Destination{1, view::Fit{}}));
  EXPECT_FALSE(doc.outline_truncated);
}

TEST(Outline, CyclesStopAndLimitsTruncate) {
  {
    // The last item's /Next leads back to the first.
    const OpenedDocument doc = test::open(with_outline(
        "100 0 R", obj(100, "<< /Title (a) /Next 101 0 R >>") + obj(101, "<< /Title (b) /Next 100 0 R >>")));
    ASSERT_EQ(doc.outline.size(), 2u);
    EXPECT_FALSE(doc.outline_truncated);
  }
  {
    // 12,000 siblings: the first 10,000 in order.
    std::string items;
    for (int i = 0; i < 12000; ++i) {
      items += obj(100 + i, "<< /Title (" + std::to_string(i) + ")" +
                                (i + 1 < 12000 ? " /Next " + std::to_string(101 + i) + " 0 R" : "") + " >>");
    }
    const OpenedDocument doc = test::open(with_outline("100 0 R", items));
    ASSERT_EQ(doc.outline.size(), 10000u);
    EXPECT_EQ(doc.outline.back().title, "9999");
    EXPECT_TRUE(doc.outline_truncated);
  }
  {
    // 40 levels deep: levels 0 to 32 are listed.
    std::string items;
    for (int i = 0; i < 40; ++i) {
      items += obj(100 + i, "<< /Title (" + std::to_string(i) + ")" +
                                (i + 1 < 40 ? " /First " + std::to_string(101 + i) + " 0 R" : "") + " >>");
    }
    const OpenedDocument doc = test::open(with_outline("100 0 R", items));
    int depth = 0;
    for (const OutlineItem* item = &doc.outline.at(0); !item->children.empty(); item = &item->children[0]) ++depth;
    EXPECT_EQ(depth, 32);
    EXPECT_TRUE(doc.outline_truncated);
  }
}

// The inspection lists what outline editing lists (they share one walk):
// the same damaged outlines give the same items as the editing tests'.
TEST(Outline, DamagedOutlinesListWhatEditingLists) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> titles;  // depth first
  };
  const Case cases[] = {
      {"outline written inline in the catalog",
       test::document("/Outlines << /First 100 0 R >>") + obj(100, "<< /Title (a) >>"),
       {}},
      {"an item written inline", with_outline("<< /Title (a) >>", ""), {}},
      {"first pointing at the root",
       with_outline("100 0 R", obj(100, "<< /Title (a) /First 99 0 R /Next 101 0 R >>") + obj(101, "<< /Title (b) >>")),
       {"a", "b"}},
      {"an item shared by two parents is read at its first place",
       with_outline("100 0 R", obj(100, "<< /Title (a) /First 102 0 R /Next 101 0 R >>") +
                                   obj(101, "<< /Title (b) /First 102 0 R >>") + obj(102, "<< /Title (c) >>")),
       {"a", "c", "b"}},
  };
  for (const Case& c : cases) {
    const OpenedDocument doc = test::open(c.file);
    std::vector<std::string> titles;
    const auto walk = [&](const auto& self, const std::vector<OutlineItem>& items) -> void {
      for (const OutlineItem& item : items) {
        titles.push_back(item.title);
        self(self, item.children);
      }
    };
    walk(walk, doc.outline);
    EXPECT_EQ(titles, c.titles) << c.what;
  }
}

}  // namespace
}  // namespace vl::render::inspect
