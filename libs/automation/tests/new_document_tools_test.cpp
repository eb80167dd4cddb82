/*
 * Takes small PDFs whose pages carry known texts through extracting, inserting, replacing,
 * combining and splitting, then reads the texts back to see which pages landed where and in what
 * order. Results go two ways: a new document opened in the session, or files written under its
 * root when an output path or folder is given. Most tests share a workspace that confines the
 * session to a scratch folder, so relative paths resolve there and paths leading out are refused.
 * The refusal tables compare whole messages, so a change of wording in a tool has to be made here
 * too. The protection test also needs qpdf and is skipped without it.
 */
#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::call;
using test::refusal;

// A session confined to a scratch folder holding a.pdf (3 pages) and
// b.pdf (2 pages, "Other 1", "Other 2").
struct Workspace {
  // Declared before the session so that it is destroyed after it: members go in reverse order, and
  // the session may still hold files of this folder.
  testkit::ScratchDir folder;
  Session session;
  fs::path root;
  // Uses EXPECT because gtest's ASSERT macros return from the function and can't be used in a
  // constructor.
  Workspace() {
    EXPECT_TRUE(testkit::write_file(folder / "a.pdf", test::numbered_pdf(3)));
    EXPECT_TRUE(testkit::write_file(folder / "b.pdf", test::text_pdf({"Other 1", "Other 2"})));
    EXPECT_TRUE(session.with_root(folder.path()).ok());
    // Taken from the session and not from the folder, so that expected paths and messages use the
    // same spelling of the root as the tools do.
    root = *session.root();
  }
  // Opens the file as a further document of the same session and gives its page texts in order, so
  // a written file is checked by its content and not just by its name.
  std::vector<std::string> file_texts(const std::string& path) {
    const Json doc = call(session, "doc_open", {{"path", path}})["doc"];
    return test::page_texts(session, doc);
  }
};

// Files the tools make from a protected file read without owner rights are
// protected the same way; opened in the session, they keep the restrictions.
// A combined file is a new document: it has no password, and says so.
TEST(NewDocumentTools, NewFilesKeepTheSecurityOfTheirSource) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  // Two rounds: a file that opens freely but is restricted, and one that also needs a password to
  // open.
  for (const std::optional<std::string>& open_password :
       {std::optional<std::string>(), std::optional<std::string>("user")}) {
    SCOPED_TRACE(open_password.value_or("no open password"));
    Workspace w;
    const Json author = call(w.session, "doc_open", {{"path", "a.pdf"}})["doc"];
    Json protect = {{"doc", author}, {"permissions_password", "owner"}, {"printing", "none"}, {"changes", "pages"}};
    if (open_password) protect["open_password"] = *open_password;
    // Protecting changes the open document; the restrictions reach the disk with the save that
    // follows, and the rest of the test works from that saved file.
    call(w.session, "doc_protect", protect);
    call(w.session, "doc_save", {{"doc", author}, {"path", "locked.pdf"}});
    // The whole report qpdf gives for the source serves as the expected value, so any setting lost
    // or changed in a copy shows up as a difference.
    const std::string expected = testkit::qpdf_security(w.root / "locked.pdf", open_password);
    // Guards the comparisons below: if the source had come out unprotected, unprotected copies
    // would match it and the test would prove nothing.
    ASSERT_NE(expected.find("print low resolution: not allowed"), std::string::npos) << expected;

    // Opened with at most the open password, never the permissions password, so the session has no
    // owner rights.
    Json open = {{"path", "locked.pdf"}};
    if (open_password) open["password"] = *open_password;
    const Json doc = call(w.session, "doc_open", open)["doc"];
    call(w.session, "page_extract", {{"doc", doc}, {"pages", {2, 1}}, {"out", "extract.pdf"}});
    call(w.session, "page_extract", {{"doc", doc}, {"pages", {3}}, {"separate", true}, {"out_dir", "pages"}});
    // Three pages cut every two give pages 1 to 2 and page 3, hence the two part files checked
    // below.
    call(w.session, "doc_split", {{"doc", doc}, {"every", 2}, {"out_dir", "parts"}});
    // Runs parallel to the paths: null for b.pdf, then the open password or null for locked.pdf.
    // Both branches are wrapped in Json because the conditional operator needs a common type.
    Json passwords = Json::array({nullptr, open_password ? Json(*open_password) : Json(nullptr)});
    const Json joined = call(w.session, "doc_combine",
                             {{"paths", {"b.pdf", "locked.pdf"}}, {"passwords", passwords}, {"out", "joined.pdf"}});
    EXPECT_EQ(testkit::qpdf_security(w.root / "joined.pdf", std::nullopt), "File is not encrypted\n");
    EXPECT_EQ(joined["notes"], Json::array({"1 protected file was unlocked; the combined file has no password"}));
    for (const char* made :
         {"extract.pdf", "pages/locked-page3.pdf", "parts/locked-part1.pdf", "parts/locked-part2.pdf"}) {
      SCOPED_TRACE(made);
      EXPECT_EQ(testkit::qpdf_security(w.root / made, open_password), expected);
      // Only a file with an open password can turn qpdf away when none is given. In the other
      // round the same call would simply read the file.
      if (open_password) {
        EXPECT_EQ(testkit::qpdf_security(w.root / made, std::nullopt), "refused");
      }
    }

    // Opened in the session, the copy still refuses what the source refused.
    const Json copy = call(w.session, "page_extract", {{"doc", doc}, {"pages", {1}}})["document"];
    EXPECT_EQ(copy["encrypted"], true);
    // The restrictions don't stop the session from reading the page.
    EXPECT_EQ(test::page_texts(w.session, copy["doc"]), std::vector<std::string>{"Page 1"});
    const Json combined =
        call(w.session, "doc_combine", {{"paths", {"b.pdf", "locked.pdf"}}, {"passwords", passwords}})["document"];
    EXPECT_EQ(combined["encrypted"], false);
    // The edit itself is the check: a document combined from a restricted source accepts a new
    // title.
    call(w.session, "doc_set_info", {{"doc", combined["doc"]}, {"key", "Title"}, {"value", "x"}});
  }
}

TEST(NewDocumentTools, ExtractToANewDocumentFilesAndDelete) {
  Workspace w;
  const Json doc = call(w.session, "doc_open", {{"path", "a.pdf"}})["doc"];
  // Without out the copy opens; repeats are pages of their own.
  Json extracted = call(w.session, "page_extract", {{"doc", doc}, {"pages", {3, 1, 3}}});
  // The new document has no file yet, so its name is made from the source's, and the reply carries
  // no path.
  EXPECT_EQ(extracted["document"]["name"], "a.pdf (extract)");
  EXPECT_FALSE(extracted.contains("path"));
  EXPECT_EQ(test::page_texts(w.session, extracted["document"]["doc"]),
            (std::vector<std::string>{"Page 3", "Page 1", "Page 3"}));
  // With out the file is written and nothing opens unless asked.
  extracted = call(w.session, "page_extract", {{"doc", doc}, {"pages", {2}}, {"out", "x/two.pdf"}});
  // The folder x did not exist before; the tool creates it.
  EXPECT_EQ(extracted["path"], (w.root / "x" / "two.pdf").string());
  EXPECT_FALSE(extracted.contains("document"));
  EXPECT_EQ(extracted["bytes"], fs::file_size(w.root / "x" / "two.pdf"));

  extracted = call(w.session, "page_extract",
                   {{"doc", doc}, {"pages", {3, 1}}, {"separate", true}, {"out_dir", "one"}, {"delete", true}});
  // The files are listed in the order the pages were asked for, 3 before 1, and named after the
  // page's number in the source.
  EXPECT_EQ(extracted["files"],
            Json::array({(w.root / "one" / "a-page3.pdf").string(), (w.root / "one" / "a-page1.pdf").string()}));
  // Pages 3 and 1 went together in one undo step, which leaves the original with the page that
  // reads "Page 2".
  EXPECT_EQ(extracted["original"]["pages"], 1);
  EXPECT_EQ(extracted["original"]["undo"], "Delete pages");
  EXPECT_EQ(w.file_texts("one/a-page3.pdf"), std::vector<std::string>{"Page 3"});
  // Deleting every page fails after the copy was made.
  EXPECT_EQ(refusal(w.session, "page_extract", {{"doc", doc}, {"pages", {1}}, {"out", "last.pdf"}, {"delete", true}}),
            "a document must keep at least one page");
  // One page was left, so deleting page 1 would have emptied the document. The file written before
  // that refusal is not taken back.
  EXPECT_TRUE(fs::exists(w.root / "last.pdf"));
}

TEST(NewDocumentTools, PagesOfOtherFilesInsertedReplacedAndCombined) {
  Workspace w;
  const Json doc = call(w.session, "doc_open", {{"path", "a.pdf"}})["doc"];
  // The position is where the inserted page ends up: page 2 of b.pdf becomes page 2 here and the
  // old page 2 moves to 3.
  EXPECT_EQ(call(w.session, "page_insert_file", {{"doc", doc}, {"path", "b.pdf"}, {"at", 2}, {"pages", {2}}})["undo"],
            "Insert pages from b.pdf");
  EXPECT_EQ(test::page_texts(w.session, doc), (std::vector<std::string>{"Page 1", "Other 2", "Page 2", "Page 3"}));
  // Without from_pages: the other file's first pages, as many as replaced.
  EXPECT_EQ(call(w.session, "page_replace", {{"doc", doc}, {"pages", {3, 4}}, {"path", "b.pdf"}})["undo"],
            "Replace pages");
  // Pages 3 and 4, which read "Page 2" and "Page 3", gave way to the two pages of b.pdf in their
  // order.
  EXPECT_EQ(test::page_texts(w.session, doc), (std::vector<std::string>{"Page 1", "Other 2", "Other 1", "Other 2"}));
  EXPECT_EQ(
      refusal(w.session, "page_replace", {{"doc", doc}, {"pages", {1}}, {"path", "b.pdf"}, {"from_pages", {1, 2}}}),
      "2 pages can't replace 1");

  // A third file is needed for the groups case below, where group 1 names a.pdf first and c.pdf
  // later.
  ASSERT_TRUE(testkit::write_file(w.folder / "c.pdf", test::numbered_pdf(1)));

  // Lists given beside paths must match it in length and type, with null for no value. A group
  // number stands for one file, so using it for two different paths is refused.
  // 18446744073709551615 is the largest unsigned 64-bit value, the top end of what the JSON type
  // can hold as an integer.
  const struct {
    Json args;
    std::string message;
  } refused[] = {
      {{{"paths", {"a.pdf"}}}, "combine needs at least two files"},
      {{{"paths", {"a.pdf", "b.pdf", "a.pdf"}}, {"pages", {"1", nullptr}}},
       "pages must list a range (or null) for each path"},
      {{{"paths", {"a.pdf", "b.pdf"}}, {"pages", {nullptr, 7}}}, "pages[1] must be a range string or null"},
      {{{"paths", {"a.pdf", "b.pdf"}}, {"passwords", {nullptr, 7}}},
       "passwords must list a password (or null) for each path"},
      {{{"paths", {"a.pdf", "b.pdf"}}, {"groups", {-1, nullptr}}}, "groups must list a number (or null) for each path"},
      {{{"paths", {"a.pdf", "b.pdf", "c.pdf"}}, {"groups", {1, nullptr, 1}}},
       "groups[2]: group 1 is " + (w.root / "a.pdf").string() + ", not " + (w.root / "c.pdf").string()},
      {{{"paths", {"a.pdf", "b.pdf"}}, {"groups", {18446744073709551615ull, nullptr}}}, "group numbers are too large"},
      {{{"paths", {"a.pdf", "../b.pdf"}}}, "../b.pdf is outside the allowed directory " + w.root.string()},
  };
  for (const auto& c : refused) EXPECT_EQ(refusal(w.session, "doc_combine", c.args), c.message) << c.args.dump();

  // a.pdf split around b.pdf and read once: its first page, b, the rest.
  Json combined =
      call(w.session, "doc_combine",
           {{"paths", {"a.pdf", "b.pdf", "a.pdf"}}, {"pages", {"1", nullptr, "2-"}}, {"groups", {1, nullptr, 1}}});
  EXPECT_EQ(combined["document"]["name"], "Combined");
  EXPECT_EQ(test::page_texts(w.session, combined["document"]["doc"]),
            (std::vector<std::string>{"Page 1", "Other 1", "Other 2", "Page 2", "Page 3"}));
  // Three paths give two bookmarks: the entries of group 1 count as one source, marked where its
  // first page stands. The titles are the file names without the extension.
  const Json marks = call(w.session, "bookmark_list", {{"doc", combined["document"]["doc"]}});
  ASSERT_EQ(marks["bookmarks"].size(), 2u);
  EXPECT_EQ(marks["bookmarks"][0]["title"], "a");
  EXPECT_EQ(marks["bookmarks"][1]["title"], "b");
  // Without groups the same file twice is copied twice.
  combined = call(w.session, "doc_combine", {{"paths", {"b.pdf", "b.pdf"}}, {"out", "bb.pdf"}});
  // Written to a file, so no document opens; the four pages are then read back from the disk.
  EXPECT_FALSE(combined.contains("document"));
  EXPECT_EQ(w.file_texts("bb.pdf"), (std::vector<std::string>{"Other 1", "Other 2", "Other 1", "Other 2"}));
}

TEST(NewDocumentTools, SplitByEachRuleWithNamesAndFailures) {
  Workspace w;
  // Opened from memory under the name report.pdf. There is no such file on disk; the name is where
  // "report" in the part names comes from.
  const auto id =
      w.session.engine().open_bytes("report.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(10)));
  ASSERT_TRUE(id.ok());
  const Json doc = id.value();
  // Naming no rule and naming two get the same message. The last row uses a valid rule, so that
  // the folder is the only thing left to refuse.
  const struct {
    Json args;
    std::string message;
  } refused[] = {
      {{{"out_dir", "o"}},
       "pass exactly one of every (pages per file), before (page numbers), bookmarks: true, or max_mb"},
      {{{"out_dir", "o"}, {"every", 2}, {"max_mb", 1}},
       "pass exactly one of every (pages per file), before (page numbers), bookmarks: true, or max_mb"},
      {{{"out_dir", "o"}, {"every", 0}}, "every must be a positive page count"},
      {{{"out_dir", "o"}, {"max_mb", -1}}, "max_mb must be positive"},
      {{{"out_dir", "o"}, {"before", {0}}}, "page numbers start at 1 (got 0)"},
      {{{"out_dir", "o"}, {"bookmarks", true}}, "the document has no top-level bookmarks"},
      // The folder is looked at only after the split.
      {{{"out_dir", "../o"}, {"every", 4}}, "../o is outside the allowed directory " + w.root.string()},
  };
  // Copied by value, as the entries are const and each needs the document added before the call.
  for (auto c : refused) {
    c.args["doc"] = doc;
    EXPECT_EQ(refusal(w.session, "doc_split", c.args), c.message) << c.args.dump();
  }
  // None of the refused calls may have created the output folder.
  EXPECT_FALSE(fs::exists(w.root / "o"));

  // "bookmarks": false beside "every" counts as one rule.
  Json files =
      call(w.session, "doc_split", {{"doc", doc}, {"every", 4}, {"bookmarks", false}, {"out_dir", "o"}})["files"];
  // Ten pages cut every four give 4, 4 and 2: the last part takes what remains.
  EXPECT_EQ(files,
            Json::parse(R"([{"first_page":1,"last_page":4,"path":")" + (w.root / "o" / "report-part1.pdf").string() +
                        R"("},{"first_page":5,"last_page":8,"path":")" + (w.root / "o" / "report-part2.pdf").string() +
                        R"("},{"first_page":9,"last_page":10,"path":")" + (w.root / "o" / "report-part3.pdf").string() +
                        R"("}])"));
  EXPECT_EQ(w.file_texts("o/report-part3.pdf"), (std::vector<std::string>{"Page 9", "Page 10"}));

  // Titles become names; a title repeated in another case gets -2.
  call(w.session, "bookmark_add", {{"doc", doc}, {"title", "Intro"}, {"page", 1}});
  call(w.session, "bookmark_add", {{"doc", doc}, {"title", "A/B: C"}, {"page", 4}});
  call(w.session, "bookmark_add", {{"doc", doc}, {"title", "intro"}, {"page", 7}});
  files = call(w.session, "doc_split", {{"doc", doc}, {"bookmarks", true}, {"out_dir", "b"}})["files"];
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0]["path"], (w.root / "b" / "report-Intro.pdf").string());
  // The slash and the colon become underscores while the space stays, so "A/B: C" turns into "A_B_
  // C".
  EXPECT_EQ(files[1]["path"], (w.root / "b" / "report-A_B_ C.pdf").string());
  // On a file system that ignores case, report-intro.pdf would overwrite report-Intro.pdf, so the
  // names are compared without regard to case.
  EXPECT_EQ(files[2]["path"], (w.root / "b" / "report-intro-2.pdf").string());
  // The part ends just before the next bookmark's page, 7.
  EXPECT_EQ(files[1]["last_page"], 6);

  // The repeated 3 cuts only once: pages 1 to 2, 3 to 7 and 8 to 10.
  files = call(w.session, "doc_split", {{"doc", doc}, {"before", {3, 3, 8}}, {"out_dir", "c"}})["files"];
  EXPECT_EQ(files.size(), 3u);
  // A tiny size limit gives one page per file.
  files = call(w.session, "doc_split", {{"doc", doc}, {"max_mb", 0.0001}, {"out_dir", "d"}})["files"];
  // 0.0001 MB is around a hundred bytes, less than a one-page PDF takes. A page can't be divided,
  // so it is written even though it is over the limit.
  EXPECT_EQ(files.size(), 10u);

  // A folder in the way of the second part: the failure names it and the
  // parts that were written.
  fs::create_directories(w.root / "e" / "report-part2.pdf");
  const std::string message = refusal(w.session, "doc_split", {{"doc", doc}, {"every", 4}, {"out_dir", "e"}});
  // Part 3 is among the written files, so a part that fails does not stop those after it, and the
  // parts that worked are kept.
  EXPECT_EQ(message, "1 of 3 files not written: " + (w.root / "e" / "report-part2.pdf").string() +
                         ": is a folder, not a file (written: " + (w.root / "e" / "report-part1.pdf").string() + " " +
                         (w.root / "e" / "report-part3.pdf").string() + ")");
}

// Only the top-level bookmarks cut, each part named once with ".pdf" and
// short enough for any file system; nested bookmarks name nothing.
TEST(NewDocumentTools, SplitAtTopLevelBookmarksOnly) {
  Workspace w;
  const auto id =
      w.session.engine().open_bytes("book.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(10)));
  ASSERT_TRUE(id.ok());
  const Json doc = id.value();
  // Longer than the 255 bytes that common file systems allow for a name, so the title has to be
  // shortened.
  const std::string long_title(300, 'x');
  // The first title already ends in .pdf, which must not give book-Ch1.pdf.pdf.
  const std::pair<std::string, int> top[] = {{"Ch1.pdf", 1}, {"Two", 3}, {long_title, 5}, {"Four", 8}};
  for (const auto& [title, page] : top)
    call(w.session, "bookmark_add", {{"doc", doc}, {"title", title}, {"page", page}});
  // Pairs of the parent's position among the top-level bookmarks, counted from 1, and the page.
  // Together with the top-level ones they put a bookmark on every one of the ten pages, so a split
  // that followed nested bookmarks too would give ten files instead of four.
  const std::pair<int, int> nested[] = {{1, 2}, {2, 4}, {3, 6}, {3, 7}, {4, 9}, {4, 10}};
  for (const auto& [parent, page] : nested) {
    call(w.session, "bookmark_add",
         {{"doc", doc}, {"title", "sub " + std::to_string(page)}, {"page", page}, {"parent", {parent}}});
  }
  const Json files = call(w.session, "doc_split", {{"doc", doc}, {"bookmarks", true}, {"out_dir", "t"}})["files"];
  ASSERT_EQ(files.size(), 4u);
  // The long title is cut to 195 characters: with "book-" in front that makes 200, and 204 with
  // the extension.
  const std::string names[] = {"book-Ch1.pdf", "book-Two.pdf", "book-" + std::string(195, 'x') + ".pdf",
                               "book-Four.pdf"};
  // The starts are the pages of the four top-level bookmarks, in the same order as the names.
  const int first_pages[] = {1, 3, 5, 8};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(files[k]["path"], (w.root / "t" / names[k]).string());
    EXPECT_EQ(files[k]["first_page"], first_pages[k]);
  }
  // The last part runs to the end of the document, over the nested bookmarks on pages 9 and 10.
  EXPECT_EQ(w.file_texts("t/book-Four.pdf"), (std::vector<std::string>{"Page 8", "Page 9", "Page 10"}));
}

}  // namespace
}  // namespace vl::automation
