// Every place in the window that asks for a file or folder, through the
// system's dialog: a fake zenity first on PATH records what each asks for
// (its kind, title, file types and proposed name), and an answer for a
// document that changed while the dialog was open is not used.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

class PickerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    const fs::path source = corpus_file("qpdf__boxes.pdf");
    if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
    fs::copy_file(source, document_);
    fs::create_directory(folder_ / "programs");
    // Held while the file "hold" exists, until "release" does; then the
    // answer (empty: Cancel).
    write_recording_program(folder_ / "programs" / "zenity", argv_,
                            "if [ -e '" + (folder_ / "hold").string() + "' ]; then while [ ! -e '" +
                                (folder_ / "release").string() + "' ]; do sleep 0.05; done; fi\ncat '" +
                                answer_.string() + "'\n");
    std::ofstream(answer_) << "";
    window_.emplace(std::vector<std::string>{document_.string()}, WindowStart{.programs = folder_ / "programs"});
    ASSERT_TRUE(window_->client);
  }
  Client& client() { return *window_->client; }
  // Runs the command until its dialog has shown (a dialog still being
  // answered refuses it meanwhile); what the dialog was asked.
  std::vector<std::string> dialog_of(const std::string& command) {
    fs::remove(argv_);
    for (int attempt = 0; attempt < 50 && !fs::exists(argv_); ++attempt) {
      client().call("ui.command", {{"id", command}});
      for (int wait = 0; wait < 20 && !fs::exists(argv_); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    // The arguments are written before the answer is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return recorded_arguments(argv_);
  }

  testkit::ScratchDir folder_;
  const fs::path document_ = folder_ / "boxes.pdf";
  const fs::path argv_ = folder_ / "argv";
  const fs::path answer_ = folder_ / "answer";
  std::optional<Window> window_;
};

TEST_F(PickerWindow, EachCommandAsksForItsKindTitleFileTypesAndName) {
  const std::string convertible = "*.png *.jpg *.jpeg *.tif *.tiff *.gif *.bmp *.jp2 *.j2k *.jpx *.txt *.text";
  const struct {
    std::string command;
    std::vector<std::string> arguments;
  } rows[] = {
      {"file.open",
       {"--file-selection", "--title=Open", "--multiple", "--separator=\n", "--file-filter=PDF | *.pdf",
        "--file-filter=Images and text (converted to PDF) | " + convertible}},
      {"page.replace", {"--file-selection", "--title=Choose files", "--file-filter=PDF | *.pdf"}},
      {"file.save_as",
       {"--file-selection", "--title=Save as", "--save", "--confirm-overwrite", "--filename=" + document_.string(),
        "--file-filter=PDF | *.pdf"}},
      {"measure.export",
       {"--file-selection", "--title=Save as", "--save", "--confirm-overwrite",
        "--filename=" + (folder_ / "measurements.csv").string(), "--file-filter=CSV | *.csv"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    EXPECT_EQ(dialog_of(row.command), row.arguments);
  }
  // Cancelled, each of them: nothing opened and nothing was written.
  const Json state = client().call("ui.state")["result"];
  EXPECT_EQ(state["documents"].size(), 1u) << state.dump();
  EXPECT_FALSE(fs::exists(folder_ / "measurements.csv"));
}

TEST_F(PickerWindow, AnAnswerForADocumentChangedMeanwhileIsDroppedWithTheNotice) {
  const std::uint64_t pages = page_count(document_);
  std::ofstream(answer_) << corpus_file("qpdf__boxes.pdf").string() << "\n";
  std::ofstream(folder_ / "hold") << "";
  ASSERT_FALSE(dialog_of("page.replace").empty());
  // The dialog is open; the document changes under it.
  ASSERT_TRUE(client().call("ui.command", {{"id", "page.rotate"}}).contains("result"));
  std::ofstream(folder_ / "release") << "";
  EXPECT_EQ(wait_for_notice(client(), "The document changed"),
            "The document changed while you were choosing a file, so nothing was changed.");
  const Json state = client().call("ui.state")["result"];
  EXPECT_TRUE(state["dialog"].is_null()) << "the replace dialog did not open: " << state.dump();
  EXPECT_EQ(state["documents"][0]["pages"], pages);
  if (const std::optional<Picture> shot = screenshot(client())) {
    fs::create_directories(VL_GOLDEN_OUT);
    write_png(fs::path(VL_GOLDEN_OUT) / "picker_document_changed.png", *shot);
  }

  // Unchanged, the same answer opens the replace dialog with the file.
  fs::remove(folder_ / "hold");
  ASSERT_FALSE(dialog_of("page.replace").empty());
  const Json replaced = wait_for_state(client(), [](const Json& s) { return !s["dialog"].is_null(); });
  EXPECT_FALSE(replaced["dialog"].is_null()) << replaced.dump();
}

}  // namespace
}  // namespace vl::gui_test
