// The Inspector's Layers tab in the application: a row per layer read as a
// check box ticked while the layer is drawn, a click that shows or hides it
// on the pages, and page images dropped only when that changed anything.
#include <gtest/gtest.h>

#include <vector>

#include "app_window_fixture.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/canvas/layer_links.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

class LayersPanelTest : public test::AppWindowFixture {
 protected:
  void open(const base::SharedBytes& pdf) {
    ASSERT_TRUE(test::open_pdf_bytes(app_, "layers.pdf", std::nullopt, pdf, std::nullopt).ok());
    ASSERT_TRUE(app_.active_view());
    app_.ctx().settings().docking.right_panel = RightPanel::Layers;
    settle();
  }
  void open_two_layers() {
    // Maps drawn, Notes off in the default configuration; the name of the
    // second breaks its line, which the row shows as a space.
    open(testkit::pdf(testkit::document("/OCProperties << /OCGs [10 0 R 11 0 R] /D << /OFF [11 0 R] >> >>") +
                      testkit::obj(10, "<< /Type /OCG /Name (Maps) >>") +
                      testkit::obj(11, "<< /Type /OCG /Name (Field\\nNotes) >>")));
  }
  std::vector<bool> visible() {
    std::vector<bool> flags;
    for (const auto& layer : app_.engine().document(app_.active_view()->id)->view().layers)
      flags.push_back(layer.visible);
    return flags;
  }
  // The layer's row: its check box and whether it is ticked.
  std::optional<std::pair<a11y::NodeId, bool>> row(const std::string& name) const {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "CheckBox" && node.label == name) return std::pair(id, node.toggled == "true");
    }
    return std::nullopt;
  }
};

TEST_F(LayersPanelTest, ARowClickHidesOrShowsItsLayer) {
  open_two_layers();
  ASSERT_TRUE(row("Maps"));
  ASSERT_TRUE(row("Field Notes"));
  EXPECT_TRUE(row("Maps")->second);
  EXPECT_FALSE(row("Field Notes")->second);
  EXPECT_TRUE(shows_label(app_, "2")) << "the count after the title";

  send({shell::WidgetAction{shell::WidgetActionKind::Click, row("Maps")->first}});
  EXPECT_EQ(visible(), (std::vector<bool>{false, false}));
  EXPECT_FALSE(row("Maps")->second) << "the next frame shows it hidden";
  send({shell::WidgetAction{shell::WidgetActionKind::Click, row("Field Notes")->first}});
  EXPECT_EQ(visible(), (std::vector<bool>{false, true}));
  EXPECT_TRUE(row("Field Notes")->second);
}

TEST_F(LayersPanelTest, PageImagesGoOnlyWhenTheVisibilityChanged) {
  open_two_layers();
  ASSERT_TRUE(test::pump_until_drawn(shell_, app_));
  DocView& view = *app_.active_view();
  canvas::CanvasState& state = canvas_state(view);
  ASSERT_FALSE(state.images.pages().empty());
  std::vector<shell::TextureId> retired;
  EXPECT_FALSE(canvas::show_layer(app_.engine(), view, 0, true, retired)) << "Maps is drawn already";
  EXPECT_FALSE(canvas::show_layer(app_.engine(), view, 2, false, retired)) << "no third layer";
  EXPECT_TRUE(retired.empty());
  EXPECT_FALSE(state.images.pages().empty());

  EXPECT_TRUE(canvas::show_layer(app_.engine(), view, 1, true, retired));
  EXPECT_FALSE(retired.empty());
  EXPECT_TRUE(state.images.pages().empty());
  EXPECT_TRUE(test::pump_until_drawn(shell_, app_)) << "drawn again with the layer";
}

TEST_F(LayersPanelTest, ADocumentWithoutLayersSaysSo) {
  open(testkit::pdf(testkit::document("")));
  EXPECT_TRUE(shows_label(app_, "This document has no layers."));
  EXPECT_TRUE(shows_label(app_, "0"));
}

}  // namespace
}  // namespace vl::desktop
