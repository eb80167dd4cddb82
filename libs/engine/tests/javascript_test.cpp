// Document JavaScript through the engine: the switch, console and button
// runs whose changes become one "Run JavaScript" step, and field scripts
// that fire when a field is filled in.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "forms/read_fields.hpp"
#include "testkit/pdf_template.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine {
namespace {

namespace fv = forms::field_values;

// Two text fields: "a" upper-cases what is typed (keystroke) and refuses
// numbers over 10 (validate); "b" is plain; "go" is a button.
FileBytes scripted_form() {
  return testkit::pdf_bytes(R"(%PDF-1.7
1 0 obj
<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R 6 0 R] /DA (/Helv 10 Tf 0 g) >> >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [4 0 R 5 0 R 6 0 R] >>
endobj
4 0 obj
<< /FT /Tx /T (a) /V (x) /Subtype /Widget /Rect [10 10 110 30] /P 3 0 R /DA (/Helv 10 Tf 0 g)
   /AA << /K << /S /JavaScript /JS (event.value = String\(event.value\).toUpperCase\(\);) >>
          /V << /S /JavaScript /JS (if \(Number\(event.value\) > 10\) { app.alert\('too big'\); event.rc = false; }) >> >> >>
endobj
5 0 obj
<< /FT /Tx /T (b) /V (y) /Subtype /Widget /Rect [10 40 110 60] /P 3 0 R /DA (/Helv 10 Tf 0 g) >>
endobj
6 0 obj
<< /FT /Btn /Ff 65536 /T (go) /Subtype /Widget /Rect [10 70 110 90] /P 3 0 R >>
endobj
{{xref}}
trailer
<< /Size 7 /Root 1 0 R /Info << /Title (Order form) >> >>
{{startxref}}
%%EOF
)");
}

std::vector<std::string> value_of(const test::Opened& o, const std::string& name) {
  for (const forms::Field& field : forms::read_fields(o.session().parsed()->document)) {
    if (field.name == name) return field.value;
  }
  return {"(no field)"};
}

TEST(JavaScript, TurnedOffRefusesBeforeTheDocumentLookup) {
  Engine engine;
  engine.set_javascript_enabled(false);
  auto run = engine.run_javascript(DocumentId{987654}, "1", std::nullopt);
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error().message(), "JavaScript is turned off (Preferences \xE2\x96\xB8 JavaScript)");
  engine.set_javascript_enabled(true);
  EXPECT_EQ(engine.run_javascript(DocumentId{987654}, "1", std::nullopt).error().message(), "no such document");
}

TEST(JavaScript, ConsoleRunThatOnlyPrintsAppliesNothing) {
  test::Opened o;
  test::open(o, scripted_form());
  auto run = o.engine.run_javascript(o.id, "console.println(info.Title + ' ' + numFields); 7", std::nullopt);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->console_lines, std::vector<std::string>{"Order form 3"});
  EXPECT_EQ(run->result, "7");
  EXPECT_EQ(o.session().undo_label(), std::nullopt);
}

TEST(JavaScript, ChangesAndResetsAreOneUndoStep) {
  test::Opened o;
  o.hold_clock();
  test::open(o, scripted_form());
  auto run = o.engine.run_javascript(o.id, "getField('a').value = 'one'; getField('b').value = 'two'", std::nullopt);
  ASSERT_TRUE(run);
  EXPECT_FALSE(run->error);
  EXPECT_EQ(value_of(o, "a"), std::vector<std::string>{"one"});
  EXPECT_EQ(value_of(o, "b"), std::vector<std::string>{"two"});
  EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Run JavaScript"));

  // Two values and a reset of every field: one step, undone at once.
  ASSERT_TRUE(
      o.engine.run_javascript(o.id, "getField('a').value = 'p'; getField('b').value = 'q'; resetForm()", std::nullopt));
  EXPECT_EQ(value_of(o, "a"), std::vector<std::string>{});
  ASSERT_TRUE(o.engine.undo(o.id));
  EXPECT_EQ(value_of(o, "a"), std::vector<std::string>{"one"});
  EXPECT_EQ(value_of(o, "b"), std::vector<std::string>{"two"});

  ASSERT_TRUE(o.engine.run_javascript(o.id, "getField('b').value = 'kept'", std::nullopt));
  // One that ends in an error changes nothing and adds no step, as one a
  // bound stopped changes nothing, not even a reset; its file saves as
  // before.
  const auto before = o.engine.save_full_bytes(o.id).value();
  auto failed = o.engine.run_javascript(o.id, "getField('b').value = 'lost'; resetForm(); null.x", std::nullopt);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->error, "TypeError: null has no properties");
  EXPECT_EQ(value_of(o, "b"), std::vector<std::string>{"kept"});
  EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Run JavaScript"));
  EXPECT_EQ(*o.engine.save_full_bytes(o.id).value(), *before);
  auto stopped =
      o.engine.run_javascript(o.id, "getField('b').value = 'lost'; resetForm(); while (true) {}", std::nullopt);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->error, "the script ran more than 1,000,000 loop iterations");
  EXPECT_EQ(value_of(o, "b"), std::vector<std::string>{"kept"});
  EXPECT_EQ(*o.engine.save_full_bytes(o.id).value(), *before);
}

// A form whose document script checks the viewer's version, as forms a
// form designer made do, and defines a function in a UTF-16BE stream.
FileBytes version_checked_form() {
  const std::string utf16 = std::string("\xFE\xFF", 2) + [] {
    std::string out;
    for (const char c : std::string("function f() { return 'caf\xE9 ' + (40 + 2); }")) {
      out += '\0';
      out += c;
    }
    return out;
  }();
  return testkit::pdf_bytes(R"(%PDF-1.7
1 0 obj
<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >>
   /Names << /JavaScript << /Names [(check) 5 0 R (lib) 6 0 R] >> >> >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [4 0 R] >>
endobj
4 0 obj
<< /FT /Tx /T (a) /V (x) /Subtype /Widget /Rect [10 10 110 30] /P 3 0 R /DA (/Helv 10 Tf 0 g) >>
endobj
5 0 obj
<< /S /JavaScript /JS (app.alert\('This form requires a newer version'\); getField\('a'\).value = 'old'; throw new Error\('viewer too old'\);) >>
endobj
6 0 obj
<< /S /JavaScript /JS 7 0 R >>
endobj
7 0 obj
<< /Length )" + std::to_string(utf16.size()) +
                            R"( >>
stream
)" + utf16 + R"(
endstream
endobj
{{xref}}
trailer
<< /Size 8 /Root 1 0 R >>
{{startxref}}
%%EOF
)");
}

// The document scripts act once, as the document opens: the alert and the
// error are the opening's. The console then runs what is typed and gives
// its result, with the functions they define and none of their effects.
TEST(JavaScript, DocumentScriptsActOnceAtOpening) {
  test::Opened o;
  test::open(o, version_checked_form());
  EXPECT_EQ(o.session().script_outcome().alerts, std::vector<std::string>{"This form requires a newer version"});
  EXPECT_EQ(o.session().script_outcome().console,
            std::vector<std::string>{"the document's scripts stopped on opening: Error: viewer too old"});
  EXPECT_TRUE(o.session().form_messages().empty());
  EXPECT_EQ(value_of(o, "a"), std::vector<std::string>{"x"});
  const struct {
    const char* script;
    const char* result;
  } table[] = {{"1 + 1", "2"}, {"f()", "caf\xC3\xA9 42"}, {"getField('a').value", "x"}};
  for (const auto& row : table) {
    auto run = o.engine.run_javascript(o.id, row.script, std::nullopt);
    ASSERT_TRUE(run) << row.script;
    EXPECT_EQ(run->error, std::nullopt) << row.script;
    EXPECT_EQ(run->result, row.result) << row.script;
    EXPECT_TRUE(run->messages.empty()) << row.script;
  }
  EXPECT_EQ(o.session().undo_label(), std::nullopt);
  // A fill's field scripts see the same: the definitions and no effects.
  ASSERT_EQ(o.apply(FillField{"a", fv::Text{"typed"}}), "ok");
  EXPECT_EQ(value_of(o, "a"), std::vector<std::string>{"typed"});
  // With JavaScript off nothing runs at the opening.
  test::Opened off;
  off.engine.set_javascript_enabled(false);
  test::open(off, version_checked_form());
  EXPECT_TRUE(off.session().script_outcome().alerts.empty());
}

TEST(JavaScript, ButtonRunIsMouseUpOfTheField) {
  test::Opened o;
  test::open(o, scripted_form());
  auto run = o.engine.run_javascript(o.id, "event.name + ' ' + event.type + ' ' + event.target.name", "go");
  ASSERT_TRUE(run);
  EXPECT_EQ(run->result, "Mouse Up Field go");
}

TEST(JavaScript, FieldScriptsRunOnFillWhenOn) {
  test::Opened o;
  test::open(o, scripted_form());
  ASSERT_EQ(o.apply(FillField{"a", fv::Text{"abc"}}), "ok");
  EXPECT_EQ(value_of(o, "a"), std::vector<std::string>{"ABC"});
  EXPECT_EQ(o.apply(FillField{"a", fv::Text{"12"}}).find("too big") != std::string::npos, true);
  EXPECT_EQ(value_of(o, "a"), std::vector<std::string>{"ABC"});

  o.engine.set_javascript_enabled(false);
  ASSERT_EQ(o.apply(FillField{"a", fv::Text{"xyz"}}), "ok");
  EXPECT_EQ(value_of(o, "a"), std::vector<std::string>{"xyz"});
}

// display, written by a script, lands in the widget's flags and reads back
// the same after a save and a reopen; qpdf reads the flags the code gives.
TEST(JavaScript, DisplayRoundTripsThroughTheWidgetFlags) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  struct Row {
    int display;
    int flags;
  };
  for (const Row row : {Row{1, 6}, Row{2, 0}, Row{3, 36}, Row{0, 4}}) {
    SCOPED_TRACE(row.display);
    test::Opened o;
    test::open(o, scripted_form());
    ASSERT_TRUE(o.engine.run_javascript(o.id, "getField('b').display = " + std::to_string(row.display), std::nullopt));
    const FileBytes saved = o.engine.save_full_bytes(o.id).value();
    const testkit::ScratchDir dir;
    testkit::write_file(dir / "shown.pdf", *saved);
    const testkit::ProcessResult ran =
        testkit::run_tool({"qpdf", "--json", "--json-key=acroform", (dir / "shown.pdf").string()});
    ASSERT_TRUE(ran.ok()) << ran.err;
    const nlohmann::json qpdf_read = nlohmann::json::parse(ran.out);
    bool seen = false;
    for (const auto& field : qpdf_read["acroform"]["fields"]) {
      if (field["fullname"] == "b") {
        seen = true;
        EXPECT_EQ(field["annotation"]["annotationflags"], row.flags);
      }
    }
    EXPECT_TRUE(seen) << ran.out;
    test::Opened reopened;
    test::open(reopened, saved);
    const auto read = reopened.engine.run_javascript(reopened.id, "getField('b').display", std::nullopt);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->result, std::to_string(row.display));
  }
}

TEST(JavaScript, RunJavaScriptEdit) {
  const Edit edit(RunJavaScript{
      {{"a", std::vector<std::string>{"1"}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}}});
  EXPECT_EQ(edit.label(), "Run JavaScript");
  EXPECT_EQ(edit.scope(), EditScope::Fields);
  const crypt::Permissions fill_only{0xFFFFF0C0u | (1u << 8), false};
  EXPECT_TRUE(edit.required_permission(fill_only).ok());
}

}  // namespace
}  // namespace vl::engine
