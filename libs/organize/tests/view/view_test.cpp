/*
 * Tests reading a document's opening view from its catalog into one InitialView record and writing
 * such a record back. Apart from one empty document, they use four pages, objects 3 to 6, so page
 * index 0 in a record is object 3. Reading is checked on whole records, so an entry that must be
 * ignored has to leave the defaults in place. Writing is checked on the PDF text of single catalog
 * entries, and a round trip joins the two.
 */
#include "organize/view.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "test_document.hpp"

namespace vl::organize::view {
namespace {

using test::entry;
using test::load_objects;
using test::obj;
using Kind = Magnification::Kind;

// Four pages (objects 3 to 6); the catalog holds `catalog`.
cos::Document view_document(const std::string& catalog, const std::string& objects = "") {
  // The catalog text goes inside object 1's dictionary. Numbers 1 to 6 are taken, so further
  // objects start at 10.
  return load_objects(test::pages_objects(4, catalog) + objects);
}

TEST(ReadInitialView, CatalogEntriesIntoOneRecord) {
  struct Case {
    std::string catalog;
    std::string objects;
    InitialView view;
  };
  const auto with = [](auto edit) {
    InitialView v;
    edit(v);
    return v;
  };
  // A plain page number is taken as it stands: 7 is kept although there are only four pages. /FitR
  // sets the page but no magnification, and a script or a named destination leaves the whole
  // record at its defaults. /HideToolbar is a reference to true and still reads as false, whereas
  // a reference to the whole /ViewerPreferences dictionary is followed.
  const Case cases[] = {
      {"", "", InitialView{}},
      {"/PageMode /FullScreen", "", with([](InitialView& v) { v.full_screen = true; })},
      {"/PageMode /UseOC /PageLayout /TwoPageRight", "",
       with([](InitialView& v) { v.page_mode = PageMode::UseOC, v.page_layout = PageLayout::TwoPageRight; })},
      {"/PageMode /Bogus /PageLayout /twopageright", "", InitialView{}},  // compared byte for byte
      {"/OpenAction [6 0 R /XYZ 0 0 2]", "", with([](InitialView& v) {
         // /XYZ holds a factor and the record a percentage, so 2 becomes 200. In the cases below,
         // a factor of 0 leaves the default magnification, and 1.0000005 is near enough to 1 to
         // read as actual size.
         v.page = 3, v.magnification = {Kind::Percent, 200};
       })},
      {"/OpenAction [6 0 R /XYZ null null 0]", "", with([](InitialView& v) { v.page = 3; })},
      {"/OpenAction [4 0 R /XYZ 10 20 1.0000005]", "",
       with([](InitialView& v) { v.page = 1, v.magnification = {Kind::ActualSize}; })},
      {"/OpenAction [7 /Fit]", "", with([](InitialView& v) { v.page = 7, v.magnification = {Kind::FitPage}; })},
      {"/OpenAction [5 0 R /FitR 0 0 100 100]", "", with([](InitialView& v) { v.page = 2; })},
      {"/OpenAction [5 0 R /FitBH 3]", "",
       with([](InitialView& v) { v.page = 2, v.magnification = {Kind::FitVisible}; })},
      {"/OpenAction << /S /GoTo /D 10 0 R >>", obj(10, "[4 0 R /FitV 3]"),
       with([](InitialView& v) { v.page = 1, v.magnification = {Kind::FitHeight}; })},
      {"/OpenAction << /S /JavaScript /JS (x) >>", "", InitialView{}},
      {"/OpenAction << /S /GoTo /D (name) >>", "", InitialView{}},
      {"/Lang (  en ) /ViewerPreferences << /FitWindow true /HideToolbar 10 0 R /Direction /R2L >>", obj(10, "true"),
       with([](InitialView& v) { v.language = "  en ", v.fit_window = true, v.right_to_left = true; })},
      {"/Lang ()", "", InitialView{}},
      {"/ViewerPreferences 10 0 R", obj(10, "<< /CenterWindow true /DisplayDocTitle true /HideMenubar false >>"),
       with([](InitialView& v) { v.center_window = true, v.display_title = true; })},
  };
  for (const Case& c : cases) EXPECT_EQ(read_initial_view(view_document(c.catalog, c.objects)), c.view) << c.catalog;
  cos::Document no_catalog = view_document("");
  // Without /Root there is no catalog to read, and the result is the default record.
  no_catalog.trailer_mut().remove("Root");
  EXPECT_EQ(read_initial_view(no_catalog), InitialView{});
}

TEST(ApplyInitialView, WritesWhatTheRecordCovers) {
  struct Case {
    const char* what;
    std::string catalog;
    InitialView view;
    const char* key;
    const char* written;
  };
  const auto with = [](auto edit) {
    InitialView v;
    edit(v);
    return v;
  };
  // Page 0 with the default magnification needs no destination, so it removes a go-to action but
  // leaves a script alone. Flags come out in a fixed order, whatever order they were set in.
  // Preferences outside the record, such as /PrintScaling, are kept, and the dictionary goes once
  // nothing is left in it.
  const Case cases[] = {
      {"full screen wins over the mode", "",
       with([](InitialView& v) { v.full_screen = true, v.page_mode = PageMode::UseOutlines; }), "PageMode",
       "/FullScreen"},
      {"UseNone removes the mode", "/PageMode /UseThumbs", InitialView{}, "PageMode", "-"},
      {"layout", "", with([](InitialView& v) { v.page_layout = PageLayout::TwoColumnLeft; }), "PageLayout",
       "/TwoColumnLeft"},
      {"fit page", "", with([](InitialView& v) { v.magnification = {Kind::FitPage}; }), "OpenAction", "[3 0 R /Fit]"},
      {"fit width", "", with([](InitialView& v) { v.page = 1, v.magnification = {Kind::FitWidth}; }), "OpenAction",
       "[4 0 R /FitH null]"},
      {"fit height", "", with([](InitialView& v) { v.magnification = {Kind::FitHeight}; }), "OpenAction",
       "[3 0 R /FitV null]"},
      {"fit visible", "", with([](InitialView& v) { v.magnification = {Kind::FitVisible}; }), "OpenAction",
       "[3 0 R /FitB]"},
      {"actual size", "", with([](InitialView& v) { v.magnification = {Kind::ActualSize}; }), "OpenAction",
       "[3 0 R /XYZ null null 1]"},
      {"percent", "", with([](InitialView& v) {
         v.magnification = {Kind::Percent, 150};
       }),
       "OpenAction", "[3 0 R /XYZ null null 1.5]"},
      {"percent clamped high", "", with([](InitialView& v) {
         // 10000 percent would be a factor of 100; 64 is the highest written.
         v.magnification = {Kind::Percent, 10000};
       }),
       "OpenAction", "[3 0 R /XYZ null null 64]"},
      {"percent clamped low", "", with([](InitialView& v) {
         // 0.5 percent would be 0.005, below the lowest factor written, 0.01.
         v.magnification = {Kind::Percent, 0.5};
       }),
       "OpenAction", "[3 0 R /XYZ null null 0.01]"},
      {"percent not a number keeps the viewer's zoom", "", with([](InitialView& v) {
         // NaN compares false with both bounds, so a clamp such as std::clamp would pass it
         // through; null is written instead, as for the default magnification.
         v.magnification = {Kind::Percent, std::numeric_limits<double>::quiet_NaN()};
       }),
       "OpenAction", "[3 0 R /XYZ null null null]"},
      {"default on a later page", "", with([](InitialView& v) { v.page = 2; }), "OpenAction",
       "[5 0 R /XYZ null null null]"},
      {"default on the first page removes a go-to", "/OpenAction << /S /GoTo /D (name) >>", InitialView{}, "OpenAction",
       "-"},
      {"default on the first page keeps a script", "/OpenAction << /S /JavaScript /JS (x) >>", InitialView{},
       "OpenAction", "<</S /JavaScript/JS (x)>>"},
      {"a destination replaces a script", "/OpenAction << /S /JavaScript /JS (x) >>",
       with([](InitialView& v) { v.magnification = {Kind::FitPage}; }), "OpenAction", "[3 0 R /Fit]"},
      {"language trimmed", "", with([](InitialView& v) { v.language = " de-CH "; }), "Lang", "(de-CH)"},
      {"language of blanks removed", "/Lang (en)", with([](InitialView& v) { v.language = "  "; }), "Lang", "-"},
      {"cleared flags remove the preferences", "/ViewerPreferences << /FitWindow true >>", InitialView{},
       "ViewerPreferences", "-"},
      {"other preferences kept", "/ViewerPreferences << /FitWindow true /PrintScaling /None >>", InitialView{},
       "ViewerPreferences", "<</PrintScaling /None>>"},
      {"flags in order", "",
       with([](InitialView& v) { v.hide_window_ui = v.fit_window = v.right_to_left = v.display_title = true; }),
       "ViewerPreferences", "<</FitWindow true/DisplayDocTitle true/HideWindowUI true/Direction /R2L>>"},
      {"a preferences object is written into the catalog", "/ViewerPreferences 10 0 R",
       with([](InitialView& v) { v.hide_menubar = true; }), "ViewerPreferences",
       "<</PrintScaling /None/HideMenubar true>>"},
  };
  for (const Case& c : cases) {
    // Only the last case refers to object 10. There /CenterWindow goes because the record has it
    // off, /PrintScaling stays, /HideMenubar is added, and the result stands inline in the
    // catalog.
    cos::Document doc = view_document(c.catalog, obj(10, "<< /PrintScaling /None /CenterWindow true >>"));
    ASSERT_TRUE(apply_initial_view(doc, c.view).ok()) << c.what;
    EXPECT_EQ(entry(doc, 1, c.key), c.written) << c.what;
    EXPECT_EQ(entry(doc, 1, "Pages"), "2 0 R") << c.what;
  }
}

TEST(ApplyInitialView, RecordsRoundTripAndBadPagesAreRefused) {
  InitialView view;
  view.full_screen = true;
  view.page = 3;
  // Written as the factor 2.5, which binary floating point holds exactly, so the record read back
  // can equal this one.
  view.magnification = {Kind::Percent, 250};
  view.language = "fr";
  view.page_layout = PageLayout::OneColumn;
  view.hide_toolbar = true;
  cos::Document doc = view_document("");
  ASSERT_TRUE(apply_initial_view(doc, view).ok());
  EXPECT_EQ(read_initial_view(doc), view);

  InitialView beyond;
  // Indexes run from 0 to 3 here: the view above uses the last one allowed, and 4 is the first one
  // refused.
  beyond.page = 4;
  cos::Document refused = view_document("");
  EXPECT_EQ(apply_initial_view(refused, beyond).error(), Error::page_out_of_range(4));
  cos::Document empty = load_objects(test::pages_objects(0));
  // An empty document has no page 0 either, so even the default record is refused.
  EXPECT_EQ(apply_initial_view(empty, InitialView{}).error(), Error::page_out_of_range(0));
  // A refused record must leave the document unchanged, so the page has to be checked before
  // anything is written.
  EXPECT_FALSE(refused.has_changes());
  EXPECT_FALSE(empty.has_changes());
}

// Two readers of one flag part in a single case: display_doc_title follows a reference at the flag
// itself, the record does not. Both follow one at /ViewerPreferences, and for both the name /true
// is not the boolean true.
TEST(DisplayDocTitle, FollowsReferences) {
  struct Case {
    std::string catalog;
    bool shown;
    bool in_record;
  };
  const Case cases[] = {
      {"/ViewerPreferences << /DisplayDocTitle true >>", true, true},
      {"/ViewerPreferences << /DisplayDocTitle 10 0 R >>", true, false},  // the record reads it where it stands
      {"/ViewerPreferences 11 0 R", true, true},
      {"/ViewerPreferences << /DisplayDocTitle /true >>", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    const cos::Document doc = view_document(c.catalog, obj(10, "true") + obj(11, "<< /DisplayDocTitle true >>"));
    EXPECT_EQ(display_doc_title(doc), c.shown) << c.catalog;
    EXPECT_EQ(read_initial_view(doc).display_title, c.in_record) << c.catalog;
  }
}

}  // namespace
}  // namespace vl::organize::view
