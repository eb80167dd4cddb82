/*
 * Builds an outline through the bookmark tools, edits it, and checks the listings, undo names and
 * refusals that come back. Documents are opened directly in the session's engine, and their ids
 * are then passed to tools called by name. The order of calls matters: a path gives 1-based
 * positions in the outline as it stands at that moment, so adding, moving or deleting a bookmark
 * changes the paths used later. The second test makes bookmarks from a document's tagged headings
 * and skips that part when the corpus file is absent.
 */
#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "testkit/corpus.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// A listing node without children, as bookmark_list writes it.
Json node(const char* title, Json path, int page, Json children = Json::array()) {
  // Nodes are built as closed; a test that expects an open one sets the flag afterwards.
  return Json{
      {"children", std::move(children)}, {"open", false}, {"page", page}, {"path", std::move(path)}, {"title", title}};
}

TEST(BookmarkTools, BuildListPageAndEditAnOutline) {
  Session session;
  // Four pages, so page 4 is the last valid target and page 5 the first one refused below.
  const auto id =
      session.engine().open_bytes("book.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(4)));
  ASSERT_TRUE(id.ok());
  const Json doc = id.value();
  // B, then A placed first, then A's children: A2, then A1 before it.
  EXPECT_EQ(call(session, "bookmark_add", {{"doc", doc}, {"title", "B"}, {"page", 4}})["undo"], "Add bookmark");
  // A position below zero is taken as the start, so A lands in front of B instead of being
  // refused.
  call(session, "bookmark_add", {{"doc", doc}, {"title", "A"}, {"page", 1}, {"position", -3}});
  // Parent [1] means A, because A now stands before B.
  call(session, "bookmark_add", {{"doc", doc}, {"title", "A2"}, {"page", 3}, {"parent", {1}}});
  // Unlike paths, position counts from 0, so this puts A1 ahead of A2.
  call(session, "bookmark_add", {{"doc", doc}, {"title", "A1"}, {"page", 2}, {"parent", {1}}, {"position", 0}});

  Json listed = call(session, "bookmark_list", {{"doc", doc}});
  Json a = node("A", {1}, 1, {node("A1", {1, 1}, 2), node("A2", {1, 2}, 3)});
  a["open"] = true;
  // A null "next" says that the listing reached the end.
  EXPECT_EQ(listed, Json({{"bookmarks", {a, node("B", {2}, 4)}}, {"next", nullptr}, {"truncated", false}}));
  // A page that starts inside A: its children stand at the top level.
  listed = call(session, "bookmark_list", {{"doc", doc}, {"offset", 1}, {"limit", 2}});
  // Offsets count bookmarks in reading order, children included: A is 0, A1 is 1, A2 is 2 and B is
  // 3. Two entries from offset 1 are A1 and A2, and "next" is 3, where B follows. The paths still
  // give the place in the full outline.
  EXPECT_EQ(listed,
            Json({{"bookmarks", {node("A1", {1, 1}, 2), node("A2", {1, 2}, 3)}}, {"next", 3}, {"truncated", false}}));
  // Offset 4 equals the number of bookmarks, which gives an empty page and not an error.
  listed = call(session, "bookmark_list", {{"doc", doc}, {"offset", 4}, {"limit", 1000}});
  EXPECT_EQ(listed["bookmarks"], Json::array());
  EXPECT_EQ(listed["next"], nullptr);

  EXPECT_EQ(call(session, "bookmark_rename", {{"doc", doc}, {"path", {2}}, {"title", "Back"}})["undo"],
            "Rename bookmark");
  // Path [1, 2] is A2, whose target changes from page 3 to page 4.
  EXPECT_EQ(call(session, "bookmark_set_page", {{"doc", doc}, {"path", {1, 2}}, {"page", 4}})["undo"],
            "Set bookmark destination");
  // A2 leaves A for the top level, last.
  EXPECT_EQ(call(session, "bookmark_move", {{"doc", doc}, {"path", {1, 2}}})["undo"], "Move bookmark");
  // Deleting A takes its remaining child A1 along, so Back moves up from [2] to [1] and A2 from
  // [3] to [2].
  EXPECT_EQ(call(session, "bookmark_delete", {{"doc", doc}, {"path", {1}}})["undo"], "Delete bookmark");
  listed = call(session, "bookmark_list", {{"doc", doc}});
  EXPECT_EQ(listed["bookmarks"], Json::array({node("Back", {1}, 4), node("A2", {2}, 4)}));
  // Takes back the deletion alone, so A returns at the front with A1 below it.
  call(session, "edit_undo", {{"doc", doc}});
  EXPECT_EQ(call(session, "bookmark_list", {{"doc", doc}, {"limit", 1}})["bookmarks"][0]["title"], "A");

  // The outline is now A with child A1, then Back, then A2. Paths [5], [7] and [1, 9] therefore
  // name nothing, while [1, 1] is a real bookmark inside [1].
  const struct {
    const char* tool;
    Json args;
    std::string message;
  } refused[] = {
      {"bookmark_list", {{"doc", -1}}, "doc must be positive"},
      {"bookmark_list", {{"doc", 0}}, "no open document with id 0 (see doc_list)"},
      {"bookmark_list", {{"doc", doc}, {"offset", -1}}, "offset must be 0 or more"},
      {"bookmark_list", {{"doc", doc}, {"limit", 0}}, "limit must be from 1 to 1000"},
      {"bookmark_list", {{"doc", doc}, {"limit", 1001}}, "limit must be from 1 to 1000"},
      // Paths are read before the document is looked up.
      {"bookmark_rename", {{"doc", 99}, {"path", Json::array()}, {"title", "T"}}, "path must not be empty"},
      {"bookmark_rename", {{"doc", 99}, {"path", {0, 1}}, {"title", "T"}}, "path must be 1-based positions"},
      {"bookmark_rename", {{"doc", doc}, {"path", {1}}, {"title", " "}}, "the title must not be empty"},
      {"bookmark_move", {{"doc", doc}, {"path", {1}}, {"parent", {1, 1}}}, "a bookmark cannot be moved inside itself"},
      // A bookmark that is not there is named as the caller wrote it, 1-based.
      {"bookmark_add", {{"doc", doc}, {"title", "X"}, {"page", 1}, {"parent", {5}}}, "there is no bookmark at [5]"},
      {"bookmark_rename", {{"doc", doc}, {"path", {1, 9}}, {"title", "T"}}, "there is no bookmark at [1, 9]"},
      {"bookmark_delete", {{"doc", doc}, {"path", {7}}}, "there is no bookmark at [7]"},
      {"bookmark_set_page", {{"doc", doc}, {"path", {7}}, {"page", 1}}, "there is no bookmark at [7]"},
      {"bookmark_move", {{"doc", doc}, {"path", {7}}}, "there is no bookmark at [7]"},
      {"bookmark_add", {{"doc", doc}, {"title", "X"}, {"page", 5}}, "page 5 is out of range: the document has 4 pages"},
  };
  // The undo entry is noted first and compared after the loop, to show that the refused calls
  // recorded no edit.
  const Json before = call(session, "doc_list", Json::object())["documents"][0]["undo"];
  for (const auto& c : refused) EXPECT_EQ(refusal(session, c.tool, c.args), c.message) << c.args.dump();
  EXPECT_EQ(call(session, "doc_list", Json::object())["documents"][0]["undo"], before);
}

// Covers a document without tags, which is refused, and a tagged one from the corpus.
TEST(BookmarkTools, BookmarksFromTaggedHeadings) {
  Session session;
  const auto plain =
      session.engine().open_bytes("plain.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(2)));
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(refusal(session, "bookmark_from_structure", {{"doc", plain.value()}}),
            "this document has no tagged headings to make bookmarks from");
  // The unknown argument is reported ahead of the missing headings, so arguments are checked
  // before the tool looks at the document.
  EXPECT_EQ(refusal(session, "bookmark_from_structure", {{"doc", plain.value()}, {"page", 1}}),
            "bookmark_from_structure: unknown argument \"page\" (expected: doc)");

  const std::filesystem::path tagged = testkit::corpus_dir() / "pdfjs__bug1937438_af_from_latex.pdf";
  if (!std::filesystem::exists(tagged)) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
  const auto id =
      session.engine().open("tagged.pdf", std::nullopt,
                            std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(tagged)), std::nullopt);
  ASSERT_TRUE(id.ok());
  const Json made = call(session, "bookmark_from_structure", {{"doc", id.value()}});
  EXPECT_EQ(made["undo"], "New bookmarks from structure");
  EXPECT_EQ(made["next"], nullptr);
  // Fatal, because indexing an empty constant JSON array is undefined behaviour.
  ASSERT_FALSE(made["bookmarks"].empty());
  EXPECT_EQ(made["bookmarks"][0]["title"], "Untitled");
  EXPECT_EQ(made["bookmarks"][0]["path"], Json::array({1}));
  ASSERT_FALSE(made["bookmarks"][0]["children"].empty());
  EXPECT_EQ(made["bookmarks"][0]["children"][0]["page"], 1);
  // The reply has "bookmarks" and "next" like a listing, but not the "truncated" key that
  // bookmark_list adds.
  EXPECT_FALSE(made.contains("truncated"));
}

}  // namespace
}  // namespace vl::automation
