// A whole MCP conversation with the built program, byte for byte: what a
// client writes to standard input and every line the server answers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "automation/mcp/server.hpp"
#include "cli_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::cli {
namespace {

using test::write_in;

std::string initialized(std::string_view id, std::string_view version) {
  return R"({"id":)" + std::string(id) +
         R"(,"jsonrpc":"2.0","result":{"capabilities":{"resources":{"listChanged":false,"subscribe":false},)"
         R"("tools":{"listChanged":false}},"instructions":")" +
         std::string(automation::mcp::kInstructions) + R"(","protocolVersion":")" + std::string(version) +
         R"(","serverInfo":{"name":"vellarin","title":"Vellarin","version":"0.1.0-preview.2"}}})";
}

std::string error(std::string_view id, int code, std::string_view message) {
  return R"({"error":{"code":)" + std::to_string(code) + R"(,"message":")" + std::string(message) + R"("},"id":)" +
         std::string(id) + R"(,"jsonrpc":"2.0"})";
}

TEST(McpConversation, EveryLineGetsExactlyItsAnswer) {
  const testkit::ScratchDir folder;
  const struct {
    std::string line;
    std::string answer;  // empty: no answer
  } conversation[] = {
      // The handshake a client starts with; its notification gets nothing.
      {R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},)"
       R"("clientInfo":{"name":"test","version":"1"}}})",
       initialized("1", "2025-06-18")},
      {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", ""},
      // The handshake is made once; the versions a fresh server chooses
      // are the server's own tests'.
      {R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})",
       error("2", -32600, "the server is already initialized")},
      // A blank line is skipped; CR LF ends a line like LF.
      {"   ", ""},
      {"{\"jsonrpc\":\"2.0\",\"id\":6,\"method\":\"ping\"}\r", R"({"id":6,"jsonrpc":"2.0","result":{}})"},
      // Malformed lines: one error each, and the server reads on.
      {"{", error("null", -32700,
                  "parse error: line 1, column 2: syntax error while parsing object key - unexpected end of input; "
                  "expected string literal")},
      {"{\"id\":7,\"method\":\"pi\xC3\x28ng\"}", error("null", -32700, "parse error: the line is not valid UTF-8")},
      {std::string(257, '[') + std::string(257, ']'),
       error("null", -32700, "parse error: values are nested deeper than 256")},
      {"42", error("null", -32600, "expected a JSON-RPC request object")},
      {R"({"jsonrpc":"2.0","id":8})", error("8", -32600, "missing method")},
      {R"({"jsonrpc":"2.0","id":9,"method":"notifications/cancelled"})",
       error("9", -32601, "method not found: notifications/cancelled")},
      {R"({"jsonrpc":"2.0","id":10,"method":"tools/call","params":{"name":"no_such_tool"}})",
       error("10", -32602, "unknown tool no_such_tool")},
      {R"({"jsonrpc":"2.0","id":11,"method":"resources/read","params":{"uri":"vellarin://doc/1/info"}})",
       error("11", -32602, "no open document with id 1 (see doc_list)")},
      // The server is still there after all of it.
      {R"({"jsonrpc":"2.0","id":12,"method":"tools/call","params":{"name":"doc_list","arguments":{}}})",
       R"({"id":12,"jsonrpc":"2.0","result":{"content":[{"text":"{\n  \"documents\": []\n}","type":"text"}],)"
       R"("isError":false,"structuredContent":{"documents":[]}}})"},
  };
  std::string input;
  std::string expected;
  for (const auto& step : conversation) {
    input += step.line + "\n";
    if (!step.answer.empty()) expected += step.answer + "\n";
  }
  const std::string file = write_in(folder, "conversation.jsonl", input);
  const auto ran = testkit::run_tool({VL_CLI_PROGRAM, "mcp"}, {.seconds = 120, .input_file = file});
  EXPECT_TRUE(ran.ok()) << ran.err;
  EXPECT_EQ(ran.err, "vellarin-cli: MCP server on stdio (protocol 2025-06-18); close stdin to stop\n");
  EXPECT_EQ(ran.out, expected);
}

// A raw client asks for a digital ID at the path of a PDF: the call is
// refused, the PDF is byte for byte what it was (and still reads as a PDF
// for qpdf), and the tool list says the tool may destroy data.
TEST(McpConversation, ADigitalIdNeverReplacesAnExistingFile) {
  using Json = nlohmann::json;
  const testkit::ScratchDir folder;
  const base::ByteVec pdf = testkit::numbered_pdf(2);
  const std::string target = write_in(folder, "report.pdf", pdf);
  const std::string input =
      R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"
      "\n"
      R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})"
      "\n"
      R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"sign_id_create","arguments":)"
      R"({"name":"Ann Lee","password":"correct horse","path":"report.pdf"}}})"
      "\n"
      R"({"jsonrpc":"2.0","id":4,"method":"tools/list"})"
      "\n";
  const auto ran = testkit::run_tool({VL_CLI_PROGRAM, "mcp", "--root", folder.path().string()},
                                     {.seconds = 120, .input_file = write_in(folder, "in.jsonl", input)});
  ASSERT_TRUE(ran.ok()) << ran.err;
  std::vector<Json> answers;
  for (std::size_t at = 0, feed; (feed = ran.out.find('\n', at)) != std::string::npos; at = feed + 1) {
    answers.push_back(Json::parse(ran.out.substr(at, feed - at)));
  }
  ASSERT_EQ(answers.size(), 4u) << ran.out;
  EXPECT_EQ(answers[0]["error"]["message"], "the server is not initialized: send initialize first");
  const Json& refused = answers[2]["result"];
  EXPECT_EQ(refused["isError"], true);
  EXPECT_EQ(refused["content"][0]["text"],
            std::filesystem::canonical(target).string() + " already exists; give another path or overwrite: true");
  EXPECT_EQ(testkit::read_file(target), pdf);
  if (testkit::tool_available("qpdf")) {
    EXPECT_EQ(testkit::run_tool({"qpdf", "--check", target}).exit_code, 0);
  }
  bool listed = false;
  for (const Json& tool : answers[3]["result"]["tools"]) {
    if (tool["name"] != "sign_id_create") continue;
    listed = true;
    EXPECT_EQ(tool["annotations"]["destructiveHint"], true);
  }
  EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace vl::cli
