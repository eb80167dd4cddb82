// Hiding comments, showing and hiding layers, layer-state actions and the
// time line of review stamps.
#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"

namespace vl::engine {
namespace {

namespace names = cos::names;

// A page and three layers: 4 and 5 in one radio-button group, 6 alone.
FileBytes layered_pdf() {
  cos::Document doc = cos::Document::new_document();
  const cos::ObjectId page =
      doc.add_object(cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kPage)},
                                                 {names::kParent, cos::ObjectId{1, 0}},
                                                 {names::kMediaBox, cos::Object::Array{0, 0, 200, 200}}}))
          .value();
  cos::Object::Array layers;
  for (const char* name : {"A", "B", "C"}) {
    layers.emplace_back(doc.add_object(cos::Dictionary::from_iter({{names::kType, cos::Object::name("OCG")},
                                                                   {"Name", cos::PdfString::literal(name)}}))
                            .value());
  }
  (void)doc.update_dictionary(1, 0, [&](cos::Dictionary& d) {
    d.set(names::kKids, cos::Object::Array{page});
    d.set(names::kCount, cos::Object(1));
  });
  (void)doc.update_dictionary(2, 0, [&](cos::Dictionary& d) {
    const cos::Object::Array group{layers[0], layers[1]};
    d.set(names::kOCProperties,
          cos::Dictionary::from_iter(
              {{names::kOCGs, layers},
               {names::kD, cos::Dictionary::from_iter({{names::kRBGroups, cos::Object::Array{group}},
                                                       {names::kOFF, cos::Object::Array{layers[1]}}})}}));
  });
  return std::make_shared<const base::ReadOnlyBytes>(doc.save(cos::SaveOptions::defaults()).value().bytes);
}

std::vector<bool> visible(const Document& doc) {
  std::vector<bool> flags;
  for (const auto& layer : doc.view().layers) flags.push_back(layer.visible);
  return flags;
}

TEST(Visibility, HidingCommentsRedrawsOnce) {
  Engine engine;
  const DocumentId id = engine.open("a.pdf", std::nullopt, test::one_page_pdf(), std::nullopt).value();
  const std::uint64_t revision = engine.document(id)->revision();
  EXPECT_TRUE(engine.set_comments_hidden(id, true));
  EXPECT_FALSE(engine.set_comments_hidden(id, true));
  EXPECT_TRUE(engine.document(id)->comments_hidden());
  EXPECT_EQ(engine.document(id)->revision(), revision + 1);
  EXPECT_FALSE(engine.document(id)->changed());  // the file is untouched
  EXPECT_FALSE(engine.set_comments_hidden(99, true));
}

TEST(Visibility, LayersAndLayerStateActions) {
  Engine engine;
  const DocumentId id = engine.open("layers.pdf", std::nullopt, layered_pdf(), std::nullopt).value();
  const Document& doc = *engine.document(id);
  ASSERT_EQ(doc.view().layers.size(), 3u);
  const cos::ObjectId a = doc.view().layers[0].id;
  const cos::ObjectId b = doc.view().layers[1].id;
  const cos::ObjectId c = doc.view().layers[2].id;
  EXPECT_EQ(visible(doc), (std::vector<bool>{true, false, true}));

  // Already shown: nothing changes, the renderer stays.
  const auto renderer = engine.document_mut(id).value()->render_service();
  EXPECT_FALSE(engine.set_layer_visible(id, 0, true));
  EXPECT_EQ(doc.render_options().layers, nullptr);
  EXPECT_EQ(engine.document_mut(id).value()->render_service(), renderer);
  // Every layer's state goes to the renderer, which is made anew.
  EXPECT_TRUE(engine.set_layer_visible(id, 2, false));
  using States = std::vector<interp::LayerState>;
  EXPECT_EQ(*doc.render_options().layers, (States{{a, true}, {b, false}, {c, false}}));
  EXPECT_NE(engine.document_mut(id).value()->render_service(), renderer);
  EXPECT_FALSE(engine.set_layer_visible(id, 3, true));  // no such layer

  // Turning B on keeps the radio group: A goes off; without the switch it
  // stays.
  EXPECT_TRUE(engine.apply_layer_states(id, {{0, b}}, true));
  EXPECT_EQ(visible(doc), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(engine.apply_layer_states(id, {{0, a}}, false));
  EXPECT_EQ(visible(doc), (std::vector<bool>{true, true, false}));
  // Any other state toggles; unknown layers are skipped; no change, no
  // answer.
  EXPECT_TRUE(engine.apply_layer_states(id, {{2, c}, {1, cos::ObjectId{99, 0}}}, true));
  EXPECT_EQ(visible(doc), (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(engine.apply_layer_states(id, {{0, c}}, false));
  // B, hidden by the document's own configuration, is drawn now.
  EXPECT_EQ(*doc.render_options().layers, (States{{a, true}, {b, true}, {c, true}}));
  EXPECT_FALSE(doc.changed());
}

TEST(StampTime, TwelveHourClockAndByLine) {
  const struct {
    std::int64_t seconds;
    const char* name;
    const char* text;
  } rows[] = {
      {1767625620, "Reviewer", "By Reviewer at 3:07 pm, Jan 05, 2026"},
      {1767572100, "Reviewer", "By Reviewer at 12:15 am, Jan 05, 2026"},  // a quarter past midnight
      {1767614400, "", "at 12:00 pm, Jan 05, 2026"},                      // noon, no name
      {1767614400, "   ", "at 12:00 pm, Jan 05, 2026"},                   // blanks are no name
      {1719792000, "Ann", "By Ann at 12:00 am, Jul 01, 2024"},
  };
  for (const auto& row : rows) {
    Engine engine;
    engine.set_fixed_clock([&] { return row.seconds; });  // a fixed clock is shown as it is
    EXPECT_EQ(engine.stamp_time_text(row.name), row.text) << row.seconds;
  }
}

}  // namespace
}  // namespace vl::engine
