// The FormCalc scripts of real XFA forms from the corpus, taken out of the
// files with qpdf: they parse (or fail where the file itself is wrong) and
// the calculation runs over the file's own data.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "formcalc_run_support.hpp"
#include "js/formcalc/parser.hpp"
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

// The bodies of the template's script elements (not the config's).
std::vector<std::string> scripts_of(const std::string& text) {
  std::vector<std::string> out;
  const std::regex script("<script(\\s[^>]*)?>([^<]*)</script");
  for (auto m = std::sregex_iterator(text.begin(), text.end(), script); m != std::sregex_iterator(); ++m) {
    out.push_back(xml_text((*m)[2].str()));
  }
  return out;
}

TEST(FormcalcCorpus, ScriptsOfAnXfaTestForm) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const auto scripts = scripts_of(uncompressed("pdfium__resolve_nodes_0.pdf"));
  ASSERT_EQ(scripts.size(), 3u);
  std::vector<std::string> outcomes;
  for (const auto& s : scripts) {
    auto parsed = parse_program(s);
    outcomes.push_back(parsed.ok() ? "parses" : parsed.error());
  }
  // The third writes a SOM "#" form that FormCalc's own syntax has no token for.
  EXPECT_EQ(outcomes, (std::vector<std::string>{"parses", "parses", "line 2: unexpected character '#'"}));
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
  // form1 > (unnamed subform) > Number1, Number2, Sum; the script is Sum's.
  testing::TreeContext form;
  const NodeHandle page = form.add(0, "", NodeKind::Subform);
  form.add(page, "Number1", NodeKind::Field, one[1].str(), true);
  form.add(page, "Number2", NodeKind::Field, two[1].str(), true);
  form.set_script_node(form.add(page, "Sum", NodeKind::Field, "", true));
  EXPECT_EQ(testing::run_over(form, scripts[0]), "3");
}

}  // namespace
}  // namespace vl::js::formcalc
