// XFA JavaScript runs end to end: the evaluation wrapper and the result,
// node objects and their members, the instance manager, the host objects,
// the globals and names in scope, and the time limit with its shared cap
// on abandoned threads.
#include "js/xfa/run.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "js/time_limit.hpp"
#include "js/xfa/host_name.hpp"
#include "js/xfa/identifier.hpp"
#include "xfa_objects/execute.hpp"
#include "xfa_trees.hpp"

namespace vl::js::xfa {
namespace {

using namespace std::chrono_literals;
using testing::field;
using testing::node;
using testing::order_form;

// The numeric field holding 10 that serves as script node unless a test names another.
const char kTotal[] = "form1[0].page1[0].total[0]";

// Supplies the event and document data that later tests read back: the event name, its new and old
// text, the title "Order", the current page 1, counted from 0, and 3 pages. The tree is taken by
// value because the run works on its own copy.
XfaOutcome run(const std::string& source, ScriptNode tree = order_form(), const std::string& som = kTotal,
               std::chrono::nanoseconds time_limit = 20s, RunLimits limits = {1'000'000, 256}) {
  return run_xfa_script(source, {"calculate", som, "new", "old"}, {"Order", 1, 3}, std::move(tree), limits, time_limit);
}

// The result, "(none)" without one, or "error: " and the error.
std::string result_of(const std::string& source, ScriptNode tree = order_form(), const std::string& som = kTotal) {
  // The error is looked at first, since a run that fails has no result to show.
  XfaOutcome outcome = run(source, std::move(tree), som);
  if (outcome.error) return "error: " + *outcome.error;
  return outcome.result.value_or("(none)");
}

struct Case {
  const char* source;
  std::string result;
};

// Each row runs on a fresh copy of the tree, so what one script sets or removes is not seen by the
// next.
void expect_results(const std::vector<Case>& table, const ScriptNode& tree = order_form(),
                    const std::string& som = kTotal) {
  for (const Case& row : table) EXPECT_EQ(result_of(row.source, tree, som), row.result) << row.source;
}

// The value of the last expression becomes text. Null gives empty text, while undefined and a bare
// declaration give no result. Variables stay local to the wrapper and do not become global
// properties. A result whose toString throws gives empty text instead of failing the run.
TEST(XfaRun, CompletionValueAndWrapper) {
  expect_results({
      {"'text'", "text"},
      {"null", ""},
      {"undefined", "(none)"},
      {"var x = 1", "(none)"},
      {"var local = 1; typeof globalThis.local", "undefined"},
      {"this.rawValue", "10"},
      {"this.rawValue + 1", "11"},  // a numeric field reads as a number
      {"({ toString() { throw 1; } })", ""},
  });
  // The flag is set for a real boolean; the string 'true' has the same text but leaves it unset.
  XfaOutcome flagged = run("true");
  EXPECT_EQ(flagged.result, "true");
  EXPECT_EQ(flagged.result_flag, true);
  EXPECT_FALSE(run("'true'").result_flag);
  // The source is parsed as a whole before it runs, so the assignment in front of the syntax error
  // has no effect and is not logged.
  XfaOutcome syntax = run("this.rawValue = 1; (");
  ASSERT_TRUE(syntax.error);
  EXPECT_TRUE(syntax.changes.empty());
  EXPECT_FALSE(syntax.result);

  // One character past the cap is cut and noted; exactly 65,536 pass whole and without a note.
  XfaOutcome cut = run("'x'.repeat(65537)");
  EXPECT_EQ(cut.result->size(), 65'536u);
  EXPECT_EQ(cut.notes, (std::vector<std::string>{"the script's result was longer than 65536 characters; it was cut"}));
  XfaOutcome whole = run("'x'.repeat(65536)");
  EXPECT_EQ(whole.result->size(), 65'536u);
  EXPECT_TRUE(whole.notes.empty());

  // An error keeps what the script did before it.
  XfaOutcome thrown = run("this.rawValue = 5; console.println('a'); throw new Error('late')");
  // The error has the form name, colon, message, as the script engine turns an Error into text.
  EXPECT_EQ(thrown.error, "Error: late");
  EXPECT_EQ(thrown.changes.size(), 1u);
  EXPECT_EQ(thrown.console_lines, (std::vector<std::string>{"a"}));
}

// Node methods find their row by reading __xfaNode from the object they are called on. The number
// is truncated, so 3.9 means row 3. A number past the table gives empty text, while a negative
// number, NaN or an object without the member is a TypeError. In joined results null and undefined
// show as nothing, so the gaps stand for items that were not found. A node list is a snapshot and
// keeps its length of 3 after a removal. Reading this.parent twice makes two objects, so scripts
// cannot compare nodes by identity.
TEST(XfaRun, NodeObjects) {
  expect_results({
      {"xfa.form.toString.call({ __xfaNode: 3.9 })", "10"},
      {"xfa.form.toString.call({ __xfaNode: 99 })", ""},
      {"xfa.form.toString.call(7)", "error: TypeError: not an XFA node"},
      {"xfa.form.toString.call('x')", "error: TypeError: not an XFA node"},
      {"xfa.form.toString.call(null)", "error: TypeError: not an XFA node"},
      {"xfa.form.toString.call({})", "error: TypeError: not an XFA node"},
      {"xfa.form.toString.call({ __xfaNode: -1 })", "error: TypeError: not an XFA node"},
      {"xfa.form.toString.call({ __xfaNode: NaN })", "error: TypeError: not an XFA node"},
      {"var l = xfa.resolveNodes('row[*]'); [l.length, l.item(0).index, l.item(3), l.item(-1), l.item('x'), "
       "l.item('1').index].join()",
       "3,0,,,,1"},
      {"var l = xfa.resolveNodes('row[*]'); this.parent._row.removeInstance(0); l.length", "3"},
      {"[this.parent === this.parent, this.parent.somExpression === this.parent.somExpression].join()", "false,true"},
      {"this.border.fill.color.value", ""},
      {"this.border.x = 5; typeof this.border.x", "object"},
      {"'' + this.border", "error: TypeError: can't convert this.border to primitive type"},
      {"this.__xfaNode", "3"},
      {"Object.keys(this).length", "0"},
  });
}

// Attribute values must match exactly: 'Hidden' with a capital and 'none' are ignored, and
// presence stays as it was. Writes to unknown members vanish without an error, although 'in' says
// yes to a name that is not there. A subform has no value, so writing its rawValue changes
// nothing.
TEST(XfaRun, NodeMembers) {
  expect_results({
      {"[this.name, this.somExpression, this.className, this.index, this.instanceIndex].join()",
       "total,form1[0].page1[0].total[0],field,0,0"},
      {"[xfa.form.className, xfa.form.name, this.parent.parent.className].join()", "form,form,subform"},
      {"[this.presence, this.access, this.mandatory, this.formattedValue, this.isNull].join()",
       "visible,open,disabled,10,false"},
      {"var p = this.parent; [p.rawValue === null, p.formattedValue, p.isNull].join()", "true,,true"},
      {"this.foo = 5; typeof this.foo", "undefined"},
      {"'anything' in this", "true"},
      {"'' + this", "10"},
      {"JSON.stringify(this)", "\"10\""},
      {"this.length === undefined && this.parent.nodes.length", "5"},
      {"this.rawValue = null; [this.isNull, this.rawValue].join()", "true,"},
      {"this.presence = 'Hidden'; this.presence = 'none'; this.presence", "visible"},
      {"this.presence = 'invisible'; this.presence", "invisible"},
      {"this.access = 'readOnly'; this.access", "readOnly"},
      {"var r = xfa.form; [r.parent === null, r.instanceManager === undefined, r.all.length].join()", "true,true,1"},
      {"this.parent.row.all.length", "3"},
      {"[typeof this.parent._row, typeof this._row, typeof this.parent._note].join()", "object,undefined,object"},
      {"this.resolveNode('row[2].amount').rawValue", "2"},
      {"this.resolveNode('nothing')", ""},
      {"this.resolveNodes('..amount[*]').length", "0"},  // below the start node only
      {"this.parent.resolveNodes('..amount[*]').length", "3"},
      {"typeof this.getAttribute('x') + typeof this.execEvent", "undefinedfunction"},
      {"this.parent.rawValue = 'x'; this.parent.rawValue", ""},  // a subform takes no value
  });
  // A child named like a member is reached through resolveNode only.
  ScriptNode tree = node(XfaNodeKind::Subform, "form1", "form1[0]", {field("value", "form1[0].value[0]", "v")});
  expect_results({{"this.value", ""}, {"this.resolveNode('value').rawValue", "v"}}, tree, "form1[0]");

  XfaOutcome set =
      run("this.rawValue = 1; this.rawValue = 2; this.presence = 'hidden'; this.access = 'protected'; "
          "this.recalculate(); this.remerge(); this.rawValue");
  // Reads see the script's own writes at once, so the last value comes back in the same run.
  EXPECT_EQ(set.result, "2");
  // The two values merge into one entry that holds the later text. Recalculate and remerge are
  // logged as requests without a path, and remerge appears as a relayout.
  const std::vector<XfaChange> expected{{ChangeKind::SetValue, kTotal, "2", {}},
                                        {ChangeKind::SetPresence, kTotal, "hidden", {}},
                                        {ChangeKind::SetAccess, kTotal, "protected", {}},
                                        {ChangeKind::Recalculate, {}, {}, {}},
                                        {ChangeKind::Relayout, {}, {}, {}}};
  EXPECT_EQ(set.changes, expected);
}

// Counts and indexes that make no sense, such as -1, NaN or a missing argument, change nothing.
// The maximum reads -1 on rows that can grow to 1,000 instances, so it stands for no upper bound.
// A large target stops at 1,000. Assigning count works like setInstances. An exception thrown
// while an argument is converted reaches the script as its own error.
TEST(XfaRun, InstanceManager) {
  expect_results({
      {"var m = this.parent._row; var n = m.addInstance(); [n.index, m.count, n.somExpression].join()",
       "3,4,form1[0].page1[0].row[3]"},
      {"var m = this.parent._row; var before = [m.min, m.max].join(); m.addInstance(); before + '/' + m.min + ',' + "
       "m.max",
       "1,-1/1,-1"},
      {"var m = this.parent._row; m.removeInstance(0); var l = xfa.resolveNodes('row[*]'); [m.count, "
       "l.item(0).somExpression, l.item(1).somExpression].join()",
       "2,form1[0].page1[0].row[0],form1[0].page1[0].row[1]"},
      {"var m = this.parent._row; m.setInstances(-1); m.setInstances(NaN); m.removeInstance(); m.count", "3"},
      {"var m = this.parent._row; m.setInstances(5000); m.count", "1000"},
      {"var m = this.parent._row; m.moveInstance(0, 2); m.count", "3"},
      {"var m = this.parent._row; m.count = 1; m.count", "1"},
      {"[this.parent._row.className, this.parent.row.instanceManager.count].join()", "instanceManager,3"},
      {"var m = this.parent._note; [m.count, m.addInstance()].join()", "1,"},  // a draw is not repeatable
      {"this.parent._row.setInstances({ valueOf() { throw new Error('no'); } })", "error: Error: no"},
      {"_row.count", "3"},
  });
  XfaOutcome added = run("this.parent._row.addInstance(); this.parent._row.removeInstance(0)");
  // Each path uses the numbering in force when the change was made, so the entries have to be
  // applied in this order.
  const std::vector<XfaChange> expected{{ChangeKind::AddInstance, "form1[0].page1[0].row[3]", {}, {}},
                                        {ChangeKind::RemoveInstance, "form1[0].page1[0].row[0]", {}, {}}};
  EXPECT_EQ(added.changes, expected);
}

// The host title is read only: the assignment is ignored without an error. page() counts from 1
// and absPage() from 0, which gives 2 and 1 for the same page. The timer call returns without
// running its callback, so called is still false when the script ends.
TEST(XfaRun, HostObjects) {
  expect_results({
      {"xfa.host.messageBox('hi')", "1"},
      {"[xfa.host.version, typeof xfa.host.version, xfa.host.name, xfa.host.numPages, xfa.host.currentPage].join()",
       std::string("11,string,") + kHostName + ",3,1"},
      {"xfa.host.title = 'x'; xfa.host.title", "Order"},
      {"[app.viewerVersion, app.viewerType, app.language].join()", "24,Exchange-Pro,ENU"},
      {"[xfa.layout.page(this), xfa.layout.absPage(), xfa.layout.pageCount(), xfa.layout.h(this)].join()", "2,1,3,0"},
      {"var called = false; app.setTimeOut(function () { called = true; }, 0); called", "false"},
      {"xfa.host.response('q')", ""},
      {"[xfa.host.messageBox.length, xfa.host.print.length, app.alert.length].join()", "4,8,4"},
  });
  // One script makes all these calls, so the expected list also checks their order. The menu item
  // 'saveas' logs nothing, because names are matched with their case; 'SaveAs' and 'Print' do.
  XfaOutcome outcome = run(
      "xfa.host.messageBox('x'.repeat(5000)); xfa.host.messageBox(); app.alert({ cMsg: 'm' }); "
      "xfa.host.resetData(' a, ,b '); xfa.host.resetData(); app.execMenuItem('saveas'); app.execMenuItem('SaveAs'); "
      "app.execMenuItem('Print'); xfa.host.gotoURL('http://x'); app.launchURL({ cURL: 'u' }); "
      "xfa.host.setFocus('row[1]'); xfa.host.setFocus(this); xfa.host.setFocus('nowhere'); xfa.host.beep(); "
      "xfa.layout.relayout(); console.println('line');");
  // The text after << is evaluated only when the check fails, so the error is read only when there
  // is one.
  ASSERT_FALSE(outcome.error) << *outcome.error;
  // The list for the first reset comes from ' a, ,b ': split at commas, trimmed, and the empty
  // part dropped. A call without names logs an empty list. A focus target that matches a node is
  // logged by its full expression, and one that matches none keeps the script's text. A message
  // box without an argument is logged with empty text.
  const std::vector<XfaChange> expected{
      {ChangeKind::Message, {}, std::string(4096, 'x') + "\xE2\x80\xA6", {}},
      {ChangeKind::Message, {}, "", {}},
      {ChangeKind::Message, {}, "[object Object]", {}},
      {ChangeKind::ResetData, {}, {}, {"a", "b"}},
      {ChangeKind::ResetData, {}, {}, {}},
      {ChangeKind::Save, {}, {}, {}},
      {ChangeKind::Print, {}, {}, {}},
      {ChangeKind::OpenUrl, {}, "http://x", {}},
      {ChangeKind::OpenUrl, {}, "[object Object]", {}},
      {ChangeKind::SetFocus, "form1[0].page1[0].row[1]", {}, {}},
      {ChangeKind::SetFocus, kTotal, {}, {}},
      {ChangeKind::SetFocus, "nowhere", {}, {}},
      {ChangeKind::Beep, {}, {}, {}},
      {ChangeKind::Relayout, {}, {}, {}},
  };
  // The console line is not among the changes; it is collected in a list of its own.
  EXPECT_EQ(outcome.changes, expected);
  EXPECT_EQ(outcome.console_lines, (std::vector<std::string>{"line"}));

  // Few enough to end well inside the run's time budget under the
  // sanitizers on a loaded machine, many enough to pass the cap.
  XfaOutcome storm = run("for (var i = 0; i < 20000; ++i) xfa.host.messageBox('m'); 1");
  ASSERT_FALSE(storm.error) << *storm.error;
  // Messages past the cap are counted, not reported to the script, so the loop runs to its end and
  // 20,000 - 100 = 19,900 are noted.
  EXPECT_EQ(storm.changes.size(), 100u);
  EXPECT_EQ(storm.notes,
            (std::vector<std::string>{"the script showed more than 100 messages; 19900 more were left out"}));
}

// The nodes around the script node can be used by bare name: its siblings, its ancestors and their
// siblings. Repeatable ones also get a manager under the name with an underscore in front. The
// draw has no such global, although this.parent._note exists. A repeated name stands for the first
// instance, so row.index is 0.
TEST(XfaRun, GlobalsAndNamesInScope) {
  expect_results({
      {"[xfa.form === xfa.record, xfa.form === xfa.datasets.data, event.target === this, this === __xfa_this, "
       "xfa.event === event]"
       ".join()",
       "true,true,true,true,true"},
      {"[event.name, event.newText, event.prevText, event.fullText, event.change, event.selEnd, event.shift].join()",
       "calculate,new,old,new,,0,false"},
      {"event.change = 'c'; event.rc = false; event.change", "c"},
      {"xfa.template.anything.value", ""},
      {"[typeof total, typeof row, typeof _row, typeof note, typeof _note, typeof page1, typeof form1].join()",
       "object,object,object,object,undefined,object,object"},
      {"typeof form", "undefined"},  // the root's own name is not in scope
      {"row.index", "0"},
      {"xfa.recalculate.length + xfa.remerge.length", "1"},
  });
  // Names that are not identifiers or are taken keep their meaning.
  ScriptNode tree =
      node(XfaNodeKind::Subform, "form1", "form1[0]",
           {field("event", "e"), field("Math", "m"), field("var", "v"), field("1a", "1"), field("a-b", "ab"),
            field("\xC3\x9C"
                  "berweisung",
                  "u"),
            field("self", "form1[0].self[0]"), node(XfaNodeKind::Subform, "Row", "r0", {field("inner", "i0")}),
            node(XfaNodeKind::Subform, "Row", "r1", {field("inner", "i1")})});
  // Child 7 is the first of the two nodes named Row. The mark on it alone is enough for _Row to
  // exist.
  tree.children[7].repeatable = true;
  // The short expressions show which node a name reached: Row gives "r0", the first of the pair.
  // The event and Math fields do not replace the globals, so event.name is still "calculate". The
  // field inner sits below a sibling, which is too far away to be in scope.
  expect_results({{"['var', '1a', 'a-b', '\u00dcberweisung'].filter((n) => n in globalThis).join()", ""},
                  {"[typeof Math.max, event.name, typeof Row, Row.somExpression, typeof _Row].join()",
                   "function,calculate,object,r0,object"},
                  {"typeof inner", "undefined"}},
                 tree, "form1[0].self[0]");
  // A child of the script node wins over a sibling of the same name.
  ScriptNode nested =
      node(XfaNodeKind::Subform, "form1", "form1[0]",
           {node(XfaNodeKind::Subform, "s", "form1[0].s[0]", {field("x", "child")}), field("x", "sibling")});
  // The two fields differ in their expressions, so the result tells which one the name x found.
  expect_results({{"x.somExpression", "child"}}, nested, "form1[0].s[0]");

  // A script node at the table's deepest level, 64: its 64 ancestors reach
  // the root, whose children are in scope.
  ScriptNode deep = field("leaf", "deep");
  // Counting down from 62 to 0 wraps the leaf in 63 subforms with s0 outermost. Under the root s0
  // is at level 1, s62 at 63 and the leaf at 64, the deepest level kept. One more turn would cut
  // the leaf off.
  for (int level = 62; level >= 0; --level) {
    deep = node(XfaNodeKind::Subform, "s" + std::to_string(level), "l" + std::to_string(level), {std::move(deep)});
  }
  // s0 is in scope only if the walk up takes in the root itself; stopping one ancestor early would
  // lose it.
  expect_results({{"[typeof s0, typeof s62, typeof leaf].join()", "object,object,object"}}, deep, "deep");
}

// Children named like the language's and the host's globals never hide
// them.
TEST(XfaRun, ReservedNamesAreNeverNamesInScope) {
  const std::vector<std::string> reserved{"xfa",
                                          "event",
                                          "app",
                                          "console",
                                          "util",
                                          "this",
                                          "__xfa_this",
                                          "__xfa_src",
                                          "eval",
                                          "arguments",
                                          "globalThis",
                                          "window",
                                          "undefined",
                                          "NaN",
                                          "Infinity",
                                          "Object",
                                          "Function",
                                          "Array",
                                          "Number",
                                          "String",
                                          "Boolean",
                                          "Symbol",
                                          "Date",
                                          "RegExp",
                                          "Error",
                                          "TypeError",
                                          "RangeError",
                                          "SyntaxError",
                                          "Math",
                                          "JSON",
                                          "Map",
                                          "Set",
                                          "WeakMap",
                                          "WeakSet",
                                          "Promise",
                                          "Proxy",
                                          "Reflect",
                                          "parseInt",
                                          "parseFloat",
                                          "isNaN",
                                          "isFinite",
                                          "encodeURIComponent",
                                          "decodeURIComponent",
                                          "encodeURI",
                                          "decodeURI",
                                          "escape",
                                          "unescape",
                                          "BigInt",
                                          "ArrayBuffer",
                                          "DataView",
                                          "Intl"};
  // Guards the list against an entry lost or added by accident; a deliberate change must update
  // this number too.
  ASSERT_EQ(reserved.size(), 51u);
  ScriptNode tree = node(XfaNodeKind::Subform, "form1", "form1[0]");
  std::string list;
  // Each field carries the expression "reserved", by which the script below can tell a node from
  // the real global of that name.
  for (const std::string& name : reserved) {
    tree.children.push_back(field(name, "reserved"));
    list += (list.empty() ? "'" : ", '") + name + "'";
  }
  // An ordinary name that must get through. Without it the test would also pass if no child came
  // into scope at all.
  tree.children.push_back(field("control", "reserved"));
  // The checks for null and for the type come before the member is read, because reading a member
  // of null or undefined throws and would end the whole filter.
  const std::string script = "[" + list +
                             ", 'control'].filter((n) => { const v = globalThis[n]; return v !== null && "
                             "(typeof v === 'object' || typeof v === 'function') && v.somExpression === "
                             "'reserved'; }).join()";
  EXPECT_EQ(result_of(script, tree, "form1[0]"), "control");
}

// Only names made of ASCII characters count as usable, so the word with an umlaut is refused
// although the language itself would accept it. Words of the language such as typeof and null are
// refused as well, and so is the empty name.
TEST(XfaRun, IdentifierTest) {
  const struct {
    const char* text;
    bool usable;
  } table[] = {{"total", true},
               {"_x", true},
               {"$a1", true},
               {"1a", false},
               {"a-b", false},
               {"\xC3\x9C"
                "berweisung",
                false},
               {"typeof", false},
               {"null", false},
               {"", false},
               {"Row", true}};
  for (const auto& row : table) EXPECT_EQ(is_script_identifier(row.text), row.usable) << row.text;
}

// A source of 300,000 characters is turned down even though it is all blanks. The refusal is an
// ordinary error, not an abandoned run, and logs no changes.
TEST(XfaRun, RefusedByThePrecheck) {
  XfaOutcome outcome = run(std::string(300'000, ' '));
  ASSERT_TRUE(outcome.error);
  EXPECT_FALSE(outcome.abandoned);
  EXPECT_TRUE(outcome.changes.empty());
}

// Waits about 20 s at the least and gives up without an error, so tests that need zero check the
// count afterwards.
void wait_for_no_abandoned_threads() {
  for (int i = 0; i < 2000 && abandoned_script_threads() > 0; ++i) std::this_thread::sleep_for(10ms);
}

// The caller stops waiting at the time limit; the abandoned thread ends
// by its own engine deadline, so it does not live on to fill the cap. On a
// loaded machine the engine's deadline can end the script before the
// caller wakes, which is not the case this test is for: it runs again.
TEST(XfaRun, AbandonedAtTheTimeLimit) {
  XfaOutcome outcome;
  // Stops at the first run that was abandoned, after five tries at most. Waiting first keeps a
  // thread left by an earlier try from counting toward the cap.
  for (int attempt = 0; attempt < 5 && !outcome.abandoned; ++attempt) {
    wait_for_no_abandoned_threads();
    outcome = run("while (true) {}", order_form(), kTotal, 1s, {1'000'000'000, 256});
  }
  // Fails if none of the five tries ended this way.
  EXPECT_TRUE(outcome.abandoned);
  EXPECT_EQ(outcome.error, "the script ran longer than 1.0 s and was abandoned");
  // Unlike a script that throws, an abandoned one hands back nothing of what it did.
  EXPECT_TRUE(outcome.changes.empty());
  wait_for_no_abandoned_threads();
  EXPECT_EQ(abandoned_script_threads(), 0);
}

// Hostile scripts, each ended at its time limit: the thread ends by its
// engine deadline, also when the time goes inside host functions. Whether
// the engine's interrupt or the caller's wait comes first depends on the
// machine's load, so either ending is right.
TEST(XfaRun, HostileScriptsEndByTheirLimits) {
  std::vector<ScriptNode> rows;
  // With the root and form1 this makes 199,992 rows, just below the table's cap of 200,000. The
  // search for '..total' has no match among fields named x, so each turn of the loop spends its
  // time inside host code.
  for (int i = 0; i < 199'990; ++i) rows.push_back(field("x", "form1[0].x[" + std::to_string(i) + "]"));
  ScriptNode wide = node(XfaNodeKind::Subform, "form1", "form1[0]", std::move(rows));
  // A null tree stands for the order form with its usual script node; the wide tree is run from
  // form1.
  const struct {
    const char* source;
    const ScriptNode* tree;
  } table[] = {
      {"while (true) {}", nullptr},
      {"for (;;) xfa.resolveNodes('..total')", &wide},
      {"for (;;) this.nodes.length", &wide},
      {"for (;;) xfa.host.messageBox('m')", nullptr},
      {"for (;;) { this.parent._row.setInstances(1000); this.parent._row.setInstances(1); }", nullptr},
  };
  for (const auto& row : table) {
    // Each script starts with no abandoned threads, so earlier rows cannot fill the cap and have
    // this one refused instead.
    wait_for_no_abandoned_threads();
    const ScriptNode tree = row.tree ? *row.tree : order_form();
    const std::string som = row.tree ? "form1[0]" : kTotal;
    XfaOutcome outcome = run(row.source, tree, som, 300ms, {1'000'000'000, 256});
    // The last word tells who ended the run: "abandoned" when the caller left, "stopped" when the
    // engine reached its deadline.
    EXPECT_EQ(outcome.error, outcome.abandoned ? "the script ran longer than 0.3 s and was abandoned"
                                               : "the script ran longer than 0.3 s and was stopped")
        << row.source;
    wait_for_no_abandoned_threads();
    EXPECT_EQ(abandoned_script_threads(), 0) << row.source;
  }
}

// XFA runs count in the cap every script thread shares: with it full, a run
// is refused at once and no thread starts.
TEST(XfaRun, RefusedWhileTooManyAbandonedThreadsRun) {
  wait_for_no_abandoned_threads();
  std::atomic<bool> release{false};
  // A result type of the test's own is enough for run_with_time_limit, as long as the failure
  // function can build one.
  struct Stuck {
    bool abandoned = false;
  };
  // Ignores the limit of 20 ms and holds its thread until the flag is set, so the number of
  // abandoned threads stays at five during the check.
  auto stuck = [&release] {
    while (!release) std::this_thread::sleep_for(1ms);
    return Stuck{};
  };
  auto failed = [](std::string, bool abandoned) { return Stuck{abandoned}; };
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(run_with_time_limit("vellarin-test", 20ms, stuck, failed).abandoned);
  XfaOutcome refused = run("this.rawValue = 1");
  EXPECT_EQ(refused.error, "too many stopped scripts are still running; the script was not started");
  // No thread was started, so there is none to abandon; the flag tells this refusal from a run
  // that timed out.
  EXPECT_FALSE(refused.abandoned);
  EXPECT_TRUE(refused.changes.empty());
  // The five threads read this local by reference and must be gone before it goes out of scope.
  // The run after the wait shows that the places in the cap are free again.
  release = true;
  wait_for_no_abandoned_threads();
  EXPECT_EQ(run("this.rawValue = 1; 2").result, "2");
}

// Host work checks the run's deadline on entry: a run already past it stops
// with the deadline error before the set-up of its globals.
TEST(XfaRun, HostWorkChecksTheDeadline) {
  // A limit of 0 ns is used up as soon as the run starts, so even the script "1", which needs
  // almost no work, ends without a result.
  XfaOutcome outcome = execute("1", {"calculate", kTotal, "", ""}, {}, order_form(), 1'000'000, 256, 0ns);
  EXPECT_EQ(outcome.error, "the script ran longer than 0.0 s and was stopped");
  EXPECT_FALSE(outcome.result);
}

}  // namespace
}  // namespace vl::js::xfa
