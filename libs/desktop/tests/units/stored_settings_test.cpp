#include <gtest/gtest.h>

#include <map>

#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "memory_storage.hpp"

namespace vl::desktop {
namespace {

using test::MemoryStorage;

// A record with members away from their defaults, in the stored form: the
// members' names, order and text are what older and newer versions read.
constexpr std::string_view kRecord =
    R"({"actions":[],"author":"Ada Lovelace","autosave_enabled":true,"autosave_minutes":7)"
    R"(,"combine_columns":{"order":["name","pages","size","modified","warnings"],"widths":null})"
    R"(,"combine_view":"list","combine_zoom":1.5,"comment_styles":[{"color":[0.0,0.4,0.87],"fill":null)"
    R"(,"opacity":1.0,"tool":"comment.eraser","width":2.0},{"color":[0.89,0.13,0.13],"fill":null)"
    R"(,"opacity":1.0,"tool":"comment.replace","width":1.0},{"color":[0.0,0.47,0.84],"fill":null)"
    R"(,"opacity":1.0,"tool":"comment.attach","width":1.0},{"color":[0.89,0.13,0.13],"fill":null)"
    R"(,"opacity":1.0,"tool":"comment.polygon","width":2.0},{"color":[0.89,0.13,0.13],"fill":null)"
    R"(,"opacity":1.0,"tool":"comment.polyline","width":2.0},{"color":[0.89,0.13,0.13],"fill":null)"
    R"(,"opacity":1.0,"tool":"comment.cloud","width":2.0},{"color":[0.0,0.0,0.0],"fill":null,"opacity":1.0)"
    R"(,"tool":"comment.callout","width":1.0},{"color":[0.0,0.47,0.84],"fill":null,"opacity":1.0)"
    R"(,"tool":"comment.caret","width":1.0},{"color":[1.0,0.82,0.0],"fill":null,"opacity":1.0)"
    R"(,"tool":"comment.note","width":1.0},{"color":[0.0,0.0,0.0],"fill":null,"opacity":1.0)"
    R"(,"tool":"comment.freetext","width":0.0},{"color":[1.0,0.94,0.0],"fill":null,"opacity":1.0)"
    R"(,"tool":"comment.highlight","width":1.0},{"color":[0.0,0.47,0.84],"fill":null,"opacity":1.0)"
    R"(,"tool":"comment.underline","width":1.0},{"color":[0.89,0.13,0.13],"fill":null,"opacity":1.0)"
    R"(,"tool":"comment.strikeout","width":1.0},{"color":[0.18,0.62,0.36],"fill":null,"opacity":1.0)"
    R"(,"tool":"comment.squiggly","width":1.0},{"color":[0.0,0.4,0.87],"fill":null,"opacity":1.0)"
    R"(,"tool":"comment.ink","width":2.0},{"color":[0.89,0.13,0.13],"fill":null,"opacity":1.0)"
    R"(,"tool":"comment.line","width":2.0},{"color":[0.89,0.13,0.13],"fill":null,"opacity":1.0)"
    R"(,"tool":"comment.arrow","width":2.0},{"color":[0.89,0.13,0.13],"fill":null,"opacity":1.0)"
    R"(,"tool":"comment.square","width":2.0},{"color":[0.89,0.13,0.13],"fill":null,"opacity":1.0)"
    R"(,"tool":"comment.circle","width":2.0}],"comments_panel_closed":true,"custom_stamps":[])"
    R"(,"date_format":"m/d/yyyy","date_language":null,"default_layout":"two-up","default_mode":"all")"
    R"(,"default_zoom":"fit-page","digital_ids":[],"docking":{"hidden":[],"layout":{"floating":[])"
    R"(,"root":{"Split":{"axis":"Horizontal","first":{"Tabs":{"active":0,"panels":["tools"]}})"
    R"(,"second":{"Split":{"axis":"Horizontal","first":{"Tabs":{"active":0,"panels":["canvas"]}})"
    R"(,"second":{"Tabs":{"active":0,"panels":["inspector"]}},"size":{"FixedSecond":330.0}}})"
    R"(,"size":{"FixedFirst":272.0}}}}},"docking_left_open":true,"docking_right":"Bookmarks")"
    R"(,"flatten_fill_sign":false,"highlight_fields":true,"initials":null,"javascript":true,"language":"de")"
    R"(,"last_session":null,"page_cache_mib":96,"page_shadows_enabled":true,"pinned_folders":[],"recent":[],"recent_limit":12)"
    R"(,"reopen_last_session":false,"signature":null,"signature_image":null,"signature_text":null)"
    R"(,"theme":"Dark","trusted":[],"ui_scale":1.25,"update_pdf_modification_date":true})";

TEST(StoredSettings, AFixedRecordLoadsAndSavesToTheSameText) {
  App app{register_units};
  app.load_settings(kRecord);
  EXPECT_EQ(app.settings().author, "Ada Lovelace");
  EXPECT_EQ(app.settings().theme, ThemePreference::Dark);
  EXPECT_EQ(app.settings().autosave_minutes, 7u);
  EXPECT_EQ(app.settings().combine_view, CombineView::List);
  EXPECT_EQ(app.settings().combine_zoom, 1.5f);
  EXPECT_EQ(app.settings().page_cache_mib, 96u);
  EXPECT_TRUE(app.settings().comments_panel_closed);
  EXPECT_EQ(app.settings().docking.right_panel, RightPanel::Bookmarks);
  MemoryStorage storage;
  app.save(storage);
  EXPECT_EQ(storage.get_string(kSettingsKey), std::string(kRecord));
}

}  // namespace
}  // namespace vl::desktop
