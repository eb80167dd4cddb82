// Filled and cleared corpus forms read back by peer tools: pdftotext shows
// the formatted numbers and the computed total, qpdf --json shows the boxes
// off again after a clear; mutool, running the fields' format scripts,
// shows the same formatted values.
#include <gtest/gtest.h>

#include <optional>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "forms/read_fields.hpp"
#include "forms/values.hpp"
#include "test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::forms {
namespace {

namespace fv = field_values;

// Loads a corpus file from a shared read-only buffer. A failed load is recorded with the file name
// through EXPECT_TRUE, because ASSERT_TRUE can't be used in a function that returns a value.
cos::Document corpus_document(const char* name) {
  auto loaded = cos::Document::load(
      std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name)));
  EXPECT_TRUE(loaded.ok()) << name;
  return std::move(loaded).value();
}

// Unlike test::field_named, gives null for an unknown name, so that a case can assert on it. The
// pointer goes into fields and is good only while that vector lives unchanged.
const Field* named(const std::vector<Field>& fields, const std::string& name) {
  for (const Field& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

TEST(ValuesPeer, FormattedNumbersAndTotalShowInPdftotext) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "no pdftotext";
  cos::Document doc = corpus_document("pdfjs__issue15096.pdf");
  // Only the two inputs are set; the total has to follow by itself. "$1,234.50" is stored as the
  // plain number 1234.5, and 1234.5 + 1 gives 1235.5.
  ASSERT_TRUE(set_field_value(doc, "value1", fv::Text{"$1,234.50"}).ok());
  ASSERT_TRUE(set_field_value(doc, "value2", fv::Text{"1"}).ok());
  const std::vector<Field> fields = read_fields(doc);
  ASSERT_NE(named(fields, "value1"), nullptr);
  EXPECT_EQ(named(fields, "value1")->value, std::vector<std::string>{"1234.5"});
  EXPECT_EQ(named(fields, "value2")->value, std::vector<std::string>{"1"});
  ASSERT_NE(named(fields, "total"), nullptr);
  EXPECT_EQ(named(fields, "total")->value, std::vector<std::string>{"1235.5"});
  const auto path = test::write_temp("issue15096-filled.pdf", test::saved(doc));
  const testkit::ProcessResult text = testkit::run_tool({"pdftotext", path.string(), "-"});
  ASSERT_TRUE(text.ok()) << text.describe();
  // The page shows the formatted spelling while /V keeps the plain one: 1 appears as 1.00.
  for (const char* shown : {"1,234.50", "1.00", "1,235.50"}) {
    EXPECT_NE(text.out.find(shown), std::string::npos) << shown << "\n" << text.out;
  }

  // mutool running the fields' own format scripts shows the same two values.
  if (!testkit::tool_available("mutool")) return;
  // The script sets the plain numbers and leaves the formatting to mutool. JavaScript is enabled
  // before any value is set, so that the format scripts can run. scriptArgs[0] is the source file
  // and scriptArgs[1] the output.
  const base::ByteVec fill_script = base::to_vec(std::string_view(R"js(
var doc = new PDFDocument(scriptArgs[0]);
doc.enableJS();
var ws = doc.loadPage(0).getWidgets();
for (var i = 0; i < ws.length; ++i) {
  var label = ws[i].getLabel();
  if (label == "value1") { ws[i].setTextValue("1234.5"); ws[i].update(); }
  if (label == "value2") { ws[i].setTextValue("1"); ws[i].update(); }
}
doc.save(scriptArgs[1]);
)js"));
  const auto script = test::write_temp("issue15096-fill.js", fill_script);
  const auto theirs = path.parent_path() / "issue15096-mutool.pdf";
  // mutool starts from the corpus file itself, not from the copy filled above, so matching text
  // can't come from appearances written by this library.
  const testkit::ProcessResult ran = testkit::run_tool(
      {"mutool", "run", script.string(), (testkit::corpus_dir() / "pdfjs__issue15096.pdf").string(), theirs.string()});
  ASSERT_TRUE(ran.ok()) << ran.describe() << ran.err;
  const testkit::ProcessResult their_text = testkit::run_tool({"pdftotext", theirs.string(), "-"});
  for (const char* shown : {"1,234.50", "1.00"}) {
    EXPECT_NE(their_text.out.find(shown), std::string::npos) << shown << "\n" << their_text.out;
  }
}

TEST(ValuesPeer, CheckThenClearLeavesBoxesOff) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  for (const char* name : {"qpdf__form-filled-elsewhere.pdf", "pypdf__libreoffice-form.pdf"}) {
    SCOPED_TRACE(name);
    cos::Document doc = corpus_document(name);
    std::vector<std::string> boxes;
    for (const Field& f : read_fields(doc)) {
      // Read-only boxes are left out because set_field_value refuses them.
      if (f.kind == FieldKind::CheckBox && !f.is_read_only()) boxes.push_back(f.name);
    }
    ASSERT_FALSE(boxes.empty());
    // Every box is turned on first, so that the reset has something to undo even in a file whose
    // boxes start off.
    for (const std::string& box : boxes) ASSERT_TRUE(set_field_value(doc, box, fv::Check{true}).ok()) << box;
    const auto reset = reset_fields(doc, std::nullopt);
    ASSERT_TRUE(reset.ok()) << reset.error().fmt();
    for (const Field& f : read_fields(doc)) {
      if (f.kind != FieldKind::CheckBox && f.kind != FieldKind::Radio) continue;
      // A field with a default returns to it and may rightly be on, so only fields without one
      // have to be off.
      if (f.default_value.empty()) {
        EXPECT_TRUE(f.value.empty()) << f.name;
        for (const Widget& w : f.widgets) EXPECT_EQ(w.appearance_state, std::optional<std::string>("Off")) << f.name;
      }
    }
    const auto path = test::write_temp("cleared.pdf", test::saved(doc));
    const testkit::ProcessResult checked = testkit::run_tool({"qpdf", "--check", path.string()});
    // qpdf exits with 3 when it found warnings but no errors, which a corpus file may bring along.
    EXPECT_TRUE(checked.exited_with(0) || checked.exited_with(3)) << checked.describe();

    // No mark is drawn inside the boxes of page 1 any more: the middle of
    // each box (its border left out) has no dark pixel.
    if (!testkit::tool_available("pdftoppm")) continue;
    const std::optional<test::Gray> page = test::render_gray(path, nullptr);
    ASSERT_TRUE(page.has_value());
    std::size_t boxes_seen = 0;
    for (const Field& f : read_fields(doc)) {
      if (f.kind != FieldKind::CheckBox || !f.default_value.empty()) continue;
      for (const Widget& w : f.widgets) {
        // The rendering holds page 1 only, which has index 0.
        if (w.page != std::optional<std::uint64_t>(0)) continue;
        // Cutting 30% from each side leaves the middle 40%: a box from x = 100 to 110 is sampled
        // at 103, 104, 105 and 106.
        const double mx = (w.rect[2] - w.rect[0]) * 0.3;
        const double my = (w.rect[3] - w.rect[1]) * 0.3;
        std::size_t dark = 0;
        for (double y = w.rect[1] + my; y < w.rect[3] - my; ++y) {
          for (double x = w.rect[0] + mx; x < w.rect[2] - mx; ++x) {
            const auto px = static_cast<std::size_t>(x);
            // PDF coordinates grow upwards and pixel rows downwards: on a page 792 points high, y
            // = 700 lies in row 92. This takes the page's lower left corner as (0, 0).
            const auto from_top = static_cast<std::size_t>(static_cast<double>(page->height) - y);
            // Points outside the rendering are passed over. Gray runs from 0 (black) to 255, so
            // below 128 is the darker half.
            if (px < page->width && from_top < page->height) dark += page->at(px, from_top) < 128;
          }
        }
        EXPECT_EQ(dark, 0u) << f.name;
        ++boxes_seen;
      }
    }
    // Finding no dark pixel proves nothing unless at least one box was sampled.
    EXPECT_GT(boxes_seen, 0u);
  }
}

}  // namespace
}  // namespace vl::forms
