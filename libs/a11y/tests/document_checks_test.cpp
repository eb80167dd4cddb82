// The content scan and the document, page-content and form rules, on
// documents written as PDF objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a11y/checks.hpp"
#include "a11y/content_scan.hpp"
#include "model/page.hpp"
#include "tagged_docs.hpp"

namespace vl::a11y {
namespace {

// Turns hand-written PDF objects into documents in memory, runs the content scan or a single
// accessibility rule on them, and compares the counts or the finding texts with literals. The scan
// tests build a one-page document around a content stream and look at the summary that comes back.
// The rule tests describe a document as a row of a table; a shared runner loads it, reads its
// pages, structure tree and content summary in that order, and hands these to the checker that the
// rule's category selects. Object numbers tie the pieces together: a row's page entries and
// catalog refer to objects which the same row must supply.
ContentSummary scan(std::string_view content, std::string_view extra = "") {
  // /F1 is a reference while /F2 is written inline, so just the first has an object id to record.
  // /Missing and /F9, which some tests name, are left out of these resources on purpose.
  const std::string resources =
      "/Contents 20 0 R /Resources << /Font << /F1 30 0 R /F2 << /Type /Font >> >> /Properties << /MC0 31 0 R >> "
      "/XObject << /Im 32 0 R /Fm 33 0 R /Self 34 0 R /In 35 0 R >> >>";
  // Form 33 paints two items, one text and one fill. Form 34 strokes once and then paints itself,
  // and form 35 opens its own MCID around its text, so it brings its tagging with it.
  const cos::Document doc = test::load(
      "", 1, resources,
      test::stream_obj(20, content) + testkit::obj(30, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
          testkit::obj(31, "<< /MCID 4 >>") + test::stream_obj(32, "xx", "/Subtype /Image") +
          test::stream_obj(33, "BT (a) Tj ET 0 0 1 1 re f", "/Subtype /Form") +
          test::stream_obj(34, "0 0 m S /Self Do", "/Subtype /Form /Resources << /XObject << /Self 34 0 R >> >>") +
          test::stream_obj(35, "/P << /MCID 9 >> BDC (b) Tj EMC", "/Subtype /Form") + std::string(extra));
  const std::vector<model::Page> pages = model::pages(doc);
  // Pages to scan are given by zero-based index, and the summary's maps are keyed by the same
  // index.
  const std::vector<std::size_t> all{0};
  return content::summarize(doc, pages, all);
}

std::uint64_t untagged(std::string_view content) {
  const ContentSummary summary = scan(content);
  // A page with nothing untagged may have no entry at all, so a missing key reads as 0 instead of
  // failing the lookup.
  const auto found = summary.untagged.find(0);
  return found == summary.untagged.end() ? 0 : found->second;
}

TEST(ContentScan, CountsUntaggedPainting) {
  // An item counts as untagged unless an MCID or an Artifact encloses it at some level; a /Span
  // with just /Lang doesn't help, nor does a property name that resolves to nothing. /Fm Do gives
  // 2, its text plus its fill, while /Self Do gives 1 because the form isn't entered again from
  // within itself. Paths ended by n paint nothing, so that row counts the image alone. Surplus
  // EMCs are ignored, and Tj, ', " and TJ each count once, making 4. B fills and strokes but is
  // one item.
  const std::vector<std::pair<std::string, std::uint64_t>> cases = {
      {"/P << /MCID 0 >> BDC BT (x) Tj ET EMC", 0},
      {"/Span << /Lang (en) >> BDC BT (x) Tj ET EMC", 1},
      {"/P << /MCID 0 >> BDC /Span << /Lang (en) >> BDC BT (x) Tj ET EMC EMC", 0},
      {"/Artifact BMC /Span BMC 0 0 1 1 re f EMC EMC", 0},
      {"/Artifact << /Type /Pagination >> BDC 0 0 m 1 1 l S EMC", 0},
      {"/P /MC0 BDC BT (x) Tj ET EMC", 0},
      {"/P /Missing BDC BT (x) Tj ET EMC", 1},
      {"/P << /MCID 0 >> BDC /Fm Do EMC", 0},
      {"/Fm Do", 2},
      {"/In Do", 0},
      {"/Self Do", 1},
      {"/Im Do 0 0 m n W n", 1},
      {"EMC EMC BT (x) Tj (y) ' 1 2 (z) \" [(w)] TJ ET", 4},
      {"/P << /MCID 0 >> BDC EMC 0 0 1 1 re B", 1},
      {"", 0},
  };
  for (const auto& [content, count] : cases) EXPECT_EQ(untagged(content), count) << content;
}

TEST(ContentScan, TextImagesAndFonts) {
  const ContentSummary image = scan("/Im Do");
  EXPECT_TRUE(image.has_images);
  EXPECT_FALSE(image.has_text);
  const ContentSummary inline_image = scan("BI /W 1 /H 1 /CS /G /BPC 8 ID x EI");
  EXPECT_TRUE(inline_image.has_images);
  // Three fonts are selected but one id is expected: /F1 is object 30, /F2 is inline and has no
  // id, and /F9 isn't in the resources.
  const ContentSummary fonts = scan("BT /F1 12 Tf /F2 12 Tf /F9 1 Tf (x) Tj ET");
  EXPECT_TRUE(fonts.has_text);
  EXPECT_EQ(fonts.fonts.at(0), (std::set<cos::ObjectId>{{30, 0}}));
}

TEST(ContentScan, FormsAreFollowedTwelveDeep) {
  // Form 40 + i paints form 41 + i; the last paints text.
  auto chain = [](int forms) {
    std::string objects;
    for (int i = 0; i < forms; ++i) {
      // The last form's /N names an object that doesn't exist, which is harmless since its content
      // never paints /N.
      const bool last = i + 1 == forms;
      objects +=
          test::stream_obj(40 + i, last ? "BT (x) Tj ET" : "/N Do",
                           "/Subtype /Form /Resources << /XObject << /N " + std::to_string(41 + i) + " 0 R >> >>");
    }
    const cos::Document doc = test::load("", 1, "/Contents 20 0 R /Resources << /XObject << /N 40 0 R >> >>",
                                         test::stream_obj(20, "/N Do") + objects);
    const std::vector<model::Page> pages = model::pages(doc);
    const std::vector<std::size_t> all{0};
    return content::summarize(doc, pages, all).has_text;
  };
  // With 12 forms the text sits in form 51, the twelfth level below the page, and is still found.
  // One more form moves it to form 52, past the limit, and the scan reports no text.
  EXPECT_TRUE(chain(12));
  EXPECT_FALSE(chain(13));
}

TEST(ContentScan, FormsPaintedManyTimesOverCountEachPainting) {
  // Form 40 + i paints form 41 + i ten times, and with back set also form
  // 40 again; form 51, twelve deep, paints a rectangle and shows text. The
  // page paints form 40 once untagged and once inside an MCID.
  auto fan_out = [](bool back) {
    std::string objects = test::stream_obj(30, "", "/Type /Font /Subtype /Type1 /BaseFont /Helvetica");
    for (int i = 0; i < 12; ++i) {
      std::string data;
      // The bound on i keeps form 51 from painting a form 52, which isn't defined.
      for (int n = 0; n < 10 && i < 11; ++n) data += "/N Do ";
      if (back) data += "/B Do ";
      // This replaces whatever was gathered above, so form 51 has no way back to form 40 even when
      // back is set.
      if (i == 11) data = "0 0 1 1 re f BT /F 1 Tf (x) Tj ET";
      objects += test::stream_obj(40 + i, data,
                                  "/Subtype /Form /Resources << /Font << /F 30 0 R >> /XObject << /N " +
                                      std::to_string(41 + i) + " 0 R /B 40 0 R >> >>");
    }
    const cos::Document doc = test::load("", 1, "/Contents 20 0 R /Resources << /XObject << /N 40 0 R >> >>",
                                         test::stream_obj(20, "/N Do /P <</MCID 0>> BDC /N Do EMC") + objects);
    const std::vector<model::Page> pages = model::pages(doc);
    const std::vector<std::size_t> all{0};
    return content::summarize(doc, pages, all);
  };
  const ContentSummary exact = fan_out(false);
  // Eleven levels of ten paintings reach form 51 10^11 times, and each time it paints two items,
  // the rectangle and the text: 2 x 10^11. The page's second painting of form 40 adds nothing
  // because its MCID covers everything below. The total doesn't fit in 32 bits, and painting the
  // forms one by one would take far too long, so the scan has to multiply the result for a form.
  EXPECT_EQ(exact.untagged.at(0), 200'000'000'000u);
  EXPECT_EQ(exact.fonts.at(0), (std::set<cos::ObjectId>{{30, 0}}));
  EXPECT_TRUE(exact.has_text);
  // Cycles keep each scan from being reused; the scan still ends.
  const ContentSummary cyclic = fan_out(true);
  // With cycles just a lower bound is checked, so the test doesn't pin the point at which the scan
  // gives up.
  EXPECT_GT(cyclic.untagged.at(0), 0u);
  EXPECT_TRUE(cyclic.has_text);
}

// Rows fill this by position, so a new field belongs at the end with a default, or the existing
// rows shift.
struct DocCase {
  std::string catalog;
  std::string page_entries;
  std::string objects;
  // Also decides, through its category, which of the two checkers run() calls.
  Rule rule;
  // Finding texts in the order they are reported; empty means the rule passes.
  std::vector<std::string> expected;
  // nullopt stands for no XMP title, which differs from a title that is present but blank.
  std::optional<std::string_view> xmp_title = std::nullopt;
  int pages = 1;
};

// Checks every page of the document and returns just the detail text of each finding, so a row
// can't notice a change in a finding's other fields.
std::vector<std::string> run(const DocCase& c) {
  const cos::Document doc = test::load(c.catalog, c.pages, c.page_entries, c.objects);
  const std::vector<model::Page> pages = model::pages(doc);
  std::vector<std::size_t> checked;
  for (std::size_t i = 0; i < pages.size(); ++i) checked.push_back(i);
  const StructTree tree = structure::read_tree(doc, pages);
  const ContentSummary summary = content::summarize(doc, pages, checked);
  const detail::CheckInput input{doc, pages, checked, summary, tree, c.xmp_title};
  const auto category = rule_category(c.rule);
  // Rules outside the Document category all go to check_pages, the form and annotation rules
  // included.
  const std::vector<Finding> findings =
      category == Category::Document ? content::check_document(input, c.rule) : content::check_pages(input, c.rule);
  std::vector<std::string> out;
  for (const Finding& f : findings) out.push_back(f.detail);
  return out;
}

const std::string kNoTitle = "The document has no title";
const std::string kNoDisplay = "The window shows the file name, not the title (Initial View > Show)";

TEST(DocumentChecks, DocumentRules) {
  // An empty string shown in invisible mode (3 Tr) already counts as text for the image-only rule.
  // /StructTreeRoot needs only to be present: the number 5 satisfies the tag check. A /Lang must
  // be a non-blank string, and may be given by reference. The title rule makes two separate
  // findings, one for the title and one for the display setting. Bookmarks are asked for from 21
  // pages on, and an /Outlines with a count of 0 is the same as none.
  const std::vector<DocCase> cases = {
      {"", "", "", Rule::PermissionFlag, {}},
      {"",
       "/Contents 20 0 R /Resources << /XObject << /Im 21 0 R >> >>",
       test::stream_obj(20, "/Im Do") + test::stream_obj(21, "x", "/Subtype /Image"),
       Rule::ImageOnly,
       {"No page has text: the document appears to be images of pages"}},
      {"",
       "/Contents 20 0 R /Resources << /XObject << /Im 21 0 R >> >>",
       test::stream_obj(20, "/Im Do 3 Tr BT () Tj ET") + test::stream_obj(21, "x", "/Subtype /Image"),
       Rule::ImageOnly,
       {}},
      {"/StructTreeRoot 5 /MarkInfo << /Marked true >>", "", "", Rule::TaggedPdf, {}},
      {"/MarkInfo << /Marked 20 0 R >>",
       "",
       testkit::obj(20, "true"),
       Rule::TaggedPdf,
       {"The document has no tags (structure tree)", "The document isn't marked as tagged (MarkInfo Marked)"}},
      {"/Lang ( )", "", "", Rule::PrimaryLanguage, {"No document language is set"}},
      {"/Lang /en", "", "", Rule::PrimaryLanguage, {"No document language is set"}},
      {"/Lang 20 0 R", "", testkit::obj(20, "(en-US)"), Rule::PrimaryLanguage, {}},
      {"/ViewerPreferences << /DisplayDocTitle true >>", "", "", Rule::Title, {kNoTitle}},
      {"", "", "", Rule::Title, {kNoTitle, kNoDisplay}},
      // A4: a non-blank XMP title counts; a blank one does not.
      {"/ViewerPreferences << /DisplayDocTitle true >>", "", "", Rule::Title, {}, "Report"},
      {"", "", "", Rule::Title, {kNoTitle, kNoDisplay}, " "},
      {"", "", "", Rule::Bookmarks, {}, std::nullopt, 20},
      {"", "", "", Rule::Bookmarks, {"21 pages and no bookmarks"}, std::nullopt, 21},
      {"/Outlines << /Count 0 >>", "", "", Rule::Bookmarks, {"21 pages and no bookmarks"}, std::nullopt, 21},
  };
  for (const DocCase& c : cases) EXPECT_EQ(run(c), c.expected) << c.catalog << " " << c.objects;
}

TEST(DocumentChecks, TitleFromInfo) {
  // Built without run() because a DocCase has no place for trailer entries, and the title here
  // comes from the /Info dictionary.
  const cos::Document doc = testkit::load_or_fail<cos::Document>(testkit::pdf(
      testkit::document("/ViewerPreferences << /DisplayDocTitle true >>") + testkit::obj(20, "<< /Title (Report) >>"),
      "/Root 1 0 R /Info 20 0 R"));
  const std::vector<model::Page> pages = model::pages(doc);
  const StructTree tree = structure::read_tree(doc, pages);
  // An empty summary and no checked pages are enough, as the title rule's result here comes from
  // the document's own entries.
  const ContentSummary summary;
  EXPECT_TRUE(content::check_document({doc, pages, {}, summary, tree, std::nullopt}, Rule::Title).empty());
}

TEST(DocumentChecks, AnnotationAndFieldRules) {
  const std::string link = testkit::obj(20, "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /StructParent 0 >>");
  // Parent tree key 0 matches the link's /StructParent 0 and leads to element 21, which holds the
  // OBJR.
  const std::string tree_with_link = "/StructTreeRoot << /K 21 0 R /ParentTree << /Nums [0 21 0 R] >> >>";
  const std::string link_element = testkit::obj(21, "<< /S /Link /K << /Type /OBJR /Obj 20 0 R >> >>");
  // Popup and PrinterMark annotations need no tag, and one without a /Subtype is reported as
  // Unknown. The Screen and Widget pair is run under two rules to show that each reports just its
  // own kind. A page whose sole annotation is a popup needs no /Tabs; otherwise /S is the value
  // that passes. Widgets 21 and 22 share field 24, so they give one finding, named by joining the
  // /T entries from the top parent down: form.radio.
  const std::vector<DocCase> cases = {
      // A3: /StructParent alone is not enough.
      {"/StructTreeRoot << >>",
       "/Annots [20 0 R]",
       link,
       Rule::TaggedAnnotations,
       {"Link annotation on page 1 isn't tagged"}},
      {tree_with_link, "/Annots [20 0 R]", link + link_element, Rule::TaggedAnnotations, {}},
      {"",
       "/Annots [20 0 R 21 0 R 22 0 R 23 0 R << /Subtype /Text >>]",
       link + testkit::obj(21, "<< /Subtype /Popup >>") + testkit::obj(22, "<< /Subtype /PrinterMark >>") +
           testkit::obj(23, "<< /Rect [0 0 1 1] >>"),
       Rule::TaggedAnnotations,
       {"Link annotation on page 1 isn't tagged", "Unknown annotation on page 1 isn't tagged"}},
      {"",
       "/Annots [20 0 R 21 0 R]",
       testkit::obj(20, "<< /Subtype /Screen >>") + testkit::obj(21, "<< /Subtype /Widget >>"),
       Rule::TaggedMultimedia,
       {"Screen annotation on page 1 isn't tagged"}},
      {"",
       "/Annots [20 0 R 21 0 R]",
       testkit::obj(20, "<< /Subtype /Screen >>") + testkit::obj(21, "<< /Subtype /Widget >>"),
       Rule::TaggedFormFields,
       {"Form field on page 1 isn't tagged"}},
      {"", "/Annots [21 0 R]", testkit::obj(21, "<< /Subtype /Popup >>"), Rule::TabOrder, {}},
      {"", "/Annots [20 0 R] /Tabs /R", link, Rule::TabOrder, {"Page 1 doesn't tab in structure order"}},
      {"", "/Annots [20 0 R] /Tabs /S", link, Rule::TabOrder, {}},
      {"",
       "/Annots [21 0 R 22 0 R 23 0 R]",
       testkit::obj(20, "<< /T (form) >>") + testkit::obj(24, "<< /T (radio) /Parent 20 0 R >>") +
           testkit::obj(21, "<< /Subtype /Widget /Parent 24 0 R >>") +
           testkit::obj(22, "<< /Subtype /Widget /Parent 24 0 R >>") +
           testkit::obj(23, "<< /Subtype /Widget /T (ok) /TU (Tip) >>"),
       Rule::FieldDescriptions,
       {"Field \"form.radio\" on page 1 has no description (tooltip)"}},
  };
  for (const DocCase& c : cases) EXPECT_EQ(run(c), c.expected) << c.catalog << " " << c.objects;
}

// An annotation is tagged only where its /StructParent number leads: the
// parent tree's entry names an element of the tree whose own kids hold an
// OBJR to it.
TEST(DocumentChecks, AnAnnotationIsTaggedWhereItsParentTreeEntryLeads) {
  const std::string annotation =
      testkit::obj(20, "<< /Type /Annot /Subtype /Highlight /Rect [0 0 1 1] /StructParent 4 >>");
  // The OBJR stands after an integer kid, so a check that looked at the first kid alone would miss
  // it.
  const std::string annot = testkit::obj(21, "<< /S /Annot /K [2 << /Type /OBJR /Obj 20 0 R >>] >>");
  const std::string paragraph = testkit::obj(22, "<< /S /P /K 0 >>");
  // Contains the annotation's element but no OBJR of its own, which makes it an ancestor of the
  // holder and not the holder.
  const std::string section = testkit::obj(23, "<< /S /Sect /K [21 0 R] >>");
  const std::string by_reference =
      testkit::obj(24, "<< /S /Annot /K [25 0 R] >>") + testkit::obj(25, "<< /Type /OBJR /Obj 20 0 R >>");
  const std::string untagged = "Highlight annotation on page 1 isn't tagged";
  struct Case {
    const char* what;
    std::string root;
    std::string objects;
    std::vector<std::string> expected;
  };
  // An empty parent_tree leaves the root without a /ParentTree entry.
  auto root = [](std::string_view kids, std::string_view parent_tree) {
    return "/StructTreeRoot << /K [" + std::string(kids) + "] " + std::string(parent_tree) + " >>";
  };
  const std::string elements = annot + paragraph;
  // In the two-level row, key 4 is outside object 31's limits [5 9], so the lookup moves to 32,
  // which has no limits, and on to 33, where [0 4] admits it and the entry gives element 21. In
  // the next row the key is present in /Nums, yet limits [0 3] exclude it and it isn't found. The
  // last row has a node listing itself as a kid; the lookup must end and find nothing.
  const Case cases[] = {
      {"the entry names the element holding it",
       root("21 0 R 22 0 R", "/ParentTree << /Nums [0 [22 0 R] 4 21 0 R] >>"),
       elements,
       {}},
      {"no parent tree", root("21 0 R 22 0 R", ""), elements, {untagged}},
      {"no entry for its number",
       root("21 0 R 22 0 R", "/ParentTree << /Nums [0 [22 0 R] 3 21 0 R] >>"),
       elements,
       {untagged}},
      {"the entry names another element",
       root("21 0 R 22 0 R", "/ParentTree << /Nums [4 22 0 R] >>"),
       elements,
       {untagged}},
      {"the entry names an element above the holder",
       root("23 0 R", "/ParentTree << /Nums [4 23 0 R] >>"),
       elements + section,
       {untagged}},
      {"the element holding it is not in the tree",
       root("22 0 R", "/ParentTree << /Nums [4 21 0 R] >>"),
       elements,
       {untagged}},
      {"an OBJR given by reference", root("24 0 R", "/ParentTree << /Nums [4 24 0 R] >>"), by_reference, {}},
      {"kids two levels down, the first ruled out by its limits",
       root("21 0 R", "/ParentTree 30 0 R"),
       elements + testkit::obj(30, "<< /Kids [31 0 R 32 0 R] >>") +
           testkit::obj(31, "<< /Limits [5 9] /Nums [5 21 0 R] >>") + testkit::obj(32, "<< /Kids [33 0 R] >>") +
           testkit::obj(33, "<< /Limits [0 4] /Nums [0 [22 0 R] 4 21 0 R] >>"),
       {}},
      {"the only kid's limits leave its number out",
       root("21 0 R", "/ParentTree << /Kids [31 0 R] >>"),
       elements + testkit::obj(31, "<< /Limits [0 3] /Nums [4 21 0 R] >>"),
       {untagged}},
      {"a kid that is its own parent",
       root("21 0 R", "/ParentTree 30 0 R"),
       elements + testkit::obj(30, "<< /Kids [30 0 R] >>"),
       {untagged}},
  };
  for (const Case& c : cases) {
    // The row's own expected list stays empty because run() doesn't read it; the comparison uses
    // the Case.
    EXPECT_EQ(run({c.root, "/Annots [20 0 R]", annotation + c.objects, Rule::TaggedAnnotations, {}}), c.expected)
        << c.what;
  }
}

TEST(DocumentChecks, ContentAndFontRules) {
  const std::string fonts =
      "/Resources << /Font << /A 21 0 R /B 22 0 R /C 23 0 R /D 24 0 R /E 25 0 R >> >> /Contents 20 0 R";
  // All five fonts are selected before any text, and /A to /D are checked although the text is
  // shown in /E. Fonts 21 and 22 share descendant 26, so only their encodings tell them apart:
  // Identity-H is reported, UniJIS-UCS2-H isn't. Fonts 23 and 24 both carry flag 4, but a
  // /ToUnicode entry lets 24 pass, even with a number as its value.
  const std::string objects =
      test::stream_obj(20, "BT /A 1 Tf /B 1 Tf /C 1 Tf /D 1 Tf /E 1 Tf (x) Tj (y) Tj ET") +
      testkit::obj(21, "<< /Subtype /Type0 /BaseFont /Id /Encoding /Identity-H /DescendantFonts [26 0 R] >>") +
      testkit::obj(22, "<< /Subtype /Type0 /BaseFont /Jp /Encoding /UniJIS-UCS2-H /DescendantFonts [26 0 R] >>") +
      testkit::obj(23, "<< /Subtype /TrueType /BaseFont /Wingdings /FontDescriptor << /Flags 4 >> >>") +
      testkit::obj(24, "<< /Subtype /Type1 /FontDescriptor << /Flags 4 >> /ToUnicode 5 >>") +
      testkit::obj(25, "<< /Subtype /Type1 /BaseFont /Symbol >>") +
      testkit::obj(26, "<< /CIDSystemInfo << /Ordering (Japan1) >> >>");
  // Without a structure tree, painted content gives one finding for the whole document, and an
  // empty page gives none. An empty /StructTreeRoot is enough to switch to counts per page: two Tj
  // make 2 items, a single stroke 1, with the noun in the singular.
  const std::vector<DocCase> cases = {
      {"",
       fonts,
       objects,
       Rule::CharacterEncoding,
       {"Font Id on page 1 doesn't map its characters to Unicode",
        "Font Wingdings on page 1 doesn't map its characters to Unicode"}},
      {"", fonts, objects, Rule::TaggedContent, {"The document isn't tagged, so none of its content is"}},
      {"/StructTreeRoot << >>", fonts, objects, Rule::TaggedContent, {"Page 1: 2 untagged content items"}},
      {"/StructTreeRoot << >>",
       "/Contents 20 0 R",
       test::stream_obj(20, "0 0 m S"),
       Rule::TaggedContent,
       {"Page 1: 1 untagged content item"}},
      {"", "", "", Rule::TaggedContent, {}},
  };
  for (const DocCase& c : cases) EXPECT_EQ(run(c), c.expected) << c.catalog << " " << c.objects;
}

}  // namespace
}  // namespace vl::a11y
