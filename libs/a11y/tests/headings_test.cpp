// Headings read from tag trees built in memory: levels by type, section
// and role map; titles from the tags or from the marked content a page
// shows; what is left out; hostile trees.
#include "a11y/headings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"

namespace vl::a11y::headings {
namespace {

using cos::Object;

// One page whose content shows text in marked-content sequences, and a
// tag tree that the test builds from its parts.
class Tagged {
 public:
  explicit Tagged(std::string content) {
    cos::Dictionary font;
    font.set("Type", Object::name("Font"));
    font.set("Subtype", Object::name("Type1"));
    font.set("BaseFont", Object::name("Helvetica"));
    cos::Dictionary fonts;
    fonts.set("F1", Object(doc.add_object(Object::from_dictionary(std::move(font))).value()));
    cos::Dictionary named;
    named.set("MCID", Object(7));
    cos::Dictionary properties;
    properties.set("MC7", Object::from_dictionary(std::move(named)));
    cos::Dictionary resources;
    resources.set("Font", Object::from_dictionary(std::move(fonts)));
    resources.set("Properties", Object::from_dictionary(std::move(properties)));
    cos::Dictionary page;
    page.set("Type", Object::name("Page"));
    page.set("Parent", Object(cos::ObjectId{1, 0}));
    page.set("MediaBox", Object(Object::Array{Object(0), Object(0), Object(612), Object(792)}));
    page.set("Resources", Object::from_dictionary(std::move(resources)));
    page.set("Contents", Object(doc.add_object(Object(cos::Stream(cos::Dictionary(), base::to_vec(content)))).value()));
    page_id = doc.add_object(Object::from_dictionary(std::move(page))).value();
    (void)doc.update_dictionary(1, 0, [&](cos::Dictionary& d) {
      d.set("Count", Object(1));
      d.set("Kids", Object(Object::Array{Object(page_id)}));
    });
  }

  // An element of that type with the kids and entries, stored as an object
  // of its own (a reference) or inline.
  Object element(std::string_view type, Object kids, std::vector<std::pair<std::string, Object>> entries = {},
                 bool inline_dict = false) {
    cos::Dictionary e;
    e.set("S", Object::name(type));
    if (!kids.is_null()) e.set("K", std::move(kids));
    for (auto& [key, value] : entries) e.set(key, std::move(value));
    if (inline_dict) return Object::from_dictionary(std::move(e));
    return Object(doc.add_object(Object::from_dictionary(std::move(e))).value());
  }
  static Object text(std::string_view t) { return Object::from_string(cos::PdfString::from_text(t)); }
  Object on_page() const { return Object(page_id); }

  std::vector<Heading> headings(Object kids, std::vector<std::pair<std::string, std::string>> role_map = {}) {
    cos::Dictionary root;
    root.set("Type", Object::name("StructTreeRoot"));
    root.set("K", std::move(kids));
    if (!role_map.empty()) {
      cos::Dictionary map;
      for (const auto& [from, to] : role_map) map.set(from, Object::name(to));
      root.set("RoleMap", Object::from_dictionary(std::move(map)));
    }
    const cos::ObjectId root_id = doc.add_object(Object::from_dictionary(std::move(root))).value();
    const auto catalog = doc.trailer().get_reference("Root").value();
    (void)doc.update_dictionary(catalog.number, catalog.generation,
                                [&](cos::Dictionary& d) { d.set("StructTreeRoot", Object(root_id)); });
    return collect_headings(doc);
  }

  cos::Document doc = cos::Document::new_document();
  cos::ObjectId page_id;
};

std::string summary(const std::vector<Heading>& headings) {
  std::string out;
  for (const Heading& h : headings) out += std::to_string(h.level) + ":" + h.title + "@" + std::to_string(h.page) + ";";
  return out;
}

const char* const kContent =
    "BT /F1 12 Tf /P <</MCID 0>> BDC (Hello) Tj (World) Tj EMC"
    " /P <</MCID 1>> BDC (Line) Tj 0 -14 Td (Two) Tj EMC"
    " /Span <</MCID 2>> BDC [(a) -250 (b)] TJ EMC /Span <</MCID 3>> BDC [(c) -150 (d)] TJ EMC"
    " /P /MC7 BDC (Named) Tj EMC /P <</MCID 4>> BDC ( ) Tj EMC ET";

TEST(Headings, LevelsAndTitles) {
  struct Row {
    const char* what;
    std::function<Object(Tagged&)> tree;
    std::vector<std::pair<std::string, std::string>> role_map;
    std::string expected;
  };
  const auto pg = [](Tagged& t) { return std::pair<std::string, Object>("Pg", t.on_page()); };
  const auto actual = [](std::string_view s) { return std::pair<std::string, Object>("ActualText", Tagged::text(s)); };
  const std::string long_title(300, 'x');
  const Row rows[] = {
      // A plain H counts its enclosing sections; H3 is level 3 anywhere.
      {"sections",
       [&](Tagged& t) {
         const Object one = t.element("H", Object(), {pg(t), actual("One")});
         const Object two = t.element("H", Object(), {pg(t), actual("Two")});
         const Object three = t.element("H3", Object(), {pg(t), actual("Three")});
         const Object inner = t.element("Sect", Object(Object::Array{two, three}));
         return t.element("Document", Object(Object::Array{t.element("Sect", Object(Object::Array{one, inner}))}));
       },
       {},
       "1:One@0;2:Two@0;3:Three@0;"},
      {"under the root",
       [&](Tagged& t) {
         return t.element("H", Object(), {pg(t), actual("Top")});
       },
       {},
       "1:Top@0;"},
      // A custom type mapped to H1, through a second custom name.
      {"role map",
       [&](Tagged& t) {
         return t.element("Title1", Object(), {pg(t), actual("Mapped")});
       },
       {{"Title1", "Heading"}, {"Heading", "H1"}},
       "1:Mapped@0;"},
      // Marked content: two strings run together, a line move adds a space.
      {"marked text",
       [&](Tagged& t) {
         return t.element(
             "Sect", Object(Object::Array{t.element("H1", Object(0), {pg(t)}), t.element("H2", Object(1), {pg(t)})}));
       },
       {},
       "1:HelloWorld@0;2:Line Two@0;"},
      // A TJ gap wider than 200 is a space; MCIDs of kids and marked-content
      // references count, joined by spaces; a named property list gives MCID 7.
      {"gaps and references",
       [&](Tagged& t) {
         cos::Dictionary mcr;
         mcr.set("Type", Object::name("MCR"));
         mcr.set("MCID", Object(3));
         mcr.set("Pg", t.on_page());
         const Object span = t.element("Span", Object(2), {}, true);
         return Object(Object::Array{t.element("H1", Object(Object::Array{span, Object::from_dictionary(mcr)})),
                                     t.element("H2", Object(7), {pg(t)})});
       },
       {},
       "1:a b cd@0;2:Named@0;"},
      // Without text, or with only white space, the next source is taken or the heading dropped.
      {"fallbacks",
       [&](Tagged& t) {
         return Object(Object::Array{
             t.element("H1", Object(4), {pg(t), {"Alt", Tagged::text("From alt")}}),
             t.element("H1", Object(), {pg(t), actual("  "), {"T", Tagged::text("From T")}}),
             t.element("H1", Object(4), {pg(t)}),
             t.element("H1", Object(), {actual("No page")}),
         });
       },
       {},
       "1:From alt@0;1:From T@0;"},
      // White space collapsed, the title cut to 256 characters.
      {"collapsed and cut",
       [&](Tagged& t) {
         return Object(Object::Array{t.element("H1", Object(), {pg(t), actual(" a \n\t b  ")}),
                                     t.element("H1", Object(), {pg(t), actual(long_title)})});
       },
       {},
       "1:a b@0;1:" + std::string(256, 'x') + "@0;"},
      // A heading inside another is part of its text, not one of its own.
      {"nested heading",
       [&](Tagged& t) {
         const Object inner = t.element("H2", Object(1), {pg(t)});
         return t.element("H1", Object(Object::Array{Object(0), inner}), {pg(t)});
       },
       {},
       "1:HelloWorld Line Two@0;"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Tagged tagged(kContent);
    const Object tree = row.tree(tagged);
    EXPECT_EQ(summary(tagged.headings(tree, row.role_map)), row.expected);
  }
}

TEST(Headings, ElementIdsAndUntaggedDocuments) {
  Tagged tagged(kContent);
  const Object by_reference =
      tagged.element("H1", Object(), {{"Pg", tagged.on_page()}, {"ActualText", Tagged::text("A")}});
  const Object written_inline =
      tagged.element("H2", Object(), {{"Pg", tagged.on_page()}, {"ActualText", Tagged::text("B")}}, true);
  const std::vector<Heading> got = tagged.headings(Object(Object::Array{by_reference, written_inline}));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].element, by_reference.as_reference());
  EXPECT_EQ(got[1].element, std::nullopt);
  EXPECT_TRUE(collect_headings(Tagged(kContent).doc).empty());
}

// A heading that is the whole /K of its parent, by reference: it keeps its
// object id, and when a second parent names it too it is listed once.
TEST(Headings, KidsGivenAsOneReference) {
  Tagged tagged(kContent);
  const Object heading =
      tagged.element("H1", Object(), {{"Pg", tagged.on_page()}, {"ActualText", Tagged::text("Shared")}});
  const Object first = tagged.element("Sect", heading);
  const Object second = tagged.element("Sect", heading);
  const std::vector<Heading> got = tagged.headings(Object(Object::Array{first, second}));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].element, heading.as_reference());
  Tagged alone(kContent);
  const Object root_kid =
      alone.element("H2", Object(), {{"Pg", alone.on_page()}, {"ActualText", Tagged::text("Root")}});
  const std::vector<Heading> only = alone.headings(root_kid);
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0].element, root_kid.as_reference());
}

// The walk's counts: 10,000 headings at most; the root /K array and its
// items are one visit each, so a heading after 999,998 integers is the
// 1,000,000th visit and the last one handled.
TEST(Headings, WalkStopsAtItsCounts) {
  struct Case {
    std::size_t integers;
    std::size_t headings;
    std::size_t expected;
  };
  const Case cases[] = {{0, 10'001, 10'000}, {999'998, 1, 1}, {999'999, 1, 0}};
  for (const Case& c : cases) {
    Tagged tagged(kContent);
    Object::Array kids(c.integers, Object(5));
    for (std::size_t i = 0; i < c.headings; ++i) {
      kids.push_back(
          tagged.element("H1", Object(), {{"Pg", tagged.on_page()}, {"ActualText", Tagged::text("T")}}, true));
    }
    EXPECT_EQ(tagged.headings(Object(std::move(kids))).size(), c.expected) << c.integers;
  }
}

// The innermost MCID counts through sequences without one, however deep,
// and operations met that deep cost no walk down the nesting.
TEST(Headings, MarkedTextThroughDeepNesting) {
  for (const int depth : {1, 100'000}) {
    std::string content = "BT /F1 12 Tf /P <</MCID 0>> BDC (A) Tj /Span <</Lang (en)>> BDC";
    for (int i = 0; i < depth; ++i) content += " /X BMC";
    content += " (B) Tj /Q <</MCID 1>> BDC (C) Tj EMC (D) Tj";
    for (int i = 0; i < depth; ++i) content += " 0 g";
    for (int i = 0; i < depth; ++i) content += " EMC";
    content += " EMC (E) Tj EMC ET";
    Tagged tagged(content);
    const Object kids = Object(Object::Array{tagged.element("H1", Object(0), {{"Pg", tagged.on_page()}}),
                                             tagged.element("H2", Object(1), {{"Pg", tagged.on_page()}})});
    EXPECT_EQ(summary(tagged.headings(kids)), "1:ABDE@0;2:C@0;") << depth;
  }
}

// Kids that lead back to their parent, and a tree deeper than the walk
// goes: the walk ends and keeps what it found.
TEST(Headings, HostileTreesEnd) {
  Tagged tagged(kContent);
  const cos::ObjectId loop = tagged.element("Sect", Object()).as_reference().value();
  const Object heading =
      tagged.element("H1", Object(), {{"Pg", tagged.on_page()}, {"ActualText", Tagged::text("Found")}});
  (void)tagged.doc.update_dictionary(loop.number, loop.generation, [&](cos::Dictionary& d) {
    d.set("K", Object(Object::Array{heading, Object(loop)}));
  });
  Object deep = tagged.element("H1", Object(), {{"Pg", tagged.on_page()}, {"ActualText", Tagged::text("Too deep")}});
  for (int i = 0; i < 300; ++i) deep = tagged.element("Div", std::move(deep));
  EXPECT_EQ(summary(tagged.headings(Object(Object::Array{Object(loop), deep}))), "1:Found@0;");
}

}  // namespace
}  // namespace vl::a11y::headings
