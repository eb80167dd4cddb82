/*
 * Checks the summary that the info command prints as JSON, from a full byte-for-byte comparison
 * down to single keys. Tests put a small PDF in a scratch folder, or take one from the corpus, run
 * the command on it and look at exit status, standard output and standard error. Where only some
 * keys matter, info_of does the writing, running and parsing in one call. Other commands (text,
 * render, run) come in where a summary has to agree with what they make of the same file, and
 * installed PDF tools serve as an outside check when present.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "cli_test_support.hpp"
#include "sample_pdf.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::cli {
namespace {

using test::run_cli;
using test::write_in;
using testkit::ScratchDir;

// info of a file made from the objects; the output parsed.
nlohmann::json info_of(const ScratchDir& folder, std::string_view objects, std::string_view trailer = "/Root 1 0 R") {
  // Each call writes to the same name, so a test can call this repeatedly in one folder: the
  // command has finished before the next call, and the returned JSON no longer needs the file.
  const std::string path = write_in(folder, "doc.pdf", *testkit::pdf(objects, trailer));
  const testkit::ProcessResult r = run_cli({"info", path});
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this function
  // returns one.
  EXPECT_TRUE(r.ok()) << r.err;
  // With exceptions off, output that is not JSON gives a discarded value instead of a parse error
  // thrown here.
  return nlohmann::json::parse(r.out, nullptr, false);
}

TEST(Info, SampleSummaryHasEveryKeyInOrder) {
  ScratchDir folder;
  const base::ByteVec bytes = sample::make_sample_pdf();
  const std::string path = write_in(folder, "sample.pdf", bytes);
  const testkit::ProcessResult r = run_cli({"info", path});
  ASSERT_TRUE(r.ok()) << r.err;
  EXPECT_EQ(r.err, "");
  // The whole text is compared, so a new, renamed or reordered key fails here, as does a change of
  // indentation. Only the path and the size are filled in at run time; the path is inserted
  // without JSON escaping, so it must hold no quote or backslash.
  EXPECT_EQ(r.out,
            "{\n"
            "  \"annotations\": 0,\n"
            "  \"attachments\": 0,\n"
            "  \"author\": \"The Vellarin project\",\n"
            "  \"bookmarks\": 2,\n"
            "  \"creator\": \"vellarin-sample-pdf\",\n"
            "  \"encrypted\": false,\n"
            "  \"fields\": 0,\n"
            "  \"file\": \"" +
                path +
                "\",\n"
                "  \"file_size\": " +
                std::to_string(bytes.size()) +
                ",\n"
                "  \"first_page_pt\": [\n"
                "    612.0,\n"
                "    792.0\n"
                "  ],\n"
                "  \"javascript\": false,\n"
                "  \"layers\": 0,\n"
                "  \"links\": 0,\n"
                "  \"page_labels\": [\n"
                "    \"i\",\n"
                "    \"1\"\n"
                "  ],\n"
                "  \"pages\": 2,\n"
                "  \"pdf_version\": \"1.7\",\n"
                "  \"producer\": \"Vellarin\",\n"
                "  \"tagged\": false,\n"
                "  \"title\": \"Vellarin sample\",\n"
                "  \"warnings\": [],\n"
                "  \"xfa\": null,\n"
                "  \"xfa_layout\": null\n"
                "}\n");
  // pdfinfo reads the same document.
  if (testkit::tool_available("pdfinfo")) {
    const testkit::ProcessResult peer = testkit::run_tool({"pdfinfo", path});
    // The line end is part of the search, so a count such as 20 would not pass for 2.
    EXPECT_NE(peer.out.find("Pages:           2\n"), std::string::npos) << peer.out;
    EXPECT_NE(peer.out.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << peer.out;
    EXPECT_NE(peer.out.find("Title:           Vellarin sample\n"), std::string::npos) << peer.out;
  }
}

// A page tree with a /Kids entry pointing back up to its root: the pages
// reached are listed and drawn, and info says what was passed over.
TEST(Info, PageTreeLoopKeepsItsPagesForInfoTextAndRender) {
  ScratchDir folder;
  const std::string path = write_in(folder, "loop.pdf", *testkit::pdf(testkit::looping_page_tree()));
  const testkit::ProcessResult info = run_cli({"info", path});
  ASSERT_TRUE(info.ok()) << info.err;
  const nlohmann::json summary = nlohmann::json::parse(info.out, nullptr, false);
  EXPECT_EQ(summary["pages"], 3);
  // Comparing the complete array also proves that the loop is reported once and that nothing else
  // is warned about.
  EXPECT_EQ(summary["warnings"],
            nlohmann::json::array(
                {"Object 2 0 is reached again in the page tree (a loop or a repeated /Kids entry) and read once."}));

  // The last page is the telling one: it can be read only if the walk went on to the end of the
  // tree.
  const testkit::ProcessResult text = run_cli({"text", path, "--page", "3"});
  ASSERT_TRUE(text.ok()) << text.err;
  EXPECT_EQ(text.out, "Page three\n");

  const std::string png = test::path_in(folder, "page3.png");
  const testkit::ProcessResult render = run_cli({"render", path, "--page", "3", "--out", png});
  ASSERT_TRUE(render.ok()) << render.err;
  // Only that a picture was written is checked, not what it shows.
  EXPECT_GT(testkit::read_file(png).size(), 0u);

  // The peers read the same three pages.
  if (testkit::tool_available("pdftotext")) {
    // "Page three" is ten characters long; the cut drops the line and page ends that pdftotext
    // puts after the text.
    EXPECT_EQ(testkit::run_tool({"pdftotext", "-f", "3", "-l", "3", path, "-"}).out.substr(0, 10), "Page three");
  }
}

TEST(Info, LabelsNamesAndFormsAsTheDocumentHasThem) {
  ScratchDir folder;
  using testkit::document;
  using testkit::obj;
  // Three pages labelled i, ii, 1.
  const auto labelled = info_of(folder, document("/PageLabels << /Nums [0 << /S /r >> 2 << /S /D >>] >>", 3));
  // /Nums keys are page indexes from 0: the roman range starts at index 0 and covers two pages,
  // then the decimal range starts at index 2 and counts from 1 again, hence i, ii, 1.
  EXPECT_EQ(labelled["page_labels"], nlohmann::json({"i", "ii", "1"}));
  // Twenty pages list eight labels.
  const auto twenty = info_of(folder, document("", 20));
  // The limit applies to the labels alone; the page count stays complete.
  EXPECT_EQ(twenty["pages"], 20);
  EXPECT_EQ(twenty["page_labels"], nlohmann::json({"1", "2", "3", "4", "5", "6", "7", "8"}));
  // Without an Info dictionary every name is null.
  for (const char* key : {"title", "author", "creator", "producer"}) EXPECT_TRUE(twenty[key].is_null()) << key;
  // An Info dictionary with some of them.
  const auto named =
      info_of(folder, document("", 1) + obj(9, "<< /Title (T) /Producer (P) >>"), "/Root 1 0 R /Info 9 0 R");
  EXPECT_EQ(named["title"], "T");
  EXPECT_EQ(named["producer"], "P");
  // A key missing from an existing Info dictionary gives null too, just as a missing dictionary
  // does.
  EXPECT_TRUE(named["author"].is_null());
  // XFA beside fields is static; XFA without fields needs layout.
  const auto static_form =
      info_of(folder, document("/AcroForm << /Fields [9 0 R] /XFA (x) >>", 1) +
                          obj(9, "<< /FT /Tx /T (name) /Subtype /Widget /P 3 0 R /Rect [0 0 10 10] >>"));
  EXPECT_EQ(static_form["xfa"], "static");
  EXPECT_TRUE(static_form["xfa_layout"].is_null());
  // Object 9 is field and widget in one, and is counted once.
  EXPECT_EQ(static_form["fields"], 1);
  const auto dynamic_form = info_of(folder, document("/AcroForm << /Fields [] /XFA (x) >>", 1));
  EXPECT_EQ(dynamic_form["xfa"], "dynamic");
  // Packets that hold no template: the engine cannot lay the form out.
  EXPECT_TRUE(dynamic_form["xfa_layout"].is_null());
}

TEST(Info, ADynamicFormGivesTheLayoutTheEngineMakes) {
  // Has to come before the corpus path is used, since the form is read from there.
  VL_SKIP_WITHOUT_CORPUS();
  const std::string original = (testkit::corpus_dir() / "pdfium__email_recommended.pdf").string();
  // One expected value serves both the original and the saved copy, which is how the two summaries
  // are shown to be equal.
  const auto layout = nlohmann::json::parse(R"({"fields":10,"pages":1,"warnings":[]})");
  const testkit::ProcessResult r = run_cli({"info", original});
  ASSERT_TRUE(r.ok()) << r.err;
  const auto info = nlohmann::json::parse(r.out, nullptr, false);
  EXPECT_EQ(info["xfa"], "dynamic");
  EXPECT_EQ(info["xfa_layout"], layout);
  // Saved as laid out: still a dynamic form, whose stored record gives the
  // same summary.
  ScratchDir folder;
  // The copy keeps the corpus file untouched and puts the form under the folder given as --root,
  // where the relative paths of both steps are found.
  std::filesystem::copy_file(original, folder.path() / "form.pdf");
  const std::string steps = write_in(folder, "steps.json",
                                     R"([{"tool": "doc_open", "args": {"path": "form.pdf"}},)"
                                     R"( {"tool": "doc_save", "args": {"doc": 1, "path": "laid.pdf"}}])");
  const testkit::ProcessResult saved = run_cli({"run", "--script", steps, "--root", folder.path().string()});
  ASSERT_TRUE(saved.ok()) << saved.err;
  const testkit::ProcessResult again = run_cli({"info", (folder.path() / "laid.pdf").string()});
  ASSERT_TRUE(again.ok()) << again.err;
  const auto laid = nlohmann::json::parse(again.out, nullptr, false);
  EXPECT_EQ(laid["xfa"], "dynamic");
  EXPECT_EQ(laid["xfa_layout"], layout);
  // The laid-out fields are now counted as the file's own, and match the 10 in the layout summary.
  EXPECT_EQ(laid["fields"], 10);
}

TEST(Info, InspectionFailuresAreReportedWithTheirOwnText) {
  ScratchDir folder;
  const std::string garbage = write_in(folder, "garbage.pdf", "this is no PDF at all");
  const testkit::ProcessResult r = run_cli({"info", garbage});
  EXPECT_TRUE(r.exited_with(1));
  EXPECT_EQ(r.out, "");
  // Only the start is compared, so any detail after it may change; the path must appear as it was
  // given.
  EXPECT_TRUE(r.err.starts_with("vellarin-cli: " + garbage + ": the file is not a readable PDF")) << r.err;
}

}  // namespace
}  // namespace vl::cli
