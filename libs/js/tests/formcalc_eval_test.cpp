/*
 * Runs short FormCalc scripts and compares the text they end with, or their "error: " text,
 * against expected values. Scripts judged by result alone go through run_script; where the form
 * matters, a test builds a TreeContext, passes it to run_over and may read its change log
 * afterwards. Two tests call Interpreter or execute directly, because step counts and the result
 * flag do not show in the result text. The later tests take the limits on loops, steps, nesting,
 * lists, strings and source size to their edges.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formcalc_run_support.hpp"
#include "js/formcalc/limits.hpp"
#include "js/formcalc/parser.hpp"
#include "js/xfa/host_name.hpp"

namespace vl::js::formcalc {
namespace {

using testing::run_over;
using testing::run_script;

struct Case {
  const char* script;
  const char* result;
};

void expect_all(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(run_script(c.script), c.result) << c.script;
}

TEST(FormcalcEval, Operators) {
  // Null counts as 0 beside a number, yet two nulls give null, even for null / null. Two texts
  // compare as numbers if both read as numbers, so "10" < "9" is false, and otherwise as text, so
  // "10" < "9x" is true. Null does not equal 0 or "". The functions that throw show that & and |
  // leave the right side unevaluated once the left decides.
  expect_all({
      {"1 + null", "1"},
      {"null + null", ""},
      {"null * 5", "0"},
      {"-null", ""},
      {"not null", "1"},
      {"-\"abc\"", "0"},
      {"5 / 0", "error: division by zero"},
      {"5 / null", "error: division by zero"},
      {"0 / 0", "error: division by zero"},
      {"null / null", ""},
      {"\"abc\" < \"abd\"", "1"},
      {"\"10\" < \"9\"", "0"},
      {"\"10\" < \"9x\"", "1"},
      {"\"abc\" > 0", "1"},
      {"1 == \"1.0\"", "1"},
      {"\"1.0\" == \"1\"", "1"},
      {"\"a\" == \"A\"", "0"},
      {"\" 7 \" == 7", "1"},
      {"null == null", "1"},
      {"null == 0", "0"},
      {"null <> 0", "1"},
      {"null < 1", "0"},
      {"Empty == null", "1"},
      {"Empty == \"\"", "0"},
      {"2 & \"3\"", "1"},
      {"0 | \"0\"", "0"},
      {"1 - 2 - 3", "-4"},
      {"nan == nan", "0"},
      {"0.1 + 0.2", "0.3"},
      {"func f() do throw \"called\" endfunc 0 & f()", "0"},
      {"func f() do throw \"called\" endfunc 1 | f()", "1"},
  });
}

TEST(FormcalcEval, StatementsAndValues) {
  // A statement whose body does not run keeps the value before it, hence 2 for "2 if 0 then 1
  // endif". A for loop keeps its own count by repeated addition: setting i inside does not shorten
  // it, and ten steps of 0.1 reach 0.9999999999999999, so an eleventh round runs. Variable names
  // tell case apart, function names do not. An exit inside a function ends the whole script.
  expect_all({
      {"var x = 5", "5"},
      {"var x", ""},
      {"2 if 0 then 1 endif", "2"},
      {"2 while 0 do 1 endwhile", "2"},
      {"2 do 3 end", "3"},
      {"var n = 0 for i = 1 upto 3 do n = n + 1 endfor concat(n, \",\", i)", "3,3"},
      {"var n = 0 for i = 3 upto 1 do n = n + 1 endfor concat(n, \",\", i)", "0,3"},
      {"var s = \"\" for i = 3 downto 1 step -1 do s = concat(s, i) endfor s", "321"},
      {"var n = 0 for i = 0 upto 1 step 0.1 do n = n + 1 endfor concat(n, \" \", i == 0.9999999999999999)", "11 1"},
      {"for i = 1 upto 2 step 0 do endfor", "error: bad for loop bounds"},
      {"for i = 1 upto infinity do endfor", "error: bad for loop bounds"},
      {"var n = 0 for i = 1 upto 3 do i = 10 n = n + 1 endfor n", "3"},
      {"var n = 0 foreach x in (1, null, \"a\") do n = n + 1 endfor n", "2"},
      {"foreach x in () do endfor x", ""},
      {"var n = 0 foreach r in (Sub.Row) do n = n + r.amount endfor n", "6"},
      {"func f(a, b) do a endfunc F(1)", "1"},
      {"func f(a, b) do b endfunc f(1)", ""},
      {"var x = 1 var X = 2 x", "1"},
      {"var x = 0 func f() do x = 2 endfunc f() x", "2"},
      {"var x = 0 func f() do var x = 5 endfunc f() x", "0"},
      {"f(1)", "error: unknown function f"},
      {"var a = 1 func f() do exit endfunc a = f() a = 5", ""},
      {"func f() do 7 break 8 endfunc f()", "7"},
      {"func f() do return 4 endfunc f() + 1", "5"},
      {"throw \"x\"", "error: x"},
      {"a[0]()", "error: not a function"},
      {"1 = 2", "error: cannot assign to that"},
      {"f() = 1", "error: cannot assign to that"},
      {"$host = 1", "1"},
      {"X = 1", "error: unknown name X"},
      {"endif", "error: unknown name endif"},
      {"exit 5", ""},
      {"3 exit 5", "3"},
  });
}

TEST(FormcalcEval, ThrownTextsAreCutLikeMessages) {
  // The thrown text has 4,099 characters. The first 4,096 stay, the last of them the two-byte "é"
  // kept whole, and an ellipsis replaces "xyz".
  const std::string error = run_script("throw concat(space(4095), \"\xC3\xA9xyz\")");
  EXPECT_EQ(error, "error: " + std::string(4095, ' ') + "\xC3\xA9\xE2\x80\xA6");
  EXPECT_EQ(run_script("throw space(4096)"), "error: " + std::string(4096, ' '));
}

TEST(FormcalcEval, ReferencesAndProperties) {
  // An index below 0 or past the end gives null and no error, and 1.7 is cut to 1. The parent
  // shared by the three rows counts once in count(Sub.Row.parent). A bare unknown _Nosuch is an
  // error when read from, while Sub._Nosuch is null.
  expect_all({
      {"$.name", "Total"},
      {"this.name", "Total"},
      {"THIS.name", "Total"},
      {"$event.target.name", "Total"},
      {"$Host.NumPages", "2"},
      {"$host.currentPage", "0"},
      {"$host.appType", "Exchange-Pro"},
      {"$host.name", xfa::kHostName},
      {"$.RawValue", ""},
      {"var xfa = 3 xfa", "3"},
      {"$data.name", "form1"},
      {"xfa.datasets.name", "form1"},
      {"$event.change", ""},
      {"$event.shift", "0"},
      {"$event.newText", "new"},
      {"Sub._Row.count", "3"},
      {"_Row.count", "3"},
      {"_Nosuch.count", "error: unknown instance manager _Nosuch"},
      {"Sub.Row._amount.count", "1"},
      {"Sub._Nosuch", ""},
      {"Name.border.color", ""},
      {"Name.Border", ""},
      {"(5).x", "error: 5 has no property x"},
      {"Empty.rawValue.x", "error: no object to take x from"},
      {"count(Sub.Row.amount)", "3"},
      {"count(Sub.Row.parent)", "1"},
      {"Sub.Row[*].amount[0]", "1"},
      {"Sub.Row[1].amount", "2"},
      {"Sub.Row[1.7].amount", "2"},
      {"Sub.Row[0 - 1]", ""},
      {"Sub.Row[9]", ""},
      {"count(Sub.Nosuch[*])", "0"},
      {"Sub..amount[2]", "3"},
      {"Sub..nothing", ""},
      {"Sub.className", "subform"},
      {"Sub.somExpression", "form1.Sub[0]"},
      {"Sub.Row[2].index", "2"},
      {"$.parent.name", "Sub"},
      {"Name.isNull + Empty.isNull", "1"},
      {"Sub._Row.min", "1"},
      {"Sub._Row.max", "-1"},
      {"Sub._Row.className", "instanceManager"},
      {"Sub.Row[1].instanceManager.count", "3"},
      {"count(Sub.Row[0].all)", "3"},
      {"count(Sub.nodes)", "4"},  // six children; the two empty fields do not count
      {"$form.parent", ""},
      {"$record.name", "Sub"},
      {"$template.form.name", "form1"},
      {"exists(Sub.Row)", "1"},
      {"exists(Nosuch)", "0"},
      {"exists(5)", "0"},
      {"exists()", "0"},
  });
}

TEST(FormcalcEval, MethodsAndAssignment) {
  const struct {
    const char* script;
    const char* result;
    // Expected log entries in order; an empty list demands that nothing was recorded. Assigning to
    // a name that matches several fields writes each, so Sub.Row.amount = 7 gives three entries.
    // The second presence or access setting adds no entry, yet its text is still the script's
    // result. messageBox leaves its further arguments unevaluated, or the undefined f and g would
    // raise an error.
    std::vector<std::string> changes;
  } cases[] = {
      {"Total = 5", "5", {"value Total=5"}},
      {"Total = null", "", {"value Total="}},
      {"var Total Total = 5", "5", {}},
      {"Sub.Row.amount = 7", "7", {"value amount=7", "value amount=7", "value amount=7"}},
      {"Sub.Row[0].amount = 1 Sub.Row[9].amount = 2", "2", {"value amount=1"}},
      {"Sub.presence = \"hidden\" Sub.presence = \"Hidden\"", "Hidden", {"presence Sub=hidden"}},
      {"Sub.access = \"readonly\" Sub.access = \"readOnly\"", "readOnly", {"access Sub=readOnly"}},
      {"Sub.Name = \"a\"", "a", {"value Name=a"}},
      {"Sub.Nosuch = 1", "error: form1.Sub[0] has no Nosuch to assign to", {}},
      {"Sub = 5", "error: form1.Sub[0] is not a field", {}},
      {"$form = 5", "error: the form is not a field", {}},
      {"Sub._Row = 3 Sub._Row = -1", "-1", {"instances Row 3"}},
      {"Sub._Row.count = 2", "2", {"instances Row 2"}},
      {"Total = 1 throw \"stop\" Total = 2", "error: stop", {"value Total=1"}},
      {"$host.messageBox(\"hi\", f(), g())", "1", {"message hi"}},
      {"$host.MESSAGEBOX(\"hi\")", "1", {"message hi"}},
      {"$host.resetData(\" a, ,b,, c \")", "", {"resetData a b c"}},
      {"$host.resetData()", "", {"resetData"}},
      {"$host.setFocus(Name)", "", {"setFocus form1.Sub[0].Name[0]"}},
      {"$host.setFocus(\"nowhere\")", "", {"setFocus nowhere"}},
      {"$host.setFocus()", "", {"setFocus "}},
      {"$host.gotoURL(\"http://x\")", "", {"openUrl http://x"}},
      {"$layout.page() + $layout.absPage() * 10 + $layout.foo()", "1", {}},
      {"var n = 5 n.foo()", "error: 5 has no method foo", {}},
      {"\"abc\".x()", "error: abc has no method x", {}},
      {"var v v.x()", "error: no object to call x on", {}},
      {"count(xfa.resolveNodes(\"nowhere\"))", "0", {}},
      {"xfa.resolveNode(\"nowhere\")", "", {}},
      {"count(Sub.resolveNode(\"Row\"))", "3", {}},
      {"Sub._Row.addInstance().name", "Row", {"add Row"}},
      {"Sub._Row.setInstances(-1) Sub._Row.removeInstance(\"x\")", "", {"remove Row 0"}},
      {"$event.anything()", "", {}},
      {"Sub.recalculate() xfa.remerge()", "", {"recalculate", "relayout"}},
  };
  for (const auto& c : cases) {
    // Each case needs a new form, or values and log entries of earlier cases would show up in it.
    testing::TreeContext form = testing::sample_form();
    EXPECT_EQ(run_over(form, c.script), c.result) << c.script;
    EXPECT_EQ(form.changes(), c.changes) << c.script;
  }
}

TEST(FormcalcEval, Budgets) {
  testing::TreeContext form = testing::sample_form();
  EXPECT_EQ(run_over(form, "while 1 do endwhile", 100'000), "error: the script looped too many times");
  // All loops of a run share one budget. The first uses 60,000 rounds, so the endless second one
  // is stopped after 40,000 more; in the next script a second loop of exactly 40,000 still
  // finishes.
  EXPECT_EQ(
      run_over(form, "var n = 0 while n < 60000 do n = n + 1 endwhile n = 0 while 1 do n = n + 1 endwhile", 100'000),
      "error: the script looped too many times");
  EXPECT_EQ(run_over(form,
                     "var n = 0 while n < 60000 do n = n + 1 endwhile n = 0 while n < 40000 do n = n + 1 "
                     "endwhile n",
                     100'000),
            "40000");
  // The step limit stops a loop the loop budget would allow.
  EXPECT_EQ(run_over(form, "while 1 do endwhile", 1'000'000'000), "error: the script ran too long");
  EXPECT_EQ(run_over(form, "func f(n) do f(n + 1) endfunc f(0)"), "error: the script is nested too deeply");
  // A 1,000-byte text weighs 3 steps wherever it is copied.
  EXPECT_EQ(run_over(form, "var t = space(1000) var n = 0 while 1 do n = t endwhile", 1'000'000'000),
            "error: the script ran too long");
  // 1,048,576 characters are just allowed, so it is the added "x" that goes over. With one space
  // fewer the joined text fits.
  EXPECT_EQ(run_over(form, "concat(space(1048576), \"x\")"), "error: a string is too long");
  EXPECT_EQ(run_over(form, "len(concat(space(1048575), \"x\"))"), "1048576");
}

TEST(FormcalcEval, DepthLimitIsClamped) {
  // The last value a runaway recursion stored shows how deep it went.
  auto deepest = [](std::uint64_t depth) {
    testing::TreeContext form = testing::sample_form();
    EXPECT_EQ(run_over(form, "func f(n) do Total = n f(n + 1) endfunc f(1)", 100'000, depth),
              "error: the script is nested too deeply");
    // The auto return type copies the string, which it has to, as the form ends with the lambda.
    // back() needs at least one entry, so even depth 0 must let the first call run.
    return form.changes().back();
  };
  // 0 acts as 8 and 1,000 as 128, while 64 lies between and differs from both.
  EXPECT_EQ(deepest(0), deepest(8));
  EXPECT_EQ(deepest(1000), deepest(128));
  EXPECT_NE(deepest(64), deepest(8));
  EXPECT_NE(deepest(64), deepest(128));
}

TEST(FormcalcEval, WideLookupsPayForTheRowsTheyWalk) {
  // A lookup that walks many rows charges a step per 256 of them, so a loop
  // over it runs into the step limit and the deadline, not past them.
  testing::TreeContext form;
  const NodeHandle big = form.add(0, "Big", NodeKind::Subform);
  // 25,600 rows are 100 times 256, so one walk over them costs at least 100 steps.
  for (int i = 0; i < 25'600; ++i) form.add(big, "r", NodeKind::Field, "1");
  const NodeHandle x = form.add(big, "x", NodeKind::Field, "1");
  form.set_script_node(x);
  const struct {
    const char* script;
    // A floor and not an exact count, since evaluating the script takes steps of its own. Finding
    // the rows and then reading name from each are charged separately, hence 200.
    std::uint64_t at_least;
  } cases[] = {
      {"count($form..x)", 100},    // descendant search
      {"count(Big.r[*])", 100},    // same-named instances
      {"count(Big.r.name)", 200},  // a member read over the list
      {"count(xfa.resolveNodes(\"Big.r\"))", 100},
  };
  for (const auto& c : cases) {
    auto program = parse_program(c.script);
    ASSERT_TRUE(program.ok()) << c.script;
    // Built by hand because steps() is read from the interpreter itself. The arguments give a loop
    // budget of 1,000, a depth of 64 and no deadline.
    Interpreter in(form, {}, 1000, 64, std::nullopt);
    ASSERT_TRUE(in.run_block(*program).ok()) << c.script;
    EXPECT_GE(in.steps(), c.at_least) << c.script;
  }
}

TEST(FormcalcEval, ListLength) {
  // A list may hold 100,000 elements, not 100,001.
  for (const auto& [rows, result] : {std::pair{100'000, "100000"}, std::pair{100'001, "error: a list is too long"}}) {
    testing::TreeContext form;
    const NodeHandle big = form.add(0, "Big", NodeKind::Subform);
    // The rows need a value, because count leaves null fields out.
    for (int i = 0; i < rows; ++i) form.add(big, "r", NodeKind::Field, "1");
    EXPECT_EQ(run_over(form, "count(Big.r[*])"), result);
    EXPECT_EQ(run_over(form, "count(Big.r)"), result);
  }
}

TEST(FormcalcEval, SizeOfTheSource) {
  // 262,143 spaces and one digit make 262,144 bytes, exactly 256 KiB.
  const std::string fits = std::string(262'143, ' ') + "1";
  EXPECT_EQ(run_script(fits), "1");
  // One byte over the limit. The message rounds down to whole KiB, so 262,145 bytes still show as
  // 256, and 300,000 as 292.
  EXPECT_EQ(run_script(std::string(262'145, ' ')), "error: the script is too long (256 KiB; the limit is 256 KiB)");
  EXPECT_EQ(run_script(std::string(300'000, ' ')), "error: the script is too long (292 KiB; the limit is 256 KiB)");
}

TEST(FormcalcEval, ResultFlag) {
  const struct {
    const char* script;
    const char* result;
    // Empty when the script yields no value, which is not the same as false: a lone comment gives
    // nullopt, "0" gives false. A text is judged by its number, so "abc" is false and "2" is true.
    std::optional<bool> flag;
  } cases[] = {{"\n; only a comment\n", "", std::nullopt},
               {"0", "0", false},
               {"\"abc\"", "abc", false},
               {"\"2\"", "2", true},
               {"Sub.Row[2].amount", "3", true}};
  for (const auto& c : cases) {
    testing::TreeContext form = testing::sample_form();
    const RunOutcome out = execute(c.script, {}, form, 1000, 64, std::nullopt);
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(out.result, c.result) << c.script;
    EXPECT_EQ(out.result_flag, c.flag) << c.script;
  }
}

TEST(FormcalcEval, LimitErrors) {
  for (const auto limit :
       {kRanTooLong, kNestedTooDeeply, kFunctionsTooDeep, kLoopedTooMuch, kListTooLong, kStringTooLong}) {
    EXPECT_TRUE(is_limit_error(limit));
    // The whole text has to match, so a message that merely begins like a limit error is not taken
    // for one.
    EXPECT_FALSE(is_limit_error(std::string(limit) + "."));
  }
  EXPECT_FALSE(is_limit_error("division by zero"));
  // exists swallows other errors but not a limit.
  EXPECT_EQ(run_script("exists(1 / 0)"), "0");
  // If exists hid this error, a script could carry on after hitting a limit.
  EXPECT_EQ(run_script("exists(concat(space(1048576), \"x\"))"), "error: a string is too long");
}

}  // namespace
}  // namespace vl::js::formcalc
