// Field detection through the engine: the page's words from its extracted
// text and its drawn boxes and rules, in page space whatever the page's
// rotation, proposed without a change and added as one undo step.
#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "forms/read_fields.hpp"
#include "testkit/corpus.hpp"

namespace vl::engine {
namespace {

namespace names = cos::names;

// One page of a printed form in Helvetica: a name line of underscores, a
// check box with its words, a signature rule; plus an existing field's
// widget over a second square.
FileBytes flat_form(int rotate) {
  const std::string content =
      "BT /F1 12 Tf 72 700 Td (Name: ________________) Tj ET "
      "90 600 10 10 re S BT /F1 12 Tf 105 600 Td (I agree) Tj ET "
      "BT /F1 12 Tf 72 520 Td (Signature) Tj ET 72 500 m 300 500 l S "
      "400 600 10 10 re S";
  const cos::Dictionary widget =
      cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kAnnot)},
                                  {names::kSubtype, cos::Object::name("Widget")},
                                  {"FT", cos::Object::name("Btn")},
                                  {"T", cos::Object::from_string(cos::PdfString::from_text("Name"))},
                                  {names::kRect, cos::Object::Array{398, 598, 412, 612}}});
  return test::helvetica_page(rotate, content, widget, [](cos::Document& doc, cos::ObjectId widget_id) {
    const cos::ObjectId form =
        doc.add_object(cos::Dictionary::from_iter({{"Fields", cos::Object::Array{widget_id}}})).value();
    const cos::ObjectId root = *doc.root_id();
    (void)doc.update_dictionary(root.number, root.generation, [&](cos::Dictionary& d) { d.set("AcroForm", form); });
  });
}

TEST(FormDetection, ProposalsInPageSpaceThenOneUndoStep) {
  for (const int rotate : {0, 90}) {
    SCOPED_TRACE(rotate);
    test::Opened o;
    test::open(o, flat_form(rotate));
    const std::vector<std::uint64_t> all;
    const auto proposed = o.engine.propose_form_fields(o.id, all);
    ASSERT_TRUE(proposed.ok()) << proposed.error().message();
    ASSERT_EQ(proposed->size(), 3U);
    const ProposedField& name = (*proposed)[0];
    // The field name Name is taken: the label's second try.
    EXPECT_EQ(name.name, "Name2");
    EXPECT_FALSE(name.check_box);
    EXPECT_GT(name.rect.x0, 100);
    EXPECT_NEAR(name.rect.x1, 72 + 12 * 0.278 * 2 + 12 * (0.556 + 0.556 + 0.833 + 0.556) + 16 * 12 * 0.556, 3);
    EXPECT_NEAR(name.rect.y0, 700 - 12 * 0.21, 2);
    EXPECT_EQ((*proposed)[1], (ProposedField{0, "I agree", {90, 600, 100, 610}, true}));
    EXPECT_EQ((*proposed)[2], (ProposedField{0, "Signature", {72, 501, 300, 517}, false}));

    const std::size_t steps = o.session().parsed()->undo.size();
    const auto added = o.engine.detect_form_fields(o.id, all);
    ASSERT_TRUE(added.ok()) << added.error().message();
    EXPECT_EQ(*added, std::vector<std::string>({"Name2", "I agree", "Signature"}));
    EXPECT_EQ(o.session().parsed()->undo.size(), steps + 1);
    EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Detect form fields"));
    EXPECT_EQ(forms::read_fields(o.session().parsed()->document).size(), 4U);
    // The new widgets cover the areas: nothing is proposed again.
    EXPECT_TRUE(o.engine.propose_form_fields(o.id, all)->empty());
    const std::size_t after = o.session().parsed()->undo.size();
    EXPECT_TRUE(o.engine.detect_form_fields(o.id, all)->empty());
    EXPECT_EQ(o.session().parsed()->undo.size(), after);
  }
}

TEST(FormDetection, PagesPastTheEndAndUnknownDocuments) {
  test::Opened o;
  test::open(o, flat_form(0));
  const std::vector<std::uint64_t> past{5};
  EXPECT_TRUE(o.engine.propose_form_fields(o.id, past)->empty());
  EXPECT_EQ(o.engine.propose_form_fields(o.id + 100, past).error().message(), "no such document");
}

// Real forms: whatever is proposed lies beside the widgets already there,
// never over them.
TEST(FormDetection, CorpusFormsGetNothingOverTheirWidgets) {
  VL_SKIP_WITHOUT_CORPUS();
  for (const char* name : {"qpdf__field-types.pdf", "pdfjs__prefilled_f1040.pdf", "pdfjs__issue15096.pdf"}) {
    SCOPED_TRACE(name);
    test::Opened o;
    test::open(o, std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name)));
    const std::vector<std::uint64_t> all;
    const auto proposed = o.engine.propose_form_fields(o.id, all);
    ASSERT_TRUE(proposed.ok()) << proposed.error().message();
    const std::vector<forms::Field> fields = forms::read_fields(o.session().parsed()->document);
    ASSERT_FALSE(fields.empty());
    for (const ProposedField& p : *proposed) {
      for (const forms::Field& field : fields) {
        for (const forms::Widget& w : field.widgets) {
          if (w.page != p.page) continue;
          // A sliver of a point is allowed: detection counts overlaps of
          // more than one point both ways.
          const bool overlaps = std::min(p.rect.x1, w.rect[2]) - std::max(p.rect.x0, w.rect[0]) > 1 &&
                                std::min(p.rect.y1, w.rect[3]) - std::max(p.rect.y0, w.rect[1]) > 1;
          EXPECT_FALSE(overlaps) << p.name << " over " << field.name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vl::engine
