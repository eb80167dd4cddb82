// The members ui.state reports, which automation scripts read: pinned for
// the home view, a document and an open dialog.
#include <gtest/gtest.h>

#include <set>

#include "control_test_support.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using control::Json;
using test::ControlFixture;
using Keys = std::set<std::string>;

Keys keys_of(const Json& object) {
  Keys keys;
  for (const auto& [key, value] : object.items()) keys.insert(key);
  return keys;
}

const Keys kTop = {"active",       "autosave_enabled", "autosave_minutes",
                   "close_prompt", "combine",          "combine_unlock",
                   "compare",      "default_mode",     "dialog",
                   "docking",      "documents",        "home",
                   "language",     "left_panel",       "mode",
                   "notice",       "palette_open",     "password_prompt",
                   "progress",     "quick_tool",       "right_panel",
                   "theme",        "theme_preference", "window"};
const Keys kCombine = {"expanded", "files", "grid", "preview", "selected", "showing", "thumbnails", "view", "zoom"};
const Keys kActive = {"auto_scrolling",
                      "comment_composer_open",
                      "doc",
                      "document_notice",
                      "drop_slot",
                      "find",
                      "find_open",
                      "fit",
                      "grid_requests",
                      "grid_zoom",
                      "highlight_fields",
                      "hover_tip",
                      "layout",
                      "notice_dismissed",
                      "organize",
                      "page",
                      "page_errors",
                      "pages_on_screen",
                      "preview_requests",
                      "raster_memory",
                      "selected_comment",
                      "selected_pages",
                      "text_selection",
                      "viewport",
                      "zoom_percent"};
const Keys kDocument = {"active", "dirty", "doc", "name", "pages", "path", "tab"};

TEST_F(ControlFixture, StateKeysAtHomeWithADocumentAndWithADialogOpen) {
  Json state = ok("ui.state");
  EXPECT_EQ(keys_of(state), kTop);
  EXPECT_EQ(keys_of(state["combine"]), kCombine);
  EXPECT_TRUE(state["active"].is_null());
  EXPECT_TRUE(state["dialog"].is_null());
  EXPECT_TRUE(state["progress"].is_null());

  ASSERT_TRUE(
      test::open_pdf_bytes(app_, "two.pdf", std::nullopt, testkit::pdf(testkit::document("", 2)), std::nullopt).ok());
  state = ok("ui.state");
  EXPECT_EQ(keys_of(state), kTop);
  EXPECT_EQ(keys_of(state["active"]), kActive);
  ASSERT_EQ(state["documents"].size(), 1u);
  EXPECT_EQ(keys_of(state["documents"][0]), kDocument);

  ok("ui.command", {{"id", "page.split"}});
  state = ok("ui.state");
  EXPECT_EQ(keys_of(state), kTop);
  EXPECT_EQ(keys_of(state["active"]), kActive);
  EXPECT_EQ(state["dialog"], "Split");
}

}  // namespace
}  // namespace vl::desktop
