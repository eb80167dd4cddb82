// Links clicked on the pages in the application: a go-to link moves the
// view to its page, a layer-state link turns the document's layers.
#include <gtest/gtest.h>

#include "app_window_fixture.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

// Three pages; on the first, two links in PDF space: [100 600 300 700]
// turns layer 10 over (it starts shown, layer 11 hidden) and turns 11 on,
// [100 300 300 400] goes to the third page.
base::SharedBytes linked_pdf() {
  using testkit::obj;
  return testkit::pdf(
      obj(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [10 0 R 11 0 R] /D << /OFF [11 0 R] >> >> >>") +
      obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>") +
      obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [12 0 R 13 0 R] >>") +
      obj(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>") +
      obj(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>") + obj(10, "<< /Type /OCG /Name (Notes) >>") +
      obj(11, "<< /Type /OCG /Name (Grid) >>") +
      obj(12,
          "<< /Type /Annot /Subtype /Link /Rect [100 600 300 700] /A << /S /SetOCGState /State [/Toggle 10 0 R /ON "
          "11 0 R] >> >>") +
      obj(13, "<< /Type /Annot /Subtype /Link /Rect [100 300 300 400] /Dest [5 0 R /XYZ 0 792 0] >>"));
}

class LinkFollow : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.open_pdf_bytes("linked.pdf", std::nullopt, linked_pdf(), std::nullopt).ok());
    ASSERT_TRUE(app_.run_command("view.fit_one_page").ok());
    settle();
  }
  // A click at a point of the first page given in PDF space.
  void click_first_page_at(float x, float y) {
    const DocView& view = app_.documents().back();
    ASSERT_FALSE(view.pages_on_screen.empty());
    ASSERT_EQ(view.pages_on_screen.front().page, 0u);
    const Rect& r = view.pages_on_screen.front().rect;
    const float sx = r[0] + (r[2] - r[0]) * x / 612, sy = r[1] + (r[3] - r[1]) * (792 - y) / 792;
    send({shell::PointerMoved{sx, sy}});
    send({shell::PointerButtonEvent{sx, sy, shell::PointerButton::Primary, true, {}}});
    send({shell::PointerButtonEvent{sx, sy, shell::PointerButton::Primary, false, {}}});
  }
  std::vector<bool> layers_shown() {
    std::vector<bool> shown;
    for (const auto& layer : app_.engine().document(app_.documents().back().id)->view().layers) {
      shown.push_back(layer.visible);
    }
    return shown;
  }
};

TEST_F(LinkFollow, ALayerLinkTurnsTheLayersAndAGoToLinkMovesTheView) {
  ASSERT_EQ(layers_shown(), (std::vector<bool>{true, false}));
  click_first_page_at(200, 650);
  EXPECT_EQ(layers_shown(), (std::vector<bool>{false, true}));
  click_first_page_at(200, 650);
  EXPECT_EQ(layers_shown(), (std::vector<bool>{true, true}));
  EXPECT_FALSE(app_.engine().document(app_.documents().back().id)->changed());  // the view, not the file

  click_first_page_at(200, 350);
  EXPECT_EQ(app_.documents().back().canvas.current_page, 2u);
}

}  // namespace
}  // namespace vl::desktop
