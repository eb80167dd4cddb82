// FormCalc over an XFA form's node table: lookups, values, instance changes
// and requests go through the same context XFA JavaScript uses, so they
// land in one change log under one set of caps.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "formcalc/form_node_context.hpp"
#include "js/formcalc/run.hpp"
#include "js/xfa/limits.hpp"
#include "js/xfa/run.hpp"
#include "xfa_trees.hpp"

namespace vl::js::formcalc {
namespace {

using xfa::ChangeKind;
using xfa::XfaChange;

const std::string kPage = "form1[0].page1[0]";

xfa::XfaOutcome run_on_total(const std::string& script, xfa::ScriptNode tree = xfa::testing::order_form()) {
  const xfa::ScriptEvent event{"calculate", kPage + ".total[0]", "", ""};
  return execute(script, event, {"Order", 0, 2}, std::move(tree), 100'000, 64, std::chrono::seconds(60));
}

TEST(FormcalcForm, ScriptsChangeTheTableAndRecordIt) {
  struct Case {
    const char* script;
    std::string result;  // or the error
    std::vector<XfaChange> changes;
  };
  const Case cases[] = {
      {"total = sum(row[*].amount)", "3", {{ChangeKind::SetValue, kPage + ".total[0]", "3", {}}}},
      // A value is read back from the table once set.
      {"row[2].amount = 7\nsum(row[*].amount)", "8", {{ChangeKind::SetValue, kPage + ".row[2].amount[0]", "7", {}}}},
      {"row[1].presence = \"hidden\"", "hidden", {{ChangeKind::SetPresence, kPage + ".row[1]", "hidden", {}}}},
      {"row[1].presence = \"gone\"\nrow[1].presence", "visible", {}},
      {"note.access = \"readOnly\"", "readOnly", {{ChangeKind::SetAccess, kPage + ".note[0]", "readOnly", {}}}},
      {"note = 5", "form1[0].page1[0].note[0] is not a field", {}},
      // Descendants: the outermost of each branch, counted rows charged.
      {"count($form..amount)", "3", {}},
      {"$.parent.row[*].amount.rawValue", "0", {}},
      // "*" is no step of SOM resolution: nothing is found.
      {"count(xfa.resolveNodes(\"$.*.[name==\"\"x.y.z\"\"]\"))", "0", {}},
      {"count(xfa.resolveNodes(\"$.parent.row[*]\"))", "3", {}},
      {"xfa.resolveNode(\"page1.row[2].amount\")", "2", {}},
      {"page1._row.addInstance(1)\npage1._row.count", "4", {{ChangeKind::AddInstance, kPage + ".row[3]", {}, {}}}},
      // The first row goes; the former second is row[0] now.
      {"page1._row.removeInstance(0)\nrow[0].amount", "1", {{ChangeKind::RemoveInstance, kPage + ".row[0]", {}, {}}}},
      {"page1._row.setInstances(5000)\npage1._row.count", "1000", {}},
      {"$host.messageBox(\"hi\")", "1", {{ChangeKind::Message, {}, "hi", {}}}},
      {"$host.resetData(\"a, b\")", "", {{ChangeKind::ResetData, {}, {}, {"a", "b"}}}},
      {"$host.print()", "", {{ChangeKind::Print, {}, {}, {}}}},
      {"$host.gotoURL(\"https://example.org\")", "", {{ChangeKind::OpenUrl, {}, "https://example.org", {}}}},
      {"$host.setFocus(\"note\")", "", {{ChangeKind::SetFocus, kPage + ".note[0]", {}, {}}}},
      {"$host.beep()", "", {{ChangeKind::Beep, {}, {}, {}}}},
      {"$form.recalculate()", "", {{ChangeKind::Recalculate, {}, {}, {}}}},
      {"xfa.layout.relayout()", "", {{ChangeKind::Relayout, {}, {}, {}}}},
      {"Concat($host.title, \" \", $host.numPages, \" \", xfa.layout.page($))", "Order 2 1", {}},
      // The changes before an error stay beside it.
      {"total = 1\n1 / 0", "division by zero", {{ChangeKind::SetValue, kPage + ".total[0]", "1", {}}}},
  };
  for (const Case& c : cases) {
    const xfa::XfaOutcome out = run_on_total(c.script);
    EXPECT_EQ(out.error ? *out.error : out.result.value_or("(none)"), c.result) << c.script;
    if (std::string(c.script).find("setInstances") != std::string::npos) {
      // Toward 1,000 instances at most, each addition recorded.
      EXPECT_EQ(out.changes.size(), xfa::kMaxAddedInstances - 3) << c.script;
      continue;
    }
    EXPECT_EQ(out.changes, c.changes) << c.script;
  }
}

TEST(FormcalcForm, OutcomeCarriesTheCapsOfXfaRuns) {
  struct Case {
    std::string script;
    std::vector<std::string> notes;
    std::size_t result_chars;
  };
  // A text of 65,537 characters.
  const std::string long_text =
      "var s = \"x\"\nwhile (Len(s) < 65537) do s = Concat(s, s) endwhile\ns = Left(s, 65537)\n";
  const Case cases[] = {
      {"for i = 1 upto 101 do $host.messageBox(i) endfor",
       {"the script showed more than 100 messages; 1 more were left out"},
       0},
      {long_text + "total = s\nnull", {"the script set 1 value(s) longer than 65536 characters; they were cut"}, 0},
      {long_text + "s", {"the script's result was longer than 65536 characters; it was cut"}, 65'536},
      {long_text + "Left(s, 65536)", {}, 65'536},
  };
  for (const Case& c : cases) {
    const xfa::XfaOutcome out = run_on_total(c.script);
    EXPECT_EQ(out.error, std::nullopt) << c.script;
    EXPECT_EQ(out.notes, c.notes) << c.script;
    EXPECT_EQ(out.result.value_or("").size(), c.result_chars) << c.script;
  }
}

TEST(FormcalcForm, LookupsReportTheRowsTheyVisited) {
  xfa::XfaContext table = xfa::XfaContext::create(xfa::testing::order_form(), "", {});
  const FormNodeContext nodes(table);
  // Below the root: form1, page1, total, three rows with their amounts, note.
  const NodeMatches below = nodes.find_descendants(0, "amount");
  EXPECT_EQ(below.nodes.size(), 3u);
  EXPECT_EQ(below.rows_visited, 10u);
  // The same walk, plus the one current node of the step.
  const NodeMatches found = nodes.resolve_som("$form..amount[*]", 1);
  EXPECT_EQ(found.nodes, below.nodes);
  EXPECT_EQ(found.rows_visited, 11u);
  EXPECT_EQ(nodes.find_descendants(0, "nothing").rows_visited, 10u);
}

TEST(FormcalcForm, ScriptNodeIsFoundByItsSomExpression) {
  struct Case {
    std::string som;
    std::string result;
  };
  // "$" names the node of the event's SOM expression, else the top node.
  const Case cases[] = {{kPage + ".row[1].amount[0]", "1"}, {kPage + ".total[0]", "10"}, {"nowhere[0]", ""}};
  for (const Case& c : cases) {
    const xfa::ScriptEvent event{"calculate", c.som, "", ""};
    const xfa::XfaOutcome out =
        execute("$.rawValue", event, {}, xfa::testing::order_form(), 100'000, 64, std::chrono::seconds(60));
    EXPECT_EQ(out.result, c.result) << c.som;
  }
}

TEST(FormcalcForm, ContentTypeChoosesTheLanguage) {
  struct Case {
    const char* content_type;
    bool formcalc;
  };
  const Case cases[] = {{"", true},
                        {"application/x-formcalc", true},
                        {"application/x-javascript", false},
                        {"Application/X-JavaScript", false},
                        {"text/javascript", false}};
  for (const Case& c : cases) EXPECT_EQ(xfa::is_formcalc(c.content_type), c.formcalc) << c.content_type;
}

}  // namespace
}  // namespace vl::js::formcalc
