// The comment tools: comments listed with their threads, named by id or by
// page and index, replied to, given a status, marked, locked, edited and
// deleted in one undo step each; refusals change neither the document nor
// its history.
#include <gtest/gtest.h>

#include "annot/kind.hpp"
#include "base/read_only_bytes.hpp"
#include "colour_text.hpp"
#include "conventions.hpp"
#include "engine/comment_edits.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using K = annot::AnnotKind;
using test::call;
using test::refusal;

// A session with one three-page document and two comments, added straight through the engine so
// that no tool under test takes part in the setup. The newest undo step is "Add rectangle"; tests
// compare against that label to show that a call left the history alone.
struct Fixture {
  Session session;
  Json doc;
  Fixture() {
    doc = test::open_pdf(session, test::numbered_pdf(3));
    // A note on page 1, a rectangle on page 2.
    add(K::Note{annot::NoteIcon::Comment, {100, 750}}, 0, "First");
    // Engine pages count from 0, tool pages from 1: this box is on the page the tools call 2.
    add(K::Rectangle{{100, 700, 200, 750}}, 1, "Box");
  }
  void add(K kind, std::uint64_t page, std::string text) {
    // The default style has to be read first, because kind is moved into the annotation below.
    const annot::AnnotStyle style = kind.default_style();
    const auto r = session.engine().apply(
        doc.get<engine::DocumentId>(),
        engine::AddComment{annot::NewAnnotation{style, std::move(text), "Ann", std::move(kind), page}});
    // A failed ASSERT returns from add() only; the constructor or test that called it carries on.
    ASSERT_TRUE(r.ok()) << r.error().message();
  }
  // extra must be a JSON object. It is taken by value, so the caller's copy never gains the "doc"
  // key.
  Json list(Json extra = Json::object()) {
    extra["doc"] = doc;
    return call(session, "comment_list", extra);
  }
  Json with(Json extra) {
    extra["doc"] = doc;
    return extra;
  }
  // i counts from 0 over the whole listing, across pages, unlike the tools' index argument, which
  // counts from 1 on its own page. The box is id(1) here but page 2, index 1 for a tool.
  std::string id(std::size_t i) { return list()["comments"][i]["id"]; }
};

// Rectangles come back with the origin at the top left and y growing downwards. The box's PDF top
// edge 750 becomes 792 - 750 = 42 and its bottom edge 700 becomes 792 - 700 = 92, while x stays as
// it is.
TEST(CommentTools, ListedWithRectanglesOnTheDisplayedPage) {
  Fixture f;
  const Json listed = f.list();
  ASSERT_EQ(listed["count"], 2);
  const Json& box = listed["comments"][1];
  // The type is the PDF subtype name, so the engine's Rectangle is listed as "Square".
  EXPECT_EQ(box["type"], "Square");
  EXPECT_EQ(box["page"], 2);
  EXPECT_EQ(box["index"], 1);
  EXPECT_EQ(box["contents"], "Box");
  EXPECT_EQ(box["author"], "Ann");
  // PDF [100, 700, 200, 750] on a 612 × 792 page.
  EXPECT_EQ(box["rect"], Json::parse("[100.0,42.0,200.0,92.0]"));
  // A comment without a thread still has all these keys: an empty array, a null and two false
  // values, so callers need not test whether they exist.
  EXPECT_EQ(box["replies"], Json::array());
  EXPECT_EQ(box["status"], nullptr);
  EXPECT_EQ(box["marked"], false);
  EXPECT_EQ(box["locked"], false);
  // A page filter: 0 and below mean page 1; past the end, none.
  EXPECT_EQ(f.list({{"page", 0}})["count"], 1);
  EXPECT_EQ(f.list({{"page", -5}})["comments"][0]["contents"], "First");
  EXPECT_EQ(f.list({{"page", 999}}), Json::parse(R"({"comments":[],"count":0})"));
}

// Statuses and checkmarks are shown as fields of the comment they belong to. None of the calls
// below may add an entry to the list or to the replies; only the two comment_reply calls do that.
TEST(CommentTools, ThreadsGatherRepliesStatusAndCheckmark) {
  Fixture f;
  const std::string first = f.id(0);
  EXPECT_EQ(call(f.session, "comment_reply", f.with({{"id", first}, {"text", "Agreed"}}))["undo"], "Reply");
  EXPECT_EQ(call(f.session, "comment_set_status", f.with({{"id", first}, {"status", "accepted"}}))["undo"],
            "Set status Accepted");
  // The same note, this time by page and index. The second status replaces the first, and status
  // names match in any case while the undo label uses a fixed spelling.
  EXPECT_EQ(call(f.session, "comment_set_status", f.with({{"page", 1}, {"index", 1}, {"status", "REJECTED"}}))["undo"],
            "Set status Rejected");
  EXPECT_EQ(call(f.session, "comment_mark", f.with({{"id", first}}))["undo"], "Mark with checkmark");
  // Leaving out "marked" means true, as in the call before; removing the checkmark takes an
  // explicit false.
  EXPECT_EQ(call(f.session, "comment_mark", f.with({{"id", first}, {"marked", false}}))["undo"], "Remove checkmark");
  // A reply to the reply still belongs to the top comment's thread.
  const Json listed = f.list();
  // Still two comments and one reply after five calls, since the two statuses and the two
  // checkmark changes are not counted.
  ASSERT_EQ(listed["count"], 2);
  const Json& note = listed["comments"][0];
  ASSERT_EQ(note["replies"].size(), 1u);
  const std::string reply = note["replies"][0]["id"];
  EXPECT_EQ(note["replies"][0]["contents"], "Agreed");
  // The reply was sent without an author, so it carries the default name.
  EXPECT_EQ(note["replies"][0]["author"], "Vellarin");
  // This answers the reply, not the note. Threads are listed flat, so "Deeper" appears beside
  // "Agreed" in the note's replies, after it, and not nested under it.
  call(f.session, "comment_reply", f.with({{"id", reply}, {"text", "Deeper"}, {"author", "Bo"}}));
  const Json again = f.list()["comments"][0];
  EXPECT_EQ(again["status"], "Rejected");
  EXPECT_EQ(again["marked"], false);
  ASSERT_EQ(again["replies"].size(), 2u);
  EXPECT_EQ(again["replies"][1]["contents"], "Deeper");
  EXPECT_EQ(again["replies"][1]["author"], "Bo");
}

// A chain of 65 replies under one note, each answering the one before, and
// two replies answering each other: a reply belongs to the note's thread
// while its chain reaches the note within 64 links; the circle belongs to
// no thread and is never listed.
TEST(CommentTools, ThreadsFollowChainsOf64LinksAndNoCircles) {
  // One more than the 64 links that are followed, so that the last reply falls just outside the
  // thread.
  constexpr int kChain = 65;
  std::string objects = testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                        testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  std::string annots;
  // Writes one sticky-note object. The id serves as both its /NM name and its contents, and extra
  // takes the /IRT entry that makes it a reply.
  const auto note = [](int number, const std::string& id, const std::string& extra) {
    return testkit::obj(number, "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /NM (" + id + ") /Contents (" + id +
                                    ") " + extra + " >>");
  };
  objects += note(10, "top", "");
  for (int k = 1; k <= kChain; ++k) {
    // Reply k is object 10 + k and answers object 9 + k: r1 is object 11 and answers the note,
    // object 10, while r65 is object 75 and answers r64.
    objects += note(10 + k, "r" + std::to_string(k), "/IRT " + std::to_string(9 + k) + " 0 R");
  }
  // Numbers 100 and 101 lie clear of the chain, which ends at 75. Each of the two answers the
  // other, so following /IRT from either never arrives at a top comment; without a bound the walk
  // would not end.
  objects += note(100, "a", "/IRT 101 0 R") + note(101, "b", "/IRT 100 0 R");
  for (int n = 10; n <= 10 + kChain; ++n) annots += std::to_string(n) + " 0 R ";
  objects += testkit::obj(
      3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "100 0 R 101 0 R] >>");
  Session session;
  const Json doc = test::open_pdf(session, testkit::pdf(objects)->to_vec());
  const Json listed = call(session, "comment_list", {{"doc", doc}});
  // Only the note is listed. Neither r65 nor the circle is promoted to a top-level comment when
  // its thread cannot be found.
  ASSERT_EQ(listed["count"], 1);
  const Json& replies = listed["comments"][0]["replies"];
  // r64 reaches the note in exactly 64 links and is kept; r65 would need 65.
  ASSERT_EQ(replies.size(), 64u);
  EXPECT_EQ(replies.front()["id"], "r1");
  EXPECT_EQ(replies.back()["id"], "r64");
}

// Each bad call must be refused with its exact message, and the document must be the same after
// the whole run as before it.
TEST(CommentTools, RefusalsChangeNothing) {
  Fixture f;
  const Json before = f.list();
  // A reference to the engine's own document, not a copy, so the label and revision read after the
  // calls show its state at that time.
  const engine::Document& document = *f.session.engine().document(f.doc.get<engine::DocumentId>());
  const std::uint64_t revision = document.revision();
  ASSERT_EQ(document.undo_label(), "Add rectangle");
  // The arguments leave out "doc", which f.with() adds to a copy of each entry. The numbers 1e39
  // and 3.5e38 are finite as doubles but above the largest float, about 3.4e38, so they test the
  // range check and not the JSON parser.
  const struct {
    const char* tool;
    Json args;
    std::string message;
  } cases[] = {
      {"comment_reply", {{"id", "abc"}, {"text", "x"}}, "no comment with id \"abc\" (see comment_list)"},
      {"comment_reply",
       {{"page", 2}, {"index", 2}, {"text", "x"}},
       "there is no comment 2 on page 2 (see comment_list)"},
      {"comment_reply", {{"page", 0}, {"index", 0}}, "comment_reply: missing argument text"},
      {"comment_lock", {{"page", 2}}, "pass the comment's id, or page and index"},
      {"comment_lock", {{"id", 5}}, "id must be a string"},
      {"comment_lock", {{"page", 2}, {"index", 1}, {"locked", "yes"}}, "locked must be true or false"},
      {"comment_set_status", {{"page", 2}, {"index", 1}, {"status", "done"}}, "unknown status \"done\""},
      {"comment_reply", {{"page", 2}, {"index", 1}, {"author", 5}, {"text", "x"}}, "author must be a string"},
      {"comment_edit",
       {{"page", 2}, {"index", 1}},
       "nothing to change: pass contents, color, opacity, width, rect or move"},
      {"comment_edit",
       {{"page", 2}, {"index", 1}, {"color", "Transparent"}},
       "\"Transparent\" is not a colour (use #RRGGBB or a name)"},
      {"comment_edit", {{"page", 2}, {"index", 1}, {"rect", {0, 0, 1}}}, "rect must be an array of 4 numbers"},
      {"comment_edit",
       {{"page", 2}, {"index", 1}, {"move", {1e39, 0}}},
       "move must be finite and within 10,000,000 points"},
      {"comment_edit",
       {{"page", 2}, {"index", 1}, {"rect", {0, 0, 3.5e38, 10}}},
       "rect must be finite and within 10,000,000 points"},
      {"comments_hide", {{"hidden", 1}}, "hidden must be true or false"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(f.session, c.tool, f.with(c.args)), c.message) << c.tool << c.args;
  EXPECT_EQ(f.list(), before);
  EXPECT_EQ(document.undo_label(), "Add rectangle");
  // The label alone would miss a second "Add rectangle" step; the revision would not.
  EXPECT_EQ(document.revision(), revision);
}

// The steps build on each other in one document, so their order matters: each expected value
// starts from what the edits before it left.
TEST(CommentTools, EditsAreOneStepEachAndLockingGuards) {
  Fixture f;
  const Json box = f.with({{"page", 2}, {"index", 1}});
  // Merges the changes into a copy of the box's page and index and returns the label of the undo
  // step that was made.
  const auto edit = [&](Json extra) {
    Json args = box;
    args.update(extra);
    return call(f.session, "comment_edit", args)["undo"];
  };
  EXPECT_EQ(edit({{"contents", "Changed"}}), "Edit comment");
  EXPECT_EQ(edit({{"fill", "NONE"}}), "Change comment properties");
  // Colour, opacity and width make one style change; with the text, a batch.
  EXPECT_EQ(edit({{"color", "red"}, {"opacity", 3}, {"width", -3}}), "Change comment properties");
  // The name "red" stands for this particular shade, not for #FF0000.
  EXPECT_EQ(f.list()["comments"][1]["color"], "#E32222");
  EXPECT_EQ(edit({{"contents", "Again"}, {"width", 2}}), "Edit comment");
  // Text and width were changed in one call, so one undo is enough to bring back the earlier text.
  EXPECT_EQ(call(f.session, "edit_undo", f.with({}))["undone"], "Edit comment");
  EXPECT_EQ(f.list()["comments"][1]["contents"], "Changed");

  // Corners in any order give one rectangle; a move goes down the page.
  EXPECT_EQ(edit({{"rect", {300, 200, 100, 100}}}), "Resize comment");
  EXPECT_EQ(f.list()["comments"][1]["rect"], Json::parse("[100.0,100.0,300.0,200.0]"));
  // The offset is added in displayed coordinates: 100 + 10 and 300 + 10 across, 100 + 20 and 200 +
  // 20 down. The size stays 200 by 100.
  EXPECT_EQ(edit({{"move", {10, 20}}}), "Move comment");
  EXPECT_EQ(f.list()["comments"][1]["rect"], Json::parse("[110.0,120.0,310.0,220.0]"));

  // Without "locked" the call locks; unlocking below takes an explicit false.
  EXPECT_EQ(call(f.session, "comment_lock", box)["undo"], "Lock comment");
  EXPECT_TRUE(f.list()["comments"][1]["locked"]);
  Json move = box;
  move["move"] = {5, 5};
  EXPECT_EQ(refusal(f.session, "comment_edit", move), "the comment is locked");
  EXPECT_EQ(refusal(f.session, "comment_delete", box), "the comment is locked");
  // The lock covers moving and deleting. The contents can still be changed while it is on.
  EXPECT_EQ(edit({{"contents", "Still editable"}}), "Edit comment");
  Json unlock = box;
  unlock["locked"] = false;
  EXPECT_EQ(call(f.session, "comment_lock", unlock)["undo"], "Unlock comment");
  EXPECT_EQ(call(f.session, "comment_delete", box)["undo"], "Delete comment");
  EXPECT_EQ(f.list()["count"], 1);
}

// Leaving out "hidden" means true, and the second call gives the same answer as the first: the
// tool sets a state and does not toggle it. Hiding adds no undo step, so the newest label is still
// the fixture's.
TEST(CommentTools, HidingIsAViewSetting) {
  Fixture f;
  EXPECT_EQ(call(f.session, "comments_hide", f.with({})), Json::parse(R"({"hidden":true})"));
  EXPECT_EQ(call(f.session, "comments_hide", f.with({})), Json::parse(R"({"hidden":true})"));
  EXPECT_TRUE(f.session.engine().document(f.doc.get<engine::DocumentId>())->comments_hidden());
  EXPECT_EQ(call(f.session, "comments_hide", f.with({{"hidden", false}})), Json::parse(R"({"hidden":false})"));
  EXPECT_FALSE(f.session.engine().document(f.doc.get<engine::DocumentId>())->comments_hidden());
  EXPECT_EQ(f.session.engine().document(f.doc.get<engine::DocumentId>())->undo_label(), "Add rectangle");
}

TEST(CommentTools, SummaryIsANewPdfDeliveredAsAsked) {
  Fixture f;
  testkit::ScratchDir folder;
  // The relative "out" names below are resolved against this root, which is why the files are
  // later looked up in folder.
  ASSERT_TRUE(f.session.with_root(folder.path()).ok());
  // The fixture's comments again, in a document with a dotted name.
  auto id = f.session.engine().open_bytes("report.final.pdf",
                                          std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(3)));
  ASSERT_TRUE(id.ok());
  // add() works on whatever doc names, so the two comments below go into the new document. The
  // fixture's first document stays open in the session, untouched.
  f.doc = id.value();
  f.add(K::Note{annot::NoteIcon::Comment, {100, 750}}, 0, "First");
  f.add(K::Rectangle{{100, 700, 200, 750}}, 1, "Box");
  const Json report = f.doc;
  // The JSON library keeps object keys sorted, so the expected lists below must be in alphabetical
  // order.
  const auto keys = [](const Json& result) {
    std::vector<std::string> names;
    for (const auto& item : result.items()) names.push_back(item.key());
    return names;
  };
  using Keys = std::vector<std::string>;
  // Without "out" the summary is opened as a document; with "out" it is written to a file and
  // opened only on request. With neither, only its size is returned.
  const struct {
    Json args;
    Keys keys;
  } deliveries[] = {
      {Json::object(), {"bytes", "document"}},
      {{{"out", "s1.pdf"}}, {"bytes", "path"}},
      {{{"out", "s2.pdf"}, {"open", true}}, {"bytes", "document", "path"}},
      {{{"open", false}}, {"bytes"}},
  };
  for (const auto& d : deliveries) {
    Json args = d.args;
    args["doc"] = report;
    const Json result = call(f.session, "comments_summarize", args);
    EXPECT_EQ(keys(result), d.keys) << d.args;
    if (result.contains("document")) {
      // Only the full name will do here: cutting at the first dot would give "report".
      EXPECT_EQ(result["document"]["name"], "Summary of comments on report.final.pdf");
    }
    if (result.contains("path")) {
      EXPECT_EQ(std::filesystem::file_size(result["path"].get<std::string>()), result["bytes"]);
    }
  }
  // Nothing of the document changes.
  EXPECT_EQ(f.session.engine().document(report.get<engine::DocumentId>())->undo_label(), "Add rectangle");

  // The order reaches the summary: by page under page headings, otherwise
  // each entry names its page; by type the rectangle comes first. Names
  // match in any case.
  const struct {
    Json sort;
    bool headings;
    bool rectangle_first;
  } orders[] = {{nullptr, true, false},
                {"PAGE", true, false},
                {"author", false, false},
                {"Type", false, true},
                {"DATE", false, false}};
  for (const auto& o : orders) {
    // Every pass writes the same s.pdf, which is why overwrite has to be set.
    call(f.session, "comments_summarize", {{"doc", report}, {"sort", o.sort}, {"out", "s.pdf"}, {"overwrite", true}});
    // The summary call above still runs for each order when pdftotext is absent; only the checks
    // on its text are left out.
    if (!testkit::tool_available("pdftotext")) continue;
    const auto text = testkit::run_tool({"pdftotext", (folder.path() / "s.pdf").string(), "-"});
    EXPECT_NE(text.out.find("Summary of Comments on report.final.pdf"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Page: 1\n") != std::string::npos, o.headings) << o.sort << text.out;
    // Compares the positions of the two subjects in the extracted text: the smaller one comes
    // first in the summary.
    EXPECT_EQ(text.out.find("Subject: Rectangle") < text.out.find("Subject: Sticky Note"), o.rectangle_first)
        << o.sort << text.out;
  }

  // A document without comments still gives a summary.
  const Json empty = test::open_pdf(f.session, test::numbered_pdf(1));
  call(f.session, "comments_summarize", {{"doc", empty}, {"out", "none.pdf"}});
  if (testkit::tool_available("pdftotext")) {
    const auto text = testkit::run_tool({"pdftotext", (folder.path() / "none.pdf").string(), "-"});
    EXPECT_NE(text.out.find("This document has no comments."), std::string::npos) << text.out;
  }

  const struct {
    Json args;
    std::string message;
  } refusals[] = {
      {{{"sort", "name"}}, "unknown sort \"name\""},
      {{{"sort", 3}}, "sort must be a string"},
      {{{"open", "yes"}}, "open must be true or false"},
  };
  for (const auto& r : refusals) {
    Json args = r.args;
    args["doc"] = report;
    EXPECT_EQ(refusal(f.session, "comments_summarize", args), r.message) << r.args;
  }
}

// Channels are clamped to 0..1, scaled by 255 and rounded: 0.5 gives 127.5, then 128, which is 80
// in hex; 0.2 gives 51, which is 33; -1 and 2 become 00 and FF.
TEST(Conventions, ColoursAndRectangles) {
  EXPECT_EQ(conventions::color_to_hex({1, 0.5, 0}), "#FF8000");
  EXPECT_EQ(conventions::color_to_hex({-1, 2, 0.2}), "#00FF33");
  render::inspect::PageGeometry page;
  page.page_box = {0, 0, 612, 792};
  page.width = 612;
  page.height = 792;
  // Either pair of opposite corners must give the same PDF rectangle.
  EXPECT_EQ(conventions::to_pdf_rect(page, {100, 100, 50, 50}), conventions::to_pdf_rect(page, {50, 50, 100, 100}));
  EXPECT_EQ(conventions::to_pdf_point(page, {72, 72}), (conventions::Point{72, 720}));
  EXPECT_EQ(conventions::icon_anchor_to_pdf(page, {72, 72}), (conventions::Point{72, 720}));
  // page_box stays as it is in the file, while width and height are the displayed size, so a
  // quarter turn swaps those two and leaves the box alone.
  page.rotation = 90;
  page.width = 792;
  page.height = 612;
  // Turned clockwise, the page's own top left corner (0, 792) is shown at the top right, (792, 0).
  EXPECT_EQ(conventions::to_pdf_point(page, {792, 0}), (conventions::Point{0, 792}));
  const conventions::Rect shown = conventions::from_pdf_rect(page, {0, 0, 612, 792});
  EXPECT_EQ(shown, (conventions::Rect{0, 0, 792, 612}));
}

}  // namespace
}  // namespace vl::automation
