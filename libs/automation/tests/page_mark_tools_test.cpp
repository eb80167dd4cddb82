/*
 * Runs the header and footer, watermark, background and mark removal tools through a Session and
 * compares refusal texts, undo labels and extracted page text, then checks the colour parser by
 * itself. The refusal test reads the document's undo entry last, so a refused call that still
 * recorded a step would show up. The replace and remove test is one chain: its later expectations
 * rest on the marks that earlier calls left on the pages, so its calls can't be reordered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colour_text.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::page_texts;
using test::refusal;

TEST(PageMarkTools, RefusalsLeaveTheDocumentUnchanged) {
  Session session;
  const Json doc = test::open_pdf(session, test::numbered_pdf(3));
  // The rows share one document, so a row that unexpectedly succeeded would change it for those
  // after it. The last one depends on this: "there is nothing to remove" comes back because the
  // earlier background call was refused for its colour.
  const struct {
    const char* tool;
    Json args;
    std::string message;
  } cases[] = {
      {"doc_header_footer", {{"doc", doc}, {"pages", Json::array()}}, "pages must list at least one page"},
      {"doc_header_footer", {{"doc", doc}, {"margins", {10, 10}}}, "margins must be 4 numbers"},
      {"doc_header_footer", {{"doc", doc}}, "type the header or footer text first"},
      {"doc_header_footer",
       {{"doc", doc}, {"footer_left", "x"}, {"color", "teal"}},
       "\"teal\" is not a colour (use #RRGGBB or a name)"},
      {"doc_watermark", {{"doc", doc}, {"text", "x"}, {"replace", 1}}, "replace must be true or false"},
      {"doc_watermark", {{"doc", doc}}, "missing argument text"},
      {"doc_background", {{"doc", doc}, {"color", "#fff"}}, "\"#fff\" is not a colour (use #RRGGBB or a name)"},
      {"doc_remove_marks", {{"doc", doc}}, "doc_remove_marks: missing argument kind"},
      {"doc_remove_marks", {{"doc", doc}, {"kind", "Watermark"}}, "unknown kind \"Watermark\""},
      {"doc_remove_marks", {{"doc", doc}, {"kind", "background"}}, "there is nothing to remove"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(session, c.tool, c.args), c.message) << c.tool << " " << c.args.dump();
  // A null undo label means that no step was recorded.
  EXPECT_EQ(call(session, "doc_list", Json::object())["documents"][0]["undo"], nullptr);
}

TEST(PageMarkTools, MarkReplaceAndRemove) {
  Session session;
  const Json doc = test::open_pdf(session, test::numbered_pdf(3));
  // <<1>> becomes the page's number and <<n>> the page count, so the third page gets "Page 3 of 3"
  // as a second line of text below its own.
  Json added = call(session, "doc_header_footer", {{"doc", doc}, {"footer_center", "Page <<1>> of <<n>>"}});
  EXPECT_EQ(added["undo"], "Add header & footer");
  EXPECT_EQ(page_texts(session, doc)[2], "Page 3\nPage 3 of 3");
  // Only the numbers count; start numbers below 1 become 1.
  Json updated = call(session, "doc_header_footer",
                      {{"doc", doc},
                       {"pages", {2, 3}},
                       {"footer_center", "<<1>>"},
                       {"margins", {10, "x", 10, 20, 30}},
                       {"start_number", -5},
                       {"replace", true}});
  EXPECT_EQ(updated["undo"], "Update header & footer");
  // Page 1 is not in the list, so it keeps the old footer. Counting starts at the first listed
  // page: -5 becomes 1, page 2 shows 1 and page 3 shows 2.
  EXPECT_EQ(page_texts(session, doc), (std::vector<std::string>{"Page 1\nPage 1 of 3", "Page 2\n1", "Page 3\n2"}));

  EXPECT_EQ(call(session, "doc_watermark", {{"doc", doc}, {"text", "DRAFT"}, {"scale", 3}})["undo"], "Add watermark");
  EXPECT_EQ(call(session, "doc_background", {{"doc", doc}})["undo"], "Add background");
  EXPECT_EQ(call(session, "doc_remove_marks", {{"doc", doc}, {"kind", "header_footer"}})["undo"],
            "Remove header & footer");
  // Removing one kind leaves the others: the watermark text is still extracted, and the background
  // adds no text.
  EXPECT_EQ(page_texts(session, doc)[1], "Page 2\nDRAFT");
  EXPECT_EQ(call(session, "doc_remove_marks", {{"doc", doc}, {"kind", "background"}})["undo"], "Remove background");
}

TEST(ParseColor, NamesAndHexDigits) {
  const struct {
    const char* text;
    // Compared with exact equality, so channels between 0 and 1 are written as n / 255.0 to give
    // the same double as the parser.
    std::array<double, 3> colour;
  } cases[] = {
      {"#FF0000", {1, 0, 0}}, {"##00ff00", {0, 1, 0}},
      {"0000FF", {0, 0, 1}},  {"Grey", {128 / 255.0, 128 / 255.0, 128 / 255.0}},
      {"WHITE", {1, 1, 1}},   {"yellow", {1, 239 / 255.0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(conventions::parse_color(c.text).value(), c.colour) << c.text;
  // Nothing at all, five digits, seven digits, six places that are not all hex digits, and a name
  // that is not known.
  for (const char* bad : {"", "#12345", "#1234567", "#GG0000", "teal"}) {
    const auto parsed = conventions::parse_color(bad);
    // Stops here on an accepted text, because the next line needs an error to read.
    ASSERT_FALSE(parsed.ok()) << bad;
    EXPECT_EQ(parsed.error().message(), "\"" + std::string(bad) + "\" is not a colour (use #RRGGBB or a name)");
  }
}

}  // namespace
}  // namespace vl::automation
