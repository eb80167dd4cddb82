// comment_add: each of the nineteen types becomes one comment that
// comment_list reads back where it was put, one undo step each, in a file
// qpdf finds sound; the new comment is named by the place it took, never by
// an older comment without an id; refusals change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <regex>
#include <sstream>

#include "testkit/corpus.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// One open document in a session whose root is a scratch folder, so that relative paths in tool
// arguments, such as all.pdf, land where the test can read them back. The folder is declared
// before the session and is therefore destroyed after it.
struct Fixture {
  testkit::ScratchDir folder;
  Session session;
  Json doc;
  explicit Fixture(base::ByteVec bytes = test::text_pdf({"Total due, then Total"})) {
    EXPECT_TRUE(testkit::write_file(folder / "notes.txt", base::as_bytes(std::string_view("attached"))));
    EXPECT_TRUE(session.with_root(folder.path()).ok());
    doc = test::open_pdf(session, std::move(bytes));
  }
  // Completes a call's arguments with the open document, and with page 1 unless the case brings
  // its own page. The parameter is a copy, so the tables of cases stay unchanged.
  Json with(Json extra) {
    extra["doc"] = doc;
    if (!extra.contains("page")) extra["page"] = 1;
    return extra;
  }
  Json listed() { return call(session, "comment_list", {{"doc", doc}})["comments"]; }
  // Counts by undoing until the engine refuses, which takes back the edits being counted: call it
  // after everything else that has to look at the comments. A second call in a row would return 0.
  std::size_t undo_steps() {
    std::size_t steps = 0;
    while (session.engine().undo(doc.get<engine::DocumentId>()).ok()) ++steps;
    return steps;
  }
};

// The annotation dictionaries of a saved file as qpdf reads them; none
// without qpdf.
std::vector<Json> qpdf_annotations(const std::filesystem::path& path) {
  std::vector<Json> found;
  if (!testkit::tool_available("qpdf")) return found;
  const auto run = testkit::run_tool({"qpdf", "--json", "--json-key=qpdf", path.string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const Json parsed = Json::parse(run.out, nullptr, false);
  if (!parsed.is_object()) return found;
  // The second element of qpdf's array maps object names to objects, the first being a header.
  // Streams carry a stream member instead of value, so they drop out below.
  for (const auto& [key, object] : parsed["qpdf"][1].items()) {
    const Json* value = object.contains("value") ? &object["value"] : nullptr;
    // value() throws on anything but an object, hence the is_object() test before it. qpdf writes
    // PDF names as strings with their slash, so the comparison needs /Annot, and an annotation
    // without /Type is passed over.
    if (value != nullptr && value->is_object() && value->value("/Type", "") == "/Annot") found.push_back(*value);
  }
  return found;
}

// The first match, or nullptr. The pointer goes into the caller's vector and is good only as long
// as that vector lives unchanged.
const Json* with_subtype(const std::vector<Json>& annotations, std::string_view subtype) {
  for (const Json& a : annotations) {
    if (a.value("/Subtype", "") == subtype) return &a;
  }
  return nullptr;
}

// One document collects the comments of all cases, so the list has to grow by one with each. The
// rectangle is given from its bottom right to its top left corner, [200, 150, 100, 100], and has
// to come back sorted as [100, 100, 200, 150]. The nineteenth type, replace, runs after the table
// because its result has another shape.
TEST(CommentAdd, EveryTypeReadsBackAsPlacedInOneUndoStep) {
  const struct {
    const char* type;
    Json args;
    const char* subtype;
    const char* undo;
    Json rect;  // null: not checked
  } cases[] = {
      {"note", {{"at", {100, 100}}, {"icon", "Key"}}, "Text", "Add sticky note", nullptr},
      {"highlight", {{"find", "total"}}, "Highlight", "Add highlight", nullptr},
      {"underline", {{"quads", {{72, 70, 120, 70, 72, 95, 120, 95}}}}, "Underline", "Add underline", nullptr},
      {"strikeout", {{"find", "due"}}, "StrikeOut", "Add strikethrough", nullptr},
      {"squiggly", {{"find", "total"}, {"all", true}}, "Squiggly", "Add squiggly underline", nullptr},
      {"rectangle", {{"rect", {200, 150, 100, 100}}}, "Square", "Add rectangle", {100, 100, 200, 150}},
      {"oval", {{"rect", {100, 200, 200, 260}}}, "Circle", "Add oval", {100, 200, 200, 260}},
      {"textbox", {{"rect", {300, 300, 450, 340}}}, "FreeText", "Add text box", {300, 300, 450, 340}},
      {"line", {{"from", {100, 400}}, {"to", {200, 420}}}, "Line", "Add line", nullptr},
      {"arrow", {{"from", {100, 450}}, {"to", {200, 470}}}, "Line", "Add arrow", nullptr},
      {"ink", {{"strokes", {{{300, 400}, {320, 420}, {340, 400}}}}}, "Ink", "Add drawing", nullptr},
      {"stamp", {{"at", {300, 500}}, {"stamp", "Sign-Here"}}, "Stamp", "Add stamp", nullptr},
      {"polygon", {{"points", {{100, 500}, {150, 500}, {125, 540}}}}, "Polygon", "Add polygon", nullptr},
      {"cloud", {{"points", {{400, 500}, {450, 500}, {425, 540}}}}, "Polygon", "Add cloud", nullptr},
      {"polyline", {{"points", {{100, 600}, {150, 620}, {200, 600}}}}, "PolyLine", "Add connected lines", nullptr},
      {"callout", {{"rect", {300, 600, 400, 640}}, {"to", {250, 700}}}, "FreeText", "Add callout", nullptr},
      {"caret", {{"at", {100, 200}}}, "Caret", "Add inserted text", nullptr},
      {"attachment",
       {{"at", {500, 100}}, {"path", "notes.txt"}, {"icon", "paperclip"}},
       "FileAttachment",
       "Add file attachment",
       nullptr},
  };
  Fixture f;
  std::size_t added = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Json args = c.args;
    args["type"] = c.type;
    args["contents"] = std::string("about ") + c.type;
    args["color"] = "#2E9E5C";
    const Json result = call(f.session, "comment_add", f.with(args));
    ASSERT_TRUE(result.is_object());
    EXPECT_EQ(result["undo"], c.undo);
    const Json& comment = result["comment"];
    ASSERT_TRUE(comment["id"].is_string()) << result;
    ++added;
    const Json listed = f.listed();
    ASSERT_EQ(listed.size(), added);
    Json got;
    for (const Json& entry : listed) {
      if (entry["id"] == comment["id"]) got = entry;
    }
    ASSERT_TRUE(got.is_object());
    EXPECT_EQ(got["index"], comment["index"]);
    EXPECT_EQ(got["type"], c.subtype);
    EXPECT_EQ(got["contents"], std::string("about ") + c.type);
    EXPECT_EQ(got["author"], "Vellarin");
    // Text boxes and callouts are left out: for these two the list is not held to report the
    // colour given.
    if (std::string_view(c.type) != "textbox" && std::string_view(c.type) != "callout") {
      EXPECT_EQ(got["color"], "#2E9E5C");
    }
    if (!c.rect.is_null()) {
      EXPECT_EQ(got["rect"], c.rect);
    }
  }
  // A replacement: a strike-out and its inserted text, one step.
  const Json replaced =
      call(f.session, "comment_add", f.with({{"type", "replace"}, {"find", "then"}, {"contents", " now "}}));
  EXPECT_EQ(replaced["undo"], "Replace text");
  EXPECT_EQ(replaced["comment"], Json::parse(R"({"page":1,"type":"replace"})"));

  // qpdf finds the saved file sound.
  const auto path = f.folder / "all.pdf";
  call(f.session, "doc_save", {{"doc", f.doc}, {"path", "all.pdf"}});
  if (testkit::tool_available("qpdf")) {
    const auto checked = testkit::run_tool({"qpdf", "--check", path.string()});
    EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
  }
  const std::vector<Json> saved = qpdf_annotations(path);
  if (!saved.empty()) {
    // /Popup is among them although no case names it: the file holds pop-ups that comment_list
    // does not count as comments, as the size checks above show.
    for (const char* subtype :
         {"/Text", "/Highlight", "/Underline", "/StrikeOut", "/Squiggly", "/Square", "/Circle", "/FreeText", "/Line",
          "/Ink", "/Stamp", "/Polygon", "/PolyLine", "/Caret", "/FileAttachment", "/Popup"}) {
      EXPECT_NE(with_subtype(saved, subtype), nullptr) << subtype;
    }
    ASSERT_NE(with_subtype(saved, "/Highlight"), nullptr);
    // Eight numbers are one quadrilateral: without all, only one of the two places where Total
    // stands is marked.
    EXPECT_EQ((*with_subtype(saved, "/Highlight"))["/QuadPoints"].size(), 8u);
    // Line and arrow are both saved as /Line and are told apart by /LE; the inserted texts of
    // caret and replace are both /Caret and are told apart by /IRT. Hence one of each is expected,
    // although two cases share each subtype.
    std::size_t arrows = 0;
    std::size_t replies = 0;
    for (const Json& a : saved) {
      if (a.value("/Subtype", "") == "/Line" && a.value("/LE", Json()) == Json::parse(R"(["/None","/OpenArrow"])"))
        ++arrows;
      if (a.value("/Subtype", "") == "/Caret" && a.contains("/IRT")) ++replies;
    }
    EXPECT_EQ(arrows, 1u);
    // The replacement's inserted text refers to its strike-out.
    EXPECT_EQ(replies, 1u);
  }
  // The 18 cases and the replacement make 19 steps: the replacement counts once although it left
  // two annotations, and saving neither adds a step nor clears the history.
  EXPECT_EQ(f.undo_steps(), added + 1);
  EXPECT_TRUE(f.listed().empty());
}

TEST(CommentAdd, GeometryFollowsTheDisplayedPage) {
  Fixture f;
  // [72, 72] on an unrotated Letter page is PDF (72, 720): the note's icon
  // hangs from its top-left corner there; a caret's box reaches 8 points
  // below its baseline point.
  const Json note = call(f.session, "comment_add", f.with({{"type", "note"}, {"at", {72, 72}}}));
  const Json caret = call(f.session, "comment_add", f.with({{"type", "caret"}, {"at", {100, 200}}}));
  const Json listed = f.listed();
  // The icon is 20 points square, from 72 to 92 both ways with y counted downwards. The caret's
  // box is 8 wide and centred on x = 100, so it runs from 96 to 104, and from y = 200 down to 208.
  EXPECT_EQ(listed[0]["rect"], Json::parse("[72.0,72.0,92.0,92.0]"));
  EXPECT_EQ(listed[1]["rect"], Json::parse("[96.0,200.0,104.0,208.0]"));
  // Markup of both matches counts their lines.
  EXPECT_EQ(call(f.session, "comment_add",
                 f.with({{"type", "highlight"}, {"find", "TOTAL"}, {"all", true}}))["comment"]["lines"],
            2);
  EXPECT_EQ(call(f.session, "comment_add", f.with({{"type", "highlight"}, {"find", "total"}}))["comment"]["lines"], 1);
  // find wins over quads, which are then not read.
  EXPECT_EQ(call(f.session, "comment_add",
                 f.with({{"type", "underline"}, {"find", "due"}, {"quads", 5}}))["comment"]["lines"],
            1);
}

TEST(CommentAdd, RotatedPageTakesDisplayedPoints) {
  testkit::PdfBuilder pdf;
  pdf.add_page("", "/MediaBox [0 0 612 792] /Rotate 90");
  Fixture f(pdf.bytes()->to_vec());
  call(f.session, "comment_add", f.with({{"type", "rectangle"}, {"rect", {10, 10, 50, 30}}}));
  // Reading back what was written cannot reveal an error made alike in both directions; the
  // comparison with pdftoppm below covers that.
  EXPECT_EQ(f.listed()[0]["rect"], Json::parse("[10.0,10.0,50.0,30.0]"));
}

// A magenta rectangle (a colour the pages never use) on each turn of a
// page whose crop box is not at the origin: pdftoppm draws its border
// around the tool rectangle, and comment_list reads it back.
TEST(CommentAdd, RectanglesOnTurnedPagesCoverTheirPlaceInPdftoppm) {
  if (!testkit::corpus_available() || !testkit::tool_available("pdftoppm")) GTEST_SKIP() << "no corpus or pdftoppm";
  Fixture f(testkit::read_file(testkit::corpus_dir() / "qpdf__boxes.pdf"));
  const std::array<double, 4> r = {100, 150, 300, 250};
  for (int page = 1; page <= 4; ++page) {
    call(f.session, "comment_add",
         f.with({{"page", page}, {"type", "rectangle"}, {"rect", r}, {"color", "#FF00FF"}, {"width", 1}}));
  }
  const Json listed = f.listed();
  ASSERT_EQ(listed.size(), 4u);
  for (const Json& entry : listed) {
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(entry["rect"][i].get<double>(), r[i], 0.01) << entry;
  }
  call(f.session, "doc_save", {{"doc", f.doc}, {"path", "boxes.pdf"}});
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    const std::string n = std::to_string(page);
    // At 72 dpi one pixel is one point, and -cropbox puts the corner of the crop box at pixel (0,
    // 0), so pixel positions compare directly with r. -f and -l limit the run to the one page.
    const auto run = testkit::run_tool({"pdftoppm", "-r", "72", "-cropbox", "-f", n, "-l", n,
                                        (f.folder / "boxes.pdf").string(), (f.folder / "p").string()});
    ASSERT_TRUE(run.exited_with(0)) << run.err;
    std::filesystem::path ppm;
    // pdftoppm adds the page number to the name it is given, so the image is found by its
    // extension. That works only while the folder holds a single .ppm, which is why the file is
    // removed once read.
    for (const auto& e : std::filesystem::directory_iterator(f.folder.path())) {
      if (e.path().extension() == ".ppm") ppm = e.path();
    }
    const base::ByteVec bytes = testkit::read_file(ppm);
    std::filesystem::remove(ppm);
    // P6, width, height, 255, each after one white-space character.
    const std::string head(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 32));
    std::istringstream in(head);
    std::string magic;
    std::size_t width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    ASSERT_EQ(magic, "P6");
    // After the last number the stream stands on the single white-space character, so the first
    // pixel byte is one further on. With a width of 612, a height of 792 and a maximum of 255,
    // tellg gives 14 and the pixels start at 15.
    const std::size_t start = static_cast<std::size_t>(in.tellg()) + 1;
    // Three bytes a pixel; stopping here on a mismatch keeps the indexing below inside the buffer.
    ASSERT_EQ(bytes.size(), start + width * height * 3);
    // The limits start inside out, so a page with no magenta pixel leaves the minima at 1e9 and
    // the maxima at -1 and fails all four comparisons.
    double x0 = 1e9, y0 = 1e9, x1 = -1, y1 = -1;
    for (std::size_t y = 0; y < height; ++y) {
      for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* px = &bytes[start + (y * width + x) * 3];
        if (px[0] > 200 && px[1] < 80 && px[2] > 200) {
          x0 = std::min<double>(x0, x);
          y0 = std::min<double>(y0, y);
          // x is the left edge of a pixel, so its far side is x + 1: a last pixel of 299 gives
          // 300, the right edge asked for.
          x1 = std::max<double>(x1, x + 1);
          y1 = std::max<double>(y1, y + 1);
        }
      }
    }
    EXPECT_NEAR(x0, r[0], 1);
    EXPECT_NEAR(y0, r[1], 1);
    EXPECT_NEAR(x1, r[2], 1);
    EXPECT_NEAR(y1, r[3], 1);
  }
}

// Every match of a word on a real page is marked over that word as
// pdftotext -bbox places it: the quadrilateral starts where the word
// starts and spans its middle line.
TEST(CommentAdd, FoundQuadsCoverPdftotextWords) {
  if (!testkit::corpus_available() || !testkit::tool_available("pdftotext") || !testkit::tool_available("qpdf")) {
    GTEST_SKIP() << "no corpus, pdftotext or qpdf";
  }
  const auto source = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  Fixture f(testkit::read_file(source));
  call(f.session, "comment_add", f.with({{"type", "highlight"}, {"find", "trace"}, {"all", true}}));
  call(f.session, "doc_save", {{"doc", f.doc}, {"path", "marked.pdf"}});
  const std::vector<Json> saved = qpdf_annotations(f.folder / "marked.pdf");
  const Json* highlight = with_subtype(saved, "/Highlight");
  ASSERT_NE(highlight, nullptr);
  const Json& points = (*highlight)["/QuadPoints"];
  ASSERT_EQ(points.size() % 8, 0u);

  // The words of page 1 that begin with the text, in any case.
  const auto run = testkit::run_tool({"pdftotext", "-f", "1", "-l", "1", "-bbox", source.string(), "-"});
  ASSERT_TRUE(run.exited_with(0)) << run.err;
  // Groups 1 to 4 are the box and 5 is the word. The raw string needs its re delimiter because the
  // pattern itself contains a parenthesis followed by a quote, which would end a plain one.
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::size_t words = 0;
  for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), word); it != std::sregex_iterator(); ++it) {
    std::string text = (*it)[5];
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!text.starts_with("trace")) continue;
    ++words;
    const double x = std::stod((*it)[1]);
    // pdftotext counts y down from the top, while /QuadPoints counts up from the bottom of a page
    // 792 high: a word from y = 100 to 110 has its middle at 792 - 105 = 687.
    const double middle = 792 - (std::stod((*it)[2]) + std::stod((*it)[4])) / 2;  // in PDF space
    bool covered = false;
    for (std::size_t q = 0; q < points.size(); q += 8) {
      double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
      for (std::size_t k = 0; k < 8; k += 2) {
        x0 = std::min(x0, points[q + k].get<double>());
        x1 = std::max(x1, points[q + k].get<double>());
        y0 = std::min(y0, points[q + k + 1].get<double>());
        y1 = std::max(y1, points[q + k + 1].get<double>());
      }
      // The left edge must agree within a point, but the right edge is not compared, because a
      // word can run on past the marked text.
      covered = covered || (std::abs(x0 - x) <= 1 && y0 <= middle && middle <= y1);
    }
    EXPECT_TRUE(covered) << (*it)[0];
  }
  // The fixed number keeps the loop from passing without having compared anything, as it would if
  // the pattern matched no word.
  EXPECT_EQ(words, 9u);
  EXPECT_EQ(points.size() / 8, words);
}

// An older comment without an id sits before the new one: the result names
// the new comment, so that comment_edit changes it and not the old one.
TEST(CommentAdd, TheNewCommentIsTheOneAtTheNewPlace) {
  testkit::PdfBuilder pdf;
  // The dictionary has no /NM, the entry in which PDF keeps an annotation's name, so nothing in it
  // identifies this comment.
  const cos::ObjectId old = pdf.add("<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /Contents (old) >>");
  pdf.add_page("", "/MediaBox [0 0 612 792] /Annots [" + std::to_string(old.number) + " 0 R]");
  Fixture f(pdf.bytes()->to_vec());
  const Json added = call(f.session, "comment_add", f.with({{"type", "rectangle"}, {"rect", {100, 100, 200, 200}}}));
  EXPECT_EQ(added["comment"]["index"], 2);
  ASSERT_TRUE(added["comment"]["id"].is_string());
  call(f.session, "comment_edit", {{"doc", f.doc}, {"id", added["comment"]["id"]}, {"contents", "changed"}});
  std::map<int, std::string> contents;
  // Keyed by place, so the comparison shows which of the two was edited: had the id led to the
  // older one, place 1 would read "changed".
  for (const Json& c : f.listed()) contents[c["index"].get<int>()] = c["contents"];
  EXPECT_EQ(contents, (std::map<int, std::string>{{1, "old"}, {2, "changed"}}));
}

TEST(CommentAdd, RefusalsChangeNothing) {
  Fixture f;
  // Messages are compared whole. Some cases also fix the order of checks: a line with an empty
  // endings list and no points is refused for the endings. Types, line endings and a note's icon
  // are matched with their letter case, while a stamp's name is reduced first, so that Top Secret
  // appears as topsecret in the message. 1e39 and 3.5e38 are finite as double but above the
  // largest float, about 3.4e38. Replacement text made only of blanks counts as missing.
  const struct {
    Json args;
    std::string message;
  } cases[] = {
      {{{"type", "Highlight"}}, "unknown comment type \"Highlight\""},
      {{{"type", "note"}, {"endings", {"None", "None"}}}, "endings apply to a line, arrow, polyline or callout"},
      {{{"type", "line"}, {"endings", Json::array()}},
       "endings takes one name for a callout, or two for a line or polyline"},
      {{{"type", "line"}, {"endings", "OpenArrow"}}, "endings must be an array of line-ending names"},
      {{{"type", "line"}, {"endings", {1, 2}}}, "endings must be line-ending names"},
      {{{"type", "line"}, {"endings", {"openarrow", "None"}}},
       "unknown line ending \"openarrow\" (None, Square, Circle, Diamond, OpenArrow, ClosedArrow, Butt, ROpenArrow, "
       "RClosedArrow, Slash)"},
      {{{"type", "line"}, {"from", {1, 1}}, {"to", {2, 2}}, {"endings", {"OpenArrow"}}},
       "a line or polyline needs two endings, the start and the end"},
      {{{"type", "callout"}, {"rect", {1, 1, 50, 50}}, {"to", {80, 80}}, {"endings", {"None", "OpenArrow"}}},
       "a callout needs one ending"},
      {{{"type", "highlight"}}, "highlight needs `find` (text to mark) or `quads`"},
      {{{"type", "highlight"}, {"find", "xyz"}}, "\"xyz\" was not found on page 1"},
      {{{"type", "highlight"}, {"find", ""}}, "\"\" was not found on page 1"},
      {{{"type", "highlight"}, {"quads", {0, 0, 10, 0, 0, 10, 10, 10}}}, "quads must be arrays of 8 numbers"},
      {{{"type", "highlight"}, {"quads", {{0, 0, 10, 0}}}}, "quads must be arrays of 8 numbers"},
      {{{"type", "highlight"}, {"quads", {{0, 0, 1e39, 0, 0, 10, 10, 10}}}},
       "quads must be finite and within 10,000,000 points"},
      {{{"type", "note"}}, "a note needs `at`"},
      {{{"type", "note"}, {"at", {1, 2, 3}}}, "at must be an array of 2 numbers"},
      {{{"type", "note"}, {"at", {"1", 2}}}, "at must be an array of 2 numbers"},
      {{{"type", "note"}, {"at", {3.5e38, 2}}}, "at must be finite and within 10,000,000 points"},
      {{{"type", "note"}, {"at", {1, 2}}, {"icon", "key"}}, "unknown icon \"key\""},
      {{{"type", "attachment"}, {"at", {1, 2}}, {"path", "notes.txt"}, {"icon", "Pin"}},
       "unknown icon \"Pin\" (PushPin, Paperclip, Graph, Tag)"},
      {{{"type", "attachment"}, {"at", {1, 2}}}, "missing argument path"},
      {{{"type", "stamp"}, {"at", {1, 2}}, {"stamp", "received"}},
       "unknown stamp \"received\" (see the tool description)"},
      {{{"type", "stamp"}, {"at", {1, 2}}, {"stamp", "Top Secret"}},
       "unknown stamp \"topsecret\" (see the tool description)"},
      {{{"type", "rectangle"}}, "a rectangle needs `rect`"},
      {{{"type", "oval"}, {"rect", {1, 2, 3}}}, "rect must be an array of 4 numbers"},
      {{{"type", "ink"}}, "ink needs `strokes`"},
      {{{"type", "ink"}, {"strokes", {{1, 2}}}}, "strokes must be an array of arrays of [x, y] points"},
      {{{"type", "polyline"}, {"points", {{1, 2}, {3}}}}, "polyline needs `points`: an array of [x, y] points"},
      {{{"type", "caret"}, {"at", {1, 2}}, {"color", "#F00"}}, "\"#F00\" is not a colour (use #RRGGBB or a name)"},
      {{{"type", "caret"}, {"at", {1, 2}}, {"color", 5}}, "color must be a string"},
      {{{"type", "replace"}, {"find", "due"}, {"contents", "  "}}, "replace needs `contents`: the replacement text"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(f.session, "comment_add", f.with(c.args)), c.message) << c.args;
  // Too many quadrilaterals or points for one call.
  const Json quad = {0, 0, 10, 0, 0, 10, 10, 10};
  // Parentheses matter: Json(10'001, quad) is an array of that many copies, while braces would
  // make an array of two elements. One entry over the limit is enough for the refusal.
  EXPECT_EQ(refusal(f.session, "comment_add", f.with({{"type", "highlight"}, {"quads", Json(10'001, quad)}})),
            "comment_add: quads holds 10001 entries, more than the 10000 allowed");
  EXPECT_EQ(
      refusal(f.session, "comment_add", f.with({{"type", "polygon"}, {"points", Json(10'001, Json::array({1, 2}))}})),
      "comment_add: points holds 10001 entries, more than the 10000 allowed");
  // Looked at before undo_steps(), which would itself undo a comment left behind and so hide it.
  EXPECT_TRUE(f.listed().empty());
  EXPECT_EQ(f.undo_steps(), 0u);
}

TEST(CommentAdd, LookIsClampedAndStored) {
  Fixture f;
  // Numbers out of range are pulled to the nearest limit and not refused: opacity 1.5 becomes 1
  // and width -3 becomes 0, as the saved dictionary shows below, and the oval's opacity of -0.2
  // becomes 0.
  call(f.session, "comment_add",
       f.with({{"type", "rectangle"}, {"rect", {1, 1, 50, 50}}, {"opacity", 1.5}, {"width", -3}, {"fill", "white"}}));
  call(f.session, "comment_add", f.with({{"type", "oval"}, {"rect", {1, 1, 50, 50}}, {"opacity", -0.2}}));
  // The default colour of a rectangle.
  EXPECT_EQ(f.listed()[0]["color"], "#E32121");
  call(f.session, "doc_save", {{"doc", f.doc}, {"path", "look.pdf"}});
  const std::vector<Json> saved = qpdf_annotations(f.folder / "look.pdf");
  // Skipping comes this late so that the colour from comment_list is checked even without qpdf.
  if (saved.empty()) GTEST_SKIP() << "qpdf is not installed";
  const Json* square = with_subtype(saved, "/Square");
  const Json* circle = with_subtype(saved, "/Circle");
  ASSERT_TRUE(square != nullptr && circle != nullptr);
  // Opaque is the default: no /CA needed.
  EXPECT_EQ(square->value("/CA", 1.0), 1.0);
  EXPECT_EQ((*square)["/BS"]["/W"], 0);
  EXPECT_EQ((*square)["/IC"], Json::parse("[1,1,1]"));
  // The fallback of 1.0 differs from the expected 0.0, so this passes only if /CA is really
  // stored.
  EXPECT_EQ(circle->value("/CA", 1.0), 0.0);
  // No fill given, none stored.
  EXPECT_FALSE(circle->contains("/IC"));
}

}  // namespace
}  // namespace vl::automation
