/*
 * Drives the `tools`, `run` and `mcp` commands as child processes and compares their standard
 * output, standard error and exit status with expected text or JSON. Documents and step files go
 * into a scratch folder first, and their paths reach the program as arguments or through --root. A
 * session lasts as long as its process: ids such as doc 1 hold between the steps of one script or
 * the lines of one server conversation, not between two runs. The server tests share converse(),
 * which feeds a whole conversation as standard input and returns the answers in order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "automation/tools/catalogue.hpp"
#include "cli_test_support.hpp"
#include "pictures.hpp"
#include "sample_pdf.hpp"
#include "testkit/pdf_template.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::cli {
namespace {

using Json = nlohmann::json;
using test::run_cli;
using test::write_in;

// The printed list must match the linked-in catalogue in length and order, so a new tool needs no
// change here unless it moves one of the first two entries.
TEST(ToolsCommand, PrintsTheCatalogueWithFiveKeysPerTool) {
  const auto printed = run_cli({"tools"});
  ASSERT_TRUE(printed.ok()) << printed.err;
  const Json tools = Json::parse(printed.out);
  const auto catalogue = automation::tools::catalogue();
  // Stops the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(tools.size(), catalogue.size());
  for (std::size_t i = 0; i < tools.size(); ++i) {
    std::vector<std::string> keys;
    // nlohmann::json keeps object keys sorted, so the expected list is alphabetical whatever order
    // the program prints them in.
    for (const auto& [key, value] : tools[i].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"command", "description", "input_schema", "name", "read_only"}));
    EXPECT_EQ(tools[i]["name"], catalogue[i].name);
  }
  EXPECT_EQ(tools[0]["command"], "file.open");
  // The key is there with a null value: the keys check above would already fail if it were left
  // out.
  EXPECT_EQ(tools[1]["command"], nullptr);
}

// Each run_cli call is a process with a session of its own, so the calls here cannot build on one
// another.
TEST(RunCommand, OneToolWithKeyValueArgumentsAndItsErrors) {
  const testkit::ScratchDir folder;
  const std::string sample = write_in(folder, "sample.pdf", sample::make_sample_pdf());
  const auto opened = run_cli({"run", "doc_open", "path=" + sample});
  ASSERT_TRUE(opened.ok()) << opened.err;
  EXPECT_EQ(Json::parse(opened.out)["pages"], 2);
  // Pins the layout as well as the content: one result is printed indented by two spaces, with its
  // keys in sorted order.
  EXPECT_TRUE(opened.out.starts_with("{\n  \"dirty\": false,\n"));
  // A picture without --out is summarised, not saved.
  const auto summary = run_cli({"run", "page_render", "doc=1", "page=1"});
  // The document opened by the run before went away with that process, so id 1 is unknown here.
  EXPECT_EQ(summary.err, "vellarin-cli: no open document with id 1 (see doc_list)\n");

  // Command lines that must exit with 1 and the text expected after the program's name. The word
  // in a message is quoted with its backslashes escaped: the argument a\b comes back as a\\b,
  // which the C++ literal spells with four.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } refused[] = {
      {{"run"}, "run: missing tool name (see `vellarin-cli tools`)"},
      {{"run", "doc_open", "verbose"}, "run: expected key=value, got \"verbose\""},
      {{"run", "doc_open", "a\\b"}, "run: expected key=value, got \"a\\\\b\""},
      {{"run", "nope"}, "unknown tool nope"},
      // Values are JSON when they spell JSON: "3" in quotes is a string.
      {{"run", "doc_info", "doc=\"3\""}, "doc must be an integer"},
      {{"run", "doc_info", "doc=-1"}, "doc must be positive"},
      {{"run", "doc_open", "path="}, ": No such file or directory"},
      {{"run", "doc_list", "--root", folder.path().string() + "/missing"}, nullptr},
  };
  for (const auto& c : refused) {
    const auto got = run_cli(c.args);
    EXPECT_TRUE(got.exited_with(1)) << c.args.back();
    if (c.message != nullptr) {
      EXPECT_EQ(got.err, "vellarin-cli: " + std::string(c.message) + "\n");
    } else {
      // A null message marks the --root row: its text contains the scratch folder's path, known
      // only at run time, so it is built from the last argument.
      EXPECT_EQ(got.err, "vellarin-cli: --root " + c.args.back() + ": No such file or directory\n");
    }
  }
}

// The fill succeeds; the calculation that failed on it is on standard
// error as well as in the result.
TEST(RunCommand, WarningsOfAResultGoToStandardError) {
  const testkit::ScratchDir folder;
  // Field b stands in the calculation order (/CO) and its script always throws, so filling a sets
  // off a calculation that fails. The brackets inside the script are escaped because they sit in a
  // PDF string, which brackets delimit.
  write_in(folder, "form.pdf", *testkit::pdf_bytes(R"(%PDF-1.7
1 0 obj
<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R] /CO [5 0 R] /DA (/Helv 10 Tf 0 g) >> >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [4 0 R 5 0 R] >>
endobj
4 0 obj
<< /FT /Tx /T (a) /Subtype /Widget /Rect [10 10 110 30] /P 3 0 R /DA (/Helv 10 Tf 0 g) >>
endobj
5 0 obj
<< /FT /Tx /T (b) /Subtype /Widget /Rect [10 40 110 60] /P 3 0 R /DA (/Helv 10 Tf 0 g)
   /AA << /C << /S /JavaScript /JS (throw new Error\('no total'\)) >> >> >>
endobj
{{xref}}
trailer
<< /Size 6 /Root 1 0 R >>
{{startxref}}
%%EOF
)"));
  const std::string steps = write_in(folder, "steps.json", R"([
    {"tool": "doc_open", "args": {"path": "form.pdf"}},
    {"tool": "form_fill", "args": {"doc": 1, "values": {"a": "1"}}}
  ])");
  const auto ran = run_cli({"run", "--script", steps, "--root", folder.path().string()});
  ASSERT_TRUE(ran.ok()) << ran.err;
  // Compared whole, so a second warning or any other line on standard error fails the test; the
  // exit status checked above stays 0 in spite of the warning.
  EXPECT_EQ(ran.err, "warning: the calculation of b stopped: Error: no total\n");
  EXPECT_NE(ran.out.find(R"("the calculation of b stopped: Error: no total")"), std::string::npos) << ran.out;
}

TEST(RunCommand, StepsFileSharesOneSessionAndSavesPicturesUnderTheRoot) {
  const testkit::ScratchDir folder;
  write_in(folder, "sample.pdf", sample::make_sample_pdf());
  // Steps 2 to 4 name doc 1, the id step 1 is given, so they work only if the steps share a
  // session. Step 2 has an "out" of its own and step 3 has none, which gives both forms of picture
  // result.
  const std::string steps = write_in(folder, "steps.json", R"([
    {"tool": "doc_open", "args": {"path": "sample.pdf"}},
    {"tool": "page_render", "args": {"doc": 1, "page": 2, "dpi": 36}, "out": "shots/page2.png"},
    {"tool": "page_render", "args": {"doc": 1, "page": 1, "dpi": 36}},
    {"tool": "text_find", "args": {"doc": 1, "query": "zzz"}}
  ])");
  const auto ran = run_cli({"run", "--script", steps, "--root", folder.path().string()});
  ASSERT_TRUE(ran.ok()) << ran.err;
  // The program prints resolved paths, so the expected prefix is resolved too; otherwise a
  // temporary folder reached through a symbolic link would not match.
  const std::string root = std::filesystem::canonical(folder.path()).string();
  // The first result is indented over several lines, and only its outermost closing brace starts a
  // line. The 3 is the length of the searched text, so the rest begins at the next result.
  const std::size_t first_end = ran.out.find("\n}\n") + 3;
  EXPECT_EQ(Json::parse(ran.out.substr(0, first_end))["name"], "sample.pdf");
  const std::string rest = ran.out.substr(first_end);
  // At 36 dpi a point is half a pixel: 306 by 396 pixels is a page of 612 by 792 points.
  EXPECT_TRUE(rest.starts_with(R"({"height":396,"image":")" + root +
                               R"(/shots/page2.png","width":306})"
                               "\n"))
      << rest;
  // The byte count depends on how the PNG was compressed, so the key is checked and the number is
  // not.
  EXPECT_NE(rest.find(R"({"bytes":)"), std::string::npos);
  EXPECT_NE(rest.find(R"("hint":"pass --out file.png to save it","image":"png","width":306})"), std::string::npos);
  // The test never makes the shots folder: the run has to create it for the picture.
  EXPECT_TRUE(std::filesystem::exists(folder / "shots" / "page2.png"));

  // Scripts that stop at a step, with the message expected. Steps count from 1, and the tool's
  // name follows in brackets where the step gives one; a bare string as a step has none, hence
  // plain "step 1".
  const struct {
    const char* text;
    std::string message;
  } bad[] = {
      {R"([{"tool":"doc_list"},{"tool":"doc_info","args":{"doc":1}}])",
       "step 2 (doc_info): no open document with id 1 (see doc_list)"},
      {R"([{"tool":"doc_list","args":"x"}])", "step 1 (doc_list): arguments must be a JSON object"},
      {R"(["doc_list"])", "step 1: missing \"tool\""},
      {R"([{"tool":"doc_open","args":{"path":"../x.pdf"}}])",
       "step 1 (doc_open): ../x.pdf is outside the allowed directory " + root},
  };
  for (const auto& c : bad) {
    const std::string file = write_in(folder, "bad.json", c.text);
    const auto got = run_cli({"run", "--script", file, "--root", folder.path().string()});
    EXPECT_TRUE(got.exited_with(1));
    EXPECT_EQ(got.err, "vellarin-cli: " + c.message + "\n");
  }
  // Valid JSON that is not a list of steps: the error names the script file instead of a step.
  const std::string object = write_in(folder, "object.json", "{}");
  EXPECT_TRUE(run_cli({"run", "--script", object}).err.starts_with("vellarin-cli: " + object + ": "));
  // Broken JSON: the file and where the reader stopped, in plain words.
  const std::string broken = write_in(folder, "broken.json", "[{\"tool\": }]");
  // Column 11 is the closing brace: in [{"tool": }] the colon is character 9 and the space
  // character 10.
  EXPECT_EQ(run_cli({"run", "--script", broken}).err,
            "vellarin-cli: " + broken +
                ": line 1, column 11: syntax error while parsing value - unexpected '}'; expected '[', '{', or "
                "a literal\n");
}

// --out takes the picture of the one step without an "out" of its own; a
// second such step is refused and writes nothing; the PNG reads back.
TEST(RunCommand, AStepsFilesPictureGoesToOut) {
  const testkit::ScratchDir folder;
  write_in(folder, "sample.pdf", sample::make_sample_pdf());
  const std::string render = R"({"tool": "page_render", "args": {"doc": 1, "page": 1, "dpi": 36}})";
  const std::string own = R"({"tool": "page_render", "args": {"doc": 1, "page": 2, "dpi": 36}, "out": "own.png"})";
  const std::string open = R"({"tool": "doc_open", "args": {"path": "sample.pdf"}})";
  const std::string root = std::filesystem::canonical(folder.path()).string();
  // In the second row step 2 has already written shot.png when step 3 is refused, so the run fails
  // and the file is still expected. In the third the only picture has its own "out", so --out goes
  // unused without an error.
  const struct {
    std::string steps;
    const char* error;  // none: the run succeeds
    bool shot;          // shot.png written
  } cases[] = {
      {"[" + open + "," + own + "," + render + "]", nullptr, true},
      {"[" + open + "," + render + "," + render + "]",
       "vellarin-cli: step 3 (page_render): --out holds one image and step 3 gives another: give that step an "
       "\"out\" of its own\n",
       true},
      {"[" + open + "," + own + "]", nullptr, false},
  };
  for (const auto& c : cases) {
    // The folder serves all rows; a shot.png left by the row before would make the third row fail.
    // Removing a file that is not there is no error.
    std::filesystem::remove(folder / "shot.png");
    const std::string steps = write_in(folder, "steps.json", c.steps);
    const auto ran = run_cli({"run", "--script", steps, "--root", folder.path().string(), "--out", "shot.png"});
    // One comparison covers both ways: status 0 is required without an expected error and ruled
    // out with one.
    EXPECT_EQ(ran.exited_with(0), c.error == nullptr) << c.steps << ran.err;
    if (c.error != nullptr) {
      EXPECT_EQ(ran.err, c.error);
    }
    EXPECT_EQ(std::filesystem::exists(folder / "shot.png"), c.shot) << c.steps;
    if (c.shot) {
      EXPECT_NE(ran.out.find(R"("image":")" + root + R"(/shot.png")"), std::string::npos) << ran.out;
      // A PNG file starts with the byte 0x89 followed by these three letters.
      EXPECT_EQ(test::read_all((folder / "shot.png").string()).substr(1, 3), "PNG");
    }
  }
}

// Pages that already have text are done at once: text PDFs serve.
TEST(RunCommand, RecognitionShowsProgressOnATerminalOrAsJsonLines) {
  const testkit::ScratchDir folder;
  const std::string two = write_in(folder, "two.pdf", testkit::numbered_pdf(2));
  const std::string three = write_in(folder, "three.pdf", testkit::numbered_pdf(3));
  const std::string gone = test::path_in(folder, "gone.pdf");
  // The missing file stands between two good ones, to show that the batch goes on past it and
  // still exits with 0.
  const std::vector<std::string> call = {"run", "ocr_recognize_files", "folder=" + test::path_in(folder, "out"),
                                         "paths=" + Json::array({two, gone, three}).dump()};
  // Standard error is no terminal here: nothing but the results.
  const auto ran = run_cli(call);
  ASSERT_TRUE(ran.ok()) << ran.err;
  EXPECT_EQ(ran.err, "");
  EXPECT_NE(ran.out.find(gone + ": no such file"), std::string::npos) << ran.out;
  // One JSON line per page for scripts, pages of all the files counted.
  std::vector<std::string> as_json = call;
  as_json.push_back("--progress=json");
  const auto scripted = run_cli(as_json);
  ASSERT_TRUE(scripted.ok()) << scripted.err;
  // The missing file keeps its number, so the count jumps from file 1 to file 3, but it adds no
  // pages: the total is 2 + 3 = 5.
  const std::vector<std::string> messages = {"file 1 of 3, page 1 of 2", "file 1 of 3, page 2 of 2",
                                             "file 3 of 3, page 1 of 3", "file 3 of 3, page 2 of 3",
                                             "file 3 of 3, page 3 of 3"};
  std::vector<std::string> told;
  std::uint64_t done = 0;
  for (std::size_t at = 0; at < scripted.err.size();) {
    const std::size_t end = scripted.err.find('\n', at);
    const Json line = Json::parse(scripted.err.substr(at, end - at));
    // Counts from 1 across all the files, so a skipped, repeated or restarted count fails.
    EXPECT_EQ(line["done"], ++done) << line;
    EXPECT_EQ(line["total"], 5) << line;
    told.push_back(line["message"]);
    at = end + 1;
  }
  EXPECT_EQ(told, messages);
  // --quiet wins over the JSON lines.
  as_json.push_back("--quiet");
  EXPECT_EQ(run_cli(as_json).err, "");
  // On a terminal (script gives a pseudo-terminal) a line redrawn in place.
  std::string command = "'" + std::string(VL_CLI_PROGRAM) + "'";
  // The command passes through a shell, and the paths argument is JSON full of double quotes;
  // single quotes keep each word whole. This holds as long as no word contains a single quote.
  for (const std::string& word : call) command += " '" + word + "'";
  // Standard output is discarded inside the command, so the terminal shows standard error alone.
  // With -e, script returns the command's own exit status, which the next check relies on.
  const auto shown = testkit::run_tool({"script", "-qec", command + " >/dev/null", "/dev/null"});
  ASSERT_TRUE(shown.ok()) << shown.err;
  EXPECT_NE(shown.out.find("\r5/5  "), std::string::npos) << shown.out;
  // The escape sequence clears to the end of the line, so a shorter text leaves no tail of a
  // longer one.
  EXPECT_NE(shown.out.find("left  file 3 of 3, page 3 of 3\x1b[K"), std::string::npos) << shown.out;
}

TEST(RunCommand, ShardsReachOnlyTheBatchToolsAndAreChecked) {
  const testkit::ScratchDir folder;
  const std::string list = "paths=" + Json::array({"a.pdf"}).dump();
  // Options added to one batch call, the environment they run in, and the exact error. With
  // --shards 2 the valid indexes are 0 and 1, so 2 is the first one refused.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    std::string err;
  } cases[] = {
      {{"--shard", "0/4"}, {}, "vellarin-cli: run: bad shard 0/4 (expected I/N, 1 <= I <= N)\n"},
      {{"--shard", "1/2", "--shards", "2"}, {}, "vellarin-cli: run: give either --shard I/N or --shards N\n"},
      {{"--shards", "2"}, {}, "vellarin-cli: run: --shards needs JOB_COMPLETION_INDEX (0 to N-1)\n"},
      {{"--shards", "2"},
       {"JOB_COMPLETION_INDEX=2"},
       "vellarin-cli: run: --shards needs JOB_COMPLETION_INDEX (0 to N-1)\n"},
      {{"--shards", "x"}, {}, "vellarin-cli: run: bad --shards\n"},
  };
  for (const auto& c : cases) {
    // The test makes no a.pdf, so the exact messages also show that the shard options are refused
    // before any complaint about the input.
    std::vector<std::string> args = {"run", "action_run", "action=x", list, "folder=out"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto ran = run_cli(args, 120, c.environment);
    EXPECT_TRUE(ran.exited_with(1)) << ran.describe();
    EXPECT_EQ(ran.err, c.err);
  }
  // A tool that takes no shard refuses one by its argument check.
  const auto refused = run_cli({"run", "doc_list", "--shard", "1/2"});
  EXPECT_TRUE(refused.exited_with(1));
  EXPECT_NE(refused.err.find("shard"), std::string::npos) << refused.err;
}

// The server's answers to a conversation fed as its standard input.
std::vector<Json> converse(const testkit::ScratchDir& folder, const std::string& input,
                           std::vector<std::string> options = {}) {
  // The whole conversation is written beforehand, and the end of the file is what tells the server
  // to stop, so it must exit with 0 by itself.
  const std::string file = write_in(folder, "input.jsonl", input);
  std::vector<std::string> args = {VL_CLI_PROGRAM, "mcp"};
  args.insert(args.end(), options.begin(), options.end());
  const auto ran = testkit::run_tool(args, {.seconds = 120, .input_file = file});
  EXPECT_TRUE(ran.ok()) << ran.err;
  // With options given, standard error is compared with itself, which leaves it unchecked; without
  // them it must be the greeting and nothing more.
  EXPECT_EQ(ran.err, options.empty() ? "vellarin-cli: MCP server on stdio (protocol 2025-06-18); close stdin to stop\n"
                                     : ran.err);
  std::vector<Json> answers;
  for (std::size_t at = 0; at < ran.out.size();) {
    const std::size_t end = ran.out.find('\n', at);
    answers.push_back(Json::parse(ran.out.substr(at, end - at)));
    at = end + 1;
  }
  return answers;
}

TEST(McpCommand, MalformedLinesAreAnsweredAndTheSessionLivesOn) {
  const testkit::ScratchDir folder;
  const std::string sample = write_in(folder, "sample.pdf", sample::make_sample_pdf());
  // Ten or so lines give seven answers: the blank line, the line of spaces and the notification,
  // which has no id, get none. The byte C3 must be followed by a continuation byte and 28 is not
  // one, so that line is not UTF-8. The long line has 17 * 2^20 = 17825792 bytes, over the limit
  // of 16777216. One request ends in a carriage return and newline, and the last in no newline at
  // all.
  const std::string input =
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})"
      "\n"
      R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"doc_open","arguments":{"path":")" +
      sample +
      R"("}}})"
      "\n"
      "\n   \n"
      "{\"id\":3,\"method\":\"p\xC3\x28ing\"}\n" +
      std::string(17u << 20, 'x') +
      "\n"
      "[[[[\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
      "\n"
      R"({"jsonrpc":"2.0","id":4,"method":"ping"})"
      "\r\n"
      R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"text_extract","arguments":{"doc":1,"pages":[2]}}})";
  const std::vector<Json> answers = converse(folder, input);
  ASSERT_EQ(answers.size(), 7u);
  // The server answers with the version the client asked for, although its greeting names a later
  // one.
  EXPECT_EQ(answers[0]["result"]["protocolVersion"], "2024-11-05");
  EXPECT_EQ(answers[1]["result"]["structuredContent"]["pages"], 2);
  const char* faults[] = {"parse error: the line is not valid UTF-8",
                          "parse error: the line is longer than 16777216 bytes"};
  for (int i = 0; i < 2; ++i) {
    // The id is null even for the line that spells out id 3, since a line that fails to parse has
    // no id to answer to.
    EXPECT_EQ(answers[2 + i],
              Json({{"error", {{"code", -32700}, {"message", faults[i]}}}, {"id", nullptr}, {"jsonrpc", "2.0"}}));
  }
  // The unclosed brackets; -32700 is JSON-RPC's code for a parse error.
  EXPECT_EQ(answers[4]["error"]["code"], -32700);
  EXPECT_EQ(answers[5], Json::parse(R"({"id":4,"jsonrpc":"2.0","result":{}})"));
  // The document opened before the faults is still there.
  EXPECT_EQ(answers[6]["result"]["isError"], false);
  // Index 0 is the first page asked for, not the first of the document: the request named page 2
  // alone.
  EXPECT_NE(answers[6]["result"]["structuredContent"]["pages"][0]["text"].get<std::string>().find("Page two"),
            std::string::npos)
      << answers[6];
  // Nothing at all for an empty input.
  EXPECT_TRUE(converse(folder, "").empty());
}

TEST(McpCommand, ProgressNotificationsComeAheadOfTheAnswer) {
  const testkit::ScratchDir folder;
  const std::string two = write_in(folder, "two.pdf", testkit::numbered_pdf(2));
  const Json call{{"jsonrpc", "2.0"},
                  {"id", 2},
                  {"method", "tools/call"},
                  {"params",
                   {{"name", "ocr_recognize_files"},
                    {"arguments", {{"folder", test::path_in(folder, "out")}, {"paths", {two}}}},
                    {"_meta", {{"progressToken", "p"}}}}}};
  // dump() without an indent writes no line breaks, which the protocol needs: one message is one
  // line.
  const std::vector<Json> answers = converse(folder, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"
                                                     "\n" +
                                                         call.dump() + "\n");
  // The answer to initialize, one notification for each of the two pages, then the result.
  ASSERT_EQ(answers.size(), 4u);
  for (int page = 1; page <= 2; ++page) {
    // The answer to initialize takes index 0, so a page's notification sits at its own page
    // number. The token "p" from the call comes back in both, which ties them to that request.
    EXPECT_EQ(answers[page], Json::parse(R"({"jsonrpc":"2.0","method":"notifications/progress","params":{"message":)"
                                         R"("file 1 of 1, page )" +
                                         std::to_string(page) + R"( of 2","progress":)" + std::to_string(page) +
                                         R"(,"progressToken":"p","total":2}})"));
  }
  EXPECT_EQ(answers[3]["id"], 2);
  EXPECT_EQ(answers[3]["result"]["isError"], false);
}

TEST(McpCommand, RootAndCompactAreReadBeforeServing) {
  const testkit::ScratchDir folder;
  const auto refused = run_cli({"mcp", "--root", folder.path().string() + "/none"});
  // The exact match leaves no room for the greeting, so the folder is checked before the server
  // announces itself.
  EXPECT_EQ(refused.err, "vellarin-cli: --root " + folder.path().string() + "/none: No such file or directory\n");
  const std::vector<Json> answers = converse(folder,
                                             R"({"jsonrpc":"2.0","id":0,"method":"initialize"})"
                                             "\n"
                                             R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})",
                                             {"--compact", "--root", folder.path().string()});
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1]["result"]["tools"].back()["name"], "tool_call");
}

}  // namespace
}  // namespace vl::cli
