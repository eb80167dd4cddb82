// Whole-document services around combining and splitting: the pages the
// bookmarks jump to, and a second file's pages before it is used.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/source_document.hpp"
#include "engine_test_support.hpp"

namespace vl::engine {
namespace {

using test::text;

TEST(Documents, BookmarkTargetsInPageOrderOnce) {
  Engine engine;
  const DocumentId id = engine.open("a.pdf", std::nullopt, test::drawn_pdf(), std::nullopt).value();
  const Edit bookmarks =
      Batch{"Bookmarks",
            {
                AddBookmark{{}, "Results", 0, 2}, AddBookmark{{}, "Appendix", 1, 2}, AddBookmark{{}, "Intro", 2, 0},
                AddBookmark{{2}, "Method", 0, 1},  // nested: listed too
                AddBookmark{{}, "Results", 3, 2},  // the same pair again
            }};
  ASSERT_EQ(text(engine.apply(id, bookmarks)), "ok");
  const std::vector<BookmarkTarget> expected{{0, "Intro"}, {1, "Method"}, {2, "Appendix"}, {2, "Results"}};
  EXPECT_EQ(engine.outline(id), expected);
  EXPECT_TRUE(engine.outline(99).empty());
}

TEST(Documents, ProbingASecondFile) {
  const FileBytes three = test::drawn_pdf();
  ASSERT_EQ(probe_file_pages("three.pdf", three).value().size(), 3u);
  EXPECT_EQ(count_source_pages(three, std::nullopt), 3u);

  // Protected: refused without its password, counted with it.
  Engine engine;
  const DocumentId id = engine.open("a.pdf", std::nullopt, three, std::nullopt).value();
  ASSERT_EQ(text(engine.apply(id, test::protect("pw"))), "ok");
  const FileBytes locked = engine.save_incremental_bytes(id).value();
  EXPECT_EQ(probe_file_pages("locked.pdf", locked).error().message(),
            "couldn't use locked.pdf: it is password-protected");
  EXPECT_EQ(count_source_pages(locked, std::nullopt), std::nullopt);
  EXPECT_EQ(count_source_pages(locked, "pw"), 3u);

  const FileBytes junk = std::make_shared<const base::ByteVec>(base::to_vec("not a pdf"));
  EXPECT_TRUE(probe_file_pages("junk.txt", junk).error().message().starts_with("couldn't use junk.txt: "));
  EXPECT_EQ(count_source_pages(junk, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace vl::engine
