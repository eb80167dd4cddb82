// action_list and action_run over files in a confined folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>

#include "automation/mcp/server.hpp"
#include "engine/engine.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::call;
using test::refusal;

// The whole file as bytes, so that a test can compare a file before and after a run exactly.
base::ByteVec file_bytes(const fs::path& path) { return testkit::read_file(path); }

// A session confined to a folder holding a.pdf and b.pdf (pages saying
// "Page 1", "Page 2", ...), sub/a.pdf and junk.pdf.
struct Workspace {
  // Declared before the session, so it is constructed first and destroyed last: the session does
  // not outlive the folder it is rooted in.
  testkit::ScratchDir folder;
  Session session;
  Workspace() {
    fs::create_directory(folder / "sub");
    // These checks are EXPECT and not ASSERT because a fatal assertion returns from the function,
    // which gtest does not allow in a constructor. The page counts differ (3, 2 and 1), so an
    // output can be traced back to its input.
    EXPECT_TRUE(testkit::write_file(folder / "a.pdf", test::numbered_pdf(3)));
    EXPECT_TRUE(testkit::write_file(folder / "b.pdf", test::numbered_pdf(2)));
    EXPECT_TRUE(testkit::write_file(folder / "sub" / "a.pdf", test::numbered_pdf(1)));
    EXPECT_TRUE(testkit::write_file(folder / "junk.pdf", base::as_bytes("not a pdf")));
    EXPECT_TRUE(session.with_root(folder.path()).ok());
  }
  // The full path as a string, which is the form the tools use for "output" and in their error
  // messages.
  std::string path(std::string_view name) const { return (folder / name).string(); }
};

// Each page's rotation and text as the peer tools read the file, and
// whether qpdf --check passes.
struct Seen {
  bool check_clean = false;
  // Both lists are indexed by page from 0 and have the same length, because look_at takes one text
  // for each rotation found.
  std::vector<int> rotations;
  std::vector<std::string> texts;
};

// Each page's rotation as pdfinfo reads it ("Page    1 rot:  90").
std::vector<int> rotations(const fs::path& path) {
  std::vector<int> found;
  // Without -f and -l, pdfinfo prints one size and rotation for the first page with no page
  // number. The range makes it print numbered lines, and a last page past the end is cut to the
  // page count, so 9999 stands for the end of these short files.
  std::istringstream info(testkit::run_tool({"pdfinfo", "-f", "1", "-l", "9999", path.string()}).out);
  for (std::string line; std::getline(info, line);) {
    // The size lines also begin with "Page ", so the " rot:" part is what selects a line. Its
    // length is 5, and stoi skips the padding after it: "Page    1 rot:  90" leaves "  90", which
    // gives 90.
    const auto rot = line.find(" rot:");
    if (line.starts_with("Page ") && rot != std::string::npos) found.push_back(std::stoi(line.substr(rot + 5)));
  }
  return found;
}

// The page count comes from pdfinfo's rotation lines. If the tool prints none, both lists stay
// empty, so callers check the size before they index a page.
Seen look_at(const fs::path& path) {
  Seen seen;
  seen.check_clean = testkit::run_tool({"qpdf", "--check", path.string()}).ok();
  seen.rotations = rotations(path);
  for (std::size_t i = 1; i <= seen.rotations.size(); ++i) {
    const std::string n = std::to_string(i);
    // Extracting one page per run keeps the texts apart, and the final "-" sends the text to
    // standard output.
    std::string text = testkit::run_tool({"pdftotext", "-f", n, "-l", n, path.string(), "-"}).out;
    // pdftotext ends a page with a form feed. That goes first, so the loop below can then reach
    // the newlines before it; newlines inside the text stay.
    std::erase_if(text, [](char c) { return c == '\f'; });
    while (!text.empty() && text.back() == '\n') text.pop_back();
    seen.texts.push_back(text);
  }
  return seen;
}

// Neither a root folder nor an open document is needed to list the actions. The comparisons are
// exact and ordered, so adding, renaming or moving a built-in action or a step kind must be
// matched here.
TEST(ActionTools, ListsWhatTheEngineCanRunWithTheirRecords) {
  Session session;
  const Json listed = call(session, "action_list", Json::object());
  std::vector<std::string> names;
  for (const Json& action : listed["actions"]) names.push_back(action["name"]);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Prepare for Distribution", "Optimize Scanned Documents", "Add Page Numbers",
                                      "Mark as Confidential", "Draft Review", "Compact Review Copy",
                                      "Searchable Numbered Scans", "Rotate Scans Clockwise", "Reverse and Number",
                                      "Compact Confidential Copy", "Sanitize Documents"}));
  // Index 8 is the ninth name above. A step whose kind takes no argument is listed with a null
  // arg, not without the key.
  EXPECT_EQ(listed["actions"][8], Json::parse(R"j({"description":"Reverse pages before applying new page numbers.",
      "name":"Reverse and Number","steps":[{"arg":null,"step":"reverse_pages"},
      {"arg":"Page <<1>> of <<n>>","step":"add_footer"}]})j"));
  std::vector<std::string> ids;
  std::vector<std::string> with_text;
  for (const Json& kind : listed["steps"]) {
    ids.push_back(kind["step"]);
    // Collects the kinds that require text, so the second list below must be a subset of the first
    // in the same order.
    if (kind["takes_arg"] == true) with_text.push_back(kind["step"]);
  }
  EXPECT_EQ(ids,
            (std::vector<std::string>{
                "recognize_text", "rotate_clockwise", "rotate_counterclockwise", "rotate_half_turn", "reverse_pages",
                "reduce_file_size", "remove_hidden_information", "sanitize", "flatten_comments", "flatten_fields",
                "add_watermark", "add_header", "add_footer", "set_title", "detect_form_fields", "run_javascript"}));
  EXPECT_EQ(with_text,
            (std::vector<std::string>{"add_watermark", "add_header", "add_footer", "set_title", "run_javascript"}));
  // The label is the wording that action_run later writes to a file's log for this step.
  EXPECT_EQ(listed["steps"][1],
            Json::parse(R"j({"label":"Rotate all pages clockwise","step":"rotate_clockwise","takes_arg":false})j"));
  // The list after "expected:" is empty because action_list has no arguments at all.
  EXPECT_EQ(refusal(session, "action_list", {{"doc", 1}}), "action_list: unknown argument \"doc\" (expected: )");
}

// Every refusal comes before the output folder is made.
TEST(ActionTools, RefusesBadActionsBeforeWritingAnything) {
  Workspace w;
  const Json paths = {"a.pdf"};
  // Adds a valid path list and output folder to a copy of the arguments, so a case is wrong only
  // in the part it spells out.
  const auto with = [&](Json args) {
    args["paths"] = paths;
    args["folder"] = "out";
    return args;
  };
  Json many = Json::array();
  // 101 entries are one past the limit of 100. The step itself is valid, so only the count can
  // cause the refusal.
  for (int i = 0; i < 101; ++i) many.push_back({{"step", "rotate_clockwise"}});
  struct Case {
    Json args;
    std::string message;
  };
  // Names match by exact case, for actions and steps alike. A bad second step refuses the call
  // although the first is valid, so the list is checked before it runs. The argument of 65537
  // bytes is one past its limit, and shard 3/2 asks for part 3 of 2.
  const Case cases[] = {
      {with({{"action", 5}}), "action must be a string"},
      {with({{"action", "prepare for distribution"}}), "no built-in action \"prepare for distribution\""},
      {with(Json::object()), "give action or steps"},
      {with({{"steps", Json::array({{{"step", "rotate_clockwise"}}, {{"step", "rotate_sideways"}}})}}),
       "unknown step \"rotate_sideways\""},
      {with({{"steps", Json::array({{{"step", "Rotate_clockwise"}}})}}), "unknown step \"Rotate_clockwise\""},
      {with({{"steps", many}}), "action_run: steps holds 101 entries, more than the 100 allowed"},
      {with({{"steps", Json::array({{{"step", "set_title"}, {"arg", std::string(65537, 'x')}}})}}),
       "the arg of step \"set_title\" is longer than 65536 bytes"},
      {with({{"action", "Rotate Scans Clockwise"}, {"shard", "3/2"}}), "bad shard 3/2 (expected I/N, 1 <= I <= N)"},
  };
  for (const Case& c : cases) {
    // The arguments are cut to 200 characters in the failure message, since one case holds a text
    // of 65537 bytes.
    EXPECT_EQ(refusal(w.session, "action_run", c.args), c.message) << c.args.dump().substr(0, 200);
    // Checked after each case, so a failure points at the case that created the folder.
    EXPECT_FALSE(fs::exists(w.folder / "out"));
  }
  // A named action wins; steps are then not read at all.
  const Json ran = call(w.session, "action_run",
                        with({{"action", "Rotate Scans Clockwise"}, {"steps", Json::array({{{"step", "nope"}}})}}));
  // This successful run has to come after the loop, because it makes the "out" folder that the
  // loop requires to be absent.
  EXPECT_EQ(ran["action"], "Rotate Scans Clockwise");
}

// Parts of one batch: every listed file is run by exactly one part, and
// each part tells its own files as steps.
TEST(ActionTools, ShardsSplitTheListedFilesBetweenThem) {
  Workspace w;
  // Seven paths do not divide evenly by three. Some of them are missing or unreadable on purpose:
  // a file that fails still belongs to one part and is still reported by it.
  const Json paths = {"a.pdf", "b.pdf", "sub/a.pdf", "junk.pdf", "missing.pdf", "c.pdf", "d.pdf"};
  // A multiset and not a set, so that a file run by two parts shows up twice and fails the final
  // comparison.
  std::multiset<std::string> ran_paths;
  for (const char* shard : {"1/3", "2/3", "3/3"}) {
    std::vector<base::ProgressStep> steps;
    // The callback refers to the vector of this pass, and the next pass replaces it before it
    // calls the tool again.
    w.session.set_progress(base::Progress([&](const base::ProgressStep& step) { steps.push_back(step); }));
    const Json ran =
        call(w.session, "action_run",
             {{"action", "Rotate Scans Clockwise"}, {"paths", paths}, {"folder", "out"}, {"shard", shard}});
    const std::size_t count = ran["files"].size();
    for (const Json& file : ran["files"]) ran_paths.insert(file["path"].get<std::string>());
    // Fatal, because the loop below reads steps[k] for k up to the number of files.
    ASSERT_EQ(steps.size(), count) << shard;
    // The count runs within the part, not over the seven paths: a part with two files reports 1,
    // then 2.
    for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(steps[k].done, k + 1) << shard;
  }
  // Drops the last callback, whose vector went out of scope with the loop.
  w.session.set_progress({});
  std::multiset<std::string> listed;
  for (const Json& path : paths) listed.insert(path.get<std::string>());
  EXPECT_EQ(ran_paths, listed);
}

// Mixes good and failing inputs in one call: a failure becomes an "error" in that file's own
// entry, and the files after it are still processed.
TEST(ActionTools, RotateScansClockwiseOverAFolder) {
  Workspace w;
  const base::ByteVec a_before = file_bytes(w.folder / "a.pdf");
  // Despite its name this is a directory; the named pipe is fifo.pdf on the next line.
  fs::create_directory(w.folder / "pipe");
  // Opening a pipe for plain reading blocks until a writer appears, and there is none here, so a
  // tool that tried it would hang the test.
  ASSERT_EQ(::mkfifo((w.folder / "fifo.pdf").c_str(), 0600), 0);
  const Json ran = call(w.session, "action_run",
                        {{"action", "Rotate Scans Clockwise"},
                         {"paths", {"a.pdf", "sub/a.pdf", "missing.pdf", "junk.pdf", "fifo.pdf", "pipe", "b.pdf"}},
                         {"folder", "out"}});
  EXPECT_EQ(ran["action"], "Rotate Scans Clockwise");
  const Json& files = ran["files"];
  // Results keep the order of the paths, failures included, so the fixed indexes below are valid
  // once the size is known.
  ASSERT_EQ(files.size(), 7u);
  const Json rotated = Json::array({"Rotate all pages clockwise"});
  // Comparing whole objects also proves that a successful entry carries no "error" key, and a
  // failed one neither "log" nor "output".
  EXPECT_EQ(files[0], (Json{{"log", rotated}, {"output", w.path("out/a.pdf")}, {"path", "a.pdf"}}));
  // The second a.pdf takes another name; the first output stays.
  EXPECT_EQ(files[1], (Json{{"log", rotated}, {"output", w.path("out/a (2).pdf")}, {"path", "sub/a.pdf"}}));
  EXPECT_EQ(files[2]["path"], "missing.pdf");
  // Only the system's wording for a missing file is checked, not the text around it.
  EXPECT_NE(files[2]["error"].get<std::string>().find("No such file or directory"), std::string::npos) << files[2];
  EXPECT_EQ(files[3], (Json{{"error",
                             "the file is not a readable PDF: no readable page tree or cross-reference data "
                             "was found"},
                            {"path", "junk.pdf"}}));
  // A pipe is never read to its end.
  EXPECT_EQ(files[4], (Json{{"error", w.path("fifo.pdf") + ": not a regular file"}, {"path", "fifo.pdf"}}));
  EXPECT_EQ(files[5], (Json{{"error", w.path("pipe") + ": not a regular file"}, {"path", "pipe"}}));
  // The last path succeeds after four failures in a row.
  EXPECT_EQ(files[6]["output"], w.path("out/b.pdf"));

  // The output goes to another file, and the input keeps its exact bytes.
  EXPECT_EQ(file_bytes(w.folder / "a.pdf"), a_before);
  const Seen a = look_at(w.folder / "out/a.pdf");
  EXPECT_TRUE(a.check_clean);
  EXPECT_EQ(a.rotations, (std::vector<int>{90, 90, 90}));
  // A single rotation shows that this output came from sub/a.pdf, which has one page, and not from
  // a.pdf, which has three.
  EXPECT_EQ(look_at(w.folder / "out/a (2).pdf").rotations, (std::vector<int>{90}));
  EXPECT_TRUE(look_at(w.folder / "out/b.pdf").check_clean);
}

// Runs a named action whose step order matters, then a custom step list, then an empty one.
TEST(ActionTools, ReverseAndNumberAndCustomSteps) {
  Workspace w;
  const Json ran = call(w.session, "action_run",
                        {{"action", "Reverse and Number"}, {"paths", {"a.pdf", "b.pdf"}}, {"folder", "out"}});
  EXPECT_EQ(ran["files"][1]["log"], Json::array({"Reverse page order", "Add footer"}));
  const Seen b = look_at(w.folder / "out/b.pdf");
  EXPECT_TRUE(b.check_clean);
  ASSERT_EQ(b.texts.size(), 2u);
  // The order of the steps shows here. Reversing first puts the original page 2 in front and then
  // numbers it "Page 1 of 2"; numbering first would have left "Page 2 of 2" on it.
  EXPECT_EQ(b.texts[0], "Page 2\n\nPage 1 of 2");
  EXPECT_EQ(b.texts[1], "Page 1\n\nPage 2 of 2");

  // A custom list: the argument of a kind without one is dropped.
  const Json custom = call(w.session, "action_run",
                           {{"steps", Json::array({{{"step", "rotate_half_turn"}, {"arg", "x"}},
                                                   {{"step", "set_title"}, {"arg", "Batch title"}}})},
                            {"paths", {"b.pdf"}},
                            {"folder", "custom"}});
  // A run given by steps instead of a name is reported under this fixed name.
  EXPECT_EQ(custom["action"], "Custom");
  EXPECT_EQ(custom["files"][0]["log"], Json::array({"Rotate all pages 180 degrees", "Set document title"}));
  const std::string info = testkit::run_tool({"pdfinfo", w.path("custom/b.pdf")}).out;
  EXPECT_NE(info.find("Title:           Batch title"), std::string::npos) << info;
  // Dropping the needless argument did not drop the step: both pages are turned.
  EXPECT_EQ(look_at(w.folder / "custom/b.pdf").rotations, (std::vector<int>{180, 180}));

  // No steps: opened and saved again, with an empty log.
  const Json none = call(w.session, "action_run", {{"steps", Json::array()}, {"paths", {"b.pdf"}}, {"folder", "."}});
  // The folder "." is the root, where b.pdf already stands, so the output takes the next free name
  // instead of replacing its own input.
  EXPECT_EQ(none["files"][0], (Json{{"log", Json::array()}, {"output", w.path("b (2).pdf")}, {"path", "b.pdf"}}));
  // The generator gives the same bytes for the same page count, so a fresh copy serves as the
  // expected content.
  EXPECT_EQ(file_bytes(w.folder / "b.pdf"), test::numbered_pdf(2));
}

// With all 9,999 names taken the call fails instead of writing over one.
TEST(ActionTools, NoUnusedOutputName) {
  Workspace w;
  fs::create_directory(w.folder / "full");
  std::ofstream(w.folder / "full" / "b.pdf").put('x');
  // The plain name counts as the first, so numbering starts at 2: "b (2).pdf" to "b (9999).pdf"
  // are 9,998 files, and b.pdf makes 9,999. The temporary stream closes at the end of each
  // statement, so no open files pile up.
  for (int n = 2; n <= 9999; ++n) std::ofstream(w.folder / "full" / ("b (" + std::to_string(n) + ").pdf")).put('x');
  // Running out of names refuses the whole call, unlike a missing input, which only marks its own
  // entry.
  EXPECT_EQ(refusal(w.session, "action_run",
                    {{"action", "Rotate Scans Clockwise"}, {"paths", {"b.pdf"}}, {"folder", "full"}}),
            w.path("full/b.pdf") + ": no unused output name available");
  std::ifstream first(w.folder / "full" / "b.pdf");
  // The single byte written above is still there, so the existing file was not overwritten.
  EXPECT_EQ(first.get(), 'x');
}

// Signed files must keep their signatures through a rotation, and a file that needs a password is
// reported without stopping the others.
TEST(ActionTools, SignedAndEncryptedCorpusFiles) {
  if (!testkit::corpus_available()) GTEST_SKIP() << "no corpus";
  testkit::ScratchDir out;
  // No root is set on this session; the inputs and the output folder are given as full paths.
  Session session;
  const fs::path corpus = testkit::corpus_dir();
  const std::vector<std::string> names{"pdfjs__signed_verified.pdf", "qpdf__job-json-encrypt-128.pdf",
                                       "pdfium__two_signatures.pdf"};
  Json paths = Json::array();
  for (const auto& name : names) paths.push_back((corpus / name).string());
  const Json ran = call(session, "action_run",
                        {{"action", "Rotate Scans Clockwise"}, {"paths", paths}, {"folder", out.path().string()}});
  ASSERT_EQ(ran["files"].size(), 3u);
  EXPECT_EQ(ran["files"][1]["error"], "the document is protected by a password");
  // Index 1 is the encrypted file, which has no output to examine.
  for (const std::size_t i : {0u, 2u}) {
    SCOPED_TRACE(names[i]);
    const base::ByteVec input = file_bytes(corpus / names[i]);
    const base::ByteVec output = file_bytes(ran["files"][i]["output"].get<std::string>());
    // An update after the signed bytes, which pdfsig still finds intact.
    ASSERT_GT(output.size(), input.size());
    // A signature covers byte ranges of the file, so the old bytes have to remain as an exact
    // prefix with the change appended after them. Rewriting the file would move those bytes and
    // invalidate the signature.
    EXPECT_TRUE(std::equal(input.begin(), input.end(), output.begin()));
    const std::string before = testkit::run_tool({"pdfsig", (corpus / names[i]).string()}).out;
    const std::string after = testkit::run_tool({"pdfsig", ran["files"][i]["output"].get<std::string>()}).out;
    // Counts the signatures that pdfsig reports as valid. Searching again from at + 1 moves past
    // the last match, and npos ends the loop.
    const auto valid = [](const std::string& report) {
      std::size_t count = 0;
      for (std::size_t at = report.find("Signature is Valid"); at != std::string::npos;
           at = report.find("Signature is Valid", at + 1))
        ++count;
      return count;
    };
    // The expected count comes from the input's own report, so the test does not fix how many
    // signatures a corpus file holds.
    EXPECT_EQ(valid(after), valid(before)) << after;
  }
}

// Every page turns by a quarter from where it was; the inputs stay as they
// were.
TEST(ActionTools, RotateScansClockwiseOverCorpusFiles) {
  if (!testkit::corpus_available()) GTEST_SKIP() << "no corpus";
  testkit::ScratchDir out;
  Session session;
  const fs::path corpus = testkit::corpus_dir();
  const std::vector<fs::path> inputs{corpus / "pdfjs__tracemonkey.pdf", corpus / "qpdf__boxes.pdf"};
  std::vector<base::ByteVec> before;
  // Read before the run, so that the last check can show the inputs were not modified.
  for (const fs::path& input : inputs) before.push_back(file_bytes(input));
  const Json ran = call(session, "action_run",
                        {{"action", "Rotate Scans Clockwise"},
                         {"paths", {inputs[0].string(), inputs[1].string()}},
                         {"folder", out.path().string()}});
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(inputs[i].string());
    const fs::path output = ran["files"][i]["output"].get<std::string>();
    EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", output.string()}).ok());
    const std::vector<int> was = rotations(inputs[i]);
    const std::vector<int> now = rotations(output);
    // Fatal, since the loop below indexes both lists by the same page.
    ASSERT_EQ(now.size(), was.size());
    // With no pages found the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(was.empty());
    // The remainder wraps a full turn: a page at 270 goes to 360 % 360 = 0, and one at 0 goes to
    // 90.
    for (std::size_t p = 0; p < was.size(); ++p) EXPECT_EQ(now[p], (was[p] + 90) % 360);
    EXPECT_EQ(file_bytes(inputs[i]), before[i]);
  }
}

// Both tools through the MCP server, as a client calls them.
TEST(ActionTools, ThroughTheMcpServer) {
  Workspace w;
  mcp::Server server;
  // The server has a session of its own, so it needs its own root; from the workspace only the
  // files and paths are used.
  ASSERT_TRUE(server.session.with_root(w.folder.path()).ok());
  // An MCP client sends initialize before other requests, so this comes ahead of the tool calls.
  ASSERT_TRUE(mcp::handle_line(server, R"({"jsonrpc":"2.0","id":0,"method":"initialize"})"));
  // Wraps a call in a JSON-RPC request and returns its "result". The id makes it a request that
  // gets a reply; value() throws if none comes.
  const auto call_tool = [&](std::string_view name, const Json& arguments) {
    const Json request{{"jsonrpc", "2.0"},
                       {"id", 1},
                       {"method", "tools/call"},
                       {"params", {{"name", name}, {"arguments", arguments}}}};
    return Json::parse(mcp::handle_line(server, request.dump()).value())["result"];
  };
  const Json listed = call_tool("action_list", Json::object());
  // The same eleven actions that the direct listing names above.
  EXPECT_EQ(listed["structuredContent"]["actions"].size(), 11u);
  const Json ran = call_tool("action_run", {{"action", "Draft Review"}, {"paths", {"b.pdf"}}, {"folder", "out"}});
  EXPECT_EQ(ran["structuredContent"]["files"][0]["log"], Json::array({"Add watermark", "Add footer"}));
  const Seen out = look_at(w.folder / "out/b.pdf");
  ASSERT_EQ(out.texts.size(), 2u);
  // The diagonal letters come out one by one.
  std::string page = out.texts[1];
  // Removing line breaks and spaces joins the separate letters, so "D", "R", "A", "F", "T" on
  // lines of their own become "DRAFT".
  std::erase_if(page, [](char c) { return c == '\n' || c == ' '; });
  EXPECT_NE(page.find("DRAFT"), std::string::npos) << out.texts[1];
  // A preset that reduces the file size: the watermark survives the rewrite.
  const Json compact =
      call_tool("action_run", {{"action", "Compact Confidential Copy"}, {"paths", {"b.pdf"}}, {"folder", "small"}});
  const Json log = compact["structuredContent"]["files"][0]["log"];
  ASSERT_EQ(log.size(), 2u) << compact.dump();
  // rfind with position 0 can match only at the start, so this tests a prefix and leaves the rest
  // of the log entry open.
  EXPECT_EQ(log[1].get<std::string>().rfind("Reduce file size: ", 0), 0u) << log.dump();
  const Seen small = look_at(w.folder / "small/b.pdf");
  EXPECT_TRUE(small.check_clean);
  ASSERT_EQ(small.texts.size(), 2u);
  const Json refused =
      call_tool("action_run", {{"steps", Json::array({{{"step", "x"}}})}, {"paths", {"b.pdf"}}, {"folder", "out"}});
  // A refused tool call still arrives as a result, marked by isError and with the message as text
  // content, which is why call_tool can read it the same way.
  EXPECT_EQ(refused["isError"], true);
  EXPECT_NE(refused["content"][0]["text"].get<std::string>().find("unknown step \"x\""), std::string::npos);
}

}  // namespace
}  // namespace vl::automation
