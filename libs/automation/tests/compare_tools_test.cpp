/*
 * Runs the document comparison tools and the blank-page finder on small PDFs and checks the JSON
 * they return. Both documents of a comparison are opened in the same session, because the tools
 * name them by id: the newer one is passed as doc and the older one as other. Results that leave
 * the session are read back by outside programs, qpdf for saved comments and pdftotext for the
 * report, and those checks are left out where the program is not installed.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// Four changes: a b c d e f / g h i becomes a X c e f Y / g h i Z.
struct Pair {
  // Must stay the first member: members are initialised in the order of their declaration, and
  // both documents are opened in this session.
  Session session;
  Json older;
  Json newer;
  Pair()
      : older(test::open_pdf(session, testkit::text_pdf({"a b c d e f", "g h i"}))),
        newer(test::open_pdf(session, testkit::text_pdf({"a X c e f Y", "g h i Z"}))) {}
};

// The old side has 6 + 3 = 9 words and the new side 6 + 4 = 10. b is replaced by X, d is deleted,
// and Y and Z are inserted, which makes four changes, listed in reading order.
TEST(CompareTools, CountsRecordsAndLimits) {
  Pair pair;
  const Json result = call(pair.session, "doc_compare", {{"doc", pair.newer}, {"other", pair.older}});
  EXPECT_EQ(result["identical"], false);
  EXPECT_EQ(result["old_words"], 9);
  EXPECT_EQ(result["new_words"], 10);
  EXPECT_EQ(result["replaced"], 1);
  EXPECT_EQ(result["deleted"], 1);
  EXPECT_EQ(result["inserted"], 2);
  EXPECT_EQ(result["visual"], Json::array());
  ASSERT_EQ(result["changes"].size(), 4u);
  const Json& first = result["changes"][0];
  EXPECT_EQ(first["kind"], "replaced");
  EXPECT_EQ(first["old"]["text"], "b");
  EXPECT_EQ(first["new"]["text"], "X");
  EXPECT_EQ(first["new"]["page"], 1);
  ASSERT_EQ(first["new"]["rects"].size(), 1u);
  // A value with at most two decimals does not change when it is multiplied by 100, rounded and
  // divided again.
  for (const Json& v : first["new"]["rects"][0]) {
    const double x = v.get<double>();
    EXPECT_DOUBLE_EQ(x, std::round(x * 100) / 100);  // two decimals
  }
  EXPECT_GT(first["new"]["rects"][0][1].get<double>(), 690);  // origin bottom-left: the line is near the top
  // The last change is Z on the second page. An insertion has nothing on the old side, which is
  // given as an empty array and not left out.
  const Json& last = result["changes"][3];
  EXPECT_EQ(last["kind"], "inserted");
  EXPECT_EQ(last["new"]["page"], 2);
  EXPECT_EQ(last["old"]["rects"], Json::array());

  // Limits below 1 are raised to 1: even 0 returns one change.
  for (const int limit : {0, -5, 1}) {
    EXPECT_EQ(
        call(pair.session, "doc_compare", {{"doc", pair.newer}, {"other", pair.older}, {"limit", limit}})["changes"]
            .size(),
        1u)
        << limit;
  }
  const Json two = call(pair.session, "doc_compare", {{"doc", pair.newer}, {"other", pair.older}, {"limit", 2}});
  EXPECT_EQ(two["changes"].size(), 2u);
  // The limit shortens the list only. The three counts still cover all four changes.
  EXPECT_EQ(two["inserted"].get<int>() + two["deleted"].get<int>() + two["replaced"].get<int>(), 4);

  const Json self = call(pair.session, "doc_compare", {{"doc", pair.newer}, {"other", pair.newer}});
  EXPECT_EQ(self["identical"], true);
  EXPECT_EQ(self["changes"], Json::array());
}

TEST(CompareTools, OtherMustBeAnOpenDocument) {
  Pair pair;
  for (const char* tool : {"doc_compare", "doc_compare_mark", "doc_compare_report"}) {
    Json args = {{"doc", pair.newer}, {"other", -1}};
    // Only the report tool gets a path, so that it is refused for the document and not for a
    // missing argument. The string_view compares the text; two char pointers would compare
    // addresses.
    if (std::string_view(tool) == "doc_compare_report") args["path"] = "r.pdf";
    EXPECT_EQ(refusal(pair.session, tool, args), "no open document -1");
    args["other"] = 99;
    EXPECT_EQ(refusal(pair.session, tool, args), "no open document 99");
  }
  // An id that was valid until now is refused in the same way once its document is closed.
  pair.session.engine().close(pair.older.get<engine::DocumentId>());
  EXPECT_EQ(refusal(pair.session, "doc_compare", {{"doc", pair.newer}, {"other", pair.older}}),
            "no open document " + pair.older.dump());
}

// Differences only in drawings or pictures: the text is the same, the look
// is not, so a visual comparison must not call the documents identical.
TEST(CompareTools, VisualRegionsOnlyWhenAsked) {
  const std::string text = "BT /F1 12 Tf 72 700 Td (same) Tj ET ";
  // An inline picture of two grey pixels side by side, drawn 40 by 40 points with its lower left
  // corner at (200, 200). Data 00FF is black then white; FF00 swaps the two without moving the
  // picture.
  const std::string picture = "q 40 0 0 40 200 200 cm BI /W 2 /H 1 /BPC 8 /CS /G /F /AHx ID ";
  struct Case {
    const char* name;
    std::string older;
    std::string newer;
    bool differs;
  };
  const Case cases[] = {
      {"drawing", text, text + "1 0 0 rg 200 200 40 40 re f", true},
      {"image", text + picture + "00FF> EI Q", text + picture + "FF00> EI Q", true},
      {"same image", text + picture + "00FF> EI Q", text + picture + "00FF> EI Q", false},
  };
  for (const Case& c : cases) {
    Session session;
    const Json older = test::open_pdf(session, testkit::content_pdf({c.older}));
    const Json newer = test::open_pdf(session, testkit::content_pdf({c.newer}));
    // Without "visual" only the words are compared, so even the pairs that look different count as
    // identical.
    const Json plain = call(session, "doc_compare", {{"doc", newer}, {"other", older}});
    EXPECT_EQ(plain["identical"], true) << c.name;
    EXPECT_EQ(plain["changes"], Json::array()) << c.name;
    EXPECT_EQ(plain["visual"], Json::array()) << c.name;
    const Json visual = call(session, "doc_compare", {{"doc", newer}, {"other", older}, {"visual", true}});
    // The look now decides as well. The list of text changes stays empty, so the difference can
    // only be found in "visual".
    EXPECT_EQ(visual["identical"], !c.differs) << c.name;
    EXPECT_EQ(visual["changes"], Json::array()) << c.name;
    if (!c.differs) {
      EXPECT_EQ(visual["visual"], Json::array()) << c.name;
      continue;
    }
    ASSERT_EQ(visual["visual"].size(), 1u) << c.name;
    EXPECT_EQ(visual["visual"][0]["page"], 1);
    const Json& rect = visual["visual"][0]["rect"];
    // The region has to cover the drawing from 200 to 240 in both directions, with room for some
    // margin. The width limit of 60 below keeps a region as wide as the page from passing.
    EXPECT_LE(rect[0].get<double>(), 200) << c.name;
    EXPECT_LE(rect[1].get<double>(), 200) << c.name;
    EXPECT_GE(rect[2].get<double>(), 240) << c.name;
    EXPECT_GE(rect[3].get<double>(), 240) << c.name;
    EXPECT_LT(rect[2].get<double>() - rect[0].get<double>(), 60) << c.name;
  }
}

TEST(CompareTools, ReportIsWrittenAfterTheComparison) {
  Pair pair;
  const testkit::ScratchDir temp;
  ASSERT_TRUE(pair.session.with_root(temp.path()).ok());
  const Json written =
      call(pair.session, "doc_compare_report", {{"doc", pair.newer}, {"other", pair.older}, {"path", "report.pdf"}});
  const std::filesystem::path path = temp / "report.pdf";
  // The tool returns a resolved path, while the scratch folder's own path may contain symbolic
  // links, so both are compared in canonical form. canonical() throws if the file does not exist.
  EXPECT_EQ(written["path"], std::filesystem::canonical(path).string());
  EXPECT_EQ(written["bytes"], std::filesystem::file_size(path));
  if (testkit::tool_available("qpdf")) {
    EXPECT_EQ(testkit::run_tool({"qpdf", "--check", path.string()}).exit_code, 0);
  }
  if (testkit::tool_available("pdftotext")) {
    const auto text = testkit::run_tool({"pdftotext", path.string(), "-"});
    // rfind from position 0 can match only at the very start, so this asks whether the text begins
    // with the title.
    EXPECT_EQ(text.out.rfind("Compare Report\n", 0), 0u) << text.out;
    EXPECT_NE(text.out.find("Old file: book.pdf"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("4 changes: 1 replaced, 2 inserted, 1 deleted."), std::string::npos) << text.out;
  }
  // Outside the root: refused by the path reader, nothing written.
  EXPECT_NE(refusal(pair.session, "doc_compare_report",
                    {{"doc", pair.newer}, {"other", pair.older}, {"path", "../outside-report.pdf"}}),
            "");
  // Looks in the scratch folder's parent, where "../" would have put the file.
  EXPECT_FALSE(std::filesystem::exists(temp.path().parent_path() / "outside-report.pdf"));
}

// Each of the four changes becomes one comment in the newer document, and all of them together
// make a single undo step.
TEST(CompareTools, MarkAddsCommentsAsOneUndoStep) {
  Pair pair;
  EXPECT_EQ(call(pair.session, "doc_compare_mark", {{"doc", pair.newer}, {"other", pair.older}})["comments"], 4);
  const Json listed = call(pair.session, "comment_list", {{"doc", pair.newer}});
  std::vector<std::string> contents;
  for (const Json& c : listed["comments"]) {
    // Entries without text are passed over; converting a null to a string would throw.
    if (c.contains("contents") && c["contents"].is_string()) contents.push_back(c["contents"]);
  }
  for (const char* text : {"Replaced: \"b\" with \"X\"", "Deleted: \"d\"", "Inserted: \"Y\"", "Inserted: \"Z\""}) {
    EXPECT_NE(std::find(contents.begin(), contents.end(), text), contents.end()) << text << " in " << listed.dump();
  }
  EXPECT_EQ(call(pair.session, "edit_undo", {{"doc", pair.newer}})["undone"], "Mark differences");
  // One undo took back all four comments, and opening the document had left no step of its own.
  EXPECT_EQ(refusal(pair.session, "edit_undo", {{"doc", pair.newer}}), "nothing to undo");
  EXPECT_EQ(call(pair.session, "doc_compare_mark", {{"doc", pair.newer}, {"other", pair.newer}})["comments"], 0);
  // Comparing a document with itself finds nothing to mark, and then no empty undo step is
  // recorded either.
  EXPECT_EQ(refusal(pair.session, "edit_undo", {{"doc", pair.newer}}), "nothing to undo");
}

// Two pages: a 400 x 200 one with its text at y 100, then a US Letter one
// with its text at y 700, so a box put on the wrong page leaves its page.
base::ByteVec short_then_letter(const std::string& first, const std::string& second) {
  // Both pages start out as US Letter. The replacement below changes the first /MediaBox in the
  // file, and replace() would throw if that text were not found.
  base::ByteVec bytes = testkit::content_pdf(
      {"BT /F1 24 Tf 72 100 Td (" + first + ") Tj ET", "BT /F1 24 Tf 72 700 Td (" + second + ") Tj ET"});
  std::string text(bytes.begin(), bytes.end());
  // Same length: the cross-reference offsets stay right.
  text.replace(text.find("/MediaBox [0 0 612 792]"), 23, "/MediaBox [0 0 400 200]");
  return {text.begin(), text.end()};
}

// "page:subtype" of every comment in the saved file, page by page, with
// each quadrilateral checked against its page's media box.
std::string saved_comments(const std::filesystem::path& path) {
  // "pages" gives the page order with each page's object reference, and "qpdf" gives the objects
  // themselves.
  const auto run = testkit::run_tool({"qpdf", "--json", "--json-key=pages", "--json-key=qpdf", path.string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const Json parsed = Json::parse(run.out);
  const Json& objects = parsed["qpdf"][1];
  // A reference such as "7 0 R" is stored under the key "obj:7 0 R". The map is const, so a lookup
  // cannot add a missing entry: every reference passed in must exist.
  const auto value = [&](const Json& ref) -> const Json& { return objects["obj:" + ref.get<std::string>()]["value"]; };
  std::string out;
  for (std::size_t n = 0; n < parsed["pages"].size(); ++n) {
    const Json& page = value(parsed["pages"][n]["object"]);
    if (!page.contains("/Annots")) continue;
    const Json& media = page["/MediaBox"];
    for (const Json& ref : page["/Annots"]) {
      const Json& annot = value(ref);
      const std::string subtype = annot["/Subtype"].get<std::string>().substr(1);
      if (subtype == "Popup") continue;
      // Each entry ends with a space, as the expected strings do: two highlights on two pages give
      // "1:Highlight 2:Highlight ".
      out += std::to_string(n + 1) + ":" + subtype + " ";
      if (!annot.contains("/QuadPoints")) continue;
      const Json& quads = annot["/QuadPoints"];
      // The quadrilaterals are a flat list of x and y in turn. The i + 1 test keeps the last read
      // inside the array if the count is odd.
      for (std::size_t i = 0; i + 1 < quads.size(); i += 2) {
        const double x = quads[i].get<double>();
        const double y = quads[i + 1].get<double>();
        // A box for the second page's line, at about y 700, put on the first page would fail here,
        // as that page is only 200 points high.
        EXPECT_TRUE(x >= media[0].get<double>() && x <= media[2].get<double>() && y >= media[1].get<double>() &&
                    y <= media[3].get<double>())
            << "page " << n + 1 << " quad point " << x << ", " << y << " outside " << media.dump();
      }
    }
  }
  return out;
}

TEST(CompareTools, ChangesOverAPageBreakStayOnTheirPages) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  // Each case changes one run of words that crosses the page break. In the first, b c | d becomes
  // X Y | Z, where the bar is the break, so both sides have boxes on pages 1 and 2. In the third,
  // b c | d disappears, and the new side has no boxes at all.
  struct Case {
    const char* name;
    std::array<const char*, 4> texts;  // old first page, old second, new first, new second
    const char* kind;
    Json old_pages;  // rect_pages of each side
    Json new_pages;
    int comments;
    const char* saved;
  } const cases[] = {
      {"replaced", {"a b c", "d e f", "a X Y", "Z e f"}, "replaced", {1, 2}, {1, 2}, 2, "1:Highlight 2:Highlight "},
      {"inserted", {"a", "f", "a b c", "d e f"}, "inserted", Json::array(), {1, 2}, 2, "1:Highlight 2:Highlight "},
      // No new words: one note where the text was, on the second page.
      {"deleted", {"a b c", "d e f", "a", "e f"}, "deleted", {1, 2}, Json::array(), 1, "2:Text "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session session;
    const testkit::ScratchDir temp;
    ASSERT_TRUE(session.with_root(temp.path()).ok());
    const Json older = test::open_pdf(session, short_then_letter(c.texts[0], c.texts[1]));
    const Json newer = test::open_pdf(session, short_then_letter(c.texts[2], c.texts[3]));
    const Json compared = call(session, "doc_compare", {{"doc", newer}, {"other", older}});
    // The page break must not split the run into two changes.
    ASSERT_EQ(compared["changes"].size(), 1u) << compared.dump();
    const Json& change = compared["changes"][0];
    EXPECT_EQ(change["kind"], c.kind);
    EXPECT_EQ(change["old"]["rect_pages"], c.old_pages);
    EXPECT_EQ(change["new"]["rect_pages"], c.new_pages);
    for (const char* side : {"old", "new"}) {
      // rect_pages runs parallel to rects: entry i is the page of box i.
      ASSERT_EQ(change[side]["rects"].size(), change[side]["rect_pages"].size()) << side;
      for (std::size_t i = 0; i < change[side]["rects"].size(); ++i) {
        // Origin bottom-left: the first page's line is low, the second's high.
        const double y0 = change[side]["rects"][i][1].get<double>();
        // The lines stand at y 100 on the first page and y 700 on the second, so the height of a
        // box shows which page it came from. Anything between 150 and 600 gives 0, which matches
        // no page.
        EXPECT_EQ(y0 > 600 ? 2 : y0 < 150 ? 1 : 0, change[side]["rect_pages"][i]) << side << " " << y0;
      }
    }
    // Replaced and inserted words get one highlight on each page they touch, so these cases count
    // two comments for a single change.
    EXPECT_EQ(call(session, "doc_compare_mark", {{"doc", newer}, {"other", older}})["comments"], c.comments);
    call(session, "doc_save", {{"doc", newer}, {"path", "marked.pdf"}});
    EXPECT_EQ(saved_comments(temp / "marked.pdf"), c.saved);
  }
}

// Page counts and page content decide: a page more or less is never
// identical, and a comment's appearance is not page text.
TEST(CompareTools, PagesAddedOrRemovedAndOnlyPageContent) {
  const base::ByteVec four = testkit::numbered_pdf(4);
  // The same four lines of text as the other file, with an empty page after the second. The words
  // match completely, so only the pairing of pages can reveal the difference.
  const base::ByteVec blank_third =
      testkit::content_pdf({"BT /F1 24 Tf 72 700 Td (Page 1) Tj ET", "BT /F1 24 Tf 72 700 Td (Page 2) Tj ET", "",
                            "BT /F1 24 Tf 72 700 Td (Page 3) Tj ET", "BT /F1 24 Tf 72 700 Td (Page 4) Tj ET"});
  // Added pages are numbered in the newer file and removed ones in the older. Swapping the two
  // documents therefore moves the 3 from one list to the other.
  const struct {
    const char* what;
    base::ByteVec older;
    base::ByteVec newer;
    bool identical;
    Json added;
    Json removed;
  } cases[] = {
      {"the same file", four, four, true, Json::array(), Json::array()},
      {"a blank page inserted", four, blank_third, false, Json::array({3}), Json::array()},
      {"a blank page removed", blank_third, four, false, Json::array(), Json::array({3})},
      {"a stamp added", testkit::numbered_pdf(1), testkit::stamped_page_pdf("APPROVED 12:13"), true, Json::array(),
       Json::array()},
  };
  for (const auto& c : cases) {
    Session session;
    const Json older = test::open_pdf(session, c.older);
    const Json newer = test::open_pdf(session, c.newer);
    Json result = call(session, "doc_compare", {{"doc", newer}, {"other", older}, {"visual", false}});
    EXPECT_EQ(result["identical"], c.identical) << c.what;
    EXPECT_EQ(result["pages_added"], c.added) << c.what;
    EXPECT_EQ(result["pages_removed"], c.removed) << c.what;
    // In no case is a word different, so the false results above come from the page lists alone.
    EXPECT_EQ(result["changes"], Json::array()) << c.what;
  }
}

// Pages are drawn against the pages their text pairs them with: those a
// page inserted moves along look unchanged, and a change on one of them is
// found on its own page.
TEST(CompareTools, PagesMovedByAnInsertedPageLookUnchanged) {
  std::vector<std::string> pages;
  // Each page has its own number in its text, which gives the comparison something to pair pages
  // by.
  for (int i = 1; i <= 5; ++i) pages.push_back("page " + std::to_string(i) + " of the old file");
  std::vector<std::string> inserted = pages;
  // Position 2 counts from 0, so the new page becomes page 3 and old pages 3 to 5 become pages 4
  // to 6.
  inserted.insert(inserted.begin() + 2, "a page put in");
  std::vector<std::string> edited = inserted;
  // Index 4 is page 5 of the new file, which held old page 4 after the insertion. The region is
  // therefore expected on page 5.
  edited[4] = "page 4 of the new file";
  const struct {
    const char* what;
    std::vector<std::string> pages;
    Json looks_changed;  // the pages of the visual regions
  } cases[] = {
      {"a page inserted at 3", inserted, Json::array()},
      {"and old page 4 changed", edited, Json::array({5})},
  };
  for (const auto& c : cases) {
    Session session;
    const Json older = test::open_pdf(session, testkit::text_pdf(pages));
    const Json newer = test::open_pdf(session, testkit::text_pdf(c.pages));
    const Json result = call(session, "doc_compare", {{"doc", newer}, {"other", older}, {"visual", true}});
    // Changing a word on a moved page must not break its pairing: page 3 is still the only one
    // added.
    EXPECT_EQ(result["pages_added"], Json::array({3})) << c.what;
    Json looks_changed = Json::array();
    for (const Json& region : result["visual"]) {
      // A changed page may give several regions. Neighbours on the same page are reduced to one
      // entry, so the test does not depend on how a difference is divided up.
      if (looks_changed.empty() || looks_changed.back() != region["page"]) looks_changed.push_back(region["page"]);
    }
    // Pairing pages by number instead would set page 3 against old page 3 and report every page
    // from there on.
    EXPECT_EQ(looks_changed, c.looks_changed) << c.what;
  }
}

// Pages 1 and 3 have no content and are reported counting from 1, together with a flag that asks
// for review. With "pages" given only those are looked at, so page 1 is missing from the second
// answer and page 2, which has text, is not in it either.
TEST(BlankPageTool, OneBasedCandidatesForReview) {
  Session session;
  const Json doc = test::open_pdf(session, testkit::content_pdf({"", "BT /F1 12 Tf 72 700 Td (text) Tj ET", ""}));
  EXPECT_EQ(call(session, "page_find_blank", {{"doc", doc}}), Json::parse(R"({"pages":[1,3],"review_required":true})"));
  EXPECT_EQ(call(session, "page_find_blank", {{"doc", doc}, {"pages", {3, 2}}})["pages"], Json::parse("[3]"));
  // One page above the limit of 128. No pages are named, so the refusal also shows that leaving
  // them out selects the whole document.
  const Json many = test::open_pdf(session, testkit::numbered_pdf(129));
  EXPECT_EQ(refusal(session, "page_find_blank", {{"doc", many}}), "Select at most 128 pages per blank-page scan");
}

}  // namespace
}  // namespace vl::automation
