// The Inspector's Attachments tab in the running program. Saving goes
// through the system's save dialog: a fake zenity first on PATH records
// what it is asked and answers a path. The attachment's name climbs out of
// its folder and breaks the line; the dialog is offered it as one safe file
// name in the document's folder, and the file written holds the attached
// bytes, also from a password-protected file, as qpdf extracts them. A PDF
// attachment opens as a new tab with the pages pdfinfo counts in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The braces build the string from an iterator pair, the empty pair of braces being the
// end-of-stream iterator. Binary mode keeps line breaks and zero bytes as they are. A file that
// cannot be opened reads as an empty string, so a save that wrote nothing shows up as a failed
// comparison.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AttachmentsWindow, SaveProposesOneSafeNameBesideTheDocumentAndWritesTheBytes) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__boxes.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  testkit::ScratchDir folder;
  // The length is given because a plain literal would end at the zero byte, after 8 characters: 8
  // + 1 + 5 + 1 + 1 makes 16. The zero, the line break and the 0xff would each show a save that
  // treats the bytes as text.
  const std::string payload("attached\0bytes\n\xff", 16);
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
  // and the file closed before qpdf reads it.
  std::ofstream(folder / "payload.bin", std::ios::binary) << payload;
  const fs::path document = folder / "attached.pdf";
  const auto made = testkit::run_tool({"qpdf", source.string(), document.string(), "--add-attachment",
                                       (folder / "payload.bin").string(), "--filename=../../evil\nname", "--"});
  // The test goes by the file being there, not by the exit code: qpdf exits with 3 when it wrote
  // its output but had warnings.
  ASSERT_TRUE(fs::exists(document)) << made.err;

  const fs::path saved = folder / "saved.bin";
  const fs::path argv = folder / "argv";
  fs::create_directory(folder / "programs");
  // The echoed path stands for the user's choice in the dialog, while the arguments received go to
  // argv for the check further down.
  write_recording_program(folder / "programs" / "zenity", argv, "echo '" + saved.string() + "'\n");
  Window window({document.string()}, WindowStart{.programs = folder / "programs"});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.set", {{"key", "panel"}, {"value", "attachments"}}).contains("result"));
  // The tab is drawn once the listed name is there to read.
  for (int wait = 0; wait < 100; ++wait) {
    // The name is looked for in its cleaned form, with an underscore for the line break. Running
    // out of the 100 tries, about ten seconds of sleeping, does not fail here; the click on the
    // save button below then decides.
    if (client.call("ui.inspect", {{"role", "label"}}).dump().find("evil_name") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (const std::optional<Picture> shot = screenshot(client)) {
    fs::create_directories(VL_GOLDEN_OUT);
    write_png(fs::path(VL_GOLDEN_OUT) / "attachments_panel.png", *shot);
  }

  ASSERT_TRUE(client.call("ui.click", {{"label", "Save attachment\u2026"}}).contains("result"));
  // Waiting for the notice comes before reading argv and the saved file, so both are looked at
  // only once the save has been reported.
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved " + saved.string());
  const std::vector<std::string> asked = recorded_arguments(argv);
  // The whole argument has to match: "../../evil\nname" loses its two parent steps, the line break
  // becomes "_", and the document's folder goes in front.
  EXPECT_NE(std::find(asked.begin(), asked.end(), "--filename=" + (folder / "evil_name").string()), asked.end())
      << testing::PrintToString(asked);
  EXPECT_EQ(read_all(saved), payload);
}

// The attachments panel shown and drawn: once a button of its rows is there.
void show_attachments(Client& client) {
  // A fatal assertion leaves only this helper, not the test that called it. A caller goes on to
  // its own click, which is asserted again there.
  ASSERT_TRUE(client.call("ui.set", {{"key", "panel"}, {"value", "attachments"}}).contains("result"));
  for (int wait = 0; wait < 100; ++wait) {
    if (client.call("ui.inspect", {{"query", "Save attachment"}})["result"]["count"] != 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  FAIL() << "no attachment rows";
}

TEST(AttachmentsWindow, AProtectedFilesAttachmentSavesAsQpdfExtractsIt) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__boxes.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  testkit::ScratchDir folder;
  // Here too the length carries the zero byte: 6 + 1 + 4 + 1 makes 12.
  std::ofstream(folder / "notes.txt", std::ios::binary) << std::string("locked\0away\n", 12);
  const fs::path document = folder / "locked.pdf";
  // The first "--" closes the attachment options, the last one the encryption options: user
  // password, owner password and key length. The key "notes" is the name the extraction below asks
  // for.
  const auto made = testkit::run_tool({"qpdf", source.string(), document.string(), "--add-attachment",
                                       (folder / "notes.txt").string(), "--key=notes", "--", "--encrypt", "user",
                                       "owner", "256", "--"});
  ASSERT_TRUE(fs::exists(document)) << made.err;
  const auto extracted = testkit::run_tool({"qpdf", "--password=user", "--show-attachment=notes", document.string()});
  ASSERT_TRUE(extracted.exited_with(0)) << extracted.err;
  // qpdf's output serves as the reference for the saved file at the end, so it is first held
  // against the bytes that went in.
  ASSERT_EQ(extracted.out, std::string("locked\0away\n", 12));

  const fs::path saved = folder / "saved.txt";
  fs::create_directory(folder / "programs");
  write_recording_program(folder / "programs" / "zenity", folder / "argv", "echo '" + saved.string() + "'\n");
  // No document is given at the start, so there is no page to wait for; it is opened below, where
  // the reply can be checked for the password prompt.
  Window window({}, WindowStart{.programs = folder / "programs", .wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_EQ(client.call("ui.open", {{"path", document.string()}})["result"]["password_prompt"], true);
  ASSERT_TRUE(client.call("ui.type", {{"text", "user"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
  // The document counts as open only after the password has been accepted, and its attachments can
  // be listed only from then on.
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["documents"].size() == 1; })["documents"].size(), 1u);
  show_attachments(client);
  ASSERT_TRUE(client.call("ui.click", {{"label", "Save attachment\u2026"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved " + saved.string());
  EXPECT_EQ(read_all(saved), extracted.out);
}

TEST(AttachmentsWindow, APdfAttachmentOpensAsANewTab) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__issue17056.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no qpdf or pdfinfo";
  testkit::ScratchDir folder;
  const auto extracted = testkit::run_tool({"qpdf", "--show-attachment=destination-doc.pdf", source.string()});
  ASSERT_TRUE(extracted.exited_with(0)) << extracted.err;
  // Written out and closed within this statement, so that pdfinfo can read the attachment as a
  // file of its own.
  std::ofstream(folder / "attached.pdf", std::ios::binary) << extracted.out;
  const auto info = testkit::run_tool({"pdfinfo", (folder / "attached.pdf").string()});
  const std::size_t at = info.out.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info.out;
  // The 6 skips "Pages:" itself; stoi then passes over the padding and stops at the line's end, so
  // "Pages:    12" gives 12.
  const int pages = std::stoi(info.out.substr(at + 6));
  // With two pages or more, a tab that wrongly showed a single page could not pass the comparison
  // below.
  ASSERT_GT(pages, 1);

  Window window({source.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  show_attachments(client);
  ASSERT_TRUE(client.call("ui.click", {{"label", "Open in a new tab"}}).contains("result"));
  // The source document keeps index 0 and the attachment's tab comes after it, at index 1, which
  // the checks below rely on.
  const Json state = wait_for_state(client, [](const Json& s) { return s["documents"].size() == 2; });
  ASSERT_EQ(state["documents"].size(), 2u) << state.dump();
  EXPECT_EQ(state["documents"][1]["name"], "destination-doc.pdf");
  EXPECT_EQ(state["documents"][1]["pages"], pages);
  EXPECT_EQ(state["documents"][1]["dirty"], false) << "unchanged, though without a file";
  EXPECT_EQ(state["active"]["doc"], state["documents"][1]["doc"]) << "the new tab is the active one";
}

}  // namespace
}  // namespace vl::gui_test
