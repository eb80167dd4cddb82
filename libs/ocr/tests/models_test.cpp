/*
 * Checks where the recognition models are looked for, when a folder counts as holding them, and
 * what text a failed load reports. The tests build small model folders in a scratch directory,
 * with contents ranging from a single byte to hand-made offset tables, then pass them to the
 * lookup functions or to Engine::load_from. Some cases also copy real files from the system's
 * Tesseract folder, so those must be installed. The folder tests share the process environment,
 * which the lookup reads, so they set and clear it themselves.
 */
#include "ocr/models.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "ocr/engine.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::ocr {
namespace {

namespace fs = std::filesystem;

const fs::path kSystemModels = "/usr/share/tesseract-ocr/5/tessdata";

// The temporary stream closes at the end of the statement, so the bytes are written out before the
// next call reads the file. The parent folder must already exist; a failed open goes unreported
// here.
void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A model file of that size whose entry table holds these offsets (little
// endian, as Tesseract writes them), filler bytes after it.
std::string model_file(const std::vector<std::int64_t>& offsets, std::size_t size) {
  std::string bytes;
  const auto append = [&bytes](std::uint64_t value, int width) {
    // Lowest byte first: a count of 24 in four bytes becomes 18 00 00 00, and an offset of -1
    // becomes eight FF bytes.
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  };
  append(offsets.size(), 4);
  for (const std::int64_t offset : offsets) append(static_cast<std::uint64_t>(offset), 8);
  // Taking the larger size keeps a small request from cutting the table short.
  bytes.resize(std::max(size, bytes.size()), '\x07');
  return bytes;
}

// A file shorter than the requested size leaves the rest of the string as zero bytes.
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
  // Removes the variable rather than restoring an earlier value, so two of these must not overlap
  // in one scope.
  ~ModelsVariable() { ::unsetenv(kModelsVariable); }
};

TEST(Models, FolderOrder) {
  ::unsetenv(kModelsVariable);
  const fs::path exe_dir = fs::read_symlink("/proc/self/exe").parent_path();
  const std::vector<fs::path> program = {exe_dir / "models", exe_dir / "../Resources/models",
                                         exe_dir / "../share/vellarin/models", kSystemModels};
  // Paths compare by their spelling, so the ".." parts have to come back unresolved and in this
  // order.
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
  // Directories bearing the model names: both paths exist, yet neither is a regular file.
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
  // The variable now names a folder with only one of the two files, so the search must go on past
  // it to the system folder.
  ModelsVariable named(one);
  EXPECT_EQ(find_models(), models_in(kSystemModels));
}

TEST(Models, LoadMessages) {
  testkit::ScratchDir dir;
  const fs::path empty = dir.path() / "empty";
  const fs::path truncated = dir.path() / "truncated";
  const fs::path garbage = dir.path() / "garbage";
  // Tables that hold, without a part Tesseract needs: it would abort the
  // process rather than fail.
  const fs::path no_network = dir.path() / "no_network";
  const fs::path empty_network = dir.path() / "empty_network";
  const fs::path no_templates = dir.path() / "no_templates";
  for (const fs::path& p : {empty, truncated, garbage, no_network, empty_network, no_templates}) {
    fs::create_directories(p);
  }
  for (const fs::path& p : {truncated, garbage, no_network, empty_network}) {
    // A genuine detection model leaves the recognition file as the only bad one, which is the file
    // each expected message names.
    fs::copy_file(kSystemModels / kDetectionModel, p / kDetectionModel);
  }
  write_file(truncated / kRecognitionModel, read_prefix(kSystemModels / kRecognitionModel, 4000));
  // Taken as a little-endian count, the first four bytes "not " would mean 544501614 entries, far
  // more than 18 bytes can hold.
  write_file(garbage / kRecognitionModel, "not a model at all");
  // A configuration, characters and ambiguities but no network: Tesseract
  // turns to its older classifier and finds no templates.
  std::vector<std::int64_t> entries(24, -1);
  // The first byte after the table: 4 bytes of count plus 24 entries of 8 bytes is 196. Entries
  // left at -1 mark absent parts.
  entries[0] = 196;
  entries[1] = 300;
  entries[2] = 350;
  write_file(no_network / kRecognitionModel, model_file(entries, 559));
  // Entries 17 and 18 start at the same offset, so part 17 is listed but has no bytes. It must be
  // reported just like an absent one.
  entries[17] = 400;
  entries[18] = 400;
  write_file(empty_network / kRecognitionModel, model_file(entries, 559));
  // Eleven entries end at 4 + 11 * 8 = 92, where the first present part starts. Here the detection
  // file is the faulty one and the recognition model is real.
  write_file(no_templates / kDetectionModel, model_file({-1, 92, -1, -1, 100, 110, -1, -1, -1, -1, -1}, 200));
  fs::copy_file(kSystemModels / kRecognitionModel, no_templates / kRecognitionModel);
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
      {no_network, "loading " + (no_network / kRecognitionModel).string() + ": the file lacks part of the model"},
      {empty_network, "loading " + (empty_network / kRecognitionModel).string() + ": the file lacks part of the model"},
      {no_templates, "loading " + (no_templates / kDetectionModel).string() + ": the file lacks part of the model"},
  };
  for (const Case& c : cases) {
    const std::vector<fs::path> folders = {c.folder};
    auto loaded = Engine::load_from(folders);
    // Stops the whole test at the first folder that loads, since there would be no error to read
    // from it.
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

// Each language is read through its own model beside the detection model;
// a folder holding only another language's does not serve it.
TEST(Models, EachLanguageNeedsItsOwnModel) {
  testkit::ScratchDir dir;
  const fs::path french = dir.path() / "french";
  fs::create_directories(french);
  write_file(french / kDetectionModel, "x");
  write_file(french / "fra.traineddata", "x");
  struct Case {
    std::string_view language;
    std::optional<ModelPaths> found;
  } cases[] = {
      {"fr", ModelPaths{french / kDetectionModel, french / "fra.traineddata"}},
      {"en", std::nullopt},
      {"de", std::nullopt},
      // Codes are taken as written.
      {"FR", std::nullopt},
      {"fra", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(models_in(french, c.language), c.found) << c.language;
  const std::vector<fs::path> folders = {french};
  // With no language named, the load needs the English model. The one-byte files are never parsed:
  // the lookup fails first, giving ModelsMissing rather than a Load error.
  auto english = Engine::load_from(folders);
  ASSERT_FALSE(english.ok());
  EXPECT_EQ(english.error(), Error{Error::ModelsMissing{}});
}

}  // namespace
}  // namespace vl::ocr
