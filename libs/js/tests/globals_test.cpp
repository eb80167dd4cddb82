// The global object: document members, app, console, display and color,
// their order and attributes, and the requests they record.
#include <gtest/gtest.h>

#include "script_runs.hpp"

namespace vl::js {
namespace {

using testing::console_run;
using testing::result_of;

// Keeps the order of the names, which getNthFieldName and the prefix search of getField depend on.
std::vector<FieldSnapshot> fields_named(std::initializer_list<const char*> names) {
  std::vector<FieldSnapshot> fields;
  for (const char* name : names) fields.push_back(FieldSnapshot::create(name, kTextField, {}));
  return fields;
}

// Returns script source and not a result; the caller has to run it. Both arguments are pasted in
// as they are, so object may be any expression, such as this.
std::string attributes(const std::string& object, const std::string& name) {
  return "var d = Object.getOwnPropertyDescriptor(" + object + ", '" + name +
         "'); [d.writable, d.enumerable, d.configurable].join()";
}

TEST(Globals, OrderAndAttributes) {
  // The filter drops the engine's own globals but keeps the order of the property list, so the
  // expected text pins the order of these members.
  EXPECT_EQ(result_of("Object.getOwnPropertyNames(this).filter(function (n) { return ["
                      "'getField','getNthFieldName','resetForm','print','submitForm','mailDoc','calculateNow',"
                      "'syncAnnotScan','dirty','numFields','pageNum','numPages','documentFileName','info','app','util',"
                      "'console','display','color','event'].indexOf(n) >= 0 }).join()"),
            "getField,getNthFieldName,resetForm,print,submitForm,mailDoc,calculateNow,syncAnnotScan,dirty,numFields,"
            "pageNum,numPages,documentFileName,info,app,util,console,display,color,event");
  const struct {
    const char* object;
    const char* name;
    const char* attributes;  // writable, enumerable, configurable
  } table[] = {
      {"this", "getField", "true,false,true"},
      {"this", "numPages", "false,false,true"},
      {"this", "documentFileName", "false,false,true"},
      {"this", "app", "false,false,true"},
      {"this", "color", "false,false,true"},
      {"app", "alert", "true,false,true"},
      {"app", "viewerType", "false,false,false"},
      {"display", "noView", "false,false,false"},
      {"color", "red", "true,true,true"},
      {"util", "printf", "true,false,true"},
      {"console", "println", "true,false,true"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(result_of(attributes(row.object, row.name)), row.attributes) << row.object << "." << row.name;
  }
  // pageNum is an accessor with get and set functions. Its descriptor has no writable entry, so it
  // can't be a row of the table above.
  EXPECT_EQ(result_of("var d = Object.getOwnPropertyDescriptor(this, 'pageNum');"
                      "[typeof d.get, typeof d.set, d.enumerable, d.configurable].join()"),
            "function,function,false,true");
  EXPECT_EQ(result_of("[getField.length, submitForm.length, calculateNow.length, app.launchURL.length,"
                      "util.printd.length].join()"),
            "1,1,0,2,2");
}

// An exact name finds its field, and a prefix finds the first field below it, so 'a' gives a.b. An
// index below zero counts as 0 and 2.7 as 2, while 3 is past the end and gives an empty text.
TEST(Globals, GetFieldByNameAndPrefix) {
  auto fields = fields_named({"a.b", "a.c", "x.y"});
  const struct {
    const char* call;
    const char* result;
  } table[] = {
      {"getField('a').name", "a.b"},
      {"getField('a.c').name", "a.c"},
      {"getField('x')", "x.y"},
      {"getField('q')", ""},
      {"getField()", ""},
      {"getNthFieldName(-5)", "a.b"},
      {"getNthFieldName(2.7)", "x.y"},
      {"getNthFieldName(3)", ""},
      {"numFields", "3"},
  };
  for (const auto& row : table) {
    // Calls return a field, a string or nothing. The wrapper reads the name of a field and passes
    // the others through, since a string has no name property.
    EXPECT_EQ(result_of(std::string("var r = ") + row.call + "; r && r.name !== undefined ? r.name : r", fields),
              row.result)
        << row.call;
  }
}

TEST(Globals, PagesAndRequests) {
  // Title appears twice on purpose: the later value "U" wins, while the key is listed once, in its
  // first place.
  DocumentSnapshot three{"form.pdf", {{"Title", "T"}, {"Author", "A"}, {"Title", "U"}}, 3, 0};
  ScriptOutcome pages =
      console_run("pageNum = 99; var a = pageNum; pageNum = -1; pageNum = 0; a + ',' + pageNum", {}, three);
  // Pages count from 0 and are clamped, so with three pages 99 becomes 2.
  EXPECT_EQ(pages.result, "2,0");
  // Each assignment records the clamped page, even the last one, which stays on page 0.
  EXPECT_EQ(pages.actions, (std::vector<ScriptAction>{GoToPage{2}, GoToPage{0}, GoToPage{0}}));
  EXPECT_EQ(console_run("pageNum = 5; pageNum", {}, DocumentSnapshot{}).result, "0");
  // Outside strict mode, writes to read-only members are ignored without an error, so the
  // document's own values come back.
  EXPECT_EQ(result_of("numPages = 7; documentFileName = 'x'; [numPages, documentFileName, info.Title, info.Author,"
                      "Object.keys(info).join('+')].join()",
                      {}, three),
            "3,form.pdf,U,A,Title+Author");

  // One request per row, given as a plain argument or as an object with cURL. An array passed as
  // the address turns into its comma-joined text "a,b".
  const struct {
    const char* script;
    ScriptAction action;
  } table[] = {
      {"resetForm()", ResetForm{}},
      {"resetForm(['a', 'b'])", ResetForm{{"a", "b"}}},
      {"resetForm('a')", ResetForm{{"a"}}},
      {"print(true)", Print{}},
      {"submitForm({ cURL: 'https://example.org/s' })", SubmitForm{"https://example.org/s"}},
      {"submitForm('mailto:x')", SubmitForm{"mailto:x"}},
      {"submitForm(['a', 'b'])", SubmitForm{"a,b"}},
      {"submitForm()", SubmitForm{""}},
      {"app.launchURL({ cURL: 'https://example.org' }, true)", LaunchUrl{"https://example.org"}},
      {"app.launchURL('https://example.org/2')", LaunchUrl{"https://example.org/2"}},
      {"app.beep()", Beep{}},
  };
  for (const auto& row : table) {
    ScriptOutcome outcome = console_run(row.script, fields_named({"a"}));
    // The error is dereferenced only when the check fails, which is just when it holds a value.
    EXPECT_FALSE(outcome.error) << row.script << ": " << *outcome.error;
    EXPECT_EQ(outcome.actions, std::vector<ScriptAction>{row.action}) << row.script;
  }
  ScriptOutcome idle = console_run("[typeof this.dirty, dirty(), mailDoc(), calculateNow(), syncAnnotScan()].join()");
  // The four calls return undefined, which join writes as empty text, hence the commas. They
  // record no action either.
  EXPECT_EQ(idle.result, "function,,,,");
  EXPECT_TRUE(idle.actions.empty());
  // One element over the limit of 1048576. The script catches the error itself, so its message is
  // the result.
  EXPECT_EQ(result_of("try { resetForm(new Array(1048577)) } catch (e) { e.message }"), "array length exceeds 1048576");
}

TEST(Globals, AppAndConsole) {
  EXPECT_EQ(result_of("[app.viewerType, app.viewerVariation, app.viewerVersion, app.formsVersion, app.platform,"
                      "app.language].join()"),
            "Exchange-Pro,Full,24,24,WIN,ENU");
  EXPECT_EQ(result_of("app.viewerType = 'x'; app.viewerType"), "Exchange-Pro");
  // The same write that is ignored above throws in strict mode.
  EXPECT_EQ(result_of("'use strict'; app.viewerType = 'x'"), "error: TypeError: \"viewerType\" is read-only");
  ScriptOutcome alerts = console_run(
      "var r = app.alert(); app.alert({}); app.alert({ cMsg: 'm' }); app.alert('m'); app.alert(['a', 'b']); r");
  EXPECT_EQ(alerts.result, "1");
  // A missing message gives an empty text, and an array is joined with commas. Every call adds an
  // entry, empty or not.
  EXPECT_EQ(alerts.messages, (std::vector<std::string>{"", "", "m", "m", "a,b"}));
  ScriptOutcome lines = console_run(
      "console.println('a'); console.println('b'); console.println('c');"
      "console.clear(); console.println('d'); console.println()");
  // clear drops the lines before it, and println with no argument still adds an empty line.
  EXPECT_EQ(lines.console_lines, (std::vector<std::string>{"d", ""}));
  // The timer handle is an object with no keys of its own, and the callback hasn't run by the time
  // the script reads ran. app.response gives null.
  ScriptOutcome timers = console_run(
      "var ran = false; var t = app.setTimeOut(function () { ran = true }, 1); app.clearTimeOut(t);"
      "typeof t + ' ' + Object.keys(t).length + ' ' + app.response('q') + ' ' + ran");
  EXPECT_EQ(timers.result, "object 0 null false");
}

TEST(Globals, DisplayAndColor) {
  EXPECT_EQ(result_of("display.noView = 9; [display.visible, display.hidden, display.noPrint, display.noView]"),
            "0,1,2,3");
  // JSON text shows the nested arrays, which a plain join would flatten: a colour is its space
  // name followed by its components.
  EXPECT_EQ(result_of("JSON.stringify([color.gray, color.transparent, color.cyan, color.ltGray])"),
            "[[\"G\",0.5],[\"T\"],[\"CMYK\",1,0,0,0],[\"G\",0.75]]");
  EXPECT_EQ(result_of("Object.keys(color).join()"),
            "transparent,black,white,red,green,blue,cyan,magenta,yellow,dkGray,gray,ltGray");
  // Only the global name color is read-only. The arrays inside can be changed, so the component
  // keeps 0.5 although the assignment of null is ignored.
  EXPECT_EQ(result_of("color.blue[3] = 0.5; color = null; color.blue[3]"), "0.5");
  EXPECT_EQ(result_of("color.blue[3]"), "1");  // a new run, a new object
}

}  // namespace
}  // namespace vl::js
