// Where the recogniser's two model files are looked for: Tesseract's
// orientation and script model (the detection role) and the model of the
// language read (the recognition role; English unless another is asked),
// both in one folder, which Tesseract reads as its tessdata folder. Finding
// reads the file system only; nothing is loaded. A language code that
// kLanguages lacks finds nothing.
//
// Thread-safety: safe on any thread (reads the environment).
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ocr/languages.hpp"

namespace vl::ocr {

inline constexpr std::string_view kDetectionModel = "osd.traineddata";
// English's recognition model.
inline constexpr std::string_view kRecognitionModel = "eng.traineddata";
// The variable that names the folder searched first.
inline constexpr const char* kModelsVariable = "VELLARIN_MODELS";

// The detection model's path, then the recognition model's.
using ModelPaths = std::pair<std::filesystem::path, std::filesystem::path>;

// In search order: VELLARIN_MODELS when set; beside the executable
// "models", "../Resources/models", "../share/vellarin/models" (the ".."
// kept as written); the folder fixed when the program was built.
std::vector<std::filesystem::path> model_folders();
// Both files' paths when both are regular files in the folder.
std::optional<ModelPaths> models_in(const std::filesystem::path& folder, std::string_view language = kDefaultLanguage);
// The first folder of model_folders() that holds both.
std::optional<ModelPaths> find_models(std::string_view language = kDefaultLanguage);
// The first of these folders that holds both.
std::optional<ModelPaths> find_models_in(std::span<const std::filesystem::path> folders,
                                         std::string_view language = kDefaultLanguage);
// The codes of kLanguages whose models some folder holds, in its order.
std::vector<std::string> installed_languages();

}  // namespace vl::ocr
