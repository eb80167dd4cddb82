/*
 * Parses small XFA templates written as strings, builds a script model from each and checks the
 * node paths, values, overrides, scripts and limits that come back. The helpers form a chain:
 * in_template wraps a fragment in a packet whose root subform is form1, form_of parses that into a
 * template, and build_script_model takes it with optional data and overrides. The tests reach
 * nodes by their position among the root's children, so adding or moving an element in a fragment
 * shifts the numbers used below it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xfa/data.hpp"
#include "xfa/parse.hpp"
#include "xfa/script_model.hpp"

namespace vl::xfa::script {
namespace {

// The fragment lands directly inside form1, so a pageSet in it is a child of the root subform like
// any field.
std::string in_template(const std::string& root_content) {
  return "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
         "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\">" +
         root_content + "</subform></template></xdp:xdp>";
}

// The check does not stop the test, so a failed parse is recorded and an empty template is
// returned for the caller to go on with. The error text is streamed only on failure, so error() is
// not called on a good result.
model::Template form_of(const std::string& root_content) {
  auto parsed = parse::parse_template(in_template(root_content));
  EXPECT_TRUE(parsed.ok()) << parsed.error().fmt();
  return parsed.ok() ? std::move(parsed->form) : model::Template{};
}

// The content is what sits inside xfa:data, so it has to bring its own form1 element for the root
// subform to bind to. The optional result goes to build_script_model as it is.
std::optional<data::DataNode> data_of(const std::string& content) {
  return data::parse_data("<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data>" + content +
                          "</xfa:data></xfa:datasets>");
}

// Every node's SOM path, depth first.
void paths(const ScriptNode& node, std::vector<std::string>& out) {
  // The node is written before its children; the expected lists depend on this order.
  out.push_back(node.som);
  for (const ScriptNode& c : node.children) paths(c, out);
}
std::vector<std::string> paths_of(const ScriptModel& model) {
  std::vector<std::string> out;
  paths(model.root, out);
  return out;
}

TEST(ScriptModel, PathsFollowNamesAndKinds) {
  const model::Template form = form_of(
      "<field/><field/><field name=\"A\"/><draw name=\"A\"><value><text>label</text></value></draw>"
      "<subform><field name=\"inner\"/></subform><area name=\"box\"><field name=\"B\"/></area>"
      "<exclGroup><field name=\"r\"/><field name=\"r\"/></exclGroup>"
      "<pageSet><pageArea name=\"page\"><draw name=\"head\"/></pageArea><pageArea/>"
      "<pageArea><field name=\"foot\"/></pageArea></pageSet>");
  const ScriptModel model = build_script_model(form, std::nullopt, {});
  // Unnamed fields share field[0]; names count across kinds; an unnamed
  // subform adds no step; page areas come last, the empty one left out.
  EXPECT_EQ(paths_of(model), (std::vector<std::string>{
                                 "form1[0]", "form1[0].field[0]", "form1[0].field[0]", "form1[0].A[0]", "form1[0].A[1]",
                                 "form1[0]", "form1[0].inner[0]", "form1[0].box[0]", "form1[0].box[0].B[0]",
                                 "form1[0].group[0]", "form1[0].group[0].r[0]", "form1[0].group[0].r[1]", "page[0]",
                                 "page[0].head[0]", "#pageArea[2]", "#pageArea[2].foot[0]"}));
  // Children 0 to 6 are the form's content in source order; 7 and 8 are the two page areas that
  // were kept.
  const ScriptNode& root = model.root;
  EXPECT_EQ(root.kind, NodeKind::Subform);
  EXPECT_EQ(root.children[3].value, "label");
  EXPECT_EQ(root.children[3].kind, NodeKind::Draw);
  // This subform has the same path as the root, form1[0], so a path does not identify one node.
  // The name is what tells the two apart.
  EXPECT_EQ(root.children[4].name, "#subform");
  EXPECT_EQ(root.children[7].name, "page");
  // The index in #pageArea[2] is the position among the three page areas, counting the empty one
  // left out. A count of unnamed page areas alone would have given 1.
  EXPECT_EQ(root.children[8].name, "#pageArea");
  EXPECT_EQ(root.children[8].kind, NodeKind::Area);
  EXPECT_TRUE(model.events.empty());
  EXPECT_FALSE(model.truncated);
  EXPECT_FALSE(form_has_scripts(form));
}

// The validate element's scriptTest says what a failure does, for its own
// script and the field's validate events alike (refusing by default); a
// test that is off lists neither.
TEST(ScriptModel, ValidateScriptsCarryTheFieldsTest) {
  const struct {
    // A null pointer means no validate element at all, while an empty string means an element
    // without attributes. Both refuse, but only the second adds a script of its own.
    const char* validate;  // the validate element's attributes, or none
    bool listed;
    bool refuses;
  } table[] = {
      {nullptr, true, true},
      {"", true, true},
      {" scriptTest=\"error\"", true, true},
      {" scriptTest=\"warning\"", true, false},
      {" scriptTest=\"disabled\"", false, false},
  };
  for (const auto& c : table) {
    const std::string validate = c.validate == nullptr ? std::string()
                                                       : "<validate" + std::string(c.validate) +
                                                             "><message><text>too big</text></message>"
                                                             "<script>$ le 100</script></validate>";
    const model::Template form =
        form_of("<field name=\"a\"><event activity=\"validate\"><script>b()</script></event>" + validate + "</field>");
    const ScriptModel model = build_script_model(form, std::nullopt, {});
    // The message belongs to the validate element, yet it is expected on the event's script b()
    // too.
    const std::optional<std::string> message =
        c.validate == nullptr ? std::nullopt : std::optional<std::string>("too big");
    // The event's script comes before the validate element's own. So a row expects one script
    // without the element, two with it, and none when the test is disabled, which silences b() as
    // well.
    std::vector<EventScript> expected;
    if (c.listed)
      expected.push_back({"form1[0].a[0]", "validate", "b()", message, model::Language::FormCalc, c.refuses});
    if (c.listed && c.validate != nullptr) {
      expected.push_back({"form1[0].a[0]", "validate", "$ le 100", message, model::Language::FormCalc, c.refuses});
    }
    EXPECT_EQ(model.events, expected) << (c.validate == nullptr ? "no validate" : c.validate);
  }
}

TEST(ScriptModel, ListsScriptsInOrder) {
  // The initialize script holds only blanks and must not appear in the list. In the validate
  // element the message follows the script here, so the order of the two must not matter.
  const model::Template form = form_of(
      "<event activity=\"initialize\"><script>  \n </script></event>"
      "<field name=\"total\"><event activity=\"exit\"><script>a()</script></event>"
      "<calculate><script contentType=\"application/x-javascript\">b()</script></calculate>"
      "<validate><script>c()</script><message><text>too big</text></message></validate></field>");
  const ScriptModel model = build_script_model(form, std::nullopt, {});
  // A script without a contentType counts as FormCalc. Only the validate script carries the
  // message; the exit and calculate scripts of the same field have none.
  const std::vector<EventScript> expected = {
      {"form1[0].total[0]", "exit", "a()", std::nullopt, model::Language::FormCalc},
      {"form1[0].total[0]", "calculate", "b()", std::nullopt, model::Language::JavaScript},
      {"form1[0].total[0]", "validate", "c()", "too big", model::Language::FormCalc, true},
  };
  EXPECT_EQ(model.events, expected);
  EXPECT_TRUE(form_has_scripts(form));
  // Only the scripts of the events asked for; calculate and validate
  // scripts count as those events.
  const struct {
    std::vector<std::string_view> events;
    bool found;
  } table[] = {
      {{"exit"}, true},
      {{"calculate"}, true},
      {{"validate"}, true},
      {{"initialize"}, false},  // blank
      {{"click", "docReady"}, false},
      {{"initialize", "docReady", "calculate"}, true},
  };
  // The first event labels a failure, so a row needs at least one event: front() on an empty
  // vector is undefined.
  for (const auto& c : table) EXPECT_EQ(form_has_scripts(form, c.events), c.found) << c.events.front();
  // A blank script alone is none.
  EXPECT_FALSE(form_has_scripts(form_of("<event activity=\"click\"><script> </script></event>")));
  // The event has no activity and sits in an unnamed field of a page area, and still counts when
  // no events are named.
  EXPECT_TRUE(form_has_scripts(
      form_of("<pageSet><pageArea><field><event><script>x</script></event></field></pageArea></pageSet>")));
}

TEST(ScriptModel, ValuesComeFromTheDataElseTheTemplate) {
  const model::Template form = form_of(
      "<subform name=\"row\"><occur max=\"3\"/><field name=\"qty\"><value><text>0</text></value></field></subform>"
      "<field name=\"note\"><value><text> typed </text></value></field><field name=\"empty\"/>"
      "<exclGroup name=\"pick\"><field name=\"yes\"><items><text>1</text></items></field>"
      "<field name=\"no\"><items><text>2</text></items></field></exclGroup>");
  // Only the first row record holds a qty, the note is blank, and the pick value has blanks around
  // it that must be trimmed before it is compared with the items.
  const auto data =
      data_of("<form1><row><qty>5</qty></row><row/><row/><row/><row/><note>  </note><pick> 1 </pick></form1>");
  const ScriptModel model = build_script_model(form, data, {});
  const std::vector<ScriptNode>& top = model.root.children;
  // Five records, at most three instances.
  ASSERT_EQ(top.size(), 6u);
  for (std::uint64_t k = 0; k < 3; ++k) {
    EXPECT_EQ(top[k].som, "form1[0].row[" + std::to_string(k) + "]");
    EXPECT_EQ(top[k].index, k);
    EXPECT_TRUE(top[k].repeatable);
    EXPECT_EQ(top[k].max_occurs, 3u);
  }
  EXPECT_EQ(top[0].children[0].value, "5");
  EXPECT_EQ(top[1].children[0].value, "0");  // no data: the template's value
  // Blank data gives the template's value, trimmed.
  EXPECT_EQ(top[3].som, "form1[0].note[0]");
  EXPECT_EQ(top[3].value, "typed");
  // With neither data nor a template value the result is an empty string.
  EXPECT_EQ(top[4].value, "");
  // The bound value turns on the member whose first item it is.
  EXPECT_EQ(top[5].value, "1");
  // The bound 1 matches the first item of yes, which takes that value; no has 2 as its item and
  // stays empty.
  EXPECT_EQ(top[5].children[0].value, "1");
  EXPECT_EQ(top[5].children[1].value, "");
  EXPECT_FALSE(top[5].repeatable);
}

TEST(ScriptModel, ReportsOverridesAsStored) {
  const model::Template form = form_of(
      "<field name=\"a\"/><field name=\"b\" access=\"readOnly\"/>"
      "<pageSet><pageArea name=\"p\"><field name=\"c\"/></pageArea></pageSet>");
  Overrides overrides;
  // Overrides are keyed by path. The key for c starts at p[0], without form1[0], because page
  // areas begin a path of their own.
  overrides.presence = {{"form1[0].a[0]", "hidden"}, {"form1[0].b[0]", "Hidden"}, {"p[0].c[0]", "invisible"}};
  overrides.access = {{"form1[0].a[0]", "readOnly "}};
  const ScriptModel model = build_script_model(form, std::nullopt, overrides);
  const auto& a = model.root.children[0];
  const auto& b = model.root.children[1];
  EXPECT_EQ(a.presence, "hidden");
  // The trailing blank, like the capital in Hidden below, comes back unchanged: override values
  // are neither trimmed nor brought to one case.
  EXPECT_EQ(a.access, "readOnly ");
  EXPECT_EQ(b.presence, "Hidden");
  // Only the presence of b is overridden, so its access still comes from the template.
  EXPECT_EQ(b.access, "readOnly");
  EXPECT_EQ(model.root.children[2].children[0].presence, "invisible");
  // An override on a child leaves the page area around it as it was.
  EXPECT_EQ(model.root.children[2].presence, "visible");
}

TEST(ScriptModel, StopsAtTheLimits) {
  std::string fields;
  // With the root that makes 200,006 objects, six more than are kept.
  for (int i = 0; i < 200'005; ++i) fields += "<field/>";
  const ScriptModel objects = build_script_model(form_of(fields), std::nullopt, {});
  EXPECT_TRUE(objects.truncated);
  // The root counts as one of the 200,000.
  EXPECT_EQ(objects.root.children.size(), 199'999u);

  // The script limit is tested once per object, before its scripts: the
  // object that reaches it still adds all three of its own.
  const std::string one =
      "<field><event><script>a</script></event><calculate><script>b</script></calculate>"
      "<validate><script>c</script></validate></field>";
  std::string scripted;
  // 6,667 fields of three scripts give 20,001. Before the last field there are 19,998, still below
  // the limit, so its three are added, and no later object is there to find the limit reached.
  for (int i = 0; i < 6'667; ++i) scripted += one;
  const ScriptModel below = build_script_model(form_of(scripted), std::nullopt, {});
  EXPECT_FALSE(below.truncated);
  EXPECT_EQ(below.events.size(), 20'001u);
  const ScriptModel past = build_script_model(form_of(scripted + one), std::nullopt, {});
  EXPECT_TRUE(past.truncated);
  EXPECT_EQ(past.events.size(), 20'001u);
  // The extra field is kept as a node although its scripts are dropped, so truncated can be set
  // while the tree is complete.
  EXPECT_EQ(past.root.children.size(), 6'668u);
}

}  // namespace
}  // namespace vl::xfa::script
