// The link tools: links listed by page and 1-based place (mapped to their
// position in Annots, where comments come first), added, changed, deleted,
// made from web addresses and removed, one undo step per change; against
// pdfinfo -url on corpus files.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "annot/kind.hpp"
#include "engine/comment_edits.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// Page 1 holds a web address as plain text with no link on it, which the test of links made from
// addresses needs; page 2 is there as a target for to_page.
struct Fixture {
  Session session;
  Json doc;
  Fixture() { doc = test::open_pdf(session, test::text_pdf({"Visit www.example.org today", "Page two"})); }
  // Adds the document to a copy of the arguments, so the tables of cases can leave it out.
  Json with(Json extra) {
    extra["doc"] = doc;
    return extra;
  }
};

TEST(LinkTools, PlacesAmongLinksNotAnnotsPositions) {
  Fixture f;
  // A note first: the page's first link is its second Annots entry.
  using K = annot::AnnotKind;
  const K note = K::Note{annot::NoteIcon::Comment, {300, 300}};
  ASSERT_TRUE(f.session.engine()
                  .apply(f.doc.get<engine::DocumentId>(),
                         engine::AddComment{annot::NewAnnotation{note.default_style(), "n", "Ann", note, 0}})
                  .ok());
  EXPECT_EQ(call(f.session, "link_add",
                 f.with({{"page", 1}, {"rect", {72, 72, 144, "x", 90}}, {"to_page", 2}, {"width", 10}}))["undo"],
            "Add link");
  EXPECT_EQ(
      call(f.session, "link_add", f.with({{"page", 1}, {"rect", {72, 200, 144, 220}}, {"url", "https://a.b"}}))["undo"],
      "Add link");
  Json listed = call(f.session, "link_list", f.with({}));
  // Only the two links are counted; the note on the page is not one of them.
  ASSERT_EQ(listed["count"], 2);
  EXPECT_EQ(listed["links"][0],
            Json::parse(R"({"index":1,"page":1,"rect":[72.0,72.0,144.0,90.0],"to_page":2,"visible":false})"));
  EXPECT_EQ(listed["links"][1]["url"], "https://a.b");

  // Link 2 of page 1 is the third Annots entry: the edit reaches it.
  EXPECT_EQ(call(f.session, "link_edit", f.with({{"page", 1}, {"index", 2}, {"visible", true}}))["undo"],
            "Change link properties");
  // Link 1 must still be hidden: an edit that took the place for an Annots position would have
  // landed one entry too early.
  listed = call(f.session, "link_list", f.with({}));
  EXPECT_EQ(listed["links"][0]["visible"], false);
  EXPECT_EQ(listed["links"][1]["visible"], true);
  // Places close up after a deletion, so the former link 2 is the first one listed afterwards.
  EXPECT_EQ(call(f.session, "link_delete", f.with({{"page", 1}, {"index", 1}}))["undo"], "Delete link");
  listed = call(f.session, "link_list", f.with({}));
  ASSERT_EQ(listed["count"], 1);
  EXPECT_EQ(listed["links"][0]["url"], "https://a.b");
  // The note is still there, so deleting place 1 did not remove the first Annots entry.
  EXPECT_EQ(call(f.session, "comment_list", f.with({}))["count"], 1);
}

TEST(LinkTools, RefusalsChangeNothing) {
  Fixture f;
  // Gives the cases a link to aim at, a listing to compare with and exactly one undo step.
  call(f.session, "link_add", f.with({{"page", 1}, {"rect", {72, 72, 144, 90}}, {"url", "https://a.b"}}));
  const Json before = call(f.session, "link_list", f.with({}));
  // Some rows fix which check comes first: url together with to_page 9 is refused for passing
  // both, although page 9 doesn't exist. Others sit at an edge: to_page counts from 1, so 0 is out
  // of range, and an area from 72 to 73 is only 1 wide. Setting visible to false on this link
  // counts as no change.
  const struct {
    const char* tool;
    Json args;
    std::string message;
  } cases[] = {
      {"link_add", {{"page", 1}, {"rect", {72, 72, 144}}, {"url", "u"}}, "rect must be 4 numbers"},
      {"link_add", {{"page", 1}, {"rect", {72, 72, 144, 90}}}, "pass url or to_page"},
      {"link_add",
       {{"page", 1}, {"rect", {72, 72, 144, 90}}, {"url", "u"}, {"to_page", 9}},
       "pass url or to_page, not both"},
      {"link_add", {{"page", 1}, {"rect", {72, 72, 144, 90}}, {"to_page", 0}}, "to_page must be 1–2"},
      {"link_add",
       {{"page", 1}, {"rect", {72, 72, 144, 90}}, {"url", "u"}, {"highlight", "Invert"}},
       "unknown highlight Invert"},
      {"link_add", {{"page", 1}, {"rect", {72, 72, 73, 90}}, {"url", "u"}}, "the link area is too small"},
      {"link_edit", {{"page", 1}, {"index", 3}}, "page 1 has no link 3 (see link_list)"},
      {"link_edit",
       {{"page", 1}, {"index", 1}},
       "nothing to change: pass rect, url, to_page, visible, color, width or highlight"},
      {"link_edit",
       {{"page", 1}, {"index", 1}, {"visible", false}},
       "nothing to change: pass rect, url, to_page, visible, color, width or highlight"},
      {"link_delete", {{"page", 2}, {"index", 1}}, "page 2 has no link 1 (see link_list)"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(f.session, c.tool, f.with(c.args)), c.message) << c.tool << c.args;
  EXPECT_EQ(call(f.session, "link_list", f.with({})), before);
  // The first undo takes back the link added at the start and the second finds nothing, so none of
  // the refused calls left a step.
  EXPECT_EQ(call(f.session, "edit_undo", f.with({}))["undone"], "Add link");
  EXPECT_EQ(refusal(f.session, "edit_undo", f.with({})), "nothing to undo");
}

TEST(LinkTools, AddressesBecomeLinksAndAllAreRemoved) {
  Fixture f;
  // Nothing to remove is no refusal, and no undo step.
  EXPECT_EQ(call(f.session, "links_remove", f.with({}))["removed"], 0);
  EXPECT_EQ(call(f.session, "links_remove", f.with({}))["undo"], nullptr);
  const Json made = call(f.session, "links_from_urls", f.with({}));
  EXPECT_EQ(made["created"], Json::parse(R"(["http://www.example.org"])"));
  // The address is covered by a link now and isn't found again. Finding none is a refusal here,
  // whereas links_remove answers with a count of 0.
  EXPECT_EQ(refusal(f.session, "links_from_urls", f.with({})), "no unlinked web addresses were found in the text");
  const Json removed = call(f.session, "links_remove", f.with({}));
  EXPECT_EQ(removed["removed"], 1);
  EXPECT_EQ(removed["undo"], "Remove all links");
  EXPECT_EQ(call(f.session, "link_list", f.with({}))["count"], 0);
}

// The addresses pdfinfo -url lists, as a set.
std::multiset<std::string> pdfinfo_urls(const std::filesystem::path& pdf) {
  const auto run = testkit::run_tool({"pdfinfo", "-url", pdf.string()});
  std::multiset<std::string> urls;
  std::istringstream lines(run.out);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::istringstream row(line);
    std::string page, type, url;
    row >> page >> type;
    // Skips the padding between the columns, then takes the rest of the line, so an address
    // containing spaces stays whole.
    std::getline(row >> std::ws, url);
    // Rows of other types are left out, because link_list is compared on link annotations only.
    if (type == "Annotation") urls.insert(page + " " + url);
  }
  return urls;
}

TEST(LinkTools, ListedAsPdfinfoListsThem) {
  if (!testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no pdfinfo";
  for (const char* name : {"pypdf__libre-office-link.pdf", "safedocs__list-of-uri-actions.pdf"}) {
    const std::filesystem::path file = testkit::corpus_dir() / name;
    // Skipping leaves the whole test, so one missing file also ends the check of any file after
    // it.
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
    Session session;
    const Json doc = call(session, "doc_open", {{"path", file.string()}})["doc"];
    std::multiset<std::string> ours;
    const Json listed = call(session, "link_list", {{"doc", doc}});
    for (const Json& link : listed["links"]) {
      // Links that lead to a page have no url and are not part of the comparison.
      if (link.contains("url"))
        ours.insert(std::to_string(link["page"].get<int>()) + " " + link["url"].get<std::string>());
    }
    const std::multiset<std::string> peer = pdfinfo_urls(file);
    // Two empty sets would compare equal, so this makes sure that pdfinfo did report addresses.
    EXPECT_FALSE(peer.empty()) << name;
    EXPECT_EQ(ours, peer) << name;
    call(session, "links_remove", {{"doc", doc}});
    EXPECT_EQ(call(session, "link_list", {{"doc", doc}})["count"], 0) << name;
  }
}

}  // namespace
}  // namespace vl::automation
