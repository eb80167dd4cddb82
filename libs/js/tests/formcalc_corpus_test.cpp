// The FormCalc scripts of real XFA forms from the corpus, taken out of the
// files with qpdf and run through the form script runner over the forms'
// node trees: they run (or fail where the file itself is wrong) and the
// calculation runs over the file's own data.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "js/xfa/run.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::js::formcalc {
namespace {

std::string xml_text(std::string s) {
  const std::pair<const char*, const char*> entities[] = {{"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"},
                                                          {"&gt;", ">"},    {"&#xD;", "\r"}, {"&#xA;", "\n"},
                                                          {"&amp;", "&"}};
  for (const auto& [entity, text] : entities) {
    for (std::size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at + 1)) {
      s.replace(at, std::strlen(entity), text);
    }
  }
  return s;
}

// The uncompressed file text, in which the XFA packets can be read.
std::string uncompressed(const std::string& name) {
  testkit::ScratchDir dir;
  const auto out = dir.path() / "plain.pdf";
  const auto run = testkit::run_tool(
      {"qpdf", "--qdf", "--object-streams=disable", (testkit::corpus_dir() / name).string(), out.string()});
  EXPECT_TRUE(run.ok()) << run.describe() << run.err;
  std::ifstream in(out, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Script {
  std::string content_type;  // empty when the element has none
  std::string source;
};

// The template's script elements (not the config's), in document order.
std::vector<Script> scripts_of(const std::string& text) {
  std::vector<Script> out;
  const std::regex script("<script(\\s[^>]*)?>([^<]*)</script");
  const std::regex content_type("contentType=\"([^\"]*)\"");
  for (auto m = std::sregex_iterator(text.begin(), text.end(), script); m != std::sregex_iterator(); ++m) {
    const std::string attributes = (*m)[1].str();
    std::smatch type;
    std::regex_search(attributes, type, content_type);
    out.push_back({type.empty() ? "" : type[1].str(), xml_text((*m)[2].str())});
  }
  return out;
}

xfa::ScriptNode node(xfa::XfaNodeKind kind, std::string name, std::vector<xfa::ScriptNode> children = {},
                     std::string value = {}) {
  xfa::ScriptNode n;
  n.kind = kind;
  n.name = std::move(name);
  n.children = std::move(children);
  n.value = std::move(value);
  n.numeric = kind == xfa::XfaNodeKind::Field && !n.value.empty() &&
              n.value.find_first_not_of("0123456789") == std::string::npos;
  return n;
}

// SOM expressions and instance indexes as the engine writes them: unnamed
// nodes take their parent's expression.
void number_tree(xfa::ScriptNode& n, const std::string& parent_som) {
  n.som = n.name.empty()
              ? parent_som
              : (parent_som.empty() ? "" : parent_som + ".") + n.name + "[" + std::to_string(n.instance_index) + "]";
  std::map<std::string, std::uint64_t> seen;
  for (xfa::ScriptNode& child : n.children) {
    child.instance_index = seen[child.name]++;
    number_tree(child, n.som);
  }
}

xfa::ScriptNode numbered(xfa::ScriptNode root) {
  number_tree(root, "");
  return root;
}

xfa::XfaOutcome run_script(const Script& script, const std::string& node_som, xfa::ScriptNode tree) {
  return xfa::run_form_script(script.content_type, script.source, {"click", node_som, "", ""}, {}, std::move(tree),
                              {1'000'000, 256}, std::chrono::seconds(30));
}

using K = xfa::XfaNodeKind;

// The template of pdfium__resolve_nodes_0.pdf, its unnamed page subform and
// the nested unnamed subforms of "s" included.
xfa::ScriptNode resolve_nodes_form() {
  auto f = [](std::string name, std::string value = {}) {
    return node(K::Field, std::move(name), {}, std::move(value));
  };
  auto sub = [](std::string name, std::vector<xfa::ScriptNode> children) {
    return node(K::Subform, std::move(name), std::move(children));
  };
  xfa::ScriptNode inner = sub("", {f("", "a"), sub("", {f("c", "c"), sub("", {f("x", "d"), sub("", {f("x", "e")})})}),
                                   f("x", "f"), sub("", {f("x", "g"), sub("", {f("x", "h")})}), f("", "b")});
  xfa::ScriptNode second = sub("", {f("c", "1"), sub("", {f("g", "2"), sub("", {f("x", "3"), sub("", {f("x", "4")})})}),
                                    f("x", "5"), sub("", {f("x", "6"), sub("", {f("x", "7")})})});
  xfa::ScriptNode t =
      sub("t", {node(K::ExclGroup, "ra", {f("r")}), f("s"),
                sub("s", {f("b", "100"), std::move(inner), std::move(second)}), node(K::Draw, "Circle1"), f("Button1"),
                f("CheckBox1", "0"), node(K::Draw, "x.y.z"), node(K::Draw, "a.b.c.e"), sub("", {})});
  return numbered(sub("form1", {sub("", {f("EmailSubmitButton1"), std::move(t), f("d"), f("b.c"), f("Button2")})}));
}

TEST(FormcalcCorpus, ScriptsOfAnXfaTestForm) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const auto scripts = scripts_of(uncompressed("pdfium__resolve_nodes_0.pdf"));
  ASSERT_EQ(scripts.size(), 3u);
  struct Expected {
    std::string node_som;
    std::optional<std::string> error;
    std::vector<xfa::XfaChange> changes;
  };
  // The click scripts of the radio button, of the field "b.c" and of Button2.
  const Expected expected[] = {
      {"form1[0].t[0].ra[0].r[0]", std::nullopt, {{xfa::ChangeKind::Message, {}, "field", {}}}},
      // "*" is no step of SOM resolution: the list is empty, and its length
      // reads as null.
      {"form1[0].b.c[0]", std::nullopt, {{xfa::ChangeKind::Message, {}, "\\Find  items", {}}}},
      // A SOM "#" form that FormCalc's own syntax has no token for.
      {"form1[0].Button2[0]", "line 2: unexpected character '#'", {}},
  };
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    EXPECT_EQ(scripts[i].content_type, "") << i;
    const xfa::XfaOutcome out = run_script(scripts[i], expected[i].node_som, resolve_nodes_form());
    EXPECT_EQ(out.error, expected[i].error) << i;
    EXPECT_EQ(out.changes, expected[i].changes) << i;
    EXPECT_FALSE(out.abandoned) << i;
  }
}

TEST(FormcalcCorpus, CalculationOverTheFormsData) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const std::string text = uncompressed("vera-A2b__veraPDF test suite 6-4-2-t01-fail-a.pdf");
  const auto scripts = scripts_of(text);
  ASSERT_EQ(scripts.size(), 1u);
  std::smatch one, two;
  ASSERT_TRUE(std::regex_search(text, one, std::regex("<Number1>([^<]*)</Number1>")));
  ASSERT_TRUE(std::regex_search(text, two, std::regex("<Number2>([^<]*)</Number2>")));
  // form1 > (unnamed subform) > Number1, Number2, Sum; the calculate is Sum's.
  const xfa::ScriptNode form =
      numbered(node(K::Subform, "form1",
                    {node(K::Subform, "",
                          {node(K::Field, "Number1", {}, one[1].str()), node(K::Field, "Number2", {}, two[1].str()),
                           node(K::Field, "Sum")})}));
  struct Case {
    std::string content_type;
    std::string result;
  };
  // The element has no content type: FormCalc, as the form model reads it.
  // As JavaScript the same text joins the two value texts.
  const Case cases[] = {{scripts[0].content_type, "3"},
                        {"application/x-formcalc", "3"},
                        {"application/x-javascript", one[1].str() + two[1].str()}};
  for (const Case& c : cases) {
    const xfa::XfaOutcome out = run_script({c.content_type, scripts[0].source}, "form1[0].Sum[0]", form);
    EXPECT_EQ(out.error, std::nullopt) << c.content_type;
    EXPECT_EQ(out.result, c.result) << c.content_type;
  }
}

}  // namespace
}  // namespace vl::js::formcalc
