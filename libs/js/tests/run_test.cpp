// A document script run: the outcome's contract, the event object, the
// order of evaluation, and the bounds every run carries.
#include "js/run.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "script_runs.hpp"

namespace vl::js {
namespace {

using testing::console_run;
using testing::result_of;

TEST(DocumentRun, ResultAndReturnCode) {
  const struct {
    const char* script;
    const char* result;  // "(undefined)" when absent
  } table[] = {
      {"1 + 1", "2"}, {"null", ""}, {"var x = 1", "(undefined)"}, {"'text'", "text"}, {"[1, 'a']", "1,a"},
  };
  for (const auto& row : table) EXPECT_EQ(result_of(row.script), row.result) << row.script;

  ScriptOutcome outcome = console_run("event.rc = 0; event.value = null; event.change = 5");
  EXPECT_FALSE(outcome.error);
  EXPECT_FALSE(outcome.rc);
  EXPECT_EQ(outcome.value, "");
  EXPECT_EQ(outcome.change, "5");
}

TEST(DocumentRun, OutcomeIsReadFromTheEventObjectNotTheGlobalName) {
  auto event = EventSpec::field("Keystroke", "a", "typed");
  ScriptOutcome outcome = run_document_script("event.value = 'kept'; event = { rc: false, value: 'other' }", event, {},
                                              {FieldSnapshot::create("a", kTextField, {})}, {}, default_run_limits());
  EXPECT_FALSE(outcome.error) << *outcome.error;
  EXPECT_TRUE(outcome.rc);
  EXPECT_EQ(outcome.value, "kept");
}

TEST(DocumentRun, EventPropertiesInOrder) {
  EXPECT_EQ(result_of("Object.keys(event).join()"),
            "name,type,value,change,changeEx,willCommit,rc,target,targetName,selStart,selEnd,commitKey,modifier,"
            "shift");
  EXPECT_EQ(result_of("[event.type, event.name, event.target, event.targetName, event.willCommit].join('|')"),
            "Doc|Console|||false");
  auto event = EventSpec::field("Mouse Up", "b.c", "");
  ScriptOutcome outcome = run_document_script(
      "event.changeEx = 'x'; [event.type, event.willCommit, event.target.name, event.change].join('|')", event, {},
      {FieldSnapshot::create("b.c", kPushButton, {})}, {}, default_run_limits());
  EXPECT_EQ(outcome.result, "Field|true|b.c|");
  auto descriptor = result_of(
      "var d = Object.getOwnPropertyDescriptor(this, 'event'); [d.writable, d.enumerable, d.configurable].join()");
  EXPECT_EQ(descriptor, "true,true,true");
}

TEST(DocumentRun, DocumentScriptsRunFirstInTheSameContext) {
  auto run = [](std::vector<std::string> document_scripts, const std::string& script) {
    return run_document_script(script, EventSpec::document("Console"), {}, {}, document_scripts, default_run_limits());
  };
  EXPECT_EQ(run({"function twice(x) { return 2 * x }", "var base = 20"}, "twice(base) + 2").result, "42");
  // They acted when the document opened: after it, what they show or throw
  // is not the run's, and the event's script runs and gives its result.
  ScriptOutcome thrown =
      run({"app.alert('before'); throw new Error('doc')", "var later = 1"}, "app.alert('typed'); later + 1");
  EXPECT_EQ(thrown.error, std::nullopt);
  EXPECT_EQ(thrown.messages, std::vector<std::string>{"typed"});
  EXPECT_EQ(thrown.result, "2");
  EXPECT_TRUE(thrown.rc);
  // A document script too long or too deep refuses the run even when the
  // script is fine, and the refusal says whose text it is.
  ScriptOutcome refused = run({std::string(262'145, ' ')}, "1");
  EXPECT_EQ(refused.error, "a document script is too long (256 KiB; the limit is 256 KiB)");
  EXPECT_EQ(run({std::string(65, '[')}, "1").error, "a document script is nested too deeply to run safely");
  // Each text is checked on its own.
  EXPECT_FALSE(run(std::vector<std::string>(10, std::string(200 * 1024, ' ')), "1").error);
}

TEST(DocumentRun, RefusedRunGivesTheEventBack) {
  auto event = EventSpec::field("Keystroke", "a", "typed");
  event.change = "t";
  ScriptOutcome outcome = run_document_script(std::string(65, '('), event, {}, {}, {}, default_run_limits());
  EXPECT_EQ(outcome.error, "the script is nested too deeply to run safely");
  EXPECT_TRUE(outcome.rc);
  EXPECT_EQ(outcome.value, "typed");
  EXPECT_EQ(outcome.change, "t");
  EXPECT_TRUE(outcome.messages.empty() && outcome.actions.empty() && !outcome.result);
}

// A script that ends in an error, as one a bound stops, keeps what it
// showed and printed; what it changed or asked for is dropped.
TEST(DocumentRun, ThrownErrorKeepsWhatItShowedOnly) {
  std::vector<FieldSnapshot> fields{FieldSnapshot::create("a", kTextField, {"1"})};
  ScriptOutcome outcome = console_run(
      "app.alert('hi'); console.println('line'); getField('a').value = 2; app.beep(); getField('a').getItemAt(5)",
      fields);
  EXPECT_EQ(outcome.error, "TypeError: a has no item 5");
  EXPECT_EQ(outcome.messages, std::vector<std::string>{"hi"});
  EXPECT_EQ(outcome.console_lines, std::vector<std::string>{"line"});
  EXPECT_TRUE(outcome.changed_fields.empty());
  EXPECT_TRUE(outcome.actions.empty());
  // Without the error the same changes are kept.
  ScriptOutcome finished = console_run("getField('a').value = 2; app.beep()", fields);
  ASSERT_EQ(finished.changed_fields.size(), 1u);
  EXPECT_EQ(finished.changed_fields[0].values, std::vector<std::string>{"2"});
  EXPECT_EQ(finished.actions, std::vector<ScriptAction>{Beep{}});
}

// At the document's opening its scripts act: each runs whatever the one
// before did, what they show is kept and the first error is the run's.
// Any later run forgets what they did then: their changes, requests and
// messages are not made again.
TEST(DocumentRun, DocumentScriptsActOnlyAtTheOpening) {
  const std::vector<FieldSnapshot> fields{FieldSnapshot::create("a", kTextField, {"1"})};
  const std::vector<std::string> scripts{
      "app.alert('requires a newer version'); throw new Error('old viewer')",
      "getField('a').value = 'set'; app.beep(); console.println('loaded'); function f() { return 'f' }"};
  const ScriptOutcome opening =
      run_document_script("", EventSpec::document("Open"), {}, fields, scripts, default_run_limits());
  EXPECT_EQ(opening.error, "Error: old viewer");
  EXPECT_EQ(opening.messages, std::vector<std::string>{"requires a newer version"});
  EXPECT_EQ(opening.console_lines, std::vector<std::string>{"loaded"});

  const struct {
    const char* what;
    EventSpec event;
  } later[] = {{"console", EventSpec::document("Console")}, {"button", EventSpec::field("Mouse Up", "a", "")}};
  for (const auto& row : later) {
    const ScriptOutcome run =
        run_document_script("f() + getField('a').value", row.event, {}, fields, scripts, default_run_limits());
    EXPECT_EQ(run.error, std::nullopt) << row.what;
    EXPECT_EQ(run.result, "f1") << row.what;
    EXPECT_TRUE(run.messages.empty()) << row.what;
    EXPECT_TRUE(run.console_lines.empty()) << row.what;
    EXPECT_TRUE(run.actions.empty()) << row.what;
    EXPECT_TRUE(run.changed_fields.empty()) << row.what;
  }
  // A bound reached in a document script still ends the run.
  const ScriptOutcome looped =
      run_document_script("1", EventSpec::document("Console"), {}, {}, {"while (true) {}"}, default_run_limits());
  EXPECT_EQ(looped.error, "the script ran more than 1,000,000 loop iterations");
}

// Every run counts loop iterations and call depth, has a heap cap and a
// deadline (3 s for console runs); the stop is uncatchable and the error
// names the bound.
TEST(DocumentRun, HostileScriptsEndByTheirBounds) {
  const struct {
    const char* what;
    const char* script;
    const char* error;
  } table[] = {
      {"endless loop", "while (true) {}", "the script ran more than 1,000,000 loop iterations"},
      {"caught and looped again", "for (;;) { try { while (true) {} } catch (e) {} }",
       "the script ran more than 1,000,000 loop iterations"},
      {"deep recursion", "function f() { return f() } f()", "the script called functions more than 256 deep"},
      {"one large text", "var s = 'x'.repeat(2**30-1000); s.toUpperCase().length",
       "the script used more than 256 MB of memory"},
      {"string doubling", "var s = 'x'; for (;;) s += s", "InternalError: allocation size overflow"},
  };
  for (const auto& row : table) {
    const auto start = std::chrono::steady_clock::now();
    ScriptOutcome outcome = console_run(row.script);
    EXPECT_EQ(outcome.error, row.error) << row.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << row.what;
  }
  // A short time limit: a validate script gets 1 s, before its loop budget.
  RunLimits generous{100'000'000, 256};
  ScriptOutcome validate = run_document_script("while (true) {}", EventSpec::field("Validate", "a", ""), {},
                                               {FieldSnapshot::create("a", kTextField, {})}, {}, generous);
  EXPECT_EQ(validate.error, "the script ran longer than 1.0 s and was stopped");
}

// A run a bound stopped keeps nothing it changed or asked for, only what
// it showed; a script's own error keeps them (above).
TEST(DocumentRun, AScriptStoppedByABoundChangesNothing) {
  const std::string before = "app.alert('hi'); getField('a').value = 2; app.beep(); ";
  const struct {
    const char* what;
    const char* script;
    const char* event;
    const char* error;
  } table[] = {
      {"endless loop", "while (true) {}", "Console", "the script ran more than 1,000,000 loop iterations"},
      {"deep recursion", "function f() { return f() } f()", "Console",
       "the script called functions more than 256 deep"},
      {"past its time", "for (;;) {}", "Validate", "the script ran longer than 1.0 s and was stopped"},
  };
  const std::vector<FieldSnapshot> fields{FieldSnapshot::create("a", kTextField, {"1"})};
  for (const auto& row : table) {
    const EventSpec event = std::string_view(row.event) == "Console" ? EventSpec::document("Console")
                                                                     : EventSpec::field(row.event, "a", "1");
    const RunLimits limits =
        std::string_view(row.event) == "Console" ? default_run_limits() : RunLimits{100'000'000, 256};
    const ScriptOutcome outcome = run_document_script(before + row.script, event, {}, fields, {}, limits);
    EXPECT_EQ(outcome.error, row.error) << row.what;
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"hi"}) << row.what;
    EXPECT_TRUE(outcome.changed_fields.empty()) << row.what;
    EXPECT_TRUE(outcome.actions.empty()) << row.what;
  }
}

TEST(DocumentRun, HostNativesAreBoundedToo) {
  // A million alerts of 100 KB: messages capped at 100, each cut to 4,096
  // characters, the rest counted in the notes; the run's limits end it.
  ScriptOutcome outcome = console_run("var big = 'x'.repeat(100000); for (;;) app.alert(big)");
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.messages.size(), 100u);
  EXPECT_EQ(outcome.messages[0], std::string(4096, 'x') + "\xE2\x80\xA6");
  ASSERT_EQ(outcome.notes.size(), 2u);
  EXPECT_TRUE(outcome.notes[0].starts_with("the script showed more than 100 messages; ")) << outcome.notes[0];
  EXPECT_EQ(outcome.notes[1], "the script showed or printed 100 text(s) longer than 4096 characters; they were cut");
}

TEST(DocumentRun, OutcomeCaps) {
  ScriptOutcome outcome =
      console_run("for (var i = 0; i < 1500; i++) { console.println(i); app.beep() } 'r'.repeat(70000)");
  EXPECT_FALSE(outcome.error) << *outcome.error;
  EXPECT_EQ(outcome.console_lines.size(), 1000u);
  EXPECT_EQ(outcome.actions.size(), 1000u);
  EXPECT_EQ(outcome.result->size(), 65'536u + 3);
  EXPECT_EQ(outcome.notes, (std::vector<std::string>{
                               "the script printed more than 1000 console lines; 500 more were left out",
                               "the script made more than 1000 requests; 500 more were left out",
                               "the script's result was longer than 65536 characters; it was cut",
                           }));
  // Exactly 65,536 characters are kept whole.
  ScriptOutcome whole = console_run("'r'.repeat(65536)");
  EXPECT_EQ(whole.result->size(), 65'536u);
  EXPECT_TRUE(whole.notes.empty());
}

TEST(DocumentRun, ScriptTextsBecomeUtf8WithLoneSurrogatesReplaced) {
  EXPECT_EQ(result_of("'\\u00e9\\uD800'"), "\xC3\xA9\xEF\xBF\xBD");
  EXPECT_EQ(result_of("'\xC3\xA9'.length"), "1");
}

}  // namespace
}  // namespace vl::js
