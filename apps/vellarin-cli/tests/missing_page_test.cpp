// Every command and tool that reports a page the document lacks names it as
// users count pages, from 1, whichever layer found it missing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "../../../libs/automation/tests/text_pdf.hpp"
#include "cli_test_support.hpp"

namespace vl::cli {
namespace {

using Json = nlohmann::json;
using test::path_in;
using test::run_cli;
using test::write_in;

// A steps file that opens the file as document 1 and then runs the tool.
std::string open_then(const std::string& file, const std::string& tool, Json args) {
  args["doc"] = 1;
  return Json::array({{{"tool", "doc_open"}, {"args", {{"path", file}}}}, {{"tool", tool}, {"args", args}}}).dump();
}

// The same two calls as an MCP conversation, after the handshake.
std::string mcp_open_then(const std::string& file, const std::string& tool, Json args) {
  args["doc"] = 1;
  const auto call = [](int id, const std::string& name, const Json& arguments) {
    return Json{{"jsonrpc", "2.0"},
                {"id", id},
                {"method", "tools/call"},
                {"params", {{"name", name}, {"arguments", arguments}}}}
        .dump();
  };
  return Json{{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}}.dump() + "\n" +
         call(1, "doc_open", {{"path", file}}) + "\n" + call(2, tool, args) + "\n";
}

TEST(MissingPage, NamedFromOneByEveryCommandAndTool) {
  const testkit::ScratchDir folder;
  const std::string in = write_in(folder, "three.pdf", automation::test::numbered_pdf(3));
  const std::string out = path_in(folder, "out.pdf");
  const struct {
    std::string name;
    std::vector<std::string> args;
    std::string script;  // a steps file for run --script
    std::string mcp;     // lines for the MCP server's standard input
    std::string err;     // the whole standard error (MCP: the tool's error text)
  } rows[] = {
      {"edit --delete", {"edit", in, "--out", out, "--delete", "4"}, "", "", "vellarin-cli: page 4 does not exist\n"},
      {"edit --rotate",
       {"edit", in, "--out", out, "--rotate", "2,4:90"},
       "",
       "",
       "vellarin-cli: page 4 does not exist\n"},
      {"edit --move", {"edit", in, "--out", out, "--move", "4:1"}, "", "", "vellarin-cli: page 4 does not exist\n"},
      {"extract", {"extract", in, "--out", out, "--pages", "1,4"}, "", "", "vellarin-cli: page 4 does not exist\n"},
      {"render",
       {"render", in, "--page", "4", "--out", path_in(folder, "p.png")},
       "",
       "",
       "vellarin-cli: page 4 does not exist\n"},
      {"text",
       {"text", in, "--page", "4"},
       "",
       "",
       "page 4: page 4 does not exist\nvellarin-cli: text: page(s) 4 could not be read\n"},
      // Tools that leave the page to the edit, and one that checks it itself.
      {"run doc_initial_view",
       {},
       open_then(in, "doc_initial_view", {{"page", 4}}),
       "",
       "vellarin-cli: step 2 (doc_initial_view): page 4 does not exist\n"},
      {"run page_insert_file",
       {},
       open_then(in, "page_insert_file", {{"path", in}, {"pages", {4}}, {"at", 1}}),
       "",
       "vellarin-cli: step 2 (page_insert_file): page 4 does not exist\n"},
      {"run page_delete",
       {},
       open_then(in, "page_delete", {{"pages", {4}}}),
       "",
       "vellarin-cli: step 2 (page_delete): page 4 is out of range: the document has 3 pages\n"},
      {"mcp doc_initial_view",
       {"mcp"},
       "",
       mcp_open_then(in, "doc_initial_view", {{"page", 4}}),
       "page 4 does not exist"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = row.args;
    if (!row.script.empty()) args = {"run", "--script", write_in(folder, "steps.json", row.script)};
    if (row.mcp.empty()) {
      const auto ran = run_cli(args);
      EXPECT_TRUE(ran.exited_with(1)) << row.name;
      EXPECT_EQ(ran.err, row.err) << row.name;
      continue;
    }
    const std::string input = write_in(folder, "conversation.jsonl", row.mcp);
    const auto ran = testkit::run_tool({VL_CLI_PROGRAM, "mcp"}, {.seconds = 120, .input_file = input});
    EXPECT_TRUE(ran.ok()) << row.name << ": " << ran.err;
    const std::size_t last_line = ran.out.rfind('\n', ran.out.size() - 2);
    ASSERT_NE(last_line, std::string::npos) << row.name << ": " << ran.out;
    const Json answer = Json::parse(ran.out.substr(last_line + 1));
    EXPECT_EQ(answer["result"]["isError"], true) << row.name;
    EXPECT_EQ(answer["result"]["content"][0]["text"], row.err) << row.name;
  }
}

}  // namespace
}  // namespace vl::cli
