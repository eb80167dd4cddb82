/*
 * Drives the MCP server as a client would: one line of JSON text goes through handle_line, and the
 * text that comes back is compared. Some tests send raw lines and compare whole answers byte for
 * byte; others use a helper that parses the reply and expects a result. Apart from ping, requests
 * are refused until initialize has run, so nearly all tests start with that handshake. The server
 * object carries state from line to line: the protocol revision, the open documents in its
 * session, the compact flag and the notify sink. Tests set these directly where no request is
 * needed.
 */
#include "automation/mcp/server.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "automation/tools/catalogue.hpp"
#include "base/read_only_bytes.hpp"
#include "text_pdf.hpp"

namespace vl::automation::mcp {
namespace {

using Json = nlohmann::json;

// The answer line, or "(none)".
std::string answer(Server& server, std::string_view line) { return handle_line(server, line).value_or("(none)"); }

// The result of a request, sent as JSON-RPC 2.0.
Json result(Server& server, Json request) {
  // The request is taken by value, so the member can be added here and callers write only the id,
  // the method and the params. A caller's own jsonrpc member is overwritten with the same value.
  request["jsonrpc"] = "2.0";
  // Use this only for requests that get a reply: the "(none)" that stands for silence is not JSON,
  // so the parse would throw and fail the test.
  const Json reply = Json::parse(answer(server, request.dump()));
  // An error reply has no result member. Tests that expect a protocol error therefore parse the
  // output of answer themselves instead of calling this helper.
  EXPECT_TRUE(reply.contains("result")) << reply;
  return reply["result"];
}

// The handshake every client starts with, under the revision given.
void initialize(Server& server, std::string_view version = kProtocolVersions[0]) {
  // The reply goes unused, but the helper still expects a result, so a refused handshake shows up
  // here and not as a puzzling "not initialized" error later in the test.
  result(server, {{"id", 0}, {"method", "initialize"}, {"params", {{"protocolVersion", version}}}});
}

// All lines go to one server in table order, so each case also proves that the bad lines before it
// neither ended the session nor changed its state. The handshake comes first because otherwise the
// tool and resource cases would be refused as not initialized.
TEST(McpServer, AnswersEachLineExactlyAndGoesOn) {
  Server server;
  initialize(server);
  // The expected answer has three forms: the full text of the reply, "(none)" where the server
  // must stay silent, and an empty string where only the start of a parse error is compared.
  const struct {
    std::string line;
    std::string answer;
  } cases[] = {
      // Not JSON, not UTF-8, nested too deep: parse errors with a null id.
      {"{",
       R"j({"error":{"code":-32700,"message":"parse error: line 1, column 2: syntax error while parsing object key - )j"
       R"j(unexpected end of input; expected string literal"},"id":null,"jsonrpc":"2.0"})j"},
      {"{\"id\":1,\"method\":\"ping\"} x", ""},  // trailing content: checked below by prefix
      {"{\"id\":1,\"method\":\"p\xffing\"}",
       R"j({"error":{"code":-32700,"message":"parse error: the line is not valid UTF-8"},"id":null,"jsonrpc":"2.0"})j"},
      {std::string(300, '[') + std::string(300, ']'),
       R"j({"error":{"code":-32700,"message":"parse error: values are nested deeper than 256"},"id":null,"jsonrpc":"2.0"})j"},
      // Not an object; a batch outside the revision that has them.
      {"42", R"j({"error":{"code":-32600,"message":"expected a JSON-RPC request object"},"id":null,"jsonrpc":"2.0"})j"},
      {R"j([{"jsonrpc":"2.0","id":1,"method":"ping"},{"jsonrpc":"2.0","id":2,"method":"ping"}])j",
       R"j({"error":{"code":-32600,"message":"batches are served only under protocol 2025-03-26"},"id":null,"jsonrpc":"2.0"})j"},
      // No method: an error for a request, nothing for a notification.
      {R"j({"jsonrpc":"2.0","id":7})j",
       R"j({"error":{"code":-32600,"message":"missing method"},"id":7,"jsonrpc":"2.0"})j"},
      {R"j({"jsonrpc":"2.0"})j", "(none)"},
      // Ids come back as given; notifications get nothing.
      {R"j({"jsonrpc":"2.0","id":"abc","method":"ping"})j", R"j({"id":"abc","jsonrpc":"2.0","result":{}})j"},
      {R"j({"jsonrpc":"2.0","method":"notifications/initialized"})j", "(none)"},
      {R"j({"jsonrpc":"2.0","method":"tools/call","params":{"name":"doc_list"}})j", "(none)"},
      {R"j({"jsonrpc":"2.0","id":3,"method":"notifications/initialized"})j",
       R"j({"error":{"code":-32601,"message":"method not found: notifications/initialized"},"id":3,"jsonrpc":"2.0"})j"},
      {R"j({"jsonrpc":"2.0","id":4,"method":"Initialize"})j",
       R"j({"error":{"code":-32601,"message":"method not found: Initialize"},"id":4,"jsonrpc":"2.0"})j"},
      // Tool calls: protocol errors for names, results for everything else.
      {R"j({"jsonrpc":"2.0","id":5,"method":"tools/call"})j",
       R"j({"error":{"code":-32602,"message":"tools/call needs a tool name"},"id":5,"jsonrpc":"2.0"})j"},
      {R"j({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":"tool_search"}})j",
       R"j({"error":{"code":-32602,"message":"unknown tool tool_search"},"id":6,"jsonrpc":"2.0"})j"},
      {R"j({"jsonrpc":"2.0","id":8,"method":"tools/call","params":{"name":"doc_info","arguments":{"doc":1,"zz":1,"yy":2}}})j",
       R"j({"error":{"code":-32602,"message":"doc_info: unknown argument yy (expected: doc)"},"id":8,"jsonrpc":"2.0"})j"},
      {R"j({"jsonrpc":"2.0","id":10,"method":"tools/call","params":{"name":"doc_info","arguments":{"doc":4}}})j",
       R"j({"id":10,"jsonrpc":"2.0","result":{"content":[{"text":"no open document with id 4 (see doc_list)","type":"text"}],"isError":true}})j"},
      {R"j({"jsonrpc":"2.0","id":11,"method":"tools/call","params":{"name":"doc_list"}})j",
       R"j({"id":11,"jsonrpc":"2.0","result":{"content":[{"text":"{\n  \"documents\": []\n}","type":"text"}],"isError":false,"structuredContent":{"documents":[]}}})j"},
      // Resources without documents: only the two fixed ones.
      {R"j({"jsonrpc":"2.0","id":12,"method":"resources/read","params":{}})j",
       R"j({"error":{"code":-32602,"message":"resources/read needs a uri"},"id":12,"jsonrpc":"2.0"})j"},
      {R"j({"jsonrpc":"2.0","id":13,"method":"resources/read","params":{"uri":"vellarin://documents"}})j",
       R"j({"error":{"code":-32602,"message":"unknown resource vellarin://documents"},"id":13,"jsonrpc":"2.0"})j"},
      {R"j({"jsonrpc":"2.0","id":14,"method":"resources/read","params":{"uri":"vellarin://doc/1/info?dpi=5"}})j",
       R"j({"error":{"code":-32602,"message":"no open document with id 1 (see doc_list)"},"id":14,"jsonrpc":"2.0"})j"},
      {R"j({"jsonrpc":"2.0","id":15,"method":"resources/read","params":{"uri":"vellarin://document"}})j",
       R"j({"id":15,"jsonrpc":"2.0","result":{"contents":[{"mimeType":"application/json","text":"{\"documents\":[]}","uri":"vellarin://document"}]}})j"},
  };
  // No case opens a document, and later ones depend on that: doc_list must give an empty list, and
  // ids 4 and 1 must be unknown.
  for (const auto& c : cases) {
    const std::string got = answer(server, c.line);
    // Valid JSON followed by more text takes this branch. Just the error code and the opening of
    // the message are pinned, not the parser's wording after it.
    if (c.answer.empty()) {
      EXPECT_TRUE(got.starts_with(R"j({"error":{"code":-32700,"message":"parse error: )j")) << got;
      continue;
    }
    // Text comparison works because nlohmann::json keeps object keys sorted, so a reply reads
    // error, id, jsonrpc or id, jsonrpc, result however it was built. Switching the server to an
    // insertion-ordered JSON type would break these strings.
    EXPECT_EQ(got, c.answer) << c.line;
  }
  // With no document open the list holds the two fixed entries, while the four URI templates are
  // offered regardless, as they describe addresses and not documents.
  const Json listed = result(server, {{"id", 1}, {"method", "resources/list"}});
  EXPECT_EQ(listed["resources"].size(), 2u);
  EXPECT_EQ(listed["resources"][0]["uri"], "vellarin://document");
  EXPECT_EQ(result(server, {{"id", 1}, {"method", "resources/templates/list"}})["resourceTemplates"].size(), 4u);
}

// What a raw client sees of the JSON-RPC rules and the lifecycle: only
// initialize and ping before the handshake, the version string and the id
// checked, batches under the one revision that has them.
TEST(McpServer, FollowsJsonRpcAndTheLifecycleToTheLetter) {
  // This server is left without a handshake on purpose; the requests up to the ping must run
  // before initialize is called.
  Server server;
  // The three refused requests all use id 1, so one expected string serves them. The id is echoed
  // even though the request is refused.
  const std::string not_ready =
      R"j({"error":{"code":-32600,"message":"the server is not initialized: send initialize first"},"id":1,"jsonrpc":"2.0"})j";
  EXPECT_EQ(answer(server, R"j({"jsonrpc":"2.0","id":1,"method":"tools/list"})j"), not_ready);
  EXPECT_EQ(answer(server, R"j({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"doc_list"}})j"),
            not_ready);
  EXPECT_EQ(answer(server, R"j({"jsonrpc":"2.0","id":1,"method":"resources/list"})j"), not_ready);
  // Ping succeeds in the same state in which the three requests above were refused, so the check
  // for readiness must let it through.
  EXPECT_EQ(answer(server, R"j({"jsonrpc":"2.0","id":1,"method":"ping"})j"),
            R"j({"id":1,"jsonrpc":"2.0","result":{}})j");
  // A batch is no way around the handshake, nor a place for it.
  initialize(server, "2025-03-26");
  // A wrong jsonrpc member still leaves a readable id, so the error carries id 2. The cases cover
  // a missing member, another version string and the number 2 in place of the string.
  const std::string bad_version =
      R"j({"error":{"code":-32600,"message":"jsonrpc must be \"2.0\""},"id":2,"jsonrpc":"2.0"})j";
  // An id of the wrong type cannot be echoed, so the error has a null id. An explicit null id
  // counts as a bad id, not as a notification; leaving the member out is what makes a
  // notification.
  const std::string bad_id =
      R"j({"error":{"code":-32600,"message":"the id must be a string or an integer"},"id":null,"jsonrpc":"2.0"})j";
  // In the large batch, five entries give four answers: ping 1 succeeds, the notification adds
  // nothing, "b" names an unknown method, 3 lacks its version and 7 is no object. One bad entry
  // does not spoil the others. A batch of notifications alone gives no line at all, not an empty
  // array.
  const struct {
    std::string line;
    std::string answer;
  } cases[] = {
      {R"j({"id":2,"method":"ping"})j", bad_version},
      {R"j({"jsonrpc":"1.0","id":2,"method":"ping"})j", bad_version},
      {R"j({"jsonrpc":2,"id":2,"method":"ping"})j", bad_version},
      {R"j({"method":"notifications/initialized"})j", "(none)"},
      {R"j({"jsonrpc":"2.0","id":{"a":1},"method":"ping"})j", bad_id},
      {R"j({"jsonrpc":"2.0","id":1.5,"method":"ping"})j", bad_id},
      {R"j({"jsonrpc":"2.0","id":null,"method":"ping"})j", bad_id},
      {R"j({"jsonrpc":"2.0","id":[1],"method":"ping"})j", bad_id},
      {R"j({"jsonrpc":"2.0","id":-3,"method":"ping"})j", R"j({"id":-3,"jsonrpc":"2.0","result":{}})j"},
      // Batches: one answer array in request order, notifications left out.
      {R"j([{"jsonrpc":"2.0","id":1,"method":"ping"},{"jsonrpc":"2.0","method":"notifications/x"},)j"
       R"j({"jsonrpc":"2.0","id":"b","method":"nope"},{"id":3,"method":"ping"},7])j",
       R"j([{"id":1,"jsonrpc":"2.0","result":{}},{"error":{"code":-32601,"message":"method not found: nope"},"id":"b",)j"
       R"j("jsonrpc":"2.0"},{"error":{"code":-32600,"message":"jsonrpc must be \"2.0\""},"id":3,"jsonrpc":"2.0"},)j"
       R"j({"error":{"code":-32600,"message":"expected a JSON-RPC request object"},"id":null,"jsonrpc":"2.0"}])j"},
      {R"j([{"jsonrpc":"2.0","method":"notifications/initialized"}])j", "(none)"},
      {"[]", R"j({"error":{"code":-32600,"message":"the batch is empty"},"id":null,"jsonrpc":"2.0"})j"},
      {R"j([{"jsonrpc":"2.0","id":4,"method":"initialize"}])j",
       R"j([{"error":{"code":-32600,"message":"initialize must not be part of a batch"},"id":4,"jsonrpc":"2.0"}])j"},
  };
  for (const auto& c : cases) EXPECT_EQ(answer(server, c.line), c.answer) << c.line;
  // Another revision has no batches.
  Server later;
  // The revision belongs to the server object, so a second one is needed: the first is already
  // initialized and would refuse to change.
  initialize(later, "2025-06-18");
  EXPECT_EQ(
      answer(later, R"j([{"jsonrpc":"2.0","id":1,"method":"ping"}])j"),
      R"j({"error":{"code":-32600,"message":"batches are served only under protocol 2025-03-26"},"id":null,"jsonrpc":"2.0"})j");
}

// What the protocol refuses once the session runs: a second handshake,
// params and tool arguments that are not objects; and what it leaves
// unanswered: a response the client sends, as the server asked nothing.
TEST(McpServer, RefusesASecondHandshakeAndParamsThatAreNoObjects) {
  Server server;
  initialize(server);
  // Shared by the cases with id 2, which cover an array, a string, null and a number. Even ping,
  // which needs no params, refuses them, so the check does not depend on the method.
  const std::string params_error =
      R"j({"error":{"code":-32602,"message":"params must be an object"},"id":2,"jsonrpc":"2.0"})j";
  // Used with id 3. Here params is a proper object and the fault lies one level down, in
  // arguments. An explicit null is refused, whereas leaving arguments out is fine for a tool such
  // as doc_list.
  const std::string arguments_error =
      R"j({"error":{"code":-32602,"message":"tools/call arguments must be an object"},"id":3,"jsonrpc":"2.0"})j";
  // The last three lines have no method but carry a result or an error, which marks them as
  // responses. They must be told apart before the "missing method" check, which would otherwise
  // answer them.
  const struct {
    std::string line;
    std::string answer;
  } cases[] = {
      {R"j({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})j",
       R"j({"error":{"code":-32600,"message":"the server is already initialized"},"id":1,"jsonrpc":"2.0"})j"},
      {R"j({"jsonrpc":"2.0","id":2,"method":"ping","params":[1]})j", params_error},
      {R"j({"jsonrpc":"2.0","id":2,"method":"tools/list","params":"x"})j", params_error},
      {R"j({"jsonrpc":"2.0","id":2,"method":"tools/call","params":null})j", params_error},
      {R"j({"jsonrpc":"2.0","id":2,"method":"resources/read","params":7})j", params_error},
      {R"j({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"doc_list","arguments":[1]}})j",
       arguments_error},
      {R"j({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"doc_list","arguments":"x"}})j",
       arguments_error},
      {R"j({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"doc_list","arguments":null}})j",
       arguments_error},
      {R"j({"jsonrpc":"2.0","id":4,"result":{}})j", "(none)"},
      {R"j({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"no"}})j", "(none)"},
      {R"j({"jsonrpc":"2.0","id":5,"error":{"code":1,"message":"x"}})j", "(none)"},
  };
  for (const auto& c : cases) EXPECT_EQ(answer(server, c.line), c.answer) << c.line;
  // The session still serves, under the revision first chosen.
  EXPECT_EQ(answer(server, R"j({"jsonrpc":"2.0","id":6,"method":"ping"})j"),
            R"j({"id":6,"jsonrpc":"2.0","result":{}})j");
  // The refused second handshake asked for 2025-03-26, the revision with batches. The flag staying
  // false shows that a refused initialize leaves the chosen revision alone.
  EXPECT_FALSE(server.batches);
}

// A known revision is echoed. An unknown one (2099-01-01), one that is not a string (20241105 as a
// number) or none at all falls back to 2025-06-18 instead of failing the handshake.
TEST(McpServer, InitializeChoosesAKnownVersion) {
  const struct {
    Json params;
    const char* version;
  } cases[] = {
      {{{"protocolVersion", "2025-06-18"}}, "2025-06-18"}, {{{"protocolVersion", "2025-03-26"}}, "2025-03-26"},
      {{{"protocolVersion", "2024-11-05"}}, "2024-11-05"}, {{{"protocolVersion", "2099-01-01"}}, "2025-06-18"},
      {{{"protocolVersion", 20241105}}, "2025-06-18"},     {nullptr, "2025-06-18"},
  };
  for (const auto& c : cases) {
    // A fresh server for each case, because a second initialize on the same one is an error.
    Server server;
    Json request{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}};
    // A null in the table stands for a request with no params member; it is left out and not sent
    // as null, which would be a different case.
    if (!c.params.is_null()) request["params"] = c.params;
    const Json got = result(server, request);
    EXPECT_EQ(got["protocolVersion"], c.version) << c.params;
    EXPECT_EQ(got["serverInfo"],
              Json::parse(R"j({"name":"vellarin","title":"Vellarin","version":"0.1.0-preview.2"})j"));
    EXPECT_EQ(got["capabilities"],
              Json::parse(R"j({"resources":{"listChanged":false,"subscribe":false},"tools":{"listChanged":false}})j"));
    EXPECT_EQ(got["instructions"], std::string(kInstructions));
  }
  Server server;
  // The flag must be set before the handshake, as the instructions travel in the initialize answer
  // and the client gets them just once.
  server.compact = true;
  EXPECT_EQ(result(server, {{"id", 1}, {"method", "initialize"}})["instructions"],
            std::string(kInstructions) + std::string(kCompactInstructions));
}

// Full mode must list the catalogue entry for entry and in the same order, so the meta tools are
// absent there. Compact mode is then switched on and its shorter list compared by name.
TEST(McpServer, ListsToolsWithHintsAndCompactModeAddsTheMetaTools) {
  Server server;
  initialize(server);
  const Json full = result(server, {{"id", 1}, {"method", "tools/list"}})["tools"];
  const std::vector<tools::Tool> catalogue = tools::catalogue();
  // This has to stop the test on a mismatch: the loop below uses one index for both lists and
  // would run past the end of a shorter catalogue.
  ASSERT_EQ(full.size(), catalogue.size());
  for (std::size_t i = 0; i < full.size(); ++i) {
    const tools::Tool& tool = catalogue[i];
    EXPECT_EQ(full[i]["name"], tool.name);
    EXPECT_EQ(full[i]["inputSchema"], tool.input_schema);
    const Json& hints = full[i]["annotations"];
    EXPECT_EQ(hints["readOnlyHint"], tool.read_only);
    EXPECT_EQ(hints["destructiveHint"], tool.destructive);
    // Writing the same output files again is idempotent too.
    const bool writes_files = tool.name == "doc_optimize" || tool.name == "doc_export_images" ||
                              tool.name == "doc_export_text" || tool.name == "doc_export_all_images" ||
                              tool.name == "doc_export_data" || tool.name == "image_save" ||
                              tool.name == "doc_export_office" || tool.name == "measure_export";
    // Beyond the read-only tools, the idempotent ones are named here by hand. A new tool that
    // changes something but may be repeated has to be added to the list above, or this comparison
    // fails.
    EXPECT_EQ(hints["idempotentHint"], tool.read_only || tool.name == "doc_save" || writes_files);
    EXPECT_EQ(hints["openWorldHint"], false);
    EXPECT_EQ(hints["title"], tool.title);
  }
  // No new handshake is needed: the flag is consulted on each tools/list, so the same session now
  // gives the compact list.
  server.compact = true;
  const Json compact = result(server, {{"id", 1}, {"method", "tools/list"}})["tools"];
  std::vector<std::string> names;
  for (const Json& tool : compact) names.push_back(tool["name"]);
  // Core tools in their order (those that exist), then the meta tools.
  EXPECT_EQ(names, (std::vector<std::string>{"doc_open", "doc_info", "doc_save", "doc_close", "page_render",
                                             "text_extract", "text_find", "doc_combine", "doc_split", "edit_undo",
                                             "command_list", "command_run", "command_batch", "doc_inspect",
                                             "render_preview", "tool_search", "tool_call"}));
}

// The tool names a text mentions: words of lower-case letters joined by
// underscores ("doc_open"); a family such as "page_*" is no name.
// The tool names a text holds, and its families as "page_*".
std::vector<std::string> tool_names_in(std::string_view text) {
  // Names are kept in text order, duplicates included. For "use page_* or doc_open" the result is
  // "page_*" and "doc_open"; "use" and "or" have no underscore and are dropped.
  std::vector<std::string> names;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '_')) ++end;
    const std::string_view word = text.substr(i, end - i);
    // The scan stops at '*', which is not a word character, so a family shows as a word ending in
    // '_' with a star right after it. Without the star, "page_" is dropped by the test below.
    const bool family = end < text.size() && text[end] == '*' && word.ends_with('_');
    if (family) {
      names.push_back(std::string(word) + "*");
    } else if (word.find('_') != std::string_view::npos && !word.starts_with('_') && !word.ends_with('_')) {
      names.emplace_back(word);
    }
    // When no word starts at i, end equals i, and stepping one character forward keeps the loop
    // from standing still. Otherwise the scan resumes right after the word; the star of a family
    // is skipped this way in the next round.
    i = end == i ? i + 1 : end;
  }
  return names;
}

// A request that gives a progress token gets a notifications/progress line
// for each page the tool reports, ahead of its answer; other requests get
// none. Pages that already have text are done at once, so text PDFs serve.
TEST(McpServer, ProgressTokenGetsANotificationAfterEachPage) {
  const testkit::ScratchDir dir;
  // ocr_recognize_files takes paths, so its input must exist on disk before the call. The tests of
  // ocr_recognize work on a document opened in memory instead.
  ASSERT_TRUE(testkit::write_file(dir / "two.pdf", test::numbered_pdf(2)));
  ASSERT_TRUE(testkit::write_file(dir / "three.pdf", test::numbered_pdf(3)));
  const std::string out = (dir / "out").string();
  Server server;
  initialize(server);
  std::vector<std::string> sent;
  // Answers are returned by handle_line and do not pass through this sink, so sent holds the
  // notifications alone and can be compared with the expected list directly.
  server.notify = [&](const std::string& line) { sent.push_back(line); };
  const Json doc = test::open_pdf(server.session, test::numbered_pdf(2));
  // The middle path does not exist. It keeps its place in the file count but adds no pages: the
  // total is 2 + 0 + 3 = 5, and the messages go from "file 1 of 3" straight to "file 3 of 3".
  const Json files{{"folder", out}, {"paths", {(dir / "two.pdf").string(), "gone.pdf", (dir / "three.pdf").string()}}};
  // Builds the expected line with the same JSON library, so key order and spacing match. The token
  // is passed as Json to keep its type: 7 must come back as a number, not as "7".
  const auto note = [](const Json& token, int progress, int total, const std::string& message) {
    return Json{{"jsonrpc", "2.0"},
                {"method", "notifications/progress"},
                {"params", {{"message", message}, {"progress", progress}, {"progressToken", token}, {"total", total}}}}
        .dump();
  };
  // Progress counts the pages asked for, not page numbers: in the tool_call case page 2 alone is
  // requested and reported as "page 1 of 1". That case also has its token beside the outer
  // arguments, not inside the inner ones.
  const struct {
    Json params;
    std::vector<std::string> notes;
  } cases[] = {
      // Pages of all the files, counted first; the missing file has none.
      {{{"name", "ocr_recognize_files"}, {"arguments", files}, {"_meta", {{"progressToken", "files"}}}},
       {note("files", 1, 5, "file 1 of 3, page 1 of 2"), note("files", 2, 5, "file 1 of 3, page 2 of 2"),
        note("files", 3, 5, "file 3 of 3, page 1 of 3"), note("files", 4, 5, "file 3 of 3, page 2 of 3"),
        note("files", 5, 5, "file 3 of 3, page 3 of 3")}},
      // An open document's pages; an integer token comes back as one.
      {{{"name", "ocr_recognize"}, {"arguments", {{"doc", doc}}}, {"_meta", {{"progressToken", 7}}}},
       {note(7, 1, 2, "page 1 of 2"), note(7, 2, 2, "page 2 of 2")}},
      // Through compact mode's tool_call as well.
      {{{"name", "tool_call"},
        {"arguments", {{"name", "ocr_recognize"}, {"arguments", {{"doc", doc}, {"pages", {2}}}}}},
        {"_meta", {{"progressToken", "t"}}}},
       {note("t", 1, 1, "page 1 of 1")}},
      // No token, or one that is neither a string nor an integer: silence.
      {{{"name", "ocr_recognize"}, {"arguments", {{"doc", doc}}}}, {}},
      {{{"name", "ocr_recognize"}, {"arguments", {{"doc", doc}}}, {"_meta", {{"progressToken", {{"a", 1}}}}}}, {}},
      {{{"name", "ocr_recognize"}, {"arguments", {{"doc", doc}}}, {"_meta", {{"progressToken", 1.5}}}}, {}},
  };
  for (const auto& c : cases) {
    // tool_call is a tool of compact mode, so the flag is on for that case and off again for the
    // next.
    server.compact = c.params["name"] == "tool_call";
    // The sink outlives each call; without this, lines of earlier cases would be counted against
    // the next one.
    sent.clear();
    const Json answered =
        result(server, {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", c.params}});
    // This holds for the first case too: a missing file among the paths does not turn the whole
    // call into an error.
    EXPECT_EQ(answered["isError"], false) << answered;
    EXPECT_EQ(sent, c.notes) << c.params;
  }
  // The sink was the call's only: a tool run afterwards reports to nobody.
  EXPECT_FALSE(server.session.progress().listened());
}

// The instructions never send a client to a tool it cannot see: in each mode
// every tool they name is in that mode's tools/list, and every family they
// name ("page_*") has a tool there.
TEST(McpServer, InstructionsNameOnlyListedTools) {
  for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact" : "full");
    Server server;
    server.compact = compact;
    const Json init = result(server, {{"id", 1}, {"method", "initialize"}, {"params", Json::object()}});
    std::string instructions(kInstructions);
    if (compact) instructions += kCompactInstructions;
    // The answer holds both texts joined in compact mode. Checking that first makes sure the
    // constants examined below are what a client really receives.
    ASSERT_EQ(init["instructions"], instructions);
    std::set<std::string> listed;
    const Json tools = result(server, {{"id", 2}, {"method", "tools/list"}})["tools"];
    for (const Json& tool : tools) listed.insert(tool["name"]);
    // Compact mode lists only a core set; its addendum sends clients to
    // tool_search and tool_call for the rest.
    const std::string_view named = compact ? kCompactInstructions : kInstructions;
    const std::vector<std::string> names = tool_names_in(named);
    // Guards the loop below, which would pass without checking anything if the scanner found no
    // names.
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
      if (!name.ends_with('*')) {
        EXPECT_TRUE(listed.contains(name)) << name;
        continue;
      }
      // Drops the star but keeps the underscore: "page_*" becomes "page_", so a tool such as
      // page_render satisfies it while a name like "pages" would not.
      const std::string prefix = name.substr(0, name.size() - 1);
      EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const std::string& n) {
        return n.starts_with(prefix);
      })) << name;
    }
  }
}

// Covers both meta tools in compact mode: tool_search for finding a tool and reading its schema,
// tool_call for running it. Faults in what these tools are asked to do come back as results with
// isError, while unknown tools and unknown arguments of tool_call itself are protocol errors.
TEST(McpServer, MetaToolsSearchTheCatalogueAndRunAnyTool) {
  Server server;
  initialize(server);
  server.compact = true;
  const auto call = [&](const Json& arguments) {
    return result(
        server, {{"id", 1}, {"method", "tools/call"}, {"params", {{"name", "tool_search"}, {"arguments", arguments}}}});
  };
  // Without arguments the search returns everything. The count equals the catalogue size, so the
  // two meta tools do not list themselves.
  const Json all = call(Json::object())["structuredContent"];
  EXPECT_EQ(all["count"], tools::catalogue().size());
  EXPECT_EQ(
      all["categories"],
      Json::parse(
          R"j(["accessibility","action","bookmark","command","comment","comments","content","doc","edit","fill","form","image","js","link","links","measure","object","ocr","page","pdfa","printer","printers","redact","render","sign","stamp","text"])j"));
  // Upper case and trailing underscores in the category make no difference. The count is a fixed
  // number, so adding or removing a tool in this category means changing it here.
  const Json docs = call({{"category", "DOC__"}})["structuredContent"];
  EXPECT_EQ(docs["count"], 36);
  // Every word must occur, in any case, inside name, title and description.
  const Json words = call({{"query", "  PAGE   png "}})["structuredContent"];
  // page_render, then doc_create_multiple, page_add_image, comment_image_preview, doc_export_images,
  // doc_export_all_images, fill_sign_add, doc_create, image_save and render_preview
  ASSERT_EQ(words["count"], 10);
  // Both the entry and its place are pinned: page_render must be the first hit. The whole object
  // is compared, so a search hit carries no input schema; that comes with a lookup by name.
  EXPECT_EQ(
      words["tools"][0],
      Json::parse(
          R"j({"category":"page","description":"Render one page to a PNG image (default 96 dpi, at most 600).","name":"page_render","read_only":true})j"));
  // First sentences only.
  const Json closing = call({{"name", "doc_close"}})["structuredContent"]["tool"];
  // A lookup by name answers with a single "tool" object instead of a "tools" list, and its schema
  // must equal the one the catalogue holds.
  EXPECT_EQ(closing["input_schema"], tools::find("doc_close")->input_schema);
  EXPECT_EQ(call({{"query", "close"}})["structuredContent"]["tools"][0]["description"], "Close a document.");
  // For a call that unexpectedly succeeds this gives the whole result as text, so the failed
  // comparison shows what came back instead of an empty string.
  const auto error_text = [](const Json& r) {
    return r["isError"] == true ? r["content"][0]["text"].get<std::string>() : r.dump();
  };
  EXPECT_EQ(error_text(call({{"query", 5}})), "tool_search: query must be a string");
  EXPECT_EQ(error_text(call({{"name", "nope"}})), "unknown tool nope; call tool_search without name to list the tools");

  const auto run = [&](const Json& arguments) {
    return result(server,
                  {{"id", 1}, {"method", "tools/call"}, {"params", {{"name", "tool_call"}, {"arguments", arguments}}}});
  };
  // The target's result is handed through as it is, with no wrapper around it: the same empty list
  // that a direct doc_list call gives.
  EXPECT_EQ(run({{"name", "doc_list"}})["structuredContent"], Json::parse(R"j({"documents":[]})j"));
  // Refusing the meta tools as targets also keeps tool_call from being nested in itself.
  EXPECT_EQ(error_text(run({{"name", "tool_search"}})),
            "tool_search and tool_call are called directly, not through tool_call");
  EXPECT_EQ(error_text(run({{"name", "doc_info"}, {"arguments", Json::array()}})),
            "tool_call: arguments must be an object");
  EXPECT_EQ(error_text(run({{"arguments", Json::object()}})),
            "tool_call needs the name of the tool to run; find it with tool_search");
  // An unknown tool is answered alike through tool_call and directly.
  for (const std::string name : {"tool_call", "doc_teleport"}) {
    // Both routes name the same missing tool: through tool_call it sits in the arguments, in the
    // direct call it is the tool name itself, with empty arguments.
    const Json arguments = name == "tool_call" ? Json{{"name", "doc_teleport"}} : Json::object();
    // The reply is a protocol error without a result member, so it is parsed here instead of going
    // through result. The hint to use tool_search belongs to compact mode; in full mode the
    // message ends after the tool name.
    const Json reply = Json::parse(answer(server, Json{{"jsonrpc", "2.0"},
                                                       {"id", 3},
                                                       {"method", "tools/call"},
                                                       {"params", {{"name", name}, {"arguments", arguments}}}}
                                                      .dump()));
    EXPECT_EQ(reply["error"], Json({{"code", -32602},
                                    {"message", "unknown tool doc_teleport; use tool_search to find the right name"}}))
        << name;
  }
  // The target's arguments are checked by the dispatcher.
  EXPECT_EQ(error_text(run({{"name", "doc_info"}, {"arguments", {{"x", 1}}}})),
            "doc_info: unknown argument \"x\" (expected: doc)");
  // Here the stray argument belongs to tool_call itself, so the answer is a protocol error. In the
  // check before it the stray argument belongs to the target, and the fault comes back as a tool
  // result.
  const Json refused = Json::parse(answer(
      server,
      R"j({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"tool_call","arguments":{"tool":"x"}}})j"));
  EXPECT_EQ(refused["error"]["message"], "tool_call: unknown argument tool (expected: name, arguments)");
}

// Opens a three-page document straight in the session and reads it back through resource URIs,
// which shows that tools and resources work on the same set of open documents.
TEST(McpServer, DocumentResourcesRunToolsOnTheSession) {
  Server server;
  initialize(server);
  const auto id = server.session.engine().open_bytes(
      "three.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(3)));
  // Must stop the test on failure, since the URIs below are built from the id in this result.
  ASSERT_TRUE(id.ok());
  const std::string base = "vellarin://doc/" + std::to_string(id.value());
  const Json listed = result(server, {{"id", 1}, {"method", "resources/list"}})["resources"];
  std::vector<std::string> names;
  for (const Json& entry : listed) names.push_back(entry["name"]);
  EXPECT_EQ(names,
            (std::vector<std::string>{"three.pdf (information)", "three.pdf (text)", "three.pdf, page 1",
                                      "three.pdf, page 2", "three.pdf, page 3", "Open documents", "Command catalog"}));
  // Index 4 is page 3: the document's information and text come first, at 0 and 1, then the pages
  // from index 2. Pages count from 1 in the URI.
  EXPECT_EQ(listed[4]["uri"], base + "/page/3/image");

  // Returns the whole reply and not just its result, because some of the reads below are meant to
  // end in a protocol error.
  const auto read = [&](const std::string& uri) {
    return Json::parse(answer(
        server, Json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "resources/read"}, {"params", {{"uri", uri}}}}.dump()));
  };
  // Each page gives two lines here: a heading with the page number, then the page's own text, with
  // an empty line between pages. The single-page read below has no heading, so it yields "Page 2"
  // once.
  const Json text = read(base + "/text")["result"]["contents"][0];
  EXPECT_EQ(text, Json({{"mimeType", "text/plain"},
                        {"text", "Page 1\nPage 1\n\nPage 2\nPage 2\n\nPage 3\nPage 3"},
                        {"uri", base + "/text"}}));
  EXPECT_EQ(read(base + "/page/2/text")["result"]["contents"][0]["text"], "Page 2");
  const Json info = read(base + "/info?dpi=5")["result"]["contents"][0];
  // The query string has no effect on the information, yet the URI comes back exactly as sent, so
  // a client can match the answer to its request.
  EXPECT_EQ(info["uri"], base + "/info?dpi=5");
  EXPECT_EQ(Json::parse(info["text"].get<std::string>())["document"]["name"], "three.pdf");
  // The unknown parameter x is ignored and dpi is still found after it. Just the start of the
  // image data is compared, as the rest depends on the renderer.
  const Json image = read(base + "/page/2/image?x=1&dpi=9")["result"]["contents"][0];
  EXPECT_EQ(image["mimeType"], "image/png");
  EXPECT_TRUE(image["blob"].get<std::string>().starts_with("iVBORw0KGgo"));
  // Zero lies just below the permitted range and is refused with an error, not raised to 1 or
  // replaced by a default.
  EXPECT_EQ(read(base + "/page/2/image?dpi=0")["error"]["message"], "dpi must be between 1 and 600");
  // The address is well formed and names an open document, so the error speaks of the page. The
  // malformed addresses below are reported as unknown resources instead.
  EXPECT_EQ(read(base + "/page/4/text")["error"]["message"], "page 4 is out of range: the document has 3 pages");
  // In order: a trailing slash, a document id that is not a number, an unknown kind of page
  // resource, and a page with no kind at all. Matching is strict, so none of them falls back to a
  // similar address.
  for (const std::string& bad :
       std::vector<std::string>{base + "/info/", "vellarin://doc/x/info", base + "/page/1/png", base + "/page/1"}) {
    EXPECT_EQ(read(bad)["error"]["message"], "unknown resource " + bad);
  }
}

}  // namespace
}  // namespace vl::automation::mcp
