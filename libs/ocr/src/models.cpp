/*
 * Finds the model files on disk. model_folders lists the places in order of preference, and the
 * first folder that holds both the detection model and the language's own wins. A pair never mixes
 * two folders, which Engine::from_models relies on.
 */
#include "ocr/models.hpp"

#include <cstdlib>
#include <system_error>

#include "base/program_folder.hpp"

namespace vl::ocr {

namespace {

bool regular_file(const std::filesystem::path& path) {
  std::error_code ec;
  // With the error code, a path that cannot be examined gives false instead of throwing.
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::vector<std::filesystem::path> model_folders() {
  std::vector<std::filesystem::path> folders;
  // The variable puts a folder in front and replaces none: if a model is missing there, the later
  // folders are still tried.
  if (const char* named = std::getenv(kModelsVariable)) folders.emplace_back(named);
  if (const std::optional<std::filesystem::path> dir = base::program_folder()) {
    folders.push_back(*dir / "models");
    folders.push_back(*dir / "../Resources/models");
    folders.push_back(*dir / "../share/vellarin/models");
  }
  folders.emplace_back(VL_OCR_BUILD_MODELS);
  return folders;
}

std::optional<ModelPaths> models_in(const std::filesystem::path& folder, std::string_view language) {
  const Language* chosen = find_language(language);
  if (chosen == nullptr) return std::nullopt;
  ModelPaths paths{folder / kDetectionModel, folder / model_file_name(*chosen)};
  if (!regular_file(paths.first) || !regular_file(paths.second)) return std::nullopt;
  return paths;
}

std::optional<ModelPaths> find_models(std::string_view language) { return find_models_in(model_folders(), language); }

std::optional<ModelPaths> find_models_in(std::span<const std::filesystem::path> folders, std::string_view language) {
  for (const std::filesystem::path& folder : folders) {
    if (auto found = models_in(folder, language)) return found;
  }
  return std::nullopt;
}

std::vector<std::string> installed_languages() {
  const std::vector<std::filesystem::path> folders = model_folders();
  std::vector<std::string> codes;
  for (const Language& language : kLanguages) {
    // A language needs the detection model beside its own to be listed; the order is that of
    // kLanguages.
    if (find_models_in(folders, language.code)) codes.emplace_back(language.code);
  }
  return codes;
}

}  // namespace vl::ocr
