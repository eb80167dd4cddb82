// The tree record read from tag trees written as PDF objects, and the
// alternate-text, table, list and heading rules over it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a11y/checks.hpp"
#include "a11y/struct_tree.hpp"
#include "model/page.hpp"
#include "tagged_docs.hpp"

namespace vl::a11y {
namespace {

// Loads a two-page document whose catalog holds root_entries as the tree root dictionary. Pages
// are numbered from 3, so "/Pg 4 0 R" is page index 1. The document is local and gone once this
// returns, so whatever a test reads from the tree has to outlive it.
StructTree tree_of(std::string_view root_entries, std::string_view objects = "") {
  const cos::Document doc = test::load("/StructTreeRoot << " + std::string(root_entries) + " >>", 2, "", objects);
  return structure::read_tree(doc, model::pages(doc));
}

// Also checks that the record keeps its elements in document order, which
// the rules walk by index.
std::vector<std::string> types(const StructTree& tree) {
  std::vector<std::string> out;
  const std::vector<std::size_t> order = structure::document_order(tree);
  // EXPECT rather than ASSERT: a wrong order is reported and the type list is still returned, so
  // the caller's comparison shows what was read.
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(order[i], i);
    out.emplace_back(tree.type(order[i]));
  }
  // Together with order[i] == i this shows that the walk reaches all the elements in the record,
  // with none left out or met twice.
  EXPECT_EQ(order.size(), tree.size());
  return out;
}

// Spans have no operator==, so the tests copy them into vectors before comparing.
template <typename T>
std::vector<T> list(std::span<const T> items) {
  return std::vector<T>(items.begin(), items.end());
}

TEST(StructTreeReading, ShapesOfKidsPagesAndRoles) {
  EXPECT_FALSE(structure::read_tree(test::load("", 1, "", ""), {}).has_root);
  // A root entry that is a number, not a dictionary, counts as no root, while the empty dictionary
  // below is a root without elements.
  EXPECT_FALSE(structure::read_tree(test::load("/StructTreeRoot 5", 1, "", ""), {}).has_root);
  const StructTree empty = tree_of("");
  EXPECT_TRUE(empty.has_root);
  EXPECT_TRUE(empty.empty());

  // Kids as a reference, an inline dictionary, an array in an array; the
  // same object twice; a reference to an array is ignored; no /S skips the
  // element with its kids.
  const StructTree tree = tree_of(
      "/RoleMap << /Heading /Sect /X1 /X2 /X2 /X1 /Figure /Span >> /K [20 0 R << /S /Heading /K [[21 0 R] 21 0 R] "
      "/Pg 4 0 R >> 22 0 R << /K << /S /P >> >> ]",
      testkit::obj(20, "<< /S /X1 /Pg 99 0 R /K 3 >>") +
          testkit::obj(21, "<< /S /Figure /K << /Type /MCR /MCID 0 >> >>") + testkit::obj(22, "[<< /S /P >>]"));
  // Heading maps to Sect. X1 and X2 map to each other, and twelve steps, an even number, end on X1
  // again. Figure is a standard type, so its mapping to Span is not followed. Object 21 is named
  // twice but gives one element.
  EXPECT_EQ(types(tree), (std::vector<std::string>{"X1", "Sect", "Figure"}));
  // The roots are object 20 and the inline Heading; the array behind object 22 and the dictionary
  // without /S add none.
  EXPECT_EQ(tree.roots().size(), 2u);
  EXPECT_EQ(tree.page(0), std::nullopt) << "a /Pg outside the page list";
  // A bare integer in /K, here 3, counts as page content, and so does the /MCR dictionary of
  // element 2 below.
  EXPECT_TRUE(tree.element(0).has_content);
  EXPECT_EQ(tree.page(2), 1u) << "inherited from the parent";
  EXPECT_EQ(tree.parent(2), 1u);
  EXPECT_TRUE(tree.element(2).has_content);
}

TEST(StructTreeReading, AlternateTextAnnotationsAndAttributes) {
  const StructTree tree = tree_of(
      "/K [<< /S /Figure /Alt () >> << /S /Figure /Alt ( ) >> << /S /Figure /Alt /Name >> << /S /Figure /ActualText "
      "(x) >> << /S /Link /Alt 21 0 R /K [<< /Type /OBJR /Obj 20 0 R >> << /Type /OBJR /Obj 22 0 R >>] >> << /S "
      "/Table /A [3 << /O /Table /Summary () >> 23 0 R 24 0 R] >>]",
      testkit::obj(20, "<< /Subtype /Link /Rect [0 0 1 1] >>") + testkit::obj(21, "(text)") +
          testkit::obj(22, "<< /Subtype /Link >>") + testkit::obj(23, "<< /O /Layout /ColSpan 2 >>") +
          test::stream_obj(24, "", "/O /Table /RowSpan 3"));
  ASSERT_EQ(tree.size(), 6u);
  // By element: an empty string, a blank string and a name are no alternate text; /ActualText
  // counts as one, and so does an /Alt that refers to a string object. The table has neither
  // entry.
  const std::vector<bool> alt = {false, false, false, true, true, false};
  for (std::size_t i = 0; i < alt.size(); ++i) EXPECT_EQ(tree.element(i).has_alt, alt[i]) << i;
  // Object 22 has no /Rect and is left out of the annotations; object 20 has one and stays.
  EXPECT_EQ(list(tree.annotations(4)), (std::vector<cos::ObjectId>{{20, 0}}));
  EXPECT_TRUE(tree.element(4).has_content);
  // The integer 3 in /A is skipped. The inline dictionary, object 23 and the dictionary of stream
  // 24 remain.
  EXPECT_EQ(tree.attributes(5).size(), 3u);
  // An empty /Summary is still found: the lookup asks whether the key is there, not whether it has
  // text.
  EXPECT_NE(tree.attribute(5, "Summary"), nullptr);
  // This span comes from object 23, whose owner is /Layout, so the lookup does not depend on /O.
  EXPECT_EQ(tree.span_attribute(5, "ColSpan"), 2u);
  EXPECT_EQ(tree.span_attribute(5, "RowSpan"), 3u);
}

// Children, annotations and attributes of an element read around its kids'
// own stay the element's, in /K order.
TEST(StructTreeReading, ElementsKeepTheirOwnListsAroundTheirKids) {
  auto annot = [](int n) { return "<< /Type /OBJR /Obj " + std::to_string(n) + " 0 R >> "; };
  std::string objects = testkit::obj(26, "<< /O /Layout >>") + testkit::obj(27, "<< /O /Table >>");
  // These need a /Rect, or their references would not be listed as annotations.
  for (int n = 20; n <= 25; ++n) objects += testkit::obj(n, "<< /Subtype /Link /Rect [0 0 1 1] >>");
  const StructTree tree = tree_of("/K << /S /Div /A 26 0 R /K [" + annot(20) + "<< /S /Link /A [26 0 R 27 0 R] /K [" +
                                      annot(21) + "<< /S /Span >> " + annot(22) + "] >> " + annot(23) +
                                      "<< /S /P /K [<< /S /Span /K " + annot(24) + ">>] >> " + annot(25) + "] >>",
                                  objects);
  ASSERT_EQ(types(tree), (std::vector<std::string>{"Div", "Link", "Span", "P", "Span"}));
  // Indexed by element in document order: Div 0, Link 1, its Span 2, P 3, its Span 4. The Div's
  // children are therefore 1 and 3, not 1 and 2.
  const std::vector<std::vector<std::uint32_t>> children = {{1, 3}, {2}, {}, {4}, {}};
  const std::vector<std::vector<cos::ObjectId>> annotations = {
      {{20, 0}, {23, 0}, {25, 0}}, {{21, 0}, {22, 0}}, {}, {}, {{24, 0}}};
  const std::vector<std::size_t> attributes = {1, 2, 0, 0, 0};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    EXPECT_EQ(list(tree.children(i)), children[i]) << i;
    EXPECT_EQ(list(tree.annotations(i)), annotations[i]) << i;
    EXPECT_EQ(tree.attributes(i).size(), attributes[i]) << i;
  }
  EXPECT_EQ(list(tree.roots()), (std::vector<std::uint32_t>{0}));
  // The attribute object both name is kept once.
  EXPECT_EQ(tree.attributes(0)[0], tree.attributes(1)[0]);
  EXPECT_NE(tree.attributes(1)[1], tree.attributes(1)[0]);
  // Objects 26 and 27 both have /O; the first in /A order, 26 with Layout, wins.
  EXPECT_EQ(tree.attribute(1, "O")->is_name("Layout"), true);
}

// Div objects from 20 on, each the only kid of the one before (by
// reference); the last one's /K holds a P inside `arrays` nested arrays.
// The parser reads at most 128 nested arrays, so depth comes from both.
std::string nested(int divs, int arrays, std::string& objects) {
  const std::string p = std::string(arrays, '[') + "<< /S /P >>" + std::string(arrays, ']');
  if (divs == 0) return p;
  for (int i = 0; i < divs; ++i) {
    // Object 20 + i names object 21 + i, and the last one holds the P. For nested(2, 1), object 20
    // has /K 21 0 R and object 21 has /K [<< /S /P >>].
    const std::string kid = i + 1 < divs ? std::to_string(21 + i) + " 0 R" : p;
    objects += testkit::obj(20 + i, "<< /S /Div /K " + kid + " >>");
  }
  return "20 0 R";
}

TEST(StructTreeReading, HostileTreesStopAtTheLimits) {
  // The value at depth 256 is read, the one at 257 is not: root kids are
  // at depth 0 (1 inside an array), an element's kids one deeper.
  struct Case {
    int divs;
    int arrays;
    std::size_t elements;
  };
  // With 156 Divs the last is at depth 155, its /K value at 156, and the P inside 100 arrays at
  // 256, so it is read: 157 elements. One more Div puts the P at 257 and it is lost, which again
  // leaves 157. Without arrays, 256 Divs put the P at 256, giving 257 elements; 257 Divs push it
  // out.
  const std::vector<Case> cases = {
      {0, 100, 1}, {156, 100, 157}, {157, 100, 157}, {256, 0, 257}, {257, 0, 257},
  };
  for (const Case& c : cases) {
    std::string objects;
    // Also fills objects, so it must be a statement of its own: as an argument of the call below
    // it could run after the view of objects was taken.
    const std::string kids = nested(c.divs, c.arrays, objects);
    // The kids are not wrapped in an array here, as that would move each value one deeper and
    // shift the limits.
    EXPECT_EQ(tree_of("/K " + kids, objects).size(), c.elements) << c.divs << " " << c.arrays;
  }
  // A cycle of references ends.
  const StructTree cycle =
      tree_of("/K 20 0 R", testkit::obj(20, "<< /S /Sect /K 21 0 R >>") + testkit::obj(21, "<< /S /P /K 20 0 R >>"));
  EXPECT_EQ(types(cycle), (std::vector<std::string>{"Sect", "P"}));
  // An element two parents name is read once, under the first.
  const StructTree shared =
      tree_of("/K [<< /S /Div /K 20 0 R >> << /S /Sect /K [20 0 R] >>]", testkit::obj(20, "<< /S /P >>"));
  EXPECT_EQ(types(shared), (std::vector<std::string>{"Div", "P", "Sect"}));
  EXPECT_EQ(shared.parent(1), 0u);
  EXPECT_TRUE(shared.children(2).empty());
}

// 201 root Divs of 10,000 P each: reading stops inside the 200th Div, once
// the record holds 2,000,000 elements.
TEST(StructTreeReading, ElementCountStopsAtTwoMillion) {
  std::string div = "<< /S /Div /K [";
  // Written inline, because an object that is referred to again is not read a second time and
  // would not raise the count.
  for (int i = 0; i < 10'000; ++i) div += "<</S/P>>";
  div += "] >>";
  std::string kids;
  std::string objects;
  for (int i = 0; i < 201; ++i) {
    kids += std::to_string(20 + i) + " 0 R ";
    objects += testkit::obj(20 + i, div);
  }
  const StructTree tree = tree_of("/K [" + kids + "]", objects);
  EXPECT_EQ(tree.size(), 2'000'000u);
  ASSERT_EQ(tree.roots().size(), 200u);
  EXPECT_EQ(tree.children(tree.roots()[198]).size(), 10'000u);
  // A full Div is 10,001 elements with its own, so 199 of them make 1,990,199. The 9,801 left are
  // the 200th Div and 9,800 of its P.
  EXPECT_EQ(tree.children(tree.roots()[199]).size(), 9'800u);
}

// Role maps C0 -> C1 -> ... -> C{n-1} -> P.
std::string role_chain(int n) {
  std::string map;
  // role_chain(3) gives "/C0 /C1 /C1 /C2 /C2 /P": n mappings, so C0 is n steps away from P.
  for (int i = 0; i < n; ++i) map += " /C" + std::to_string(i) + (i + 1 < n ? " /C" + std::to_string(i + 1) : " /P");
  return map;
}

TEST(StructTreeReading, RoleMappingStopsAfterTwelveSteps) {
  struct Case {
    std::string map;
    std::string type;
    std::string expected;
  };
  // Thirteen mappings leave C0 on C12 after twelve steps, while C1 is twelve steps from P and
  // arrives. Twelve is a multiple of both 3 and 2, so the loops of three and two names end where
  // they began.
  const std::vector<Case> cases = {
      {role_chain(12), "C0", "P"},
      {role_chain(13), "C0", "C12"},
      {role_chain(13), "C1", "P"},
      // A loop ends on the name the twelfth step reached.
      {"/A /B /B /C /C /A", "A", "A"},
      {"/A /B /B /A", "B", "B"},
      {"/A /A", "A", "A"},
      // A standard type is never remapped; a mapping that is no name ends.
      {"/P /H1", "P", "P"},
      {"/A (H1) /B 20 0 R", "A", "A"},
      {"/A (H1) /B 20 0 R", "B", "H2"},
      // The empty name is a name too.
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Object 20 is a bare name, which lets "/B 20 0 R" show that a mapping given by reference is
    // resolved.
    const StructTree tree =
        tree_of("/RoleMap << " + c.map + " >> /K << /S /" + c.type + " >>", testkit::obj(20, "/H2"));
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree.type(0), c.expected) << c.map << " " << c.type;
  }
}

// Keeps the text of the findings in the order they come, so a comparison with the expected list
// also fails on an extra or misplaced one.
std::vector<std::string> details(const StructTree& tree, Rule rule) {
  std::vector<std::string> out;
  for (const Finding& f : structure::check(tree, rule)) out.push_back(f.detail);
  return out;
}

TEST(StructureChecks, FindingsPerRule) {
  struct Case {
    std::string kids;
    Rule rule;
    std::vector<std::string> expected;
  };
  // Some cases pair an element that passes with one that fails. Alternate text on a Div covers a
  // Formula two levels down; a TH inside THead and TR serves its Table; an empty /Summary is
  // enough. For headings, going back up is free, H and H7 give no finding, and after a first H2
  // the H3 is measured against that H2.
  const std::vector<Case> cases = {
      {"<< /S /Figure /Pg 5 0 R >>", Rule::FiguresAltText, {"Figure element on page 3: no alternate text"}},
      {"<< /S /Figure /Alt (a) /K [<< /S /Figure /K 0 >> << /S /Figure /Alt (b) /K 1 >>] >>", Rule::FiguresAltText, {}},
      {"<< /S /Div /Alt (a) /K << /S /Sect /K << /S /Formula >> >> >> << /S /Sect /K << /S /Formula >> >>",
       Rule::OtherElementsAltText,
       {"Formula element: no alternate text"}},
      {"<< /S /Figure /Alt (a) /K [<< /S /Figure /K 0 >> << /S /Figure /Alt (b) /K 1 >>] >>",
       Rule::NestedAltText,
       {"Figure element: its alternate text is inside another element's and will never be read"}},
      {"<< /S /Span /Alt (a) /K << /S /P /K 0 >> >> << /S /Span /Alt (b) >>",
       Rule::AltTextAssociated,
       {"Span element: alternate text on an element with no page content"}},
      {"<< /S /Link /Alt (a) /K << /Type /OBJR /Obj 20 0 R >> >>",
       Rule::AltTextHidesAnnotation,
       {"Link element: alternate text hides an annotation inside it"}},
      {"<< /S /Formula >>", Rule::OtherElementsAltText, {"Formula element: no alternate text"}},
      {"<< /S /TR >> << /S /Table /K << /S /TBody /K << /S /TR >> >> >>",
       Rule::TableRows,
       {"TR element: not in a Table, THead, TBody or TFoot"}},
      {"<< /S /Table /K [<< /S /TD >> << /S /TR /K << /S /TH >> >>] >>", Rule::TableCells, {"TD element: not in a TR"}},
      {"<< /S /Table /K [<< /S /TH >> << /S /TR /K << /S /TD >> >>] >> << /S /Table /K << /S /THead /K << /S /TR /K "
       "<< /S /TH >> >> >> >>",
       Rule::TableHeaders,
       {"Table element: no header cells (TH)"}},
      {"<< /S /Table /A << /Summary () >> >> << /S /Table >>", Rule::TableSummary, {"Table element: no summary"}},
      {"<< /S /LI >> << /S /L /K << /S /LI >> >>", Rule::ListItems, {"LI element: not in an L (list)"}},
      {"<< /S /Note /K << /S /Lbl >> >> << /S /TOCI /K << /S /LBody >> >> << /S /P /K << /S /Lbl >> >>",
       Rule::LblLbody,
       {"Lbl element: not in an LI (list item)"}},
      {"<< /S /H1 >> << /S /H3 /Pg 4 0 R >>",
       Rule::HeadingNesting,
       {"H3 element on page 2: H3 follows an H1; headings should not skip levels"}},
      {"<< /S /H2 >> << /S /H3 >>",
       Rule::HeadingNesting,
       {"H2 element: the first heading is an H2; headings should "
        "not skip levels"}},
      {"<< /S /H1 >> << /S /H2 >> << /S /H1 >> << /S /H3 >> << /S /H >> << /S /H7 >>",
       Rule::HeadingNesting,
       {"H3 element: H3 follows an H1; headings should not skip levels"}},
      {"<< /S /H1 >> << /S /H1 >> << /S /H2 >> << /S /H3 >> << /S /H1 >>", Rule::HeadingNesting, {}},
  };
  const std::string annotation = testkit::obj(20, "<< /Subtype /Link /Rect [0 0 1 1] >>");
  for (const Case& c : cases) {
    // Three pages, one more than tree_of loads: the first case names object 5, which is index 2
    // and appears as "page 3" in the message.
    const cos::Document doc = test::load("/StructTreeRoot << /K [" + c.kids + "] >>", 3, "", annotation);
    EXPECT_EQ(details(structure::read_tree(doc, model::pages(doc)), c.rule), c.expected) << c.kids;
  }
  const StructTree empty = tree_of("");
  // The numbers are cast straight to Rule, so what this loop covers depends on the order of the
  // enum.
  for (std::size_t r = 19; r < kRuleCount; ++r) EXPECT_TRUE(structure::check(empty, static_cast<Rule>(r)).empty());
}

TEST(StructureChecks, TableColumnsCountSpans) {
  struct Case {
    std::string rows;
    // No value means that the rows all come out equally wide.
    std::optional<std::string> message;
  };
  auto row = [](std::string cells) { return "<< /S /TR /K [" + cells + "] >> "; };
  const std::string td = "<< /S /TD >> ";
  // A RowSpan of 2 also fills a column in the next row: 1 + 2 cells, then 1 carried + 2, so both
  // are 3 wide. A ColSpan of 2.5, 0, -1 or a string counts as 1, and 50000 is cut to 10000.
  const std::vector<Case> cases = {
      {row(td + td), std::nullopt},
      {row(td + td + td) + row(td + td + td) + row(td + td), "rows have between 2 and 3 columns"},
      {row("<< /S /TD /A << /RowSpan 2 >> >> " + td + td) + row(td + td), std::nullopt},
      {row("<< /S /TH /A << /ColSpan 2 >> >> ") + row(td + td), std::nullopt},
      {row("<< /S /TD /A << /ColSpan 2.5 >> >> ") + row(td + td), "rows have between 1 and 2 columns"},
      {row("<< /S /TD /A << /ColSpan 0 >> >> ") + row("<< /S /TD /A << /ColSpan -1 >> >> ") +
           row("<< /S /TD /A << /ColSpan (2) >> >> "),
       std::nullopt},
      {row("<< /S /TD /A << /ColSpan 50000 >> >> ") + row(td), "rows have between 1 and 10000 columns"},
  };
  for (const Case& c : cases) {
    const StructTree tree = tree_of("/K << /S /Table /K [" + c.rows + "] >>");
    // The Table is the single root, so it is element 0.
    EXPECT_EQ(structure::table_irregularity(tree, 0), c.message) << c.rows;
  }
}

}  // namespace
}  // namespace vl::a11y
