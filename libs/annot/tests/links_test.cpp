// Link annotations: destinations, targets, looks, the listing, the values
// written for a link and web addresses in text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annot/links.hpp"
#include "cos/names.hpp"
#include "links/rules.hpp"
#include "test_support.hpp"

namespace vl::annot::links {
namespace {

namespace names = cos::names;
using test::dict_of;
using test::object_of;

// A document of three pages (objects 3, 4, 5); object 6 is the array
// [4 0 R /Fit], object 7 a URI action, object 8 a number.
struct ThreePages {
  cos::Document doc = cos::Document::new_document();
  std::vector<cos::ObjectId> pages;

  ThreePages() {
    for (int i = 0; i < 3; ++i) pages.push_back(doc.add_object(object_of("<< /Type /Page /Parent 1 0 R >>")).value());
    (void)doc.add_object(object_of("[4 0 R /Fit]"));
    (void)doc.add_object(object_of("<< /S /URI /URI (https://example.org) >>"));
    (void)doc.add_object(object_of("2.5"));
  }

  LinkTarget target(const char* link) const { return read_target(doc, pages, dict_of(link)); }
};

LinkTarget page(std::size_t i) { return {LinkTarget::Page{i}}; }
LinkTarget uri(const char* text) { return {LinkTarget::Uri{text}}; }
LinkTarget other(const char* text) { return {LinkTarget::Other{text}}; }

TEST(DestinationPage, FirstElementDecides) {
  const ThreePages d;
  const struct {
    const char* destination;
    std::optional<std::size_t> page;
  } rows[] = {
      {"[4 0 R /XYZ 0 0 0]", 1},       // a reference to the second page
      {"6 0 R", 1},                    // the destination itself followed
      {"[0 /Fit]", 0},                 // a page index
      {"[2 /Fit]", 2},                 // the last page
      {"[3 /Fit]", std::nullopt},      // at the page count: not page 3
      {"[5 /Fit]", std::nullopt},      // past it
      {"[-1 /Fit]", std::nullopt},     // negative
      {"[1.0 /Fit]", std::nullopt},    // a real
      {"[9 0 R /Fit]", std::nullopt},  // not a page of the list
      {"[4 1 R /Fit]", std::nullopt},  // the generation counts
      {"[]", std::nullopt},            // empty
      {"/Chapter1", std::nullopt},     // named destinations
      {"(Chapter1)", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.destination);
    EXPECT_EQ(destination_page(d.doc, d.pages, object_of(row.destination)), row.page);
  }
}

TEST(ReadTarget, DestThenAction) {
  const ThreePages d;
  const struct {
    const char* link;
    LinkTarget target;
  } rows[] = {
      {"<< /Dest [5 0 R /Fit] >>", page(2)},
      {"<< /Dest [5 /Fit] >>", other("named destination")},                          // past the last page
      {"<< /Dest /Intro /A << /S /URI /URI (x) >> >>", other("named destination")},  // Dest wins
      {"<< >>", other("no action")},
      {"<< /A 8 0 R >>", other("no action")},           // not a dictionary
      {"<< /A << /URI (x) >> >>", other("no action")},  // no S
      {"<< /A 7 0 R >>", uri("https://example.org")},   // followed
      {"<< /A << /S /URI >> >>", uri("")},              // no URI text
      {"<< /A << /S /URI /URI /Name >> >>", uri("")},
      {"<< /A << /S /URI /URI <68E974> >> >>", uri("h\xEF\xBF\xBDt")},  // not UTF-8: replaced
      {"<< /A << /S /URI /URI <FEFF0068> >> >>",
       {LinkTarget::Uri{std::string("\xEF\xBF\xBD\xEF\xBF\xBD\0h", 8)}}},  // bytes, not UTF-16
      {"<< /A << /S /GoTo /D [3 0 R /Fit] >> >>", page(0)},
      {"<< /A << /S /GoTo /D [7 /Fit] >> >>", other("named destination")},
      {"<< /A << /S /GoTo >> >>", other("named destination")},
      {"<< /A << /S /Launch /F (x.exe) >> >>", other("Launch")},
      {"<< /A << /S /JavaScript >> >>", other("JavaScript")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.link);
    EXPECT_EQ(d.target(row.link), row.target);
  }
}

TEST(ReadStyle, WidthDashColourHighlight) {
  const ThreePages d;
  const struct {
    const char* link;
    LinkStyle style;
  } rows[] = {
      {"<< >>", {{0, 0, 1}, 1, LinkHighlight::Invert, true, false, false}},  // Border absent: width 1
      {"<< /Border [0 0 3] >>", {{0, 0, 1}, 3, LinkHighlight::Invert, true, false, false}},
      {"<< /Border [0 0 0] >>", {{0, 0, 1}, 1, LinkHighlight::Invert, false, false, false}},  // no border
      {"<< /BS << /W 2 /S /D >> /Border [0 0 5] >>", {{0, 0, 1}, 2, LinkHighlight::Invert, true, true, false}},
      {"<< /BS << /S /U >> >>", {{0, 0, 1}, 1, LinkHighlight::Invert, true, false, true}},
      {"<< /BS << /W 8 0 R >> >>", {{0, 0, 1}, 2.5, LinkHighlight::Invert, true, false, false}},  // W followed
      {"<< /C [1 0 0] /H /N >>", {{1, 0, 0}, 1, LinkHighlight::None, true, false, false}},
      {"<< /C [1 0 0 0] /H /O >>", {{0, 0, 1}, 1, LinkHighlight::Outline, true, false, false}},  // four numbers
      {"<< /C [1 (x) 0 0] /H /P >>", {{1, 0, 0}, 1, LinkHighlight::Inset, true, false, false}},  // string skipped
      {"<< /H /Q >>", {{0, 0, 1}, 1, LinkHighlight::Invert, true, false, false}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.link);
    EXPECT_EQ(read_style(d.doc, dict_of(row.link)), row.style);
  }
}

TEST(ListLinks, EveryLinkWithItsPlaceTargetAndLook) {
  cos::Document doc = test::document_with_annotations(
      {
          "<< /Subtype /Link /Rect [100 200 50 150] /A << /S /URI /URI (https://a.example) >> >>",
          "<< /Subtype /Text /Rect [0 0 10 10] >>",                                   // not a link
          "<< /Subtype /Link /Rect [0 0 10] /Dest [0 /Fit] >>",                       // Rect of three numbers
          "<< /Subtype /Link /Rect [1 2 3 (x) 4] /Dest [0 /Fit] /Border [0 0 0] >>",  // the string skipped
      },
      {.extra_objects = {"<< /Subtype /Link /Rect [5 5 6 6] /Dest [9 /Fit] >>"}});
  // Also one written into Annots itself, and the object 3 by reference.
  cos::Dictionary page_dict = *doc.object(4)->as_dict();
  cos::Object::Array annots = *page_dict.get_array(names::kAnnots);
  annots.push_back(object_of("<< /Subtype /Link /Rect [0 0 1 1] >>"));
  annots.push_back(cos::Object(cos::ObjectId{3, 0}));
  page_dict.set(names::kAnnots, cos::Object(std::move(annots)));
  doc.set_object(4, 0, cos::Object(std::move(page_dict)));

  const std::vector<LinkInfo> links = list_links(doc);
  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[0].page, 0u);
  EXPECT_EQ(links[0].index, 0u);
  EXPECT_TRUE(links[0].id.has_value());
  EXPECT_EQ(links[0].rect, (cos::Rect{50, 150, 100, 200}));
  EXPECT_EQ(links[0].target, uri("https://a.example"));
  EXPECT_EQ(links[1].index, 3u);
  EXPECT_EQ(links[1].rect, (cos::Rect{1, 2, 3, 4}));
  EXPECT_EQ(links[1].target, page(0));
  EXPECT_FALSE(links[1].style.border);
  EXPECT_EQ(links[2].index, 4u);
  EXPECT_FALSE(links[2].id.has_value());  // inline
  EXPECT_EQ(links[2].target, other("no action"));
  EXPECT_EQ(links[3].index, 5u);
  EXPECT_EQ(links[3].id, (cos::ObjectId{3, 0}));
  EXPECT_EQ(links[3].target, other("named destination"));  // page 9 of a one-page document

  // No page tree: no links.
  EXPECT_TRUE(list_links(cos::Document::new_document()).empty());
}

TEST(LinkRules, PagesChosenAndEntriesTold) {
  const std::vector<std::size_t> chosen = {0, 2};
  EXPECT_FALSE(page_not_chosen(std::nullopt, 5));  // no list: every page
  EXPECT_FALSE(page_not_chosen(std::span(chosen), 2));
  EXPECT_TRUE(page_not_chosen(std::span(chosen), 1));
  EXPECT_TRUE(page_not_chosen(std::span<const std::size_t>(), 0));  // an empty list: none

  EXPECT_EQ(inline_link_error().fmt(), "an inline link can't be edited");

  const ThreePages d;
  EXPECT_FALSE(is_not_link(d.doc, object_of("<< /Subtype /Link >>")));  // inline links are links
  EXPECT_TRUE(is_not_link(d.doc, object_of("<< /Subtype /Text >>")));
  EXPECT_TRUE(is_not_link(d.doc, object_of("<< /Subtype (Link) >>")));
  EXPECT_TRUE(is_not_link(d.doc, object_of("3 0 R")));   // a page
  EXPECT_TRUE(is_not_link(d.doc, object_of("99 0 R")));  // missing
  EXPECT_EQ(numbers_in(d.doc, object_of("[0 0 (x) 5 7]")), (std::vector<double>{0, 0, 5, 7}));
  EXPECT_EQ(numbers_in(d.doc, object_of("[8 0 R]")), (std::vector<double>{2.5}));
  EXPECT_EQ(numbers_in(d.doc, object_of("/Rect")), std::nullopt);
  EXPECT_EQ(read_numbers(d.doc, nullptr), std::vector<double>{});
}

TEST(WebAddresses, FoundTrimmedAndSchemed) {
  const struct {
    const char32_t* text;
    std::vector<WebAddress> found;
  } rows[] = {
      {U"See www.example.org.", {{4, 19, "http://www.example.org"}}},  // final full stop dropped, scheme added
      {U"(https://a.example/x)", {{1, 20, "https://a.example/x"}}},    // ends before the parenthesis
      {U"<http://a.example>, then", {{1, 17, "http://a.example"}}},
      {U"go to http://a.example/, ok", {{6, 23, "http://a.example/"}}},   // a trailing slash stays
      {U"xwww.example.org", {}},                                          // glued to a letter
      {U"9www.example.org", {}},                                          // or a digit
      {U"mail:me@www.example.org", {{8, 23, "http://www.example.org"}}},  // after punctuation
      {U"WWW.EXAMPLE.ORG", {{0, 15, "WWW.EXAMPLE.ORG"}}},                 // capitals: as written
      {U"HTTPS://A.EXAMPLE", {{0, 17, "HTTPS://A.EXAMPLE"}}},
      {U"www.ab", {}},                           // 6 bytes: too short
      {U"www.abc", {{0, 7, "http://www.abc"}}},  // 7 bytes
      {U"http://localhost", {}},                 // no full stop
      {U"a http://x.y b https://c.d", {{2, 12, "http://x.y"}, {15, 26, "https://c.d"}}},
      {U"http://a.bhttp://c.d", {{0, 20, "http://a.bhttp://c.d"}}},  // one address
      {U"ends with htt", {}},                                        // a prefix cut short
      {U"http://http://x www.a.bc", {{16, 24, "http://www.a.bc"}}},  // a failed run is skipped whole
      {U"\u00e9t\u00e9 www.caf\u00e9.fr!", {{4, 15, "http://www.caf\u00e9.fr"}}},
      {U"\u00e9www.example.org", {}},                                           // after a non-ASCII letter
      {U"\u0663www.example.org", {}},                                           // after an Arabic-Indic digit
      {U"a\u00a0www.example.org\u2003b", {{2, 17, "http://www.example.org"}}},  // Unicode spaces
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(chars_to_text(row.text));
    std::vector<WebAddress> expected = row.found;
    EXPECT_EQ(find_web_addresses(row.text), expected);
  }
}

TEST(WebAddresses, HostileTextInOnePass) {
  // A megabyte of prefixes without a full stop: each run is scanned once,
  // not once per prefix in it (which would take hours).
  std::u32string text;
  while (text.size() < (1u << 20)) text += U"http://";
  EXPECT_TRUE(find_web_addresses(text).empty());
  text += U".example";
  const std::vector<WebAddress> found = find_web_addresses(text);
  ASSERT_EQ(found.size(), 1u);  // the whole run, now holding a full stop
  EXPECT_EQ(found[0].start, 0u);
  EXPECT_EQ(found[0].end, text.size());
}

}  // namespace
}  // namespace vl::annot::links
