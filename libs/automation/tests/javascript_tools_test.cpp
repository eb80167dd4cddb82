// js_enabled, js_run and the document-level scripts: the switch, the
// outcome as JSON with its request records, field changes applied as one
// undoable step, and document scripts evaluated before every run.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/read_only_bytes.hpp"
#include "testkit/corpus.hpp"
#include "testkit/xfa_forms.hpp"
#include "text_pdf.hpp"
#include "xfa/document.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// A two-page document with one text field, a, on page 1. Adding the field is itself an edit, so
// the undo history is not empty when a test starts.
struct FormSession {
  Session session;
  Json doc;
  FormSession() {
    const auto id =
        session.engine().open_bytes("form.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(2)));
    doc = id.value();
    call(session, "form_add_field", args({{"page", 1}, {"type", "text"}, {"rect", {10, 10, 110, 30}}, {"name", "a"}}));
  }
  // Takes the arguments by value and adds the document to that copy, so the tests spell out only
  // what matters to them.
  Json args(Json more) {
    more["doc"] = doc;
    return more;
  }
};

TEST(JavaScriptTools, SwitchReadAndSet) {
  FormSession f;
  // Without an argument the tool only reads the switch, which is on in a new session; with one it
  // sets the switch and answers the new state. The third call shows that the setting outlasts the
  // call that made it.
  EXPECT_EQ(call(f.session, "js_enabled", Json::object()), Json({{"enabled", true}}));
  EXPECT_EQ(call(f.session, "js_enabled", {{"enabled", false}}), Json({{"enabled", false}}));
  EXPECT_EQ(call(f.session, "js_enabled", Json::object()), Json({{"enabled", false}}));
  EXPECT_EQ(refusal(f.session, "js_run", f.args({{"script", "1"}})),
            "JavaScript is turned off (Preferences \xE2\x96\xB8 JavaScript)");
  // Only a JSON boolean is taken; text is refused rather than interpreted.
  EXPECT_EQ(refusal(f.session, "js_enabled", {{"enabled", "yes"}}), "enabled must be true or false");
}

TEST(JavaScriptTools, OutcomeAndRequests) {
  FormSession f;
  // Page numbers in scripts count from 0 while the tool's count from 1, so pageNum = 0 is reported
  // as page 1. The result is the value of the script's last expression, given as text.
  Json run = call(f.session, "js_run",
                  f.args({{"script",
                           "app.alert('hi'); console.println('line'); pageNum = 0; print(); app.launchURL('u');"
                           "submitForm('s'); getField('a').setFocus(); app.beep(); resetForm(); 42"}}));
  // Requests keep the order in which the script made them. Alerts and console lines have lists of
  // their own, and resetForm leaves no record here.
  EXPECT_EQ(run, Json({{"alerts", {"hi"}},
                       {"console", {"line"}},
                       {"error", nullptr},
                       {"requests", Json::array({{{"page", 1}},
                                                 {{"print", true}},
                                                 {{"url", "u"}},
                                                 {{"submit", "s"}},
                                                 {{"focus", "a"}},
                                                 {{"beep", true}}})},
                       {"result", "42"}}));
  // A failing script is no failed call.
  Json failed = call(f.session, "js_run", f.args({{"script", "undefinedName"}}));
  EXPECT_EQ(failed["error"], "ReferenceError: undefinedName is not defined");
  EXPECT_EQ(failed["result"], nullptr);
  // Arguments of the wrong type do fail the call, unlike an error inside the script, which is
  // reported in the outcome.
  EXPECT_EQ(refusal(f.session, "js_run", f.args({{"script", 5}})), "script must be a string");
  EXPECT_EQ(refusal(f.session, "js_run", f.args({{"script", "1"}, {"field", 1}})), "field must be a string");
}

TEST(JavaScriptTools, FieldChangesAreOneUndoStep) {
  FormSession f;
  call(f.session, "js_run", f.args({{"script", "getField('a').value = 'set by script'"}}));
  Json fields = call(f.session, "form_fields", f.args({}));
  EXPECT_EQ(fields["fields"][0]["value"], "set by script");
  // The step is named after the run, not after the field that the script changed.
  EXPECT_EQ(call(f.session, "edit_undo", f.args({}))["undone"], "Run JavaScript");
  fields = call(f.session, "form_fields", f.args({}));
  EXPECT_NE(fields["fields"][0]["value"], "set by script");
}

TEST(JavaScriptTools, DocumentScriptsAreListedEditedAndRunFirst) {
  FormSession f;
  EXPECT_EQ(call(f.session, "js_document_scripts", f.args({})), Json({{"scripts", Json::array()}}));
  const std::string helper = "function twice(x) { return 2 * x; }";
  // The answer is the whole list as it stands after the change, so no second call is needed to see
  // it.
  EXPECT_EQ(call(f.session, "js_set_document_script", f.args({{"name", "helpers"}, {"script", helper}})),
            Json({{"scripts", {{{"name", "helpers"}, {"script", helper}}}}}));
  // The console and field scripts see what document scripts define.
  EXPECT_EQ(call(f.session, "js_run", f.args({{"script", "twice(21)"}}))["result"], "42");
  call(f.session, "form_add_field",
       f.args({{"page", 1}, {"type", "text"}, {"rect", {10, 40, 110, 60}}, {"name", "b"}}));
  // The calculation calls a function that only the document script defines, so it can give a value
  // only if that script was evaluated before it.
  call(f.session, "form_set_script",
       f.args({{"field", "b"}, {"event", "calculate"}, {"script", "event.value = twice(4)"}}));
  // Filling a sets off the calculation of b: twice(4) gives 8, which is listed as text. Field b
  // was added second and so is entry 1.
  call(f.session, "form_fill", f.args({{"values", {{"a", "x"}}}}));
  EXPECT_EQ(call(f.session, "form_fields", f.args({}))["fields"][1]["value"], "8");

  // Leaving out the script deletes the entry of that name. The name itself is required, as the
  // refusal further down shows.
  EXPECT_EQ(call(f.session, "js_set_document_script", f.args({{"name", "helpers"}})),
            Json({{"scripts", Json::array()}}));
  EXPECT_EQ(call(f.session, "edit_undo", f.args({}))["undone"], "Delete document JavaScript");
  EXPECT_EQ(call(f.session, "js_document_scripts", f.args({}))["scripts"].size(), 1u);
  EXPECT_EQ(refusal(f.session, "js_set_document_script", f.args({{"script", helper}})),
            "js_set_document_script: missing argument name");
  EXPECT_EQ(refusal(f.session, "js_set_document_script", f.args({{"name", "x"}, {"script", 1}})),
            "script must be a string");
}

// A document script is refused when it is set, not on every later run,
// and the message names it; an empty name is refused as its schema says.
TEST(JavaScriptTools, DocumentScriptLimitsHoldWhenSet) {
  FormSession f;
  // The limit is 256 * 1024 = 262,144 bytes and is itself allowed; one byte more is refused. The
  // message rounds sizes down to whole KiB: 300,000 / 1024 = 292.97 reads as 292, and 262,145
  // bytes still read as 256, the same figure as the limit.
  const struct {
    const char* name;
    std::size_t bytes;
    const char* refusal;  // empty: stored
  } table[] = {
      {"big", 300'000, "the document script big is too long (292 KiB; the limit is 256 KiB)"},
      {"over", 262'145, "the document script over is too long (256 KiB; the limit is 256 KiB)"},
      {"limit", 262'144, ""},
      {"", 10, "name must not be empty"},
  };
  for (const auto& row : table) {
    // Spaces are a valid script that does nothing, so a row can have an exact size and still be
    // evaluated ahead of the run at the end.
    const Json args = f.args({{"name", row.name}, {"script", std::string(row.bytes, ' ')}});
    if (row.refusal[0] == '\0') {
      call(f.session, "js_set_document_script", args);
    } else {
      EXPECT_EQ(refusal(f.session, "js_set_document_script", args), row.refusal) << row.name;
    }
  }
  const Json scripts = call(f.session, "js_document_scripts", f.args({}))["scripts"];
  // Only the row at the limit was stored; the refused ones left no entry behind.
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0]["name"], "limit");
  // The stored script of the largest size is evaluated before this run and must not get in its
  // way.
  EXPECT_EQ(call(f.session, "js_run", f.args({{"script", "1 + 1"}}))["result"], "2");
}

TEST(JavaScriptTools, ARunAsAButtonNeedsItsField) {
  FormSession f;
  EXPECT_EQ(refusal(f.session, "js_run", f.args({{"script", "1"}, {"field", "Nope"}})), "there is no field named Nope");
  // With a field given, the script runs with that field as its event target, which is how it can
  // read the name.
  EXPECT_EQ(call(f.session, "js_run", f.args({{"script", "event.target.name"}, {"field", "a"}}))["result"], "a");
}

// The fill succeeds for the values given; each field script that failed
// on them is one warning.
TEST(JavaScriptTools, AFillReportsTheFieldScriptsThatFailed) {
  FormSession f;
  call(f.session, "form_add_field",
       f.args({{"page", 1}, {"type", "text"}, {"rect", {10, 40, 110, 60}}, {"name", "b"}}));
  // An endless loop proves that the limit on iterations ends the script; without it the fill below
  // would never return.
  call(f.session, "form_set_script", f.args({{"field", "b"}, {"event", "calculate"}, {"script", "while (true) {}"}}));
  const Json filled = call(f.session, "form_fill", f.args({{"values", {{"a", "x"}}}}));
  // Counts the values passed in, not the fields that calculations touch, so b is not included.
  EXPECT_EQ(filled["filled"], 1);
  EXPECT_EQ(filled["warnings"],
            Json::array({"the calculation of b stopped: the script ran more than 1,000,000 loop iterations"}));
  // The failed calculation of b doesn't take back the value given to a.
  EXPECT_EQ(call(f.session, "form_fields", f.args({}))["fields"][0]["value"], "x");
  call(f.session, "form_set_script", f.args({{"field", "b"}, {"event", "calculate"}, {"script", "event.value = 1"}}));
  // Once the calculation works again the key is missing altogether, not an empty list, so callers
  // have to test for its presence.
  EXPECT_FALSE(call(f.session, "form_fill", f.args({{"values", {{"a", "y"}}}})).contains("warnings"));
}

// What a laid-out XFA form's click script asks of the viewer comes back as
// a document script's requests do, saving included.
TEST(JavaScriptTools, AnXfaClickScriptsRequestsAreReported) {
  // Covers both ways a form script can reach the viewer, the xfa.host calls and the app object.
  // The message box is expected among the alerts, the other four among the requests.
  const std::string asks =
      "xfa.host.print(); app.execMenuItem('SaveAs'); xfa.host.gotoURL('https://example.org/');"
      " xfa.host.beep(); xfa.host.messageBox('asked');";
  const std::string packets =
      "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
      "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" layout=\"tb\">"
      "<field name=\"ask\" w=\"1in\" h=\"20pt\"><ui><button/></ui><event activity=\"click\">"
      "<script contentType=\"application/x-javascript\">" +
      asks +
      "</script></event></field>"
      "</subform></template></xdp:xdp>";
  Session session;
  const Json doc = session.engine().open_bytes("form.pdf", testkit::dynamic_xfa_form(packets)).value();
  const Json fields = call(session, "form_fields", {{"doc", doc}})["fields"];
  ASSERT_EQ(fields.size(), 1U);
  // The name is taken from the listing, so the test doesn't depend on how the form's nested fields
  // are spelled out.
  const std::string button = fields[0]["name"];
  // What is reported below comes from the button's own click script, which naming the field sets
  // off.
  const Json run = call(session, "js_run", {{"doc", doc}, {"script", ""}, {"field", button}});
  EXPECT_EQ(run["error"], nullptr);
  EXPECT_EQ(run["alerts"], Json::array({"asked"}));
  EXPECT_EQ(run["requests"],
            Json::array({{{"print", true}}, {{"save_as", true}}, {{"url", "https://example.org/"}}, {{"beep", true}}}));
}

// A form script that fails is no failed call: the first error the form's
// scripts reported is js_run's error, the console keeps only what they
// printed, and the failed script's own requests are dropped.
TEST(JavaScriptTools, AnXfaClickScriptsFirstErrorIsTheRunsError) {
  // Two scripts here can fail: the click script throws after printing a line and asking for a
  // message box, and the calculation of total uses an undefined name. Only one error can be
  // reported, so the test shows which of them it is.
  const std::string packets =
      "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
      "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" layout=\"tb\">"
      "<field name=\"ask\" w=\"1in\" h=\"20pt\"><ui><button/></ui><event activity=\"click\">"
      "<script contentType=\"application/x-javascript\">console.println('before'); xfa.host.messageBox('dropped');"
      " throw new Error('boom');</script></event></field>"
      "<field name=\"total\" w=\"1in\" h=\"20pt\"><calculate><script contentType=\"application/x-javascript\">"
      "undefinedName + 1</script></calculate></field>"
      "</subform></template></xdp:xdp>";
  Session session;
  const Json doc = session.engine().open_bytes("form.pdf", testkit::dynamic_xfa_form(packets)).value();
  const Json fields = call(session, "form_fields", {{"doc", doc}})["fields"];
  // The form has two fields, so the button is looked up by its type and not by its place in the
  // list.
  const auto button = std::find_if(fields.begin(), fields.end(), [](const Json& f) { return f["type"] == "button"; });
  ASSERT_NE(button, fields.end());
  const Json run = call(session, "js_run", {{"doc", doc}, {"script", ""}, {"field", (*button)["name"]}});
  // The error names the script by the field's full path and its event, ahead of the message
  // itself. The console line printed before the throw survives, while the message box asked for
  // just after it is gone.
  EXPECT_EQ(run, Json({{"alerts", Json::array()},
                       {"console", {"before"}},
                       {"error", "form1[0].ask[0] (click): Error: boom"},
                       {"requests", Json::array()},
                       {"result", nullptr}}));
}

// A button of a laid-out XFA form runs its own click script as one
// undoable step: barcode_test's button copies the filled text into the
// barcodes' data.
TEST(JavaScriptTools, AnXfaButtonRunsItsClickScriptAsOneStep) {
  VL_SKIP_WITHOUT_CORPUS();
  Session session;
  const auto bytes = testkit::read_file(testkit::corpus_dir() / "pdfium__barcode_test.pdf");
  const auto id = session.engine().open_bytes("b.pdf", std::make_shared<const base::ReadOnlyBytes>(bytes)).value();
  const Json doc = id;
  // Reads the form data afresh from the current document on every call, so it sees each edit and
  // undo. It goes from form1 down to the first barcode's value; if any part of that path is
  // missing it gives (none), which can't be mistaken for the filled text.
  const auto barcode = [&] {
    const auto data = ::vl::xfa::script::read_data(session.engine().document(id)->parsed()->document);
    const auto* form = data ? ::vl::xfa::data::node_at_path(*data, {{"form1", 0}}) : nullptr;
    const auto value = form ? ::vl::xfa::data::lookup_value(*form, {{"PDF417BarCode1", 0}}) : std::nullopt;
    return value.value_or("(none)");
  };
  call(session, "form_fill", {{"doc", doc}, {"values", {{"TextField1", "ABC"}}}});
  // The fill alone must not reach the barcode, or the check after the click would prove nothing.
  EXPECT_NE(barcode(), "ABC");
  const Json run = call(session, "js_run", {{"doc", doc}, {"script", ""}, {"field", "Button1"}});
  EXPECT_EQ(run["error"], nullptr);
  EXPECT_EQ(session.engine().document(id)->undo_label(), "Run form script");
  EXPECT_EQ(barcode(), "ABC");
  // One undo takes back everything the click script did. The fill made before it is then the
  // newest step, as its label shows.
  call(session, "edit_undo", {{"doc", doc}});
  EXPECT_EQ(session.engine().document(id)->undo_label(), "Fill in TextField1");
  EXPECT_NE(barcode(), "ABC");
}

}  // namespace
}  // namespace vl::automation
