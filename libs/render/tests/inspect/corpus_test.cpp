// Every corpus file opens (or fails with an open error) in a child process
// with time and memory limits, and what the inspection lists agrees with the
// peer tools: fonts with pdffonts, attachments with pdfdetach (byte for
// byte), outlines with mutool, page labels with qpdf's JSON (pdfinfo of this
// poppler does not print labels).
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "base/read_only_bytes.hpp"
#include "cos/page_labels.hpp"
#include "render/inspect/open_document.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/self_child.hpp"

namespace vl::render::inspect {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each file is inspected by running the InspectOne test of this same binary in a child process,
// steered by these environment variables. The child prints one JSON summary line and writes
// extracted attachments into a folder; run_child turns the line back into a ChildResult. Two tests
// start their children directly, one for opening and one for passwords. The peer tests share one
// set of results, built once by their fixture, and compare it with the output of external tools.
// Most tests end with a minimum count, so that skipping too many files fails instead of passing
// quietly.
constexpr const char* kChildFile = "VL_RENDER_CHILD_FILE";
constexpr const char* kChildPassword = "VL_RENDER_CHILD_PASSWORD";
constexpr const char* kChildOut = "VL_RENDER_CHILD_OUT";
constexpr unsigned kSecondsPerFile = 60;

// What the child reports of one opened document.
json summary(const OpenedDocument& doc) {
  // The rows are arrays read by position in the peer tests: outline rows are level, title, page;
  // font rows are name, subtype, embedded; attachment rows are file name and whether it came from
  // the name tree. Reordering a row means changing its readers too.
  json out;
  out["labels"] = json::array();
  for (const PageGeometry& page : doc.pages) out["labels"].push_back(page.label);
  // Starting from an explicit empty array makes a document without entries report [] and not null.
  // The outline test compares with json::array(), which is not equal to null.
  out["outline"] = json::array();
  // A lambda cannot name itself, so it receives itself as self; the written return type is what
  // lets it call itself before its body is complete. An item is pushed before its children, which
  // gives the top-to-bottom order of a printed outline.
  const auto flatten = [&](const auto& self, const std::vector<OutlineItem>& items, int level) -> void {
    for (const OutlineItem& item : items) {
      out["outline"].push_back({level, item.title, item.destination ? json(item.destination->page) : json()});
      self(self, item.children, level + 1);
    }
  };
  flatten(flatten, doc.outline, 0);
  out["outline_truncated"] = doc.outline_truncated;
  out["fonts"] = json::array();
  for (const FontInfo& font : doc.fonts) out["fonts"].push_back({font.name, font.subtype, font.embedded});
  out["attachments"] = json::array();
  for (const AttachmentInfo& a : doc.attachments) {
    // With a string first, push_back on a JSON object would take this pair as key and value. The
    // target is already an array, so the pair is stored as a two-element row.
    out["attachments"].push_back({a.file_name, std::holds_alternative<origin::NameTree>(a.origin)});
  }
  out["annotations"] = doc.annotations.size();
  out["links"] = doc.links.size();
  out["fields"] = doc.fields.size();
  out["layers"] = doc.layers.size();
  out["warnings"] = doc.warnings;
  return out;
}

// The child side: opens one file, extracts its attachments into the output
// folder (named by position) and prints "RESULT " and a JSON line. Does
// nothing unless started by run_child.
TEST(CorpusChild, InspectOne) {
  const char* file = std::getenv(kChildFile);
  if (!file) GTEST_SKIP() << "only run as a child of the corpus tests";
  // Called before the file is read, so that reading and parsing both happen after the limits are
  // entered.
  testkit::enter_child_limits();
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file));
  std::optional<std::string> password;
  // An unset variable leaves the password as nullopt, which is distinct from a variable set to an
  // empty string.
  if (const char* p = std::getenv(kChildPassword)) password = p;
  auto opened = open_document(bytes, password);
  json out;
  if (!opened.ok()) {
    out["error"] = opened.error().message();
  } else {
    out = summary(opened.value());
    const char* dir = std::getenv(kChildOut);
    // Without an output folder dir is null and the loop never runs, so nothing is extracted.
    for (std::size_t i = 0; dir && i < opened.value().attachments.size(); ++i) {
      auto extracted = extract_attachment(bytes, password, opened.value().attachments[i]);
      // A failed extraction leaves a gap in the numbering: the file named 2 still belongs to
      // attachments[2] when 1 could not be written.
      if (!extracted.ok()) continue;
      std::ofstream(fs::path(dir) / std::to_string(i), std::ios::binary)
          .write(reinterpret_cast<const char*>(extracted.value().data()),
                 static_cast<std::streamsize>(extracted.value().size()));
    }
  }
  // An indent of -1 keeps the JSON on one line, which run_child relies on when it cuts at the next
  // newline. The replace handler substitutes invalid UTF-8 in titles or names, where the default
  // handler would throw and no result would be printed.
  std::printf("RESULT %s\n", out.dump(-1, ' ', false, json::error_handler_t::replace).c_str());
  std::fflush(stdout);
}

// finished says that the child ended well and printed a result, not that the document opened: an
// open error is a finished run whose summary holds "error". detail is filled only for unfinished
// runs.
struct ChildResult {
  bool finished = false;
  json summary;
  std::string detail;
};

// Runs CorpusChild.InspectOne in a fresh process of this binary.
ChildResult run_child(const fs::path& file, const std::optional<std::string>& password, const fs::path& out_dir = {}) {
  std::vector<std::string> environment{std::string(kChildFile) + "=" + file.string()};
  if (password) environment.push_back(std::string(kChildPassword) + "=" + *password);
  if (!out_dir.empty()) environment.push_back(std::string(kChildOut) + "=" + out_dir.string());
  const testkit::ProcessResult run =
      testkit::run_test_in_child("CorpusChild.InspectOne", std::move(environment), kSecondsPerFile);
  ChildResult result;
  const std::size_t at = run.out.find("RESULT ");
  // Both conditions count: a child that printed its result but then ended badly is still a
  // failure.
  if (!run.ok() || at == std::string::npos) {
    result.detail = run.describe() + ": " + run.err.substr(0, 300);
    return result;
  }
  result.finished = true;
  // Skips the seven characters of "RESULT " and stops before the newline. With the marker at 20
  // and the newline at 29, the JSON is the 29 - 20 - 7 = 2 characters from 27, such as {}.
  result.summary = json::parse(run.out.substr(at + 7, run.out.find('\n', at) - at - 7));
  return result;
}

// Keeps the manifest's order and lists a file once even when several kinds match, because the
// inner loop stops at the first match.
std::vector<testkit::CorpusFile> tagged(std::initializer_list<std::string_view> kinds) {
  std::vector<testkit::CorpusFile> out;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    for (std::string_view kind : kinds) {
      if (file.has_kind(kind)) {
        out.push_back(file);
        break;
      }
    }
  }
  return out;
}

// Files whose manifest page count is not what a walk of the page tree gives.
const std::map<std::string, std::string> kPageCountExceptions = {
    {"qpdf__many-nulls.pdf", "the root's /Count says 0 but its /Kids hold one page"},
};

TEST(Corpus, EveryFileOpensOrFailsWithinTheLimits) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::vector<testkit::CorpusFile> files = testkit::corpus_manifest();
  ASSERT_GT(files.size(), 200u);
  // Sized before the jobs start, so each job writes only its own slot and the vector never
  // reallocates under them.
  std::vector<ChildResult> results(files.size());
  testkit::run_parallel(files.size(), 4,
                        [&](std::size_t i) { results[i] = run_child(files[i].path, files[i].user_password); });
  std::size_t opened = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_TRUE(results[i].finished) << files[i].name << ": " << results[i].detail;
    if (!results[i].finished || results[i].summary.contains("error")) continue;
    ++opened;
    // summary writes one label per page, so the number of labels serves as the page count. It is
    // compared only where the manifest gives a count and records 0 for qpdf_check.
    if (files[i].pages && files[i].qpdf_check == 0 && !kPageCountExceptions.count(files[i].name)) {
      EXPECT_EQ(results[i].summary["labels"].size(), *files[i].pages) << files[i].name;
    }
  }
  // Open errors are tolerated one by one but not in bulk: of 250 files, at least 201 must open.
  EXPECT_GT(opened, files.size() * 8 / 10);
}

TEST(Corpus, PasswordsAreAskedForAndChecked) {
  VL_SKIP_WITHOUT_CORPUS();
  std::size_t checked = 0;
  for (const testkit::CorpusFile& file : tagged({"needs-password"})) {
    // Some Unicode passwords are meant to fail (the file was made with
    // another normalisation).
    if (!file.user_password || file.user_password->empty() || file.has_kind("unicode-password")) continue;
    SCOPED_TRACE(file.name);
    const ChildResult none = run_child(file.path, std::nullopt);
    ASSERT_TRUE(none.finished) << none.detail;
    // value gives an empty string when there is no error, so a document that wrongly opens fails
    // here on the message.
    EXPECT_EQ(none.summary.value("error", ""), "the document is protected by a password");
    const ChildResult wrong = run_child(file.path, "not the password");
    ASSERT_TRUE(wrong.finished) << wrong.detail;
    EXPECT_EQ(wrong.summary.value("error", ""), "the password is incorrect");
    const ChildResult right = run_child(file.path, file.user_password);
    ASSERT_TRUE(right.finished) << right.detail;
    EXPECT_FALSE(right.summary.contains("error")) << right.summary.value("error", "");
    ++checked;
  }
  EXPECT_GE(checked, 3u);
}

// The files tagged with what the inspection lists, each inspected in a child.
struct Inspected {
  testkit::CorpusFile file;
  ChildResult result;
  fs::path attachments;  // the child's extracted attachments
};

// The list and its folders are completed before any job starts, since push_back could move the
// elements the jobs refer to and the child's ofstream does not create folders. The folder number
// is the size before the push, so it equals the item's index.
std::vector<Inspected> inspect_tagged(const fs::path& scratch) {
  std::vector<Inspected> out;
  for (const testkit::CorpusFile& file :
       tagged({"outlines", "page-labels", "attachments", "annotations", "forms", "optional-content", "cjk"})) {
    out.push_back({file, {}, scratch / std::to_string(out.size())});
    fs::create_directories(out.back().attachments);
  }
  testkit::run_parallel(out.size(), 4, [&](std::size_t i) {
    out[i].result = run_child(out[i].file.path, out[i].file.user_password, out[i].attachments);
  });
  return out;
}

// The suite-level setup runs the children once and every peer test reads the same results. Without
// a corpus scratch_ stays empty, and the teardown then removes nothing.
class CorpusPeers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testkit::corpus_available()) return;
    // The process id keeps test runs going on at the same time out of each other's folders.
    scratch_ = fs::temp_directory_path() / ("render_corpus_" + std::to_string(getpid()));
    inspected_ = inspect_tagged(scratch_);
  }
  static void TearDownTestSuite() {
    if (!scratch_.empty()) fs::remove_all(scratch_);
  }
  // The inspected files that opened, with the peer's password argument.
  static std::vector<const Inspected*> opened() {
    // The pointers go into inspected_, which must therefore not change after the suite setup.
    std::vector<const Inspected*> out;
    for (const Inspected& i : inspected_) {
      EXPECT_TRUE(i.result.finished) << i.file.name << ": " << i.result.detail;
      if (i.result.finished && !i.result.summary.contains("error")) out.push_back(&i);
    }
    return out;
  }
  // The password goes right after the program name and the path goes last, so argv must already
  // hold the program. For the password x, {"pdfdetach", "-list"} becomes pdfdetach -upw=x -list
  // and the path.
  static std::vector<std::string> with_password(std::vector<std::string> argv, const Inspected& i,
                                                const std::string& option) {
    if (i.file.user_password && !i.file.user_password->empty()) {
      argv.insert(argv.begin() + 1, option + *i.file.user_password);
    }
    argv.push_back(i.file.path.string());
    return argv;
  }

  static inline fs::path scratch_;
  static inline std::vector<Inspected> inspected_;
};

// pdffonts lists the fonts of form XObjects and annotations too, so every
// font listed here must be among its fonts, with the same embedding.
const std::map<std::string, std::string> kFontExceptions = {
    {"pdfjs__noembed-sjis.pdf", "pdffonts stops without its Japanese language pack and lists nothing"},
};

TEST_F(CorpusPeers, FontsAgreeWithPdffonts) {
  VL_SKIP_WITHOUT_CORPUS();
  std::size_t compared = 0;
  for (const Inspected* i : opened()) {
    if (kFontExceptions.count(i->file.name)) continue;
    const testkit::ProcessResult peer = testkit::run_tool(with_password({"pdffonts"}, *i, "-upw="));
    if (!peer.ok()) continue;
    std::istringstream lines(peer.out);
    std::string header, dashes, line;
    std::getline(lines, header);
    std::getline(lines, dashes);
    // The first run of dashes gives the width of the name column. Names are cut by width and not
    // at a space, because a font name may contain spaces.
    const std::size_t name_width = dashes.find(' ');
    const std::size_t emb_at = header.find("emb");
    // Name and embedding are kept as a pair, so one name can be listed both embedded and not
    // embedded, and either form matches.
    std::set<std::pair<std::string, bool>> listed;
    while (std::getline(lines, line)) {
      if (line.size() < emb_at + 3) continue;
      std::string name = line.substr(0, name_width);
      name.erase(name.find_last_not_of(' ') + 1);
      // Drops a subset tag of six capitals and a plus sign: ABCDEF+Arial becomes Arial, the form
      // compared with the names in the summary.
      if (std::regex_match(name.substr(0, 7), std::regex("[A-Z]{6}\\+"))) name.erase(0, 7);
      listed.emplace(name, line.compare(emb_at, 3, "yes") == 0);
    }
    for (const json& font : i->result.summary["fonts"]) {
      const std::string name = font[0];
      if (name == "(unnamed)") continue;
      EXPECT_TRUE(listed.count({name, font[2].get<bool>()})) << i->file.name << ": " << name;
      ++compared;
    }
  }
  EXPECT_GE(compared, 150u);
}

TEST_F(CorpusPeers, AttachmentsAreTheBytesPdfdetachSaves) {
  VL_SKIP_WITHOUT_CORPUS();
  std::size_t compared = 0;
  for (const Inspected* i : opened()) {
    const testkit::ProcessResult list = testkit::run_tool(with_password({"pdfdetach", "-list"}, *i, "-upw="));
    if (!list.ok()) continue;
    const json& ours = i->result.summary["attachments"];
    // Stops the test on a different count, because the numbering below pairs the two lists entry
    // by entry.
    ASSERT_EQ(std::to_string(ours.size()) + " embedded files", list.out.substr(0, list.out.find('\n'))) << i->file.name;
    // pdfdetach lists the name tree first, then the annotations' files.
    std::vector<std::size_t> order;
    // order maps the peer's position to ours. If ours are annotation, tree, tree, the two passes
    // give 1, 2, 0.
    for (bool name_tree : {true, false}) {
      for (std::size_t k = 0; k < ours.size(); ++k) {
        if (ours[k][1].get<bool>() == name_tree) order.push_back(k);
      }
    }
    // Only its embedded file is encrypted, under a password not known:
    // pdfdetach saves the stored ciphertext, extraction here asks for the
    // password instead (checked with a known one in the attachment tests).
    if (i->file.name == "pdfjs__encrypted-attachment.pdf") continue;
    for (std::size_t n = 0; n < order.size(); ++n) {
      // The "peer" prefix keeps these files apart from the child's, which have plain numbers in
      // the same folder.
      const fs::path saved = i->attachments / ("peer" + std::to_string(n));
      // pdfdetach numbers files from 1, hence n + 1.
      const testkit::ProcessResult save = testkit::run_tool(
          with_password({"pdfdetach", "-save", std::to_string(n + 1), "-o", saved.string()}, *i, "-upw="));
      ASSERT_TRUE(save.ok()) << save.describe();
      EXPECT_EQ(testkit::read_file(i->attachments / std::to_string(order[n])), testkit::read_file(saved))
          << i->file.name << ": " << ours[order[n]][0];
      ++compared;
    }
  }
  EXPECT_GE(compared, 6u);
}

// A label as qpdf gives it: the range's dictionary with /St already moved
// to the page.
std::string label_from_qpdf(const json& label, std::size_t index) {
  // A page without a label gets its ordinal number: index 0 gives "1".
  if (label.is_null()) return std::to_string(index + 1);
  const std::int64_t start = label.value("/St", 1);
  std::string prefix = label.value("/P", "");
  // qpdf's newer JSON format marks text strings with "u:", which is not part of the label.
  // Searching backwards from position 0 is a starts-with test.
  if (prefix.rfind("u:", 0) == 0) prefix.erase(0, 2);
  const std::string style = label.value("/S", "");
  std::string numeral;
  if (style == "/D") numeral = std::to_string(start);
  if (style == "/r" || style == "/R")
    numeral = cos::page_labels::roman(static_cast<std::uint64_t>(start), 1024).value_or("");
  if (style == "/a" || style == "/A")
    numeral = cos::page_labels::alphabetic(static_cast<std::uint64_t>(start), 1024).value_or("");
  // Both letter cases share one conversion above, and only the capital styles are raised here. The
  // unsigned char parameter matters because toupper is undefined for negative values.
  if (style == "/R" || style == "/A") {
    std::transform(numeral.begin(), numeral.end(), numeral.begin(), [](unsigned char c) { return std::toupper(c); });
  }
  // Prefix "A-" with style /D and start 3 gives "A-3"; without a style it is "A-" alone. When both
  // parts are empty, the ordinal page number is used.
  const std::string text = prefix + numeral;
  return text.empty() ? std::to_string(index + 1) : text;
}

TEST_F(CorpusPeers, PageLabelsAgreeWithQpdf) {
  VL_SKIP_WITHOUT_CORPUS();
  std::size_t compared = 0, labelled = 0;
  for (const Inspected* i : opened()) {
    const testkit::ProcessResult peer =
        testkit::run_tool(with_password({"qpdf", "--json", "--json-key=pages"}, *i, "--password="));
    // The output is tested and not the exit status, since qpdf also exits with a nonzero status
    // for mere warnings.
    if (peer.out.empty()) continue;
    const json pages = json::parse(peer.out, nullptr, false)["pages"];
    if (!pages.is_array()) continue;
    // A range whose /St is below 1 counts from 1 here; qpdf counts from /St.
    const bool starts_below_one = std::any_of(pages.begin(), pages.end(), [](const json& page) {
      const json label = page.value("label", json());
      return label.is_object() && label.value("/St", 1) < 1;
    });
    if (starts_below_one) continue;
    std::vector<std::string> expected;
    // expected.size() is read before the push, so it is the index of the page being labelled.
    for (const json& page : pages) expected.push_back(label_from_qpdf(page.value("label", json()), expected.size()));
    EXPECT_EQ(i->result.summary["labels"].get<std::vector<std::string>>(), expected) << i->file.name;
    ++compared;
    // Counts labels that differ from the plain page number, so the last check proves that real
    // labels were compared and not just 1, 2, 3.
    for (std::size_t k = 0; k < expected.size(); ++k) labelled += expected[k] != std::to_string(k + 1);
  }
  EXPECT_GE(compared, 100u);
  EXPECT_GE(labelled, 5u);
}

// Bookmarks whose targets mutool finds otherwise.
const std::map<std::string, std::string> kOutlineExceptions = {
    {"pdfjs__issue15367.pdf", "items with /Named actions (FirstPage) get a page from mutool; they name no destination"},
};

// Turns \n, \r and \t into their control characters and otherwise keeps the character after the
// backslash, so \" gives a quote. A lone backslash at the end stays.
std::string unescape_mutool(const std::string& text) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\\' || k + 1 == text.size()) {
      out += text[k];
      continue;
    }
    const char c = text[++k];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
  }
  return out;
}

TEST_F(CorpusPeers, OutlinesAgreeWithMutool) {
  VL_SKIP_WITHOUT_CORPUS();
  std::size_t compared = 0;
  // A line is a marker, tabs for the depth, the quoted title, a tab and the target. The greedy
  // title runs to the last quote followed by a tab, so quotes inside it are kept.
  const std::regex item(R"re(^[|+-](\t+)"(.*)"\t(.*)$)re");
  for (const Inspected* i : opened()) {
    if (kOutlineExceptions.count(i->file.name)) continue;
    std::vector<std::string> argv{"mutool", "show"};
    if (i->file.user_password && !i->file.user_password->empty())
      argv.insert(argv.end(), {"-p", *i->file.user_password});
    argv.insert(argv.end(), {i->file.path.string(), "outline"});
    const testkit::ProcessResult peer = testkit::run_tool(argv);
    // mutool drops a whole outline that loops; the walk here lists each item once.
    if (peer.err.find("error:") != std::string::npos) continue;
    json expected = json::array();
    std::istringstream lines(peer.out);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_match(line, m, item)) continue;
      std::string title = unescape_mutool(m[2]);
      title.erase(0, title.find_first_not_of(" \t\r\n"));
      title.erase(title.find_last_not_of(" \t\r\n") + 1);
      std::smatch page;
      // The match keeps iterators into the searched string, so the target needs a named copy that
      // lives until page[1] is read.
      const std::string target = m[3];
      // Targets count pages from 1 and the summary from 0: #page=3 becomes 2. Likewise, one tab in
      // the line means level 0.
      const bool has_page = std::regex_search(target, page, std::regex("^#page=(\\d+)"));
      expected.push_back(
          {static_cast<int>(m[1].length()) - 1, title, has_page ? json(std::stoul(page[1]) - 1) : json()});
    }
    // A copy, because pages are blanked in it below.
    json ours = i->result.summary["outline"];
    // mutool shows no target where we found none, and a page where we did.
    for (std::size_t k = 0; k < std::min(ours.size(), expected.size()); ++k) {
      // Where the peer gives no page, ours is not compared. The reverse, a page from the peer and
      // none from us, still fails.
      if (expected[k][2].is_null()) ours[k][2] = nullptr;
    }
    EXPECT_EQ(ours, expected) << i->file.name;
    // Only files with a non-empty outline count towards the minimum, since two empty lists agree
    // without testing much.
    compared += !expected.empty();
  }
  EXPECT_GE(compared, 50u);
}

}  // namespace
}  // namespace vl::render::inspect
