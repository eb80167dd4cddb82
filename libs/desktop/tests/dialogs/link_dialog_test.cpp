// The link dialog: its pure parts in tables (the line style and thickness
// choices over the stored values, when OK may be pressed, the record an
// opening fills, the edit OK makes), and in the application on a
// three-page document built here: a drag with the link tool opens "Create
// Link" and OK adds one web link over that rectangle in one undo step; a
// double click on a link opens "Link Properties" with its values and OK
// changes them; Cancel changes nothing; the page field stays within the
// document; a link gone from the list opens as a new one that the engine
// refuses.
#include "dialogs/link_props/link_dialog.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "app_window_fixture.hpp"
#include "dialogs/link_props/link_props_dialog.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "tools/link/link_tool.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using annot::links::LinkHighlight;
using annot::links::LinkInfo;
using annot::links::LinkStyle;
using annot::links::LinkTarget;
using link_ui::LinkDialogState;

// Short forms for the two targets used in the tables and in the checks of the document.
LinkTarget uri(std::string text) { return LinkTarget{LinkTarget::Uri{std::move(text)}}; }
// Pages are counted from 0 here, while the dialog's target_page counts from 1: to_page(4) is page
// 5 in the dialog.
LinkTarget to_page(std::size_t index) { return LinkTarget{LinkTarget::Page{index}}; }

// A style stores two flags but the list shows one choice: 0 for neither, 1 for dashed, 2 for
// underline. With both flags set, dashed wins.
TEST(LinkLineStyle, TheChoiceShowsOneFlagAndSetsBoth) {
  struct Case {
    bool dashed;
    bool underline;
    std::size_t shown;
  };
  for (const Case& c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 1}}) {
    LinkStyle style;
    style.dashed = c.dashed;
    style.underline = c.underline;
    EXPECT_EQ(link_ui::line_style_index(style), c.shown) << c.dashed << c.underline;
  }
  struct Set {
    std::size_t index;
    bool dashed;
    bool underline;
  };
  for (const Set& c : {Set{0, false, false}, Set{1, true, false}, Set{2, false, true}}) {
    LinkStyle style;
    // Both flags start set, so a choice that only set its own flag and left the other would fail.
    style.dashed = style.underline = true;
    link_ui::set_line_style(style, c.index);
    EXPECT_EQ(style.dashed, c.dashed) << c.index;
    EXPECT_EQ(style.underline, c.underline) << c.index;
    EXPECT_EQ(link_ui::line_style_index(style), c.index);
  }
}

TEST(LinkThickness, WidthsFallIntoThinMediumAndThick) {
  // Each boundary belongs to the thinner choice: up to 1 is thin, above 1 up to 2 is medium, and
  // anything more is thick. So 1.5 gives 1 and 2.5 gives 2.
  for (const auto& [width, index] :
       std::vector<std::pair<double, std::size_t>>{{0.5, 0}, {1, 0}, {1.5, 1}, {2, 1}, {2.5, 2}, {3, 2}, {12, 2}}) {
    EXPECT_EQ(link_ui::thickness_index(width), index) << width;
  }
}

TEST(LinkReady, AWebLinkNeedsMoreThanThePrefixAndThreeBytes) {
  struct Case {
    bool web;
    const char* address;
    bool ready;
  };
  for (const Case& c :
       {Case{true, "https://", false}, Case{true, "  https://\t", false}, Case{true, "ftp", false},
        Case{true, "  ftp  ", false}, Case{true, "", false}, Case{true, "http://", true}, Case{true, "abcd", true},
        Case{true, " https://example.org ", true}, Case{false, "", true}, Case{false, "https://", true}}) {
    LinkDialogState state;
    state.goes_to_web = c.web;
    state.address = c.address;
    EXPECT_EQ(link_ui::ready(state), c.ready) << c.web << " '" << c.address << "'";
  }
}

TEST(LinkRecord, AnOpeningFillsTheRecordFromTheListedLinkOrForANewOne) {
  LinkStyle shown;
  shown.border = true;
  shown.width = 2;
  shown.color = {1, 0, 0};
  // Each entry starts with its page and its index on that page. The indexes have gaps and differ
  // from the positions in this list, so a lookup by position would pick the wrong link.
  const std::vector<LinkInfo> links = {
      {0, 2, std::nullopt, {10, 20, 110, 40}, uri("https://example.org/a"), shown},
      {1, 0, std::nullopt, {5, 5, 50, 50}, to_page(4), {}},
      {1, 3, std::nullopt, {5, 60, 50, 90}, LinkTarget{LinkTarget::Other{"Launch"}}, {}},
  };
  const cos::Rect dragged{72, 100, 144, 130};
  struct Case {
    const char* what;
    std::uint64_t page;
    std::optional<cos::Rect> area;
    std::optional<std::uint64_t> existing;
    LinkDialogState want;
  };
  const std::vector<Case> cases = {
      {"a new link", 0, dragged, std::nullopt, {0, std::nullopt, "https://", {}, 0, dragged, 1, true}},
      {"a web link", 0, std::nullopt, 2, {0, 2, "https://example.org/a", shown, 0, {10, 20, 110, 40}, 1, true}},
      {"a page link", 1, std::nullopt, 0, {0, 0, "https://", {}, 1, {5, 5, 50, 50}, 5, false}},
      {"another action", 1, std::nullopt, 3, {0, 3, "https://", {}, 1, {5, 60, 50, 90}, 1, false}},
      // The same index on another page is not that link.
      {"gone from the list", 1, std::nullopt, 2, {0, std::nullopt, "https://", {}, 1, {}, 1, true}},
  };
  // The last case asks for index 2 on page 1. Only page 0 has an index 2, so the record becomes
  // that of a new link with an empty area.
  for (const Case& c : cases) {
    EXPECT_EQ(link_ui::opened_record(links, c.page, c.area, c.existing), c.want) << c.what;
  }
}

TEST(LinkEdit, OkMakesAnAddOrAChangeWithTheTrimmedAddressOrThePageIndex) {
  LinkStyle look;
  look.dashed = true;
  const cos::Rect area{1, 2, 30, 40};
  struct Case {
    const char* what;
    LinkDialogState state;
    engine::Edit want;
  };
  // A change passes no new rectangle, although the record holds an area, so the link stays where
  // it is. Target page 5 gives index 4; page 0 gives index 0 instead of wrapping below zero.
  const std::vector<Case> cases = {
      {"new web link",
       {0, std::nullopt, " https://example.org\n", look, 2, area, 1, true},
       engine::AddLink{uri("https://example.org"), look, 2, area}},
      {"new page link",
       {0, std::nullopt, "https://example.org", look, 0, area, 3, false},
       engine::AddLink{to_page(2), look, 0, area}},
      {"changed page link",
       {0, 4, "https://", look, 1, area, 5, false},
       engine::EditLink{std::nullopt, to_page(4), look, 1, 4}},
      {"changed web link",
       {0, 0, "http://x.org ", {}, 1, area, 5, true},
       engine::EditLink{std::nullopt, uri("http://x.org"), LinkStyle{}, 1, 0}},
      {"page 0", {0, 0, "", {}, 0, area, 0, false}, engine::EditLink{std::nullopt, to_page(0), LinkStyle{}, 0, 0}},
  };
  for (const Case& c : cases) {
    const engine::Edit made = link_ui::link_edit(c.state);
    EXPECT_EQ(made, c.want) << c.what;
    // Whether a link exists is told by the optional and not by its number: index 0 is a real link
    // and must give the label for a change.
    EXPECT_EQ(made.label(), c.state.existing ? "Change link properties" : "Add link") << c.what;
  }
}

// Runs the dialog inside the application, with a three-page document open and the link tool active
// at the start of each test.
class LinkDialogFlow : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        test::open_pdf_bytes(app_, "three.pdf", std::nullopt, testkit::pdf(testkit::document("", 3)), std::nullopt)
            .ok());
    // The whole first page has to be on screen, as the tests drag and click at fractions of it.
    ASSERT_TRUE(app_.run_command("view.fit_one_page").ok());
    settle();
    ASSERT_TRUE(app_.run_command("edit.link").ok());
    settle();
  }
  DocView& view() { return *app_.active_view(); }
  const engine::Document& document() { return *app_.engine().document(view().id); }
  // Lists the links anew from the engine's current document on each call, so a list kept in a
  // variable still shows the state before an edit.
  std::vector<LinkInfo> links() { return annot::links::list_links(document().parsed()->document); }
  // A reference to the dialog's own record. Tests write into it instead of working the widgets,
  // then call settle() so that the dialog is drawn with the new values.
  std::optional<LinkDialogState>& record() { return app_.unit<LinkPropsDialog>().state(); }
  // Setting pending_open or pending_new here and settling opens the dialog without a pointer
  // gesture.
  link_ui::LinkToolState& tool() { return app_.unit<LinkTool>().state(view().id); }
  bool open() { return app_.dialog() == Dialog{DialogKind::LinkProps}; }
  // A point of the first page at fractions of its width and height.
  std::array<float, 2> at(float fx, float fy) {
    // The first page's rectangle on screen; at(0, 0) is its top left corner and at(0.5, 0.5) its
    // centre.
    const canvas::Rect& r = view().placements.front().second.rect;
    return {r[0] + fx * (r[2] - r[0]), r[1] + fy * (r[3] - r[1])};
  }
  // One full click: move, press, release. Two calls in a row at one point make a double click.
  void click_at(std::array<float, 2> p) {
    send({shell::PointerMoved{p[0], p[1]}});
    send({shell::PointerButtonEvent{p[0], p[1], shell::PointerButton::Primary, true, {}}});
    send({shell::PointerButtonEvent{p[0], p[1], shell::PointerButton::Primary, false, {}}});
  }
  void click(const std::string& role, const std::string& label) {
    const std::optional<a11y::NodeId> node = enabled_widget(app_, role, label);
    ASSERT_TRUE(node) << role << " " << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *node}});
  }
  // What the drop-down lists show, sorted.
  std::vector<std::string> lists() {
    std::vector<std::string> shown;
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "ComboBox") shown.push_back(node.value.value_or(""));
    }
    // Sorted so that the expected lists do not depend on the order of the tree's nodes.
    std::sort(shown.begin(), shown.end());
    return shown;
  }
  std::optional<a11y::NodeId> field_showing(const std::string& text) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "TextInput" && node.value == text) return id;
    }
    return std::nullopt;
  }
  // Adds the link through the engine, without the dialog, and returns its index. The undo label is
  // then "Add link", which later checks rely on.
  std::uint64_t add_web_link() {
    const auto added =
        app_.engine().apply(view().id, engine::AddLink{uri("https://example.org"), {}, 0, {100, 300, 300, 400}});
    EXPECT_TRUE(added.ok());
    settle();
    EXPECT_EQ(links().size(), 1u);
    // The expectation above does not stop the helper, so an empty list has to be caught before
    // front() is called.
    return links().empty() ? 0 : links().front().index;
  }
};

TEST_F(LinkDialogFlow, ADragOpensCreateLinkAndOkAddsOneWebLinkOverIt) {
  drag(at(0.25f, 0.2f), at(0.75f, 0.6f));
  ASSERT_TRUE(open());
  ASSERT_TRUE(record());
  EXPECT_FALSE(record()->existing);
  EXPECT_EQ(record()->address, "https://");
  EXPECT_TRUE(record()->goes_to_web);
  EXPECT_EQ(record()->appearance, LinkStyle{});
  // The drag only opens the dialog; the document gets its link when OK is pressed.
  EXPECT_TRUE(links().empty());
  EXPECT_TRUE(shows_label(app_, "Create Link"));
  // Just two lists: those for line style and thickness are missing while the rectangle is
  // invisible.
  EXPECT_EQ(lists(), (std::vector<std::string>{"Invert", "Invisible Rectangle"}));
  EXPECT_TRUE(shows_label(app_, "Type the web address."));
  // The lookup finds enabled buttons only. The address is still the bare prefix, so OK cannot be
  // pressed yet.
  EXPECT_FALSE(button(app_, "OK"));

  // The address field starts with the prefix, selected when the field
  // takes the keyboard: what is typed replaces it.
  const std::optional<a11y::NodeId> field = field_showing("https://");
  ASSERT_TRUE(field);
  send({shell::WidgetAction{shell::WidgetActionKind::Focus, *field}});
  send({shell::TextEvent{"https://example.org"}});
  EXPECT_EQ(record()->address, "https://example.org");
  EXPECT_FALSE(shows_label(app_, "Type the web address."));
  click("Button", "OK");
  EXPECT_FALSE(open());
  // OK clears the record, whereas Cancel, tested below, leaves it in place.
  EXPECT_FALSE(record());

  const std::vector<LinkInfo> made = links();
  ASSERT_EQ(made.size(), 1u);
  // x 0.25..0.75 of 612, y 792 - (0.2..0.6 of 792), within a screen point.
  EXPECT_NEAR(made[0].rect.x0, 153, 1.5);
  EXPECT_NEAR(made[0].rect.y0, 316.8, 1.5);
  EXPECT_NEAR(made[0].rect.x1, 459, 1.5);
  EXPECT_NEAR(made[0].rect.y1, 633.6, 1.5);
  EXPECT_EQ(made[0].target, uri("https://example.org"));
  EXPECT_EQ(made[0].style, LinkStyle{});
  EXPECT_EQ(document().undo_label(), "Add link");
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_TRUE(links().empty());
}

TEST_F(LinkDialogFlow, ADoubleClickShowsTheLinkAndOkChangesItToAPageView) {
  const std::uint64_t index = add_web_link();
  // The middle of the link, point (200, 350) on a page of 612 by 792. Page y runs upwards and
  // screen y downwards, hence the 1 minus: 1 - 350 / 792 is about 0.56 from the top.
  const auto middle = at(200.0f / 612, 1 - 350.0f / 792);
  click_at(middle);
  click_at(middle);
  ASSERT_TRUE(open());
  ASSERT_TRUE(record());
  EXPECT_EQ(record()->existing, index);
  EXPECT_EQ(record()->address, "https://example.org");
  EXPECT_TRUE(record()->goes_to_web);
  EXPECT_TRUE(shows_label(app_, "Link Properties"));
  ASSERT_TRUE(field_showing("https://example.org"));

  click("RadioButton", "Go to a page view");
  EXPECT_FALSE(record()->goes_to_web);
  EXPECT_TRUE(shows_label(app_, "of 3"));
  // Page 2 as the user counts; the document must then hold index 1.
  record()->target_page = 2;
  record()->appearance.border = true;
  record()->appearance.dashed = true;
  settle();
  // A visible rectangle adds the line style and thickness lists to the two that are there without
  // it.
  EXPECT_EQ(lists(), (std::vector<std::string>{"Dashed", "Invert", "Thin", "Visible Rectangle"}));
  EXPECT_TRUE(shows_label(app_, "Line Thickness:"));
  EXPECT_TRUE(shows_label(app_, "Color:"));
  click("Button", "OK");
  EXPECT_FALSE(open());

  const std::vector<LinkInfo> changed = links();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].target, to_page(1));
  EXPECT_TRUE(changed[0].style.border);
  EXPECT_TRUE(changed[0].style.dashed);
  EXPECT_FALSE(changed[0].style.underline);
  // The dialog edits target and look only, so the rectangle must come back unchanged.
  EXPECT_EQ(changed[0].rect, (cos::Rect{100, 300, 300, 400}));
  EXPECT_EQ(document().undo_label(), "Change link properties");
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  ASSERT_EQ(links().size(), 1u);
  // One undo brings the old address back, so the new target and the new look were a single step.
  EXPECT_EQ(links()[0].target, uri("https://example.org"));
}

TEST_F(LinkDialogFlow, AClickedSwatchIsTheOnlyChangeOfAWebLink) {
  const std::uint64_t index = add_web_link();
  tool().pending_open = link_ui::LinkRef{0, index};
  settle();
  ASSERT_TRUE(open());
  // The colour row belongs to the visible rectangle and appears once the border is switched on.
  EXPECT_FALSE(shows_label(app_, "Color:"));
  record()->appearance.border = true;
  settle();
  ASSERT_TRUE(shows_label(app_, "Color:"));
  // The ten named colours; the current one ringed when every channel is
  // within 0.02 of it.
  const auto ringed = [&] {
    std::vector<std::string> names;
    for (const char* name :
         {"Yellow", "Orange", "Red", "Pink", "Purple", "Blue", "Light blue", "Green", "Gray", "Black"}) {
      const std::optional<a11y::NodeId> swatch = button(app_, name);
      EXPECT_TRUE(swatch) << name;
      // A missing swatch has already failed the expectation above; the check here only keeps it
      // from being dereferenced.
      if (swatch && app_.tree().nodes.at(*swatch).selected == true) names.emplace_back(name);
    }
    return names;
  };
  EXPECT_EQ(ringed(), std::vector<std::string>{}) << "the default blue is none of them";
  record()->appearance.color = {0.905, 0.115, 0.149};
  settle();
  EXPECT_EQ(ringed(), std::vector<std::string>{"Red"});
  // Only 0.005, 0.015 and 0.019 away from the colour before, yet no longer ringed: closeness is
  // measured from the named colour, channel by channel, and one channel too far is enough.
  record()->appearance.color = {0.91, 0.13, 0.13};
  settle();
  EXPECT_EQ(ringed(), std::vector<std::string>{});

  click("Button", "Green");
  // Clicking stores the exact named colour in the record. After OK it is read back from the
  // document, where the checks below allow a small difference.
  EXPECT_EQ(record()->appearance.color, (content::Rgb{0.18, 0.62, 0.36}));
  EXPECT_EQ(ringed(), std::vector<std::string>{"Green"});
  click("Button", "OK");
  ASSERT_EQ(links().size(), 1u);
  EXPECT_EQ(links()[0].target, uri("https://example.org"));
  EXPECT_EQ(links()[0].rect, (cos::Rect{100, 300, 300, 400}));
  EXPECT_TRUE(links()[0].style.border);
  EXPECT_NEAR(links()[0].style.color.red, 0.18, 1e-6);
  EXPECT_NEAR(links()[0].style.color.green, 0.62, 1e-6);
  EXPECT_NEAR(links()[0].style.color.blue, 0.36, 1e-6);
  EXPECT_EQ(document().undo_label(), "Change link properties");
}

TEST_F(LinkDialogFlow, CancelChangesNothingAndKeepsTheRecordUntilTheNextOpening) {
  const std::uint64_t index = add_web_link();
  // A copy from before the dialog opens, compared with the document after Cancel.
  const std::vector<LinkInfo> before = links();
  tool().pending_open = link_ui::LinkRef{0, index};
  settle();
  ASSERT_TRUE(open());
  click("RadioButton", "Go to a page view");
  record()->appearance.border = true;
  settle();
  click("Button", "Cancel");
  EXPECT_FALSE(open());
  // The cancelled choices are still in the record, which shows that the next opening really fills
  // it again from the link.
  ASSERT_TRUE(record());
  EXPECT_FALSE(record()->goes_to_web);
  ASSERT_EQ(links().size(), 1u);
  EXPECT_EQ(links()[0].target, before[0].target);
  EXPECT_EQ(links()[0].style, before[0].style);
  // Still the label of the step that add_web_link made, so Cancel added none of its own.
  EXPECT_EQ(document().undo_label(), "Add link");
  // The next opening starts again from the link.
  tool().pending_open = link_ui::LinkRef{0, index};
  settle();
  ASSERT_TRUE(record());
  EXPECT_TRUE(record()->goes_to_web);
  EXPECT_FALSE(record()->appearance.border);
}

TEST_F(LinkDialogFlow, TheLineStyleRowKeepsOneFlagOnlyWhileItIsShown) {
  tool().pending_new = link_ui::NewLink{0, {100, 100, 200, 200}};
  settle();
  ASSERT_TRUE(open());
  // Both flags at once is a state the list cannot show. It is written straight into the record to
  // see when the dialog resolves it.
  record()->appearance.dashed = record()->appearance.underline = true;
  record()->appearance.width = 1.5;
  settle();
  // Invisible: the row is not drawn, both flags stay.
  EXPECT_TRUE(record()->appearance.dashed && record()->appearance.underline);
  EXPECT_FALSE(shows_label(app_, "Line Style:"));
  record()->appearance.border = true;
  // Drawing the row is enough to settle the flags, with no click on the list: it shows Dashed for
  // both, so underline is cleared.
  settle();
  EXPECT_TRUE(record()->appearance.dashed);
  EXPECT_FALSE(record()->appearance.underline);
  EXPECT_EQ(lists(), (std::vector<std::string>{"Dashed", "Invert", "Medium", "Visible Rectangle"}));
  // Hidden again, the values stay.
  record()->appearance.border = false;
  settle();
  EXPECT_EQ(lists(), (std::vector<std::string>{"Invert", "Invisible Rectangle"}));
  // The list showed this width as Medium, but showing a choice does not round the value: 1.5 stays
  // 1.5.
  EXPECT_EQ(record()->appearance.width, 1.5);
  EXPECT_TRUE(record()->appearance.dashed);
}

TEST_F(LinkDialogFlow, ThePageFieldStaysWithinTheDocumentAndTheEngineRefusesAVanishedLink) {
  tool().pending_new = link_ui::NewLink{0, {100, 100, 200, 200}};
  settle();
  click("RadioButton", "Go to a page view");
  // Beyond the last page of three. Settling the dialog brings it back to 3, which OK turns into
  // index 2.
  record()->target_page = 9;
  settle();
  EXPECT_EQ(record()->target_page, 3u);
  click("Button", "OK");
  ASSERT_EQ(links().size(), 1u);
  EXPECT_EQ(links()[0].target, to_page(2));

  // A double-clicked link no longer listed opens as a new link of no area,
  // which the engine refuses; nothing is added.
  tool().pending_open = link_ui::LinkRef{0, 7};
  settle();
  ASSERT_TRUE(open());
  EXPECT_TRUE(shows_label(app_, "Create Link"));
  EXPECT_EQ(record()->area, cos::Rect{});
  // With a proper address OK can be pressed, so the empty area is the only thing left for the
  // engine to refuse.
  record()->address = "https://example.org";
  settle();
  click("Button", "OK");
  EXPECT_FALSE(open());
  ASSERT_TRUE(app_.notice());
  // The notice joins the edit's label with the engine's reason. The dialog has closed all the
  // same.
  EXPECT_EQ(app_.notice()->text, "Add link failed: the link area is too small");
  EXPECT_EQ(links().size(), 1u);
}

}  // namespace
}  // namespace vl::desktop
