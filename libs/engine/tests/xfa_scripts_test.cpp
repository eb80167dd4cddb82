// A laid-out XFA form's scripts run by the engine: the texts and small
// rules of the runner, a generated order form whose scripts add rows,
// calculate a total and validate amounts on opening, after a fill and on a
// click, read back by other tools (xml.etree, qpdf, pdftotext), and the
// corpus forms opened with their scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "base/read_only_bytes.hpp"
#include "cos/object_parser.hpp"
#include "engine/xfa_scripts.hpp"
#include "engine_test_support.hpp"
#include "forms/read_fields.hpp"
#include "testkit/corpus.hpp"
#include "testkit/pdf_template.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "xfa/document.hpp"
#include "xfa/form.hpp"
#include "xfa/script_model.hpp"
#include "xfa/som.hpp"

namespace vl::engine {
namespace {

namespace fv = forms::field_values;
using xfa::ScriptCounts;

// ScriptCounts holds, in order, field values, added or removed rows, and shown, hidden or locked
// objects. The rows pin down three rules of the text: a count of zero leaves its part out, a count
// of one takes the singular, and the parts that remain are joined by a comma. So {0, 1, 1} begins
// with the row and says nothing of field values.
TEST(XfaScriptTexts, DescribeChanges) {
  const struct {
    ScriptCounts counts;
    const char* text;
  } table[] = {
      {{1, 2, 0}, "1 field value, 2 added or removed rows"},
      {{0, 1, 1}, "1 added or removed row, 1 shown, hidden or locked object"},
      {{3, 0, 2}, "3 field values, 2 shown, hidden or locked objects"},
      {{0, 0, 0}, ""},
  };
  for (const auto& c : table) EXPECT_EQ(xfa::describe_changes(c.counts), c.text);
  // Three zeros are the case whose text is empty. The second check uses the last count alone, so a
  // test of emptiness that looked only at values and rows would fail here.
  EXPECT_TRUE((ScriptCounts{0, 0, 0}).is_empty());
  EXPECT_FALSE((ScriptCounts{0, 0, 1}).is_empty());
}

// The expected results fix how a reset list's entry selects a field. Indexes are ignored on both
// sides, blanks around the pattern are ignored, and a leading xfa.form or $form stands for the
// form's root. What is left must equal the last whole components of the path, without gaps:
// row.amount fits form1.row.amount, while form1.amount does not because row lies between.
TEST(XfaScriptTexts, SomMatchingForResets) {
  const struct {
    const char* path;
    const char* pattern;
    bool matches;
  } table[] = {
      {"form1[0].row[2].amount[0]", "amount", true},
      {"form1[0].row[2].amount[0]", "row.amount", true},
      {"form1[0].row[2].amount[0]", "xfa.form.form1.row.amount", true},
      {"form1[0].row[2].amount[0]", "$form.row[0].amount", true},
      {"form1[0].row[2].amount[0]", "  amount  ", true},
      {"form1[0].row[2].amount[0]", "total", false},
      {"form1[0].row[2].amount[0]", "form1.amount", false},
      {"form1[0].row[2].amount[0]", "", false},
      {"form1[0].row[2].amount[0]", "..", false},
      {"form1[0]", "x.form1", false},
  };
  // Patterns that name nothing, such as the empty one or two dots, must select no field, or a
  // reset with a malformed list would clear the whole form. A pattern longer than the path, like
  // x.form1 against form1[0], fails as well.
  for (const auto& c : table) EXPECT_EQ(xfa::som_matches(c.path, c.pattern), c.matches) << c.path << " / " << c.pattern;
  // Multi-digit indexes go as a whole. A bracket that is never closed takes the rest of the text
  // with it, so "a[0" becomes "a" and no stray bracket reaches a comparison.
  EXPECT_EQ(xfa::strip_indexes("a[0].b[12].c"), "a.b.c");
  EXPECT_EQ(xfa::strip_indexes("a[0"), "a");
}

TEST(XfaScriptTexts, FieldValueTextAndEventLimits) {
  // The text comes from the list of values, the first member. With that list empty the result is
  // empty, even though the second member still says "Yes". Several chosen values are joined by
  // line breaks.
  EXPECT_EQ(xfa::field_value_text({{"Yes"}, "Yes", 1, false}), "Yes");
  EXPECT_EQ(xfa::field_value_text({{}, "Yes", 1, false}), "");
  EXPECT_EQ(xfa::field_value_text({{"a", "b"}, "1", 5, true}), "a\nb");
  // Events a user sets off directly get the script engine's default bounds and three seconds.
  for (const char* event : {"click", "change", "exit", "enter"}) {
    EXPECT_EQ(xfa::event_limits(event).loop_iterations, ::vl::js::default_run_limits().loop_iterations) << event;
    EXPECT_EQ(xfa::event_limits(event).recursion_depth, ::vl::js::default_run_limits().recursion_depth) << event;
    EXPECT_EQ(xfa::event_time_limit(event), std::chrono::milliseconds(3000)) << event;
  }
  // Events the form runs by itself get tighter bounds: 100,000 loop iterations, a recursion depth
  // of 64 and one second. The empty name stands for an event the function doesn't know, which must
  // fall into this stricter group. The loop figure appears again in the error text the opening
  // tests below expect.
  for (const char* event : {"validate", "calculate", "initialize", "docReady", ""}) {
    EXPECT_EQ(xfa::event_limits(event).loop_iterations, 100000U) << event;
    EXPECT_EQ(xfa::event_limits(event).recursion_depth, 64U) << event;
    EXPECT_EQ(xfa::event_time_limit(event), std::chrono::milliseconds(1000)) << event;
  }
}

// An order form: rows bound to the data, each with an amount that must
// not be negative; a total that adds them up; opening adds a row; a
// button removes the first row; a field whose change script asks to print.
const std::string kOrderForm =
    "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\">"
    "<subform name=\"form1\" layout=\"tb\">"
    "<event activity=\"initialize\"><script contentType=\"application/x-javascript\">"
    "form1._row.addInstance(true);</script></event>"
    "<subform name=\"row\" layout=\"tb\"><occur min=\"1\" max=\"-1\"/>"
    "<field name=\"amount\" w=\"100pt\" h=\"20pt\"><ui><numericEdit/></ui>"
    "<validate scriptTest=\"warning\"><message><text>Amounts are never negative</text></message>"
    "<script contentType=\"application/x-javascript\">this.rawValue == null || this.rawValue &gt;= 0</script>"
    "</validate></field></subform>"
    "<field name=\"total\" w=\"100pt\" h=\"20pt\"><ui><textEdit/></ui>"
    "<calculate><script contentType=\"application/x-javascript\">"
    "var s = 0; var rows = form1.resolveNodes('row[*]'); "
    "for (var i = 0; i &lt; rows.length; i++) s += Number(rows.item(i).amount.rawValue); 'Total ' + s"
    "</script></calculate></field>"
    "<field name=\"note\" w=\"100pt\" h=\"20pt\"><ui><textEdit/></ui>"
    "<event activity=\"change\"><script contentType=\"application/x-javascript\">xfa.host.print();</script></event>"
    "</field>"
    "<field name=\"drop\" w=\"60pt\" h=\"20pt\"><ui><button/></ui>"
    "<event activity=\"click\"><script contentType=\"application/x-javascript\">"
    "form1._row.removeInstance(0); xfa.host.messageBox('removed');</script></event></field>"
    "</subform></template>"
    "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><form1>"
    "<row><amount>5</amount></row><row><amount>7</amount></row>"
    "</form1></xfa:data></xfa:datasets></xdp:xdp>";

// The field's stored values, by full name.
std::map<std::string, std::vector<std::string>> values(const test::Opened& o) {
  // Reads the fields anew from the session's current document at each call, so a result taken
  // before a fill or a click doesn't follow later changes. Indexing the map with a name that isn't
  // there yields an empty list, which is why the order form test asks count() when the question is
  // whether a field exists at all.
  std::map<std::string, std::vector<std::string>> out;
  for (const forms::Field& f : forms::read_fields(o.session().parsed()->document)) out[f.name] = f.value;
  return out;
}

// Translates a SOM path, with its indexes written out, into the field's full name in the laid-out
// document. Engine calls such as FillField take the full name, whereas the scripts and their
// messages speak of the path. The match is exact, so "row[1]" must be spelled with its index.
std::string name_of(const test::Opened& o, std::string_view som) {
  for (const auto& [path, name] : ::vl::xfa::script::som_field_names(o.session().parsed()->document)) {
    if (path == som) return name;
  }
  // A readable text instead of an empty name: a lookup or a fill that uses it then fails with the
  // path that was missing in the message.
  return "(no field for " + std::string(som) + ")";
}

// Saved to a file and read by a peer's program: what a Python expression
// over the datasets' form1 element (as xml.etree finds it, as form) gives.
std::string datasets_query(const testkit::ScratchDir& dir, base::ByteSpan saved, const std::string& expression) {
  // The file keeps this name in the caller's directory after the call. The later pdftk checks read
  // form.pdf from there and rely on this function having run first with the same bytes.
  testkit::write_file(dir / "form.pdf", saved);
  // The JSON form carries each stream inline in base64, and the decode level has qpdf undo the
  // stream filters first. Without that the script would search compressed bytes for the datasets
  // element and not find it.
  const auto json = testkit::run_tool({"qpdf", "--json", "--json-stream-data=inline", "--decode-level=all",
                                       (dir / "form.pdf").string(), (dir / "form.json").string()});
  // Tool failures are returned as text rather than asserted, since this is a helper with a return
  // value. The caller's comparison then fails and prints the tool's own error output.
  if (!json.ok()) return "(qpdf failed: " + json.err + ")";
  // The stream is a temporary, so the script is flushed and closed at the end of this statement,
  // before python3 starts. The raw literal ends right after the opening bracket of print, and the
  // expression is pasted in as Python code; several expressions parted by commas print with blanks
  // between them. The last stream containing datasets is used, and 15 is the length of the closing
  // tag, which the slice has to include.
  std::ofstream(dir / "read.py") << R"(import json, base64, sys, xml.etree.ElementTree as ET
doc = json.load(open(sys.argv[1]))
objs = doc["qpdf"][1]
texts = [base64.b64decode(o["stream"]["data"]).decode("utf-8", "replace") for o in objs.values()
         if isinstance(o, dict) and "stream" in o and "data" in o["stream"]]
ds = [t for t in texts if "<xfa:datasets" in t][-1]
root = ET.fromstring(ds[ds.index("<xfa:datasets"):ds.index("</xfa:datasets>") + 15])
form = root.find("{http://www.xfa.org/schema/xfa-data/1.0/}data/form1")
print()" << expression << ")\n";
  const auto out = testkit::run_tool({"python3", (dir / "read.py").string(), (dir / "form.json").string()});
  // Python's print ends its output with a line break, which is why the expected texts of the
  // callers end with one.
  return out.ok() ? out.out : "(python failed: " + out.err + ")";
}

// The order form's row amounts and total in the saved datasets.
std::string datasets_by_etree(const testkit::ScratchDir& dir, base::ByteSpan saved) {
  // Amounts are joined by commas, then a bar and the total. A missing or empty element counts as
  // an empty text, so two rows holding -3 and nothing, with the total "Total -3", give "-3,|Total
  // -3".
  return datasets_query(dir, saved,
                        "\",\".join(r.findtext(\"amount\") or \"\" for r in form.findall(\"row\")) + \"|\" + "
                        "(form.findtext(\"total\") or \"\")");
}

// Walks one form through opening, two fills, a click and an undo. The steps build on each other:
// the click's result depends on the -3 filled in before, and the undo is measured against the save
// made just ahead of the click.
TEST(XfaScripts, OpeningFillingAndClickingAnOrderForm) {
  test::Opened o;
  // The test ends by comparing two saves byte for byte, so nothing that depends on the time of day
  // may differ between them.
  o.hold_clock();
  test::open(o, test::dynamic_form(kOrderForm));
  ASSERT_TRUE(o.session().has_form_scripts());
  // Opening added a row to the data and laid the form out again; the
  // total counts the rows.
  ASSERT_EQ(o.session().form_messages().size(), 2U);
  // The one row is the instance the initialize script adds, and the one value is the total the
  // calculation writes. The message before this one is the layout's own, hence the index 1 and the
  // size check ahead of it.
  EXPECT_EQ(o.session().form_messages()[1],
            "This form's scripts changed it on opening (1 field value, 1 added or removed row); saving keeps those "
            "changes");
  EXPECT_EQ(o.session().script_outcome().errors, std::vector<std::string>{});
  // The new third row has no amount, and Number(null) is 0 in JavaScript, so the sum is 5 + 7 + 0.
  EXPECT_EQ(values(o)[name_of(o, "form1[0].total[0]")], std::vector<std::string>{"Total 12"});
  // Asks for the field's presence, not its value: the added row must have been laid out with a
  // field of its own, even though it is empty.
  ASSERT_EQ(values(o).count(name_of(o, "form1[0].row[2].amount[0]")), 1U);

  // A fill runs the amount's validate script and the calculation.
  const std::string second = name_of(o, "form1[0].row[1].amount[0]");
  // The form's validate element says scriptTest="warning", so the negative amount is accepted and
  // the apply succeeds; only the alert reports it. The total then becomes 5 - 3 + 0 = 2.
  ASSERT_TRUE(o.engine.apply(o.id, FillField{second, fv::Text{"-3"}}).ok());
  EXPECT_EQ(o.session().script_outcome().alerts, std::vector<std::string>{"Amounts are never negative"});
  EXPECT_EQ(values(o)[name_of(o, "form1[0].total[0]")], std::vector<std::string>{"Total 2"});
  // Printing is for buttons only.
  ASSERT_TRUE(o.engine.apply(o.id, FillField{name_of(o, "form1[0].note[0]"), fv::Text{"x"}}).ok());
  // The fill itself succeeds although its change script asks for something it may not have. The
  // request is dropped and a console line names the field and the event, so a form's author can
  // see why nothing was printed.
  EXPECT_TRUE(o.session().script_outcome().requests.empty());
  EXPECT_EQ(
      o.session().script_outcome().console,
      std::vector<std::string>{"form1[0].note[0] (change): a script may only print when a button is clicked; ignored"});

  // The button's click: one undo step, the first row gone.
  const auto before = o.engine.save_full_bytes(o.id).value();
  // An empty script together with a button's full name means that the button's own click script is
  // run. Its message boxes come back in the result's messages.
  const auto ran = o.engine.run_javascript(o.id, "", name_of(o, "form1[0].drop[0]"));
  ASSERT_TRUE(ran.ok()) << ran.error().message();
  EXPECT_EQ(ran->messages, std::vector<std::string>{"removed"});
  EXPECT_EQ(o.session().undo_label(), "Run form script");
  // Removing row 0 takes the 5 away. What remains is -3 and the empty row, so the total is -3,
  // which also shows that the calculation ran again after the click.
  EXPECT_EQ(values(o)[name_of(o, "form1[0].total[0]")], std::vector<std::string>{"Total -3"});
  const auto clicked = o.engine.save_full_bytes(o.id).value();

  // The checks above stand without these programs; where the tools are installed, they confirm the
  // same state from the saved bytes.
  if (testkit::tool_available("qpdf") && testkit::tool_available("python3")) {
    testkit::ScratchDir dir;
    EXPECT_EQ(datasets_by_etree(dir, *clicked), "-3,|Total -3\n");
    testkit::write_file(dir / "clicked.pdf", *clicked);
    EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", (dir / "clicked.pdf").string()}).ok());
    if (testkit::tool_available("pdftotext")) {
      // The datasets and the drawn page are stored separately. This looks at the page's text, so a
      // total that was updated only in the data would be caught.
      const auto text = testkit::run_tool({"pdftotext", (dir / "clicked.pdf").string(), "-"});
      ASSERT_TRUE(text.ok());
      EXPECT_NE(text.out.find("Total -3"), std::string::npos) << text.out;
    }
  }
  // One undo must take back the removed row, the new total and the layout made for them together.
  // Were any of these recorded as a step of its own, the bytes would still differ from the save
  // before the click.
  ASSERT_TRUE(o.engine.undo(o.id).ok());
  EXPECT_EQ(*o.engine.save_full_bytes(o.id).value(), *before);
}

// The order form with another opening script.
std::string with_opening_script(std::string_view script) {
  // The replaced text must occur in kOrderForm exactly as written: if it were not found,
  // std::string::replace would throw for a position past the end. The new script lands inside XML,
  // so a less-than sign in it has to be written as an entity.
  std::string packets = kOrderForm;
  const std::string old = "form1._row.addInstance(true);";
  packets.replace(packets.find(old), old.size(), script);
  return packets;
}

// Hostile opening scripts end by their limits; the form opens and can be
// saved whole.
TEST(XfaScripts, HostileOpeningScriptsEndByTheirLimits) {
  // Each script would run for a million rounds or without end, well past the 100,000 iterations an
  // initialize event is allowed. They differ in what a round costs: nothing, a search of the form,
  // a message, or a change of the row count between 1 and 50.
  const struct {
    const char* what;
    const char* script;
  } table[] = {
      {"endless loop", "while (true) {}"},
      {"resolveNodes loop", "for (;;) form1.resolveNodes('..amount');"},
      {"a million message boxes", "for (var i = 0; i &lt; 1000000; i++) xfa.host.messageBox('m' + i);"},
      {"setInstances storm", "for (var i = 0; i &lt; 1000000; i++) form1._row.setInstances(i % 2 ? 50 : 1);"},
  };
  for (const auto& c : table) {
    test::Opened o;
    test::open(o, test::dynamic_form(with_opening_script(c.script)));
    const std::vector<std::string>& errors = o.session().script_outcome().errors;
    // Compares only the start of each error, since the rest of the text may vary. It captures the
    // list by reference and is used only while this session is open.
    const auto said = [&](std::string_view start) {
      return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.starts_with(start); });
    };
    // Holds for both endings below, and matters most for the message box loop: a script that is
    // stopped must not leave the messages it had already produced.
    EXPECT_TRUE(o.session().script_outcome().alerts.empty()) << c.what;
    if (said("The form's scripts were stopped: one ran too long")) {
      // A slow run (sanitizers on a busy machine) reaches the script's time
      // limit before its loop bound: the form's scripts are given up and
      // the form opens as it was stored.
      EXPECT_FALSE(o.session().has_form_scripts()) << c.what;
    } else {
      // The loop bound of an opening script stops each; the error drops
      // the script's changes and messages.
      EXPECT_TRUE(said("form1[0] (initialize): the script ran more than 100,000 loop iterations")) << c.what;
      // Stopping one script at its loop bound costs only that script. The form keeps its script
      // state, so later fills and clicks still run theirs.
      EXPECT_TRUE(o.session().has_form_scripts()) << c.what;
      // The calculations still run, unless a slow run spent the opening's
      // whole time on the loop: the scripts after it are then skipped, and
      // said to be.
      if (!said("The form's scripts were stopped: the scripts took more than 3 seconds")) {
        // Only the two stored rows are counted, 5 + 7. The row the usual opening script adds is
        // absent because that script was replaced, and the instances the setInstances loop made
        // were dropped with its error.
        EXPECT_EQ(values(o)[name_of(o, "form1[0].total[0]")], std::vector<std::string>{"Total 12"}) << c.what;
      }
    }
    // Whichever way the opening ended, the document must be left whole enough for a full save.
    const auto saved = o.engine.save_full_bytes(o.id);
    ASSERT_TRUE(saved.ok()) << c.what;
  }
}

// A runner over the laid-out order form, as an entry point makes one.
struct RunnerFixture {
  // The members are initialised in the order they are declared, and each needs the ones before it:
  // the clone is taken from the opened session, and the template is parsed from the clone. Keep
  // that order when adding a member. The default budget is that of an opening; a test passes
  // another to run out of time at once.
  explicit RunnerFixture(std::uint64_t budget_ms = xfa::kOpenBudgetMs)
      : o(opened(test::dynamic_form(kOrderForm))),
        doc(o->session().parsed()->document.clone()),
        form(::vl::xfa::script::parse_template(doc).value()),
        budget(budget_ms) {}
  // Static because it runs while the first member is still being made, before the fixture has any
  // state to use.
  static std::unique_ptr<test::Opened> opened(FileBytes bytes) {
    auto o = std::make_unique<test::Opened>();
    test::open(*o, std::move(bytes));
    return o;
  }
  std::unique_ptr<test::Opened> o;
  // A clone, so what a runner writes stays out of the session's document. One of the tests below
  // relies on this and finds the old total in the session and the new one here.
  cos::Document doc;
  ::vl::xfa::model::Template form;
  // Collects what a runner reports. The session below is built over it and the tests read it back
  // here, so it has to be declared first and live as long as the session.
  ScriptOutcome outcome;
  xfa::ScriptSession session{outcome, 0, std::nullopt, false, std::nullopt};
  std::uint64_t budget;
  // Each call makes a new runner over the same document, template and session. The fixture must
  // outlive it, and results that a runner holds back until the end show up only after finish().
  xfa::ScriptRunner runner() { return xfa::ScriptRunner(doc, form, session, budget); }
};

// Pushes one message past each cap: 100 alerts, 1,000 console lines and 100 errors.
TEST(XfaScriptRunner, OutputCapsAndTheirSummary) {
  RunnerFixture f;
  xfa::ScriptRunner runner = f.runner();
  for (int i = 0; i < 101; ++i) runner.push_alert("a");
  for (int i = 0; i < 1001; ++i) runner.push_console("c");
  for (int i = 0; i < 101; ++i) runner.push_error("e");
  ASSERT_TRUE(runner.finish().ok());
  EXPECT_EQ(f.outcome.alerts.size(), 100U);
  EXPECT_EQ(f.outcome.console.size(), 1000U);
  // The summary comes on top of the cap: 100 errors kept, plus one line that finish() adds. Its
  // count of 3 is the sum over all three lists, one message dropped from each.
  ASSERT_EQ(f.outcome.errors.size(), 101U);
  EXPECT_EQ(f.outcome.errors.back(), "The form's scripts produced too much output; 3 more messages were left out");
}

// A form of more scripted events than the view holds says so once, however
// often the view is rebuilt.
TEST(XfaScriptRunner, ATruncatedViewIsReportedOnce) {
  RunnerFixture f;
  ::vl::xfa::model::Template large;
  // Built by hand rather than parsed from a document. Each of the 20,001 fields has a single
  // calculate script, so the count is one above the 20,000 events the view takes and it is the
  // event limit, not the object limit, that cuts it short.
  large.root.base.name = "form1";
  for (int i = 0; i < 20001; ++i) {
    ::vl::xfa::model::Field field;
    field.base.name = "f";
    field.calculate = ::vl::xfa::model::Script{"calculate", "1", ::vl::xfa::model::Language::JavaScript};
    large.root.children.push_back(::vl::xfa::model::Node{std::move(field)});
  }
  // Takes the large template in place of the fixture's own, over the order form's document.
  xfa::ScriptRunner runner(f.doc, large, f.session, xfa::kOpenBudgetMs);
  EXPECT_TRUE(runner.view().truncated);
  runner.set_value("form1[0].f[3]", "x");  // a data write drops the view
  // The view is built a second time here, since the write discarded the first one. It is cut short
  // again, yet the list below must still hold a single error.
  EXPECT_TRUE(runner.view().truncated);
  EXPECT_EQ(f.outcome.errors,
            std::vector<std::string>{
                "The form has more than 200000 objects or 20000 scripted events; its scripts see only the first ones"});
}

TEST(XfaScriptRunner, SkippedScriptsAndTheReasonOfTheStop) {
  // A calculate entry whose source is just "1". It would succeed if it ran, so an empty result can
  // only come from its being skipped.
  const xfa::ScriptEntry entry{"form1[0].total[0]", "calculate", "1", std::nullopt, false};
  {
    RunnerFixture f;
    // Simulates a session in which an earlier script ran too long. Both calls still succeed, but
    // without a value, and are merely counted; the reason and the number skipped are put into one
    // error by finish().
    f.session.abandoned = true;
    xfa::ScriptRunner runner = f.runner();
    EXPECT_FALSE(runner.run_script(entry, "").value().has_value());
    EXPECT_FALSE(runner.run_script(entry, "").value().has_value());
    ASSERT_TRUE(runner.finish().ok());
    EXPECT_EQ(f.outcome.errors,
              std::vector<std::string>{"The form's scripts were stopped: one ran too long; 2 more were skipped"});
  }
  {
    // A budget of zero is used up before the first script starts. The message gives the budget in
    // seconds, and its count covers the script that was refused for that reason.
    RunnerFixture f(0);
    xfa::ScriptRunner runner = f.runner();
    EXPECT_FALSE(runner.run_script(entry, "").value().has_value());
    ASSERT_TRUE(runner.finish().ok());
    EXPECT_EQ(f.outcome.errors,
              std::vector<std::string>{"The form's scripts were stopped: the scripts took more than 0 seconds; 1 more "
                                       "were skipped"});
  }
}

// The rows share one runner and depend on their order: writing "x" counts as a change the first
// time and not the second. A push button takes no value. A path without a field is kept as data,
// and repeating it is recognised as no change too.
TEST(XfaScriptRunner, ValuesChangeOnlyWhenTheyDiffer) {
  RunnerFixture f;
  xfa::ScriptRunner runner = f.runner();
  const struct {
    const char* som;
    const char* value;
    bool changed;
  } table[] = {
      {"form1[0].total[0]", "Total 12", false},  // what the field holds
      {"form1[0].total[0]", "x", true},         {"form1[0].total[0]", "x", false},
      {"form1[0].drop[0]", "x", false},    // a push button
      {"form1[0].nowhere[0]", "x", true},  // data only
      {"form1[0].nowhere[0]", "x", false},
  };
  for (const auto& c : table) EXPECT_EQ(runner.set_value(c.som, c.value), c.changed) << c.som << " = " << c.value;
  // Two real changes, the total's and the one to the path without a field. Writes that returned
  // false must not raise the count, because the count feeds the message that tells the user what
  // the scripts did.
  EXPECT_EQ(runner.counts(), (ScriptCounts{2, 0, 0}));
  ASSERT_TRUE(runner.finish().ok());
  EXPECT_EQ(values(*f.o)[name_of(*f.o, "form1[0].total[0]")], std::vector<std::string>{"Total 12"});  // the session's
  // The runner's own document holds the written "x" after finish(), so finishing stores the values
  // as they are and doesn't recalculate the total over them.
  for (const forms::Field& field : forms::read_fields(f.doc)) {
    if (field.name == name_of(*f.o, "form1[0].total[0]")) {
      EXPECT_EQ(field.value, std::vector<std::string>{"x"});
    }
  }
}

TEST(XfaScriptRunner, ResetDataSelectsByItsList) {
  RunnerFixture f;
  xfa::ScriptRunner runner = f.runner();
  // Gives the field a value that differs from its reset state, so that the reset below has
  // something to undo. This write accounts for the first of the two counted changes.
  ASSERT_TRUE(runner.set_value("form1[0].total[0]", "x"));
  // A list whose entries match nothing is no error and resets nothing, unlike a reset of the whole
  // form.
  ASSERT_TRUE(runner.reset_data({"nothing.here"}).ok());
  EXPECT_EQ(runner.counts(), (ScriptCounts{1, 0, 0}));
  // The $form prefix is resolved by the same SOM matching as above. Clearing the total counts as
  // one more value change and leaves an empty list, not a list with an empty text.
  ASSERT_TRUE(runner.reset_data({"$form.total"}).ok());
  EXPECT_EQ(runner.counts(), (ScriptCounts{2, 0, 0}));
  ASSERT_TRUE(runner.finish().ok());
  for (const forms::Field& field : forms::read_fields(f.doc)) {
    if (field.name == name_of(*f.o, "form1[0].total[0]")) {
      EXPECT_EQ(field.value, std::vector<std::string>{});
    }
  }
}

TEST(XfaScriptRunner, RelayoutsAreCappedAndDoneOnceMoreAtTheEnd) {
  RunnerFixture f;
  xfa::ScriptRunner runner = f.runner();
  // Two requests past the cap of 50. They still succeed, so a script that asks too often isn't
  // failed for it, and the second surplus request must not repeat the error.
  for (int i = 0; i < 52; ++i) ASSERT_TRUE(runner.relayout().ok()) << i;
  const std::string capped =
      "The form's scripts asked to lay it out again more than 50 times; the form is laid out once more when they "
      "finish";
  EXPECT_EQ(f.outcome.errors, std::vector<std::string>{capped});
  // finish lays the form out once more: its fields are new objects.
  const auto ids = [&] {
    // Reads the document afresh at each call, since a layout replaces the field objects and an
    // earlier list would name old ones.
    std::vector<cos::ObjectId> out;
    for (const forms::Field& field : forms::read_fields(f.doc)) out.push_back(field.id);
    return out;
  };
  const std::vector<cos::ObjectId> before = ids();
  // The layout that was put off happens here. The number of fields is unchanged while their object
  // ids are new, which is the sign that the form really was laid out again; no second error is
  // added.
  ASSERT_TRUE(runner.finish().ok());
  EXPECT_EQ(f.outcome.errors, std::vector<std::string>{capped});
  EXPECT_EQ(ids().size(), before.size());
  EXPECT_NE(ids(), before);
}

TEST(XfaScriptRunner, ButtonOnlyRequestsFromOtherEvents) {
  using ::vl::js::xfa::ChangeKind;
  // One list for both events below, so any difference in the outcome comes from the event alone.
  // Printing, saving, opening a link and moving the focus need a click; a beep and a message
  // don't.
  const std::vector<::vl::js::xfa::XfaChange> changes = {
      {ChangeKind::Print, "", "", {}},    {ChangeKind::Save, "", "", {}},
      {ChangeKind::OpenUrl, "", "u", {}}, {ChangeKind::SetFocus, "form1[0].total[0]", "", {}},
      {ChangeKind::Beep, "", "", {}},     {ChangeKind::Message, "", "hello", {}},
  };
  {
    RunnerFixture f;
    xfa::ScriptRunner runner = f.runner();
    // From a change event the four restricted requests are turned into console lines, in the order
    // they were made, and the remaining two go through. The result is false although requests and
    // alerts were recorded.
    EXPECT_FALSE(runner.apply_changes({"form1[0].note[0]", "change", "", std::nullopt, false}, changes).value());
    EXPECT_EQ(f.outcome.requests, std::vector<ScriptRequest>{::vl::js::Beep{}});
    EXPECT_EQ(f.outcome.alerts, std::vector<std::string>{"hello"});
    const std::string ignored = "form1[0].note[0] (change): a script may only ";
    EXPECT_EQ(f.outcome.console,
              (std::vector<std::string>{ignored + "print when a button is clicked; ignored",
                                        ignored + "save when a button is clicked; ignored",
                                        ignored + "open a link when a button is clicked; ignored",
                                        ignored + "move the focus when a button is clicked; ignored"}));
  }
  {
    RunnerFixture f;
    xfa::ScriptRunner runner = f.runner();
    // With a click the requests are passed on in the script's order. The focus target is
    // translated from its SOM path to the field's full name, the name by which the rest of the
    // engine knows it.
    EXPECT_FALSE(runner.apply_changes({"form1[0].drop[0]", "click", "", std::nullopt, false}, changes).value());
    EXPECT_EQ(f.outcome.requests,
              (std::vector<ScriptRequest>{::vl::js::Print{}, ::vl::js::SaveAs{}, ::vl::js::LaunchUrl{"u"},
                                          ::vl::js::SetFocus{name_of(*f.o, "form1[0].total[0]")}, ::vl::js::Beep{}}));
    EXPECT_TRUE(f.outcome.console.empty());
  }
}

// Only the boolean false or an error fails a validation, and only a value
// that is not blank is then reported, by the field's full name when the
// form has no message.
TEST(XfaScripts, ValidationVerdicts) {
  // The text 'no' and the number 0 are not the boolean false, so they pass, even though JavaScript
  // would treat 0 as false in a condition. A thrown 1 counts as a failure. Blanks aren't reported
  // although the script says false.
  const struct {
    const char* script;
    const char* value;
    bool reported;
  } table[] = {
      {"false", "-3", true}, {"false", "  ", false}, {"throw 1", "4", true},
      {"'no'", "4", false},  {"0", "4", false},      {"true", "4", false},
  };
  for (const auto& c : table) {
    std::string packets = kOrderForm;
    const std::string old =
        "<validate scriptTest=\"warning\"><message><text>Amounts are never negative</text></message>"
        "<script contentType=\"application/x-javascript\">this.rawValue == null || this.rawValue &gt;= 0</script>";
    // The replaced piece stops before the closing validate tag, which stays in place. It takes the
    // message element out, so the alert has to fall back to the general text with the field's name
    // before it.
    packets.replace(packets.find(old), old.size(),
                    "<validate scriptTest=\"warning\"><script contentType=\"application/x-javascript\">" +
                        std::string(c.script) + "</script>");
    test::Opened o;
    test::open(o, test::dynamic_form(packets));
    const std::string amount = name_of(o, "form1[0].row[0].amount[0]");
    // The test remains a warning, so even a failed validation lets the value in and the apply
    // answers "ok".
    ASSERT_EQ(o.apply(FillField{amount, fv::Text{c.value}}), "ok") << c.script;
    // Exactly one alert, although the second row holds 7 and has the same failing script: a fill
    // validates the field that was filled, not its neighbours.
    EXPECT_EQ(o.session().script_outcome().alerts,
              c.reported ? std::vector<std::string>{amount + ": the value is not valid"} : std::vector<std::string>{})
        << c.script << " / " << c.value;
  }
}

// A form whose field a may be at most 100 by a FormCalc validate script
// (its scriptTest filled in) and whose field b says the same by a
// JavaScript validate event; sum adds them.
std::string limits_form(std::string_view test) {
  // The attribute is pasted directly after the tag's name, so a non-empty argument has to begin
  // with a blank, and an empty one leaves scriptTest out. Field b has no message of its own, which
  // is why its refusal uses the general text.
  return "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
         "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\">"
         "<subform name=\"form1\" layout=\"tb\">"
         "<field name=\"a\" w=\"100pt\" h=\"20pt\"><ui><numericEdit/></ui><validate" +
         std::string(test) +
         "><message><text name=\"scriptTest\">a must be at most 100</text></message>"
         "<script contentType=\"application/x-formcalc\">$ le 100</script></validate></field>"
         "<field name=\"b\" w=\"100pt\" h=\"20pt\"><ui><numericEdit/></ui><event activity=\"validate\">"
         "<script contentType=\"application/x-javascript\">this.rawValue &lt;= 100</script></event></field>"
         "<field name=\"sum\" w=\"100pt\" h=\"20pt\"><ui><numericEdit/></ui>"
         "<calculate><script contentType=\"application/x-formcalc\">a + b</script></calculate></field>"
         "</subform></template>"
         "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><form1>"
         "<a>5</a><b>7</b></form1></xfa:data></xfa:datasets></xdp:xdp>";
}

// A failed validation refuses the value where the field's test is an
// error (the default), naming the field and the form's message; a warning
// keeps it and says so; a test that is off runs nothing. A refused value
// reaches neither the fields nor the saved datasets.
TEST(XfaScripts, FailedValidationsRefuseOrWarnAsTheirTestSays) {
  // The limit itself is allowed: 100 passes and 500 doesn't. Each row expects at most one of a
  // refusal and an alert, since an error stops the value while a warning only speaks about it.
  const struct {
    const char* test;
    const char* field;
    const char* value;
    const char* refusal;  // after the field's name, or none
    const char* alert;    // or none
  } table[] = {
      {"", "a", "500", "a must be at most 100", nullptr},
      {" scriptTest=\"error\"", "a", "500", "a must be at most 100", nullptr},
      {" scriptTest=\"error\"", "a", "100", nullptr, nullptr},
      {" scriptTest=\"warning\"", "a", "500", nullptr, "a must be at most 100"},
      {" scriptTest=\"disabled\"", "a", "500", nullptr, nullptr},
      {"", "b", "700", "the value is not valid", nullptr},
      {"", "b", "70", nullptr, nullptr},
  };
  for (const auto& c : table) {
    const std::string what = std::string(c.field) + " = " + c.value + c.test;
    test::Opened o;
    test::open(o, test::dynamic_form(limits_form(c.test)));
    const std::string name = name_of(o, "form1[0]." + std::string(c.field) + "[0]");
    const std::string sum = name_of(o, "form1[0].sum[0]");
    const auto filled = o.engine.apply(o.id, FillField{name, fv::Text{c.value}});
    const bool kept = c.refusal == nullptr;
    ASSERT_EQ(filled.ok(), kept) << what;
    if (!kept) {
      // The refusal arrives as the apply's error, with the field's full name in front. The alert
      // list checked next must be empty in that case, so the user isn't told twice.
      EXPECT_EQ(filled.error().message(), name + ": " + c.refusal) << what;
    }
    EXPECT_EQ(o.session().script_outcome().alerts,
              c.alert == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.alert})
        << what;
    // A refused fill has to leave the value from the form's data, 5 for a and 7 for b.
    const std::string expected = kept ? c.value : (std::string_view(c.field) == "a" ? "5" : "7");
    EXPECT_EQ(values(o)[name], std::vector<std::string>{expected}) << what;
    if (!kept) {
      // With either field refused the sum is still 5 + 7. Any other number would mean that the
      // calculation had seen the refused value.
      EXPECT_EQ(values(o)[sum], std::vector<std::string>{"12"}) << what;
    }
    if (!testkit::tool_available("qpdf") || !testkit::tool_available("python3")) continue;
    testkit::ScratchDir dir;
    const auto saved = o.engine.save_full_bytes(o.id).value();
    testkit::write_file(dir / "form.pdf", *saved);
    EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", (dir / "form.pdf").string()}).ok()) << what;
    // The datasets are stored apart from the fields, so the kept or refused value is looked up
    // there as well.
    EXPECT_EQ(datasets_query(dir, *saved, "form.findtext('" + std::string(c.field) + "')"), expected + "\n") << what;
  }
}

// Push buttons the layout marked as running a click script, by their own
// dictionary or a widget's, get an empty script action in place of theirs.
TEST(XfaClickButtons, OnlyMarkedPushButtonsGetAnEmptyScript) {
  namespace ba = forms::button_actions;
  const std::optional<forms::ButtonAction> none;
  const forms::ButtonAction print = ba::Named{"Print"};
  // An action with an empty script only says that the button runs something. The template's own
  // click script is not copied into it.
  const forms::ButtonAction script = ba::JavaScript{};
  // The mark counts when it is the boolean true, written directly or reached through a reference,
  // on the field or on its widget. The name /true is no boolean, and kinds other than push buttons
  // keep what they have even when marked.
  const struct {
    const char* what;
    forms::FieldKind kind;
    const char* field;   // the field's dictionary
    const char* widget;  // its one widget's, "" for a field that is its widget
    std::optional<forms::ButtonAction> action;
    std::optional<forms::ButtonAction> expected;
  } table[] = {
      {"marked, no action", forms::FieldKind::PushButton, "<< /VLXfaClick true >>", "", none, script},
      {"marked, an action replaced", forms::FieldKind::PushButton, "<< /VLXfaClick true >>", "", print, script},
      {"marked on the widget", forms::FieldKind::PushButton, "<< /T (b) >>", "<< /VLXfaClick true >>", none, script},
      {"marked through a reference", forms::FieldKind::PushButton, "<< /VLXfaClick 1 0 R >>", "", none, script},
      {"false", forms::FieldKind::PushButton, "<< /VLXfaClick false >>", "", print, print},
      {"not a boolean", forms::FieldKind::PushButton, "<< /VLXfaClick /true >>", "", none, none},
      {"not marked", forms::FieldKind::PushButton, "<< /T (b) >>", "<< /T (w) >>", print, print},
      {"a text field", forms::FieldKind::Text, "<< /VLXfaClick true >>", "", none, none},
      {"a check box", forms::FieldKind::CheckBox, "<< /VLXfaClick true >>", "", none, none},
  };
  const auto parsed = [](std::string_view text) {
    cos::ObjectParser parser(base::as_bytes(text));
    return parser.parse_object().value();
  };
  for (const auto& c : table) {
    cos::Document doc = cos::Document::new_document();
    // This is the target of the reference "1 0 R" in the table. It overwrites object 1, which a
    // new document uses for its page tree; nothing here needs pages.
    doc.set_object(1, 0, cos::Object(true));
    forms::Field field;
    field.kind = c.kind;
    field.id = doc.add_object(parsed(c.field)).value();
    forms::Widget widget;
    // For a field that is its own widget, both carry the same object id, as they do when a PDF
    // merges the two dictionaries.
    widget.id = std::string_view(c.widget).empty() ? field.id : doc.add_object(parsed(c.widget)).value();
    field.widgets.push_back(widget);
    field.button_action = c.action;
    std::vector<forms::Field> fields = {field};
    // The template passed is empty, so the marks in the dictionaries alone must be enough for the
    // result.
    xfa::mark_click_buttons(doc, ::vl::xfa::model::Template{}, fields);
    EXPECT_EQ(fields[0].button_action, c.expected) << c.what;
    // Puts the original action back so that the whole field can be compared: any other member the
    // call had touched would show up.
    fields[0].button_action = c.action;
    EXPECT_EQ(fields[0], field) << c.what << ": nothing else changes";
  }
}

// The session's field list gives the generated form's button with a
// click script an empty script action, and only that field; the form
// reader alone sees no action there.
TEST(XfaClickButtons, TheSessionsFieldListMarksTheLaidOutClickButton) {
  test::Opened o;
  test::open(o, test::dynamic_form(kOrderForm));
  ASSERT_TRUE(o.session().has_form_scripts());
  const forms::ButtonAction script = forms::button_actions::JavaScript{};
  const std::string drop = name_of(o, "form1[0].drop[0]");
  const std::vector<forms::Field> fields = o.session().fields();
  ASSERT_FALSE(fields.empty());
  // The comparison works both ways: the button must have the empty script, and no other field may.
  // The note field, which has a change script but no click script, is covered by this.
  for (const forms::Field& field : fields) EXPECT_EQ(field.button_action == script, field.name == drop) << field.name;
  // The same document read without the session shows no such action, so the mark is added when the
  // session lists its fields and isn't stored as an action in the file.
  for (const forms::Field& field : forms::read_fields(o.session().parsed()->document)) {
    if (field.name == drop) {
      EXPECT_NE(field.button_action, script);
    }
  }
}

TEST(XfaScripts, AButtonWithoutAClickScriptIsRefused) {
  test::Opened o;
  test::open(o, test::dynamic_form(kOrderForm));
  // RunFormScript takes the SOM path, not the full name. The note field has a script, but for the
  // change event, so asking for click must be refused by name and not run the other script.
  const auto refused = o.engine.apply(o.id, RunFormScript{"form1[0].note[0]", "click"});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "form1[0].note[0] has no click script");
}

// A table's row subform in each layout a real form gives one: a row of
// its own (lr-tb), a block of a fixed height, positioned content, and a
// flowing row. Every data row is laid out and counted; AddRow lays out a
// new one; the saved datasets and pdftk read the same rows and count.
std::string rows_form(const std::string& row_layout, int rows, int max) {
  // Row i gets the item "i" plus its number and the quantity i, so each row can be told from the
  // others and the total is known in advance. The layout argument is pasted in as attributes, and
  // an empty one leaves the layout attribute out. Qty starts at x=3in, where Item's width ends, so
  // the two lie side by side when the row's content is positioned.
  std::string data;
  for (int i = 1; i <= rows; ++i)
    data += "<Row><Item>i" + std::to_string(i) + "</Item><Qty>" + std::to_string(i) + "</Qty></Row>";
  return "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
         "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" layout=\"tb\">"
         "<subform name=\"Table\" layout=\"tb\" w=\"7in\"><subform name=\"Row\" " +
         row_layout + " w=\"7in\"><occur min=\"1\" max=\"" + std::to_string(max) +
         "\"/><field name=\"Item\" w=\"3in\" h=\"0.3in\"><ui><textEdit/></ui></field>"
         "<field name=\"Qty\" x=\"3in\" w=\"2in\" h=\"0.3in\"><ui><numericEdit/></ui></field></subform></subform>"
         "<field name=\"Total\" w=\"3in\" h=\"0.3in\"><ui><numericEdit/></ui><calculate>"
         "<script contentType=\"application/x-formcalc\">Sum(Table.Row[*].Qty)</script></calculate></field>"
         "<field name=\"Count\" w=\"3in\" h=\"0.3in\"><ui><numericEdit/></ui><calculate>"
         "<script contentType=\"application/x-javascript\">Table._Row.count</script></calculate></field>"
         "<field name=\"AddRow\" w=\"1.5in\" h=\"0.3in\"><ui><button/></ui><event activity=\"click\">"
         "<script contentType=\"application/x-javascript\">Table._Row.addInstance(true);</script></event></field>"
         "</subform></template><xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data>"
         "<form1><Table>" +
         data + "</Table><Total></Total><Count></Count></form1></xfa:data></xfa:datasets></xdp:xdp>";
}

// The field a layout made for the SOM path, with its rectangle.
const forms::Field* laid_field(const test::Opened& o, const std::vector<forms::Field>& fields, std::string_view som) {
  // The result points into the list passed in, so that list has to outlive it and must not be
  // changed meanwhile. A null pointer means the path has no field.
  const std::string name = name_of(o, som);
  for (const forms::Field& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

TEST(XfaScripts, RowsOfEveryLayoutAreLaidOutCountedAndAdded) {
  const struct {
    const char* layout;
    int rows;
    int max;
  } table[] = {
      {"layout=\"lr-tb\"", 2, 20},
      {"layout=\"tb\" h=\"0.4in\"", 2, 20},
      {"", 2, 20},
      {"layout=\"tb\"", 2, 20},
      // Past the fifty a count once stopped at.
      {"layout=\"tb\"", 80, 200},
      {"layout=\"lr-tb\"", 80, 200},
  };
  for (const auto& c : table) {
    const std::string what = std::string(c.layout) + ", " + std::to_string(c.rows) + " rows";
    test::Opened o;
    test::open(o, test::dynamic_form(rows_form(c.layout, c.rows, c.max)));
    ASSERT_TRUE(o.session().has_form_scripts()) << what;
    EXPECT_TRUE(o.session().xfa_layout()->warnings.empty()) << what;
    // The sum of 1 to n: 3 for two rows and 3,240 for eighty. A row missing from the layout or
    // from the scripts' view would lower it.
    const int total = c.rows * (c.rows + 1) / 2;
    EXPECT_EQ(values(o)[name_of(o, "form1[0].Total[0]")], std::vector<std::string>{std::to_string(total)}) << what;
    EXPECT_EQ(values(o)[name_of(o, "form1[0].Count[0]")], std::vector<std::string>{std::to_string(c.rows)}) << what;
    const std::vector<forms::Field> fields = forms::read_fields(o.session().parsed()->document);
    // Indexes start at 0, so the last of two rows is Row[1], and it must hold "i2". This shows
    // that the rows kept their order and their own data, not merely their number.
    const std::string last = "form1[0].Table[0].Row[" + std::to_string(c.rows - 1) + "].Item[0]";
    const forms::Field* item = laid_field(o, fields, last);
    ASSERT_NE(item, nullptr) << what;
    EXPECT_EQ(item->value, std::vector<std::string>{"i" + std::to_string(c.rows)}) << what;

    // AddRow: one more row, laid out below the others, and counted.
    const auto ran = o.engine.run_javascript(o.id, "", name_of(o, "form1[0].AddRow[0]"));
    ASSERT_TRUE(ran.ok()) << what << ": " << ran.error().message();
    // The click laid the form out again, so the fields are read once more; the earlier list
    // describes the layout before it.
    const std::vector<forms::Field> added = forms::read_fields(o.session().parsed()->document);
    const std::string next = "form1[0].Table[0].Row[" + std::to_string(c.rows) + "].Item[0]";
    const forms::Field* row = laid_field(o, added, next);
    ASSERT_NE(row, nullptr) << what;
    ASSERT_FALSE(row->widgets.empty()) << what;
    EXPECT_EQ(values(o)[name_of(o, "form1[0].Count[0]")], std::vector<std::string>{std::to_string(c.rows + 1)}) << what;
    // Gives the new row a value to recognise it by in the saved data, after reopening and in
    // pdftk's output.
    ASSERT_TRUE(o.engine.apply(o.id, FillField{name_of(o, next), fv::Text{"last"}}).ok()) << what;

    if (!testkit::tool_available("qpdf") || !testkit::tool_available("python3")) continue;
    testkit::ScratchDir dir;
    const auto saved = o.engine.save_full_bytes(o.id).value();
    // Counts the rows, takes the last one's item and the stored count. Python prints the three
    // with blanks between them, so two rows plus the added one give "3 last 3".
    EXPECT_EQ(datasets_query(dir, *saved,
                             "len(form.findall(\"Table/Row\")), form.findall(\"Table/Row\")[-1].findtext(\"Item\"), "
                             "form.findtext(\"Count\")"),
              std::to_string(c.rows + 1) + " last " + std::to_string(c.rows + 1) + "\n")
        << what;
    // Opened again, the stored layout keeps every row.
    test::Opened again;
    test::open(again, saved);
    EXPECT_EQ(values(again)[name_of(again, next)], std::vector<std::string>{"last"}) << what;
    if (!testkit::tool_available("pdftk")) continue;
    // Reads the form.pdf that datasets_query wrote into this directory a few lines up.
    const auto dumped = testkit::run_tool({"pdftk", (dir / "form.pdf").string(), "dump_data_fields_utf8"});
    ASSERT_TRUE(dumped.ok()) << dumped.err;
    EXPECT_NE(dumped.out.find("FieldName: " + name_of(o, next) + "\nFieldFlags: 0\nFieldValue: last"),
              std::string::npos)
        << what << dumped.out.substr(0, 2000);
    EXPECT_NE(dumped.out.find("FieldValue: " + std::to_string(c.rows + 1) + "\n"), std::string::npos) << what;
  }
}

// A static XFA form: the AcroForm fields its designer made (named by their
// SOM paths, Up's under an unnamed subform), its template's scripts and its
// data, and no layout of ours. A and B refuse values over 100, Sum adds
// them, Up upper-cases on exit, Fc's click fills Note.
FileBytes static_scripted_form() {
  // The template names the fields that the hand-written AcroForm below has to match. Its SOM
  // paths, index included, are the fields' full names, such as form1[0].A[0]; a change of a name
  // or of the nesting has to be made in both.
  const std::string packets =
      "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
      "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" layout=\"position\">"
      "<field name=\"A\" w=\"2in\" h=\"0.3in\"><ui><numericEdit/></ui><validate scriptTest=\"error\">"
      "<script contentType=\"application/x-formcalc\">$ le 100</script><message><text name=\"scriptTest\">"
      "A must be at most 100</text></message></validate></field>"
      "<field name=\"B\" w=\"2in\" h=\"0.3in\"><ui><numericEdit/></ui><validate scriptTest=\"error\">"
      "<script contentType=\"application/x-javascript\">this.rawValue &lt;= 100</script><message>"
      "<text name=\"scriptTest\">B must be at most 100</text></message></validate></field>"
      "<field name=\"Sum\" w=\"2in\" h=\"0.3in\"><ui><numericEdit/></ui><calculate>"
      "<script contentType=\"application/x-formcalc\">A + B</script></calculate></field>"
      "<subform><field name=\"Up\" w=\"2in\" h=\"0.3in\"><ui><textEdit/></ui><event activity=\"exit\">"
      "<script contentType=\"application/x-javascript\">this.rawValue = String(this.rawValue).toUpperCase();"
      "</script></event></field></subform>"
      "<field name=\"Note\" w=\"2in\" h=\"0.3in\"><ui><textEdit/></ui></field>"
      "<field name=\"Fc\" w=\"1in\" h=\"0.3in\"><ui><button/></ui><event activity=\"click\">"
      "<script contentType=\"application/x-formcalc\">Note.rawValue = Concat(\"FC:\", Upper(\"ok\"))</script>"
      "</event></field></subform></template>"
      "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><form1><A>5</A><B>7</B>"
      "<Sum></Sum><Up></Up><Note></Note></form1></xfa:data></xfa:datasets></xdp:xdp>";
  // Writes a field that is its own widget, 20 points high, as a child of form1[0]. Up is written
  // out separately below because its parent is the unnamed subform, object 16, and not object 10.
  const auto widget = [](int id, const char* name, int y, const char* kind) {
    return std::to_string(id) + " 0 obj\n<< /Parent 10 0 R /T (" + name + ") " + kind +
           " /Subtype /Widget /Type /Annot /P 3 0 R /DA (/Helv 10 Tf 0 g) /Rect [36 " + std::to_string(y) + " 180 " +
           std::to_string(y + 20) + "] >>\nendobj\n";
  };
  // The Length entry is the packets' size, so the XFA stream may grow without further edits. The
  // page's Annots lists widgets only and so has 15 where form1's Kids has 16. Size is the highest
  // object number plus one, 18, and has to follow when an object is added. The flag 65536 makes Fc
  // a push button.
  return testkit::pdf_bytes(
      "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R] /XFA 4 0 R "
      "/DR << /Font << /Helv 5 0 R >> >> /DA (/Helv 10 Tf 0 g) >> >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
      "/Annots [11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 17 0 R] >>\nendobj\n"
      "4 0 obj\n<< /Length " +
      std::to_string(packets.size()) + " >>\nstream\n" + packets +
      "\nendstream\nendobj\n"
      "5 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n"
      "10 0 obj\n<< /T (form1[0]) /Kids [11 0 R 12 0 R 13 0 R 14 0 R 16 0 R 17 0 R] >>\nendobj\n" +
      widget(11, "A[0]", 700, "/FT /Tx /V (5)") + widget(12, "B[0]", 660, "/FT /Tx /V (7)") +
      widget(13, "Sum[0]", 620, "/FT /Tx") + widget(14, "Note[0]", 580, "/FT /Tx") +
      "16 0 obj\n<< /Parent 10 0 R /T (#subform[0]) /Kids [15 0 R] >>\nendobj\n"
      "15 0 obj\n<< /Parent 16 0 R /T (Up[0]) /FT /Tx /Subtype /Widget /Type /Annot /P 3 0 R "
      "/DA (/Helv 10 Tf 0 g) /Rect [36 540 180 560] >>\nendobj\n" +
      widget(17, "Fc[0]", 500, "/FT /Btn /Ff 65536") +
      "{{xref}}\ntrailer\n<< /Size 18 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
}

TEST(XfaScripts, AStaticFormRunsItsTemplateScriptsOverItsFields) {
  test::Opened o;
  test::open(o, static_scripted_form());
  // False marks a static form, as opposed to true for the dynamic forms laid out here. Its scripts
  // run all the same.
  EXPECT_EQ(o.session().view().xfa, false);
  ASSERT_TRUE(o.session().has_form_scripts());
  EXPECT_EQ(o.session().script_outcome().errors, std::vector<std::string>{});
  // The calculation ran on opening.
  EXPECT_EQ(values(o)["form1[0].Sum[0]"], std::vector<std::string>{"12"});

  // Validations refuse what they test for, in FormCalc and in JavaScript.
  for (const char* field : {"form1[0].A[0]", "form1[0].B[0]"}) {
    // Here apply gives the refusal as text. Both messages end in the same words, so one check
    // serves the FormCalc script of A and the JavaScript one of B.
    const std::string refused = o.apply(FillField{field, fv::Text{"500"}});
    EXPECT_NE(refused.find("must be at most 100"), std::string::npos) << field << ": " << refused;
  }
  EXPECT_EQ(values(o)["form1[0].A[0]"], std::vector<std::string>{"5"});
  // With A at 50 and B still at 7 after the refused fill, the sum is 57. Had the 500 for B slipped
  // in, it would be 550.
  ASSERT_EQ(o.apply(FillField{"form1[0].A[0]", fv::Text{"50"}}), "ok");
  EXPECT_EQ(values(o)["form1[0].Sum[0]"], std::vector<std::string>{"57"});
  // A fill also runs the field's exit event, so the stored value is the one the script left, not
  // the one passed in.
  ASSERT_EQ(o.apply(FillField{"form1[0].#subform[0].Up[0]", fv::Text{"abc"}}), "ok");
  EXPECT_EQ(values(o)["form1[0].#subform[0].Up[0]"], std::vector<std::string>{"ABC"});

  // The button runs its click script, and the window's field list says it
  // has one.
  const auto fields = o.session().fields();
  // The names can be written out here without name_of, since in this form the full names are the
  // SOM paths.
  const auto button =
      std::find_if(fields.begin(), fields.end(), [](const auto& f) { return f.name == "form1[0].Fc[0]"; });
  ASSERT_NE(button, fields.end());
  EXPECT_EQ(button->button_action, forms::ButtonAction(forms::button_actions::JavaScript{}));
  const auto ran = o.engine.run_javascript(o.id, "", "form1[0].Fc[0]");
  ASSERT_TRUE(ran.ok()) << ran.error().message();
  EXPECT_EQ(ran->error, std::nullopt);
  // The click script builds this from "FC:" and the upper-cased "ok", and writes it to another
  // field than the button's own.
  EXPECT_EQ(values(o)["form1[0].Note[0]"], std::vector<std::string>{"FC:OK"});
  EXPECT_EQ(o.session().undo_label(), "Run form script");

  if (!testkit::tool_available("qpdf") || !testkit::tool_available("python3")) return;
  testkit::ScratchDir dir;
  const auto saved = o.engine.save_full_bytes(o.id).value();
  // Reads all four results from the one save: the filled value, the calculated sum, the text the
  // exit script changed and the one the click wrote.
  EXPECT_EQ(
      datasets_query(dir, *saved,
                     "form.findtext(\"A\"), form.findtext(\"Sum\"), form.findtext(\"Up\"), form.findtext(\"Note\")"),
      "50 57 ABC FC:OK\n");
  if (!testkit::tool_available("pdftk")) return;
  const auto dumped = testkit::run_tool({"pdftk", (dir / "form.pdf").string(), "dump_data_fields_utf8"});
  ASSERT_TRUE(dumped.ok()) << dumped.err;
  for (const char* expected : {"FieldName: form1[0].Sum[0]\nFieldFlags: 0\nFieldValue: 57",
                               "FieldName: form1[0].#subform[0].Up[0]\nFieldFlags: 0\nFieldValue: ABC",
                               "FieldName: form1[0].Note[0]\nFieldFlags: 0\nFieldValue: FC:OK"}) {
    EXPECT_NE(dumped.out.find(expected), std::string::npos) << expected << "\n" << dumped.out;
  }
}

}  // namespace
}  // namespace vl::engine

namespace vl::engine {
namespace {

FileBytes corpus_bytes(const char* name) {
  return std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name));
}

// The XFA forms of the corpus open with their scripts: no internal failure,
// no script error, and the forms without scripts get no script state.
TEST(XfaScriptsCorpus, FormsOpenWithTheirScripts) {
  VL_SKIP_WITHOUT_CORPUS();
  const struct {
    const char* name;
    bool scripts;
  } table[] = {
      {"pdfium__barcode_test.pdf", true},
      {"pdfium__email_recommended.pdf", true},
      {"pdfium__resolve_nodes_0.pdf", true},
      {"pdfjs__xfa_issue14315.pdf", false},
      {"pdfjs__annotation-button-widget.pdf", false},
  };
  for (const auto& c : table) {
    test::Opened o;
    test::open(o, corpus_bytes(c.name));
    EXPECT_EQ(o.session().has_form_scripts(), c.scripts) << c.name;
    // An opening that goes wrong inside is reported as a message and not as a failed open, so the
    // messages are searched for the words such reports use.
    for (const std::string& m : o.session().form_messages()) {
      EXPECT_EQ(m.find("unexpectedly"), std::string::npos) << c.name << ": " << m;
      EXPECT_EQ(m.find("could not"), std::string::npos) << c.name << ": " << m;
    }
    EXPECT_EQ(o.session().script_outcome().errors, std::vector<std::string>{}) << c.name;
  }
}

// barcode_test's button runs a click script and is marked; the e-mail
// form's button submits without one and keeps its action.
TEST(XfaScriptsCorpus, ClickButtonsAreMarked) {
  VL_SKIP_WITHOUT_CORPUS();
  const struct {
    const char* file;
    const char* button;
    bool marked;
  } table[] = {
      {"pdfium__barcode_test.pdf", "Button1", true},
      {"pdfium__email_recommended.pdf", "EmailSubmitButton1", false},
  };
  for (const auto& c : table) {
    test::Opened o;
    test::open(o, corpus_bytes(c.file));
    // Returns a pointer into the list it is given, or null, so both lists are kept in variables
    // below. It looks for part of the name because the full name has more around it.
    const auto button_of = [&](const std::vector<forms::Field>& fields) {
      const auto found = std::find_if(fields.begin(), fields.end(), [&](const forms::Field& f) {
        return f.kind == forms::FieldKind::PushButton && f.name.find(c.button) != std::string::npos;
      });
      return found == fields.end() ? nullptr : &*found;
    };
    const std::vector<forms::Field> read = forms::read_fields(o.session().parsed()->document);
    const std::vector<forms::Field> listed = o.session().fields();
    ASSERT_NE(button_of(read), nullptr) << c.file;
    ASSERT_NE(button_of(listed), nullptr) << c.file;
    if (c.marked) {
      EXPECT_EQ(button_of(listed)->button_action, forms::ButtonAction(forms::button_actions::JavaScript{})) << c.file;
    } else {
      // An unmarked button must show the very action the form reader found, whatever that is; the
      // session's list may not replace or drop it.
      EXPECT_EQ(button_of(listed)->button_action, button_of(read)->button_action) << c.file;
    }
  }
}

// resolve_nodes_0's click scripts (FormCalc) show what resolveNode finds:
// the first field named c below t is a field.
TEST(XfaScriptsCorpus, ResolveNodesOfAClickScript) {
  VL_SKIP_WITHOUT_CORPUS();
  test::Opened o;
  test::open(o, corpus_bytes("pdfium__resolve_nodes_0.pdf"));
  // The path goes through the subforms down to the button's SOM name, with all indexes, as the
  // runner expects it.
  ASSERT_EQ(o.apply(RunFormScript{"form1[0].t[0].ra[0].r[0]", "click"}), "ok");
  EXPECT_EQ(o.session().script_outcome().alerts, std::vector<std::string>{"field"});
  EXPECT_EQ(o.session().undo_label(), "Run form script");
  // The e-mail form's button submits without a script: there is no click
  // to run, and the refusal changes nothing.
  test::Opened mail;
  // Two saves are compared byte for byte below, as in the order form test, so the clock has to
  // stand still.
  mail.hold_clock();
  test::open(mail, corpus_bytes("pdfium__email_recommended.pdf"));
  const auto before = mail.engine.save_full_bytes(mail.id).value();
  EXPECT_EQ(mail.apply(RunFormScript{"form1[0].EmailSubmitButton1[0]", "click"}),
            "form1[0].EmailSubmitButton1[0] has no click script");
  // The refused click must leave no trace: the same bytes as before and, as the next check says,
  // no undo step.
  EXPECT_EQ(*mail.engine.save_full_bytes(mail.id).value(), *before);
  EXPECT_FALSE(mail.session().undo_label().has_value());
}

}  // namespace
}  // namespace vl::engine
