// Links clicked on the pages in the application: go-to and page-turning
// named links move the view, a layer-state link turns the document's
// layers.
#include <gtest/gtest.h>

#include "app_window_fixture.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

std::string link(std::string_view rect, std::string_view action) {
  return "<< /Type /Annot /Subtype /Link /Rect [" + std::string(rect) + "] " + std::string(action) + " >>";
}

// Three pages with links in PDF space. The first page: [100 600 300 700]
// turns layer 10 over (it starts shown, layer 11 hidden) and 11 on,
// [100 300 300 400] goes to the third page, [350 600 550 700] is NextPage
// and [350 300 550 400] LastPage. The third: PrevPage and FirstPage at the
// top.
base::SharedBytes linked_pdf() {
  using testkit::obj;
  constexpr const char* kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots ";
  return testkit::pdf(
      obj(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [10 0 R 11 0 R] /D << /OFF [11 0 R] >> >> >>") +
      obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>") +
      obj(3, std::string(kPage) + "[12 0 R 13 0 R 14 0 R 15 0 R] >>") + obj(4, std::string(kPage) + "[] >>") +
      obj(5, std::string(kPage) + "[16 0 R 17 0 R] >>") + obj(10, "<< /Type /OCG /Name (Notes) >>") +
      obj(11, "<< /Type /OCG /Name (Grid) >>") +
      obj(12, link("100 600 300 700", "/A << /S /SetOCGState /State [/Toggle 10 0 R /ON 11 0 R] >>")) +
      obj(13, link("100 300 300 400", "/Dest [5 0 R /XYZ 0 792 0]")) +
      obj(14, link("350 600 550 700", "/A << /S /Named /N /NextPage >>")) +
      obj(15, link("350 300 550 400", "/A << /S /Named /N /LastPage >>")) +
      obj(16, link("100 600 300 700", "/A << /S /Named /N /PrevPage >>")) +
      obj(17, link("350 600 550 700", "/A << /S /Named /N /FirstPage >>")));
}

class LinkFollow : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::open_pdf_bytes(app_, "linked.pdf", std::nullopt, linked_pdf(), std::nullopt).ok());
    ASSERT_TRUE(app_.run_command("view.fit_one_page").ok());
    settle();
  }
  const DocView& view() { return app_.documents().back(); }
  // A click at a point of a page given in PDF space, that page shown first.
  void click_at(std::uint64_t page, float x, float y) {
    test::go_to_page(app_, page);
    settle();
    for (const PageOnScreen& shown : view().pages_on_screen) {
      if (shown.page != page) continue;
      const Rect& r = shown.rect;
      const float sx = r[0] + (r[2] - r[0]) * x / 612, sy = r[1] + (r[3] - r[1]) * (792 - y) / 792;
      send({shell::PointerMoved{sx, sy}});
      send({shell::PointerButtonEvent{sx, sy, shell::PointerButton::Primary, true, {}}});
      send({shell::PointerButtonEvent{sx, sy, shell::PointerButton::Primary, false, {}}});
      return;
    }
    ADD_FAILURE() << "page " << page << " is not on screen";
  }
  std::vector<bool> layers_shown() {
    std::vector<bool> shown;
    for (const auto& layer : app_.engine().document(view().id)->view().layers) shown.push_back(layer.visible);
    return shown;
  }
};

TEST_F(LinkFollow, ALayerLinkTurnsTheLayersAndTheViewOnly) {
  ASSERT_EQ(layers_shown(), (std::vector<bool>{true, false}));
  click_at(0, 200, 650);
  EXPECT_EQ(layers_shown(), (std::vector<bool>{false, true}));
  click_at(0, 200, 650);
  EXPECT_EQ(layers_shown(), (std::vector<bool>{true, true}));
  EXPECT_FALSE(app_.engine().document(view().id)->changed());
}

TEST_F(LinkFollow, GoToAndNamedLinksMoveTheView) {
  struct Case {
    const char* what;
    std::uint64_t page;
    float x, y;
    std::uint64_t lands_on;
  };
  const Case cases[] = {
      {"go to the third page", 0, 200, 350, 2}, {"next page", 0, 450, 650, 1},  {"last page", 0, 450, 350, 2},
      {"previous page", 2, 200, 650, 1},        {"first page", 2, 450, 650, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    click_at(c.page, c.x, c.y);
    EXPECT_EQ(view().canvas.current_page, c.lands_on);
  }
}

}  // namespace
}  // namespace vl::desktop
