/*
 * Tests the file dialog against a fake zenity in both directions: the arguments made from a
 * request, and the paths made from the program's output and exit status. install_dialog() prepares
 * the script and its answer, run() starts it, and recorded() reads back the arguments it was
 * given, all through files in the fakes' folder. Each case makes its own FakePrograms, so the
 * arguments recorded for one case can't be mistaken for those of the next.
 */
#include "platform/file_dialog.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testkit/fake_programs.hpp"
#include "testkit/scoped_variable.hpp"

namespace vl::platform::file_dialog {
namespace {

namespace fs = std::filesystem;

// A fake zenity that records its arguments (each ended by a NUL, so one
// holding a line break stays one) and answers with `answer` and `status`.
void install_dialog(const testkit::FakePrograms& fakes, const std::string& answer, int status) {
  // The answer lies in a file that the script prints with cat, so its line breaks and special
  // characters need no shell quoting. The stream is a temporary, closed at the end of this
  // statement and so written out before the script can run.
  std::ofstream(fakes.folder() / "answer") << answer;
  fakes.install("zenity", "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + (fakes.folder() / "argv").string() +
                              "'\ncat '" + (fakes.folder() / "answer").string() + "'\nexit " + std::to_string(status));
}

std::vector<std::string> recorded(const testkit::FakePrograms& fakes) {
  std::ifstream in(fakes.folder() / "argv", std::ios::binary);
  std::vector<std::string> out;
  // Splitting at NUL keeps "--separator=\n" in one piece. The NUL after the last argument adds no
  // empty entry, and a missing file gives an empty list.
  for (std::string one; std::getline(in, one, '\0');) out.push_back(one);
  return out;
}

TEST(FileDialog, TheArgumentsAreWhatWasAskedEachValueOneArgument) {
  const Filter pdf{"PDF", {"*.pdf"}};
  const Filter images{"Images", {"*.png", "*.jpg"}};
  struct Case {
    Request request;
    std::vector<std::string> expected;
  };
  // An empty filter list or an empty path adds no argument at all, as the folder and open cases
  // show.
  const Case cases[] = {
      {{Kind::OpenOne, "Open", {pdf}, {}}, {"--file-selection", "--title=Open", "--file-filter=PDF | *.pdf"}},
      {{Kind::OpenSeveral, "Add files", {pdf, images}, {}},
       {"--file-selection", "--title=Add files", "--multiple", "--separator=\n", "--file-filter=PDF | *.pdf",
        "--file-filter=Images | *.png *.jpg"}},
      {{Kind::Save, "Save as", {pdf}, "/home/u/a b.pdf"},
       {"--file-selection", "--title=Save as", "--save", "--confirm-overwrite", "--filename=/home/u/a b.pdf",
        "--file-filter=PDF | *.pdf"}},
      {{Kind::Folder, "Choose a folder for the split files", {}, "/srv"},
       {"--file-selection", "--title=Choose a folder for the split files", "--directory", "--filename=/srv"}},
      // Values that look like options, or that a shell would act on, stay values.
      {{Kind::Save, "--help", {}, "-rf $(touch HACKED).pdf"},
       {"--file-selection", "--title=--help", "--save", "--confirm-overwrite", "--filename=-rf $(touch HACKED).pdf"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(arguments(c.request), c.expected) << c.request.title;
    const testkit::FakePrograms fakes;
    // Status 1 with no output is a cancelled dialog, so run() returns nothing; the script has
    // recorded its arguments by then.
    install_dialog(fakes, "", 1);
    EXPECT_TRUE(run(c.request).empty());
    // Compares what the process really received, not just the list that was built: a shell in
    // between would split "Save as" in two or run the $(touch HACKED).
    EXPECT_EQ(recorded(fakes), c.expected) << c.request.title;
    EXPECT_FALSE(fs::exists(fakes.folder() / "HACKED"));
  }
  EXPECT_FALSE(fs::exists("HACKED"));
}

TEST(FileDialog, TheAnswerIsThePathsChosenAndNothingWhenCancelledOrFailed) {
  struct Case {
    const char* what;
    std::string answer;
    int status;
    std::vector<fs::path> expected;
  };
  // Only line breaks separate paths, so the | in a name stays, and the final line break adds no
  // empty path. In the failed case a path was printed, but status 5 makes it count for nothing.
  const Case cases[] = {
      {"one file", "/tmp/a|b.pdf\n", 0, {"/tmp/a|b.pdf"}},
      {"several", "/tmp/a.pdf\n/tmp/b c.pdf\n", 0, {"/tmp/a.pdf", "/tmp/b c.pdf"}},
      {"cancelled", "", 1, {}},
      {"failed", "/tmp/a.pdf\n", 5, {}},
  };
  for (const Case& c : cases) {
    const testkit::FakePrograms fakes;
    install_dialog(fakes, c.answer, c.status);
    EXPECT_EQ(run({Kind::OpenSeveral, "t", {}, {}}), c.expected) << c.what;
  }
  const testkit::FakePrograms fakes;
  fakes.hide_real_programs();
  EXPECT_TRUE(run({Kind::OpenOne, "t", {}, {}}).empty()) << "no dialog program";
}

TEST(FileDialog, AvailableOnlyWithTheProgramAndADisplay) {
  const testkit::FakePrograms fakes;
  fakes.hide_real_programs();
  // Cleared for the whole test, so that a Wayland session running the tests can't supply the
  // display. An empty value counts as no display.
  const testkit::ScopedVariable wayland("WAYLAND_DISPLAY", "");
  {
    const testkit::ScopedVariable display("DISPLAY", ":99");
    EXPECT_FALSE(available()) << "not on PATH";
    install_dialog(fakes, "", 1);
    EXPECT_TRUE(available());
  }
  // The program is still installed here, so the missing display alone makes the dialog
  // unavailable.
  const testkit::ScopedVariable display("DISPLAY", "");
  EXPECT_FALSE(available()) << "no display";
}

}  // namespace
}  // namespace vl::platform::file_dialog
