/*
 * Runs text recognition on scans made during the test from pages with known words, so the expected
 * text is known beforehand. One group of tests works on a document open in the session, where
 * recognition is a single undo step and pages that already have text are skipped. The other gives
 * a list of files to the batch tool, which writes copies into a folder, and checks their names,
 * their bytes and what remains after a cancel. Results are judged by the tool's reply and, where
 * pdftotext is installed, also by what that program reads from the saved PDF. The recognition
 * tests need the language models to be installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ocr/models.hpp"
#include "testkit/corpus.hpp"
#include "testkit/scanned_pages.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::call;
using test::refusal;

// Creates the parent folders first, as a stream does not. Binary mode keeps the bytes exact on
// every platform, and the unnamed stream is flushed and closed at the end of the statement, so the
// file is complete when the function returns.
void write_file(const fs::path& path, const base::ByteVec& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The empty braces are the end-of-stream iterator. A file that can't be opened reads as no bytes,
// so a missing copy shows up as a failed comparison.
base::ByteVec read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The size is compared first because std::equal reads as many bytes from the second range as the
// prefix has.
bool starts_with(const base::ByteVec& bytes, const base::ByteVec& prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

TEST(OcrTools, StatusListsFoldersAndTheLanguages) {
  Session session;
  const Json status = call(session, "ocr_status", Json::object());
  EXPECT_EQ(status["available"], true);
  // Those whose models scripts/setup.sh installs.
  EXPECT_EQ(status["languages"], Json::parse(R"([{"code":"en","name":"English"},{"code":"fr","name":"Français"},
                                                 {"code":"de","name":"Deutsch"},{"code":"pl","name":"Polski"}])"));
  // The folders depend on the machine, so the expected list comes from the function that finds
  // them, in the same order.
  Json folders = Json::array();
  for (const fs::path& folder : vl::ocr::model_folders()) folders.push_back(folder.string());
  EXPECT_EQ(status["search_dirs"], folders);
}

TEST(OcrTools, ArgumentMessages) {
  Session session;
  const Json doc = test::open_pdf(session, testkit::numbered_pdf(4));
  // The document has four pages, so page 5 is the first one out of range. Language codes are
  // matched exactly, so "EN" is not taken for "en".
  struct Case {
    Json args;
    std::string message;
  } cases[] = {
      {{{"doc", doc}, {"dpi", "300"}}, "dpi must be a number"},
      {{{"doc", doc}, {"language", 5}}, "language must be a string"},
      {{{"doc", doc}, {"language", "EN"}}, "unsupported language \"EN\""},
      {{{"doc", doc}, {"skip_text_pages", "yes"}}, "skip_text_pages must be true or false"},
      {{{"doc", doc}, {"pages", Json::array()}}, "pages must list at least one page"},
      {{{"doc", doc}, {"pages", {0}}}, "page numbers start at 1 (got 0)"},
      {{{"doc", doc}, {"pages", {5}}}, "page 5 is out of range: the document has 4 pages"},
      {{{"doc", doc}, {"pages", "1"}}, "pages must be an array of integers"},
      // The options are read before the document.
      {{{"doc", 99}, {"dpi", "300"}}, "dpi must be a number"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(session, "ocr_recognize", c.args), c.message) << c.args.dump();
}

TEST(OcrTools, RecognizeIsOneUndoStep) {
  Session session;
  // The first page is a scan with three words and the second a blank one, so the reply has to
  // cover a page on which nothing is found.
  const Json doc = test::open_pdf(
      session, testkit::scan_of({testkit::text_page(testkit::kScannedWords), testkit::text_page("")})->to_vec());
  // A dpi of 5000 is accepted and not refused, and the pages are given in reverse to show that the
  // reply keeps the order asked for.
  const Json result = call(session, "ocr_recognize", {{"doc", doc}, {"dpi", 5000}, {"pages", {2, 1}}});
  EXPECT_EQ(result, Json::parse(R"({"pages":[{"page":2,"text":"","words":0},
                                             {"page":1,"text":"Vellarin recognises 12345","words":3}],
                                    "words":3})"));
  EXPECT_EQ(call(session, "edit_undo", {{"doc", doc}})["undone"], "Recognize text");
  // Two pages were recognised, but after one undo nothing is left to take back.
  EXPECT_EQ(refusal(session, "edit_undo", {{"doc", doc}}), "nothing to undo");
}

// A line in each language, typeset by the program (letters outside
// WinAnsiEncoding in an installed face it embeds), drawn by its renderer at
// 300 dpi as a scan and read with that language's model: the accented words
// come back as written, in the tool's answer, in what pdftotext reads from
// the saved file and in what text_find finds. English reads "café" too.
TEST(OcrTools, EachLanguageKeepsItsOwnLetters) {
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  // Words are separated by spaces, so a word at the end of a sentence is expected with its full
  // stop.
  struct Case {
    std::string_view language;
    std::string_view line;
    std::vector<std::string> words;  // among those read
  } cases[] = {
      {"fr",
       "Le caf\u00e9 de notre \u00e9l\u00e8ve est d\u00e9j\u00e0 l\u00e0.",
       {"caf\u00e9", "\u00e9l\u00e8ve", "d\u00e9j\u00e0"}},
      {"de",
       "Die Stra\u00dfe f\u00fchrt \u00fcber gro\u00dfe Br\u00fccken.",
       {"Stra\u00dfe", "f\u00fchrt", "\u00fcber", "gro\u00dfe", "Br\u00fccken."}},
      {"pl",
       "Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144 w \u0141odzi.",
       {"Za\u017c\u00f3\u0142\u0107", "g\u0119\u015bl\u0105", "ja\u017a\u0144", "\u0141odzi."}},
      {"en", "The caf\u00e9 opens at nine.", {"caf\u00e9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Session session;
    // Typeset as real text first; scan_of then turns the page into an image, so the letters
    // checked below can only come from recognition.
    const engine::FileBytes typeset = session.engine().create_from_bytes("line", c.line).value();
    const Json doc = test::open_pdf(session, testkit::scan_of({typeset}, 300)->to_vec());
    const Json result = call(session, "ocr_recognize", {{"doc", doc}, {"language", c.language}});
    const std::string text = result["pages"][0]["text"];
    // Looks for the word anywhere in the text of the only page, so a misread neighbour does not
    // fail the test.
    for (const std::string& word : c.words) EXPECT_NE(text.find(word), std::string::npos) << word << " in " << text;

    // Saved as bytes so that a program outside this code base can read the recognised text as
    // well.
    const engine::FileBytes saved = session.engine().save_incremental_bytes(doc.get<engine::DocumentId>()).value();
    const std::vector<std::string> read = testkit::texts(testkit::pdftotext_words(*saved));
    for (const std::string& word : c.words) {
      // Stricter than the search above: the word has to stand alone in the list, so a wrong word
      // break in the saved text fails here.
      EXPECT_NE(std::find(read.begin(), read.end(), word), read.end())
          << word << " not among pdftotext's words " << testing::PrintToString(read);
      const Json found = call(session, "text_find", {{"doc", doc}, {"query", word}});
      // Exactly one match: the word can be found, and the recognised text was not added twice.
      EXPECT_EQ(found["count"], 1) << word << ": " << found.dump();
    }
  }
}

// The recognised words are invisible text in a standard font, which PDF/A
// lets stay unembedded: a recognised scan still converts.
TEST(OcrTools, ARecognisedScanConvertsToPdfA) {
  Session session;
  const Json doc = test::open_pdf(session, testkit::scan_of({testkit::text_page(testkit::kScannedWords)})->to_vec());
  // Stops here when nothing was recognised, since converting a scan without added text would not
  // test the font rule.
  ASSERT_EQ(call(session, "ocr_recognize", {{"doc", doc}})["words"], 3);
  const Json converted = call(session, "pdfa_convert", {{"doc", doc}, {"level", "2b"}});
  EXPECT_EQ(converted["compliant"], true) << converted.dump(1);
  EXPECT_EQ(converted["issues"], Json::array()) << converted.dump(1);
}

TEST(OcrTools, PagesWithTextAreSkippedWithoutAStep) {
  Session session;
  const Json doc = test::open_pdf(session, testkit::numbered_pdf(2));
  const Json result = call(session, "ocr_recognize", {{"doc", doc}});
  // A skipped page carries a reason in place of text and words, and the total is still given as 0.
  EXPECT_EQ(result, Json::parse(R"({"pages":[{"page":1,"skipped":"the page already contains text"},
                                             {"page":2,"skipped":"the page already contains text"}],
                                    "words":0})"));
  // A run that changes nothing must not put an empty step on the undo list.
  EXPECT_EQ(refusal(session, "edit_undo", {{"doc", doc}}), "nothing to undo");
}

// A real paper with text on every page: nothing is recognised, no step.
TEST(OcrTools, TypesetPaperIsSkippedPageByPage) {
  VL_SKIP_WITHOUT_CORPUS();
  Session session;
  const Json doc = test::open_pdf(session, testkit::read_file(testkit::corpus_dir() / "pdfjs__tracemonkey.pdf"));
  const Json result = call(session, "ocr_recognize", {{"doc", doc}});
  // Checked before the loop, which would pass without checking anything if the list were empty.
  ASSERT_EQ(result["pages"].size(), 14u);
  for (const Json& page : result["pages"]) EXPECT_EQ(page["skipped"], "the page already contains text") << page;
  EXPECT_EQ(result["words"], 0);
  EXPECT_EQ(refusal(session, "edit_undo", {{"doc", doc}}), "nothing to undo");
}

TEST(OcrTools, FilesGetSearchableCopiesUnderFreeNames) {
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  testkit::ScratchDir dir;
  const engine::FileBytes scan = testkit::scan_of({testkit::text_page(testkit::kScannedWords)});
  const base::ByteVec text = testkit::text_page("Already text")->to_vec();
  // The two scans have the same name in different folders, and the first one's folder is also the
  // output folder. So scan.pdf is taken from the start, and the copies have to become "scan
  // (2).pdf" and "scan (3).pdf".
  const fs::path first = dir.path() / "a" / "scan.pdf";
  const fs::path second = dir.path() / "b" / "scan.pdf";
  const fs::path typed = dir.path() / "a" / "typed.pdf";
  write_file(first, scan->to_vec());
  write_file(second, scan->to_vec());
  write_file(typed, text);
  Session session;
  // The first input's own folder as output: the input stays as it was.
  const fs::path out = dir.path() / "a";
  const Json result = call(
      session, "ocr_recognize_files",
      {{"folder", out.string()},
       {"paths",
        {first.string(), second.string(), (dir.path() / "gone.pdf").string(), typed.string(), dir.path().string()}}});
  // One entry for each path, in the order given. The missing file and the folder get an error
  // entry of their own and don't stop the files after them.
  ASSERT_EQ(result["files"].size(), 5u) << result.dump();
  const Json& files = result["files"];
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(files[0], (Json{{"output", (out / "scan (2).pdf").string()},
                            {"path", first.string()},
                            {"skipped_pages", Json::array()},
                            {"words", 3}}));
  EXPECT_EQ(files[1]["output"], (out / "scan (3).pdf").string());
  EXPECT_EQ(files[2], (Json{{"error", (dir.path() / "gone.pdf").string() + ": no such file"},
                            {"path", (dir.path() / "gone.pdf").string()}}));
  // The page had text already, so it is listed as skipped, yet the file still gets its copy.
  EXPECT_EQ(files[3], (Json{{"output", (out / "typed (2).pdf").string()},
                            {"path", typed.string()},
                            {"skipped_pages", {1}},
                            {"words", 0}}));
  EXPECT_EQ(files[4]["error"], dir.path().string() + ": not a regular file");
  // The input shares its folder with the output and must keep its bytes.
  EXPECT_EQ(read_file(first), *scan);
  // The copy begins with every byte of the input and is longer, so the recognised text was
  // appended, as a PDF incremental update does, and the scan itself was not rewritten.
  const base::ByteVec copy = read_file(out / "scan (2).pdf");
  EXPECT_TRUE(starts_with(copy, scan->to_vec()));
  EXPECT_GT(copy.size(), scan->size());
  // The second scan's copy is read by an outside program, which has to find the three words in
  // order.
  EXPECT_EQ(testkit::texts(testkit::pdftotext_words(out / "scan (3).pdf")),
            (std::vector<std::string>{"Vellarin", "recognises", "12345"}));
  // Nothing recognised: the input's bytes unchanged.
  EXPECT_EQ(read_file(out / "typed (2).pdf"), text);
}

// Stopped after the first file's copy is written: the copy and the folder
// made for it go, and nothing else (no staged file) is left in the folder.
TEST(OcrTools, FilesStoppedPartWayLeaveNothingBehind) {
  testkit::ScratchDir dir;
  const engine::FileBytes scan = testkit::scan_of({testkit::text_page(testkit::kScannedWords)});
  for (const char* name : {"one.pdf", "two.pdf"}) write_file(dir.path() / "in" / name, scan->to_vec());
  Session session;
  ASSERT_TRUE(session.with_root(dir.path()).ok());
  std::vector<base::ProgressStep> steps;
  // Captured by reference in the stop check below, so giving it a new path later redirects the
  // check for the second run.
  fs::path first_copy = dir.path() / "out" / "one.pdf";
  // The first function records progress and the second tells the tool whether to stop. It answers
  // yes as soon as the first copy exists, which places the cancel between the two files.
  session.set_progress(base::Progress([&](const base::ProgressStep& step) { steps.push_back(step); },
                                      [&] { return fs::exists(first_copy); }));
  const std::string message =
      refusal(session, "ocr_recognize_files", {{"folder", "out"}, {"paths", {"in/one.pdf", "in/two.pdf"}}});
  EXPECT_EQ(message, "cancelled");
  // A single report means the second file was not worked on. The list is not cleared for the
  // second run, so it has to be checked here.
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0], (base::ProgressStep{1, 2, "file 1 of 2, page 1 of 1"}));
  EXPECT_FALSE(fs::exists(dir.path() / "out"));
  // A folder that was there stays, empty.
  fs::create_directories(dir.path() / "kept");
  first_copy = dir.path() / "kept" / "one.pdf";
  EXPECT_EQ(refusal(session, "ocr_recognize_files", {{"folder", "kept"}, {"paths", {"in/one.pdf", "in/two.pdf"}}}),
            "cancelled");
  // Only the copy is removed. The folder was not made by the call, so it is not the tool's to
  // delete.
  EXPECT_TRUE(fs::is_empty(dir.path() / "kept"));
}

// A path outside the root refuses the whole call before anything is made, while a missing file
// under the root is an error entry in an otherwise normal reply. That entry repeats the path as
// given, but its message has the full path.
TEST(OcrTools, FilesCheckEveryPathFirst) {
  testkit::ScratchDir root;
  testkit::ScratchDir elsewhere;
  Session session;
  ASSERT_TRUE(session.with_root(root.path()).ok());
  const fs::path out = root.path() / "out";
  const std::string outside = (elsewhere.path() / "scan.pdf").string();
  const std::string message = refusal(session, "ocr_recognize_files", {{"folder", "out"}, {"paths", {outside}}});
  // Only part of the message is compared, as the rest names scratch folders.
  EXPECT_NE(message.find("is outside the allowed directory"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(call(session, "ocr_recognize_files", {{"folder", "out"}, {"paths", Json::array()}}),
            Json::parse(R"({"files":[]})"));
  // The folder is made even when there are no files to put in it.
  EXPECT_TRUE(fs::is_directory(out));
  // A missing file under the root, in a folder that is missing too.
  EXPECT_EQ(call(session, "ocr_recognize_files", {{"folder", "out"}, {"paths", {"gone/scan.pdf"}}}),
            (Json{{"files",
                   {{{"error", (root.path() / "gone" / "scan.pdf").string() + ": no such file"},
                     {"path", "gone/scan.pdf"}}}}}));
}

}  // namespace
}  // namespace vl::automation
