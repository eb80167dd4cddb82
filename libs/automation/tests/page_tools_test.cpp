/*
 * Drives the page tools (rotate, delete, move, duplicate, insert, boxes, labels) through a Session
 * and checks their results with doc_info, doc_list and the text of the pages. Pages carry their
 * original number as text, so a list of texts shows the page order directly. The reorder test
 * undoes its earlier steps to get back to the starting order, while the rotation test lets its
 * changes pile up, so later numbers there depend on earlier calls. The refusal test runs its rows
 * against one document and then checks that it is untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::page_texts;
using test::refusal;

// A session with one document of numbered pages; its id.
Json open_numbered(Session& session, std::size_t pages) { return test::open_pdf(session, test::numbered_pdf(pages)); }

TEST(PageTools, RefusalsLeaveTheDocumentUnchanged) {
  Session session;
  const Json doc = open_numbered(session, 4);
  // Rows with two possible complaints also fix which check comes first: page_replace names the
  // missing file although from_pages holds the invalid page 0. The relative names x.pdf and
  // missing.pdf must not exist in the folder the tests run in.
  const struct {
    const char* tool;
    Json args;
    std::string message;
  } cases[] = {
      // The degrees are checked before the document is looked up.
      {"page_rotate", {{"doc", 99}, {"degrees", 45}}, "degrees must be a multiple of 90"},
      {"page_rotate", {{"doc", doc}, {"degrees", 90}, {"subset", "Even"}}, "unknown subset \"Even\" (all, even, odd)"},
      {"page_rotate",
       {{"doc", doc}, {"degrees", 90}, {"orientation", "wide"}},
       "unknown orientation \"wide\" (all, landscape, portrait)"},
      // Every page is portrait.
      {"page_rotate", {{"doc", doc}, {"degrees", 90}, {"orientation", "landscape"}}, "no pages match the filters"},
      {"page_delete", {{"doc", doc}, {"pages", Json::array()}}, "pages must list at least one page"},
      {"page_delete", {{"doc", doc}, {"pages", {2, 0}}}, "page numbers start at 1 (got 0)"},
      {"page_delete", {{"doc", doc}, {"pages", {5}}}, "page 5 is out of range: the document has 4 pages"},
      {"page_delete", {{"doc", doc}, {"pages", {1, 2, 3, 4}}}, "a document must keep at least one page"},
      {"page_move", {{"doc", doc}, {"pages", {1}}, {"to", 0}}, "to must be between 1 and 5 (the document has 4 pages)"},
      {"page_insert_blank",
       {{"doc", doc}, {"at", 1}, {"width", 0.5}},
       "width and height must be between 1 and 14400 points"},
      {"page_insert_blank",
       {{"doc", doc}, {"at", 1}, {"height", 14400.5}},
       "width and height must be between 1 and 14400 points"},
      {"page_set_box", {{"doc", doc}, {"box", "bogus"}}, "unknown box \"bogus\""},
      {"page_set_box",
       {{"doc", doc}, {"pages", {1}}, {"margins", {1, 1, 1, 1}}, {"rect", {0, 0, 9, 9}}},
       "pass margins or rect, not both"},
      // Items that are not numbers are skipped before counting.
      {"page_set_box", {{"doc", doc}, {"pages", {1}}, {"rect", {0, "a", 100}}}, "rect must be 4 numbers"},
      {"page_set_box",
       {{"doc", doc}, {"rect", {0, 0, 100, 200}}},
       "rect applies to a single page; use margins for several"},
      {"page_set_box", {{"doc", doc}, {"box", "media"}}, "the media box can't be removed"},
      {"page_number",
       {{"doc", doc}, {"from", 3}, {"to", 2}},
       "from and to must satisfy 1 \u2264 from \u2264 to \u2264 4"},
      {"page_number",
       {{"doc", doc}, {"from", 1}, {"to", 5}},
       "from and to must satisfy 1 \u2264 from \u2264 to \u2264 4"},
      {"page_number",
       {{"doc", doc}, {"from", 1}, {"to", 2}, {"style", "Lower-Roman"}},
       "unknown style \"Lower-Roman\""},
      {"page_replace",
       {{"doc", doc}, {"pages", {1}}, {"path", "x.pdf"}, {"from_pages", {0}}},
       "x.pdf: No such file or directory"},
      {"page_insert_file",
       {{"doc", doc}, {"at", 1}, {"path", "missing.pdf"}},
       "missing.pdf: No such file or directory"},
      {"page_extract", {{"doc", doc}, {"pages", {1}}, {"separate", true}}, "separate files need out_dir"},
  };
  // The tool name and arguments are printed on failure, since the rows have no names of their own.
  for (const auto& c : cases) EXPECT_EQ(refusal(session, c.tool, c.args), c.message) << c.tool << " " << c.args.dump();
  const Json summary = call(session, "doc_list", Json::object())["documents"][0];
  // No undo step and still four pages: neither the page_delete rows nor the insert rows had any
  // effect before they were refused.
  EXPECT_EQ(summary["undo"], nullptr);
  EXPECT_EQ(summary["pages"], 4);
}

TEST(PageTools, ReorderDuplicateInsertAndUndo) {
  Session session;
  const Json doc = open_numbered(session, 5);
  // The moved block keeps document order whatever the list's order.
  Json moved = call(session, "page_move", {{"doc", doc}, {"pages", {4, 2, 2}}, {"to", 1}});
  // Page 2 is listed twice but moves once, and pages 2 and 4 land in front as one block.
  EXPECT_EQ(moved["undo"], "Move pages");
  EXPECT_EQ(page_texts(session, doc), (std::vector<std::string>{"Page 2", "Page 4", "Page 1", "Page 3", "Page 5"}));
  // Back to 1 to 5, so the next move starts from the original order. Without this step the
  // expected texts below would not match.
  call(session, "edit_undo", {{"doc", doc}});
  // To the end with page count + 1.
  call(session, "page_move", {{"doc", doc}, {"pages", {1}}, {"to", 6}});
  // The target counts gaps before the move: with five pages, 6 is the gap after the last one.
  EXPECT_EQ(page_texts(session, doc), (std::vector<std::string>{"Page 2", "Page 3", "Page 4", "Page 5", "Page 1"}));
  call(session, "edit_undo", {{"doc", doc}});

  const Json copied = call(session, "page_duplicate", {{"doc", doc}, {"pages", {3, 1}}});
  EXPECT_EQ(copied["undo"], "Duplicate pages");
  // The copies go in as one block after the last listed page, in document order: pages 1 and 3 are
  // copied behind page 3, although the list says 3, 1.
  EXPECT_EQ(page_texts(session, doc),
            (std::vector<std::string>{"Page 1", "Page 2", "Page 3", "Page 1", "Page 3", "Page 4", "Page 5"}));
  call(session, "edit_undo", {{"doc", doc}});

  // The neighbour's size by default; 14400 points is allowed.
  call(session, "page_insert_blank", {{"doc", doc}, {"at", 1}, {"width", 14400}});
  const Json pages = call(session, "doc_info", {{"doc", doc}})["pages"];
  // Width was passed and is used as given. Height was left out, so it comes from the neighbouring
  // page, which is 792 points high.
  EXPECT_EQ(pages[0]["width"], 14400.0);
  EXPECT_EQ(pages[0]["height"], 792.0);
  // The blank page is now first and has no text. The document has six pages from here on.
  EXPECT_EQ(page_texts(session, doc).front(), "");

  // Positions 2 and 3 are now the original pages 1 and 2, because the blank page moved them along
  // by one. Six pages less two leaves four.
  const Json deleted = call(session, "page_delete", {{"doc", doc}, {"pages", {2, 3}}});
  EXPECT_EQ(deleted["pages"], 4);
  EXPECT_EQ(deleted["undo"], "Delete pages");
  // Six pages, not five: the undo takes back the deletion alone and the inserted blank page stays.
  EXPECT_EQ(call(session, "edit_undo", {{"doc", doc}})["document"]["pages"], 6);
}

TEST(PageTools, RotationFiltersBoxesAndLabels) {
  Session session;
  const Json doc = open_numbered(session, 4);
  // Even page numbers, not even positions in the list.
  Json rotated = call(session, "page_rotate", {{"doc", doc}, {"degrees", -90}, {"subset", "even"}});
  // Pages 2 and 4 are turned.
  EXPECT_EQ(rotated["rotated"], 2);
  EXPECT_EQ(rotated["undo"], "Rotate pages");
  // The list and the subset are combined: of pages 2 and 3 only 3 is odd, so one page turns. 450
  // degrees is a full turn plus 90.
  rotated = call(session, "page_rotate", {{"doc", doc}, {"degrees", 450}, {"pages", {2, 3}}, {"subset", "odd"}});
  EXPECT_EQ(rotated["rotated"], 1);
  const Json pages = call(session, "doc_info", {{"doc", doc}})["pages"];
  // Rotations are reported between 0 and 270: -90 reads back as 270 on pages 2 and 4, and 450 as
  // 90 on page 3.
  const int rotations[] = {0, 270, 90, 270};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pages[i]["rotation"], rotations[i]) << i;

  // A rect is given on the displayed page: on a page turned a quarter it
  // is 100 wide and 50 high as shown, 50 by 100 in the page's own space.
  const Json cropped = call(session, "page_set_box", {{"doc", doc}, {"pages", {2}}, {"rect", {0, 0, 100, 50}}});
  EXPECT_EQ(cropped["undo"], "Crop page");
  // Page 2 stands at 270 degrees here, so this size is the one seen on screen. The next check
  // shows that page 1 was not cropped.
  EXPECT_EQ(cropped["page_sizes"][1], Json::array({100.0, 50.0}));
  EXPECT_EQ(cropped["page_sizes"][0], Json::array({612.0, 792.0}));
  // No pages are listed, so page 1 is trimmed too, and margins are accepted where a rect would be
  // refused for several pages.
  const Json trimmed =
      call(session, "page_set_box", {{"doc", doc}, {"box", "MediaBox"}, {"margins", {10, 20, 30, 40}}});
  EXPECT_EQ(trimmed["undo"], "Set page boxes");
  // The first and third margins come off the width, the second and fourth off the height: 612 - 10
  // - 30 = 572 and 792 - 20 - 40 = 732.
  EXPECT_EQ(trimmed["page_sizes"][0], Json::array({572.0, 732.0}));

  Json numbered = call(session, "page_number", {{"doc", doc}, {"from", 1}, {"to", 4}, {"style", "lower-roman"}});
  EXPECT_EQ(numbered["labels"], Json::array({"i", "ii", "iii", "iv"}));
  EXPECT_EQ(numbered["undo"], "Number pages");
  // Later pages keep their labels; starts are clamped.
  numbered = call(session, "page_number", {{"doc", doc}, {"from", 2}, {"to", 3}, {"prefix", "A-"}, {"start", 0}});
  // Start 0 becomes 1, and without a style the numbers are decimal. Page 4 still reads iv, so the
  // range that was cut in two goes on counting from its old start rather than from i.
  EXPECT_EQ(numbered["labels"], Json::array({"i", "A-1", "A-2", "iv"}));
  numbered = call(session, "page_number",
                  {{"doc", doc}, {"from", 4}, {"to", 4}, {"style", "none"}, {"prefix", "End"}, {"start", 5000000000}});
  // With style none the label is the prefix alone, so the start doesn't show. It is larger than 32
  // bits can hold and must still be accepted.
  EXPECT_EQ(numbered["labels"][3], "End");
  EXPECT_EQ(refusal(session, "page_number", {{"doc", doc}, {"from", 1}, {"to", 1}, {"prefix", std::string(1025, 'a')}}),
            "a prefix exceeds 1024 UTF-8 bytes");
  // 1024 bytes pass (a label is at most that long: no number here).
  EXPECT_EQ(
      call(session, "page_number",
           {{"doc", doc}, {"from", 1}, {"to", 1}, {"style", "none"}, {"prefix", std::string(1024, 'a')}})["labels"][0],
      std::string(1024, 'a'));
  // The label that a change returns under "undo" comes back under "undone" when that step is taken
  // back.
  EXPECT_EQ(call(session, "edit_undo", {{"doc", doc}})["undone"], "Number pages");
}

}  // namespace
}  // namespace vl::automation
