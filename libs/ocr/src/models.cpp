#include "ocr/models.hpp"

#include <cstdlib>
#include <system_error>

#include "base/program_folder.hpp"

namespace vl::ocr {

namespace {

bool regular_file(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::vector<std::filesystem::path> model_folders() {
  std::vector<std::filesystem::path> folders;
  if (const char* named = std::getenv(kModelsVariable)) folders.emplace_back(named);
  if (const std::optional<std::filesystem::path> dir = base::program_folder()) {
    folders.push_back(*dir / "models");
    folders.push_back(*dir / "../Resources/models");
    folders.push_back(*dir / "../share/vellarin/models");
  }
  folders.emplace_back(VL_OCR_BUILD_MODELS);
  return folders;
}

std::optional<ModelPaths> models_in(const std::filesystem::path& folder) {
  ModelPaths paths{folder / kDetectionModel, folder / kRecognitionModel};
  if (!regular_file(paths.first) || !regular_file(paths.second)) return std::nullopt;
  return paths;
}

std::optional<ModelPaths> find_models() { return find_models_in(model_folders()); }

std::optional<ModelPaths> find_models_in(std::span<const std::filesystem::path> folders) {
  for (const std::filesystem::path& folder : folders) {
    if (auto found = models_in(folder)) return found;
  }
  return std::nullopt;
}

}  // namespace vl::ocr
