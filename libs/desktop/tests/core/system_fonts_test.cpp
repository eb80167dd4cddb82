// Where the system face for Arabic comes from: fontconfig's match, asked
// with an argument list and no shell; when it has none that draws alef, a
// known Arabic face in the folder VELLARIN_SYSTEM_FONTS names, then in the
// system's fonts folder; nothing at all when the variable is "0".
#include "desktop/system_fonts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/log.hpp"
#include "testkit/corpus.hpp"
#include "testkit/fake_programs.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::desktop::system_fonts {
namespace {

namespace fs = std::filesystem;

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A Latin face with no Arabic letters.
const fs::path kLatin = "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf";

// The file each search reports it took ("interface font fallback: ...").
class ChosenFiles {
 public:
  ChosenFiles() {
    base::log::set_filter(base::log::Filter::parse("info"));
    base::log::set_sink([this](base::log::Level, std::string_view, std::string_view message) {
      constexpr std::string_view kLead = "interface font fallback: ";
      if (message.starts_with(kLead)) files.emplace_back(message.substr(kLead.size()));
    });
  }
  ~ChosenFiles() {
    base::log::set_sink({});
    base::log::set_filter(base::log::Filter::parse(base::log::kDefaultFilter));
  }
  std::vector<std::string> files;
};

TEST(SystemFonts, FontconfigFirstThenTheNamedFolderThenTheSystemFolder) {
  if (!fs::exists(kDejaVu) || !fs::exists(kLatin)) GTEST_SKIP() << "fonts-dejavu-core or fonts-jetbrains-mono missing";
  testkit::ScratchDir scratch;
  const fs::path named = scratch / "named" / "deep" / "NotoSansArabic-Regular.ttf";
  const fs::path shared = scratch / "shared" / "truetype" / "DejaVuSans.ttf";
  for (const fs::path& copy : {named, shared}) {
    fs::create_directories(copy.parent_path());
    fs::copy_file(kDejaVu, copy);
  }
  fs::create_directories(scratch / "empty");
  // Spaces and a dollar sign: the answer is taken as the path it is.
  const fs::path matched = scratch / "fc match pick $(x).ttf";
  fs::copy_file(kDejaVu, matched);

  const struct {
    std::string answer;    // what fc-match prints; empty: there is no fc-match
    std::string variable;  // VELLARIN_SYSTEM_FONTS; "-": not set
    fs::path chosen;       // empty: nothing found
  } rows[] = {
      {matched.string(), (scratch / "named").string(), matched},
      {kLatin.string(), (scratch / "named").string(), named},  // no alef in fontconfig's pick
      {"", (scratch / "named").string(), named},
      {"", "-", shared},
      {"", "1", shared},
      {"relative/DejaVuSans.ttf", (scratch / "empty").string(), shared},
      {"", (scratch / "named" / "deep" / "NotoSansArabic-Regular.ttf").string(), shared},  // a file, no folder
      {matched.string(), "0", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.answer + " / " + row.variable);
    testkit::FakePrograms programs;
    programs.hide_real_programs();
    const fs::path arguments = scratch / "arguments";
    fs::remove(arguments);
    if (!row.answer.empty()) {
      programs.install("fc-match",
                       "printf '%s\\n' \"$@\" > '" + arguments.string() + "'\nprintf '%s' '" + row.answer + "'\n");
    }
    const Environment environment = [&row](const char* name) -> std::optional<std::string> {
      if (std::string_view(name) != "VELLARIN_SYSTEM_FONTS" || row.variable == "-") return std::nullopt;
      return row.variable;
    };
    ChosenFiles log;
    const std::optional<FaceData> face = find_system_font(environment, scratch / "shared");
    if (row.chosen.empty()) {
      EXPECT_FALSE(face);
      EXPECT_FALSE(fs::exists(arguments));  // not even asked
      continue;
    }
    ASSERT_TRUE(face);
    EXPECT_EQ(face->index, 0);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(face->bytes->data()), face->bytes->size()) ==
                testkit::read_text(row.chosen));
    EXPECT_EQ(log.files, std::vector<std::string>{row.chosen.string()});
    if (!row.answer.empty()) {
      EXPECT_EQ(testkit::read_text(arguments), "-f\n%{file}\n:lang=ar\n");
    }
  }
  // Nothing in any folder and no fontconfig: no system face.
  testkit::FakePrograms programs;
  programs.hide_real_programs();
  EXPECT_FALSE(find_system_font([](const char*) { return std::optional<std::string>(); }, scratch / "empty"));
}

TEST(SystemFonts, TheRealFontconfigFindsAnArabicFace) {
  if (!fs::exists("/usr/bin/fc-match") || !fs::exists(kDejaVu)) GTEST_SKIP() << "fontconfig or DejaVu missing";
  const std::optional<FaceData> face =
      find_system_font([](const char*) { return std::optional<std::string>(); }, "/nonexistent");
  ASSERT_TRUE(face);
  EXPECT_GT(face->bytes->size(), 100000u);
}

}  // namespace
}  // namespace vl::desktop::system_fonts
