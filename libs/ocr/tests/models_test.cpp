#include "ocr/models.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "base/utf8.hpp"
#include "ocr/alphabet.hpp"
#include "ocr/engine.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::ocr {
namespace {

namespace fs = std::filesystem;

const fs::path kSystemModels = "/usr/share/tesseract-ocr/5/tessdata";

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_prefix(const fs::path& path, std::size_t size) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  return bytes;
}

// Sets VELLARIN_MODELS for one test.
class ModelsVariable {
 public:
  explicit ModelsVariable(const fs::path& folder) { ::setenv(kModelsVariable, folder.c_str(), 1); }
  ~ModelsVariable() { ::unsetenv(kModelsVariable); }
};

TEST(Models, FolderOrder) {
  ::unsetenv(kModelsVariable);
  const fs::path exe_dir = fs::read_symlink("/proc/self/exe").parent_path();
  const std::vector<fs::path> program = {exe_dir / "models", exe_dir / "../Resources/models",
                                         exe_dir / "../share/vellarin/models", kSystemModels};
  EXPECT_EQ(model_folders(), program);
  ModelsVariable named("/somewhere/models");
  std::vector<fs::path> with_variable = {"/somewhere/models"};
  with_variable.insert(with_variable.end(), program.begin(), program.end());
  EXPECT_EQ(model_folders(), with_variable);
}

TEST(Models, FolderHoldsThemOnlyAsTwoRegularFiles) {
  testkit::ScratchDir dir;
  const fs::path none = dir.path() / "none";
  const fs::path one = dir.path() / "one";
  const fs::path folders = dir.path() / "folders";
  const fs::path both = dir.path() / "both";
  for (const fs::path& p : {none, one, folders, both}) fs::create_directories(p);
  write_file(one / kRecognitionModel, "x");
  fs::create_directories(folders / kDetectionModel);
  fs::create_directories(folders / kRecognitionModel);
  write_file(both / kDetectionModel, "x");
  write_file(both / kRecognitionModel, "x");
  EXPECT_FALSE(models_in(none));
  EXPECT_FALSE(models_in(one));
  EXPECT_FALSE(models_in(folders));
  EXPECT_EQ(models_in(both), (ModelPaths{both / kDetectionModel, both / kRecognitionModel}));
  // The first folder that holds both wins; the ones before are passed over.
  const std::vector<fs::path> order = {none, one, folders, both, kSystemModels};
  EXPECT_EQ(find_models_in(order), models_in(both));
  ModelsVariable named(one);
  EXPECT_EQ(find_models(), models_in(kSystemModels));
}

TEST(Models, LoadMessages) {
  testkit::ScratchDir dir;
  const fs::path empty = dir.path() / "empty";
  const fs::path truncated = dir.path() / "truncated";
  const fs::path garbage = dir.path() / "garbage";
  for (const fs::path& p : {empty, truncated, garbage}) fs::create_directories(p);
  for (const fs::path& p : {truncated, garbage}) fs::copy_file(kSystemModels / kDetectionModel, p / kDetectionModel);
  write_file(truncated / kRecognitionModel, read_prefix(kSystemModels / kRecognitionModel, 4000));
  write_file(garbage / kRecognitionModel, "not a model at all");
  const std::vector<fs::path> no_models = {empty};
  auto missing = Engine::load_from(no_models);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().display(),
            "the text recognition models are not installed (reinstall Vellarin, or set VELLARIN_MODELS to the folder "
            "that holds them)");
  struct Case {
    fs::path folder;
    std::string message;
  } cases[] = {
      {truncated, "loading " + (truncated / kRecognitionModel).string() + ": the file is truncated or damaged"},
      {garbage, "loading " + (garbage / kRecognitionModel).string() + ": not a Tesseract model file"},
  };
  for (const Case& c : cases) {
    const std::vector<fs::path> folders = {c.folder};
    auto loaded = Engine::load_from(folders);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().display(), c.message);
  }
}

TEST(Models, ErrorTexts) {
  EXPECT_EQ((Error{Error::Load{"/m/osd.traineddata", "bad"}}.display()), "loading /m/osd.traineddata: bad");
  EXPECT_EQ((Error{Error::Recognition{"recognition returned -1"}}.display()),
            "text recognition failed: recognition returned -1");
  EXPECT_EQ((Error{Error::EmptyImage{}}.display()), "the image is empty");
}

TEST(Models, AlphabetOrder) {
  std::u32string expected = U" 0123456789";
  for (char32_t c = 0x21; c <= 0x7E; ++c) {
    const bool letter_or_digit = (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    if (!letter_or_digit) expected += c;
  }
  expected += U'\u20AC';
  for (char32_t c = U'A'; c <= U'Z'; ++c) expected += c;
  for (char32_t c = U'a'; c <= U'z'; ++c) expected += c;
  ASSERT_EQ(expected.size(), 96u);
  EXPECT_EQ(base::utf8::decode(ALPHABET), expected);
}

}  // namespace
}  // namespace vl::ocr
